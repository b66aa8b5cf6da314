#include "masterdata/SchuelerDaten.h"
#include "platform/journal/OrdnerNamen.h"

#include "masterdata/Feldtabelle.h"
#include "masterdata/Satznavigator.h"
#include "masterdata/Schuelerauswahl.h"
#include "masterdata/Zugriff.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Austausch.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Feldpruefung.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Nachschlagen.h"

#include <QFileInfo>
#include <cerrno>
#include <tuple>

namespace velto {

namespace {

using S = SchuelerSatz;

// The boxes every save fills, for an edited pupil and for a new one (the grade level is
// the box's leading number, 0 when it holds none).
const Feldbindung kSchuelerBoxen[] = {
    {0, S::KLASSE},          {1, S::FAMILIENNAME},  {2, S::VORNAMEN},      {3, S::VORANGESTELLT},
    {4, S::NACHGESTELLT},    {5, S::RUFNAME},       {6, S::GESCHLECHT},    {7, S::ANREDE},
    {8, S::GEBURTSDATUM, Feldweg::Datum},           {9, S::GEBURTSORT},    {10, S::JAHRGANGSSTUFE, Feldweg::Zahl},
    {11, S::AUSBILDUNGSR},   {12, S::RELIGION_ETHIK}, {13, S::FREMDSPRACHE1}, {14, S::FREMDSPRACHE2},
    {15, S::FREMDSPRACHE3},  {16, S::FREMDSPRACHE4}, {17, S::WAHLPFLICHTF1}, {18, S::WAHLPFLICHTF2},
    {19, S::WAHLPFLICHTF3},  {20, S::WAHLPFLICHTF4}, {21, S::WAHLFACH1},     {22, S::WAHLFACH2},
    {23, S::WAHLFACH3},      {24, S::WAHLFACH4},
};
// The report date is the edited pupil's only: a new pupil takes it from the pupil before.
const Feldbindung kSchuelerZeugnisdatum[] = {{25, S::ZEUGNISDATUM, Feldweg::Datum}};
const Hakenbindung<SchuelerMaske> kSchuelerHaken[] = {{&SchuelerMaske::Txt_Austritt, S::AUSTRITT}};

const ZTeil kFsp[4] = {S::Z_FSABGELEGT1, S::Z_FSABGELEGT2, S::Z_FSABGELEGT3, S::Z_FSABGELEGT4};

QString merkmal(bool an) { return an ? QStringLiteral("1") : QStringLiteral("0"); }

QString dzsnPfad(const VlGlobal& g) { return ZeigerDatenPfad(g, ZeigerArt::DZSN); }

// The fields every box of the editor fills, for an edited pupil and for a new one; with
// `gezeigt` only those of changed boxes.
void boxenInSatz(const SchuelerMaske& m, SchuelerSatz& s, const QDate& heute, const SchuelerMaske* gezeigt = nullptr)
{
    BoxenInFelder(m.cFieldData, kSchuelerBoxen, s, heute, gezeigt ? &gezeigt->cFieldData : nullptr);
    HakenInFelder<SchuelerSatz, SchuelerMaske>(m, kSchuelerHaken, s, gezeigt);
}

} // namespace

int SchuelerFeldVonBox(int box)
{
    const Feldbindung* b = BindungVonBox(kSchuelerBoxen, box);
    return b && b->weg == Feldweg::Text ? b->feld : -1;
}

SchuelerMaske SchuelerInMaske(const SchuelerSatz& s)
{
    SchuelerMaske m;
    FelderInBoxen(s, kSchuelerBoxen, m.cFieldData);
    FelderInBoxen(s, kSchuelerZeugnisdatum, m.cFieldData);
    FelderInHaken<SchuelerSatz, SchuelerMaske>(s, kSchuelerHaken, m);
    m.Check1 = s.zeugnisdaten(S::Z_LEGASTHENIE) == QLatin1String("1");
    m.Check2 = s.zeugnisdaten(S::Z_LRS) == QLatin1String("1");
    for (int k = 0; k < 4; ++k)
        m.FspA[size_t(k)] = s.zeugnisdaten(kFsp[k]) == QLatin1String("1");
    return m;
}

QString MaskeInSchueler(const SchuelerMaske& m, SchuelerSatz& s, const QDate& heute, const SchuelerMaske* gezeigt,
                        const WpflSchule& schule, KennzeichenAblehnung* ablehnung)
{
    const bool mitKursfeld = schule.mitKursfeld();
    const SchuelerSatz vorher = s;
    boxenInSatz(m, s, heute, gezeigt);
    BoxenInFelder(m.cFieldData, kSchuelerZeugnisdatum, s, heute, gezeigt ? &gezeigt->cFieldData : nullptr);
    // A flag position holds "1", "0", a blank or a NUL; an untouched check box leaves it so.
    // The two flags share their bytes with the fourth compulsory-elective row's code: they are
    // written by the row's one writer, after the course field of the boxes.
    for (const auto& [teil, an, gezeigtAn] : {std::tuple{S::Z_LEGASTHENIE, m.Check1, gezeigt && gezeigt->Check1},
                                              std::tuple{S::Z_LRS, m.Check2, gezeigt && gezeigt->Check2}}) {
        if (gezeigt && an == gezeigtAn)
            continue;
        if (const QString fehler = WpflKennzeichenSetzen(s, teil, an, schule); !fehler.isEmpty()) {
            s = vorher;
            // Where a school's course field names the row, the refusal sends the user to it.
            if (ablehnung)
                *ablehnung = {teil.pos, mitKursfeld};
            return fehler;
        }
    }
    for (int k = 0; k < 4; ++k)
        if (!gezeigt || m.FspA[size_t(k)] != gezeigt->FspA[size_t(k)])
            s.setZeugnisdaten(kFsp[k], merkmal(m.FspA[size_t(k)]));
    return QString();
}

SchuelerSatz NeuerSchuelerSatz(const SchuelerSatz& vorher, const SchuelerMaske& m, const QString& schulart,
                               const QDate& heute)
{
    SchuelerSatz s = vorher;
    boxenInSatz(m, s, heute);
    s.setText(S::SATZSTATUS, QStringLiteral(" "));
    s.setZahl(S::FREI2, 0);
    s.setZahl(S::SCHUELERNR, 0);

    // The report tail belongs to the pupil shown before: a new pupil starts without it.
    for (int f : {int(S::BEKENNTNIS), int(S::PRUEFGESAMTNOTE), int(S::DURCHSCHNITT), int(S::ZEUGNISDATUM),
                  int(S::ENGLISCHNOTE), int(S::EIGNUNG1), int(S::EIGNUNG2), int(S::EIGNUNG3), int(S::EIGNUNG4),
                  int(S::EIGNUNG5), int(S::EIGNUNG6), int(S::EIGNUNG7), int(S::VERSAEUMNISSE),
                  int(S::UNENTSCHULDIGT)})
        s.setText(f, QString());
    // No English remark: a count character of code 0.
    s.setText(S::ENGLBEMERKUNG, QString(QChar(0)));
    s.setZahl(S::VERMERK, 0);

    const QChar nul(0);
    const QString art = schulart.trimmed();
    QString z = vorher.text(S::ZEUGNISDATEN);
    QString n;
    n += z.mid(0, 4);                                   // 1-4 report kind, subject table
    n += QString(30, QLatin1Char('.'));                 // 5-34 no grades
    n += QString(20, nul);                              // 35-54 electives and the two flags
    n += z.mid(54, 2);                                  // 55, 56 class goal, sport exemption
    n += (art == QLatin1String("VS") || art == QLatin1String("SVS")) ? QLatin1Char('J') : QLatin1Char('N'); // 57
    n += nul;                                           // 58 count of the first remark list
    for (int i = 0; i < 36; ++i)                        // 59-166 empty slots
        n += QString(2, nul) + QLatin1Char('0');
    n += nul;                                           // 167 count of the second remark list
    n += QString(48, nul);                              // 168-215 second list, languages given up
    n += z.mid(215, 3);                                 // 216-218 legal note
    n += QLatin1Char('N');                              // 219
    s.setText(S::ZEUGNISDATEN, n);
    return s;
}

WpflSchule SchuelerWpflSchule(VlGlobal& g)
{
    // Asked only for a refusal's advice, when it is written. The course box's key list holds
    // the subjects the subject file marks as compulsory electives.
    return WpflSchule(
        g.AktSchule.text(SchulSatz::S_SCHULART), [&g](const QString& code) { return FachIndex(g, code.trimmed()) >= 1; },
        [&g](const QString& code) {
            FachSatz f;
            const int pos = FachIndex(g, code.trimmed());
            return pos >= 1 && SatzAnStelle(g, ZeigerArt::Faecher, pos, f) && f.zahl(FachSatz::F_WAHLPFLICHT) != 0;
        });
}

bool SchuelerMussfelderGefuellt(const SchuelerMaske& m)
{
    for (int i : {0, 1, 2, 5, 6, 8, 9, 10, 11, 12})
        if (m.cFieldData[size_t(i)].isEmpty())
            return false;
    return true;
}

QString SchuelerZeile(const SchuelerSatz& s)
{
    return s.wert(S::FAMILIENNAME) + QLatin1Char(' ') + s.wert(S::RUFNAME);
}

QString SchuelerMussfeldText()
{
    return QStringLiteral("Die Felder\r\n"
                          "Klasse, Name, Vornamen, Rufname, Geschlecht, Geburtsdatum, Geburtsort\r\n"
                          "Jahrgangsstufe, Ausbldungsrichtung, besuchter Religionsunterricht\r\n"
                          "sind Mussfelder!");
}

QString SchuelerNeuInfoText(const QString& zeugnisart, const QString& faecherspiegel)
{
    return QStringLiteral("Der neuerfasste Schüler wurde am Ende der Klassenliste eingereiht!\r\n"
                          "vorbesetzte Zeugnisdaten: \r\n"
                          "Zeugnisart: ") +
           zeugnisart + QStringLiteral("\r\nFächerspiegel: ") + faecherspiegel;
}

bool SchuelerAnzeigen(VlGlobal& g, SchuelerMaske& m)
{
    const int pos = g.KlSchuelerPos;
    if (pos < 1 || pos > g.KlSchuelerAnz || size_t(pos) >= g.KlSchuelerSatzNr.size())
        return false;
    const int r = g.KlSchuelerSatzNr[size_t(pos)];
    if (!stamm::lesen(dzsnPfad(g), r, g.AktSchueler))
        return false;
    m = SchuelerInMaske(g.AktSchueler);
    return true;
}

bool SchuelerSpeichern(VlGlobal& g, const SchuelerMaske& m, Schuelerauswahl* box, const SchuelerMaske* gezeigt,
                       Dateizugriff* fs, KennzeichenAblehnung* ablehnung)
{
    if (gezeigt && m == *gezeigt)
        return true;
    const int pos = g.KlSchuelerPos;
    if (pos < 1 || pos > g.KlSchuelerAnz || size_t(pos) >= g.KlSchuelerSatzNr.size())
        return false;
    const int r = g.KlSchuelerSatzNr[size_t(pos)];
    // Fields of other owners (report data written by a report-entry window since the pupil
    // was shown) keep what the file holds now.
    SchuelerSatz s;
    if (!stamm::lesen(dzsnPfad(g), r, s))
        return false;
    const QString keyVorher = SKeyDZSN(s);
    const QString rufVorher = s.wert(S::RUFNAME);
    if (const QString fehler = MaskeInSchueler(m, s, HeutigesDatum(g), gezeigt, SchuelerWpflSchule(g), ablehnung);
        !fehler.isEmpty()) {
        msgBox(fehler, AnwendungsTitel, MsgIcon::Warning);
        return false;
    }

    // The pupil index is sorted by family and call name: when they change, the entry moves
    // along, reordered on the index as it is on disk (by the record as written), under the
    // lock held until it is saved. Record and index are one change: a kill leaves both old or
    // both new.
    const QString pnt = ZeigerDateiPfad(g, ZeigerArt::DZSN);
    bool umordnen = false;
    if (SKeyDZSN(s) != keyVorher && !g.DZSN.Gesperrt) {
        if (!ZeigerAenderungBeginnen(g, ZeigerArt::DZSN))
            return false; // the lock was refused: nothing is written
        umordnen = !g.DZSN.Gesperrt;
        if (!umordnen)
            AenderungBeenden(g, pnt);
    }
    const QString dzsn = dzsnPfad(g);
    const QString ordner = QFileInfo(dzsn).absolutePath();
    const qint64 ab = qint64(r - 1) * SchuelerSatz::Laenge;
    QList<KlammerTeil> teile{{dzsn, ab, SchuelerSatz::Laenge}};
    if (umordnen)
        teile << KlammerTeil{pnt, -1, 0};
    QString fehler;
    const auto gescheitert = [&] {
        if (umordnen) {
            AenderungBeenden(g, pnt);
            LadePntDZSN(g); // the index as it stands on disk again
        }
        msgBox(fehler, AnwendungsTitel, MsgIcon::Critical);
        return false;
    };
    AenderungsKlammer klammer(
        ordner, QStringLiteral("Stammdaten von %1 speichern").arg(SchuelerZeile(s).trimmed()), fs);
    if (!klammer.beginnen(teile, &fehler))
        return gescheitert();
    QByteArray index;
    bool ok = klammer.schreibenAn(dzsn, ab, s.roh(), &fehler);
    if (ok && umordnen) {
        // A name the index cannot follow is not saved either: the pupil would stand where his
        // old name belonged, and searches by the new one would miss him.
        const int slot = ZeigerSlotVon(g.DZSN, r);
        if (slot <= 0 || !ZeigerUmordnen(g, ZeigerArt::DZSN, slot)) {
            ok = false;
            fehler = QStringLiteral("Der Schülerindex %1 konnte nicht neu geordnet werden; die Stammdaten von %2 "
                                    "wurden nicht gespeichert.")
                         .arg(ZeigerDateiName(ZeigerArt::DZSN), SchuelerZeile(s).trimmed());
        } else {
            index = ZeigerInhalt(g, ZeigerArt::DZSN);
            ok = klammer.schreiben(pnt, index, &fehler);
        }
    }
    if (!ok || !klammer.abschliessen()) {
        if (fehler.isEmpty())
            fehler = OrdnerFehlerText(ordner, EIO);
        klammer.zuruecknehmen();
        return gescheitert();
    }
    g.AktSchueler = s;
    if (umordnen) {
        if (!index.isEmpty())
            StandMerken(g, pnt, index);
        AenderungBeenden(g, pnt);
    }
    if (box && s.wert(S::RUFNAME) != rufVorher)
        box->setSchuelerZeile(pos - 1, SchuelerZeile(s));
    return true;
}

NeuErgebnis SchuelerNeu(VlGlobal& g, const SchuelerMaske& m, Schuelerauswahl* box, Dateizugriff* fs)
{
    if (!SchuelerMussfelderGefuellt(m)) {
        msgBox(SchuelerMussfeldText(), AnwendungsTitel, MsgIcon::Critical);
        return NeuErgebnis::Pflichtfeld;
    }
    const SchuelerSatz neu =
        NeuerSchuelerSatz(g.AktSchueler, m, g.AktSchule.text(SchulSatz::S_SCHULART), HeutigesDatum(g));
    // One operation: the folder read once, each file opened once (the pupils' file by the
    // change and by the class list alike).
    const OrdnerIndexKlammer ordnerIndex;

    if (!SchuelerNeuerSatz(g))
        return NeuErgebnis::Abgelehnt;
    const int t = g.DZSN.slot(g.DZSN.Pos);
    g.AktSchueler = neu;
    // Appends him to his class list and indexes him, record, list and index as one change; a
    // missing or full class is refused there with its message, and nothing is stored.
    if (!SchuelerEinordnen(g, fs))
        return NeuErgebnis::Abgelehnt;
    // The index as the change just wrote it, taken as a load takes it, not read again.
    ZeigerLadenAus(g, ZeigerArt::DZSN, ZeigerInhalt(g, ZeigerArt::DZSN));
    g.AktSchueler = neu;

    // Only now that he is filed is he reported as filed.
    msgBox(SchuelerNeuInfoText(neu.zeugnisdaten(S::Z_ZEUGNISART), neu.zeugnisdaten(S::Z_FAECHERSPIEG)),
           AnwendungsTitel, MsgIcon::Information);

    // His class becomes the current list, in the selection box too.
    QString klasse = neu.text(S::KLASSE);
    const int p = SucheKlasse(klasse, g.KlVerzName, g.KlVerzAnzahl);
    Schuelerauswahl ohneBox(g);
    Schuelerauswahl& b = box ? *box : ohneBox;
    b.List1.leeren();
    KlassenInListe(g, b.List1);
    b.klasseKlick(p - 1);

    // The click made his class the current list and listed its pupils; their lines only lack
    // the mark of those who left, and he is to be selected. Where the listing did not get
    // through (a record it could not read), the class is read again here, with the file-error box.
    qint16 anzahl = g.KlSchuelerAnz;
    const bool gelistet = p >= 1 && anzahl > 0 && b.List2.anzahl() == anzahl;
    if (!gelistet) {
        KlOrdnung ordnung;
        if (p < 1 || !KlListeLesen(g, g.KlVerzSatzNr[size_t(p)], anzahl, ordnung, g.KlListeCodes))
            return NeuErgebnis::Gespeichert;
        b.List2.leeren();
        if (g.KlSchuelerSatzNr.size() < size_t(anzahl) + 1)
            g.KlSchuelerSatzNr.resize(size_t(anzahl) + 1, 0);
    }
    int neuPos = 0;
    SatzDatei dzsn; // the class's pupils are read through one open of the file
    const QString pfad = dzsnPfad(g);
    // One record buffer for the whole list: each read replaces all of it (a failed one leaves it
    // blank), so no pupil's line shows another's fields.
    SchuelerSatz s;
    for (int i = 1; i <= anzahl; ++i) {
        const int r = gelistet ? g.KlSchuelerSatzNr[size_t(i)] : g.KlListeCodes[size_t(i)];
        g.KlSchuelerSatzNr[size_t(i)] = qint16(r);
        stamm::lesenGehalten(dzsn, pfad, r, s);
        const QLatin1Char austritt(s.zahl(S::AUSTRITT) != 0 ? '*' : ' ');
        if (gelistet)
            b.List2.zeilen[i - 1] += austritt;
        else
            b.List2.hinzufuegen(SchuelerZeile(s) + austritt);
        if (r == t && neuPos == 0)
            neuPos = i;
    }
    g.KlSchuelerAnz = anzahl;
    if (neuPos > 0) {
        b.List2.auswaehlen(neuPos - 1);
        g.KlSchuelerPos = qint16(neuPos);
    }
    b.aktualisieren();
    return NeuErgebnis::Gespeichert;
}

} // namespace velto

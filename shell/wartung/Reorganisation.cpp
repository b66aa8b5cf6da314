/*
 * Rebuilds the data set's record files: deleted records are dropped, the rest renumbered in order,
 * an index sorted by key is built, and data and index go into one DateiAustausch so they are
 * replaced together. Every command first takes sole use of the data set, reads its files as plain
 * files within the size they can hold, and checks every limit before anything is written. Text
 * modules also carry the pupils' references over to the new module order. Classes and pupils also
 * rebuild the class lists and directory and move the remark files. Afterwards the changed files
 * are loaded again.
 */
#include "shell/wartung/Reorganisation.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Texte.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Externes Zeugnisprogramm");
const QString kCrLf = QStringLiteral("\r\n");
const QString kSicherung = QStringLiteral("Erstelle Sicherungsdatei");
const QString kIndex = QStringLiteral("Erstelle Indexdatei. Bitte warten.....");
const QString kReorganisation = QStringLiteral("Die Reorganisation");
// Most classes the class directory can hold; the class file is read only up to this many records,
// and above it no class is looked up and the rebuild is refused.
constexpr int kMaxKlassen = 255;
constexpr int kMeldungsZeilen = 20; // names listed in one box; the rest is counted

// Status text through the optional callback; an empty text clears it.
void zeige(const WartungsUmgebung& u, const QString& text)
{
    if (u.status)
        u.status(text);
}

// The whole file, when it is a plain file of at most `hoechstens` bytes (a pipe or a device
// at its name is never waited on); a missing file is empty. False with *fehler saying why,
// without the file's name, when something stands there that cannot be read so.
bool dateiLesen(const QString& pfad, qint64 hoechstens, QByteArray& inhalt, QString* fehler)
{
    GeleseneDatei d = GewoehnlicheDateiLesen(pfad, hoechstens);
    inhalt = std::move(d.inhalt);
    // A missing file counts as read with empty content, so it rebuilds to an empty file with an
    // empty index.
    if (d.gelesen() || d.zustand == GeleseneDatei::Fehlt)
        return true;
    if (fehler)
        *fehler = d.grund;
    return false;
}

bool lesenOderMelden(const QString& pfad, qint64 hoechstens, QByteArray& inhalt)
{
    QString fehler;
    if (dateiLesen(pfad, hoechstens, inhalt, &fehler))
        return true;
    msgBox(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.").arg(QDir::toNativeSeparators(pfad), fehler)
               + kCrLf + QStringLiteral("Es wurde nichts geändert."),
           kTitel, MsgIcon::Critical);
    return false;
}

void meldeZuViele(const QString& datei, int anzahl)
{
    msgBox(QStringLiteral("Die Datei %1 hat %2 gültige Datensätze; ihr Index kann höchstens %3 aufnehmen.")
                   .arg(datei)
                   .arg(anzahl)
                   .arg(Zeigerliste::Grenze)
               + kCrLf + QStringLiteral("Es wurde nichts geändert."),
           kTitel, MsgIcon::Warning);
}

// Class names padded or cut to eight characters, the form used for lookups and directory entries.
QString achtZeichen(const QString& name) { return name.leftJustified(8, QLatin1Char(' '), true); }

// A list of names for a message box, cut after a screenful.
QString aufzaehlung(const QStringList& zeilen)
{
    // With 25 names: the first 20, each indented, then "... und 5 weitere".
    QStringList out;
    for (int i = 0; i < zeilen.size() && i < kMeldungsZeilen; ++i)
        out << QStringLiteral("   ") + zeilen.at(i);
    if (zeilen.size() > kMeldungsZeilen)
        out << QStringLiteral("   ... und %1 weitere").arg(zeilen.size() - kMeldungsZeilen);
    return out.join(kCrLf);
}

// ZEUGNISDATEN bytes of a raw pupil record.
QByteArray zeugnisdaten(const QByteArray& satz)
{
    const FeldInfo& f = SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN];
    return satz.mid(f.offset, f.width);
}

// True when the rewrite emptied a reference that named a module of the old order.
bool verlorenerVerweis(const QByteArray& vorher, const PositionsAbbildung& abb)
{
    // Z_BEM1LISTE.pos counts from 1 within the ZEUGNISDATEN bytes. Each reference takes three
    // bytes, of which the first two are a little-endian module number: bytes 05 00 give 5.
    const int start = SchuelerSatz::Z_BEM1LISTE.pos - 1;
    const int ende = start + SchuelerSatz::Z_BEM1LISTE.len;
    // Entry 0 of the mapping is unused, so an old order of 12 modules has a mapping of size 13.
    const int altAnzahl = int(abb.size()) - 1;
    // The second bound stops at a shorter slice rather than reading past it.
    for (int i = start; i + 3 <= ende && i + 1 < vorher.size(); i += 3) {
        const int n = qint16(quint8(vorher.at(i)) | (quint8(vorher.at(i + 1)) << 8));
        if (n >= 1 && n <= altAnzahl && abb[n] == 0)
            return true;
    }
    return false;
}

// The remark-file moves as part of the swap `a`: each file's content under its new name, and
// an old name that no file takes any more removed.
bool umzuegeEinplanen(DateiAustausch& a, const QString& datPfad, const QList<BemerkungsUmzug>& umzuege,
                      QString* fehler)
{
    const QList<BemerkungsVerschiebung> plan = BemerkungsdateienPlanen(datPfad, umzuege);
    // Names compared without regard to case. An old file is removed only when no move writes to
    // its name, so in a chain A to B and B to C, B stays and receives A's content.
    QSet<QString> neueNamen;
    for (const BemerkungsVerschiebung& v : plan) {
        if (!v.neu.isEmpty())
            neueNamen.insert(v.neu.toCaseFolded());
    }
    for (const BemerkungsVerschiebung& v : plan) {
        if (!v.neu.isEmpty()) {
            QByteArray inhalt;
            // Contents are read now, before the swap runs, because the swap may overwrite the
            // files they come from; a failure names the file that could not be read.
            if (!dateiLesen(v.alt, BemerkungsdateiHoechstens(), inhalt, fehler)) {
                if (fehler)
                    *fehler = v.alt + QStringLiteral(": ") + *fehler;
                return false;
            }
            a.ersetzen(DateiImOrdner(datPfad, v.neu), inhalt);
        }
        if (!neueNamen.contains(QFileInfo(v.alt).fileName().toCaseFolded()))
            a.entfernen(v.alt);
    }
    return true;
}

} // namespace

QString SchreibfehlerText(const QString& datei, const QString& fehler)
{
    return QStringLiteral("Die Datei %1 konnte nicht neu geschrieben werden.").arg(datei) + kCrLf + fehler + kCrLf
        + QStringLiteral("Die Daten sind unverändert geblieben.");
}

// --- One record file ----------------------------------------------------------------------

QVector<int> SchluesselOrdnung(const QByteArray& daten, int satzLaenge, const SchluesselFn& schluessel)
{
    // A record length of zero or less gives an empty order; a partial last record is ignored.
    const int n = satzLaenge > 0 ? int(daten.size() / satzLaenge) : 0;
    QVector<QString> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = schluessel(daten.mid(qsizetype(i) * satzLaenge, satzLaenge));
    QVector<int> ordnung(n);
    // The index holds record numbers from 1.
    std::iota(ordnung.begin(), ordnung.end(), 1);
    std::sort(ordnung.begin(), ordnung.end(), [&keys](int a, int b) {
        const QString& ka = keys[a - 1];
        const QString& kb = keys[b - 1];
        if (ka < kb)
            return true;
        if (kb < ka)
            return false;
        // Equal keys put the higher record number first: records 1, 2, 3 keyed "B", "A", "A" give
        // the order 3, 2, 1.
        return a > b;
    });
    return ordnung;
}

Neuaufbau SatzdateiNeuAufbauen(const QByteArray& alt, int satzLaenge, const SchluesselFn& schluessel,
                               const std::function<void(QByteArray&)>& aendern, bool mitStatus)
{
    Neuaufbau nb;
    if (satzLaenge <= 0)
        return nb;
    const int n = int(alt.size() / satzLaenge); // a part of a record at the end is no record
    // Old record number to new one, 0 for a dropped record: with record 2 of 3 deleted it holds 0,
    // 1, 0, 2.
    nb.neueNummer = QVector<int>(n + 1, 0);
    nb.daten.reserve(alt.size());
    int k = 0;
    for (int i = 0; i < n; ++i) {
        QByteArray satz = alt.mid(qsizetype(i) * satzLaenge, satzLaenge);
        if (mitStatus && satz.at(0) == '*')
            continue;
        // The change is applied after deleted records are filtered out and before keys are taken,
        // so the index sees the changed records.
        if (aendern)
            aendern(satz);
        nb.daten += satz;
        nb.neueNummer[i + 1] = ++k;
    }
    // Keyed on the new data, so the index holds new record numbers.
    nb.ordnung = SchluesselOrdnung(nb.daten, satzLaenge, schluessel);
    return nb;
}

QByteArray ZeigerBytes(const QVector<int>& zeiger)
{
    QByteArray b;
    b.reserve(zeiger.size() * 2);
    for (const int s : zeiger) {
        // Two bytes per entry, low byte first: 300 becomes 2C 01.
        b += char(s & 0xFF);
        b += char((quint16(s) >> 8) & 0xFF);
    }
    return b;
}

ReorgErgebnis DateiReorganisieren(VlGlobal& g, ZeigerArt art, const WartungsUmgebung& u)
{
    // These three are rebuilt only by the class and text-module commands, which also rewrite what
    // depends on their record numbers.
    if (art == ZeigerArt::DZSN || art == ZeigerArt::Bemerk || art == ZeigerArt::BemerkSl)
        return ReorgErgebnis::Abgelehnt;
    // Sole use is held until the function returns; without it nothing is read.
    const Alleinnutzung allein(g, kReorganisation);
    if (!allein)
        return ReorgErgebnis::Abgelehnt;
    const int laenge = ZeigerSatzLaenge(art);
    const QString datei = ZeigerDatenPfad(g, art);

    zeige(u, kSicherung);
    QByteArray alt;
    if (!lesenOderMelden(datei, SatzdateiHoechstens(laenge), alt)) {
        zeige(u, QString());
        return ReorgErgebnis::Fehler;
    }
    zeige(u, kIndex);
    const Neuaufbau nb = SatzdateiNeuAufbauen(alt, laenge, [art](const QByteArray& s) { return ZeigerSchluessel(art, s); });
    // Checked before the swap is built, so an index over its limit leaves both files untouched.
    if (nb.anzahl() > Zeigerliste::Grenze) {
        zeige(u, QString());
        meldeZuViele(ZeigerDatenName(art), nb.anzahl());
        return ReorgErgebnis::Abgelehnt;
    }

    DateiAustausch a(u.dateien, QStringLiteral("Reorganisation von %1").arg(ZeigerDatenName(art)));
    a.ersetzen(datei, nb.daten);
    a.ersetzen(ZeigerDateiPfad(g, art), ZeigerBytes(nb.ordnung));
    QString fehler;
    if (!a.ausfuehren(&fehler)) {
        zeige(u, QString());
        msgBox(SchreibfehlerText(ZeigerDatenName(art), fehler), kTitel, MsgIcon::Critical);
        return ReorgErgebnis::Fehler;
    }
    // The swap is finished only after it succeeded; then the new index is loaded into memory.
    a.abschliessen();
    ZeigerLaden(g, art);
    zeige(u, QString());
    return ReorgErgebnis::Fertig;
}

// --- Text modules -------------------------------------------------------------------------

BausteinBibliothek BausteinBibliothek::aus(const QByteArray& daten)
{
    BausteinBibliothek b;
    b.daten = daten;
    // Two orders over the same records: by the Bemerk key and by the BemerkSl key, written to the
    // two index files.
    b.ordnung = SchluesselOrdnung(daten, BemerkSatz::Laenge,
                                  [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::Bemerk, s); });
    b.slOrdnung = SchluesselOrdnung(daten, BemerkSatz::Laenge,
                                    [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::BemerkSl, s); });
    return b;
}

// Record numbers in key order as 16-bit values; with mitSchluesseln also each key, passed through
// Umlaute.
BemerkFolge BausteinBibliothek::folge(bool mitSchluesseln) const
{
    BemerkFolge f;
    f.satzNr.reserve(ordnung.size());
    for (const int nr : ordnung)
        f.satzNr.append(qint16(nr));
    if (mitSchluesseln) {
        f.schluessel.reserve(ordnung.size());
        BemerkSatz s;
        for (const int nr : ordnung) {
            s.setRoh(daten.mid(qsizetype(nr - 1) * BemerkSatz::Laenge, BemerkSatz::Laenge));
            QString k = s.text(BemerkSatz::BEM_SCHLUESSEL);
            f.schluessel.append(Umlaute(k));
        }
    }
    return f;
}

// The loaded order is used only when it holds modules and is not locked.
bool BemerkFolgeBrauchbar(const VlGlobal& g) { return g.Bemerk.Anzahl > 0 && !g.Bemerk.Gesperrt; }

bool BausteinBibliothekErsetzen(VlGlobal& g, const BausteinBibliothek& bib, const PositionsAbbildung& abb,
                                const WartungsUmgebung& u, int* betroffen, QString* fehler)
{
    // Zero here and again after a failed swap, so a caller never sees a count for a change that
    // did not happen.
    if (betroffen)
        *betroffen = 0;
    DateiAustausch a(u.dateien, QStringLiteral("Neue Textbausteine"));
    a.ersetzen(ZeigerDatenPfad(g, ZeigerArt::Bemerk), bib.daten);
    a.ersetzen(ZeigerDateiPfad(g, ZeigerArt::Bemerk), ZeigerBytes(bib.ordnung));
    a.ersetzen(ZeigerDateiPfad(g, ZeigerArt::BemerkSl), ZeigerBytes(bib.slOrdnung));

    // The pupils' references, rewritten in a copy of the pupil file that goes in with the
    // library, so that library and references change together or not at all.
    const bool umstellen = !abb.isEmpty() && !IstIdentitaet(abb);
    if (umstellen) {
        const QString pfad = ZeigerDatenPfad(g, ZeigerArt::DZSN);
        QByteArray schueler;
        if (!dateiLesen(pfad, SatzdateiHoechstens(SchuelerSatz::Laenge), schueler, fehler)) {
            if (fehler)
                *fehler = QDir::toNativeSeparators(pfad) + QStringLiteral(": ") + *fehler;
            return false;
        }
        bool geaendert = false;
        const int n = int(schueler.size() / SchuelerSatz::Laenge);
        SchuelerSatz s;
        for (int i = 0; i < n; ++i) {
            const qsizetype off = qsizetype(i) * SchuelerSatz::Laenge;
            s.setRoh(schueler.mid(off, SchuelerSatz::Laenge));
            // Deleted pupils keep their bytes unchanged.
            if (s.geloescht())
                continue;
            // Taken before the rewrite, since verlorenerVerweis compares the old references
            // against the mapping.
            const QByteArray vorher = zeugnisdaten(s.roh());
            // False when no reference changed; the record is then left alone.
            if (!SchuelerVerweiseUmstellen(s, abb))
                continue;
            if (betroffen && verlorenerVerweis(vorher, abb))
                ++*betroffen;
            schueler.replace(off, SchuelerSatz::Laenge, s.roh());
            geaendert = true;
        }
        // The pupil file joins the swap only when a record changed.
        if (geaendert)
            a.ersetzen(pfad, schueler);
    }

    if (!a.ausfuehren(fehler)) {
        if (betroffen)
            *betroffen = 0;
        return false;
    }
    a.abschliessen();
    // The pupil held in memory gets the same mapping, so it matches the rewritten file.
    if (umstellen)
        SchuelerVerweiseUmstellen(g.AktSchueler, abb);
    BemZeigerLaden(g);
    BemSlZeigerLaden(g);
    return true;
}

ReorgErgebnis TextbausteineReorganisieren(VlGlobal& g, const WartungsUmgebung& u)
{
    const Alleinnutzung allein(g, kReorganisation);
    if (!allein)
        return ReorgErgebnis::Abgelehnt;
    const QString datei = ZeigerDatenPfad(g, ZeigerArt::Bemerk);
    zeige(u, kSicherung);
    QByteArray alt;
    if (!lesenOderMelden(datei, SatzdateiHoechstens(BemerkSatz::Laenge), alt)) {
        zeige(u, QString());
        return ReorgErgebnis::Fehler;
    }
    // Keys in upper case; group and forms unchanged.
    const Neuaufbau nb = SatzdateiNeuAufbauen(
        alt, BemerkSatz::Laenge, [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::Bemerk, s); },
        [](QByteArray& satz) {
            BemerkSatz s;
            s.setRoh(satz);
            s.setText(BemerkSatz::BEM_SCHLUESSEL, AnsiGross(s.text(BemerkSatz::BEM_SCHLUESSEL)));
            satz = s.roh();
        });
    // Checked before indexes are built or anything written.
    if (nb.anzahl() > Zeigerliste::Grenze) {
        zeige(u, QString());
        meldeZuViele(ZeigerDatenName(ZeigerArt::Bemerk), nb.anzahl());
        return ReorgErgebnis::Abgelehnt;
    }
    zeige(u, kIndex);
    const BausteinBibliothek bib = BausteinBibliothek::aus(nb.daten);

    // Pupils name modules by list position: each keeps the module it had. Without a usable
    // old order (its index was missing or damaged) nothing tells which module a reference
    // meant, and the references are left as they are.
    PositionsAbbildung abb;
    // The old order comes from memory, the new one from the rebuilt library; the lambda turns an
    // old record number into its new one, 0 when the record was dropped or the number is out of
    // range.
    if (BemerkFolgeBrauchbar(g)) {
        const QVector<int>& neu = nb.neueNummer;
        abb = PositionenNachSatznummer(BemerkFolge::aufnehmen(g), bib.folge(),
                                       [&neu](int nr) { return nr >= 1 && nr < neu.size() ? neu[nr] : 0; });
    }

    QString fehler;
    // No count of affected pupils is needed for this command.
    if (!BausteinBibliothekErsetzen(g, bib, abb, u, nullptr, &fehler)) {
        zeige(u, QString());
        msgBox(SchreibfehlerText(ZeigerDatenName(ZeigerArt::Bemerk), fehler), kTitel, MsgIcon::Critical);
        return ReorgErgebnis::Fehler;
    }
    zeige(u, QString());
    return ReorgErgebnis::Fertig;
}

// --- Classes and pupils -------------------------------------------------------------------

KlassenNeuaufbau KlassenNeuAufbauen(const QByteArray& klassenAlt, const QByteArray& schuelerAlt)
{
    KlassenNeuaufbau kn;
    const int nk = int(klassenAlt.size() / KlassenSatz::Laenge);
    kn.klassenAnzahl = nk;

    // Index 0 unused: classes are numbered from 1.
    std::vector<KlassenSatz> klassen(size_t(nk) + 1);
    std::vector<QString> namen(size_t(nk) + 1);
    // Where each pupil stood before: old record number -> (class, position).
    QHash<int, QPair<int, int>> altePos;
    for (int r = 1; r <= nk; ++r) {
        KlassenSatz& k = klassen[size_t(r)];
        k.setRoh(klassenAlt.mid(qsizetype(r - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge));
        namen[size_t(r)] = achtZeichen(k.text(KlassenSatz::K_NAME));
        // A damaged count is held to 0 through MaxSchueler so the list read stays within the
        // record.
        const int anzahl = std::clamp(k.zahl(KlassenSatz::L_ANZAHL), 0, int(KlassenSatz::MaxSchueler));
        for (int i = 1; i <= anzahl; ++i) {
            const int nr = k.satzNr(i);
            // A pupil named in several lists keeps his first place.
            if (nr >= 1 && !altePos.contains(nr))
                altePos.insert(nr, qMakePair(r, i));
        }
    }

    kn.schueler = SatzdateiNeuAufbauen(schuelerAlt, SchuelerSatz::Laenge,
                                       [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::DZSN, s); });

    // Each pupil at the end of his class's list, in the new record order.
    std::vector<QList<int>> listen(size_t(nk) + 1);
    std::vector<QPair<int, int>> neuePos(size_t(kn.schueler.anzahl()) + 1, qMakePair(0, 0));
    SchuelerSatz s;
    for (int nr = 1; nr <= kn.schueler.anzahl(); ++nr) {
        s.setRoh(kn.schueler.daten.mid(qsizetype(nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        const QString klasse = s.text(SchuelerSatz::KLASSE);
        QString gesucht = klasse;
        // With too many classes no lookup is made and every pupil counts as unknown; the rebuild
        // is refused on the class count first.
        const int r = nk <= kMaxKlassen ? SucheKlasse(gesucht, namen, nk) : 0;
        if (r == 0) {
            // Pupils without a known class are only listed here; the command refuses the whole
            // rebuild for them.
            kn.unbekannteKlasse << QStringLiteral("%1 %2 (Klasse \"%3\")")
                                       .arg(s.wert(SchuelerSatz::FAMILIENNAME), s.wert(SchuelerSatz::RUFNAME),
                                            klasse.trimmed());
            continue;
        }
        // Lists fill in new record order; a pupil's position is counted from 1.
        listen[size_t(r)] << nr;
        neuePos[size_t(nr)] = qMakePair(r, int(listen[size_t(r)].size()));
    }

    for (int r = 1; r <= nk; ++r) {
        const QList<int>& liste = listen[size_t(r)];
        // An overfull class is left out of the result and only listed; the command refuses on it
        // before writing.
        if (liste.size() > KlassenSatz::MaxSchueler) {
            kn.zuVoll << QStringLiteral("%1 mit %2 Schülern").arg(namen[size_t(r)].trimmed()).arg(liste.size());
            continue;
        }
        KlassenSatz& k = klassen[size_t(r)];
        // The list is written anew from the count and the numbers in new record order.
        k.neueListe();
        k.setZahl(KlassenSatz::L_ANZAHL, liste.size());
        for (int i = 0; i < liste.size(); ++i)
            k.setSatzNr(i + 1, liste.at(i));
        kn.klassen += k.roh();

        KlVerzEintrag e;
        e.setText(KlVerzEintrag::KlVerzName, namen[size_t(r)]);
        // Directory entries name class record r at position r.
        e.setZahl(KlVerzEintrag::KlVerzSatzNr, r);
        e.setZahl(KlVerzEintrag::KlVerzPos, r);
        kn.verzeichnis += e.roh();
    }

    // Remark files carry the list position in their names: they follow their pupils. A
    // pupil that the rebuild drops leaves his list, and his files go with him.
    const int altAnzahl = int(schuelerAlt.size() / SchuelerSatz::Laenge);
    // Only pupils that stood in a class list have remark files to move.
    for (int alt = 1; alt <= altAnzahl; ++alt) {
        const auto it = altePos.constFind(alt);
        if (it == altePos.constEnd())
            continue;
        const int rAlt = it->first;
        const int posAlt = it->second;
        s.setRoh(schuelerAlt.mid(qsizetype(alt - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        const QString name = s.text(SchuelerSatz::FAMILIENNAME);
        // neueNummer has one entry per old record plus entry 0; the bound guards a record number
        // beyond it.
        const int neu = alt < kn.schueler.neueNummer.size() ? kn.schueler.neueNummer[alt] : 0;
        BemerkungsUmzug m{namen[size_t(rAlt)], posAlt, name, QString(), 0, name};
        // A dropped pupil keeps an empty new class and position 0, so his files are removed with
        // him.
        if (neu >= 1) {
            const QPair<int, int> np = neuePos[size_t(neu)];
            if (np.first == 0)
                continue; // refused anyway
            // Same class and position: the file names stay right and no move is planned.
            if (np.first == rAlt && np.second == posAlt)
                continue;
            m.klasseNeu = namen[size_t(np.first)];
            m.posNeu = np.second;
        }
        kn.umzuege << m;
    }
    return kn;
}

ReorgErgebnis KlassenReorganisieren(VlGlobal& g, const WartungsUmgebung& u)
{
    // The other programs' pupil lists would name pupils by numbers the rebuild changes.
    const Alleinnutzung allein(g, kReorganisation);
    if (!allein)
        return ReorgErgebnis::Abgelehnt;
    const QString klassenDatei = DateiImOrdner(g.DatPfad, QStringLiteral("KLALISTN.PNT"));
    const QString verzDatei = DateiImOrdner(g.DatPfad, QStringLiteral("KLAVERN.PNT"));
    const QString schuelerDatei = ZeigerDatenPfad(g, ZeigerArt::DZSN);

    zeige(u, kSicherung);
    QByteArray klassenAlt, schuelerAlt;
    // The class file is read at most up to kMaxKlassen records.
    if (!lesenOderMelden(klassenDatei, SatzdateiHoechstens(KlassenSatz::Laenge, kMaxKlassen), klassenAlt)
        || !lesenOderMelden(schuelerDatei, SatzdateiHoechstens(SchuelerSatz::Laenge), schuelerAlt)) {
        zeige(u, QString());
        return ReorgErgebnis::Fehler;
    }
    zeige(u, QStringLiteral("Erstelle Indexdatei Klassen. Bitte warten....."));
    const KlassenNeuaufbau kn = KlassenNeuAufbauen(klassenAlt, schuelerAlt);

    const QString kopf = QStringLiteral("Klassen und Schüler werden nicht reorganisiert, es wurde nichts geändert.");
    // All refusals come before the swap is built, so each leaves every file as it was.
    if (kn.klassenAnzahl > kMaxKlassen) {
        zeige(u, QString());
        msgBox(kopf + kCrLf
                   + QStringLiteral("Die Klassendatei enthält %1 Klassen, das Klassenverzeichnis kann höchstens %2 aufnehmen.")
                         .arg(kn.klassenAnzahl)
                         .arg(kMaxKlassen),
               kTitel, MsgIcon::Warning);
        return ReorgErgebnis::Abgelehnt;
    }
    if (!kn.unbekannteKlasse.isEmpty()) {
        zeige(u, QString());
        msgBox(kopf + kCrLf + QStringLiteral("Diese Schüler gehören zu einer Klasse, die es nicht gibt:") + kCrLf
                   + aufzaehlung(kn.unbekannteKlasse) + kCrLf
                   + QStringLiteral("Ordnen Sie die Schüler zuerst einer vorhandenen Klasse zu."),
               kTitel, MsgIcon::Warning);
        return ReorgErgebnis::Abgelehnt;
    }
    if (!kn.zuVoll.isEmpty()) {
        zeige(u, QString());
        msgBox(kopf + kCrLf
                   + QStringLiteral("Diese Klassen hätten mehr als %1 Schüler:").arg(KlassenSatz::MaxSchueler) + kCrLf
                   + aufzaehlung(kn.zuVoll),
               kTitel, MsgIcon::Warning);
        return ReorgErgebnis::Abgelehnt;
    }
    if (kn.schueler.anzahl() > Zeigerliste::Grenze) {
        zeige(u, QString());
        meldeZuViele(ZeigerDatenName(ZeigerArt::DZSN), kn.schueler.anzahl());
        return ReorgErgebnis::Abgelehnt;
    }
    zeige(u, QStringLiteral("Erstelle Sicherungsdatei Schüler"));
    zeige(u, QStringLiteral("Erstelle Indexdatei Schüler. Bitte warten....."));

    // Class lists, directory, pupil data and pupil index change in one swap, together with the
    // remark moves added below.
    DateiAustausch a(u.dateien, QStringLiteral("Reorganisation der Klassen und Schüler"));
    a.ersetzen(klassenDatei, kn.klassen);
    a.ersetzen(verzDatei, kn.verzeichnis);
    a.ersetzen(schuelerDatei, kn.schueler.daten);
    a.ersetzen(ZeigerDateiPfad(g, ZeigerArt::DZSN), ZeigerBytes(kn.schueler.ordnung));
    // Remark files carry the list position in their names: they move in the same change, so
    // that no interruption leaves a pupil reading another pupil's remarks.
    QString fehler;
    // The remark files are read before anything is written, so a failure here changes nothing.
    if (!umzuegeEinplanen(a, g.DatPfad, kn.umzuege, &fehler)) {
        zeige(u, QString());
        msgBox(QStringLiteral("Die Bemerkungsdateien konnten nicht gelesen werden.") + kCrLf + fehler + kCrLf
                   + QStringLiteral("Es wurde nichts geändert."),
               kTitel, MsgIcon::Critical);
        return ReorgErgebnis::Fehler;
    }
    if (!a.ausfuehren(&fehler)) {
        zeige(u, QString());
        msgBox(SchreibfehlerText(QStringLiteral("KLALISTN.PNT / DZSN.DAT"), fehler), kTitel, MsgIcon::Critical);
        return ReorgErgebnis::Fehler;
    }
    a.abschliessen();

    // Every list and record number held in memory is stale: the data set is opened anew from
    // the folder it holds, which also reopens the class-record file kept open.
    DatensatzSchliessenImOrdner(g);
    const LadeErgebnis geladen = LadeDaten(g);
    zeige(u, QString());
    return geladen == LadeErgebnis::Beenden ? ReorgErgebnis::Beenden : ReorgErgebnis::Fertig;
}

} // namespace velto

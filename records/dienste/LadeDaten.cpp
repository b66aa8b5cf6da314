#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Journal.h"
#include "platform/printer/LinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/intern/ZeigerIntern.h"
#include "records/dienste/ZeugnisDienste.h"

#include <QDir>
#include <algorithm>

namespace velto {

const std::array<QString, 9>& NotenWorteTexte()
{
    static const std::array<QString, 9> worte = {
        QStringLiteral("---------------"),
        QStringLiteral(" 1 sehr gut"),
        QStringLiteral(" 2 gut"),
        QStringLiteral(" 3 befriedigend"),
        QStringLiteral(" 4 ausreichend"),
        QStringLiteral(" 5 mangelhaft"),
        QStringLiteral(" 6 ungenügend"),
        QString(16, QLatin1Char(' ')),
        QStringLiteral("   *)keine Note"),
    };
    return worte;
}

namespace {

SicherungsAusweg& sicherungsAusweg()
{
    static SicherungsAusweg weg;
    return weg;
}

// The refusal of a journal with its ways out; true when one of them was taken and the folder
// is to be looked at again, false when the user ends the program. Beside putting the kept
// copies back, the data folder offers its last backup, or, where there is none or it failed,
// setting the change aside and opening the data as they are.
bool AuswegAnbieten(const QString& ordner, const JournalBericht& b, bool datenOrdner)
{
    const SicherungsAusweg& weg = sicherungsAusweg();
    bool sicherungGescheitert = false;
    for (;;) {
        const QString sicherung = datenOrdner && !sicherungGescheitert && weg.beschreibung && weg.zurueckholen
            ? weg.beschreibung(ordner)
            : QString();
        const bool beiseite = sicherung.isEmpty() && datenOrdner && weg.beiseitelegen;
        MessageRequest r;
        r.title = AnwendungsTitel;
        r.icon = MsgIcon::Critical;
        r.text = JournalMeldung(b, ordner) + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Sie können die Dateien der Änderung aus ihren aufbewahrten Fassungen zurücklegen "
                             "(jede wird vorher an ihrer Prüfsumme geprüft)");
        if (!sicherung.isEmpty())
            r.text += QStringLiteral(" oder die letzte Sicherung %1 zurückholen").arg(sicherung);
        else if (beiseite)
            r.text += QStringLiteral(". Hilft das nicht und ist keine Sicherung zu haben, können Sie die Änderung "
                                     "beiseitelegen und die Daten öffnen: ihr Protokoll und ihre Hilfsdateien kommen in "
                                     "den Ordner \"sicherungen\", die Dateien, die sie betrifft, können dann teilweise "
                                     "geändert sein");
        r.text += QStringLiteral(". Mit \"Beenden\" bleibt alles, wie es ist.");
        r.buttons = sicherung.isEmpty() && !beiseite ? MsgButtons::OkCancel : MsgButtons::YesNoCancel;
        r.captions = {QStringLiteral("Aufbewahrte Fassungen zurücklegen")};
        if (!sicherung.isEmpty())
            r.captions << QStringLiteral("Letzte Sicherung zurückholen");
        else if (beiseite)
            r.captions << QStringLiteral("Änderung beiseitelegen und Daten öffnen");
        r.captions << QStringLiteral("Beenden");
        // Ending changes nothing: the default.
        r.defaultButton = int(r.captions.size());
        const MsgAnswer a = dialogs().message(r);
        if (a == MsgAnswer::Ok || a == MsgAnswer::Yes) {
            const JournalBericht z = JournalKopienZuruecklegen(ordner, b.journal);
            if (z.ergebnis == JournalBericht::Zurueckgenommen) {
                msgBox(JournalMeldung(z, ordner), AnwendungsTitel, MsgIcon::Information);
                return true;
            }
            msgBox((z.ergebnis == JournalBericht::Fehler
                        ? QStringLiteral("Das Zurücklegen der aufbewahrten Fassungen brach ab:")
                        : QStringLiteral("Die aufbewahrten Fassungen wurden nicht zurückgelegt:"))
                       + QStringLiteral("\r\n") + z.fehler,
                   AnwendungsTitel, MsgIcon::Critical);
            continue;
        }
        if (a == MsgAnswer::No && !sicherung.isEmpty()) {
            QString meldung;
            const bool ok = weg.zurueckholen(ordner, b.journal, &meldung);
            msgBox(meldung, AnwendungsTitel, ok ? MsgIcon::Information : MsgIcon::Critical);
            if (ok)
                return true;
            sicherungGescheitert = true;
            continue;
        }
        if (a == MsgAnswer::No && beiseite) {
            QString meldung;
            if (!weg.beiseitelegen(ordner, b.journal, &meldung)) {
                msgBox(meldung, AnwendungsTitel, MsgIcon::Critical);
                continue;
            }
            // What the user must look at: the change (it names the pupil of a save) and its files.
            QString text = QStringLiteral("Die unterbrochene Änderung der Daten%1 wurde beiseitegelegt; die Daten "
                                          "werden geöffnet, wie sie sind.")
                               .arg(b.beschreibung.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.beschreibung));
            if (!b.dateien.isEmpty())
                text += QStringLiteral("\r\nTeilweise geändert sein können: %1. Prüfen Sie diese Daten.")
                            .arg(b.dateien.join(QStringLiteral(", ")));
            else
                text += QStringLiteral("\r\nWelche Dateien sie betrifft, ist ihrem Protokoll nicht zu entnehmen; "
                                       "prüfen Sie die zuletzt bearbeiteten Daten.");
            msgBox(text + QStringLiteral("\r\n") + meldung, AnwendungsTitel, MsgIcon::Warning);
            return true;
        }
        return false;
    }
}

// A change of several files that a killed program left half done is finished (or taken
// back) before anything is read, so that the set is wholly as before or wholly changed; the
// user is told. The program folder holds record files of its own (SCHL). False when one could
// not be finished; *abgelehnt when a journal was refused (the data set must not be opened).
bool AenderungenWiederherstellen(const VlGlobal& g, bool nurNebendateien, bool* abgelehnt)
{
    QStringList ordner;
    for (const QString& o : {g.DatPfad, g.PrgPfad}) {
        if (!o.isEmpty() && !ordner.contains(QDir::cleanPath(o)))
            ordner << QDir::cleanPath(o);
    }
    bool ok = true;
    for (const QString& o : ordner) {
        // A way out taken, the folder is looked at again: another journal may wait there.
        for (;;) {
            const JournalBericht b = JournalWiederherstellen(o, nullptr, nurNebendateien);
            const QString text = JournalMeldung(b, o);
            if (text.isEmpty())
                break;
            if (b.ergebnis == JournalBericht::Abgelehnt) {
                if (AuswegAnbieten(o, b, o == QDir::cleanPath(g.DatPfad)))
                    continue;
                if (abgelehnt)
                    *abgelehnt = true;
                return false;
            }
            const bool fehler = b.ergebnis == JournalBericht::Fehler;
            ok = ok && !fehler;
            msgBox(text, AnwendungsTitel, fehler ? MsgIcon::Critical : MsgIcon::Information);
            break;
        }
    }
    return ok;
}

// The changes left by programs that are gone, waiting in the data folder or the program
// folder (the running changes of other programs are theirs to finish): "<folder>/<journal>".
QStringList WartendeJournale(const VlGlobal& g)
{
    QStringList out;
    QStringList ordner;
    for (const QString& o : {g.DatPfad, g.PrgPfad}) {
        if (o.isEmpty() || ordner.contains(QDir::cleanPath(o)))
            continue;
        ordner << QDir::cleanPath(o);
        for (const QString& j : VerwaisteJournale(o))
            out << QDir(o).filePath(j);
    }
    return out;
}

bool JournalDa(const VlGlobal& g) { return !WartendeJournale(g).isEmpty(); }

// A waiting change that could not be dealt with because the data set is not this program's
// alone: named with who holds the set; nothing is opened.
void WartendeAenderungMelden(const VlGlobal& g, const QList<Teilnehmer>& halter)
{
    QStringList z;
    for (const QString& j : WartendeJournale(g)) {
        const QFileInfo fi(j);
        const QString was = JournalBeschreibung(fi.path(), fi.fileName());
        z << QStringLiteral("Im Ordner %1 wartet eine unterbrochene Änderung der Daten%2 (Protokoll %3).")
                 .arg(QDir::toNativeSeparators(fi.path()),
                      was.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(was), fi.fileName());
    }
    z << QStringLiteral("Sie kann nur abgeschlossen werden, solange kein anderes Programm den Datenbestand geöffnet "
                        "hat; bis dahin werden die Daten nicht geöffnet.");
    QStringList wer;
    for (const Teilnehmer& t : halter)
        if (!t.benutzer.isEmpty() || !t.rechner.isEmpty())
            wer << QStringLiteral("  ") + t.beschreibung();
    if (!wer.isEmpty())
        z << QStringLiteral("Der Datenbestand ist geöffnet von:") << wer;
    z << QStringLiteral("Beenden Sie dort das Programm und öffnen Sie die Daten dann erneut.");
    msgBox(z.join(QStringLiteral("\r\n")), AnwendungsTitel, MsgIcon::Critical);
}

} // namespace

void setSicherungsAusweg(SicherungsAusweg weg) { sicherungsAusweg() = std::move(weg); }

LadeErgebnis LadeDaten(VlGlobal& g)
{
    // 0. What an interrupted change left. Only the changes whose lock is free are left over
    // (platform/journal/Journal.h); they are finished or taken back under the write lock. A
    // journal that stays (damaged, not fitting the folder, or meeting a file changed since) is
    // refused with nothing changed, and the data set is not opened: working on it would build
    // on files half as they were. Its ways out need the data set to itself; when that is
    // refused the journal stays for a later load.
    bool wiederhergestellt = false;
    bool abgelehnt = false;
    MehrplatzJournalAufnahmeEinrichten(g);
    bool wartet = false;
    {
        // Taking the write lock finishes or takes back what programs left over that can be
        // acted on (records/dienste/Mehrplatz.h). Without the data set to itself a load then only
        // sweeps side files of programs that are gone.
        const Schreibsperre sperre(g);
        wartet = JournalDa(g);
        if (!wartet)
            wiederhergestellt = !sperre || AenderungenWiederherstellen(g, true, nullptr);
    }
    if (wartet) {
        const Alleinnutzung allein(g, QStringLiteral("Das Abschließen einer unterbrochenen Änderung"));
        if (!allein) {
            // The set stays closed: opened now, it would show files half changed.
            WartendeAenderungMelden(g, allein.halter());
            return LadeErgebnis::Beenden;
        }
        wiederhergestellt = AenderungenWiederherstellen(g, false, &abgelehnt);
    }
    // No data set opens while a journal waits in its folder (one that could not be finished
    // was reported).
    if (abgelehnt || JournalDa(g))
        return LadeErgebnis::Beenden;

    // 1. The pupil selection box must not go on showing pupils of another data set.
    if (g.KlLstZSchliessen)
        g.KlLstZSchliessen(g);

    // Other programs on this data set see this one from now on; a rebuild another program
    // is running is waited for, so that nothing is read half-swapped (records/dienste/Mehrplatz.h).
    AnwesenheitMelden(g);

    // 2. The shared tables, empty.
    g.MaskenFelder.clear();
    g.MaskenWerte.fill(QString());
    g.KlListeCodes.fill(0);
    g.KlSchuelerSatzNr.assign(201, 0);
    g.KlSchuelerAnz = 0; // the list it counted is gone
    g.ZeugnisTeile.fill(QString());
    AusgabeZustand(g).AusgabeGeraet.fill(0);

    // 3. The grade words.
    g.NotenWorte = NotenWorteTexte();

    // 4. The kept-open files; those of a load before are given back first.
    for (qint16* nr : {&g.DateiNrALDATZ, &g.DateiNrKLALISTN}) {
        if (*nr > 0)
            g.Dateien.schliessen(*nr);
        *nr = 0;
    }
    if (!StammDateienOeffnen(g))
        return LadeErgebnis::Beenden;

    // 5. The school record.
    bool alles = SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule);

    // 6. The class directory.
    if (!KlVerzLaden(g))
        return LadeErgebnis::Beenden;

    // 7. The indexes, in this order.
    alles = LadePntSCHL(g) && alles;
    alles = LadePntDZSN(g) && alles;
    alles = LadePntFaecher(g) && alles;
    alles = LadeFaecher(g) && alles; // the subject table, through the index just loaded
    alles = LadePntTrenn(g) && alles;
    alles = LadePntFspSt(g) && alles;
    alles = BemZeigerLaden(g) && alles;
    alles = BemSlZeigerLaden(g) && alles;
    alles = LadePntFTexte(g) && alles;
    alles = LadePntZForm(g) && alles;
    return alles && wiederhergestellt ? LadeErgebnis::Geladen : LadeErgebnis::Fehler;
}

void ZeugnisTeileAusSatz(const SchuelerSatz& s, std::array<QString, 31>& t)
{
    using S = SchuelerSatz;
    auto z = [&s](ZTeil teil) { return s.zeugnisdaten(teil); };
    auto nullWennLeer = [](QString c) { return c == QLatin1String(" ") ? QStringLiteral("0") : c; };
    t[0].clear();
    t[1] = z(S::Z_ZEUGNISART);
    t[2] = z(S::Z_FAECHERSPIEG);
    t[3] = z(S::Z_NOTEN);
    t[4] = z(S::Z_NOTEN_WPFL);
    t[5] = z(S::Z_NOTEN_WF);
    t[6] = z(S::Z_KLASSENZIEL);
    t[7] = z(S::Z_SPORTBEFR);
    t[8] = z(S::Z_EIGENEBEM1);
    t[9] = z(S::Z_BEM1ANZ);
    t[10] = z(S::Z_BEM1LISTE);
    t[11] = z(S::Z_BEM2ANZ);
    t[12] = z(S::Z_BEM2LISTE);
    t[13] = z(S::Z_ART);
    t[14] = z(S::Z_EIGENEBEM2);
    t[15] = s.text(S::VERSAEUMNISSE);
    t[16] = s.text(S::UNENTSCHULDIGT);
    t[17] = s.text(S::EIGNUNG1);
    t[18] = s.text(S::EIGNUNG2);
    t[19] = s.text(S::EIGNUNG3);
    t[20] = s.text(S::EIGNUNG4);
    t[21] = s.text(S::DURCHSCHNITT);
    t[22] = s.text(S::EIGNUNG5);
    t[23] = s.text(S::EIGNUNG6);
    t[24] = s.text(S::EIGNUNG7);
    t[25] = nullWennLeer(z(S::Z_LEGASTHENIE));
    t[26] = nullWennLeer(z(S::Z_LRS));
    t[27] = z(S::Z_FSABGELEGT1);
    t[28] = z(S::Z_FSABGELEGT2);
    t[29] = z(S::Z_FSABGELEGT3);
    t[30] = z(S::Z_FSABGELEGT4);
}

namespace {

// Writes `teil` into `z` at the 1-based position as far as it reaches, at most `breite`
// characters: a shorter part leaves the rest as it was.
void einsetzen(QString& z, int pos, int breite, const QString& teil)
{
    const qsizetype n = std::min<qsizetype>(breite, teil.size());
    z.replace(pos - 1, n, teil.left(n));
}

} // namespace

QString ZeugnisdatenFuegen(ZeugnisFuegung art, const QString& gespeichert, const std::array<QString, 31>& t)
{
    using S = SchuelerSatz;
    constexpr int laenge = 219;
    QString z = art == ZeugnisFuegung::Ganz ? QString(laenge, QLatin1Char(' '))
                                            : gespeichert.left(laenge).leftJustified(laenge, QLatin1Char(' '));
    auto setze = [&z](ZTeil teil, const QString& wert) { einsetzen(z, teil.pos, teil.len, wert); };
    setze(S::Z_ZEUGNISART, t[1]);
    setze(S::Z_FAECHERSPIEG, t[2]);
    setze(S::Z_NOTEN, t[3]);
    if (art == ZeugnisFuegung::Teilweise) {
        setze(S::Z_KLASSENZIEL, t[6]);
        setze(S::Z_SPORTBEFR, t[7]);
        return z;
    }
    setze(S::Z_NOTEN_WPFL, t[4]);
    setze(S::Z_NOTEN_WF, t[5]);
    setze(S::Z_KLASSENZIEL, t[6]);
    setze(S::Z_SPORTBEFR, t[7]);
    setze(S::Z_EIGENEBEM1, t[8]);
    setze(S::Z_BEM1ANZ, t[9]);
    setze(S::Z_BEM1LISTE, t[10]);
    setze(S::Z_BEM2ANZ, t[11]);
    // The second slot list reaches into the given-up flags, which are written after it.
    setze(ZTeil{S::Z_BEM2LISTE.pos, 48}, t[12]);
    setze(S::Z_ART, t[13]);
    setze(S::Z_EIGENEBEM2, t[14]);
    setze(S::Z_LEGASTHENIE, t[25]);
    setze(S::Z_LRS, t[26]);
    setze(S::Z_FSABGELEGT1, t[27]);
    setze(S::Z_FSABGELEGT2, t[28]);
    setze(S::Z_FSABGELEGT3, t[29]);
    setze(S::Z_FSABGELEGT4, t[30]);
    return z;
}

void ZeugnisTeileInSatz(ZeugnisFuegung art, const std::array<QString, 31>& teile, SchuelerSatz& s)
{
    constexpr ZTeil ganz{1, 219};
    s.setZeugnisdaten(ganz, ZeugnisdatenFuegen(art, s.zeugnisdaten(ganz), teile));
}

bool SchuelerLesen(VlGlobal& g, qint16 n)
{
    if (n < 1 || n > g.KlSchuelerAnz || size_t(n) >= g.KlSchuelerSatzNr.size())
        return false;
    const qint16 r = g.KlSchuelerSatzNr[size_t(n)];
    zeiger::Datendatei d;
    if (!d.oeffnen(ZeigerDatenPfad(g, ZeigerArt::DZSN), SchuelerSatz::Laenge))
        return false;
    QByteArray satz;
    if (!d.lesen(r, satz, zeiger::LeerSatz(ZeigerArt::DZSN)))
        return false;
    g.AktSchueler.setRoh(satz);
    ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
    return true;
}

bool DruckerVorhanden() { return !printer().deviceName().isEmpty(); }

} // namespace velto

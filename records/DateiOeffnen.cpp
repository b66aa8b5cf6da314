/*
 * Opens the program's files under free numbers of g.Dateien, shows each failure in the "Disk
 * Error" box and repeats the step while the user picks Retry. Every failing step first stores its
 * error with g.Dateien.setzeFehler, because DateiFehler(g, name) reads it back from letzterFehler.
 * Closing the data set always clears the kept-open file numbers. A per-VlGlobal flag records
 * whether the data folder stays held for the next load. SatzLesen and SatzSchreiben follow the
 * same retry loop for single records.
 */
#include "records/DateiOeffnen.h"

#include <utility>

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"

#include <cerrno>

namespace velto {

QString DateiFehlerText(int code, const QString& name)
{
    // Any code not listed here yields an empty string, which sends DateiFehler to its fallback box
    // with the error's own text.
    switch (code) {
    case FehlerDateinameOderNummer:
    case FehlerDateiname: return QStringLiteral("Unerlaubter Dateiname oder Nummer!");
    case FehlerNichtGefunden: return name + QStringLiteral(": Datei nicht gefunden!");
    case FehlerModus: return QStringLiteral("Dateizugriffsmodus falsch!");
    case FehlerBereitsOffen: return name + QStringLiteral(": Datei bereits geoeffnet!");
    case FehlerGeraet: return QStringLiteral("Laufwerk nicht vorhanden!");
    case FehlerSchreibschutz: return QStringLiteral("Diskette/Datei schreibgeschützt!");
    case FehlerNichtBereit: return QStringLiteral("Laufwerk ist nicht bereit!");
    case FehlerDatentraeger: return QStringLiteral("Datentraegerfehler!");
    case FehlerZugriff:
        return name + QStringLiteral(": Pfad/Datei-Zugriffsfehler!") + QStringLiteral("\r\n") +
               QStringLiteral("Nur zum Lesen gesetzt!");
    case FehlerPfad: return name + QStringLiteral(": Pfad nicht gefunden!");
    default: return QString();
    }
}

namespace {

// A file of the data set this account may not read or write (another account's, made without
// rights for the others): named with its owner and rights and what the coordinator can do, not
// only the table's word for it. Empty for any other failure.
QString zugriffText(const QString& name, const DateiFehlerInfo& fehler)
{
    // Only an access refusal with EACCES or EPERM gets the richer text; FehlerZugriff from other
    // causes keeps the table's text.
    if (fehler.code != FehlerZugriff || (fehler.systemFehler != EACCES && fehler.systemFehler != EPERM))
        return QString();
    // The text for reading is asked first; only when it is empty is the text for writing used.
    const QString lesen = ZugriffVerweigertText(name, false);
    return lesen.isEmpty() ? ZugriffVerweigertText(name, true) : lesen;
}

} // namespace

qint16 DateiFehler(const QString& name, const DateiFehlerInfo& fehler)
{
    const QString title = QStringLiteral("Disk Error");
    const QString zugriff = zugriffText(name, fehler);
    // An access text replaces the table's entry and gets a hint that Retry tries once more.
    const QString known = zugriff.isEmpty() ? DateiFehlerText(fehler.code, name)
                                            : zugriff + QStringLiteral("\r\nWiederholen versucht es dann noch einmal.");
    if (!known.isEmpty()) {
        // A drive that is not ready gets button 1 as the default, every other known failure gets
        // button 2.
        const int defaultButton = fehler.code == FehlerNichtBereit ? 1 : 2;
        const MsgAnswer a = msgBox(known, title, MsgIcon::None, MsgButtons::RetryCancel, defaultButton);
        // Known failures answer 0 for Retry and 2 for anything else.
        return a == MsgAnswer::Retry ? 0 : 2;
    }
    // A failure outside the table (a full disk, too many open files, ...) is never passed
    // over in silence: the box names the file and the system's description.
    QString reason = fehler.text;
    if (reason.isEmpty())
        reason = QStringLiteral("Dateifehler %1").arg(fehler.code);
    const MsgAnswer a = msgBox(name + QStringLiteral(": ") + reason, title, MsgIcon::None, MsgButtons::RetryCancel, 2);
    // 3 marks a failure outside the table, so callers can tell it from a Cancel.
    return a == MsgAnswer::Retry ? 0 : 3;
}

qint16 DateiFehler(VlGlobal& g, const QString& name)
{
    return DateiFehler(name, g.Dateien.letzterFehler());
}

qint16 DateiOeffnen(VlGlobal& g, const QString& name, qint16 modus, qint16 satzLaenge)
{
    // The number is taken once before the loop, so each Retry opens under the same number; 0 means
    // every number up to HoechsteNummer is taken.
    const qint16 nr = g.Dateien.FreeFile();
    for (;;) {
        bool ok;
        // The error is recorded here so that the box shows its text; FehlerUnbekannt is not in the
        // table, so the fallback box shows it.
        if (nr == 0) {
            DateiFehlerInfo f;
            f.code = FehlerUnbekannt;
            f.text = QStringLiteral("Zu viele Dateien geöffnet");
            g.Dateien.setzeFehler(f);
            ok = false;
        } else {
            ok = g.Dateien.oeffnen(nr, name, modus, satzLaenge);
        }
        if (ok)
            return nr;
        // 0 means Retry and loops, 2 (Cancel) answers -1, and 3 (outside the table) answers 0.
        switch (DateiFehler(g, name)) {
        case 0: continue;
        case 2: return -1;
        default: return 0;
        }
    }
}

namespace {

// The data set was closed with its folder held, to be loaded again from there.
struct ImOrdnerGeschlossen {
    // Kept in g's state, so each VlGlobal has its own flag.
    bool ja = false;
};

void dateienSchliessen(VlGlobal& g)
{
    g.Dateien.alleSchliessen();
    // Zero marks these kept-open numbers as not open, so no later step uses a number the table has
    // already freed.
    g.DateiNrALDATZ = 0;
    g.DateiNrKLALISTN = 0;
    g.DateiNrBempers = 0;
    g.DateiNrBemerk = 0;
    g.DatensatzGeladen = false;
}

} // namespace

void DatensatzSchliessenImOrdner(VlGlobal& g)
{
    dateienSchliessen(g);
    g.zustand<ImOrdnerGeschlossen>().ja = true;
}

// std::exchange reads the flag and clears it, so only the first call after
// DatensatzSchliessenImOrdner answers true.
bool DatensatzImOrdnerGeschlossen(VlGlobal& g) { return std::exchange(g.zustand<ImOrdnerGeschlossen>().ja, false); }

void DatensatzSchliessen(VlGlobal& g)
{
    dateienSchliessen(g);
    // Unlike DatensatzSchliessenImOrdner, this clears the flag and releases the data folder held
    // at g.DatPfad.
    g.zustand<ImOrdnerGeschlossen>().ja = false;
    DatenordnerFreigeben(g.DatPfad);
}

bool StammDateienOeffnen(VlGlobal& g)
{
    // Each of these files is opened shared for random access with its own record length (here 622
    // bytes); any answer of 0 or less, whether a Cancel or a failure outside the table, closes
    // everything.
    const qint16 aldatz = DateiOeffnen(g, g.DatPfad + QStringLiteral("ALDATZ.DAT"), ModusWahlfreiGeteilt, 622);
    if (aldatz <= 0) {
        DatensatzSchliessen(g);
        return false;
    }
    g.DateiNrALDATZ = aldatz;

    const qint16 bempers = DateiOeffnen(g, g.DatPfad + QStringLiteral("BEMPERS.DAT"), ModusWahlfreiGeteilt, 80);
    if (bempers <= 0) {
        DatensatzSchliessen(g);
        return false;
    }
    g.DateiNrBempers = bempers;
    // Random modes open with O_CREAT, so this open creates BEMPERS.DAT if it is missing; the file
    // is then closed straight away.
    g.Dateien.schliessen(bempers);

    const qint16 klalistn = DateiOeffnen(g, g.DatPfad + QStringLiteral("KLALISTN.PNT"), ModusWahlfreiGeteilt, 464);
    if (klalistn <= 0) {
        DatensatzSchliessen(g);
        return false;
    }
    g.DateiNrKLALISTN = klalistn;
    return true;
}

namespace {

// FehlerDateinameOderNummer is in the table, so the box shows its fixed text; the name stays
// empty.
DateiFehlerInfo notRandom(qint16 nr)
{
    DateiFehlerInfo f;
    f.code = FehlerDateinameOderNummer;
    f.text = QStringLiteral("Unter Nummer %1 ist keine Satzdatei geöffnet").arg(nr);
    return f;
}

} // namespace

bool SatzLesen(VlGlobal& g, qint16 nr, qint64 satzNr, QByteArray& satz, int satzLaenge)
{
    for (;;) {
        SatzDatei* d = g.Dateien.satzDatei(nr);
        QString name;
        if (!d) {
            g.Dateien.setzeFehler(notRandom(nr));
        } else if (d->satzLaenge() != satzLaenge) {
            DateiFehlerInfo f;
            f.code = FehlerDatensatzLaenge;
            f.text = QStringLiteral("Datensatzlänge %1 statt %2").arg(satzLaenge).arg(d->satzLaenge());
            g.Dateien.setzeFehler(f);
            name = d->pfad();
        } else {
            // A read that returns false with no error means the record lies past the end; satz
            // stays empty, which the template turns into a blank record.
            if (d->lesen(satzNr, satz) || !d->fehler().istFehler())
                return true;
            g.Dateien.setzeFehler(d->fehler());
            name = d->pfad();
        }
        // Only Retry (0) goes round the loop again; Cancel or a failure outside the table answers
        // false.
        if (DateiFehler(g, name) != 0)
            return false;
    }
}

bool SatzSchreiben(VlGlobal& g, qint16 nr, qint64 satzNr, const QByteArray& satz)
{
    for (;;) {
        SatzDatei* d = g.Dateien.satzDatei(nr);
        QString name;
        if (!d) {
            g.Dateien.setzeFehler(notRandom(nr));
        } else {
            // On failure, the file's own error is copied to the table so that the box can show it.
            if (d->schreiben(satzNr, satz))
                return true;
            g.Dateien.setzeFehler(d->fehler());
            name = d->pfad();
        }
        if (DateiFehler(g, name) != 0)
            return false;
    }
}

} // namespace velto

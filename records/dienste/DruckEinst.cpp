#include "records/dienste/DruckEinst.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"
#include "records/Texte.h"
#include "platform/journal/Journal.h"

#include <QFileInfo>
#include <cmath>

namespace velto {

namespace {

const QString Titel = QStringLiteral("Externes Zeugnisprogramm");

bool istZiffer(QChar c)
{
    // Only ASCII digits count, so a text holding any other digit is no number to ZahlLesen.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString ZahlText(double wert)
{
    if (wert == 0)
        wert = 0; // no "-0"
    QString t = ZahlMitKomma(wert, 15, 'g');
    // A text with an exponent is written again in ZahlMitKomma's default form, then trailing zeros
    // and a trailing comma are cut.
    if (t.contains(QLatin1Char('e'))) {
        t = ZahlMitKomma(wert, 15);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    if (!t.startsWith(QLatin1Char('-')))
        t.prepend(QLatin1Char(' '));
    return t + QLatin1Char(' ');
}

std::optional<double> ZahlLesen(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    QString norm;
    // The sign is kept as typed; an inner blank or a second sign is caught by the loop below.
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        norm += t.at(i++);
    int ziffern = 0;
    bool trenner = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (istZiffer(c)) {
            norm += c;
            ++ziffern;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !trenner) {
            norm += QLatin1Char('.');
            trenner = true;
        } else {
            // Any other character, or a second separator, refuses the whole text. For example,
            // "1,2,3" and "1e5" are no number, while "-1,5" gives -1.5 and ",5" gives 0.5.
            return std::nullopt;
        }
    }
    if (ziffern == 0)
        return std::nullopt;
    bool ok = false;
    const double v = norm.toDouble(&ok);
    // A digit string too large for a double is refused rather than read as infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double FuehrendeZahl(const QString& text, bool komma)
{
    qsizetype i = 0;
    // Unlike ZahlLesen, only blanks and tabs in front are skipped, and nothing behind is checked.
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString norm;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        norm += text.at(i++);
    int ziffern = 0;
    bool trenner = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (istZiffer(c)) {
            norm += c;
            ++ziffern;
        } else if (!trenner && (c == QLatin1Char('.') || (komma && c == QLatin1Char(',')))) {
            norm += QLatin1Char('.');
            trenner = true;
        } else {
            // The first other character ends the number. With komma false, "10,7" gives 10; "abc"
            // has no digits and gives 0.
            break;
        }
    }
    if (ziffern == 0)
        return 0;
    const double v = norm.toDouble();
    return std::isfinite(v) ? v : 0;
}

std::optional<qint16> GanzeZahl(double wert)
{
    const double r = std::nearbyint(wert); // the default rounding: halves to even
    // The range is checked after rounding: 32767.4 gives 32767, 32767.6 rounds to 32768 and is
    // refused, -32768.5 rounds to even -32768 and is kept.
    if (!std::isfinite(r) || r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<qint16>(r);
}

DruckEinstellungen DruckEinstAusZeilen(const QStringList& zeilen, QList<int>* falscheZeilen)
{
    DruckEinstellungen e;
    QList<int> falsch;
    // Line numbers count from 1. A line beyond the file's end gives null, so its field keeps its
    // default and is not reported.
    auto zeile = [&](int n) -> const QString* { return n <= zeilen.size() ? &zeilen.at(n - 1) : nullptr; };
    auto real = [&](int n, double& ziel) {
        if (const QString* z = zeile(n)) {
            if (auto v = ZahlLesen(*z))
                ziel = *v;
            else
                falsch << n;
        }
    };
    // Line 6 is a real rounded to a whole number, read like the other reals; lines 11 to 15
    // are the leading number, which knows only the point as decimal separator ("10,7" is 10).
    auto ganz = [&](int n, qint16& ziel, bool regional) {
        if (const QString* z = zeile(n)) {
            std::optional<qint16> v;
            if (regional) {
                if (auto d = ZahlLesen(*z))
                    v = GanzeZahl(*d);
            } else {
                v = GanzeZahl(FuehrendeZahl(*z, false));
            }
            if (v)
                ziel = *v;
            else
                falsch << n;
        }
    };
    real(2, e.ZgnRandOben);
    real(3, e.ZgnRandLinks);
    real(4, e.EtikBreite);
    real(5, e.EtikHoehe);
    ganz(6, e.EtikProSpalte, true);
    real(8, e.EtikRandOben);
    real(9, e.EtikRandLinks);
    if (const QString* z = zeile(10))
        e.BemSchriftart = *z;
    ganz(11, e.BemSchriftGroesse, false);
    ganz(12, e.BemAusrichtung, false);
    ganz(13, e.KeineVorschauWarnung, false);
    ganz(14, e.AutoTrennung, false);
    ganz(15, e.AutoSicherung, false);
    if (const QString* z = zeile(16))
        e.TransportLW = *z;
    // The list holds line numbers in ascending order, because the lines are read in that order.
    if (falscheZeilen)
        *falscheZeilen = falsch;
    return e;
}

QStringList DruckEinstZeilen(const DruckEinstellungen& e)
{
    return {QString(),
            ZahlText(e.ZgnRandOben),
            ZahlText(e.ZgnRandLinks),
            ZahlText(e.EtikBreite),
            ZahlText(e.EtikHoehe),
            ZahlText(e.EtikProSpalte),
            ZahlText(0),
            ZahlText(e.EtikRandOben),
            ZahlText(e.EtikRandLinks),
            e.BemSchriftart,
            ZahlText(e.BemSchriftGroesse),
            ZahlText(e.BemAusrichtung),
            ZahlText(e.KeineVorschauWarnung),
            ZahlText(e.AutoTrennung),
            ZahlText(e.AutoSicherung),
            e.TransportLW};
}

DruckEinstellungen DruckEinstAusGlobal(const VlGlobal& g)
{
    // A field left out of this copy or of DruckEinstInGlobal is neither saved from g nor loaded
    // into it.
    DruckEinstellungen e;
    e.ZgnRandOben = g.ZgnRandOben;
    e.ZgnRandLinks = g.ZgnRandLinks;
    e.EtikBreite = g.EtikBreite;
    e.EtikHoehe = g.EtikHoehe;
    e.EtikProSpalte = g.EtikProSpalte;
    e.EtikRandOben = g.EtikRandOben;
    e.EtikRandLinks = g.EtikRandLinks;
    e.BemSchriftart = g.BemSchriftart;
    e.BemSchriftGroesse = g.BemSchriftGroesse;
    e.BemAusrichtung = g.BemAusrichtung;
    e.KeineVorschauWarnung = g.KeineVorschauWarnung;
    e.AutoTrennung = g.AutoTrennung;
    e.AutoSicherung = g.AutoSicherung;
    e.TransportLW = g.TransportLW;
    return e;
}

void DruckEinstInGlobal(VlGlobal& g, const DruckEinstellungen& e)
{
    g.ZgnRandOben = e.ZgnRandOben;
    g.ZgnRandLinks = e.ZgnRandLinks;
    g.EtikBreite = e.EtikBreite;
    g.EtikHoehe = e.EtikHoehe;
    g.EtikProSpalte = e.EtikProSpalte;
    g.EtikRandOben = e.EtikRandOben;
    g.EtikRandLinks = e.EtikRandLinks;
    g.BemSchriftart = e.BemSchriftart;
    g.BemSchriftGroesse = e.BemSchriftGroesse;
    g.BemAusrichtung = e.BemAusrichtung;
    g.KeineVorschauWarnung = e.KeineVorschauWarnung;
    g.AutoTrennung = e.AutoTrennung;
    g.AutoSicherung = e.AutoSicherung;
    g.TransportLW = e.TransportLW;
}

void DruckEinstLaden(VlGlobal& g)
{
    const QString name = g.DatPfad + QStringLiteral("PCLASS");
    // Only where nothing stands at its name are the settings missing: what is there and no
    // plain file (a pipe, a device, a folder) is refused by name when it is opened.
    if (!AustauschPfadDa(DateiPfad(name))) {
        // No file: the struct's defaults, without a message.
        DruckEinstInGlobal(g, DruckEinstellungen());
        return;
    }
    QStringList zeilen;
    bool fehler = false;
    const qint16 nr = DateiOeffnen(g, name, ModusEingabe, 0);
    if (nr > 0) {
        ListenLeser* l = g.Dateien.leser(nr);
        QString z;
        // Lines after the sixteenth are ignored. A file with fewer lines leaves the rest to
        // DruckEinstAusZeilen's defaults.
        while (l && zeilen.size() < 16 && l->zeile(z))
            zeilen << z;
        // The file is closed before parsing, so no later step keeps it open.
        g.Dateien.schliessen(nr);
    } else {
        // With no lines read, DruckEinstAusZeilen gives every default and reports no line. Only
        // this flag tells the message that the file could not be read.
        fehler = true;
    }
    QList<int> falsch;
    DruckEinstInGlobal(g, DruckEinstAusZeilen(zeilen, &falsch));
    // The message tells what was done: all defaults for a file that could not be read, the
    // defaults of the bad lines only for a file of which the other lines stand.
    QString folge;
    // An unreadable file gets the all-defaults text. Otherwise a single bad line is named alone,
    // and several are joined, for example "2, 11".
    if (fehler) {
        folge = QStringLiteral("Standardwerte werden verwendet.");
    } else if (falsch.size() == 1) {
        folge = QStringLiteral("Für Zeile %1 wird der Standardwert verwendet.").arg(falsch.first());
    } else if (!falsch.isEmpty()) {
        QStringList nummern;
        for (int n : falsch)
            nummern << QString::number(n);
        folge = QStringLiteral("Für die Zeilen %1 werden die Standardwerte verwendet.").arg(nummern.join(QStringLiteral(", ")));
    }
    if (!folge.isEmpty())
        msgBox(QStringLiteral("Fehler in der Datei: Pclass!\r\n") + folge, Titel);
}

namespace {

// Whether a failed write of path was for want of write permission on the file or folder.
bool schreibgeschuetzt(const QString& path)
{
    const QFileInfo datei(DateiPfad(path));
    // Either the file exists but cannot be written, or its folder is missing or cannot be written.
    if (datei.exists() && !datei.isWritable())
        return true;
    const QFileInfo ordner(datei.absolutePath());
    return !ordner.exists() || !ordner.isWritable();
}

// Writes content as path; false after the user has been told of a failure.
bool pclassSchreiben(const QString& path, const QByteArray& content)
{
    // Repeats the write until it succeeds, the target turns out write-protected, or the error box
    // returns non-zero; 0 from DateiFehler means write again.
    for (;;) {
        QString fehler;
        if (DateiErsetzen(path, content, &fehler))
            return true;
        if (schreibgeschuetzt(path)) {
            msgBox(QStringLiteral("Datei Pclass ist schreibgeschützt. Änderungen nicht möglich."), Titel,
                   MsgIcon::Warning);
            return false;
        }
        DateiFehlerInfo f;
        // Only the helper's text describes the failure, so the code stays FehlerUnbekannt.
        f.code = FehlerUnbekannt;
        f.text = fehler;
        if (DateiFehler(path, f) != 0)
            return false;
    }
}

} // namespace

namespace {
bool ProgrammordnerBeschreibbar(const VlGlobal& g)
{
    const QFileInfo prg(g.PrgPfad);
    // A path that is not a folder counts as not writable.
    return prg.isDir() && prg.isWritable();
}
} // namespace

QString PclassVorlageSchreiben(const VlGlobal& g)
{
    // Without a program folder there is no master to write.
    if (g.PrgPfad.isEmpty())
        return QString();
    if (ProgrammordnerBeschreibbar(g))
        return DateiPfad(g.PrgPfad + QStringLiteral("PCLASS"));
    // The user's own report folder holds the master when the program folder cannot be written.
    return DateiPfad(EigenerZeugnisOrdner() + QStringLiteral("PCLASS"));
}

QString PclassVorlageLesen(const VlGlobal& g)
{
    const QString vorlage = PclassVorlageSchreiben(g);
    // An existing master, or the empty result, is returned as is. Otherwise the program folder's
    // copy is used, and only if it exists.
    if (vorlage.isEmpty() || DateiVorhanden(vorlage))
        return vorlage;
    const QString programm = DateiPfad(g.PrgPfad + QStringLiteral("PCLASS"));
    return DateiVorhanden(programm) ? programm : QString();
}

bool DruckEinstSpeichern(VlGlobal& g)
{
    // Both copies get the same bytes, so the master always equals the data folder's file just
    // written.
    const QByteArray inhalt = TextZeilen(DruckEinstZeilen(DruckEinstAusGlobal(g)));
    // The data folder's copy comes first; if it fails, the master is left untouched.
    if (!pclassSchreiben(g.DatPfad + QStringLiteral("PCLASS"), inhalt))
        return false;
    const QString vorlage = PclassVorlageSchreiben(g);
    // No program folder: only the data folder's copy is saved, and that counts as success.
    if (vorlage.isEmpty())
        return true;
    // The master's folder (your own folder where the program folder cannot be written): one that
    // cannot be made is told with why, and the master stays as it was.
    // Opened (made where missing) once and held while the master is written into it.
    QString fehler;
    const OffenerOrdner ordner = OrdnerOeffnenOderAnlegen(QFileInfo(vorlage).absolutePath(), &fehler);
    if (!ordner) {
        msgBox(fehler, Titel, MsgIcon::Warning);
        return false;
    }
    // The master is written by name inside the folder held open, not through its full path again.
    return pclassSchreiben(ordner.datei(QFileInfo(vorlage).fileName()), inhalt);
}

} // namespace velto

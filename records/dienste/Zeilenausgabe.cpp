#include "records/dienste/Zeilenausgabe.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/printer/LinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

bool istSeitenende(const QString& zeile)
{
    return !zeile.isEmpty() && zeile.at(0) == Seitenende;
}

void druckFehler(const LinePrinter& p)
{
    QString text = QStringLiteral("Fehler beim Druck");
    if (!p.errorString().isEmpty())
        text += QStringLiteral("\r\n") + p.errorString();
    msgBox(text, QStringLiteral("Drucker"), MsgIcon::Critical);
}

// The pager of the running job; the first screen line of a job makes it.
Seitenanzeige* seitenanzeige(VlGlobal& g)
{
    if (!AusgabeZustand(g).DrckScr && AusgabeZustand(g).DrckScrFabrik)
        AusgabeZustand(g).DrckScr = AusgabeZustand(g).DrckScrFabrik(g);
    return AusgabeZustand(g).DrckScr.get();
}

// Writes one line to the output file; a failure gets the file-error box, whose Retry
// writes the line again. False when the user gave up.
bool dateiZeile(VlGlobal& g, const QString& zeile)
{
    Ausgabestand& a = AusgabeZustand(g);
    const qint16 nr = a.AusgabeGeraet[3];
    for (;;) {
        if (g.Dateien.schreibeZeile(nr, zeile))
            return true;
        // Named as the file the user chose, not the working file.
        if (DateiFehler(g, a.Datei ? a.Datei->ziel() : g.Dateien.pfad(nr)) != 0) {
            a.Datei.reset(); // the chosen file stays as it was
            return false;
        }
    }
}

enum class Seite { Weiter, Abbruch };

// Shows the collected page; Abbruch closes the pager.
Seite seiteZeigen(VlGlobal& g)
{
    Seitenanzeige* s = seitenanzeige(g);
    if (!s || !s->seiteZeigen()) {
        AusgabeZustand(g).DrckScr.reset();
        return Seite::Abbruch;
    }
    return Seite::Weiter;
}

bool bildschirmZeile(VlGlobal& g, const QString& zeile)
{
    Seitenanzeige* s = seitenanzeige(g);
    if (!s)
        return false;
    s->zeileAnhaengen(zeile);
    return true;
}

} // namespace

namespace {

// What sets a kind of line apart: its width, how the printer puts it out, and whether the
// screen pager starts afresh after each page (positioned lines, laid out on the sheet).
struct Zeilenart {
    int breite;
    bool (*drucken)(VlGlobal& g, LinePrinter& p, const QString& zeile);
    bool positioniert;
};

// Prints list lines in their pieces; a wrapped line stays together, so a continuation never
// starts a page without the name above it.
bool zeilenDrucken(LinePrinter& p, const QStringList& zeilen)
{
    for (const QStringList& teile : ListenZeilenTeilen(zeilen, ZeichenJeZeile(p))) {
        if (teile.size() > 1 && p.currentY() > 0
            && p.currentY() + double(teile.size()) * p.lineHeight() > p.printableHeight() && !p.newPage())
            return false;
        for (const QString& t : teile)
            if (!p.printLine(t))
                return false;
    }
    return true;
}

bool sammlungDrucken(VlGlobal& g, LinePrinter& p)
{
    const QStringList zeilen = std::exchange(AusgabeZustand(g).ListenSammlung, {});
    return zeilen.isEmpty() || zeilenDrucken(p, zeilen);
}

bool listenZeileDrucken(VlGlobal& g, LinePrinter& p, const QString& zeile)
{
    if (istSeitenende(zeile))
        return sammlungDrucken(g, p) && p.newPage();
    if (AusgabeZustand(g).ListenSammeln) {
        AusgabeZustand(g).ListenSammlung << zeile;
        return true;
    }
    return zeilenDrucken(p, {zeile});
}

// A character that belongs to a figure of a list line.
bool figur(const QString& zeile, qsizetype i)
{
    return i < zeile.size() && zeile.at(i) != QLatin1Char(' ') && zeile.at(i) != QLatin1Char(':');
}

bool zeugnisZeileDrucken(VlGlobal& g, LinePrinter& p, const QString& zeile)
{
    AusgabeZustand(g).DruckY += g.ZgnRandOben * TwipsProCm;
    p.setCurrentX(g.ZgnRandLinks * TwipsProCm + AusgabeZustand(g).DruckX);
    p.setCurrentY(AusgabeZustand(g).DruckY);
    p.setFontSize(AusgabeZustand(g).DruckSchriftGroesse);
    const bool ok = p.printLine(zeile);
    if (AusgabeZustand(g).DruckSchriftGroesse > 12) {
        AusgabeZustand(g).DruckSchriftGroesse = 12;
        p.setFontSize(12);
    }
    return ok;
}

qint16 zeileAusgeben(VlGlobal& g, QString& zeile, const Zeilenart& art)
{
    switch (AusgabeZustand(g).AusgabeGeraet[1]) {
    case EinheitDrucker: {
        if (!PdfStattDrucker(g, AusgabeZustand(g).Auftrag, art.positioniert))
            return -1;
        LinePrinter& p = printer();
        if (!art.drucken(g, p, zeile)) {
            druckFehler(p);
            return -1;
        }
        break;
    }
    case EinheitBildschirm:
        if (istSeitenende(zeile)) {
            if (seiteZeigen(g) == Seite::Abbruch)
                return -1;
            if (art.positioniert)
                AusgabeZustand(g).DrckScr.reset();
            else if (AusgabeZustand(g).DrckScr)
                AusgabeZustand(g).DrckScr->leeren();
            zeile = QString(art.breite, QLatin1Char(' '));
            return 0;
        }
        if (!bildschirmZeile(g, zeile))
            return -1;
        break;
    case EinheitDatei:
        if (!istSeitenende(zeile) && !dateiZeile(g, zeile))
            return -1;
        break;
    default:
        return 0;
    }
    zeile = QString(art.breite, QLatin1Char(' '));
    return 0;
}

} // namespace

qint16 ListenZeileAusgeben(VlGlobal& g, QString& zeile)
{
    static constexpr Zeilenart liste{ListenZeilenBreite, listenZeileDrucken, false};
    return zeileAusgeben(g, zeile, liste);
}

qint16 ZeugnisZeileAusgeben(VlGlobal& g, QString& zeile)
{
    // Each page of positioned output gets a fresh pager.
    static constexpr Zeilenart zeugnis{ZeugnisZeilenBreite, zeugnisZeileDrucken, true};
    return zeileAusgeben(g, zeile, zeugnis);
}

int ZeichenJeZeile(const LinePrinter& p)
{
    const double a = p.textWidth(QStringLiteral("a"));
    if (a <= 0)
        return std::numeric_limits<int>::max();
    // The printable width comes from millimetres and the character from font units: a line
    // exactly as wide as the paper comes out a hair under or over it, and a millionth of a
    // character is no character.
    return int(std::max(0.0, std::floor(p.printableWidth() / a + 1e-6)));
}

QList<QStringList> ListenZeilenTeilen(const QStringList& zeilen, int zeichen)
{
    const qsizetype n = std::max(1, zeichen);
    // The lines without trailing blanks; a rule of dashes takes no part in the wrapping.
    QStringList text;
    QList<bool> regel;
    qsizetype laengste = 0;
    for (const QString& z : zeilen) {
        qsizetype laenge = z.size();
        while (laenge > 0 && z.at(laenge - 1) == QLatin1Char(' '))
            --laenge;
        text << z.left(laenge);
        regel << (laenge > 0 && z.left(laenge).count(QLatin1Char('-')) + z.left(laenge).count(QLatin1Char(' ')) == laenge);
        if (!regel.last())
            laengste = std::max(laengste, laenge);
    }
    QList<qsizetype> grenzen{0}; // where each piece starts, the same for every line
    const qsizetype einzug = std::min<qsizetype>(ListenFortsetzungEinzug, n / 2);
    for (qsizetype bis = n; laengste > bis; bis = grenzen.last() + n - einzug) {
        // The rightmost column within reach that no line has a figure across.
        qsizetype c = bis;
        auto quer = [&](qsizetype spalte) {
            for (qsizetype i = 0; i < text.size(); ++i)
                if (!regel.at(i) && figur(text.at(i), spalte - 1) && figur(text.at(i), spalte))
                    return true;
            return false;
        };
        while (c > grenzen.last() && quer(c))
            --c;
        grenzen << (c > grenzen.last() ? c : bis);
    }
    QList<QStringList> aus;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (regel.at(i) || grenzen.size() == 1) {
            aus << QStringList{zeilen.at(i).left(n)};
            continue;
        }
        QStringList teile{text.at(i).left(grenzen.value(1))};
        for (qsizetype j = 1; j < grenzen.size() && grenzen.at(j) < text.at(i).size(); ++j) {
            const qsizetype von = grenzen.at(j);
            const qsizetype bis = j + 1 < grenzen.size() ? grenzen.at(j + 1) : text.at(i).size();
            QString teil = text.at(i).mid(von, bis - von);
            while (teil.endsWith(QLatin1Char(' ')))
                teil.chop(1);
            if (!teil.isEmpty())
                teile << QString(einzug, QLatin1Char(' ')) + teil;
        }
        while (teile.first().endsWith(QLatin1Char(' ')))
            teile.first().chop(1);
        aus << teile;
    }
    return aus;
}

namespace {

// The folder a save dialog of line output opens in: your own report folder, made when it is
// missing. One that cannot be made is told with why (the dialog's title above it), and the
// dialog opens in the home folder, where the user may choose another place.
QString vorschlagsOrdner(const QString& titel)
{
    const QString eigen = EigenerZeugnisOrdner();
    QString fehler;
    if (OrdnerOeffnenOderAnlegen(eigen, &fehler))
        return eigen;
    msgBox(fehler, titel, MsgIcon::Warning);
    return MitSchraegstrich(QDir::homePath());
}

// Why the folder of the file `ziel` the user chose takes no new file, empty when it takes one:
// a file of the program's own is made there as the end of the job makes the output (beside
// its name, under a name no one can guess) and let go again. A folder that opens but takes
// nothing (a write-protected medium, a folder this account may not write) is so told while
// the user can still choose another place, not after the list has run. *offen: whether the
// folder opened.
QString nimmtKeineDatei(const QString& ziel, bool* offen)
{
    const QFileInfo fi(ziel);
    const AusgabeOrdner ordner = AusgabeOrdner::oeffnen(fi.absolutePath(), QString(), false);
    *offen = bool(ordner);
    if (!ordner)
        return ordner.fehler();
    const QString probe = NebenDateiName(fi.fileName());
    QString fehler;
    const int fd = NeueDateiOeffnen(ordner.offen(), probe, &fehler);
    if (fd < 0)
        return fehler;
    // Only the file made here goes, never one that stands at its name meanwhile.
    struct ::stat gemacht {};
    const bool bekannt = ::fstat(fd, &gemacht) == 0;
    ::close(fd);
    if (bekannt)
        EntfernenIn(ordner.offen(), probe, &gemacht);
    return QString();
}

} // namespace

QString ListenSchriftart(const QStringList& fonts)
{
    for (const QString& name : {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")})
        if (fonts.contains(name))
            return name;
    return QString();
}

bool CourierPruefen(VlGlobal&)
{
    LinePrinter& p = printer();
    const QString name = ListenSchriftart(p.fonts());
    if (!name.isEmpty()) {
        p.setFontName(name);
        return true;
    }
    msgBox(QStringLiteral("Druckerschriftart Courier New nicht installiert!\r\nInstallieren!"),
           QStringLiteral("Drucker"), MsgIcon::Critical);
    return false;
}

qint16 DrckwahlOk(VlGlobal& g, qint16 einheit)
{
    switch (einheit) {
    case EinheitDrucker: {
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
        LinePrinter& p = printer();
        FontRequest r;
        r.family = ListenSchriftart(p.fonts());
        if (!r.family.isEmpty())
            r.pointSize = AusgabeZustand(g).DruckSchriftGroesse;
        // Cancelling the font dialog does not cancel the output: the preselection holds.
        const FontChoice c = dialogs().chooseFont(r);
        if (!c.family.isEmpty())
            p.setFontName(c.family);
        if (c.pointSize > 0)
            p.setFontSize(c.pointSize);
        break;
    }
    case EinheitBildschirm:
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
        break;
    case EinheitDatei: {
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitDatei;
        FileRequest r;
        r.title = QStringLiteral("Ausgabe in Datei");
        r.directory = vorschlagsOrdner(r.title);
        r.fileName = AusgabeVorschlag(AusgabeZustand(g).Auftrag, QStringLiteral(".txt"));
        r.filter = QStringLiteral("Text-Dateien (*.txt);;Alle Dateien (*)");
        r.confirmOverwrite = true;
        Ausgabestand& a = AusgabeZustand(g);
        a.AusgabeGeraet[3] = 0;
        a.Datei.reset();
        for (;;) {
            const QString name = dialogs().saveFile(r).trimmed();
            // A cancelled save dialog ends the choice quietly.
            if (name.isEmpty())
                return 1;
            // Written beside and put at the chosen name at the end, so that a job that fails
            // midway leaves the file there as it was; a link or folder at the name, and a
            // folder that takes no new file, are refused now, before the job runs.
            auto datei = std::make_shared<AusgabeArbeitsdatei>(name);
            bool ordnerOffen = false;
            const QString nimmtNicht = nimmtKeineDatei(name, &ordnerOffen);
            const QString grund = datei->arbeitsPfad().isEmpty() ? datei->fehler() : nimmtNicht;
            if (grund.isEmpty()) {
                const qint16 nr = DateiOeffnen(g, datei->arbeitsPfad(), ModusAusgabe, 0);
                if (nr < 1)
                    return 1;
                a.AusgabeGeraet[3] = nr;
                a.Datei = std::move(datei);
                break;
            }
            // The file-error box; its Retry opens the save dialog again where the user was.
            if (msgBox(grund + QStringLiteral("\r\nWiederholen lässt Sie den Ort der Datei neu wählen."),
                       QStringLiteral("Disk Error"), MsgIcon::None, MsgButtons::RetryCancel, 2)
                != MsgAnswer::Retry)
                return 1;
            const QFileInfo gewaehlt(name);
            if (ordnerOffen)
                r.directory = MitSchraegstrich(gewaehlt.absolutePath());
            r.fileName = gewaehlt.fileName();
        }
        break;
    }
    default:
        return 1;
    }
    return 0;
}

QString AusgabeVorschlag(const QString& auftrag, const QString& endung)
{
    const QString name = auftrag.trimmed().isEmpty() ? QStringLiteral("Liste") : auftrag.trimmed();
    return SicherName(name) + endung;
}

QString PdfStattDruckerErfragen(const QString& name)
{
    FileRequest r;
    r.title = QStringLiteral("Kein Drucker vorhanden: Ausgabe als PDF-Datei speichern");
    r.directory = vorschlagsOrdner(r.title);
    r.fileName = AusgabeVorschlag(name, QStringLiteral(".pdf"));
    r.filter = QStringLiteral("PDF-Dateien (*.pdf)");
    r.confirmOverwrite = true;
    QString pfad = dialogs().saveFile(r).trimmed();
    if (!pfad.isEmpty() && !pfad.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        pfad += QStringLiteral(".pdf");
    return pfad;
}

void PdfStattDruckerNennen(const QString& pfad)
{
    msgBox(QStringLiteral("Kein Drucker vorhanden: die Ausgabe steht in der PDF-Datei\r\n") + QDir::toNativeSeparators(pfad),
           QStringLiteral("Ausgabe als PDF-Datei"), MsgIcon::Information);
}

bool PdfStattDrucker(VlGlobal& g, const QString& name, bool ganzeSeite)
{
    Ausgabestand& a = AusgabeZustand(g);
    if (a.AusgabeGeraet[1] != EinheitDrucker)
        return true;
    LinePrinter& p = printer();
    if (!p.deviceName().isEmpty())
        return true; // a printer, or the PDF file of this run
    if (a.PdfAbgelehnt)
        return false;
    const QString pfad = PdfStattDruckerErfragen(name);
    if (pfad.isEmpty() || !p.setPdfOutput(pfad, ganzeSeite)) {
        // A link at the chosen name is named; nothing is written through it.
        if (!pfad.isEmpty())
            msgBox(QStringLiteral("Fehler beim Druck\r\n")
                       + (p.errorString().isEmpty() ? QStringLiteral("Kein Drucker vorhanden") : p.errorString()),
                   QStringLiteral("Drucker"), MsgIcon::Critical);
        a.PdfAbgelehnt = true;
        return false;
    }
    a.PdfGeschrieben = false;
    return true;
}

namespace {

// The end of a run's PDF file: the printer is the printer again, and a file that was
// written is named.
void pdfBeenden(LinePrinter& p, bool geschrieben)
{
    const QString pdf = p.pdfOutput();
    if (pdf.isEmpty())
        return;
    // The file goes to its place now; a link planted there meanwhile refuses it by name.
    if (!p.setPdfOutput(QString(), false)) {
        msgBox(QStringLiteral("Fehler beim Druck\r\n") + p.errorString(), QStringLiteral("Drucker"), MsgIcon::Critical);
        return;
    }
    if (geschrieben)
        PdfStattDruckerNennen(pdf);
}

} // namespace

bool AusgabeAbschliessen(VlGlobal& g)
{
    Ausgabestand& a = AusgabeZustand(g);
    const bool pdfGeschrieben = std::exchange(a.PdfGeschrieben, false);
    a.PdfAbgelehnt = false;
    a.Auftrag.clear();
    a.ListenSammeln = false;
    switch (a.AusgabeGeraet[1]) {
    case EinheitDrucker: {
        LinePrinter& p = printer();
        // What a list collected since its last page end (a run that ended early).
        const bool gedruckt = sammlungDrucken(g, p);
        if (!gedruckt)
            druckFehler(p);
        const bool offen = p.documentOpen();
        if (!p.endDoc()) {
            druckFehler(p);
            pdfBeenden(p, false);
            return false;
        }
        pdfBeenden(p, offen || pdfGeschrieben);
        return gedruckt;
    }
    case EinheitBildschirm:
        a.DrckScr.reset();
        return true;
    case EinheitDatei: {
        const qint16 nr = a.AusgabeGeraet[3];
        a.AusgabeGeraet[3] = 0;
        const std::shared_ptr<AusgabeArbeitsdatei> datei = std::exchange(a.Datei, nullptr);
        if (nr <= 0)
            return true;
        g.Dateien.schliessen(nr);
        // Nothing written, or a write that failed: the chosen file stays as it was.
        if (!datei || !datei->geschrieben())
            return true;
        if (!datei->einsetzen()) {
            msgBox(datei->fehler() + QStringLiteral("\r\nDie Datei bleibt, wie sie war."),
                   QStringLiteral("Ausgabe in Datei"), MsgIcon::Critical);
            return false;
        }
        msgBox(QStringLiteral("Die Ausgabe steht in der Datei\r\n") + QDir::toNativeSeparators(datei->ziel()),
               QStringLiteral("Ausgabe in Datei"), MsgIcon::Information);
        return true;
    }
    default:
        return true;
    }
}

} // namespace velto

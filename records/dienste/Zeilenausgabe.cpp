#include "records/dienste/Zeilenausgabe.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/printer/LinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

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
    const qint16 nr = AusgabeZustand(g).AusgabeGeraet[3];
    for (;;) {
        if (g.Dateien.schreibeZeile(nr, zeile))
            return true;
        if (DateiFehler(g, g.Dateien.pfad(nr)) != 0)
            return false;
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

bool listenZeileDrucken(VlGlobal&, LinePrinter& p, const QString& zeile)
{
    if (istSeitenende(zeile))
        return p.newPage();
    // With the fixed-pitch font: as many characters as fit on a line.
    const double a = p.textWidth(QStringLiteral("a"));
    const qsizetype n = a > 0 ? qsizetype(p.printableWidth() / a) : zeile.size();
    return p.printLine(zeile.left(n));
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
        r.directory = EigenerZeugnisOrdner();
        QDir().mkpath(r.directory);
        r.fileName = AusgabeVorschlag(AusgabeZustand(g).Auftrag, QStringLiteral(".txt"));
        r.filter = QStringLiteral("Text-Dateien (*.txt);;Alle Dateien (*)");
        r.confirmOverwrite = true;
        const QString name = dialogs().saveFile(r).trimmed();
        // A cancelled save dialog ends the choice quietly.
        const qint16 nr = name.isEmpty() ? 0 : DateiOeffnen(g, name, ModusAusgabe, 0);
        AusgabeZustand(g).AusgabeGeraet[3] = nr > 0 ? nr : 0;
        if (nr < 1)
            return 1;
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
    r.directory = EigenerZeugnisOrdner();
    QDir().mkpath(r.directory);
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
    switch (a.AusgabeGeraet[1]) {
    case EinheitDrucker: {
        LinePrinter& p = printer();
        const bool offen = p.documentOpen();
        if (!p.endDoc()) {
            druckFehler(p);
            pdfBeenden(p, false);
            return false;
        }
        pdfBeenden(p, offen || pdfGeschrieben);
        return true;
    }
    case EinheitBildschirm:
        a.DrckScr.reset();
        return true;
    case EinheitDatei: {
        const qint16 nr = a.AusgabeGeraet[3];
        a.AusgabeGeraet[3] = 0;
        if (nr <= 0)
            return true;
        const QString pfad = g.Dateien.pfad(nr);
        g.Dateien.schliessen(nr);
        if (QFileInfo(pfad).size() > 0)
            msgBox(QStringLiteral("Die Ausgabe steht in der Datei\r\n") + QDir::toNativeSeparators(pfad),
                   QStringLiteral("Ausgabe in Datei"), MsgIcon::Information);
        return true;
    }
    default:
        return true;
    }
}

} // namespace velto

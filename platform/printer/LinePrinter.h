#pragma once
// A line printer in the manner of the classic printer object: a current font (name and
// size), a current position in twips (1440 per inch, 567 per cm) measured from the top left
// corner of the printable area, printing of one text at the current position (the position
// then moves to the start of the next line), automatic page breaks when a line no longer
// fits on the page, new page, end and cancel of the document.
//
// The document starts with the first output and ends with endDoc() or killDoc(). The
// position, page bookkeeping and page breaks live here, so the Qt printer and the recording
// fake for tests behave alike; subclasses only draw and measure.
#include <QString>
#include <QStringList>

#include <memory>

namespace velto {

class AusgabeArbeitsdatei;

class LinePrinter {
public:
    virtual ~LinePrinter();

    // The printer's name; empty when there is no printer to print on.
    virtual QString deviceName() const = 0;
    // The font families the printer offers, in the printer's order.
    virtual QStringList fonts() const = 0;
    // Size of the printable area in twips.
    virtual double printableWidth() const = 0;
    virtual double printableHeight() const = 0;
    // Width of text and height of one line in the current font, in twips.
    virtual double textWidth(const QString& text) const = 0;
    virtual double lineHeight() const = 0;

    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double points);

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double twips) { m_x = twips; }
    void setCurrentY(double twips) { m_y = twips; }

    // Prints text at the current position and moves to the start of the next line. A line
    // that would reach below the printable area goes to the top of a new page first
    // (keeping its x). False when the device failed; errorString() tells why.
    bool printLine(const QString& text);
    // Ends the current page and starts the next one at the top left.
    bool newPage();
    // Finishes the document (sends it to the printer); nothing to do without output.
    bool endDoc();
    // Drops the document: what was printed so far is not sent.
    void killDoc();

    // Where no printer is installed, a PDF file of A4 pages takes its place from the next
    // document on: `fullPage` makes the whole sheet the printable area (a label sheet is
    // laid out from the sheet's edge, and a PDF has no border it cannot print on), else
    // the page keeps the margins a printer keeps. An empty path goes back to the printer.
    // False when this printer cannot write PDF files. The file is an output file
    // (platform/journal/Ausgabe.h): the device writes a working file of its own, which goes
    // to its place when the printer goes back (empty path); a link at the place refuses it,
    // when it is set or then (false, errorString() names it; the place stays as it was).
    bool setPdfOutput(const QString& path, bool fullPage);
    // The PDF file set by setPdfOutput, empty while the output goes to the printer.
    QString pdfOutput() const { return m_pdf; }

    bool documentOpen() const { return m_open; }
    int page() const { return m_page; } // 1-based page of the open document, 0 without one
    QString errorString() const { return m_error; }

protected:
    LinePrinter();

    // The device's side: begin a document, draw a text with its top left corner at (x, y)
    // in twips in the current font, move to a new page, finish or abort the document.
    virtual bool beginDocument() = 0;
    virtual bool drawText(double x, double y, const QString& text) = 0;
    virtual bool startNewPage() = 0;
    virtual bool finishDocument() = 0;
    virtual void abortDocument() = 0;
    // Called after the font name or size changed.
    virtual void fontChanged() {}
    // Sends the following documents into the PDF file (empty: to the printer again); false
    // when the device cannot.
    virtual bool usePdf(const QString& /*path*/, bool /*fullPage*/) { return false; }

    void setError(const QString& text) { m_error = text; }

private:
    bool ensureOpen();

    QString m_fontName;
    double m_fontSize = 10;
    double m_x = 0;
    double m_y = 0;
    bool m_open = false;
    int m_page = 0;
    QString m_error;
    QString m_pdf;
    std::unique_ptr<AusgabeArbeitsdatei> m_pdfArbeit;
    bool m_pdfFertig = false; // the last document into it was finished
};

// The A4 sheet of the PDF file that stands in for a missing printer, in twips.
constexpr double PdfPageWidth = 210 * 1440 / 25.4;
constexpr double PdfPageHeight = 297 * 1440 / 25.4;

// The line printer in use: the system printer unless a test installed another.
LinePrinter& printer();
// Sets where the system printer comes from. The program sets the Qt one at its start
// (systemPrinter, platform/printer/QtLinePrinter.h), so this interface needs no print
// support; without it, printer() ends the program with a message.
void setSystemPrinter(LinePrinter& (*system)());
// Installs p (not owned); nullptr restores the system printer.
void setPrinter(LinePrinter* p);
// What setPrinter installed, nullptr while the system printer is in use.
LinePrinter* installedPrinter();

} // namespace velto

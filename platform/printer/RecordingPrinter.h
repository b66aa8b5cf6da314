#pragma once
// A line printer for tests: nothing is printed, every text, page break and document end is
// recorded with its position, font and page. Fonts, page size and metrics are set by the
// test; a fixed-pitch font is 0.6 em wide per character, any other font 0.5 em, and a line
// is 1.2 em high (10 points: 120 and 100 twips wide, 240 twips high).
#include "platform/printer/LinePrinter.h"

#include <QList>

namespace velto {

class RecordingPrinter : public LinePrinter {
public:
    enum class Kind { Text, NewPage, EndDoc, KillDoc };
    struct Event {
        Kind kind = Kind::Text;
        QString text;
        double x = 0;
        double y = 0;
        QString font;
        double size = 0;
        int page = 0;
    };

    RecordingPrinter();

    QString name = QStringLiteral("Testdrucker");
    QStringList fontList{QStringLiteral("Arial"), QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans")};
    QStringList fixedPitch{QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")};
    double width = 9638;   // 17 cm
    double height = 15876; // 28 cm
    bool failDrawing = false; // drawText fails: a printer that went away
    bool pdfFullPage = false; // what the last setPdfOutput asked for

    QList<Event> events;
    // Only the printed texts, in order.
    QList<Event> texts() const;
    int pagesStarted() const; // NewPage events, automatic breaks included

    // "PDF" while a PDF file stands in for the printer (setPdfOutput); nothing is written.
    QString deviceName() const override { return pdfOutput().isEmpty() ? name : QStringLiteral("PDF"); }
    QStringList fonts() const override { return fontList; }
    double printableWidth() const override { return width; }
    double printableHeight() const override { return height; }
    double textWidth(const QString& text) const override;
    double lineHeight() const override;

protected:
    bool beginDocument() override;
    bool drawText(double x, double y, const QString& text) override;
    bool startNewPage() override;
    bool finishDocument() override;
    void abortDocument() override;
    bool usePdf(const QString& path, bool fullPage) override;
};

// Installs a RecordingPrinter for its lifetime and restores the printer in use before.
class RecordingPrinterGuard {
public:
    RecordingPrinterGuard();
    ~RecordingPrinterGuard();
    RecordingPrinterGuard(const RecordingPrinterGuard&) = delete;
    RecordingPrinterGuard& operator=(const RecordingPrinterGuard&) = delete;
    RecordingPrinter* operator->() { return &m_printer; }
    RecordingPrinter& operator*() { return m_printer; }

private:
    RecordingPrinter m_printer;
    LinePrinter* m_previous = nullptr;
};

} // namespace velto

#pragma once
// The line printer on the system's printer (QPrinter), or on a PDF file when one is set.
#include "platform/printer/LinePrinter.h"

#include <QFont>
#include <memory>

class QPainter;
class QPrinter;

namespace velto {

class QtLinePrinter : public LinePrinter {
public:
    QtLinePrinter();
    ~QtLinePrinter() override;

    // Prints into this PDF file instead of the system printer (empty: the printer again).
    void setOutputFileName(const QString& path);

    QString deviceName() const override;
    QStringList fonts() const override;
    double printableWidth() const override;
    double printableHeight() const override;
    double textWidth(const QString& text) const override;
    double lineHeight() const override;

protected:
    bool beginDocument() override;
    bool drawText(double x, double y, const QString& text) override;
    bool startNewPage() override;
    bool finishDocument() override;
    void abortDocument() override;
    void fontChanged() override;

private:
    double toDevice(double twips) const;
    double toTwips(double device) const;
    QFont currentFont() const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
};

// The one printer on the system's default printer, made on first use; what the program's
// start hands to setSystemPrinter.
LinePrinter& systemPrinter();

} // namespace velto

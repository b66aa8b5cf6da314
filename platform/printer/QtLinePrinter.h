#pragma once
// The line printer on the system's printer (QPrinter), or on a PDF file when one is set.
#include "platform/printer/LinePrinter.h"

#include <QFont>
#include <memory>

class QPageLayout;
class QPainter;
class QPrinter;

namespace velto {

// The printer this program prints on, kept in its own per-user settings (the print-settings
// editor chooses it); empty for the system's default printer, which is never changed.
QString ProgrammDrucker();
void ProgrammDruckerSetzen(const QString& name);

class QtLinePrinter : public LinePrinter {
public:
    enum class Device { System, None };
    // On the system's printer, or (None) as on a computer without one, whatever is installed.
    explicit QtLinePrinter(Device device = Device::System);
    ~QtLinePrinter() override;

    // Prints on the named printer from now on (empty: the system's default printer).
    void setPrinterName(const QString& name);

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
    bool usePdf(const QString& path, bool fullPage) override;

private:
    double toDevice(double twips) const;
    double toTwips(double device) const;
    QFont currentFont() const;

    Device m_device;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<QPageLayout> m_printerLayout; // the printer's page while a PDF file stands in
    bool m_seiteFolgt = false; // a page end waits for the next text
};

// The one printer on the system's default printer, made on first use; what the program's
// start hands to setSystemPrinter.
LinePrinter& systemPrinter();

} // namespace velto

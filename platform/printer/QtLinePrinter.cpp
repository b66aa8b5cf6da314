#include "platform/printer/QtLinePrinter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace velto {

LinePrinter& systemPrinter()
{
    static std::unique_ptr<QtLinePrinter> system;
    if (!system)
        system = std::make_unique<QtLinePrinter>();
    return *system;
}

QtLinePrinter::QtLinePrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty())
        m_printer->setPrinterName(def);
}

QtLinePrinter::~QtLinePrinter()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void QtLinePrinter::setOutputFileName(const QString& path)
{
    if (path.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setOutputFileName(QString());
    } else {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(path);
    }
}

QString QtLinePrinter::deviceName() const
{
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        return QStringLiteral("PDF");
    return m_printer->printerName();
}

QStringList QtLinePrinter::fonts() const
{
    return QFontDatabase::families();
}

double QtLinePrinter::toDevice(double twips) const
{
    return twips * m_printer->resolution() / 1440.0;
}

double QtLinePrinter::toTwips(double device) const
{
    return device * 1440.0 / m_printer->resolution();
}

double QtLinePrinter::printableWidth() const
{
    return toTwips(m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width());
}

double QtLinePrinter::printableHeight() const
{
    return toTwips(m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height());
}

QFont QtLinePrinter::currentFont() const
{
    QFont f(fontName().isEmpty() ? QStringLiteral("Liberation Mono") : fontName());
    f.setPointSizeF(fontSize() > 0 ? fontSize() : 10);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double QtLinePrinter::textWidth(const QString& text) const
{
    return toTwips(QFontMetricsF(currentFont(), m_printer.get()).horizontalAdvance(text));
}

double QtLinePrinter::lineHeight() const
{
    return toTwips(QFontMetricsF(currentFont(), m_printer.get()).height());
}

bool QtLinePrinter::beginDocument()
{
    if (deviceName().isEmpty()) {
        setError(QStringLiteral("Kein Drucker vorhanden"));
        return false;
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        setError(QStringLiteral("Der Drucker %1 kann nicht drucken").arg(deviceName()));
        m_painter.reset();
        return false;
    }
    m_painter->setFont(currentFont());
    return true;
}

void QtLinePrinter::fontChanged()
{
    if (m_painter && m_painter->isActive())
        m_painter->setFont(currentFont());
}

bool QtLinePrinter::drawText(double x, double y, const QString& text)
{
    if (!m_painter || !m_painter->isActive())
        return false;
    const QFontMetricsF fm(m_painter->font(), m_printer.get());
    m_painter->drawText(QPointF(toDevice(x), toDevice(y) + fm.ascent()), text);
    return true;
}

bool QtLinePrinter::startNewPage()
{
    if (!m_printer->newPage()) {
        setError(QStringLiteral("Neue Seite auf dem Drucker nicht möglich"));
        return false;
    }
    return true;
}

bool QtLinePrinter::finishDocument()
{
    if (!m_painter)
        return true;
    const bool ok = m_painter->end();
    m_painter.reset();
    if (!ok)
        setError(QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden"));
    return ok;
}

void QtLinePrinter::abortDocument()
{
    if (!m_painter)
        return;
    m_printer->abort();
    if (m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

} // namespace velto

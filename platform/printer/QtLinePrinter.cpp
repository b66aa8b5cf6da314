#include "platform/printer/QtLinePrinter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>

#include <memory>
#include <utility>

namespace velto {

namespace {
const char* const kDruckerSchluessel = "Druck/Drucker";
}

QString ProgrammDrucker() { return QSettings().value(QLatin1String(kDruckerSchluessel)).toString(); }

void ProgrammDruckerSetzen(const QString& name) { QSettings().setValue(QLatin1String(kDruckerSchluessel), name); }

LinePrinter& systemPrinter()
{
    static std::unique_ptr<QtLinePrinter> system;
    if (!system)
        system = std::make_unique<QtLinePrinter>();
    return *system;
}

QtLinePrinter::QtLinePrinter(Device device)
    : m_device(device), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    if (m_device == Device::None)
        m_printer->setPrinterName(QString());
    else
        setPrinterName(ProgrammDrucker());
}

void QtLinePrinter::setPrinterName(const QString& name)
{
    if (m_device == Device::None)
        return;
    // A printer chosen earlier that is gone now falls back to the default printer.
    const QString n = !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name)
        ? name
        : QPrinterInfo::defaultPrinterName();
    if (!n.isEmpty())
        m_printer->setPrinterName(n);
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

bool QtLinePrinter::usePdf(const QString& path, bool fullPage)
{
    if (path.isEmpty()) {
        setOutputFileName(QString());
        if (m_printerLayout)
            m_printer->setPageLayout(*m_printerLayout);
        m_printerLayout.reset();
        return true;
    }
    if (!m_printerLayout)
        m_printerLayout = std::make_unique<QPageLayout>(m_printer->pageLayout());
    setOutputFileName(path);
    // A4 as the sheets in the printer. Lines set from the page's corner get a margin of
    // 11 mm, clear of the edge as on paper; it still leaves room for the 88 characters of
    // a Gymnasium's class list in the 10 point fixed-pitch font.
    const double rand = fullPage ? 0 : 11;
    m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(rand, rand, rand, rand), QPageLayout::Millimeter));
    return true;
}

QString QtLinePrinter::deviceName() const
{
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        return QStringLiteral("PDF");
    return m_device == Device::None ? QString() : m_printer->printerName();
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

// From the page's measure in millimetres, not in whole device pixels or points: a sheet
// filled by labels is not to lose a fraction of a millimetre to rounding.
double QtLinePrinter::printableWidth() const
{
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).width() * 1440 / 25.4;
}

double QtLinePrinter::printableHeight() const
{
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).height() * 1440 / 25.4;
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
    if (std::exchange(m_seiteFolgt, false) && !m_printer->newPage()) {
        setError(QStringLiteral("Neue Seite auf dem Drucker nicht möglich"));
        return false;
    }
    const QFontMetricsF fm(m_painter->font(), m_printer.get());
    m_painter->drawText(QPointF(toDevice(x), toDevice(y) + fm.ascent()), text);
    return true;
}

// The sheet comes out with its first text: a page end that the end of the document follows
// ejects no empty sheet, as on the classic printer object.
bool QtLinePrinter::startNewPage()
{
    if (m_seiteFolgt && !m_printer->newPage()) {
        setError(QStringLiteral("Neue Seite auf dem Drucker nicht möglich"));
        return false;
    }
    m_seiteFolgt = true;
    return true;
}

bool QtLinePrinter::finishDocument()
{
    m_seiteFolgt = false;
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
    m_seiteFolgt = false;
    if (!m_painter)
        return;
    m_printer->abort();
    if (m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

} // namespace velto

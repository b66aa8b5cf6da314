#include "platform/printer/LinePrinter.h"

#include "platform/journal/Ausgabe.h"

#include <QtGlobal>

namespace velto {

namespace {
LinePrinter* g_installed = nullptr;
LinePrinter& (*g_system)() = nullptr;
}

LinePrinter& printer()
{
    if (g_installed)
        return *g_installed;
    // Printing into nothing would report a job as done that never left the program.
    if (!g_system)
        qFatal("velto: no system printer set up (setSystemPrinter)");
    return g_system();
}

void setSystemPrinter(LinePrinter& (*system)())
{
    g_system = system;
}

void setPrinter(LinePrinter* p)
{
    g_installed = p;
}

LinePrinter* installedPrinter()
{
    return g_installed;
}

LinePrinter::LinePrinter() = default;
LinePrinter::~LinePrinter() = default;

void LinePrinter::setFontName(const QString& name)
{
    m_fontName = name;
    fontChanged();
}

void LinePrinter::setFontSize(double points)
{
    m_fontSize = points;
    fontChanged();
}

bool LinePrinter::ensureOpen()
{
    if (m_open)
        return true;
    m_error.clear();
    if (!beginDocument())
        return false;
    m_open = true;
    m_page = 1;
    m_pdfFertig = false;
    return true;
}

bool LinePrinter::printLine(const QString& text)
{
    if (!ensureOpen())
        return false;
    const double h = lineHeight();
    // A line that does not fit below the current position starts a new page; a line at the
    // very top always prints, however tall it is.
    if (m_y > 0 && m_y + h > printableHeight()) {
        if (!startNewPage())
            return false;
        ++m_page;
        m_y = 0;
    }
    if (!drawText(m_x, m_y, text))
        return false;
    m_x = 0;
    m_y += h;
    return true;
}

bool LinePrinter::newPage()
{
    if (!ensureOpen())
        return false;
    if (!startNewPage())
        return false;
    ++m_page;
    m_x = 0;
    m_y = 0;
    return true;
}

bool LinePrinter::endDoc()
{
    m_x = 0;
    m_y = 0;
    if (!m_open)
        return true;
    m_open = false;
    m_page = 0;
    m_pdfFertig = finishDocument();
    return m_pdfFertig;
}

bool LinePrinter::setPdfOutput(const QString& path, bool fullPage)
{
    if (m_open)
        return false; // a document goes to one device from its start to its end
    m_error.clear();
    if (path.isEmpty()) {
        // What the device wrote goes to its place now, whole, never through a link there.
        bool ok = true;
        // Only a finished document: one that failed or was dropped leaves the place as it was.
        if (m_pdfArbeit && m_pdfFertig && m_pdfArbeit->geschrieben() && !m_pdfArbeit->einsetzen()) {
            m_error = m_pdfArbeit->fehler();
            ok = false;
        }
        m_pdfArbeit.reset();
        usePdf(QString(), fullPage);
        m_pdf.clear();
        return ok;
    }
    // The device writes a working file of its own; a link at the place refuses the file at once.
    auto arbeit = std::make_unique<AusgabeArbeitsdatei>(path);
    if (arbeit->arbeitsPfad().isEmpty()) {
        m_error = arbeit->fehler();
        return false;
    }
    if (!usePdf(arbeit->arbeitsPfad(), fullPage))
        return false;
    m_pdfArbeit = std::move(arbeit);
    m_pdfFertig = false;
    m_pdf = path;
    return true;
}

void LinePrinter::killDoc()
{
    m_x = 0;
    m_y = 0;
    if (!m_open)
        return;
    m_open = false;
    m_page = 0;
    abortDocument();
}

} // namespace velto

#include "platform/printer/LinePrinter.h"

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
    return finishDocument();
}

bool LinePrinter::setPdfOutput(const QString& path, bool fullPage)
{
    if (m_open)
        return false; // a document goes to one device from its start to its end
    if (!usePdf(path, fullPage))
        return false;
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

#include "platform/printer/RecordingPrinter.h"

namespace velto {

RecordingPrinter::RecordingPrinter() = default;

QList<RecordingPrinter::Event> RecordingPrinter::texts() const
{
    QList<Event> out;
    for (const Event& e : events)
        if (e.kind == Kind::Text)
            out << e;
    return out;
}

int RecordingPrinter::pagesStarted() const
{
    int n = 0;
    for (const Event& e : events)
        if (e.kind == Kind::NewPage)
            ++n;
    return n;
}

double RecordingPrinter::textWidth(const QString& text) const
{
    // Points times 20 gives twips: at 10 points an em is 200 twips, so a fixed-pitch character is
    // 120 and any other 100.
    const double em = fontSize() * 20;
    const double perChar = fixedPitch.contains(fontName()) ? 0.6 * em : 0.5 * em;
    return perChar * text.size();
}

double RecordingPrinter::lineHeight() const
{
    return fontSize() * 20 * 1.2;
}

bool RecordingPrinter::beginDocument()
{
    // Clearing name makes the first output fail.
    return !deviceName().isEmpty();
}

bool RecordingPrinter::usePdf(const QString& path, bool fullPage)
{
    pdfFullPage = !path.isEmpty() && fullPage;
    return true;
}

bool RecordingPrinter::drawText(double x, double y, const QString& text)
{
    if (failDrawing) {
        setError(QStringLiteral("Drucker nicht bereit"));
        return false;
    }
    events << Event{Kind::Text, text, x, y, fontName(), fontSize(), page()};
    return true;
}

bool RecordingPrinter::startNewPage()
{
    // printLine and newPage raise the page count only after this returns, so the event carries the
    // page being left.
    events << Event{Kind::NewPage, QString(), 0, 0, fontName(), fontSize(), page()};
    return true;
}

bool RecordingPrinter::finishDocument()
{
    events << Event{Kind::EndDoc, QString(), 0, 0, fontName(), fontSize(), 0};
    return true;
}

void RecordingPrinter::abortDocument()
{
    events << Event{Kind::KillDoc, QString(), 0, 0, fontName(), fontSize(), 0};
}

// The printer in use is read before installing, so nested guards restore in reverse order.
RecordingPrinterGuard::RecordingPrinterGuard() : m_previous(installedPrinter())
{
    setPrinter(&m_printer);
}

RecordingPrinterGuard::~RecordingPrinterGuard()
{
    setPrinter(m_previous);
}

} // namespace velto

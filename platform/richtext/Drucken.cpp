#include "platform/richtext/Drucken.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace velto::richtext {

Result drucke(const Document& doc, QPrinter& printer, const PrintOptions& options)
{
    const int pages = doc.SeitenZahl();
    const int from = std::max(1, options.fromPage);
    const int to = options.toPage <= 0 ? pages : std::min(pages, options.toPage);
    if (from > to)
        return Result::failure(QStringLiteral("Die gewählten Seiten gibt es nicht."));
    const int copies = std::clamp(options.copies, 1, 999);
    const int count = to - from + 1;
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(doc.PapierBreite() / 20.0, doc.PapierHoehe() / 20.0), QPageSize::Point,
                                                QString(), QPageSize::FuzzyMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const bool duplex = options.duplex && count > 1;
    if (duplex)
        printer.setDuplex(QPrinter::DuplexLongSide);
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        return Result::failure(QStringLiteral("Der Drucker kann nicht angesprochen werden."));
    bool first = true;
    for (int c = 0; c < copies; ++c) {
        for (int p = from; p <= to; ++p) {
            if (!first && !printer.newPage()) {
                painter.end();
                return Result::failure(QStringLiteral("Der Druck ist fehlgeschlagen."));
            }
            first = false;
            doc.SeiteDrucken(&painter, p, 100);
        }
        // A new copy starts on a front side.
        if (duplex && (count % 2) == 1 && c + 1 < copies)
            printer.newPage();
    }
    if (!painter.end())
        return Result::failure(QStringLiteral("Der Druck ist fehlgeschlagen."));
    return {};
}

} // namespace velto::richtext

#include "platform/richtext/Drucken.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <utility>

namespace velto::richtext {

namespace {

// The document's paper size without margins.
QPageLayout papier(const Document& doc)
{
    return QPageLayout(QPageSize(QSizeF(doc.PapierBreite() / 20.0, doc.PapierHoehe() / 20.0), QPageSize::Point,
                                 QString(), QPageSize::FuzzyMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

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
    printer.setPageLayout(papier(doc));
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

struct PdfSammlung::Offen {
    QPrinter drucker{QPrinter::HighResolution};
    QPainter maler;
};

PdfSammlung::PdfSammlung() = default;
PdfSammlung::~PdfSammlung() { beenden(); }

bool PdfSammlung::anhaengen(const QString& pfad, const Document& doc)
{
    if (!m_offen) {
        m_offen = std::make_unique<Offen>();
        m_offen->drucker.setOutputFormat(QPrinter::PdfFormat);
        m_offen->drucker.setOutputFileName(pfad);
        m_offen->drucker.setFullPage(true);
        m_offen->drucker.setPageLayout(papier(doc));
        if (!m_offen->maler.begin(&m_offen->drucker)) {
            m_offen.reset();
            return false;
        }
    } else {
        m_offen->drucker.setPageLayout(papier(doc));
        if (!m_offen->drucker.newPage())
            return false;
    }
    for (int s = 1; s <= doc.SeitenZahl(); ++s) {
        if (s > 1 && !m_offen->drucker.newPage())
            return false;
        doc.SeiteDrucken(&m_offen->maler, s, 100);
    }
    m_geschrieben = true;
    return true;
}

bool PdfSammlung::beenden()
{
    if (m_offen && m_offen->maler.isActive())
        m_offen->maler.end();
    m_offen.reset();
    return std::exchange(m_geschrieben, false);
}

} // namespace velto::richtext

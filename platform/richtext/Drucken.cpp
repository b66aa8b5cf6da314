/*
 * Prints a document's pages on a QPrinter, or gathers the pages of several documents into one PDF
 * file. Both paths first ask the document whether its pages may be output (pruefeAusgabe), clip
 * the requested range to pages that exist, and set the printer to full page at the document's
 * paper size. drucke paints every copy itself in one painter session. PdfSammlung keeps printer,
 * painter and working file open across anhaengen calls; beenden closes the painter and puts the
 * working file in place only if pages were written.
 */
#include "platform/richtext/Drucken.h"

#include "platform/journal/Ausgabe.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <utility>

namespace velto::richtext {

namespace {

// The document's paper size without margins.
QPageLayout papier(const Document& doc)
{
    // Document sizes are in twips, so dividing by 20 gives points: 11906 × 16838 twips become
    // 595.3 × 841.9 points. FuzzyMatch lets Qt snap to a named size lying close to it.
    return QPageLayout(QPageSize(QSizeF(doc.PapierBreite() / 20.0, doc.PapierHoehe() / 20.0), QPageSize::Point,
                                 QString(), QPageSize::FuzzyMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Inclusive, 1-based page range; von greater than bis means no pages.
struct Seiten {
    int von = 1;
    int bis = 0;
    bool leer() const { return von > bis; }
    int anzahl() const { return bis - von + 1; }
};

// The pages of the options that exist in the document.
Seiten seitenbereich(const Document& doc, const PrintOptions& options)
{
    const int pages = doc.SeitenZahl();
    // A toPage of 0 or less means the last page. For example, with 5 pages and fromPage 7 the
    // result is {7, 5}, which is empty.
    return {std::max(1, options.fromPage), options.toPage <= 0 ? pages : std::min(pages, options.toPage)};
}

Result keineSeiten() { return Result::failure(QStringLiteral("Die gewählten Seiten gibt es nicht.")); }
Result fehlgeschlagen() { return Result::failure(QStringLiteral("Der Druck ist fehlgeschlagen.")); }

} // namespace

Result drucke(const Document& doc, QPrinter& printer, const PrintOptions& options)
{
    if (const Result r = doc.pruefeAusgabe(); !r)
        return r;
    const Seiten seiten = seitenbereich(doc, options);
    if (seiten.leer())
        return keineSeiten();
    // Copies are repeated by the loop below, not by the printer, which is why the printer's copy
    // count is set to 1.
    const int copies = std::clamp(options.copies, 1, 999);
    const int count = seiten.anzahl();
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
        for (int p = seiten.von; p <= seiten.bis; ++p) {
            // A new page comes before every page except the very first, including across copies.
            if (!first && !printer.newPage()) {
                painter.end();
                return fehlgeschlagen();
            }
            first = false;
            doc.SeiteDrucken(&painter, p, 100);
        }
        // A new copy starts on a front side.
        if (duplex && (count % 2) == 1 && c + 1 < copies)
            printer.newPage();
    }
    if (!painter.end())
        return fehlgeschlagen();
    return {};
}

// Members are destroyed in reverse order, so the painter goes before the printer it paints on, and
// the printer before the working file.
struct PdfSammlung::Offen {
    explicit Offen(const QString& pfad) : arbeit(pfad) {}
    // The printer writes a working file of its own, which goes to its place at the end.
    AusgabeArbeitsdatei arbeit;
    QPrinter drucker{QPrinter::HighResolution};
    QPainter maler;
};

PdfSammlung::PdfSammlung(const QString& pfad) : m_pfad(pfad) {}
PdfSammlung::~PdfSammlung() { beenden(); }

Result PdfSammlung::anhaengen(const Document& doc, const PrintOptions& options)
{
    if (const Result r = doc.pruefeAusgabe(); !r)
        return r;
    const Seiten seiten = seitenbereich(doc, options);
    if (seiten.leer())
        return keineSeiten();
    if (!m_offen) {
        m_fehler.clear();
        m_offen = std::make_unique<Offen>(m_pfad);
        if (m_offen->arbeit.arbeitsPfad().isEmpty()) {
            // A link at the place: named, nothing written through it.
            m_fehler = m_offen->arbeit.fehler();
            m_offen.reset();
            return Result::failure(m_fehler);
        }
        m_offen->drucker.setOutputFormat(QPrinter::PdfFormat);
        m_offen->drucker.setOutputFileName(m_offen->arbeit.arbeitsPfad());
        m_offen->drucker.setFullPage(true);
        m_offen->drucker.setPageLayout(papier(doc));
        if (!m_offen->maler.begin(&m_offen->drucker)) {
            m_offen.reset();
            return Result::failure(QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(m_pfad)));
        }
    } else {
        // The layout is set before newPage so that the coming page takes this document's paper
        // size.
        m_offen->drucker.setPageLayout(papier(doc));
        if (!m_offen->drucker.newPage())
            return fehlgeschlagen();
    }
    for (int s = seiten.von; s <= seiten.bis; ++s) {
        if (s > seiten.von && !m_offen->drucker.newPage())
            return fehlgeschlagen();
        doc.SeiteDrucken(&m_offen->maler, s, 100);
    }
    m_geschrieben = true;
    return {};
}

bool PdfSammlung::beenden()
{
    bool fertig = true;
    if (m_offen && m_offen->maler.isActive())
        fertig = m_offen->maler.end();
    // Reset here, so a second call (as from the destructor after an explicit beenden) finds
    // nothing written.
    const bool geschrieben = std::exchange(m_geschrieben, false);
    bool eingesetzt = false;
    // Without written pages the working file is not put in place, and it is dropped along with
    // m_offen.
    if (m_offen && geschrieben) {
        if (!fertig)
            m_fehler = QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(m_pfad));
        else if (!(eingesetzt = m_offen->arbeit.einsetzen()))
            m_fehler = m_offen->arbeit.fehler();
    }
    m_offen.reset();
    return eingesetzt;
}

} // namespace velto::richtext

#pragma once
// A line printer on paper of any width, as a printer with narrow paper prints a list: the
// lines go into a PDF file whose page is the paper, with a quarter inch of margin around the
// printable area; the fixed-pitch font is measured by the PDF device, and the printable width
// comes from the page's measure in millimetres, as the system printer's does. Every text is
// recorded too, with its font size and page.
#include "platform/printer/LinePrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <utility>

namespace velto::test {

class PdfPapier : public LinePrinter {
public:
    struct Text {
        QString text;
        double size = 0;
        int page = 0;
    };
    static constexpr double Rand = 360;     // twips around the printable area
    static constexpr double Hoehe = 16837; // A4's height in twips

    // `breite`: the printable width in twips; the paper is 2 * Rand wider.
    PdfPapier(const QString& datei, double breite) : m_writer(datei)
    {
        m_writer.setResolution(1440);
        const double mm = 25.4 / 1440;
        // Exactly this size: a paper near a standard one is not to become the standard one.
        const QPageSize papier(QSizeF((breite + 2 * Rand) * mm, Hoehe * mm), QPageSize::Millimeter, QString(),
                               QPageSize::ExactMatch);
        m_writer.setPageLayout(QPageLayout(papier, QPageLayout::Portrait,
                                           QMarginsF(Rand * mm, Rand * mm, Rand * mm, Rand * mm), QPageLayout::Millimeter));
        setFontName(QStringLiteral("Liberation Mono"));
    }
    ~PdfPapier() override
    {
        if (m_maler.isActive())
            m_maler.end();
    }

    QList<Text> texte;

    QString deviceName() const override { return QStringLiteral("Schmales Papier"); }
    QStringList fonts() const override { return {QStringLiteral("Liberation Mono")}; }
    double printableWidth() const override
    {
        return m_writer.pageLayout().paintRect(QPageLayout::Millimeter).width() * 1440 / 25.4;
    }
    double printableHeight() const override
    {
        return m_writer.pageLayout().paintRect(QPageLayout::Millimeter).height() * 1440 / 25.4;
    }
    double textWidth(const QString& text) const override { return metrik().horizontalAdvance(text); }
    double lineHeight() const override { return metrik().height(); }

protected:
    bool beginDocument() override
    {
        if (!m_maler.begin(&m_writer))
            return false;
        m_maler.setFont(schrift());
        return true;
    }
    // A page end comes out with the next text, as on the system printer: the end of the
    // document after a page end leaves no empty sheet.
    bool drawText(double x, double y, const QString& text) override
    {
        if (std::exchange(m_seiteFolgt, false) && !m_writer.newPage())
            return false;
        texte << Text{text, fontSize(), page()};
        m_maler.drawText(QPointF(x, y + metrik().ascent()), text);
        return true;
    }
    bool startNewPage() override
    {
        if (m_seiteFolgt && !m_writer.newPage())
            return false;
        m_seiteFolgt = true;
        return true;
    }
    bool finishDocument() override { return m_maler.end(); }
    void abortDocument() override { m_maler.end(); }
    void fontChanged() override
    {
        if (m_maler.isActive())
            m_maler.setFont(schrift());
    }

private:
    QFont schrift() const
    {
        QFont f(fontName());
        f.setPointSizeF(fontSize());
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    QFontMetricsF metrik() const { return QFontMetricsF(schrift(), &m_writer); }

    QPdfWriter m_writer;
    QPainter m_maler;
    bool m_seiteFolgt = false;
};

} // namespace velto::test

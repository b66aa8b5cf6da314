// Our own PDF output: text comes back out of the file, fonts are embedded, and fonts prepared
// once per process give the same documents as fresh ones.
#include "RichTextTestSupport.h"

#include "platform/richtext/Fonts.h"
#include "platform/richtext/PdfDevice.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace velto::richtext;
using namespace velto::richtext::test;

namespace {

constexpr int Dpi = 1440;

// A card-like page pair: plain and bold text, a justified line, a table grid, an image.
QByteArray drawSample(const QString& name)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfDevice device(&buffer, QSizeF(595, 842), Dpi);
    QPainter painter(&device);
    QFont font = defaultFont();
    painter.setFont(font);
    painter.drawText(QPointF(1440, 1440), QStringLiteral("Zeugnis für ") + name);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QPointF(1440, 2000), QStringLiteral("Größe Übung Äpfel Öl straße"));
    painter.setPen(QPen(Qt::black, 15));
    painter.drawRect(QRectF(1440, 2400, 4000, 600));
    painter.drawLine(QLineF(3440, 2400, 3440, 3000));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    painter.drawImage(QRectF(6000, 2400, 400, 400), image);
    device.newPage();
    painter.setFont(font);
    QTextLayout layout(QStringLiteral("Seite zwei mit Blocksatz über die ganze Zeile verteilt"), font, &device);
    QTextOption option;
    option.setAlignment(Qt::AlignJustify);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(5000);
    QTextLine second = layout.createLine();
    second.setLineWidth(5000);
    second.setPosition(QPointF(0, line.height()));
    layout.endLayout();
    layout.draw(&painter, QPointF(1440, 1440));
    painter.end();
    return buffer.data();
}

QString pdfFonts(const QByteArray& pdf)
{
    return runPdfTool(QStringLiteral("pdffonts"), {}, pdf);
}

QString simplified(const QString& s)
{
    return s.simplified();
}

} // namespace

TEST(PdfDevice, TextWithUmlautsComesBackPerPage)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed; the PDF text is not checked";
    const QStringList pages = pdfPages(drawSample(QStringLiteral("Jörg Weiß")));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(simplified(pages[0]).contains(QStringLiteral("Zeugnis für Jörg Weiß"))) << pages[0].toStdString();
    // A character beyond the basic plane does not take the text around it along.
    EXPECT_TRUE(simplified(pdfPages(drawSample(QStringLiteral("Ada \U0001D49C Weiß"))).value(0)).contains(QStringLiteral("Ada")));
    EXPECT_TRUE(simplified(pages[0]).contains(QStringLiteral("Größe Übung Äpfel Öl straße"))) << pages[0].toStdString();
    // The justified first line keeps its words apart and the second line follows.
    EXPECT_TRUE(simplified(pages[1]).startsWith(QStringLiteral("Seite zwei"))) << pages[1].toStdString();
    EXPECT_TRUE(simplified(pages[1]).contains(QStringLiteral("verteilt"))) << pages[1].toStdString();
}

TEST(PdfDevice, FontsAreEmbeddedSubsets)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "pdffonts is not installed";
    const QString fonts = pdfFonts(drawSample(QStringLiteral("Anna")));
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 2) << fonts.toStdString(); // regular and bold
    for (const QString& row : rows) {
        EXPECT_TRUE(row.contains(QStringLiteral("CID TrueType"))) << row.toStdString();
        const QStringList cols = row.simplified().split(u' ');
        // emb, sub and uni are the three yes/no columns before the object number.
        ASSERT_GE(cols.size(), 5);
        EXPECT_EQ(cols.mid(cols.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << row.toStdString();
    }
}

TEST(PdfDevice, DocumentsInOneProcessEqualDocumentsAlone)
{
    // Fonts are prepared on the first document; a second and third must not depend on what the
    // first used. Documents with the same content give the same bytes; a document drawn after
    // another gives the same text and fonts.
    const QByteArray first = drawSample(QStringLiteral("Öztürk"));
    const QByteArray other = drawSample(QStringLiteral("Zoë Ångström"));
    const QByteArray again = drawSample(QStringLiteral("Öztürk"));
    EXPECT_EQ(first, again);
    if (!havePdfToText())
        return;
    EXPECT_TRUE(simplified(pdfPages(other).value(0)).contains(QStringLiteral("Zeugnis für Zoë Ångström")));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()) {
        EXPECT_EQ(pdfFonts(first).split(u'\n').size(), pdfFonts(other).split(u'\n').size());
    }
}

TEST(PdfDevice, ADocumentEmbedsOnlyWhatItDraws)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "pdffonts is not installed";
    drawSample(QStringLiteral("Bold und Regular vorher")); // faces already prepared
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        PdfDevice device(&buffer, QSizeF(595, 842), Dpi);
        QPainter painter(&device);
        painter.setFont(defaultFont());
        painter.drawText(QPointF(1440, 1440), QStringLiteral("nur eine Schrift"));
    }
    const QStringList rows = pdfFonts(buffer.data()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Regular"))) << rows[0].toStdString();
    if (havePdfToText()) {
        EXPECT_EQ(simplified(pdfPages(buffer.data()).value(0)), QStringLiteral("nur eine Schrift"));
    }
}

TEST(PdfDevice, FileIsWellFormed)
{
    const QByteArray pdf = drawSample(QStringLiteral("Max"));
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4"));
    EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
    EXPECT_EQ(pdfPageCount(pdf), 2);
    // Every cross-reference entry points at its object.
    const int xref = pdf.lastIndexOf("\nxref\n") + 1;
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines[1].split(' ')[1].toInt();
    for (int id = 1; id < count; ++id) {
        const qint64 at = lines[2 + id].left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray::number(id) + " 0 obj")) << id;
    }
}

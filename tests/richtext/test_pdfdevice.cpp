// Our own PDF output: text comes back out of the file, fonts are embedded, and fonts prepared
// once per process give the same documents as fresh ones.
#include "RichTextTestSupport.h"

#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/PdfDevice.h"

#include <QBuffer>
#include <algorithm>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStandardPaths>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <zlib.h>

#include <iostream>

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

// Rows of pdffonts' table, or empty when pdffonts is not installed.
QStringList fontRows(const QByteArray& pdf)
{
    return pdfFonts(pdf).split(u'\n', Qt::SkipEmptyParts).mid(2);
}

bool havePdfFonts()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

// A one-paragraph Arial document of the text, through RTF as files bring it.
std::unique_ptr<Document> arialDocument(const QString& text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\f0\\fs24 ";
    for (QChar unit : text)
        rtf += unit.unicode() < 128 ? QByteArray(1, char(unit.unicode()))
                                     : "\\u" + QByteArray::number(qint16(unit.unicode())) + "?";
    return readRtf(rtf + "\\par}");
}

// Whether an installed face with TrueType outlines (the kind we embed) has the character.
bool installedFaceHas(char32_t ch)
{
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.supportsCharacter(ch) && !raw.fontTable("glyf").isEmpty())
            return true;
    }
    return false;
}

// A card: header and footer, a grade table of 12 subjects, justified remarks over two pages.
std::unique_ptr<Document> card()
{
    auto doc = std::make_unique<Document>();
    doc->setKopfFussArten(kopffuss::Kopf | kopffuss::Fuss);
    doc->kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("Jahreszeugnis für Kim Beispiel"));
    doc->kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Grundschule Musterstadt, Schuljahr 2025/26"));
    TextFlow& t = doc->body();
    t.setText(QStringLiteral("JAHRESZEUGNIS\n"));
    const int table = t.insertTable(t.length(), 12, 2, 9638);
    for (int r = 1; r <= 12; ++r) {
        t.setCellText(table, r, 1, QStringLiteral("Fach %1").arg(r));
        t.setCellText(table, r, 2, QStringLiteral("befriedigend"));
    }
    const int remarks = t.length();
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("\nKim arbeitete im Unterricht aufmerksam und konzentriert mit, ihre Beiträge waren "
                               "häufig weiterführend und zeugten von gutem Verständnis.");
    t.replaceRange(remarks, 0, text);
    ParaAttributes justified;
    justified.alignment = Alignment::Justify;
    t.setParaAttributes(remarks, t.length() - remarks, justified);
    return doc;
}

// The streams of a PDF: the dictionary before each and its data as /Length gives it.
struct Stream {
    QByteArray dict;
    QByteArray data;
    bool endsRight;
};
QList<Stream> streams(const QByteArray& pdf)
{
    QList<Stream> out;
    for (qsizetype at = pdf.indexOf(">>\nstream\n"); at >= 0; at = pdf.indexOf(">>\nstream\n", at + 1)) {
        const qsizetype open = pdf.lastIndexOf("<<", at);
        Stream s;
        s.dict = pdf.mid(open, at - open + 2);
        const qsizetype length = s.dict.indexOf("/Length ") + 8;
        const qsizetype n = s.dict.mid(length).split(' ').value(0).split('>').value(0).toLongLong();
        s.data = pdf.mid(at + 10, n);
        s.endsRight = pdf.mid(at + 10 + n, 11) == "\nendstream\n";
        out.append(s);
    }
    return out;
}

QByteArray inflated(const QByteArray& data, bool* ok)
{
    QByteArray out(qsizetype(data.size()) * 20 + 1024, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    *ok = uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                     uLong(data.size())) == Z_OK;
    out.truncate(qsizetype(size));
    return out;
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
    // Font files kept from earlier documents serve only the same glyphs.
    const auto fontFiles = [](const QByteArray& pdf) {
        QList<QByteArray> files;
        for (const Stream& s : streams(pdf))
            if (s.dict.contains("/Length1"))
                files.append(s.data);
        return files;
    };
    ASSERT_EQ(fontFiles(first).size(), 2);
    EXPECT_EQ(fontFiles(first)[1], fontFiles(other)[1]); // the bold line is the same
    EXPECT_NE(fontFiles(first)[0], fontFiles(other)[0]);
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

// Characters the bundled faces lack are shown in the face Qt's fallback finds, embedded as a
// subset with its own text map; where no installed face has one, it stays a box.
struct Missing {
    const char* what;
    const char16_t* text;
    char32_t character;
};
void PrintTo(const Missing& m, std::ostream* os)
{
    *os << m.what;
}

class PdfFallback : public ::testing::TestWithParam<Missing> {};

TEST_P(PdfFallback, CharacterComesFromAnotherFaceOrStaysABox)
{
    const Missing m = GetParam();
    const QString text = QString::fromUtf16(m.text);
    ASSERT_FALSE(QRawFont::fromFont(defaultFont()).supportsCharacter(m.character)) << "the bundled face has it";
    if (!havePdfToText() || !havePdfFonts())
        GTEST_SKIP() << "pdftotext or pdffonts is not installed";
    const QByteArray pdf = pdfOf(*arialDocument(text));
    const QString shown = simplified(pdfPages(pdf).value(0));
    const QStringList rows = fontRows(pdf);
    if (!installedFaceHas(m.character)) {
        // Not a skip, so that the suite's other results still count: the box is the answer here.
        std::cout << "no installed TrueType face has U+" << std::hex << quint32(m.character) << std::dec
                  << ": checked that it stays a box\n";
        EXPECT_TRUE(shown.startsWith(text.section(u' ', 0, 0))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(text.section(u' ', -1))) << shown.toStdString();
        EXPECT_EQ(rows.size(), 1) << pdfFonts(pdf).toStdString();
        return;
    }
    EXPECT_EQ(shown, text);
    ASSERT_EQ(rows.size(), 2) << pdfFonts(pdf).toStdString(); // Liberation Sans and the fallback
    for (const QString& row : rows) {
        const QStringList cols = row.simplified().split(u' ');
        ASSERT_GE(cols.size(), 5);
        EXPECT_EQ(cols.mid(cols.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << row.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, PdfFallback,
                         ::testing::Values(Missing{"CheckMark", u"Betragen \u2713 gut", 0x2713},
                                           Missing{"Chinese", u"Name \u4E2D\u6587 Schule", 0x4E2D},
                                           Missing{"BeyondBasicPlane", u"Menge \U0001D538 leer", 0x1D538},
                                           Missing{"Unassigned", u"vor \u0378 nach", 0x0378}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(PdfDevice, StreamsArePackedAndReadBack)
{
    const QByteArray pdf = pdfOf(*card());
    // Uncompressed the card came to about 60 KB; packed it is about a third.
    EXPECT_LT(pdf.size(), 30000);
    const QList<Stream> all = streams(pdf);
    ASSERT_EQ(all.size(), 4); // two pages of content, the font's file and text map
    for (const Stream& s : all) {
        EXPECT_TRUE(s.endsRight) << s.dict.toStdString();
        ASSERT_TRUE(s.dict.contains("/Filter /FlateDecode")) << s.dict.toStdString();
        bool ok = false;
        const QByteArray data = inflated(s.data, &ok);
        EXPECT_TRUE(ok) << s.dict.toStdString();
        const qsizetype length1 = s.dict.indexOf("/Length1 ");
        if (length1 >= 0) { // a font file says its unpacked size
            EXPECT_EQ(QByteArray::number(data.size()), s.dict.mid(length1 + 9).split(' ').value(0));
        }
    }
    if (havePdfToText()) {
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(simplified(pages[0]).contains(QStringLiteral("Fach 12 befriedigend"))) << pages[0].toStdString();
        EXPECT_TRUE(simplified(pages[1]).contains(QStringLiteral("von gutem Verständnis"))) << pages[1].toStdString();
    }
}

namespace {

// A picture of w by h pixels, red growing to the right and green downwards, as PNG (or as a
// device-independent bitmap, BMP without its file header).
QByteArray gradientPng(int w, int h, const char* format = "PNG")
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QByteArray(format) == "BMP" ? png.mid(14) : png;
}

QByteArray inflatedTo(const QByteArray& data, qsizetype size)
{
    QByteArray out(size + 1, Qt::Uninitialized);
    uLongf got = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(data.constData()),
                   uLong(data.size())) != Z_OK)
        return {};
    out.truncate(qsizetype(got));
    return out;
}

int dictNumber(const QByteArray& dict, const QByteArray& key)
{
    const qsizetype at = dict.indexOf(key + ' ');
    return at < 0 ? -1 : dict.mid(at + key.size() + 1).split(' ').value(0).toInt();
}

} // namespace

// A picture is written with the dots it prints with: scaled to at most 300 per inch of the
// size it is placed at, never enlarged, and once however many pages show it (a logo in the
// header); placed at two sizes, it is written at each. What is written is the picture: its
// middle keeps the picture's colour there.
TEST(PdfDevice, APictureIsWrittenOnceWithTheDotsItPrints)
{
    struct Fall {
        const char* was;
        QSize bild;
        QList<int> breiten; // twips, each placement in the header
        int seiten;
        QList<QSize> geschrieben;
        bool bitmap = false;
    };
    const Fall faelle[] = {
        {"a picture of 1200 by 900 an inch wide, in the header of three pages", {1200, 900}, {1440}, 3, {{300, 225}}},
        {"a picture of 100 by 75 two inches wide", {100, 75}, {2880}, 2, {{100, 75}}},
        {"a picture of 1200 by 900 an inch and half an inch wide", {1200, 900}, {1440, 720}, 1, {{300, 225}, {150, 113}}},
        // A bitmap is decoded whole (it is written back from what is decoded): scaled when drawn.
        {"a bitmap of 1200 by 900 an inch wide, on two pages", {1200, 900}, {1440}, 2, {{300, 225}}, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QByteArray hex = gradientPng(f.bild.width(), f.bild.height(), f.bitmap ? "BMP" : "PNG").toHex();
        QByteArray kopf;
        for (const int breite : f.breiten)
            kopf += QByteArray(f.bitmap ? "{\\pict\\dibitmap0" : "{\\pict\\pngblip") + "\\picw" + QByteArray::number(f.bild.width()) + "\\pich" + QByteArray::number(f.bild.height())
                + "\\picwgoal" + QByteArray::number(breite) + "\\pichgoal" + QByteArray::number(breite * 3 / 4) + " " + hex + "}";
        const auto doc = readRtf(arialRtf("{\\header " + kopf + "\\par}" + QByteArray("x\\page ").repeated(f.seiten - 1) + "x"));
        ASSERT_EQ(doc->SeitenZahl(), f.seiten);
        const QByteArray pdf = pdfOf(*doc);
        QList<QSize> geschrieben;
        int zeichnungen = 0;
        for (const Stream& s : streams(pdf)) {
            if (s.dict.contains("/Subtype /Image")) {
                const QSize size(dictNumber(s.dict, "/Width"), dictNumber(s.dict, "/Height"));
                geschrieben << size;
                const QByteArray rgb = inflatedTo(s.data, qsizetype(size.width()) * size.height() * 3);
                ASSERT_EQ(rgb.size(), qsizetype(size.width()) * size.height() * 3);
                const auto* mitte = reinterpret_cast<const uchar*>(rgb.constData())
                    + (qsizetype(size.height() / 2) * size.width() + size.width() / 2) * 3;
                EXPECT_NEAR(mitte[0], 255 * (size.width() / 2) / (size.width() - 1), 4);
                EXPECT_NEAR(mitte[1], 255 * (size.height() / 2) / (size.height() - 1), 4);
                EXPECT_NEAR(mitte[2], 128, 2);
            } else if (!s.dict.contains("/Length1") && !s.dict.contains("/Subtype")) {
                bool ok = false;
                zeichnungen += int(inflated(s.data, &ok).count(" Do Q"));
            }
        }
        std::sort(geschrieben.begin(), geschrieben.end(), [](QSize a, QSize b) { return a.width() > b.width(); });
        EXPECT_EQ(geschrieben, f.geschrieben);
        // Every page draws every placement.
        EXPECT_EQ(zeichnungen, f.seiten * int(f.breiten.size()));
    }
}

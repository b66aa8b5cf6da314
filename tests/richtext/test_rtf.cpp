// RTF: round trips per feature (write, read, compare the model), reading what other
// programs write, and RTF from outside that is broken or hostile.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/Images.h"
#include "platform/richtext/Units.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cstring>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>

using namespace velto::richtext;
using velto::richtext::test::describe;
using velto::richtext::test::readRtf;
using velto::richtext::test::roundTrip;

namespace {

void expectRoundTrip(const Document& doc)
{
    auto back = roundTrip(doc);
    EXPECT_EQ(describe(*back), describe(doc));
    // And the written form is stable.
    EXPECT_EQ(rtfOf(*back), rtfOf(doc));
}

TEST(RichTextRtf, CharacterFormatsRoundTrip)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Arial fett kursiv unterstrichen durch rot gelb hoch tief Times Courier"));
    auto set = [&](const QString& word, auto fn) {
        const int at = t.find(word, 0, false);
        CharAttributes a;
        fn(a);
        t.setCharAttributes(at, word.size(), a);
    };
    set(QStringLiteral("fett"), [](CharAttributes& a) { a.bold = true; });
    set(QStringLiteral("kursiv"), [](CharAttributes& a) { a.italic = true; a.pointSize = 10.5; });
    set(QStringLiteral("unterstrichen"), [](CharAttributes& a) { a.underline = true; });
    set(QStringLiteral("durch"), [](CharAttributes& a) { a.strikeOut = true; });
    set(QStringLiteral("rot"), [](CharAttributes& a) { a.color = QColor(200, 0, 0); });
    set(QStringLiteral("gelb"), [](CharAttributes& a) { a.background = QColor(255, 255, 0); });
    set(QStringLiteral("hoch"), [](CharAttributes& a) { a.verticalPosition = 1; });
    set(QStringLiteral("tief"), [](CharAttributes& a) { a.verticalPosition = 2; });
    set(QStringLiteral("Times"), [](CharAttributes& a) { a.family = QStringLiteral("Times New Roman"); a.pointSize = 14; });
    set(QStringLiteral("Courier"), [](CharAttributes& a) { a.family = QStringLiteral("Courier New"); a.pointSize = 8; });
    expectRoundTrip(doc);
}

TEST(RichTextRtf, ParagraphFormatsRoundTrip)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("links\nrechts\nmitte\nblock\neinzug\nabstand\nanderthalb\ngenau\nmindestens\ntabs\nrahmen\n"));
    auto para = [&](int n, auto fn) {
        int pos = 0;
        for (int i = 0; i < n; ++i)
            pos = t.find(QStringLiteral("\n"), pos, false) + 1;
        ParaAttributes p;
        fn(p);
        t.setParaAttributes(pos, 0, p);
    };
    para(1, [](ParaAttributes& p) { p.alignment = Alignment::Right; });
    para(2, [](ParaAttributes& p) { p.alignment = Alignment::Center; });
    para(3, [](ParaAttributes& p) { p.alignment = Alignment::Justify; });
    para(4, [](ParaAttributes& p) { p.leftIndent = 567; p.rightIndent = 283; p.firstIndent = -283; });
    para(5, [](ParaAttributes& p) { p.spaceBefore = 240; p.spaceAfter = 120; p.keepTogether = true; p.keepWithNext = true; });
    para(6, [](ParaAttributes& p) { p.lineSpacing = LineSpacing{LineSpacing::Proportional, 150}; });
    para(7, [](ParaAttributes& p) { p.lineSpacing = LineSpacing{LineSpacing::Exactly, 300}; });
    para(8, [](ParaAttributes& p) { p.lineSpacing = LineSpacing{LineSpacing::AtLeast, 400}; p.pageBreakBefore = true; });
    para(9, [](ParaAttributes& p) {
        p.tabs = QList<TabStop>{{1134, TabStop::Left}, {3402, TabStop::Center}, {5670, TabStop::Right}, {7938, TabStop::Decimal}};
    });
    para(10, [](ParaAttributes& p) {
        p.frameBits = frame::Sides | frame::DoubleLines | frame::Connected;
        p.frameWidth = 30;
        p.frameDistance = 80;
    });
    t.applyFrameBits(t.length(), 0, frame::Top | frame::TabLines);
    expectRoundTrip(doc);
}

TEST(RichTextRtf, BreaksTabsAndOptionalHyphensRoundTrip)
{
    Document doc;
    doc.body().setText(QStringLiteral("Zeile") + QChar(11) + QStringLiteral("neu\ta\n\nLeis") + QChar(31)
                       + QStringLiteral("tungs") + QChar(31) + QStringLiteral("bereit\u00A0schaft \u2011 {\\}"));
    auto back = roundTrip(doc);
    EXPECT_EQ(back->body().text(), doc.body().text());
    EXPECT_TRUE(rtfOf(doc).contains("Leis\\-tungs\\-bereit\\~schaft \\_ \\{\\\\\\}"));
    EXPECT_TRUE(rtfOf(doc).contains("Zeile}{") || rtfOf(doc).contains("Zeile\\line"));
}

TEST(RichTextRtf, WindowsCodePageAndUnicodeRoundTrip)
{
    Document doc;
    const QString text = QStringLiteral("Prüfung „Größe“ – 5 € · Ωmega ☺ 𝄞");
    doc.body().setText(text);
    const QByteArray rtf = rtfOf(doc);
    // ANSI text stays 7-bit: Windows-1252 as \'xx, the rest as \uN with a fallback.
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(rtf.contains("Pr\\'fcfung \\'84Gr\\'f6\\'dfe\\'93 \\'96 5 \\'80 \\'b7 \\u937?mega \\u9786?"));
    auto back = roundTrip(doc);
    EXPECT_EQ(back->body().text(), text);
}

TEST(RichTextRtf, ReadsCodePagesAndUnicodeFallbacks)
{
    // \ucN counts the fallback characters to skip; \'xx in a fallback is one character;
    // a DOS font (\fcharset255) reads its bytes in code page 437.
    auto doc = readRtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset255 Terminal;}}"
                       "\\f0 \\'e4\\'f6\\'fc\\'df \\u8364\\'80 {\\uc2\\u937 OX} \\uc0\\u9786 ok {\\f1 \\'81\\'84}\\par}");
    EXPECT_EQ(doc->body().text(), QStringLiteral("äöüß € Ω ☺ok üä"));
}

TEST(RichTextRtf, UnknownDestinationsAndWordExtrasAreSkipped)
{
    auto doc = readRtf(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial{\\*\\falt Helvetica};}}"
        "{\\*\\generator Some Writer;}{\\info{\\title Titel}{\\author X}}"
        "{\\stylesheet{\\s0 Normal;}}{\\*\\listtable{\\list\\listid1}}{\\*\\themedata 0102}"
        "{\\*\\unknowndestination with text}"
        "\\pard\\plain A{\\*\\bkmkstart m1}B{\\*\\bkmkend m1}C{\\footnote Fussnote}D"
        "{\\listtext \\'95\\tab}E{\\*\\pn\\pnlvlblt}F{\\nonesttables X}\\par}");
    EXPECT_EQ(doc->body().text(), QStringLiteral("ABCD\u2022\tEF"));
}

TEST(RichTextRtf, TablesWithBordersShadingAndWidthsRoundTrip)
{
    auto doc = readRtf("{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;\\red230\\green230\\blue230;}"
                       "\\pard Vorher\\par"
                       "\\trowd\\trgaph70\\trleft200"
                       "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrdb\\brdrw30\\clbrdrr\\brdrs\\brdrw15\\brdrcf1"
                       "\\clcbpat2\\clvertalc\\cellx3000\\cellx8000"
                       "\\pard\\intbl\\qc Fach\\cell\\pard\\intbl Note\\par zweiter Absatz\\cell\\row"
                       "\\pard Nachher\\par}");
    const TextFlow& t = doc->body();
    ASSERT_EQ(t.tableCount(), 1);
    EXPECT_EQ(t.text(), QStringLiteral("Vorher\nFach\nNote\nzweiter Absatz\nNachher"));
    const QTextTable* table = t.table(1);
    const QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(qRound(cf.bottomBorder() * 15), 30);
    EXPECT_EQ(cf.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    EXPECT_EQ(cf.rightBorderBrush().color(), QColor(0, 0, 255));
    EXPECT_EQ(cf.background().color(), QColor(230, 230, 230));
    EXPECT_EQ(cf.verticalAlignment(), QTextCharFormat::AlignMiddle);
    EXPECT_EQ(qRound(cf.leftPadding() * 15), 70);
    EXPECT_EQ(*t.paraAttributes(t.cellStart(1, 1, 1) - 1, 0).alignment, Alignment::Center);
    expectRoundTrip(*doc);
}

TEST(RichTextRtf, CellSidesWithoutABorderCarryNothingAndPrintAsSidesWithNone)
{
    // Qt copies a cell's format each time its layout or its drawing asks about a border
    // joint, so a side without a border carries no width and no style. Beside sides that
    // have one (single, double, coloured, in the cell next to it, above it), the page is the
    // same as with width 0 and no style written out on every bare side.
    auto doc = readRtf("{\\rtf1\\ansi{\\colortbl;\\red200\\green0\\blue0;}"
                       "\\pard Vorher\\par"
                       "\\trowd\\trgaph108\\trleft0"
                       "\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
                       "\\cellx6000"
                       "\\clbrdrt\\brdrs\\brdrw20\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrdb\\brdrw30"
                       "\\clbrdrr\\brdrs\\brdrw10\\brdrcf1\\cellx9000"
                       "\\pard\\intbl Deutsch\\cell\\pard\\intbl gut\\cell\\pard\\intbl Mathematik\\cell\\row"
                       "\\trowd\\trgaph108\\trleft0"
                       "\\clbrdrt\\brdrdb\\brdrw30\\cellx3000"
                       "\\cellx6000"
                       "\\clbrdrl\\brdrs\\brdrw15\\cellx9000"
                       "\\pard\\intbl Englisch\\cell\\pard\\intbl befriedigend\\cell\\pard\\intbl Sport\\cell\\row"
                       "\\pard Nachher\\par}");
    QTextTable* table = doc->body().table(1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 3);

    // Per cell, the sides the file gives a border: top, left, bottom, right.
    const std::array<std::array<bool, 4>, 6> sides{{{false, false, true, false},
                                                     {false, false, false, false},
                                                     {true, true, true, true},
                                                     {true, false, false, false},
                                                     {false, false, false, false},
                                                     {false, true, false, false}}};
    struct Side {
        QTextFormat::Property width, style;
    };
    static constexpr Side props[4] = {
        {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle},
        {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle},
        {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle},
        {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle},
    };
    for (int i = 0; i < 6; ++i) {
        const QTextCharFormat cf = table->cellAt(i / 3, i % 3).format();
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE(testing::Message() << "cell " << i << ", side " << side);
            EXPECT_EQ(cf.hasProperty(props[side].width), sides[size_t(i)][size_t(side)]);
            EXPECT_EQ(cf.hasProperty(props[side].style), sides[size_t(i)][size_t(side)]);
        }
    }

    auto page = [](const Document& d) {
        QImage img(600, 850, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        QPainter p(&img);
        d.SeiteDrucken(&p, 1, 70);
        return img;
    };
    const QImage read = page(*doc);
    const QByteArray pdf = pdfOf(*doc);
    const QByteArray rtf = rtfOf(*doc);

    for (int i = 0; i < 6; ++i) {
        QTextTableCell cell = table->cellAt(i / 3, i % 3);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        for (int side = 0; side < 4; ++side) {
            if (sides[size_t(i)][size_t(side)])
                continue;
            cf.setProperty(props[side].width, 0.0);
            cf.setProperty(props[side].style, int(QTextFrameFormat::BorderStyle_None));
        }
        cell.setFormat(cf);
    }
    EXPECT_TRUE(table->cellAt(1, 1).format().hasProperty(QTextFormat::TableCellTopBorderStyle));
    EXPECT_TRUE(read == page(*doc));
    EXPECT_EQ(pdfOf(*doc), pdf);
    EXPECT_EQ(rtfOf(*doc), rtf);
    // There are borders to compare: without them the page is another.
    for (int i = 0; i < 6; ++i) {
        QTextTableCell cell = table->cellAt(i / 3, i % 3);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        for (const Side& side : props) {
            cf.setProperty(side.width, 0.0);
            cf.setProperty(side.style, int(QTextFrameFormat::BorderStyle_None));
        }
        cell.setFormat(cf);
    }
    EXPECT_FALSE(read == page(*doc));
}

TEST(RichTextRtf, EmptyTableCellsKeepTheFontOfTheirParagraphMark)
{
    // The first paragraph mark of a cell shares its format with the cell; the default font is
    // left out of it, any other font stays.
    auto doc = readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                       "\\trowd\\trgaph108\\trleft0\\cellx3000\\cellx6000"
                       "\\pard\\intbl\\plain\\f0\\fs24\\cell\\pard\\intbl\\plain\\f1\\fs20\\cell\\row"
                       "\\pard\\plain\\f0\\fs24 Nachher\\par}");
    ASSERT_EQ(doc->body().tableCount(), 1);
    const QByteArray rtf = rtfOf(*doc);
    EXPECT_TRUE(rtf.contains("\\pard\\plain\\intbl \\plain\\f0\\fs24 \\cell\n"
                             "\\pard\\plain\\intbl \\plain\\f1\\fs20 \\cell"))
        << rtf.constData();
    expectRoundTrip(*doc);
}

TEST(RichTextRtf, HeadersAndFootersWithFirstPageVariantsRoundTrip)
{
    Document doc;
    doc.body().setText(QStringLiteral("Rumpf"));
    doc.setKopfFussArten(kopffuss::Kopf | kopffuss::KopfErsteSeite | kopffuss::Fuss | kopffuss::FussErsteSeite);
    doc.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("Kopf"));
    doc.kopfFuss(kopffuss::KopfErsteSeite)->setText(QStringLiteral("Erster Kopf\nzweite Zeile"));
    doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Fuß"));
    doc.kopfFuss(kopffuss::FussErsteSeite)->setText(QStringLiteral("Erster Fuß"));
    doc.kopfFuss(kopffuss::Fuss)->FeldEinfuegen(0, 0, QStringLiteral("Seite"));
    doc.setKopfFussAbstand(kopffuss::Kopf, 567);
    doc.setKopfFussAbstand(kopffuss::Fuss, 400);
    expectRoundTrip(doc);

    // Header and footer only: no first-page variants.
    Document plain;
    plain.body().setText(QStringLiteral("x"));
    plain.setKopfFussArten(kopffuss::Kopf | kopffuss::Fuss);
    plain.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("K"));
    plain.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("F"));
    EXPECT_FALSE(rtfOf(plain).contains("\\titlepg"));
    expectRoundTrip(plain);
}

TEST(RichTextRtf, ImagesRoundTrip)
{
    Document doc;
    doc.body().setText(QStringLiteral("Bild:  und "));
    const QString png = doc.addImageData(test::samplePng());
    const QString jpeg = doc.addImageData(test::sampleJpeg());
    ASSERT_FALSE(png.isEmpty());
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(doc.imageSizeTwips(png), QSize(60, 45)); // 4 x 3 pixels at 96 dpi
    ASSERT_TRUE(doc.BildAlsZeichen(6, png, 200, 100));
    ASSERT_TRUE(doc.BildAlsZeichen(doc.body().length(), jpeg));
    EXPECT_EQ(doc.body().text(), QStringLiteral("Bild: \uFFFC und \uFFFC"));
    const QByteArray rtf = rtfOf(doc);
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal45"));
    EXPECT_TRUE(rtf.contains("{\\pict\\jpegblip"));
    // The JPEG keeps its bytes.
    EXPECT_TRUE(rtf.contains(test::sampleJpeg().toHex().left(64)));
    expectRoundTrip(doc);
}

TEST(RichTextRtf, ImageFilesAreReadWithinBounds)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("siegel.bmp"));
    QImage seal(8, 8, QImage::Format_RGB32);
    seal.fill(Qt::red);
    ASSERT_TRUE(seal.save(bmp, "BMP"));
    const QString text = dir.filePath(QStringLiteral("kein_bild.png"));
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("kein Bild");
    }
    EXPECT_TRUE(Document::ImageFilters().contains(QStringLiteral("*.bmp")));
    Document doc;
    const QString name = doc.addImageFile(bmp);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(doc.BildAlsZeichen(0, name));
    EXPECT_TRUE(rtfOf(doc).contains("\\pngblip\\picw8\\pich8")); // a bitmap is kept as PNG
    QString error;
    EXPECT_TRUE(doc.addImageFile(text, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.addImageFile(dir.filePath(QStringLiteral("fehlt.png")), &error).isEmpty());
    EXPECT_FALSE(doc.BildAlsZeichen(0, QStringLiteral("velto-bild:99")));
}

TEST(RichTextRtf, ReadsDeviceIndependentBitmaps)
{
    // A 2 x 1 DIB, 24 bits, bottom-up: blue, red.
    QByteArray dib(40, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            dib[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, 1);
    dib[12] = 1;
    dib[14] = 24;
    dib.append(QByteArray::fromHex("ff00000000ff0000")); // two pixels and row padding
    auto doc = readRtf("{\\rtf1 {\\pict\\dibitmap0\\picwgoal300\\pichgoal150 " + dib.toHex() + "}\\par}");
    ASSERT_EQ(doc->body().text(), QStringLiteral("\uFFFC"));
    const QByteArray rtf = rtfOf(*doc);
    EXPECT_TRUE(rtf.contains("\\pngblip\\picw2\\pich1\\picwgoal300\\pichgoal150")); // written as PNG
    // Rows cut off: the missing rows would be whatever lay in memory, saved with the document.
    // Metafiles cannot be drawn. A picture not drawn is never left out unsaid: the document is
    // refused naming it, and stays as it was.
    const struct {
        QByteArray rtf;
        const char* grund;
    } nichtGezeigt[] = {
        {"{\\rtf1 a{\\pict\\dibitmap0 " + dib.left(44).toHex() + "}b\\par}",
         "Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das 1. Bild, Bitmap): Das Bild ist beschädigt."},
        {"{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 00}}}}{\\shprslt alt}}}",
         "Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das 1. Bild, PNG): Das Bildformat wird nicht "
         "unterstützt."},
        {"{\\rtf1 a{\\pict\\pngblip 0102030405}b{\\pict\\wmetafile8\\picw10\\pich10 0102030405}\\par}",
         "Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das 1. Bild, PNG): Das Bildformat wird nicht "
         "unterstützt."},
        {"{\\rtf1 a{\\pict\\dibitmap0 " + dib.toHex() + "}b{\\pict\\wmetafile8\\picw10\\pich10 0102030405}\\par}",
         "Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das 2. Bild, Grafik): sein Format zeigt das "
         "Programm nicht; es zeigt PNG, JPEG und Bitmaps."},
    };
    for (const auto& f : nichtGezeigt) {
        Document d;
        d.body().setText(QStringLiteral("vorher"));
        const Result r = ladeRtf(d, f.rtf);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(f.grund));
        EXPECT_EQ(d.body().text(), QStringLiteral("vorher"));
    }
    // A picture without data shows nothing and holds nothing.
    EXPECT_EQ(readRtf("{\\rtf1 a{\\pict\\pngblip }b\\par}")->body().text(), QStringLiteral("ab"));
}

TEST(RichTextRtf, FixedImagesRoundTrip)
{
    Document doc;
    doc.setRandOben(1134);
    doc.body().setText(QStringLiteral("Text"));
    const QString png = doc.addImageData(test::samplePng());
    ASSERT_TRUE(doc.BildFest(1, 1000, 1000, png, 500, 500));
    const auto fixed = doc.fixedImages();
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0].page, 1);
    EXPECT_EQ(fixed[0].width, 300);
    EXPECT_EQ(fixed[0].height, 225);
    EXPECT_TRUE(rtfOf(doc).contains("{\\shp{\\*\\shpinst\\shpleft1000\\shptop1000\\shpright1300\\shpbottom1225"));
    expectRoundTrip(doc);
}

TEST(RichTextRtf, PageGeometryAndDocumentValuesAreKeptInTheFile)
{
    Document doc;
    doc.setPapierBreite(11906);
    doc.setPapierHoehe(16837);
    doc.setRandLinks(1134);
    doc.setRandOben(851);
    doc.setRandRechts(1000);
    doc.setRandUnten(700);
    doc.setDokumentAttribut(7, 42);
    doc.body().setText(QStringLiteral("x"));
    Document back;
    ASSERT_TRUE(ladeRtf(back, rtfOf(doc)).ok);
    EXPECT_EQ(back.DokumentAttribut(0), 11906);
    EXPECT_EQ(back.DokumentAttribut(1), 16837);
    EXPECT_EQ(back.DokumentAttribut(2), 1134);
    EXPECT_EQ(back.DokumentAttribut(3), 851);
    EXPECT_EQ(back.DokumentAttribut(4), 1000);
    EXPECT_EQ(back.DokumentAttribut(5), 700);
    EXPECT_EQ(back.DokumentAttribut(7), 42);
    EXPECT_EQ(back.DokumentAttribut(6), -1);
    // Loading does not change the page of the control: the caller restores it.
    EXPECT_EQ(back.RandLinks(), 0);
    EXPECT_EQ(back.PapierBreite(), 11906);
}

// A paper that leaves less than two inches of text between its margins (the file's, else
// the document's own) is read as A4, each side on its own; from there on it is taken as given.
TEST(RichTextRtfUntrusted, PaperTooSmallForItsMarginsIsReadAsA4)
{
    struct Fall {
        const char* page;
        int width, height;
        int ownMargin = 0; // the document's own four margins before the file is read
    };
    const Fall faelle[] = {
        {"\\paperw10\\paperh10", 11906, 16837},
        {"\\paperw1440\\paperh1440", 11906, 16837},
        {"\\paperw2879\\paperh2879", 11906, 16837},
        {"\\paperw2880\\paperh2880", 2880, 2880},
        {"\\pgwsxn0\\pghsxn-5", 11906, 16837},
        {"\\paperw8391\\paperh11906", 8391, 11906},
        {"\\paperw1440\\paperh11906", 11906, 11906},
        {"\\paperw8391\\paperh11906\\margl3000\\margr2511\\margt4000\\margb5026", 8391, 11906},
        {"\\paperw8391\\paperh11906\\margl3000\\margr2512\\margt4000\\margb5027", 11906, 16837},
        {"\\margl3000\\margr2512\\paperw8391", 11906, 16837},
        {"\\paperw10000\\paperh12000", 11906, 12000, 3600},
        {"\\paperw10000\\paperh12000\\margl1000\\margr1000", 10000, 12000, 3600},
    };
    const QByteArray sentence = "Er arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";
    for (const Fall& f : faelle) {
        Document doc;
        doc.setRandLinks(f.ownMargin);
        doc.setRandRechts(f.ownMargin);
        doc.setRandOben(f.ownMargin);
        doc.setRandUnten(f.ownMargin);
        const QByteArray file = QByteArray("{\\rtf1\\ansi") + f.page + " " + sentence.repeated(100) + "}";
        ASSERT_TRUE(ladeRtf(doc, file, -1, {}, PageGeometry::Stored).ok) << f.page;
        EXPECT_EQ(doc.PapierBreite(), f.width) << f.page;
        EXPECT_EQ(doc.PapierHoehe(), f.height) << f.page;
        if (f.width == 11906 && f.height == 16837) {
            EXPECT_LE(doc.SeitenZahl(), 5) << f.page; // a few pages, not one a line
        }
    }
}

// The column bound holds for each row: rows of different boundaries together make a grid of
// as many columns as they need, at the widths the file gives; only a row of more cells than
// the bound gets a plain grid, and that keeps the table's width.
TEST(RichTextRtfUntrusted, TableColumnsAreBoundedPerRow)
{
    auto row = [](int left, int cells, int width) {
        QByteArray r = "\\trowd\\trleft" + QByteArray::number(left);
        for (int c = 1; c <= cells; ++c)
            r += "\\cellx" + QByteArray::number(left + c * width);
        r += " \\intbl ";
        for (int c = 0; c < cells; ++c)
            r += "x\\cell ";
        return r + "\\row ";
    };
    QByteArray staggered;
    for (int r = 0; r < 8; ++r)
        staggered += row(r * 13, 9, 900);
    struct Fall {
        const char* was;
        QByteArray rows;
        int columns;
        int width; // of the whole table
    };
    const Fall faelle[] = {
        {"63 cells", row(0, 63, 130), 63, 63 * 130},
        {"64 cells", row(0, 64, 130), 63, 64 * 130},
        {"8 staggered rows of 9 cells", staggered, 8 * 10 - 1, 7 * 13 + 9 * 900},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Document doc;
        ASSERT_TRUE(ladeRtf(doc, "{\\rtf1\\ansi " + f.rows + "\\pard Ende}").ok);
        const QTextTable* table = doc.body().table(1);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columns(), f.columns);
        double width = 0;
        for (const QTextLength& w : table->format().columnWidthConstraints())
            width += fromQtLength(w.rawValue());
        EXPECT_NEAR(width, f.width, 1);
        EXPECT_LE(width, doc.textWidth());
    }
}

TEST(RichTextRtf, PageBreaksAndSections)
{
    auto doc = readRtf("{\\rtf1 eins\\page zwei\\par\\pard drei\\sect\\sectd vier\\par}");
    const TextFlow& t = doc->body();
    EXPECT_EQ(t.text(), QStringLiteral("eins\nzwei\ndrei\nvier"));
    EXPECT_FALSE(*t.paraAttributes(0, 0).pageBreakBefore);
    EXPECT_TRUE(*t.paraAttributes(5, 0).pageBreakBefore);
    EXPECT_FALSE(*t.paraAttributes(10, 0).pageBreakBefore);
    EXPECT_TRUE(*t.paraAttributes(15, 0).pageBreakBefore);
    EXPECT_EQ(doc->SeitenZahl(), 3);
}

TEST(RichTextRtf, LastParagraphMarkEndsTheLastParagraph)
{
    EXPECT_EQ(readRtf("{\\rtf1 A\\par}")->body().text(), QStringLiteral("A"));
    EXPECT_EQ(readRtf("{\\rtf1 A\\par\\par}")->body().text(), QStringLiteral("A\n"));
    EXPECT_EQ(readRtf("{\\rtf1 A\\par B}")->body().text(), QStringLiteral("A\nB"));
    EXPECT_EQ(readRtf("{\\rtf1 }")->body().text(), QString());
    auto centred = readRtf("{\\rtf1 \\pard\\qc}");
    EXPECT_EQ(*centred->body().paraAttributes(0, 0).alignment, Alignment::Center);
    // And the writer keeps every paragraph, empty ones included.
    for (const QString& text : {QStringLiteral("A"), QStringLiteral("A\n"), QStringLiteral("\n\n"), QString()}) {
        Document d;
        d.body().setText(text);
        EXPECT_EQ(roundTrip(d)->body().text(), text);
    }
}

TEST(RichTextRtf, RangesAndInsertion)
{
    Document doc;
    doc.body().setText(QStringLiteral("eins zwei drei"));
    CharAttributes bold;
    bold.bold = true;
    doc.body().setCharAttributes(5, 4, bold);
    doc.body().FeldEinfuegen(10, 4, QString());
    // The RTF of a range holds that range only, with its formats and fields.
    const QByteArray part = rtfOf(doc, 5, 9);
    auto piece = readRtf(part);
    EXPECT_EQ(piece->body().text(), QStringLiteral("zwei drei"));
    EXPECT_EQ(piece->body().charAttributes(0, 4).bold, std::optional<bool>(true));
    EXPECT_EQ(piece->body().FeldText(piece->body().FeldNaechstes(0)), QStringLiteral("drei"));
    // Inserting RTF at a position keeps the document and gives the new field its own id.
    ASSERT_TRUE(ladeRtf(doc, part, 0).ok);
    EXPECT_EQ(doc.body().text(), QStringLiteral("zwei dreieins zwei drei"));
    const int first = doc.body().FeldNaechstes(0);
    const int second = doc.body().FeldNaechstes(first);
    EXPECT_NE(first, second);
    EXPECT_EQ(doc.body().FeldText(first), QStringLiteral("drei"));
    EXPECT_EQ(doc.body().FeldText(second), QStringLiteral("drei"));
    EXPECT_EQ(doc.body().charAttributes(0, 4).bold, std::optional<bool>(true));
}

TEST(RichTextRtf, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    Document doc;
    doc.body().setText(QStringLiteral("Bemerkung"));
    const QString path = dir.filePath(QStringLiteral("J_5a_1_Huber_0.RTF"));
    ASSERT_TRUE(DateiSpeichern(doc, path, FormatRtf).ok);
    Document back;
    ASSERT_TRUE(DateiLaden(back, path, FormatRtf).ok);
    EXPECT_EQ(back.body().text(), QStringLiteral("Bemerkung"));
    EXPECT_FALSE(DateiLaden(back, dir.filePath(QStringLiteral("fehlt.rtf"))).ok);
    EXPECT_FALSE(DateiLaden(back, path, FormatPdf).ok);
    EXPECT_FALSE(DateiSpeichern(doc, dir.filePath(QStringLiteral("x.txt")), 1).ok);
    EXPECT_FALSE(DateiSpeichern(doc, dir.filePath(QStringLiteral("kein/ordner.rtf")), FormatRtf).ok);
    EXPECT_EQ(back.body().text(), QStringLiteral("Bemerkung"));
}

TEST(RichTextRtf, LoadingKeepsTheFlowsAndTellsAboutIt)
{
    Document doc;
    TextFlow& body = doc.body();
    TextFlow* header = doc.kopfFuss(kopffuss::Kopf);
    int replaced = 0;
    QObject::connect(&doc, &Document::contentReplaced, [&] { ++replaced; });
    ASSERT_TRUE(ladeRtf(doc, "{\\rtf1 {\\header Kopf\\par}Rumpf\\par}").ok);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(&doc.body(), &body);
    EXPECT_EQ(doc.kopfFuss(kopffuss::Kopf), header);
    EXPECT_EQ(body.text(), QStringLiteral("Rumpf"));
    EXPECT_EQ(header->text(), QStringLiteral("Kopf"));
    // A second file without a header leaves an empty one behind, and the text is editable.
    ASSERT_TRUE(ladeRtf(doc, "{\\rtf1 Neu\\par}").ok);
    EXPECT_EQ(header->text(), QString());
    EXPECT_EQ(doc.KopfFussArten(), 0);
    body.replaceRange(body.length(), 0, QStringLiteral("!"));
    EXPECT_EQ(body.text(), QStringLiteral("Neu!"));
    EXPECT_EQ(body.TextAusdehnung()[1], 276);
}

// ------------------------------------------------------------------ RTF from outside

TEST(RichTextRtfUntrusted, BrokenFilesFailClearlyAndChangeNothing)
{
    Document doc;
    doc.body().setText(QStringLiteral("bleibt"));
    const struct {
        QByteArray rtf;
        const char* reason;
    } cases[] = {
        {"", "kein RTF"},
        {"Hallo", "kein RTF"},
        {"{\\rtf1 abgeschnitten", "unvollständig"},
        {"{\\rtf1 {\\b offen}", "unvollständig"},
        {"{\\rtf1 {\\pict\\bin99999 ab}}", "unvollständig"},
        {QByteArray("{\\rtf1 ") + QByteArray(300, '{') + QByteArray(300, '}') + "}", "verschachtelt"},
    };
    for (const auto& c : cases) {
        const Result r = ladeRtf(doc, c.rtf);
        EXPECT_FALSE(r.ok) << c.rtf.left(40).toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
        EXPECT_EQ(doc.body().text(), QStringLiteral("bleibt"));
    }
    // Text behind the document's closing brace is not read; a byte-order mark is allowed.
    EXPECT_EQ(readRtf("\xEF\xBB\xBF {\\rtf1 ok}garbage{")->body().text(), QStringLiteral("ok"));
}

TEST(RichTextRtfUntrusted, SizesAreBounded)
{
    ReadLimits small;
    small.maxInputBytes = 2000;
    small.maxImageBytes = 200;
    small.maxAllImageBytes = 300;
    small.maxTextCharacters = 50;
    Document doc;
    EXPECT_FALSE(ladeRtf(doc, "{\\rtf1 " + QByteArray(3000, 'x') + "}", -1, small).ok);
    EXPECT_FALSE(ladeRtf(doc, "{\\rtf1 " + QByteArray(60, 'x') + "}", -1, small).ok);
    // An image over the bound for one image fails the file naming it, and so does one over the
    // bound for all.
    const QByteArray png = test::samplePng();
    ASSERT_LT(png.size(), 150);
    const QByteArray big = "{\\pict\\pngblip " + QByteArray(2 * 201, 'a') + "}";
    const Result zuGross = ladeRtf(doc, "{\\rtf1 a" + big + "b}", -1, small);
    EXPECT_FALSE(zuGross.ok);
    EXPECT_EQ(zuGross.error, QStringLiteral("Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das 1. Bild, "
                                            "PNG): es ist größer als die 200 Bytes, die ein Bild haben darf."));
    const QByteArray one = "{\\pict\\pngblip " + png.toHex() + "}";
    EXPECT_FALSE(ladeRtf(doc, "{\\rtf1 " + one + one + one + "}", -1, small).ok);
    // Images with absurd dimensions are not decoded.
    QByteArray header = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    header += QByteArray::fromHex("00010000000100000806000000"); // 65536 x 65536
    EXPECT_FALSE(decodeImage(header, ImageLimits{}).has_value());
}

TEST(RichTextRtfUntrusted, NoLinkedFileIsReadAndNoObjectRun)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("geheim.txt"));
    {
        QFile f(secret);
        f.open(QIODevice::WriteOnly);
        f.write("GEHEIM");
    }
    const QByteArray path = secret.toUtf8();
    auto doc = readRtf("{\\rtf1 {\\field{\\*\\fldinst INCLUDETEXT \"" + path + "\"}{\\fldrslt alt}}"
                       "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + path + "\" \\\\d}{\\fldrslt }}"
                       "{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0102ff}{\\result Ergebnis}}"
                       "{\\*\\template " + path + "}\\par}");
    EXPECT_EQ(doc->body().text(), QStringLiteral("altErgebnis"));
    EXPECT_FALSE(rtfOf(*doc).contains("GEHEIM"));
    // An image name that points into the file system is never loaded.
    QTextDocument* qt = doc->body().qt();
    EXPECT_FALSE(qt->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret)).isValid());
}

TEST(RichTextRtfUntrusted, OddButReadableInput)
{
    const QByteArray cases[] = {
        "{\\rtf1 \\fs-20 \\li99999999999999 \\sl-99999999 \\cellx-5 \\trowd\\cellx0\\cellx0 x\\cell\\row}",
        "{\\rtf1 \\u-1 \\u99999999 \\uc99 \\u65 abc \\bin0 \\'zz\\' \\'a}",
        "{\\rtf1 {\\field}{\\field{\\fldrslt}}{\\fldrslt x}{\\*\\fldinst y}\\cell\\cell\\row\\row\\nestcell\\nestrow}",
        "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + test::samplePng().toHex() + "}}}}{\\shprslt alt}}}",
        "{\\rtf1 {\\header {\\header x}}{\\footer\\par\\par}{\\headerf y}\\titlepg}",
        "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz123 x}",
        "{\\rtf1 \\trowd\\clvmrg\\cellx100\\clvmgf\\cellx200 a\\cell b\\cell\\row \\trowd\\clvmrg\\cellx200 c\\cell\\row}",
    };
    for (const QByteArray& rtf : cases) {
        Document doc;
        const Result r = ladeRtf(doc, rtf);
        EXPECT_TRUE(r.ok) << rtf.toStdString() << " " << r.error.toStdString();
        // Whatever was read lays out, writes and reads again.
        (void)doc.SeitenZahl();
        (void)doc.body().TextAusdehnung();
        Document again;
        EXPECT_TRUE(ladeRtf(again, rtfOf(doc)).ok) << rtf.toStdString();
    }
}

} // namespace

// A page break stands before the paragraph after it, also before a last paragraph that the
// file ends without \par; breaks in a row each start a page (the pages between stay empty),
// and a break at the very end starts one more. A section ending the file starts none.
TEST(RichTextRtf, PageBreaksAreKeptAsWritten)
{
    struct Fall {
        const char* body;
        int pages;
        int pageOfC; // the page of CCC
    };
    const Fall faelle[] = {
        {"AAA\\page BBB\\page CCC", 3, 3},
        {"AAA\\page BBB\\page CCC\\par", 3, 3},
        {"AAA\\par\\page BBB\\par\\page CCC", 3, 3},
        {"AAA\\page CCC", 2, 2},
        {"AAA BBB CCC", 1, 1},
        {"AAA\\par\\page\\page\\page CCC\\par", 4, 4},
        {"AAA\\page\\page CCC", 3, 3},
        {"AAA\\page\\par CCC", 2, 2},
        {"CCC\\par\\page", 2, 1},
        {"CCC\\page\\page", 3, 1},
        {"CCC\\par\\sect", 1, 1},
    };
    for (const Fall& f : faelle) {
        Document doc;
        const Result r = ladeRtf(doc, QByteArray("{\\rtf1\\ansi ") + f.body + "}");
        ASSERT_TRUE(r.ok) << f.body;
        EXPECT_EQ(doc.SeitenZahl(), f.pages) << f.body;
        EXPECT_EQ(doc.pageOfPosition(doc.body().text().indexOf(QStringLiteral("CCC"))), f.pageOfC) << f.body;
    }
}

// Cells and paragraphs each cost the layout some work however little they hold, and building
// them costs as much: those beyond the layout's budget are refused as too costly while the file
// is read, before a cell of them is built, as the layout would refuse them once built. A cell
// counts a hundred units of work, a paragraph fifteen, the budget is a million.
TEST(RichTextRtf, CellsAndParagraphsBeyondTheLayoutBudgetAreRefusedWhileRead)
{
    const auto rows = [](int n, const QByteArray& content) {
        return ("\\trowd\\cellx3000\\cellx6000\\cellx9000 \\intbl " + content + "\\cell " + content + "\\cell " + content
                + "\\cell\\row ")
            .repeated(n);
    };
    struct Fall {
        const char* was;
        QByteArray rtf;
        bool gelesen;
    };
    const Fall faelle[] = {
        {"6,000 cells", rows(2000, "a"), true},                   // 600,000 + 90,000
        {"9,000 cells", rows(3000, "a"), false},                  // 900,000 + 135,000
        {"3,000 cells of 4 paragraphs", rows(1000, "a\\par b\\par c\\par d"), true}, // 300,000 + 180,000
        {"7,500 cells of 4 paragraphs", rows(2500, "a\\par b\\par c\\par d"), false}, // 750,000 + 450,000
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Document doc;
        RtfReader reader;
        const Result r = reader.read("{\\rtf1\\ansi " + f.rtf + "\\pard Ende}", doc);
        EXPECT_EQ(r.ok, f.gelesen) << r.error.toStdString();
        if (!f.gelesen) {
            EXPECT_EQ(r.error, tooCostly().error);
            EXPECT_FALSE(r.sizeBound);
            EXPECT_LT(doc.body().length(), 10);
        }
    }
}

// A picture decoded with the dots it prints with is written back as it was read: its bytes,
// its pixels and its size on the page.
TEST(RichTextRtf, APictureDecodedSmallerIsWrittenBackWhole)
{
    QImage bild(1200, 900, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    const auto doc = test::readRtf(test::arialRtf("{\\pict\\pngblip\\picw1200\\pich900\\picwgoal1440\\pichgoal1080 "
                                                  + png.toHex() + "}"));
    const QByteArray rtf = rtfOf(*doc);
    EXPECT_TRUE(rtf.contains("\\picw1200\\pich900\\picwgoal1440\\pichgoal1080")) << rtf.left(400).toStdString();
    EXPECT_TRUE(QByteArray(rtf).replace('\n', QByteArray()).contains(png.toHex()));
    // Its natural size is that of all its pixels at its resolution.
    EXPECT_EQ(doc->imageSizeTwips(doc->body().context()->images.keys().value(0)), naturalSizeTwips(QImage::fromData(png)));
}

// The table cell bound of RTF read: a file with exactly as many cells as allowed is read, one
// cell more is refused with the reason.
TEST(RichTextRtf, TableCellBoundHoldsAtTheBound)
{
    ReadLimits limits;
    limits.maxTableCells = 6;
    const QByteArray row = "\\trowd\\cellx2000\\cellx4000\\cellx6000 \\intbl a\\cell b\\cell c\\cell\\row ";
    const QByteArray shortRow = "\\trowd\\cellx2000 \\intbl d\\cell\\row ";
    const auto read = [&](const QByteArray& rows) {
        Document doc;
        return ladeRtf(doc, "{\\rtf1\\ansi " + rows + "\\pard Ende}", -1, limits);
    };
    EXPECT_TRUE(read(row + row).ok);
    EXPECT_TRUE(read(row + shortRow).ok);
    const Result r = read(row + row + shortRow);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Die Tabellen des Dokuments sind zu groß: sie hätten zusammen mehr als 6 Zellen."));
}

// A file is read in pieces through a small window, never held whole: every token may straddle
// the window's edge (a control word, its parameter, a \'hh, the digits or \bin data of a
// picture, the blanks before "{\rtf"). Whatever the window and the pieces the source gives,
// the document read, or the refusal, is the one read from the bytes whole.
TEST(RichTextRtf, ReadInPiecesReadsAsReadWhole)
{
    const QByteArray png = test::samplePng();
    QByteArray hexInLines;
    for (qsizetype i = 0; i < png.size() * 2; i += 7)
        hexInLines += png.toHex().mid(i, 7) + (i % 2 ? "\r\n" : " ");
    const QByteArray bin = "{\\pict\\pngblip\\picw4\\pich3\\bin" + QByteArray::number(png.size()) + " " + png + "}";
    const QList<QByteArray> docs = {
        test::arialRtf("Hallo {\\b fett} \\u8364? M\\'e4rz\\par Zweite \\tab Zeile\\par"),
        test::arialRtf("a{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal90 " + hexInLines + "}b\\par"),
        test::arialRtf("a" + bin + "b\\par"),
        test::arialRtf("\\trowd\\cellx2000\\cellx4000 \\intbl eins\\cell zwei\\cell\\row \\pard danach\\par"),
        test::arialRtf("{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt \\'abName\\'bb}} \\par"),
        test::arialRtf("\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop-12345678901234 \\fs-4 x\\par"),
        "\xEF\xBB\xBF  \r\n\t" + test::arialRtf("nach Leerraum\\par") + "dahinter{",
        "kein RTF",
        "  {\\rt",
        "{\\rtf1 {\\pict\\pngblip\\bin99999 ab}}",
        "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png.left(png.size() - 1),
        "{\\rtf1 offen",
    };
    for (const QByteArray& rtf : docs) {
        Document whole;
        const Result expected = RtfReader().read(rtf, whole);
        const QByteArray expectedRtf = expected ? rtfOf(whole) : QByteArray();
        for (const qsizetype window : {8, 9, 13, 64, 1 << 16}) {
            for (const qsizetype piece : {1, 3, 1 << 20}) {
                qsizetype at = 0;
                const auto source = [&](char* to, qsizetype max) {
                    const qsizetype n = std::min({max, piece, rtf.size() - at});
                    std::memcpy(to, rtf.constData() + at, size_t(n));
                    at += n;
                    return n;
                };
                Document pieces;
                const Result r = RtfReader().read(source, pieces, window);
                const std::string what = rtf.left(50).toStdString() + " (window " + std::to_string(window) + ", pieces of "
                    + std::to_string(piece) + ")";
                EXPECT_EQ(r.ok, expected.ok) << what;
                EXPECT_EQ(r.error, expected.error) << what;
                if (r && expected) {
                    EXPECT_EQ(rtfOf(pieces), expectedRtf) << what;
                }
            }
        }
    }
}

// A picture read after one decoded before is held only from where its bytes differ from that
// one's: whatever it is, the document holds its own bytes. The picture before is large enough
// to be kept decoded (a school's logo on every template of a class run).
TEST(RichTextRtf, APictureAfterAnotherHoldsItsOwnBytes)
{
    const auto rauschen = [](quint32 saat) {
        QImage bild(600, 500, QImage::Format_RGB32);
        QRandomGenerator zufall(saat);
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                bild.setPixel(x, y, zufall.generate() | 0xff000000u);
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        bild.save(&puffer, "PNG");
        return png;
    };
    const QByteArray p = rauschen(1);
    const QByteArray anderes = rauschen(2); // the same header, other pixels
    const QByteArray mitAnhang = p + QByteArray(5000, 'x'); // a reader passes over what follows the end
    ASSERT_GT(p.size(), 64 * 1024);
    const auto alsHex = [](const QByteArray& bild) { return "{\\pict\\pngblip\\picw600\\pich500 " + bild.toHex() + "}"; };
    const auto alsBin = [](const QByteArray& bild) {
        return "{\\pict\\pngblip\\picw600\\pich500\\bin" + QByteArray::number(bild.size()) + " " + bild + "}";
    };
    const auto gehalten = [](const Document& doc) { return QByteArray(rtfOf(doc)).replace('\n', QByteArray()); };
    const struct {
        const char* was;
        QByteArray vorher, bild;
    } faelle[] = {
        {"the same, as digits", p, p},
        {"the same, as binary", p, p},
        {"another of the same header", p, anderes},
        {"the same and more after it", p, mitAnhang},
        {"the first part of the one before", mitAnhang, p},
    };
    for (size_t i = 0; i < std::size(faelle); ++i) {
        const auto& f = faelle[i];
        const bool binaer = i == 1;
        Document vorher;
        ASSERT_TRUE(RtfReader().read(test::arialRtf("a" + alsHex(f.vorher) + "\\par"), vorher)) << f.was;
        ASSERT_TRUE(gehalten(vorher).contains(f.vorher.toHex())) << f.was;
        ASSERT_EQ(lastDecodedPictureBytes(), f.vorher) << f.was;
        Document doc;
        ASSERT_TRUE(RtfReader().read(test::arialRtf("b" + (binaer ? alsBin(f.bild) : alsHex(f.bild)) + "\\par"), doc)) << f.was;
        const QByteArray rtf = gehalten(doc);
        EXPECT_TRUE(rtf.contains(f.bild.toHex())) << f.was;
        if (!f.bild.startsWith(f.vorher)) {
            EXPECT_FALSE(rtf.contains(f.vorher.toHex())) << f.was;
        }
    }
    // The bound of one picture holds as ever: at its size it is read, a byte less refuses the
    // document naming the picture.
    for (const qsizetype grenze : {p.size(), p.size() - 1}) {
        Document vorher;
        ASSERT_TRUE(RtfReader().read(test::arialRtf("a" + alsHex(p) + "\\par"), vorher));
        ReadLimits limits;
        limits.maxImageBytes = grenze;
        Document doc;
        const Result r = RtfReader(limits).read(test::arialRtf("b" + alsHex(p) + "\\par"), doc);
        EXPECT_EQ(r.ok, grenze == p.size()) << grenze;
        EXPECT_EQ(r.ok || r.error.contains(QStringLiteral("größer als die")), true) << r.error.toStdString();
        EXPECT_EQ(gehalten(doc).contains(p.toHex()), grenze == p.size()) << grenze;
    }
}

// A page break in a cell of a row after the first breaks the table before that row, whether
// the file ends the row (\row) or the document ends it; written back and read again, the
// document is the same.
TEST(RichTextRtf, APageBreakInALastRowTheFileDoesNotEndBreaksTheTableAsInAnyRow)
{
    const QByteArray zeilen = "\\trowd\\cellx2000 \\intbl a\\cell\\row \\trowd\\cellx2000 \\intbl b\\page c";
    const QList<QByteArray> faelle = {
        "{\\rtf1\\ansi " + zeilen + "\\cell\\row \\pard\\par}",
        "{\\rtf1\\ansi " + zeilen + "}",
        "{\\rtf\\row 0\\intbl\\page t}", // no row defined, the page break inside the last row
    };
    for (const QByteArray& rtf : faelle) {
        Document doc;
        ASSERT_TRUE(ladeRtf(doc, rtf).ok) << rtf.toStdString();
        const QByteArray geschrieben = rtfOf(doc);
        Document wieder;
        ASSERT_TRUE(ladeRtf(wieder, geschrieben).ok);
        EXPECT_EQ(wieder.body().text(), doc.body().text()) << rtf.toStdString();
        EXPECT_EQ(rtfOf(wieder), geschrieben) << rtf.toStdString();
        // The page break stands before the row (between the tables), not in its cell.
        EXPECT_EQ(doc.SeitenZahl(), 2) << rtf.toStdString();
        EXPECT_FALSE(geschrieben.contains("\\intbl\\pagebb")) << geschrieben.toStdString();
    }
}

// A row of more cells than a table may have columns keeps the text of every cell: those past
// the last column go to the last one, in their order, and the document written back reads back
// the same.
TEST(RichTextRtf, CellsPastTheColumnBoundKeepTheirText)
{
    const int spalten = ReadLimits().maxTableColumns;
    for (const int zellen : {spalten, spalten + 1, spalten + 2, spalten + 9}) {
        QByteArray zeile = "\\trowd";
        QStringList texte;
        for (int i = 0; i < zellen; ++i)
            zeile += "\\cellx" + QByteArray::number(100 * (i + 1));
        zeile += " ";
        for (int i = 0; i < zellen; ++i) {
            texte << QStringLiteral("z%1").arg(i);
            zeile += "\\intbl " + texte.last().toLatin1() + "\\cell ";
        }
        Document doc;
        ASSERT_TRUE(ladeRtf(doc, "{\\rtf1\\ansi " + zeile + "\\row \\pard Ende}").ok) << zellen;
        const QString text = doc.body().text();
        qsizetype ab = 0;
        for (const QString& t : texte) {
            ab = text.indexOf(t, ab);
            ASSERT_GE(ab, 0) << zellen << " cells: " << t.toStdString() << " missing";
        }
        Document wieder;
        ASSERT_TRUE(ladeRtf(wieder, rtfOf(doc)).ok);
        EXPECT_EQ(wieder.body().text(), text) << zellen;
    }
}

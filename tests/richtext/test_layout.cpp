// Layout in twips with the pinned Liberation fonts: lines, used height, the optional hyphen,
// and the same line breaks on the screen, in a PDF and on a printer.
#include "RichTextTestSupport.h"

#include "platform/richtext/Drucken.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>

using namespace velto::richtext;

namespace {

const QString Remark = QStringLiteral(
    "Max arbeitete im Unterricht stets aufmerksam und konzentriert mit. Seine Beiträge waren häufig "
    "weiterführend und zeugten von einem guten Verständnis der behandelten Themen. Aufgaben erledigte "
    "er selbstständig, sorgfältig und zuverlässig. Gegenüber seinen Mitschülerinnen und Mitschülern "
    "verhielt er sich jederzeit hilfsbereit und freundlich.");

// A remark field 16 cm wide: the text width is the paper width, no margins.
void remarkField(Document& doc, int width = 16 * TwipsPerCm)
{
    doc.setPapierBreite(width);
    doc.setPapierHoehe(16837);
}

std::vector<int> lineStarts(const TextFlow& t)
{
    std::vector<int> out;
    for (int k = 0; k < t.ZeilenZahl(); ++k)
        out.push_back(t.ZeilenAnfang(k));
    return out;
}

TEST(RichTextLayout, LinesAndUsedHeightAtAGivenWidth)
{
    Document doc;
    remarkField(doc);
    doc.body().setText(Remark);
    const TextFlow& t = doc.body();
    // Arial 12 pt, laid out with Liberation Sans at 16 cm.
    EXPECT_EQ(t.ZeilenZahl(), 5);
    EXPECT_EQ(lineStarts(t), (std::vector<int>{0, 82, 153, 238, 314}));
    EXPECT_EQ(t.ZeilenAnfang(5), -1);
    EXPECT_EQ(t.ZeilenAnfang(-1), -1);
    EXPECT_EQ(t.TextAusdehnung()[1], 1380); // five lines of 276 twips
    EXPECT_EQ(t.ZeilenAusdehnung(4), (std::array<int, 4>{0, 1104, 2668, 276}));

    // The same, worked out on our own from the font: every line is as long as it can be.
    const QFontMetricsF fm(defaultFont(), layoutDevice());
    EXPECT_NEAR(t.TextAusdehnung()[1], 5 * fm.lineSpacing(), 1.0);
    const int width = 16 * TwipsPerCm;
    for (int k = 0; k < t.ZeilenZahl(); ++k) {
        const int start = t.ZeilenAnfang(k);
        const int end = k + 1 < t.ZeilenZahl() ? t.ZeilenAnfang(k + 1) : t.length();
        const QString line = t.text().mid(start, end - start);
        const double w = fm.horizontalAdvance(line.trimmed());
        EXPECT_LE(w, width) << k;
        EXPECT_NEAR(t.ZeilenAusdehnung(k)[2], w, 1.0) << k;
        if (k + 1 < t.ZeilenZahl()) {
            const QString rest = t.text().mid(end);
            const QString withNextWord = line + rest.left(rest.indexOf(u' '));
            EXPECT_GT(fm.horizontalAdvance(withNextWord.trimmed()), width) << k;
        }
    }
}

TEST(RichTextLayout, UsedHeightFollowsWidthFontAndSpacing)
{
    Document doc;
    remarkField(doc);
    TextFlow& t = doc.body();
    t.setText(QString());
    EXPECT_EQ(t.ZeilenZahl(), 1);
    EXPECT_EQ(t.TextAusdehnung()[1], 276); // an empty field is one line high
    t.setText(Remark);
    doc.setPapierBreite(8 * TwipsPerCm);
    EXPECT_EQ(t.ZeilenZahl(), 9);
    EXPECT_EQ(t.TextAusdehnung()[1], 9 * 276);
    doc.setPapierBreite(16 * TwipsPerCm);
    ParaAttributes p;
    p.lineSpacing = LineSpacing{LineSpacing::Proportional, 150};
    t.setParaAttributes(0, -1, p);
    EXPECT_EQ(t.TextAusdehnung()[1], 2070);
    p.lineSpacing = LineSpacing{LineSpacing::Exactly, 300};
    p.spaceAfter = 120;
    t.setParaAttributes(0, -1, p);
    EXPECT_EQ(t.TextAusdehnung()[1], 5 * 300);
    t.replaceRange(0, 0, QStringLiteral("Erster Absatz\n")); // space after counts between paragraphs
    EXPECT_EQ(t.TextAusdehnung()[1], 6 * 300 + 120);
    CharAttributes small;
    small.pointSize = 10;
    p.lineSpacing = LineSpacing{};
    p.spaceAfter = 0;
    t.setParaAttributes(0, -1, p);
    t.setCharAttributes(0, -1, small);
    EXPECT_EQ(t.ZeilenZahl(), 5); // the first paragraph and four lines
    EXPECT_EQ(t.TextAusdehnung()[1], 5 * 230);
    // Margins narrow the text.
    t.setText(Remark);
    small.pointSize = 12;
    t.setCharAttributes(0, -1, small);
    doc.setRandLinks(567);
    doc.setRandRechts(567);
    EXPECT_EQ(doc.textWidth(), 14 * TwipsPerCm);
    EXPECT_EQ(t.ZeilenZahl(), 6);
    EXPECT_EQ(lineStarts(t), (std::vector<int>{0, 73, 137, 195, 255, 330}));
}

TEST(RichTextLayout, MeasuringAfterEveryKeystrokeMatchesAFreshLayout)
{
    Document doc;
    remarkField(doc);
    TextFlow& t = doc.body();
    t.setText(Remark);
    int at = 100;
    for (const QString& typed : {QStringLiteral("sehr "), QStringLiteral("sehr sehr "), QStringLiteral("\n")}) {
        t.replaceRange(at, 0, typed);
        at += typed.size();
        Document fresh;
        remarkField(fresh);
        fresh.body().setText(t.text());
        EXPECT_EQ(t.TextAusdehnung(), fresh.body().TextAusdehnung());
        EXPECT_EQ(lineStarts(t), lineStarts(fresh.body()));
    }
}

// A template being filled: marks in the text and in a table cell get long texts, the width
// changes, while the layout is held. Nothing is laid out during the hold; a question in the
// middle of it, the end of the hold, content handed on and drawing during a hold each see
// the layout that the same edits give without a hold.
TEST(RichTextLayout, EditsUnderALayoutHoldEndInTheSameLayout)
{
    struct Karte {
        Document doc;
        int name = 0, klasse = 0;
        Karte()
        {
            remarkField(doc);
            TextFlow& t = doc.body();
            t.setText(QStringLiteral("Name Klasse\nBem\n"));
            name = t.FeldEinfuegen(0, 4, QString());
            klasse = t.FeldEinfuegen(5, 6, QString());
            t.insertTable(t.length(), 1, 2, 16 * TwipsPerCm);
            t.setCellText(1, 1, 1, QStringLiteral("Zelle"));
        }
    };
    const std::vector<std::function<void(Karte&)>> schritte = {
        [](Karte& k) { k.doc.body().setFeldText(k.name, Remark); },
        [](Karte& k) { k.doc.body().setFeldText(k.klasse, QStringLiteral("7a")); },
        [](Karte& k) { k.doc.body().setCellText(1, 1, 1, Remark); },
        [](Karte& k) { k.doc.body().replaceRange(k.doc.body().FeldAnfang(k.klasse) - 1, 0, QStringLiteral("Klasse ")); },
        [](Karte& k) { k.doc.setPapierBreite(12 * TwipsPerCm); },
        [](Karte& k) { k.doc.body().setCellText(1, 1, 2, Remark + Remark); },
    };
    const auto gleich = [](const TextFlow& a, const TextFlow& b) {
        EXPECT_EQ(a.TextAusdehnung(), b.TextAusdehnung());
        EXPECT_EQ(lineStarts(a), lineStarts(b));
    };
    Karte ohne, mit;
    TextFlow& t = mit.doc.body();
    {
        LayoutHold aussen(t);
        for (size_t i = 0; i < schritte.size(); ++i) {
            LayoutHold innen(t);
            schritte[i](mit);
            schritte[i](ohne);
            if (i == 2) {
                // The edited paragraphs are not laid out; asked now, the flow lays itself out.
                EXPECT_EQ(t.qt()->findBlock(0).layout()->lineCount(), 0);
                EXPECT_EQ(t.qt()->findBlock(t.cellStart(1, 1, 1) - 1).layout()->lineCount(), 0);
                gleich(t, ohne.doc.body());
            }
        }
        EXPECT_EQ(t.qt()->findBlock(t.cellStart(1, 1, 2) - 1).layout()->lineCount(), 0);
    }
    EXPECT_GT(t.qt()->findBlock(t.cellStart(1, 1, 2) - 1).layout()->lineCount(), 1);
    gleich(t, ohne.doc.body());

    Document ziel, zielOhne;
    {
        LayoutHold halt(t);
        t.setFeldText(mit.name, QStringLiteral("Anna"));
        ohne.doc.body().setFeldText(ohne.name, QStringLiteral("Anna"));
        ziel.takeContent(mit.doc);
        zielOhne.takeContent(ohne.doc);
    }
    EXPECT_GT(ziel.body().qt()->findBlock(0).layout()->lineCount(), 0);
    gleich(ziel.body(), zielOhne.body());

    LayoutHold halt(ziel.body());
    ziel.body().setFeldText(mit.name, Remark);
    QImage bild(200, 200, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.scale(1 / 15.0, 1 / 15.0);
    ziel.body().draw(&p, QRectF(0, 0, 3000, 3000));
    p.end();
    int tinte = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            tinte += qGray(bild.pixel(x, y)) < 128;
    EXPECT_GT(tinte, 100);
}

TEST(RichTextLayout, PositionsToPageLineAndColumnAndBack)
{
    Document doc;
    remarkField(doc);
    doc.setPapierHoehe(1000); // three lines to a page
    doc.body().setText(Remark);
    EXPECT_EQ(doc.SeitenZahl(), 2);
    const int start3 = doc.body().ZeilenAnfang(3);
    EXPECT_EQ(doc.eingabePosition(0), (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(doc.eingabePosition(90), (std::array<int, 3>{1, 2, 8}));
    EXPECT_EQ(doc.eingabePosition(start3 + 5), (std::array<int, 3>{2, 4, 5}));
    EXPECT_EQ(doc.eingabePosition(doc.body().length()), (std::array<int, 3>{2, 5, 27}));
    EXPECT_EQ(doc.positionAus({1, 4, 5}), start3 + 5);
    EXPECT_EQ(doc.positionAus({1, 2, 8}), 90);
    EXPECT_EQ(doc.positionAus({1, 5, 999}), doc.body().length()); // column clamped
    EXPECT_EQ(doc.positionAus({1, 99, 0}), doc.body().length());
    EXPECT_EQ(doc.positionAus({1, 0, 3}), 0);
    // A paragraph break is a position of its own at the end of its line.
    doc.body().setText(QStringLiteral("ab\ncd"));
    EXPECT_EQ(doc.eingabePosition(2), (std::array<int, 3>{1, 1, 2}));
    EXPECT_EQ(doc.eingabePosition(3), (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(doc.positionAus({1, 1, 5}), 2);
}

TEST(RichTextLayout, OptionalHyphenShowsOnlyWhereTheLineBreaks)
{
    const QString word = QStringLiteral("Leis") + QChar(31) + QStringLiteral("tungs") + QChar(31) + QStringLiteral("bereitschaft");
    const QString text = QStringLiteral("Er zeigt große ") + word + QStringLiteral(".");
    const QFontMetricsF fm(defaultFont(), layoutDevice());
    const int narrow = qRound(fm.horizontalAdvance(QStringLiteral("Er zeigt große Leistungs-"))) + 40;

    Document doc;
    remarkField(doc, narrow);
    doc.body().setText(text);
    const TextFlow& t = doc.body();
    ASSERT_EQ(t.ZeilenZahl(), 2);
    EXPECT_EQ(t.text().mid(t.ZeilenAnfang(1)), QStringLiteral("bereitschaft."));
    EXPECT_EQ(t.text(), text); // the hyphen stays an optional one in the text

    Document wide;
    remarkField(wide);
    wide.body().setText(text);
    EXPECT_EQ(wide.body().ZeilenZahl(), 1);

    if (!test::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed; the printed hyphen is not checked";
    const QStringList narrowPage = test::pdfPages(pdfOf(doc)).value(0).split(u'\n');
    EXPECT_EQ(narrowPage.value(0).trimmed(), QStringLiteral("Er zeigt große Leistungs-"));
    EXPECT_EQ(narrowPage.value(1).trimmed(), QStringLiteral("bereitschaft."));
    const QString widePage = test::pdfPages(pdfOf(wide)).value(0);
    EXPECT_EQ(widePage.split(u'\n').value(0).trimmed(), QStringLiteral("Er zeigt große Leistungsbereitschaft."));
    EXPECT_FALSE(widePage.contains(QChar(0x00AD)));
}

TEST(RichTextLayout, SameLineBreaksOnScreenInPdfAndOnAPrinter)
{
    Document doc;
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
    QString text;
    for (int i = 0; i < 6; ++i)
        text += Remark + QStringLiteral("\n");
    doc.body().setText(text);
    const std::vector<int> before = lineStarts(doc.body());

    // Screen: a 96-dpi image at 75 % zoom.
    const QImage screen = test::pageImage(doc, 1, 75, QSize(600, 800));
    EXPECT_EQ(lineStarts(doc.body()), before);
    int ink = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x)
            ink += qGray(screen.pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 1000) << "nothing drawn";
    // Nothing inside the left margin (56.7 twips at this scale).
    for (int y = 0; y < 800; ++y)
        ASSERT_EQ(qGray(screen.pixel(50, y)), 255) << y;

    // PDF at 1440 dpi, and a printer at 600 dpi.
    const QByteArray pdf = pdfOf(doc);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("druck.pdf")));
    printer.setResolution(600);
    ASSERT_TRUE(drucke(doc, printer).ok);
    EXPECT_EQ(lineStarts(doc.body()), before);
    QFile printed(dir.filePath(QStringLiteral("druck.pdf")));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray printerPdf = printed.readAll();
    EXPECT_EQ(test::pdfPageCount(pdf), test::pdfPageCount(printerPdf));

    if (!test::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed; printed lines are not compared";
    QStringList expected;
    const TextFlow& t = doc.body();
    for (int k = 0; k < t.ZeilenZahl(); ++k) {
        const int end = k + 1 < t.ZeilenZahl() ? t.ZeilenAnfang(k + 1) : t.length();
        const QString line = t.text().mid(t.ZeilenAnfang(k), end - t.ZeilenAnfang(k)).trimmed();
        if (!line.isEmpty())
            expected << line;
    }
    auto pdfLines = [](const QByteArray& bytes) {
        QStringList out;
        for (const QString& page : test::pdfPages(bytes)) {
            for (const QString& l : page.split(u'\n')) {
                if (!l.trimmed().isEmpty())
                    out << l.trimmed();
            }
        }
        return out;
    };
    EXPECT_EQ(pdfLines(pdf), expected);
    EXPECT_EQ(pdfLines(printerPdf), expected);
}

TEST(RichTextLayout, FramedParagraphsKeepRoomForTheirLines)
{
    Document doc;
    remarkField(doc);
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("eins\nzwei\ndrei"));
    const int plain = t.TextAusdehnung()[1];
    ParaAttributes p;
    p.frameBits = frame::Top | frame::Bottom | frame::SingleLines | frame::Connected;
    p.frameWidth = 20;
    p.frameDistance = 60;
    p.spaceBefore = 50;
    t.setParaAttributes(5, 0, p); // "zwei"
    // Room for the line and its distance above and below; Qt lets the paragraph's own space
    // before merge with it (the larger of neighbouring spacings counts).
    EXPECT_EQ(t.TextAusdehnung()[1], plain + (50 + 80) + 80);
    EXPECT_EQ(t.paraAttributes(5, 0).spaceBefore, std::optional<int>(50)); // its own spacing only
    EXPECT_EQ(t.ZeilenAusdehnung(1)[1], 276 + 130);
    t.applyFrameBits(5, 0, (frame::Top | frame::Bottom) << 8);
    EXPECT_EQ(t.TextAusdehnung()[1], plain + 50);
    EXPECT_EQ(t.paraAttributes(5, 0).spaceBefore, std::optional<int>(50));
}

TEST(RichTextLayout, AFlowDrawsItselfScaledOntoAnyDevice)
{
    Document doc;
    remarkField(doc, 4 * TwipsPerCm);
    doc.body().setText(Remark);
    // A remark field on a 96-dpi screen: one twip is 1/15 pixel.
    const auto size = doc.body().TextAusdehnung();
    QImage screen(4 * TwipsPerCm / 15 + 10, size[1] / 15 + 10, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter p(&screen);
    p.scale(1 / 15.0, 1 / 15.0);
    doc.body().draw(&p, QRectF(0, 0, 4 * TwipsPerCm, size[1]));
    p.end();
    int ink = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x)
            ink += qGray(screen.pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 500);
    // The last line ends inside the image: the whole text is there at this scale.
    const int lastLineTop = doc.body().ZeilenAusdehnung(doc.body().ZeilenZahl() - 1)[1] / 15;
    int inkBelow = 0;
    for (int y = lastLineTop; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x)
            inkBelow += qGray(screen.pixel(x, y)) < 128;
    }
    EXPECT_GT(inkBelow, 0);
}

TEST(RichTextUnits, HalvesRoundToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(1417.5), 1418); // 2.5 cm
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    EXPECT_EQ(roundHalfEven(566.9999), 567);
}

} // namespace

// A picture takes the room Qt gives it: its width and height as whole 96-dpi pixels (15
// twips each), whatever draws it; so a picture 1,000 or 1,010 twips wide fills a line of 1,005.
TEST(RichTextLayout, APictureTakesItsSizeInWholePixels)
{
    struct Fall {
        int breite, hoehe;  // as placed, twips
        int zeile;          // the line's width it fills
    };
    for (const Fall f : {Fall{1440, 1080, 1440}, Fall{1000, 700, 1005}, Fall{1010, 700, 1005}}) {
        SCOPED_TRACE(f.breite);
        const auto doc = velto::richtext::test::readRtf(velto::richtext::test::arialRtf(
            "{\\pict\\pngblip\\picw4\\pich3\\picwgoal" + QByteArray::number(f.breite) + "\\pichgoal"
            + QByteArray::number(f.hoehe) + " " + velto::richtext::test::samplePng().toHex() + "}"));
        ASSERT_EQ(doc->body().ZeilenZahl(), 1);
        EXPECT_EQ(doc->body().ZeilenAusdehnung(0)[2], f.zeile);
    }
}

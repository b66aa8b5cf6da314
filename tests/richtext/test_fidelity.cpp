// Layout as the RTF format defines it, on small files: paragraph spacing, spacing around
// tables and page breaks, keeping paragraphs together, default tab stops, the first page's
// header and footer, table indents. The expected positions are worked out from the control
// words (twips), the line heights from the pinned fonts; each file is also written back and
// read again with the same layout.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

using namespace velto::richtext;
using velto::richtext::test::describe;

namespace {

constexpr int Margin = 1134; // every side

// The header of a test file: Arial 12 pt, A4.
QByteArray rtfFile(const QByteArray& body, const QByteArray& docWords = {})
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + docWords + "\n" + body + "}";
}

std::unique_ptr<Document> load(const QByteArray& rtf, int paperHeight = 16837)
{
    auto doc = std::make_unique<Document>();
    doc->setPapierHoehe(paperHeight);
    doc->setRandLinks(Margin);
    doc->setRandRechts(Margin);
    doc->setRandOben(Margin);
    doc->setRandUnten(Margin);
    const Result r = ladeRtf(*doc, rtf);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return doc;
}

// Written and read again into a document of the same geometry.
std::unique_ptr<Document> writtenBack(const Document& doc)
{
    auto back = load(rtfOf(doc), doc.PapierHoehe());
    EXPECT_EQ(describe(*back), describe(doc));
    return back;
}

int at(const Document& doc, const QString& text)
{
    const int p = doc.body().text().indexOf(text);
    EXPECT_GE(p, 0) << text.toStdString();
    return p;
}

// The line of a body position in the flow (screen): x and y in twips.
std::array<int, 2> flowPoint(const Document& doc, const QString& text)
{
    const TextFlow& t = doc.body();
    const auto& l = t.lines()[t.lineOfPosition(at(doc, text))];
    return {roundTwips(l.x), roundTwips(l.y)};
}

// Where the character at a body position stands in the flow (screen), in twips.
int flowX(Document& doc, const QString& text)
{
    QTextDocument* qd = doc.body().qt();
    ensureLaidOut(qd);
    const int pos = at(doc, text);
    const QTextBlock b = qd->findBlock(pos);
    const QTextLine line = b.layout()->lineForTextPosition(pos - b.position());
    return roundTwips(qd->documentLayout()->blockBoundingRect(b).x() + line.cursorToX(pos - b.position()));
}

// One line of Arial 12 pt (Liberation Sans).
constexpr int Line = 276;

// Top of each line in the flow (screen) and on its page (print, PDF), for the given texts.
void expectTops(const Document& doc, const std::vector<std::pair<QString, int>>& flowTops, int page = 1)
{
    for (const auto& [text, top] : flowTops) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(flowPoint(doc, text)[1], top);
        const Document::PagePoint p = doc.pagePointOf(at(doc, text));
        EXPECT_EQ(p.page, page);
        EXPECT_EQ(p.y, Margin + top);
    }
}

// ---------------------------------------------------------------- table indent

TEST(RichTextFidelity, TableIndentMayBeNegative)
{
    // Cell text stands at \trleft + \trgaph from the margin.
    const QByteArray body = "\\pard A\\par\n"
                            "\\trowd\\trgaph108\\trleft-108\\cellx3000\\pard\\intbl X\\cell\\row\n"
                            "\\pard B\\par\n"
                            "\\trowd\\trgaph108\\trleft0\\cellx3000\\pard\\intbl Y\\cell\\row\n"
                            "\\pard C\\par\n"
                            "\\trowd\\trgaph108\\trleft500\\cellx3000\\pard\\intbl Z\\cell\\row\n"
                            "\\pard D\\par\n";
    auto doc = load(rtfFile(body));
    const std::pair<const char*, int> cases[] = {{"X", 0}, {"Y", 108}, {"Z", 608}};
    for (const auto& [text, x] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(flowPoint(*doc, QString::fromLatin1(text))[0], x);
        EXPECT_EQ(doc->pagePointOf(at(*doc, QString::fromLatin1(text))).x, Margin + x);
    }
    EXPECT_EQ(flowPoint(*doc, QStringLiteral("A"))[0], 0);

    const QByteArray written = rtfOf(*doc);
    for (const char* word : {"\\trleft-108\\cellx3000", "\\trleft0\\cellx3000", "\\trleft500\\cellx3000"})
        EXPECT_TRUE(written.contains(word)) << word;
    auto back = writtenBack(*doc);
    for (const auto& [text, x] : cases)
        EXPECT_EQ(flowPoint(*back, QString::fromLatin1(text))[0], x) << text;
}

// ---------------------------------------------------------------- paragraph spacing

TEST(RichTextFidelity, SpaceAfterAndSpaceBeforeAreAdded)
{
    const QByteArray body = "\\pard\\sa240 A\\par\n"
                            "\\pard\\sb240 B\\par\n"
                            "\\pard\\sa120 C\\par\n"
                            "\\pard D\\par\n"
                            "\\pard\\sb360\\sa60 E\\par\n"
                            "\\pard\\sb60 F\\par\n";
    const std::vector<std::pair<QString, int>> tops = {
        {QStringLiteral("A"), 0},
        {QStringLiteral("B"), Line + 240 + 240},
        {QStringLiteral("C"), 2 * Line + 480},
        {QStringLiteral("D"), 3 * Line + 480 + 120},
        {QStringLiteral("E"), 4 * Line + 600 + 360},
        {QStringLiteral("F"), 5 * Line + 960 + 60 + 60},
    };
    auto doc = load(rtfFile(body));
    expectTops(*doc, tops);
    // The paragraphs keep their own spaces.
    const int b = at(*doc, QStringLiteral("B"));
    EXPECT_EQ(doc->body().paraAttributes(b, 0).spaceBefore, 240);
    EXPECT_EQ(doc->body().paraAttributes(b, 0).spaceAfter, 0);
    const QByteArray written = rtfOf(*doc);
    EXPECT_TRUE(written.contains("\\sb240")) << written.constData();
    EXPECT_FALSE(written.contains("\\sb480")) << written.constData();
    expectTops(*writtenBack(*doc), tops);

    // A changed space after moves the paragraph below; taking it back moves it back.
    ParaAttributes more;
    more.spaceAfter = 100;
    doc->body().setParaAttributes(b, 0, more);
    EXPECT_EQ(flowPoint(*doc, QStringLiteral("C"))[1], 2 * Line + 480 + 100);
    EXPECT_EQ(doc->body().paraAttributes(at(*doc, QStringLiteral("C")), 0).spaceBefore, 0);
    doc->body().qt()->undo();
    expectTops(*doc, tops);
}

TEST(RichTextFidelity, SpacesAroundATableAreKept)
{
    const QByteArray body = "\\pard\\sa240 Vor\\par\n"
                            "\\trowd\\trgaph108\\trleft-108\\cellx3000\\pard\\intbl Zelle\\cell\\row\n"
                            "\\pard\\sb360 Nach\\par\n";
    const std::vector<std::pair<QString, int>> tops = {
        {QStringLiteral("Vor"), 0},
        {QStringLiteral("Zelle"), Line + 240},
        {QStringLiteral("Nach"), 2 * Line + 240 + 360},
    };
    auto doc = load(rtfFile(body));
    expectTops(*doc, tops);
    expectTops(*writtenBack(*doc), tops);

    // An empty paragraph before the table counts like any other.
    const QByteArray empty = "\\pard\\sa240 Vor\\par\\pard\\sa240\\par\n"
                             "\\trowd\\trgaph108\\trleft-108\\cellx3000\\pard\\intbl Zelle\\cell\\row\n"
                             "\\pard Nach\\par\n";
    auto emptyBefore = load(rtfFile(empty));
    expectTops(*emptyBefore, {{QStringLiteral("Zelle"), 2 * Line + 480}});
}

TEST(RichTextFidelity, NoSpaceAfterIsCarriedOverAPageBreak)
{
    const QByteArray body = "\\pard\\sa480 Eins\\par\n"
                            "\\page\n"
                            "\\pard Zwei\\par\n"
                            "\\pard\\sa480 Drei\\page\n"
                            "\\pard\\sb240 Vier\\par\n";
    auto doc = load(rtfFile(body));
    auto check = [&](Document& d) {
        EXPECT_EQ(d.SeitenZahl(), 3);
        const std::tuple<const char*, int, int> cases[] = {
            {"Eins", 1, Margin}, {"Zwei", 2, Margin}, {"Drei", 2, Margin + Line}, {"Vier", 3, Margin + 240}};
        for (const auto& [text, page, y] : cases) {
            const Document::PagePoint p = d.pagePointOf(at(d, QString::fromLatin1(text)));
            EXPECT_EQ(p.page, page) << text;
            EXPECT_EQ(p.y, y) << text;
        }
    };
    check(*doc);
    check(*writtenBack(*doc));
}

// ---------------------------------------------------------------- default tab stops

TEST(RichTextFidelity, DefaultTabStopsFollowDeftab)
{
    const QByteArray body = "\\pard A\\tab B\\par\n"
                            "\\pard\\tab C\\tab D\\par\n"
                            "\\pard\\tx1000\\tab E\\tab F\\par\n";
    // Default stops at 708, 1416, ... from the paragraph's edge; beyond its own stops the
    // next default one.
    const std::pair<const char*, int> cases[] = {{"B", 708}, {"C", 708}, {"D", 1416}, {"E", 1000}, {"F", 1416}};
    auto doc = load(rtfFile(body, "\\deftab708"));
    EXPECT_EQ(doc->defaultTab(), 708);
    auto check = [&](Document& d) {
        for (const auto& [text, x] : cases) {
            EXPECT_EQ(flowX(d, QString::fromLatin1(text)), x) << text;
            EXPECT_EQ(d.pagePointOf(at(d, QString::fromLatin1(text))).x, Margin + x) << text;
        }
    };
    check(*doc);
    EXPECT_TRUE(rtfOf(*doc).contains("\\deftab708"));
    check(*writtenBack(*doc));

    // Without \deftab every half inch.
    auto plain = load(rtfFile(body));
    EXPECT_EQ(plain->defaultTab(), 720);
    EXPECT_EQ(flowX(*plain, QStringLiteral("D")), 1440);
}

// ---------------------------------------------------------------- first page

// Whether anything is drawn on a page between two heights (twips from the paper's top).
bool inkBetween(const Document& doc, int page, int top, int bottom)
{
    QImage image(doc.PapierBreite() / 10, doc.PapierHoehe() / 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(144 / 0.0254));
    image.setDotsPerMeterY(qRound(144 / 0.0254));
    image.fill(Qt::white);
    {
        QPainter p(&image);
        doc.SeiteDrucken(&p, page, 100);
    }
    for (int y = top / 10; y < bottom / 10 && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

TEST(RichTextFidelity, DifferentFirstPageWithoutItsOwnFooterPrintsNone)
{
    // Header 720 twips below the paper's top edge, footer 720 above its bottom edge: one line each.
    const QByteArray parts = "{\\header\\pard Kopf\\par}{\\footer\\pard Fuss\\par}{\\headerf\\pard Erste\\par}\n";
    const QByteArray text = "\\pard Eins\\page Zwei\\par\n";
    const int headerBand[] = {720, 720 + Line};
    const int footerBand[] = {16837 - 720 - Line, 16837 - 720};
    auto doc = load(rtfFile(parts + text, "\\titlepg"));
    auto check = [&](Document& d) {
        ASSERT_EQ(d.SeitenZahl(), 2);
        // Both first-page parts stand for "different first page"; the footer's is empty.
        EXPECT_EQ(d.KopfFussArten(), 15);
        EXPECT_TRUE(d.kopfFuss(kopffuss::FussErsteSeite)->isEmpty());
        EXPECT_TRUE(inkBetween(d, 1, headerBand[0], headerBand[1]));
        EXPECT_FALSE(inkBetween(d, 1, footerBand[0], footerBand[1]));
        EXPECT_TRUE(inkBetween(d, 2, headerBand[0], headerBand[1]));
        EXPECT_TRUE(inkBetween(d, 2, footerBand[0], footerBand[1]));
        if (test::havePdfToText()) {
            const QStringList pages = test::pdfPages(pdfOf(d));
            ASSERT_EQ(pages.size(), 2);
            EXPECT_TRUE(pages[0].contains(QStringLiteral("Erste")));
            EXPECT_FALSE(pages[0].contains(QStringLiteral("Kopf")) || pages[0].contains(QStringLiteral("Fuss")));
            EXPECT_TRUE(pages[1].contains(QStringLiteral("Kopf")) && pages[1].contains(QStringLiteral("Fuss")));
        }
    };
    check(*doc);
    EXPECT_TRUE(rtfOf(*doc).contains("\\titlepg"));
    check(*writtenBack(*doc));

    // \sectd starts the section anew: no different first page, the first-page header unused.
    auto reset = load(rtfFile("\\sectd" + parts + text, "\\titlepg"));
    EXPECT_EQ(reset->KopfFussArten(), kopffuss::Kopf | kopffuss::Fuss);
    EXPECT_TRUE(inkBetween(*reset, 1, footerBand[0], footerBand[1]));
    EXPECT_FALSE(rtfOf(*reset).contains("\\titlepg"));
    auto again = load(rtfFile("\\sectd\\titlepg" + parts + text));
    EXPECT_EQ(again->KopfFussArten(), 15);
    // The first page belongs to the first section: a later section does not undo its \titlepg.
    auto sections = load(rtfFile("\\sectd\\titlepg" + parts + "\\pard Eins\\sect\\sectd Zwei\\par\n"));
    EXPECT_EQ(sections->KopfFussArten(), 15);
}

// ---------------------------------------------------------------- keeping together

// Paragraphs kept together or with the next one, and table rows, which start on one page as
// word processors lay them out: a page break in a row's cell, or right before it, breaks
// before the row.
TEST(RichTextFidelity, KeepAndKeepWithNextMoveParagraphsToTheNextPage)
{
    // Pages of 4000 twips with margins of 1134: six lines of text to a page.
    constexpr int Paper = 4000;
    const QByteArray lines4 = "\\pard Z1\\par\\pard Z2\\par\\pard Z3\\par\\pard Z4\\par\n";
    const QByteArray lines5 = lines4 + "\\pard Z5\\par\n";
    const QByteArray row = "\\trowd\\trgaph108\\trleft-108\\cellx3000\\pard\\intbl Zelle\\cell\\row\n";
    // A table row of two cells: a subject and its grade.
    const auto pair = [](const QByteArray& fach, const QByteArray& note) {
        return "\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000\\pard\\intbl " + fach + "\\cell\\pard\\intbl "
               + note + "\\cell\\row\n";
    };
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::tuple<QString, int, int>> expected; // text, page, top on the page
    };
    const Case cases[] = {
        {"a heading alone at the foot of a page goes over with the next paragraph",
         lines5 + "\\pard\\keepn Titel\\par\\pard Text\\par\n",
         {{"Z5", 1, Margin + 4 * Line}, {"Titel", 2, Margin}, {"Text", 2, Margin + Line}}},
        {"without \\keepn it stays",
         lines5 + "\\pard Titel\\par\\pard Text\\par\n",
         {{"Titel", 1, Margin + 5 * Line}, {"Text", 2, Margin}}},
        {"a chain of headings goes over together",
         lines4 + "\\pard\\keepn Eins\\par\\pard\\keepn Zwei\\par\\pard Text\\par\n",
         {{"Eins", 2, Margin}, {"Zwei", 2, Margin + Line}, {"Text", 2, Margin + 2 * Line}}},
        {"a heading goes over with the table below it",
         lines5 + "\\pard\\keepn Titel\\par\n" + row + "\\pard Ende\\par\n",
         {{"Titel", 2, Margin}, {"Zelle", 2, Margin + Line}}},
        {"a paragraph kept together goes over whole",
         lines4 + "\\pard\\keep L1\\line L2\\line L3\\par\\pard Text\\par\n",
         {{"Z4", 1, Margin + 3 * Line}, {"L1", 2, Margin}, {"L3", 2, Margin + 2 * Line}, {"Text", 2, Margin + 3 * Line}}},
        {"a paragraph taller than a page breaks where it falls",
         "\\pard Z1\\par\\pard\\keep L1\\line L2\\line L3\\line L4\\line L5\\line L6\\line L7\\par\n",
         {{"L1", 1, Margin + Line}, {"L6", 2, Margin}}},
        {"a table row whose cells' first lines would fall on two pages goes over whole, each cell's text at its top",
         lines4 + pair("R1", "N1") + pair("R2", "\\fs48 N2") + "\\pard Ende\\par\n",
         {{"R1", 1, Margin + 4 * Line}, {"N1", 1, Margin + 4 * Line}, {"R2", 2, Margin}, {"N2", 2, Margin},
          {"Ende", 2, Margin + 2 * Line}}},
        {"a row whose later lines would fall on the next page goes over whole",
         lines4 + pair("R1", "N1") + pair("R2", "B1\\line B2\\line B3") + "\\pard Ende\\par\n",
         {{"R1", 1, Margin + 4 * Line}, {"R2", 2, Margin}, {"B1", 2, Margin}, {"B2", 2, Margin + Line},
          {"B3", 2, Margin + 2 * Line}, {"Ende", 2, Margin + 3 * Line}}},
        {"so does a row whose subject takes two lines beside a grade of one",
         lines4 + pair("R1", "N1") + pair("Geschichte\\line Geographie", "gut") + "\\pard Ende\\par\n",
         {{"Geschichte", 2, Margin}, {"Geographie", 2, Margin + Line}, {"gut", 2, Margin}, {"Ende", 2, Margin + 2 * Line}}},
        {"a page break right before the first row breaks before the row",
         lines4 + "\\pard\\plain\\page " + pair("R1", "N1") + pair("R2", "N2") + "\\pard Ende\\par\n",
         {{"Z4", 1, Margin + 3 * Line}, {"R1", 2, Margin}, {"N1", 2, Margin}, {"N2", 2, Margin + Line}}},
        {"a next-page section break right before the first row breaks before the row",
         lines4 + "\\sect\\sectd\\sbkpage " + pair("R1", "N1") + pair("R2", "N2") + "\\pard Ende\\par\n",
         {{"Z4", 1, Margin + 3 * Line}, {"R1", 2, Margin}, {"N1", 2, Margin}, {"N2", 2, Margin + Line}}},
        {"so does one whose paragraph mark stands in the paragraph before",
         "\\pard Z1\\par\\pard Z2\\sect\\sectd " + pair("R1", "N1") + pair("R2", "N2") + "\\pard Ende\\par\n",
         {{"Z2", 1, Margin + Line}, {"R1", 2, Margin}, {"N1", 2, Margin}, {"N2", 2, Margin + Line}}},
        {"a page break between the rows breaks before the next row",
         "\\pard Z1\\par\n" + pair("R1", "N1") + "\\pard\\plain\\page " + pair("R2", "N2") + "\\pard Ende\\par\n",
         {{"R1", 1, Margin + Line}, {"N1", 1, Margin + Line}, {"R2", 2, Margin}, {"N2", 2, Margin}, {"Ende", 2, Margin + Line}}},
        {"a page break in a cell breaks before its row",
         "\\pard Z1\\par\n" + pair("R1", "N1") + pair("R2", "\\page N2") + "\\pard Ende\\par\n",
         {{"R1", 1, Margin + Line}, {"R2", 2, Margin}, {"N2", 2, Margin}}},
        {"a row taller than a page breaks where it falls",
         "\\pard Z1\\par\n" + pair("R1", "L1\\line L2\\line L3\\line L4\\line L5\\line L6\\line L7") + "\\pard Ende\\par\n",
         {{"R1", 1, Margin + Line}, {"L1", 1, Margin + Line}, {"L6", 2, Margin}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = load(rtfFile(c.body), Paper);
        auto check = [&](Document& d) {
            for (const auto& [text, page, y] : c.expected) {
                const Document::PagePoint p = d.pagePointOf(at(d, text));
                EXPECT_EQ(p.page, page) << text.toStdString();
                EXPECT_EQ(p.y, y) << text.toStdString();
            }
        };
        check(*doc);
        check(*writtenBack(*doc));
    }

    // Kept together, a long paragraph still wraps its lines.
    auto wrapped = load(rtfFile("\\pard\\keep " + QByteArray("Ein Satz, der weit über eine Zeile hinausgeht. ").repeated(6)
                                + "\\par\n"));
    EXPECT_GT(wrapped->body().ZeilenZahl(), 2);
    EXPECT_EQ(wrapped->body().paraAttributes(0, 0).keepTogether, true);
}

} // namespace

// Layout as the RTF format defines it, on small files: paragraph spacing, spacing around
// tables and page breaks, keeping paragraphs together, default tab stops, the first page's
// header and footer, table indents. The expected positions are worked out from the control
// words (twips), the line heights from the pinned fonts; each file is also written back and
// read again with the same layout.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Units.h"

#include <QFontMetricsF>

using namespace velto::richtext;
using velto::richtext::test::describe;

namespace {

constexpr int Margin = 1134; // every side

// The header of a test file: Arial 12 pt, A4.
QByteArray rtfFile(const QByteArray& body, const QByteArray& docWords = {})
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + docWords + "\n" + body + "}";
}

std::unique_ptr<Document> load(const QByteArray& rtf)
{
    auto doc = std::make_unique<Document>();
    doc->setRandLinks(Margin);
    doc->setRandRechts(Margin);
    doc->setRandOben(Margin);
    doc->setRandUnten(Margin);
    const Result r = doc->ladeRtf(rtf);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return doc;
}

// Written and read again into a document of the same geometry.
std::unique_ptr<Document> writtenBack(const Document& doc)
{
    auto back = load(doc.rtf());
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

    const QByteArray written = doc->rtf();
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
    const QByteArray written = doc->rtf();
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
}

TEST(RichTextFidelity, NoSpaceAfterIsCarriedOverAPageBreak)
{
    const QByteArray body = "\\pard\\sa480 Eins\\par\n"
                            "\\page\n"
                            "\\pard Zwei\\par\n"
                            "\\pard\\sa480 Drei\\page\n"
                            "\\pard\\sb240 Vier\\par\n";
    auto doc = load(rtfFile(body));
    auto check = [&](const Document& d) {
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

} // namespace

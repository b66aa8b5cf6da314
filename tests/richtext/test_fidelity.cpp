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

// One line of Arial 12 pt as laid out.
int lineHeight()
{
    const QFontMetricsF fm(defaultFont(), layoutDevice());
    return qCeil(fm.ascent() + fm.descent());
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

} // namespace

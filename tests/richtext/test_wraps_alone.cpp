// Where a paragraph's lines wrap, told by laying it out alone in the room the pages give it
// (Document::wrapsAlone): the same wraps as the pages have, in the text and in table cells of
// every shape a template gives them; no layout of the pages for it, however often the text
// changes in between; a room the pages do not give (a column grown for what it holds) found
// when the pages are laid out.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/PlainText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace velto::richtext;
using velto::richtext::test::readRtf;

namespace {


QByteArray rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}{\\f2\\fmodern Courier New;}}"
           "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\\f0\\fs22 "
        + body + "}";
}

// A row of cells at the right edges `edges`, with the row's gap and left edge of a template and
// each cell's borders as given (RTF border words, before each \\cellx), holding `cells`.
QByteArray row(const QList<int>& edges, const QList<QByteArray>& cells, const QByteArray& borders = {},
               const QByteArray& gap = "\\trgaph108\\trleft-108")
{
    QByteArray r = "\\trowd" + gap;
    for (const int e : edges)
        r += borders + "\\cellx" + QByteArray::number(e);
    r += "\\pard\\intbl ";
    for (const QByteArray& c : cells)
        r += c + "\\cell ";
    return r + "\\row ";
}

const QByteArray Satz = "Jonas arbeitet im Unterricht aufmerksam mit, seine Beitr\\'e4ge zeugen von gutem Verst\\'e4ndnis. ";
const QByteArray Box = "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 ";
const QByteArray Dick = "\\clbrdrt\\brdrs\\brdrw30 \\clbrdrl\\brdrs\\brdrw45 \\clbrdrb\\brdrs\\brdrw30 \\clbrdrr\\brdrs\\brdrw15 ";

struct Fall {
    const char* was;
    QByteArray body;
};

// Each case's every paragraph: wrapsAlone tells it, and tells what the pages tell.
void expectAsPages(const Fall& f)
{
    SCOPED_TRACE(f.was);
    std::unique_ptr<Document> doc = readRtf(rtf(f.body));
    ASSERT_TRUE(doc);
    const QTextDocument* qt = doc->body().qt();
    int gefragt = 0;
    int umbrochen = 0;
    for (QTextBlock b = qt->begin(); b.isValid(); b = b.next()) {
        if (b.length() == 1 && qt->characterAt(b.position()).unicode() == FrameStart)
            continue;
        const int first = b.position();
        const int last = b.position() + b.length() - 1;
        const std::optional<std::vector<int>> alone = doc->wrapsAlone(first, last);
        ASSERT_TRUE(alone) << b.text().toStdString();
        EXPECT_EQ(*alone, doc->wrapsWithin(first, last)) << b.text().toStdString();
        ++gefragt;
        umbrochen += alone->empty() ? 0 : 1;
    }
    EXPECT_GT(gefragt, 0);
    // Every case holds paragraphs whose lines wrap.
    EXPECT_GT(umbrochen, 0);
    EXPECT_TRUE(doc->roomsAloneHeld());
}

} // namespace

TEST(WrapsAlone, AsThePagesWrapThem)
{
    const QByteArray lang = Satz + Satz + Satz;
    const Fall faelle[] = {
        {"text of the page", "\\pard " + lang + "\\par " + Satz + "\\par "},
        {"indents and a first line further in", "\\pard\\li567\\ri851\\fi-283 " + lang + "\\par\\pard\\li0\\fi720 " + lang + "\\par "},
        {"justified, fonts and sizes mixed, letters spaced",
         "\\pard\\qj " + Satz + "{\\b " + Satz + "}{\\f1\\fs28 " + Satz + "}{\\expndtw20 " + Satz + "}{\\f2\\fs16 " + Satz + "}\\par "},
        {"tab stops and a line break", "\\pard\\tx2268\\tqr\\tx9000 Deutsch\\tab befriedigend\\tab 3 " + Satz + "\\line " + Satz + "\\par "},
        {"a tab stop far in", "\\pard\\tx6000 Deutsch\\tab " + Satz + "\\par "},
        {"the same text in other fonts", "\\pard " + lang + "\\par {\\f1\\fs28 " + lang + "}\\par {\\b " + lang + "}\\par "},
        {"optional hyphens, hyphens and slashes",
         "\\pard befrie\\-digend be\\-frie\\-di\\-gend Heimat- und Sachunterricht/Werken Religionslehre/Ethik " + Satz + "\\par "},
        {"a word wider than the line", "\\pard " + QByteArray("Donaudampfschifffahrtsgesellschaftskapit\\'e4n").repeated(4) + "\\par "},
        {"grade table of a template",
         row({3000, 4000, 7000, 8000}, {"Deutsch", "befriedigend", "Heimat- und Sachunterricht, Werken und Gestalten", "ausreichend"}, Box)
             + row({3000, 4000, 7000, 8000}, {"Mathematik", "mangelhaft", "Religionslehre", "ungen\\'fcgend"}, Box)
             + "\\pard\\par "},
        {"narrow cells, thick and uneven borders",
         row({900, 1500, 2300, 3100}, {"befriedigend", "sehr gut", "ausreichend", Satz}, Dick)
             + row({900, 1500, 2300, 3100}, {"mangelhaft", "befriedigend", "gut", "ungen\\'fcgend"}, Box, "\\trgaph115\\trleft-108")
             + "\\pard\\par "},
        {"cells merged across", "\\trowd\\trgaph108\\trleft-108" + Box + "\\clmgf\\cellx2000" + Box + "\\clmrg\\cellx4000" + Box
                                    + "\\cellx6000\\pard\\intbl " + Satz + "\\cell \\cell mangelhaft befriedigend\\cell \\row "
             + row({2000, 4000, 6000}, {"a", Satz, "b"}, Box) + "\\pard\\par "},
        {"cell paddings of their own",
         "\\trowd\\trgaph108\\trleft-108\\clpadl200\\clpadfl3\\clpadr57\\clpadfr3\\cellx2500\\cellx5000\\pard\\intbl "
             + Satz + "\\cell " + Satz + "\\cell \\row \\pard\\par "},
        {"several paragraphs in a cell, indented", row({4000, 8000}, {Satz + "\\par\\li300\\ri200 " + Satz, "\\qc " + Satz}, Box)
                                                        + "\\pard\\par "},
    };
    for (const Fall& f : faelle)
        expectAsPages(f);
}

// A field's text changed again and again, each time asked where its lines wrap: no layout of
// the pages for it, and each answer what the pages tell once laid out.
TEST(WrapsAlone, LaysNoPagesOutForTheQuestions)
{
    std::unique_ptr<Document> doc =
        readRtf(rtf(row({3000, 4700}, {"Deutsch", "Note"}, Box) + row({3000, 4700}, {"Mathematik", "Note"}, Box) + "\\pard\\par "));
    ASSERT_TRUE(doc);
    TextFlow& t = doc->body();
    const int id = t.FeldEinfuegen(t.cellStart(1, 1, 2) - 1, 4, QString());
    ASSERT_GT(id, 0);
    ASSERT_EQ(doc->SeitenZahl(), 1);
    const quint64 vorher = pageLayouts();
    const quint64 allein = paragraphsAlone();
    const QStringList texte = {QStringLiteral("befriedigend"), QStringLiteral("be\u00ADfrie\u00ADdi\u00ADgend"),
                               QStringLiteral("sehr gut"), QStringLiteral("-----------------------------"),
                               QStringLiteral("---"), QStringLiteral("ungenügend")};
    std::vector<std::vector<int>> antworten;
    for (const QString& text : texte) {
        ASSERT_TRUE(t.setFeldText(id, text));
        const std::optional<std::vector<int>> w = doc->wrapsAlone(t.FeldAnfang(id) - 1, t.FeldEnde(id) - 1);
        ASSERT_TRUE(w);
        antworten.push_back(*w);
    }
    EXPECT_EQ(pageLayouts(), vorher);
    EXPECT_EQ(paragraphsAlone() - allein, quint64(texte.size()));
    // The pages laid out for each text tell the same.
    for (qsizetype i = 0; i < texte.size(); ++i) {
        ASSERT_TRUE(t.setFeldText(id, texte[i]));
        EXPECT_EQ(doc->wrapsWithin(t.FeldAnfang(id) - 1, t.FeldEnde(id) - 1), antworten[size_t(i)]) << texte[i].toStdString();
    }
    // Some texts wrap in the narrow cell, some do not.
    EXPECT_TRUE(antworten[2].empty());
    EXPECT_FALSE(antworten[3].empty());
    EXPECT_TRUE(doc->roomsAloneHeld());
}

// Where the formats do not tell a cell's room, the pages are asked; where the pages give a
// cell more room than its column's width (a line in it that must not break, wider than the
// column), the check after the layout tells it.
TEST(WrapsAlone, RoomsNotToldOrNotHeld)
{
    {
        std::unique_ptr<Document> doc = readRtf(rtf("\\pard " + Satz + "\\par "));
        ASSERT_TRUE(doc);
        TextFlow& t = doc->body();
        const int table = t.insertTable(t.length(), 1, 2, 6000);
        QTextTable* q = t.table(table);
        QTextTableFormat tf = q->format();
        tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::PercentageLength, 50)});
        q->setFormat(tf);
        t.setCellText(table, 1, 1, QString::fromUtf8(Satz));
        const int an = t.cellStart(table, 1, 1) - 1;
        EXPECT_FALSE(doc->wrapsAlone(an, an + t.cellLength(table, 1, 1) - 1));
    }
    {
        std::unique_ptr<Document> doc = readRtf(rtf(row({1500, 6000}, {"Deutsch", "gut"}, Box)
                                                    + row({1500, 6000}, {"Mathematik", "gut"}, Box) + "\\pard\\par "));
        ASSERT_TRUE(doc);
        TextFlow& t = doc->body();
        const int an = t.cellStart(1, 2, 1) - 1;
        const std::optional<std::vector<int>> w = doc->wrapsAlone(an, an + t.cellLength(1, 2, 1) - 1);
        ASSERT_TRUE(w);
        EXPECT_TRUE(doc->roomsAloneHeld());
        // The first row's subject becomes a line that must not break, far wider than its column.
        ASSERT_TRUE(t.setCellText(1, 1, 1, QStringLiteral("Heimat- und Sachunterricht mit Werken und Gestalten")));
        QTextCursor c(t.qt()->findBlock(t.cellStart(1, 1, 1) - 1));
        QTextBlockFormat bf = c.blockFormat();
        bf.setNonBreakableLines(true);
        c.setBlockFormat(bf);
        ASSERT_TRUE(doc->wrapsAlone(an, an + t.cellLength(1, 2, 1) - 1));
        EXPECT_FALSE(doc->roomsAloneHeld());
        // Asked again, nothing is left to check.
        EXPECT_TRUE(doc->roomsAloneHeld());
    }
    {
        // Rows whose cells' edges differ by a twip or two give the table columns of that width,
        // which Qt widens to hold a letter: the cells beside them get other rooms.
        std::unique_ptr<Document> doc = readRtf(rtf(row({900, 1500, 2300, 3100}, {"befriedigend", "sehr gut", "ausreichend", Satz}, Box)
                                                    + row({1000, 1700, 2301, 3099}, {"mangelhaft", "befriedigend", "gut", "gut"}, Box,
                                                          "\\trgaph115\\trleft0")
                                                    + "\\pard\\par "));
        ASSERT_TRUE(doc);
        const QTextDocument* qt = doc->body().qt();
        for (QTextBlock b = qt->begin(); b.isValid(); b = b.next())
            (void)doc->wrapsAlone(b.position(), b.position() + b.length() - 1);
        EXPECT_FALSE(doc->roomsAloneHeld());
    }
}

// Plain text, positions, search, formats of ranges and paragraph frames of a text flow.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"

using namespace velto::richtext;

namespace {

TEST(RichTextText, BreaksOfEveryKindBecomeOneLineFeed)
{
    Document doc;
    TextFlow& t = doc.body();
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\n\r\nb\r"), QStringLiteral("a\n\nb\n")},
        {QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        t.setText(c.in);
        EXPECT_EQ(t.text(), c.out) << c.in.toStdString();
        EXPECT_EQ(t.length(), c.out.size());
    }
}

TEST(RichTextText, OptionalHyphenAndLineBreakKeepTheirCodes)
{
    Document doc;
    TextFlow& t = doc.body();
    const QString in = QStringLiteral("Zeug") + QChar(31) + QStringLiteral("nis") + QChar(11) + QStringLiteral("x\ty");
    t.setText(in);
    EXPECT_EQ(t.text(), in);
    EXPECT_EQ(t.qt()->characterAt(4), QChar(0x00AD));
    EXPECT_EQ(t.qt()->characterAt(8), QChar(QChar::LineSeparator));
    // Control characters other than these have no place in the text.
    t.setText(QStringLiteral("a") + QChar(7) + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(t.text(), QStringLiteral("ab"));
}

// A range of a text changed since it was last read whole is read from its paragraphs: every
// range, across paragraph breaks, table cells and their edges, an image, an optional hyphen
// and a forced line break, reads as the same range of the whole text.
TEST(RichTextText, ARangeOfAChangedTextReadsAsTheWholeTextHasIt)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Zeug") + QChar(31) + QStringLiteral("nis") + QChar(11) + QStringLiteral("x\ty\n\nEnde"));
    const int table = t.insertTable(6, 2, 2, 6000);
    t.setCellText(table, 1, 1, QStringLiteral("Deutsch"));
    t.setCellText(table, 1, 2, QStringLiteral("gut\nsehr"));
    const QString png = doc.addImageData(test::samplePng());
    ASSERT_TRUE(doc.BildAlsZeichen(t.length() - 2, png));
    const int n = t.length();
    for (int start = 0; start <= n; ++start)
        for (int len = 0; start + len <= n + 1 && len <= 40; ++len) {
            // Changed and changed back: the whole text is not read since.
            t.replaceRange(0, 0, QStringLiteral("#"));
            t.replaceRange(0, 1, QString());
            const QString range = t.textRange(start, len);
            EXPECT_EQ(range, t.text().mid(start, len)) << start << " " << len;
        }
}

TEST(RichTextText, ReplaceRangeKeepsFormattingAroundIt)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Er ist fleißig."));
    CharAttributes bold;
    bold.bold = true;
    t.setCharAttributes(7, 7, bold); // "fleißig"
    const int end = t.replaceRange(7, 7, QStringLiteral("sehr fleißig"));
    EXPECT_EQ(end, 19);
    EXPECT_EQ(t.text(), QStringLiteral("Er ist sehr fleißig."));
    EXPECT_EQ(t.charAttributes(7, 12).bold, std::optional<bool>(true));
    // Inserting at the caret takes the format of the character before it.
    t.replaceRange(19, 0, QStringLiteral("!"));
    EXPECT_EQ(t.charAttributes(19, 1).bold, std::optional<bool>(true));
    t.replaceRange(0, 0, QStringLiteral(">"));
    EXPECT_EQ(t.charAttributes(0, 1).bold, std::optional<bool>(false));
    // Deleting, and ranges beyond the end.
    t.replaceRange(0, 1, QString());
    t.replaceRange(100, 5, QStringLiteral("?"));
    EXPECT_EQ(t.text(), QStringLiteral("Er ist sehr fleißig!.?"));
    EXPECT_EQ(t.clampRange(5, -1), std::make_pair(5, 17));
    EXPECT_EQ(t.clampRange(-3, 2), std::make_pair(0, 2));
}

TEST(RichTextText, FindForwardAndBackward)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("#B1# und #B1#\nEnde\n"));
    EXPECT_EQ(t.find(QStringLiteral("#B1#"), 0, false), 0); // a match at 0 counts
    EXPECT_EQ(t.find(QStringLiteral("#B1#"), 1, false), 9);
    EXPECT_EQ(t.find(QStringLiteral("#B1#"), 10, false), -1);
    EXPECT_EQ(t.find(QStringLiteral("#b1#"), 0, false), -1);
    EXPECT_EQ(t.find(QStringLiteral("#b1#"), 0, false, false), 0);
    // Backward from the end finds the last line feed.
    EXPECT_EQ(t.find(QStringLiteral("\n"), t.length(), true), t.length() - 1);
    EXPECT_EQ(t.find(QStringLiteral("\n"), t.length() - 1, true), 13);
    EXPECT_EQ(t.find(QStringLiteral("#B1#"), 9, true), 0);
    EXPECT_EQ(t.find(QStringLiteral("#B1#"), 0, true), -1);
    EXPECT_EQ(t.find(QString(), 0, false), -1);
}

TEST(RichTextText, CharacterAttributesOfARangeAndMixedAnswers)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("eins zwei drei"));
    CharAttributes a;
    a.family = QStringLiteral("Times New Roman");
    a.pointSize = 10.5;
    a.italic = true;
    a.color = QColor(Qt::red);
    t.setCharAttributes(5, 4, a);
    const CharAttributes zwei = t.charAttributes(5, 4);
    EXPECT_EQ(zwei.family, std::optional<QString>(QStringLiteral("Times New Roman")));
    EXPECT_EQ(zwei.pointSize, std::optional<double>(10.5));
    EXPECT_EQ(zwei.italic, std::optional<bool>(true));
    EXPECT_EQ(zwei.bold, std::optional<bool>(false));
    EXPECT_EQ(zwei.color, std::optional<QColor>(QColor(Qt::red)));

    const CharAttributes mixed = t.charAttributes(0, 9);
    EXPECT_FALSE(mixed.family.has_value());
    EXPECT_FALSE(mixed.pointSize.has_value());
    EXPECT_FALSE(mixed.italic.has_value());
    EXPECT_EQ(mixed.bold, std::optional<bool>(false)); // the same everywhere

    // A caret reads the character before it.
    EXPECT_EQ(t.charAttributes(9, 0).italic, std::optional<bool>(true));
    EXPECT_EQ(t.charAttributes(10, 0).italic, std::optional<bool>(false));
    // Clearing a colour.
    CharAttributes noColor;
    noColor.color = QColor();
    t.setCharAttributes(0, -1, noColor);
    EXPECT_EQ(t.charAttributes(0, -1).color, std::optional<QColor>(QColor()));
}

TEST(RichTextText, ParagraphAttributesOverSeveralParagraphs)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("eins\nzwei\ndrei"));
    ParaAttributes p;
    p.alignment = Alignment::Justify;
    p.lineSpacing = LineSpacing{LineSpacing::Proportional, 150};
    p.leftIndent = 567;
    p.spaceAfter = 120;
    p.tabs = QList<TabStop>{{1134, TabStop::Left}, {4536, TabStop::Right}};
    t.setParaAttributes(5, 1, p); // "zwei" only
    const ParaAttributes z = t.paraAttributes(6, 0);
    EXPECT_EQ(z.alignment, std::optional<Alignment>(Alignment::Justify));
    EXPECT_EQ(z.lineSpacing, std::optional<LineSpacing>(LineSpacing{LineSpacing::Proportional, 150}));
    EXPECT_EQ(z.leftIndent, std::optional<int>(567));
    EXPECT_EQ(z.spaceAfter, std::optional<int>(120));
    ASSERT_TRUE(z.tabs.has_value());
    EXPECT_EQ(z.tabs->size(), 2);
    EXPECT_EQ(z.tabs->at(1), (TabStop{4536, TabStop::Right}));

    const ParaAttributes all = t.paraAttributes(0, -1);
    EXPECT_FALSE(all.alignment.has_value());
    EXPECT_FALSE(all.lineSpacing.has_value());
    EXPECT_EQ(all.rightIndent, std::optional<int>(0));
    // A range that ends at the start of a paragraph does not include it.
    EXPECT_EQ(t.paraAttributes(0, 5).alignment, std::optional<Alignment>(Alignment::Left));
    EXPECT_FALSE(t.paraAttributes(0, 6).alignment.has_value());
}

TEST(RichTextText, FrameBitsSwitchPartsOnAndOff)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("eins\nzwei"));
    EXPECT_EQ(t.paraAttributes(0, 0).frameBits, std::optional<int>(0));
    // Left, top and bottom on, double lines.
    t.applyFrameBits(0, -1, frame::Left | frame::Top | frame::Bottom | frame::DoubleLines);
    EXPECT_EQ(*t.paraAttributes(0, -1).frameBits,
              frame::Left | frame::Top | frame::Bottom | frame::DoubleLines | frame::Connected);
    // Left off (256), single lines (32), not connected (128 << 8) for the second paragraph.
    t.applyFrameBits(5, 0, (frame::Left << 8) | frame::SingleLines | (frame::Connected << 8));
    EXPECT_EQ(*t.paraAttributes(5, 0).frameBits, frame::Top | frame::Bottom | frame::SingleLines);
    EXPECT_FALSE(t.paraAttributes(0, -1).frameBits.has_value()); // mixed
    // All sides off: no frame at all.
    t.applyFrameBits(0, -1, (frame::Sides | frame::TabLines) << 8);
    EXPECT_EQ(t.paraAttributes(0, -1).frameBits, std::optional<int>(0));
    // Width and distance.
    ParaAttributes p;
    p.frameWidth = 40;
    p.frameDistance = 100;
    t.setParaAttributes(0, -1, p);
    EXPECT_EQ(t.paraAttributes(0, -1).frameWidth, std::optional<int>(40));
    EXPECT_EQ(t.paraAttributes(0, -1).frameDistance, std::optional<int>(100));
}

} // namespace

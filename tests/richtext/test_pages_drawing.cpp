// The pages drawn from their layout by the rich-text layer (collapsed table borders weighed once
// per layout): every table shape a template gives, drawn to PDF byte for byte as Qt's own
// drawing of the same layout gives it, and without Qt drawing a page; what the drawing leaves
// to Qt is drawn by Qt, alike, and counted.
#include "RichTextTestSupport.h"

#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/TextFlow.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <functional>

using namespace velto::richtext;
using velto::richtext::test::readRtf;

namespace {

QByteArray rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
           "{\\colortbl;\\red200\\green0\\blue0;\\red220\\green220\\blue220;\\red0\\green0\\blue160;}"
           "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt851\\margb851\\f0\\fs22 "
        + body + "}";
}

// A row of cells at the right edges `edges`, each with its own border and cell words (before its
// \\cellx), holding `cells`; `vor` goes before the row's cells (\\trowd and the gap included).
QByteArray row(const QList<int>& edges, const QList<QByteArray>& words, const QList<QByteArray>& cells,
               const QByteArray& vor = "\\trowd\\trgaph108\\trleft-108")
{
    QByteArray r = vor;
    for (int i = 0; i < edges.size(); ++i)
        r += words.value(i) + "\\cellx" + QByteArray::number(edges[i]);
    r += "\\pard\\intbl ";
    for (const QByteArray& c : cells)
        r += c + "\\cell ";
    return r + "\\row ";
}

QByteArray rahmen(const QByteArray& art = "\\brdrs", int breite = 10)
{
    QByteArray b;
    for (const char* seite : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
        b += QByteArray(seite) + art + "\\brdrw" + QByteArray::number(breite) + " ";
    return b;
}

const QByteArray Satz = "Jonas arbeitet im Unterricht aufmerksam mit, seine Beitr\\'e4ge zeugen von gutem Verst\\'e4ndnis. ";
const QByteArray Box = rahmen();

QByteArray viele(int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s += Satz;
    return s;
}

struct Fall {
    const char* was;
    QByteArray body;
    // Without page margins a paragraph begins right at a page's top, where Qt's check points
    // decide whether the page before draws it too: that page is Qt's.
    int randlosVonQt = 0;
};

QList<Fall> faelle()
{
    const QList<int> drei{3000, 6500, 9700};
    QList<Fall> f;
    f << Fall{"Rahmen ringsum", "Vorher\\par " + row(drei, {Box, Box, Box}, {"Deutsch", "gut", "Bemerkung"})
                                    + row(drei, {Box, Box, Box}, {"Mathematik", "sehr gut", Satz}) + "\\pard Nachher\\par "};
    f << Fall{"Ungleiche Linien",
              row(drei,
                  {rahmen("\\brdrs", 30), "\\clbrdrt\\brdrs\\brdrw15 \\clbrdrb\\brdrdb\\brdrw45 ", rahmen("\\brdrs\\brdrcf1", 20)},
                  {"dick", "doppelt unten", "rot"})
                  + row(drei, {"\\clbrdrl\\brdrs\\brdrw45 ", rahmen("\\brdrdb", 60), "\\clbrdrr\\brdrs\\brdrcf3\\brdrw10 "},
                        {"links", "doppelt", "rechts blau"})
                  + row(drei, {Box, QByteArray(), rahmen("\\brdrs", 25)}, {"a", "ohne", "c"}) + "\\pard\\par "};
    f << Fall{"Verbundene Zellen",
              row(drei, {"\\clmgf" + Box, "\\clmrg" + Box, "\\clvmgf" + Box}, {"über zwei Spalten", "", "über zwei Zeilen"})
                  + row(drei, {Box, rahmen("\\brdrs", 30), "\\clvmrg" + Box}, {"eins", "zwei", ""})
                  + row({2000, 9700}, {Box, Box}, {"andere Teilung", Satz}) + "\\pard\\par "};
    f << Fall{"Schattiert", row(drei, {"\\clcbpat2" + Box, Box, "\\clcbpat2 "}, {"grau", "weiß", "grau ohne Linie"})
                                + row(drei, {Box, "\\clcbpat1" + Box, Box}, {"a", "rot", "c"}) + "\\pard\\par "};
    f << Fall{"Mittig und unten",
              row(drei, {"\\clvertalc" + Box, Box, "\\clvertalb" + Box}, {"mitte", viele(3), "unten"}) + "\\pard\\par "};
    f << Fall{"Tabelle in Tabelle", "\\pard\\intbl\\itap1 außen\\cell \\pard\\intbl\\itap2 innen eins\\nestcell innen zwei\\nestcell "
                                    "{\\*\\nesttableprops\\trowd\\trgaph108" + Box + "\\cellx2000" + Box
                                    + "\\cellx4000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 \\cell "
                                      "\\trowd\\trgaph108" + Box + "\\cellx5000" + Box + "\\cellx9000\\row \\pard\\par "};
    // Rows over three pages: rows moved to the next page, their borders cut at the pages' feet.
    QByteArray lang;
    for (int i = 0; i < 70; ++i)
        lang += row(drei, {Box, rahmen("\\brdrs", 20), Box},
                    {"Fach " + QByteArray::number(i), i % 7 == 3 ? viele(2) : QByteArray("gut"), i % 5 == 0 ? Satz : QByteArray()});
    f << Fall{"Über Seiten", "Oben\\par " + lang + "\\pard Unten\\par "};
    // A row taller than a page: its lines go on over the page break.
    f << Fall{"Zeile über die Seite", "\\pard Oben\\par " + row({4000, 9700}, {Box, Box}, {"Bemerkung", viele(60)})
                                          + row({4000, 9700}, {Box, Box}, {"danach", "gut"}) + "\\pard\\par "};
    f << Fall{"Zwischen Tabellen", row(drei, {Box, Box, Box}, {"a", "b", "c"}) + "\\pard\\par\\pard\\par "
                                       + row({5000, 9700}, {Box, Box}, {"d", "e"}, "\\trowd\\trgaph108\\trleft200")
                                       + "\\pard\\page " + row(drei, {Box, Box, Box}, {"nach dem Umbruch", "", ""}), 1};
    return f;
}

QByteArray pdf(const Document& d) { return pdfOf(d); }

// Each case's PDF, drawn from the layout and by Qt, is the same; drawing it from the layout
// leaves no page to Qt. With the page of the file and without page margins (rows moved to a
// page's very top, or lifted out of its top margin).
TEST(SeitenZeichnen, WieQtJedeTabelleAusDemLayout)
{
    for (const Fall& f : faelle())
        for (const bool rand : {true, false}) {
            SCOPED_TRACE(f.was);
            SCOPED_TRACE(rand ? "mit Rand" : "ohne Rand");
            std::unique_ptr<Document> doc = readRtf(rtf(f.body));
            ASSERT_TRUE(doc);
            if (rand)
                doc->applyStoredPage();
            const bool vorher = drawPagesFromLayout(false);
            const QByteArray qt = pdf(*doc);
            drawPagesFromLayout(true);
            const quint64 vonQt = pagesDrawnByQt();
            const QByteArray eigen = pdf(*doc);
            drawPagesFromLayout(vorher);
            ASSERT_FALSE(qt.isEmpty());
            EXPECT_EQ(pagesDrawnByQt() - vonQt, rand ? 0u : quint64(f.randlosVonQt));
            EXPECT_TRUE(eigen == qt) << "pages " << doc->SeitenZahl();
        }
}

// What the program's documents never hold, put in by hand: a dotted and a dashed cell border,
// a list. Qt draws those pages, as ever, counted.
TEST(SeitenZeichnen, WasQtZeichnetBleibtQts)
{
    const auto gepunktet = [](QTextDocument* q, QTextFrameFormat::BorderStyle art) {
        QTextTable* t = QTextCursor(q).currentTable();
        for (QTextBlock b = q->begin(); !t && b.isValid(); b = b.next())
            t = QTextCursor(b).currentTable();
        ASSERT_TRUE(t);
        QTextTableCell c = t->cellAt(0, 1);
        QTextTableCellFormat cf = c.format().toTableCellFormat();
        cf.setTopBorderStyle(art);
        c.setFormat(cf);
    };
    const QList<std::pair<const char*, std::function<void(QTextDocument*)>>> f{
        {"gepunktet", [&](QTextDocument* q) { gepunktet(q, QTextFrameFormat::BorderStyle_Dotted); }},
        {"gestrichelt", [&](QTextDocument* q) { gepunktet(q, QTextFrameFormat::BorderStyle_Dashed); }},
        {"Liste", [](QTextDocument* q) { QTextCursor(q->lastBlock()).createList(QTextListFormat::ListDisc); }},
    };
    for (const auto& [was, aendern] : f) {
        SCOPED_TRACE(was);
        std::unique_ptr<Document> doc = readRtf(rtf(row({3000, 9700}, {Box, Box}, {"a", "b"}) + "\\pard Punkt\\par "));
        ASSERT_TRUE(doc);
        aendern(const_cast<QTextDocument*>(doc->body().qt()));
        const bool vorher = drawPagesFromLayout(false);
        const QByteArray qt = pdf(*doc);
        drawPagesFromLayout(true);
        const quint64 vonQt = pagesDrawnByQt();
        const QByteArray eigen = pdf(*doc);
        drawPagesFromLayout(vorher);
        EXPECT_EQ(pagesDrawnByQt() - vonQt, quint64(doc->SeitenZahl()));
        EXPECT_TRUE(eigen == qt);
    }
}

} // namespace

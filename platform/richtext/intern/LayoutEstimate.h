#pragma once
// What the layout of a flow will take, found before laying it out, and the font family of a
// character format kept so that Qt's format table can tell formats apart by it.
#include "platform/richtext/Formats.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextTable>
#include <QTextDocument>
#include <QTextFormat>

namespace velto::richtext {

// The height a Qt document will roughly take when laid out at its width (see
// estimateFlowHeight in TextFlow.h): one line per paragraph (more for long ones, whose width
// is measured, and for paragraphs narrowed by their indents; each at its smallest font), the
// tallest cell of a table row, each cell at its own width, inline images. With a page height
// the flow is counted in whole pages, a page break starting a new one. It errs low, so that a
// refusal on it is always right. The work of laying it out is counted into *work (the flows of
// one document share one bound): a text Qt could not lay out within about a second (one word
// of more than 50,000 characters, tables of more than 4,000 rows in all, paragraphs, lines,
// characters, table cells, images, fonts, words broken over many lines) takes it beyond
// MaxLayoutWork, and the estimate stops counting there, giving the height counted so far. A
// text whose height so counted is beyond the length bound is too long; else, beyond the work,
// too costly.
double estimateFlowHeight(const QTextDocument* doc, double pageHeight, double* work);

// What Qt's layout costs, in units of about a microsecond: a paragraph (a block) some 15, a
// line of it 5 more, each character shaped half of one and each piece of text in a format of
// its own (shaped apart, with its font) some 10, a forced line break (\\line) 5 beside its line
// (the line after it is shaped apart), a paragraph kept together or with the next one some 10
// (the pages check it, and moving it lays out what follows again), a table cell some 100
// however little it holds, an image some 40, a font loaded some 300 to 500 (Qt loads every
// font a text names, installed or not) and a thousand more in a size not loaded before.
// Breaking a word that fills many lines scans it to its end for every line: each character
// scanned 1/150, each piece of text in a format of its own one (29,999 such pieces in one word
// of one paragraph cost some 4 seconds, over 300 paragraphs 0.2). The same units count the
// layout itself (LayoutWork) and drawing what every page repeats.
inline constexpr double BlockWork = 15;
inline constexpr double LineWork = 5;
inline constexpr double KeepWork = 10;
inline constexpr double CellWork = 100;
inline constexpr double CharWork = 0.5;
inline constexpr double FragmentWork = 10;
inline constexpr double ForcedBreakWork = 5;
inline constexpr double ImageWork = 40;
inline constexpr double FontWork = 500;
inline constexpr double FontSizeWork = 1'000;
inline constexpr double ScannedPerWork = 150;
inline constexpr double ScannedPieceWork = 1;
// Moving a paragraph to the next page, beside laying out again the paragraphs from it to the
// end of what is laid out (counted each).
inline constexpr double MoveWork = 100;
// The work of laying out one document, about a second.
inline constexpr double MaxLayoutWork = 1'000'000;
// The work of drawing the headers and footers of all pages of a document: a header is drawn
// on every page again. Drawing costs about a third of laying out, so this is about a second.
// Rows of tables that span pages count in it too: Qt draws such a row whole on every page it
// reaches, the frames of its cells on all the pages it spans, some 20 each (a cell spanning
// 460 pages takes 1.5 seconds to write). A table on no more than FewPages pages is passed
// over.
inline constexpr double MaxRepeatedWork = 3'000'000;
inline constexpr double SpannedPageWork = 20;
inline constexpr double FewPages = 10;

// The work of a paragraph as laid out (its lines known), and of a table's cells.
double paragraphWork(const QTextBlock& b);
double tableWork(const QTextTable* t);
// The work of drawing a laid-out Qt document once: its paragraphs' lines and pieces of text
// and its tables' cells as laid out, the breaking of its lines aside.
double drawingWork(const QTextDocument* doc);

// The work a layout has done, counted as it goes against a budget.
struct LayoutWork {
    double done = 0;
    double budget = MaxLayoutWork;
    void add(double units) { done += units; }
    bool exceeded() const { return done > budget; }
};

namespace prop {
// QString, char format: the font family once more (see setFamily).
inline constexpr int FamilyKey = QTextFormat::UserProperty + 23;
} // namespace prop

// Sets a character format's font family. Qt hashes a list of families by its type alone, so
// formats that differ only in their family would all share one bucket of a document's format
// table, and text in thousands of fonts would take a time growing with their square to
// insert; the family kept once more as a string is hashed by its value.
inline void setFamily(QTextCharFormat& f, const QString& family)
{
    f.setFontFamilies(QStringList{family});
    f.setProperty(prop::FamilyKey, family);
}

} // namespace velto::richtext

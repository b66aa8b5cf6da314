#pragma once
// RTF from outside built to cost the layout as much as possible: the shapes of hostile files,
// each at its bound and just past it, for the tests and the benchmark of what each takes.
// Without GoogleTest.
#include <QByteArray>
#include <functional>
#include <vector>

namespace velto::richtext::test {

// RTF in Arial 10 pt of a body (with more fonts in its font table).
QByteArray rtf(const QByteArray& fonts, const QByteArray& body);
QByteArray rtf(const QByteArray& body);
// n fonts of names of their own (none of them installed), each used for `text`.
QByteArray manyFonts(int n, const QByteArray& text);
// A body under a header of `header` filling `pages` pages by page breaks.
QByteArray underHeader(const QByteArray& header, int pages);

enum class Check {
    Lines,  // lines of one height (truePages)
    Table,  // table rows broken over pages (expectTablePages)
    Kept,   // groups of `lines` lines kept together (keptPages)
};

struct Shape {
    const char* was;
    std::function<QByteArray()> rtf;
    bool taken;
    int pageBreaks = 0; // of a taken document: its pages are these plus one
    Check check = Check::Lines;
    int groups = 0, lines = 0; // Check::Kept; groups: the rows of Check::Table
    bool pdf = false; // a taken document is written as PDF too
    const char* refusal = nullptr; // how the refusal of a refused one begins, where it matters
    bool storedPage = false; // read at the page the file gives, as a card or template is
};

inline constexpr char TooCostly[] = "Der Text ist zu aufwendig gestaltet";
inline constexpr char TooLong[] = "Der Text ist zu lang";

// The shapes of hostile files, each at its bound and just past it where the bound is one of
// the shape itself: page breaks beyond the pages allowed (Qt's page count wraps beyond some
// 2,000 pages), paragraphs indented beyond the text width, thousands of fonts and of font
// sizes, long words in narrow cells, paragraphs starting in a tiny font, thousands of images,
// the table cell bound with text and with paragraphs in the cells, paragraphs kept together
// or with the next one that the pages move (each move lays the text after it out again),
// format runs, deep groups, masses of \\u, headers that every page draws again; format runs in
// one word (Qt scans a word to its end for each line it fills, piece by piece of its formats),
// forced line breaks by the hundred thousand, paper too small for its margins, tables and a
// word whose layout, not their length, is beyond reach.
const std::vector<Shape>& shapes();

} // namespace velto::richtext::test

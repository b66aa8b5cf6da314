#pragma once
// One paragraph of a flow laid out alone, as the pages lay it out, at the width they give it:
// the answer to "where do this paragraph's lines wrap" without laying out the pages, which
// after an edit in a table lay the whole table out again.
#include <QTextBlock>
#include <optional>
#include <vector>

namespace velto::richtext {

// The room a paragraph's lines get: every line `width` (device units, twips), the first one
// `indent` less.
struct ParagraphRoom {
    double width = 0;
    double indent = 0;
};

// The room the pages give paragraph b of a flow whose text is rootWidth wide: the text width,
// or the width of its table cell (its columns' fixed widths less the cell's paddings and half
// its borders, as Qt's layout shares them with the neighbour cells), less the paragraph's own
// indents. Found from the formats alone; std::nullopt where they do not tell it for sure: a
// table whose columns are not all of a fixed width or that has borders or spacing of its own,
// another kind of frame, an indent by levels.
std::optional<ParagraphRoom> paragraphRoom(const QTextBlock& b, double rootWidth);

// Where the lines of paragraph b begin, within the paragraph (the first line's start, 0, left
// out), laid out alone in `room` with its own formats and Qt's line breaking, on the layout
// device as the pages lay it out. std::nullopt for a paragraph Qt lays out with the help of
// its document (an image or other object in it) and for a long one (beyond MaxAloneLength
// characters), which the pages lay out within their budget of work. The lines of a text are kept
// per fonts and room for the process: the cards of a class ask about the same words.
std::optional<std::vector<int>> lineStartsAlone(const QTextBlock& b, const ParagraphRoom& room);

inline constexpr int MaxAloneLength = 4'000;

// Whether the lines of paragraph b, as laid out, have the room `room` gave them (the first
// line and the second, where there is one). A paragraph without lines has none.
bool laidOutInRoom(const QTextBlock& b, const ParagraphRoom& room);

} // namespace velto::richtext

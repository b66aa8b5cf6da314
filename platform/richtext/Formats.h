#pragma once
// Character and paragraph attributes as the rich-text layer exchanges them. Reading a range
// gives std::nullopt for an attribute that is not the same over the whole range ("mixed");
// writing leaves every attribute alone that is std::nullopt.
#include <QColor>
#include <QList>
#include <QString>
#include <QTextFormat>
#include <optional>

namespace velto::richtext {

// Properties of our own in Qt's formats.
namespace prop {
inline constexpr int FieldId = QTextFormat::UserProperty + 1;          // int, char format
inline constexpr int FieldInstruction = QTextFormat::UserProperty + 2; // QString, foreign fields only
inline constexpr int FrameSides = QTextFormat::UserProperty + 10;      // int bits, block format
inline constexpr int FrameWidth = QTextFormat::UserProperty + 11;      // twips
inline constexpr int FrameDistance = QTextFormat::UserProperty + 12;   // twips
inline constexpr int FrameDouble = QTextFormat::UserProperty + 13;     // bool
inline constexpr int FrameConnected = QTextFormat::UserProperty + 14;  // bool
inline constexpr int KeepWithNext = QTextFormat::UserProperty + 15;    // bool
// Room the frame lines take above and below a framed paragraph, held in its spacing.
inline constexpr int FrameRoomTop = QTextFormat::UserProperty + 16;    // twips
inline constexpr int FrameRoomBottom = QTextFormat::UserProperty + 17; // twips
// bool, block format: a page break before the paragraph. Not Qt's page-break policy, which
// would break the flows (laid out with one tall page) apart; the pages take it over.
inline constexpr int PageBreakBefore = QTextFormat::UserProperty + 18;
// bool, block format: the paragraph's lines stay on one page (\keep). Not Qt's
// non-breakable lines, which keep Qt from wrapping the lines at all.
inline constexpr int KeepTogether = QTextFormat::UserProperty + 19;
inline constexpr int TableId = QTextFormat::UserProperty + 20;         // int, table format
inline constexpr int TableLeft = QTextFormat::UserProperty + 21;       // twips, table format
// twips, block format: the space after of the paragraph before, held in this paragraph's top
// margin. Qt puts the larger of the two spaces between paragraphs; RTF adds them.
inline constexpr int SpaceCarried = QTextFormat::UserProperty + 22;
} // namespace prop

// Bits of a paragraph frame (the values the frame dialog works with).
namespace frame {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Top = 4;
inline constexpr int Bottom = 8;
inline constexpr int TabLines = 16;
inline constexpr int SingleLines = 32;
inline constexpr int DoubleLines = 64;
inline constexpr int Connected = 128;
inline constexpr int Sides = Left | Right | Top | Bottom;
} // namespace frame

struct CharAttributes {
    std::optional<QString> family;
    std::optional<double> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<QColor> color;      // invalid QColor: automatic (black)
    std::optional<QColor> background; // invalid QColor: none
    std::optional<int> verticalPosition; // 0 normal, 1 superscript, 2 subscript
};

enum class Alignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct LineSpacing {
    enum Rule { Proportional, Exactly, AtLeast };
    Rule rule = Proportional;
    int value = 100; // percent for Proportional, twips otherwise
    friend bool operator==(const LineSpacing&, const LineSpacing&) = default;
};

struct TabStop {
    enum Kind { Left = 0, Right = 1, Center = 2, Decimal = 3 };
    int position = 0; // twips from the paragraph's left edge
    Kind kind = Left;
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

struct ParaAttributes {
    std::optional<Alignment> alignment;
    std::optional<LineSpacing> lineSpacing;
    std::optional<int> leftIndent;  // twips
    std::optional<int> rightIndent;
    std::optional<int> firstIndent; // relative to leftIndent
    std::optional<int> spaceBefore;
    std::optional<int> spaceAfter;
    std::optional<QList<TabStop>> tabs;
    std::optional<bool> keepTogether;
    std::optional<bool> keepWithNext;
    std::optional<bool> pageBreakBefore;
    // Frame: the bits of namespace frame (sides, tab lines, single or double, connected),
    // the line width and the distance between text and frame in twips.
    std::optional<int> frameBits;
    std::optional<int> frameWidth;
    std::optional<int> frameDistance;
};

} // namespace velto::richtext

class QTextBlockFormat;
class QTextCharFormat;

namespace velto::richtext {
// Puts the attributes that are set onto a Qt format (lengths converted as Qt expects them).
void applyCharAttributes(QTextCharFormat& format, const CharAttributes& attributes);
void applyParaAttributes(QTextBlockFormat& format, const ParaAttributes& attributes);
} // namespace velto::richtext

#pragma once
// Lengths of the rich-text layer are twips: 1440 to the inch, 567 to the centimetre,
// 20 to the point. The document is laid out on a 1440-dpi device, so one layout unit is
// one twip. Qt, however, reads a number of format lengths (paragraph spacing, fixed line
// heights, tab stops, frame and table metrics, image sizes) as pixels at 96 dpi and scales
// them to the device itself; those go through toQtLength/fromQtLength. Paragraph indents
// are taken as device units and stay in twips.
#include <cmath>

namespace velto::richtext {

inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerCm = 567;
inline constexpr int TwipsPerPoint = 20;
inline constexpr int LayoutDpi = 1440;

// Twips per 96-dpi pixel.
inline constexpr double QtLengthScale = 1440.0 / 96.0;

inline double toQtLength(double twips) { return twips / QtLengthScale; }
inline double fromQtLength(double qtLength) { return qtLength * QtLengthScale; }

// Nearest integer, halves to the even neighbour.
inline int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v)); // default rounding mode: to nearest, ties to even
}

// Nearest integer, halves away from zero (for measured lengths, where halves are chance).
inline int roundTwips(double v) { return static_cast<int>(std::lround(v)); }

} // namespace velto::richtext

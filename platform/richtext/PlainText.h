#pragma once
// The plain-text face of a document. Inside the model Qt keeps its own separators; outside,
// every position is one character of the plain text:
//   paragraph break (and the start or end of a table or cell)  -> line feed (10)
//   line break inside a paragraph                              -> vertical tab (11)
//   optional hyphen (U+00AD inside)                            -> character 31
// Text handed in may break paragraphs with CR LF, CR or LF alike.
#include <QString>

namespace velto::richtext {

inline constexpr char16_t OptionalHyphenPlain = 31;
inline constexpr char16_t LineBreakPlain = 11;
inline constexpr char16_t SoftHyphen = 0x00AD;
inline constexpr char16_t FrameStart = 0xFDD0;
inline constexpr char16_t FrameEnd = 0xFDD1;
inline constexpr char16_t ObjectChar = 0xFFFC;

// Qt's raw document text as plain text; same length, position for position.
QString plainFromModel(const QString& raw);

// Plain text as text to insert into the model: breaks become paragraph separators, 31 the
// optional hyphen, 11 a line break; other control characters (and Qt's internal markers)
// are dropped, tabs kept.
QString modelFromPlain(const QString& plain);

} // namespace velto::richtext

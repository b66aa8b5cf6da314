#pragma once
// Hyphenation of a rich-text document from the dictionary: at every line that wraps softly
// onto the next one, the front part of the next line's first word is pulled up where the
// dictionary allows, by inserting an optional hyphen (character 31) behind that part. The
// document lays the paragraph out again and shows a hyphen there only where the line breaks.
//
// Works on the body of the document and its layout in twips, so the answer is the same on
// the screen, in print and in a PDF. The rich-text control calls it for its document; it
// suspends its own redrawing around the call and puts the caret at position 0 afterwards.
#include "records/VlGlobal.h"

#include <QFont>
#include <QString>

namespace velto {

namespace richtext {
class Document;
class TextFlow;
} // namespace richtext

// Blank, carriage return, line feed, and the line break inside a paragraph (11).
bool IstWorttrenner(char16_t code);
// Every code below 32.
bool IstSteuerzeichen(char16_t code);

// The leading word of a text: its characters up to the first word separator, without the
// control characters (so without optional hyphens).
QString ErstesWort(const QString& text);

// The font the document shows at a body position (its format over the document's default).
QFont SchriftAn(const richtext::TextFlow& flow, int position);

// The room at the end of line k of the body, in widths of the letter "a" of `schrift`, minus
// one as a margin: (the width the line is laid out in - the width its text takes) / width
// of "a", rounded (halves to the even neighbour), then 1 less when above 0. The width the
// line is laid out in is the text width (paper width less the margins), less the
// paragraph's indents, or a table cell's width.
int PlatzInZeile(const richtext::Document& doc, int k, const QFont& schrift);

// Hyphenates the body from the dictionary alone (TrennSuche). Lines are visited once from the
// top, following the line index of the whole body over every page. For each line that
// continues a softly wrapped one, the room at the end of the wrapped line is measured in the
// font of the continuing line's first character; with room for at least two characters the
// first word of the continuing line is looked up, and when a first part fits, an optional
// hyphen is inserted behind it, counted in the line's characters (an optional hyphen already
// in the word is stepped over). Where an optional hyphen already stands at that break nothing
// is inserted, so a second run over the same text changes nothing.
//
// An empty body or a body of one line is left alone. Answers the number of optional hyphens
// inserted. Leaves the entry of the last word looked up in AktTrenn.
int TrenneText(VlGlobal& g, richtext::Document& doc);

} // namespace velto

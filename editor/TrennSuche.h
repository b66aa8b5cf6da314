#pragma once
// The hyphenation dictionary Trenn.DAT as the hyphenation of text uses it: for one word and
// the room left at a line end, the longest first part that the word's entry allows.
#include "records/VlGlobal.h"

#include <QString>

namespace velto {

// TrennSuche: looks the word up without the punctuation Satzzeichen removes (the look-up of
// TrennMusterLesen, reporttext/Zeilen.h) and chooses the last break of its pattern whose
// first part, counted in characters of the word as passed, fits into `platz` together with
// one character for the hyphen. Breaks are tried from the left; the first that does not fit
// ends the search.
//
// - Word not in the dictionary (or an empty dictionary): `erster` becomes empty, nothing
//   else changes (callers preset `gefunden` to 0).
// - Entry found: `gefunden` is 0 when no break fits (or the pattern has none), otherwise
//   positive. With a break, the dictionary part up to it (the pattern's letters, in the
//   dictionary's spelling) is searched in the word, case aside; found, `erster` is the
//   word's characters in front of it, the dictionary part and "*", `rest` the word behind
//   the part, and `platz` the length of `erster`. A part that is not in the word (or an
//   empty one, from a pattern starting with "-") gives no break: `erster` stays empty.
//
// The entry read is left in AktTrenn.
void TrennSuche(VlGlobal& g, const QString& wort, int& platz, int& gefunden, QString& erster, QString& rest);

} // namespace velto

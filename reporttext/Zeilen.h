#pragma once
// Cutting remark texts into fixed-width lines, and the small text clean-ups around it.
//
// Lines of the fixed-pitch remark blocks and of the 74-character personal remark lines are
// cut off the front of a text one at a time (ZeileTrennen). A word that crosses the line end
// can be broken where the hyphenation dictionary allows; the break is marked with "*", which
// prints as "-" and is removed again by SternWeg when lines are joined.
#include <QString>
#include <functional>
#include <optional>

namespace velto {

// The hyphenation dictionary as line filling needs it: for a word (punctuation already
// removed, as written in the text) the stored pattern of the word, "-" at every allowed
// break (as "Ma-the-ma-tik"); nothing when the word is not in the dictionary. The look-up
// compares whole words in the dictionary's folded key form.
using TrennMuster = std::function<std::optional<QString>(const QString& wort)>;

struct VlGlobal;

// The look-up in the program's dictionary Trenn.DAT: the word without the characters
// Satzzeichen removes, searched whole in the in-memory index (SucheTrenn). The pattern
// TR_TRENNUNG of the entry without its trailing blanks; nothing when the word is not there
// (or the dictionary is empty). The entry is left in AktTrenn.
std::optional<QString> TrennMusterLesen(VlGlobal& g, const QString& wort);

// TrennMusterLesen as the TrennMuster of line filling: what callers that are handed no
// dictionary of their own use.
TrennMuster TrenndateiMuster(VlGlobal& g);

// Cuts one line of exactly `breite` characters off the front of `text`: `text` becomes the
// line, `rest` what is left (trailing blanks removed; empty or blank when all fitted).
// A carriage return and line feed inside the line ends it there (the pair stays in the
// line). Otherwise the line ends at the last blank that fits; a first word longer than the
// line is cut without a mark. With `trennen` and a dictionary, the word crossing the line
// end is broken at the last dictionary break that still fits with its "*"; a word written
// with a hyphen of its own may also break after that hyphen (the hyphen ends the line, no
// "*"). The break is found by matching the folded word (upper case, Ä Ö Ü ß as AE OE UE SS)
// against the folded pattern letter by letter, so umlauts, ß and punctuation in front of
// the word do not shift it.
void ZeileTrennen(QString& text, QString& rest, int breite, bool trennen, const TrennMuster& muster = {});

// Removes every ".", ",", "!", "?", double quote, carriage return, line feed and bracket
// "()[]{}" from the text; blanks, "-", ";", ":" and apostrophes stay. In place.
void Satzzeichen(QString& text);

// Removes every break mark "*" and then shrinks every run of blanks to one blank. In place.
void SternWeg(QString& text);

// Joins the lines of a text: each line feed, with the blanks around it, becomes one blank.
// Carriage returns stay. A text without line feed is left as it is. In place.
void ZeilenZuBlank(QString& text);

} // namespace velto

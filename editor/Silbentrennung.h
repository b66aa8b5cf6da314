#pragma once
// German syllable division by fixed letter rules. It only proposes where a new word of the
// hyphenation dictionary may be broken; the user corrects the proposal before it is stored,
// and text itself is hyphenated from the dictionary alone.
#include <QList>
#include <QString>

namespace velto {

// Every break the rules allow in word, as the 1-based position of the first character
// behind the break (a break after "Zeug" in "Zeugnisse" is 5), ascending and without
// repeats. Empty when the rules find none.
QList<int> Silbengrenzen(const QString& wort);

// For n characters of room (the first part and its hyphen), the last break whose first
// part fits: the position of the first character behind it, which is the length of the
// first part plus 1. 0 when no break fits or the word has none.
int Silbentrennung(int n, const QString& wort);

// The proposed dictionary pattern of word: the word with "-" at every break the rules
// find for a room of 2 up to its length minus 1 ("Zeug-nis-se"); empty when there is none.
QString TrennVorschlag(const QString& wort);

} // namespace velto

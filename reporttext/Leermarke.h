#pragma once
// The empty-field mark: what a remark field holds that has nothing to say ("-/-"). The entry
// windows put it in as a default and replace it with whatever goes in; the card and the lists
// print nothing for a text that is the mark alone. A text is the mark when nothing else is left
// once the blanks around it are taken off, as the program trims everywhere; a line feed or any
// text beside the mark makes it a text of its own.
#include "records/Texte.h"

#include <QString>

namespace velto {

inline constexpr QLatin1StringView Leermarke{"-/-"};

inline bool IstLeermarke(const QString& text) { return textwerk::trim(text) == Leermarke; }

} // namespace velto

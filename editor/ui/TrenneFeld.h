#pragma once
// Hyphenation of a remark field: TrenneText on the field's document, with the field locked
// meanwhile (no repaint and no change notification for each inserted hyphen); the caret goes
// to position 0 afterwards, without a selection.
#include "records/VlGlobal.h"

namespace velto {

namespace richtext {
class TextControl;
}

// Answers the number of optional hyphens inserted.
int TrenneText(VlGlobal& g, richtext::TextControl& feld);

} // namespace velto

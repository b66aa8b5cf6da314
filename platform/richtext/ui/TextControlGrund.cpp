#include "platform/richtext/ui/TextControl.h"

// What every part of the control asks of it and calls nothing of them: the flow being edited,
// the selection, where the input stands and the status signal. The view (TextControlZeichnen)
// stands above it, the history, formats, bars and the control's own file above that.

#include <algorithm>
#include <cstdlib>

namespace velto::richtext {

TextFlow& TextControl::flow()
{
    return *flow_;
}

const TextFlow& TextControl::flow() const
{
    return *flow_;
}

int TextControl::SelStart() const
{
    return std::min(cursor_.anchor(), cursor_.position());
}

int TextControl::SelLength() const
{
    return std::abs(cursor_.position() - cursor_.anchor());
}

std::array<int, 3> TextControl::EingabePosition() const
{
    const int pos = cursor_.position();
    if (flow_ == &doc_->body())
        return doc_->eingabePosition(pos);
    const int line = flow_->lineOfPosition(pos);
    return {1, line + 1, pos - std::max(0, flow_->ZeilenAnfang(line))};
}

void TextControl::meldeStatus()
{
    emit StatusGeaendert();
}

} // namespace velto::richtext

#pragma once
// The key sender: after a one-key entry the focus moves on to the next field as if the
// user had pressed Tab. Nothing is typed into any window: "{TAB}" (any case) posts a focus
// move that runs after the current event handler has returned; other keys of the string
// are ignored, because no caller sends them.
#include <QString>

namespace velto {

void SendeTasten(const QString& keys);

} // namespace velto

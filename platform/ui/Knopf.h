#pragma once
// The push button of every dialog, made in one place: its caption with the "&" of its
// shortcut, the object name the window's code and the tests find it by, how it answers
// Return, and the row of the layout it goes into.
#include <QPushButton>
#include <QString>

class QLayout;

namespace velto {

// How a dialog button answers the Return key.
enum class Eingabetaste {
    Frei,     // as Qt has it: in a dialog the button with the focus takes Return
    Standard, // the dialog's default button: Return anywhere in the dialog presses it
    Nie,      // never takes Return, not even with the focus (autoDefault off)
};

// A button with caption `text` and object name `name` (none when empty) on `eltern`,
// appended to `zeile` when one is given.
QPushButton* DialogKnopf(QWidget* eltern, const QString& text, const QString& name = QString(),
                         Eingabetaste taste = Eingabetaste::Frei, QLayout* zeile = nullptr);

} // namespace velto

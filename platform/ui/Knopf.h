#pragma once
// The push button of every dialog, made in one place: its caption with the "&" of its
// shortcut, the object name the window's code and the tests find it by, how it answers
// Return, and the row of the layout it goes into.
//
// No button is ever Qt's auto-default: Qt would make the first of them the dialog's default
// when the dialog opens, so Return in a check box or a list would press a button the window
// names as no default. A dialog has a default button only where it asks for one.
#include <QPushButton>
#include <QString>

class QLayout;

namespace velto {

// How a dialog button answers the Return key.
enum class Eingabetaste {
    Frei,     // takes Return while it has the focus, and only then (as a Windows push button)
    Standard, // the dialog's default button: Return anywhere in the dialog presses it, unless
              // another button that takes Return has the focus
    Nie,      // never takes Return, not even with the focus
};

// A button with caption `text` and object name `name` (none when empty) on `eltern`,
// appended to `zeile` when one is given.
QPushButton* DialogKnopf(QWidget* eltern, const QString& text, const QString& name = QString(),
                         Eingabetaste taste = Eingabetaste::Frei, QLayout* zeile = nullptr);

} // namespace velto

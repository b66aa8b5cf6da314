#pragma once
// What counts as the teacher leaving or entering a field of an entry window. A box, dialog or
// menu that the program opens over the window while a field has the focus takes the focus
// away and gives it back when it closes; neither is the teacher moving on, so no leave or
// enter handling runs for it. The remark fields and the one-line boxes judge it alike.
#include <QLineEdit>
#include <functional>

namespace velto {

// Whether a focus change for this reason comes from a box or menu opening over the window
// (or closing again) rather than from the teacher moving on.
bool FensterDarueber(Qt::FocusReason grund);

// The one-line box of the entry windows (grades, keys, codes, short texts).
class Eingabezeile : public QLineEdit {
    Q_OBJECT
public:
    explicit Eingabezeile(QWidget* parent = nullptr);

    // Connects the check of `box` (an Eingabezeile) to the end of an input into it.
    static void BeiEingabeEnde(QLineEdit* box, const QObject* kontext, std::function<void()> pruefung);

signals:
    // The end of an input as editingFinished tells it (leaving the box after typing into it,
    // Return), but not when a box over the window takes the focus: an input interrupted so
    // ends when the teacher leaves the box. Sent after the box's own handling of the focus
    // loss, so that a check may put the focus back.
    void eingabeBeendet();
    // The teacher left the box, typed into or not.
    void verlassen();
    // The teacher entered the box.
    void betreten();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void eingabeEnde();

    // Typed into since the last end of an input.
    bool m_getippt = false;
    // The focus loss being handled is one to a box over the window.
    bool m_fensterDarueber = false;
};

} // namespace velto

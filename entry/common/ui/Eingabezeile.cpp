#include "entry/common/ui/Eingabezeile.h"

#include <QFocusEvent>
#include <utility>

namespace velto {

bool FensterDarueber(Qt::FocusReason grund)
{
    // A box, dialog or menu that opens over the window takes the focus with these reasons,
    // and gives it back with them when it closes.
    return grund == Qt::ActiveWindowFocusReason || grund == Qt::PopupFocusReason;
}

Eingabezeile::Eingabezeile(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_getippt = true; });
    connect(this, &QLineEdit::editingFinished, this, &Eingabezeile::eingabeEnde);
}

void Eingabezeile::BeiEingabeEnde(QLineEdit* box, const QObject* kontext, std::function<void()> pruefung)
{
    auto* zeile = qobject_cast<Eingabezeile*>(box);
    Q_ASSERT(zeile);
    if (zeile)
        connect(zeile, &Eingabezeile::eingabeBeendet, kontext, std::move(pruefung));
    else // a plain box keeps its check, at Qt's end of an input
        connect(box, &QLineEdit::editingFinished, kontext, std::move(pruefung));
}

void Eingabezeile::eingabeEnde()
{
    if (m_fensterDarueber)
        return;
    m_getippt = false;
    emit eingabeBeendet();
}

void Eingabezeile::focusOutEvent(QFocusEvent* e)
{
    m_fensterDarueber = FensterDarueber(e->reason());
    QLineEdit::focusOutEvent(e);
    if (std::exchange(m_fensterDarueber, false))
        return;
    // Qt ends an input only once; one it ended while a box was over the window ends now.
    if (m_getippt)
        eingabeEnde();
    emit verlassen();
}

void Eingabezeile::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!FensterDarueber(e->reason()))
        emit betreten();
}

} // namespace velto

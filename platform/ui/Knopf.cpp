#include "platform/ui/Knopf.h"

#include <QKeyEvent>
#include <QLayout>

namespace velto {

namespace {

// Qt lets a focused button take Return only as an auto-default button; this one takes it
// while it has the focus without being one.
class FokusKnopf : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool eingabe = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (eingabe && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            e->accept();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

} // namespace

QPushButton* DialogKnopf(QWidget* eltern, const QString& text, const QString& name, Eingabetaste taste,
                         QLayout* zeile)
{
    QPushButton* k = taste == Eingabetaste::Frei ? new FokusKnopf(text, eltern) : new QPushButton(text, eltern);
    if (!name.isEmpty())
        k->setObjectName(name);
    k->setAutoDefault(false);
    if (taste == Eingabetaste::Standard)
        k->setDefault(true);
    if (zeile)
        zeile->addWidget(k);
    return k;
}

} // namespace velto

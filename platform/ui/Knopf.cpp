#include "platform/ui/Knopf.h"

#include <QLayout>

namespace velto {

QPushButton* DialogKnopf(QWidget* eltern, const QString& text, const QString& name, Eingabetaste taste,
                         QLayout* zeile)
{
    auto* k = new QPushButton(text, eltern);
    if (!name.isEmpty())
        k->setObjectName(name);
    switch (taste) {
    case Eingabetaste::Frei:
        break;
    case Eingabetaste::Standard:
        k->setDefault(true);
        break;
    case Eingabetaste::Nie:
        k->setAutoDefault(false);
        break;
    }
    if (zeile)
        zeile->addWidget(k);
    return k;
}

} // namespace velto

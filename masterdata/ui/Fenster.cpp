#include "masterdata/ui/Fenster.h"

#include <QGuiApplication>
#include <QScreen>

namespace velto::fenster {

void zentrieren(QWidget* w)
{
    w->adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
    }
}

} // namespace velto::fenster

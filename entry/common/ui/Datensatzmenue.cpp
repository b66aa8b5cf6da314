/*
 * Builds the record menu on the window's menu bar. Each step item works out its target list
 * position only when it fires, by reading the shared VlGlobal, and passes that position to gehe;
 * the search item calls suchen instead.
 */
#include "entry/common/ui/Datensatzmenue.h"

#include "records/VlGlobal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace velto {

QMenu* DatensatzMenueAufbauen(QMenuBar* leiste, QWidget* fenster, VlGlobal& g, std::function<void(int)> gehe,
                              std::function<void()> suchen)
{
    QMenu* datensatz = leiste->addMenu(QStringLiteral("&Datensatz"));
    datensatz->setObjectName(QStringLiteral("menuDatenS"));
    // Captures by reference only while the menu is built; the connection copies gehe and ziel, so
    // it outlives this function.
    auto schritt = [&](const QString& text, const QString& kurz, std::function<int()> ziel) {
        QAction* a = datensatz->addAction(text);
        a->setShortcut(QKeySequence(kurz));
        QObject::connect(a, &QAction::triggered, fenster, [gehe, ziel] { gehe(ziel()); });
    };
    // The pointer lets the targets read the position when the item fires: at position 5, Ctrl+F
    // calls gehe(6).
    VlGlobal* gp = &g;
    schritt(QStringLiteral("&Folgender"), QStringLiteral("Ctrl+F"), [gp] { return gp->KlSchuelerPos + 1; });
    schritt(QStringLiteral("&Vorgänger"), QStringLiteral("Ctrl+R"), [gp] { return gp->KlSchuelerPos - 1; });
    QAction* s = datensatz->addAction(QStringLiteral("&Suchen"));
    s->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QObject::connect(s, &QAction::triggered, fenster, [suchen] { suchen(); });
    schritt(QStringLiteral("&Erster Schüler"), QStringLiteral("Ctrl+E"), [] { return 1; });
    schritt(QStringLiteral("&Letzter Schüler"), QStringLiteral("Ctrl+L"), [gp] { return int(gp->KlSchuelerAnz); });
    // Checked once, when the menu is built.
    datensatz->setEnabled(g.KlSchuelerPos >= 1);
    return datensatz;
}

} // namespace velto

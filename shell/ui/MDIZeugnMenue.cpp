// The menu bar of the main window, built from one table: each row is a top-level menu or an
// item under the last menu named before it. An item runs the command registered under its
// item name (MDIZeugn::befehl); a caption "-" is a separator line.
#include "shell/ui/MDIZeugn.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace velto {

namespace {

struct MenueZeile {
    const char* menue;   // name of a top-level menu; empty: an item of the menu above
    const char* name;    // item name (the command's name), or the menu's name
    const char* titel;   // caption with its access key
    const char* kuerzel; // shortcut, empty for none
};

const MenueZeile Menue[] = {
    {"menuDatei", "menuDatei", "&Datei", ""},
    {"", "menuDateiPw", "&Paßwort ändern", ""},
    {"", "menuDateiStr2", "-", ""},
    {"", "menuDateiEnde", "&Ende", ""},
};

} // namespace

void MDIZeugn::menueAufbauen()
{
    QMenu* menue = nullptr;
    for (const MenueZeile& z : Menue) {
        const QString name = QString::fromUtf8(z.name);
        const QString titel = QString::fromUtf8(z.titel);
        if (*z.menue) {
            menue = menuBar()->addMenu(titel);
            menue->setObjectName(name);
            continue;
        }
        if (!menue)
            continue;
        QAction* a = titel == QLatin1String("-") ? menue->addSeparator() : menue->addAction(titel);
        a->setObjectName(name);
        if (*z.kuerzel)
            a->setShortcut(QKeySequence(QString::fromUtf8(z.kuerzel)));
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, name] { befehl(name); });
    }
}

} // namespace velto

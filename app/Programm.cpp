#include "app/Programm.h"

#include "lists/ui/KlLstA.h"
#include "records/ui/Schlbox.h"
#include "shell/Register.h"
#include "transport/ui/TransportAnmelden.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velto {

bool QtUebersetzungLaden(QCoreApplication& app)
{
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

void ProgrammDiensteEinrichten(VlGlobal& g)
{
    SchlboxInstallieren(g);
    // The class lists' windows: the class selection of every "Drucken" item, the print
    // settings, and the gifted-pupil list (reached by its name "Begabtf").
    ListenFensterAnmelden(fensterRegister());
    // Before the start-up, which unpacks a data set brought along through the transport dialog.
    TransportAnmelden(g);
}

} // namespace velto

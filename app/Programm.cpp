#include "app/Programm.h"

#include "entry/settings/ui/EinstellungsFenster.h"
#include "reporttext/ZeigeZeugnis.h"

#include "records/ui/Schlbox.h"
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
    EinstellungsFensterAnmelden(zeugnisFensterRegister());
    // Before the start-up, which unpacks a data set brought along through the transport dialog.
    TransportAnmelden(g);
}

} // namespace velto

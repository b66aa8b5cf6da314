// Velto: the main window MDIZeugn brings the program up on its data set and ends the run when
// it is closed.
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "editor/EditorZustand.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/printer/QtLinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Stapeldruck.h"
#include "shell/EinzelInstanz.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    velto::QtUebersetzungLaden(app);
    // The layers below reach boxes and the printer through interfaces; the program shows
    // them on screen and prints on the system's printer.
    velto::setStandardDialogs(&velto::qtDialogs);
    velto::setSystemPrinter(&velto::systemPrinter);

    // A second start brings the running instance to the front and ends.
    velto::EinzelInstanz instanz;
    if (!instanz.alleinig()) {
        velto::msgBox(velto::BereitsGestartetText(), velto::AnwendungsTitel, velto::MsgIcon::Critical);
        instanz.andereAktivieren();
        return 0;
    }

    velto::VlGlobal g;
    // Beside the data set's shared state, the state each layer owns, one of each for the run.
    g.zustand<velto::EditorZustand>();
    g.zustand<velto::Stapeldruck>();
    g.zustand<velto::BausteinWahl>();
    velto::ProgrammDiensteEinrichten(g);
    velto::MDIZeugn w(g);
    QObject::connect(&instanz, &velto::EinzelInstanz::aktivieren, &w, &velto::MDIZeugn::nachVorn);
    if (!w.starten(QCoreApplication::applicationDirPath(), QCoreApplication::arguments().mid(1)))
        return 0;
    const int rc = app.exec();
    velto::DatensatzSchliessen(g);
    return rc;
}

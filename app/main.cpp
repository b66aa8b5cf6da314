// Velto: the main window MDIZeugn brings the program up on its data set and ends the run when
// it is closed.
#include "app/Programm.h"
#include "platform/dialogs/Dialogs.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"
#include "shell/EinzelInstanz.h"
#include "shell/ui/MDIZeugn.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    velto::QtUebersetzungLaden(app);

    // A second start brings the running instance to the front and ends.
    velto::EinzelInstanz instanz;
    if (!instanz.alleinig()) {
        velto::msgBox(velto::BereitsGestartetText(), velto::AnwendungsTitel, velto::MsgIcon::Critical);
        instanz.andereAktivieren();
        return 0;
    }

    velto::VlGlobal g;
    velto::ProgrammDiensteEinrichten(g);
    velto::MDIZeugn w(g);
    QObject::connect(&instanz, &velto::EinzelInstanz::aktivieren, &w, &velto::MDIZeugn::nachVorn);
    if (!w.MDIForm_Load(QCoreApplication::applicationDirPath(), QCoreApplication::arguments().mid(1)))
        return 0;
    const int rc = app.exec();
    g.Dateien.alleSchliessen();
    return rc;
}

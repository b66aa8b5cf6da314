#include "app/DatensatzFenster.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    velto::VlGlobal g;
    g.PrgPfad = velto::MitSchraegstrich(QCoreApplication::applicationDirPath());
    // The one command-line argument is the start folder; TCLASSZ is looked up there.
    const QStringList args = QCoreApplication::arguments();
    g.BasisPfad = args.size() > 1 ? velto::MitSchraegstrich(args.at(1)) : g.PrgPfad;

    velto::DatensatzFenster w(g);
    w.show();
    w.laden();
    const int rc = app.exec();
    g.Dateien.alleSchliessen();
    return rc;
}

// A second program on a data folder, for the tests of several programs on one data set:
// opens the data set, files pupils one by one as the pupil editor does, writes "fertig" on
// its output and keeps the data set open until the file named last appears (at most a
// minute). Exit code 0 when every pupil was filed without a message box.
//
//   mehrplatz_helfer <data folder> <program folder> <name prefix> <count> <end file>
#include "SchuelerAblegen.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace velto;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return 3;
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = a.at(1);
    g.PrgPfad = a.at(2);
    g.BasisPfad = g.PrgPfad;
    if (LadeDaten(g) != LadeErgebnis::Geladen)
        return 4;
    const int anzahl = a.at(4).toInt();
    int fehler = 0;
    for (int i = 0; i < anzahl; ++i) {
        const QString klasse = i % 2 == 0 ? QStringLiteral("5a") : QStringLiteral("6b");
        if (!test::SchuelerAblegen(g, a.at(3) + QString::number(i).rightJustified(3, QLatin1Char('0')), klasse))
            ++fehler;
    }
    for (const MessageRequest& m : dialogs->messages())
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
    std::printf("fertig\n");
    std::fflush(stdout);
    QElapsedTimer uhr;
    uhr.start();
    while (!QFile::exists(a.at(5)) && uhr.elapsed() < 60000)
        QThread::msleep(20);
    return fehler == 0 && dialogs->messages().isEmpty() ? 0 : 2;
}

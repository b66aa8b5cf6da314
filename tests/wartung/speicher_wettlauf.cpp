// A teacher's program saving reports on a data folder shared with others, for the tests of
// several programs on one data set: opens the data set with the program's own waiting times
// and the default answer of every box, says "geladen", waits for the start file, then saves
// the pupils first..first+count-1 of the first class as an entry window does (record and two
// remark files). Says "fertig <saved> <refused>", then every box it was shown, one "box "
// line each, and keeps the data set open until the end file appears (or it is killed).
//
//   speicher_wettlauf <data folder> <program folder> <text> <first> <count> <start file> <end file>
#include "entry/ZweiFelder.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/ZeugnisDienste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace velto;

namespace {

void sag(const QByteArray& zeile)
{
    std::printf("%s\n", zeile.constData());
    std::fflush(stdout);
}

void warteAuf(const QString& datei)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!QFile::exists(datei) && uhr.elapsed() < 60000)
        QThread::msleep(2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 8)
        return 3;
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = a.at(1);
    g.PrgPfad = a.at(2);
    g.BasisPfad = g.PrgPfad;
    if (LadeDaten(g) != LadeErgebnis::Geladen)
        return 4;
    testing::StilleListe liste;
    if (!SchuelerInListe(g, 1, liste))
        return 5;
    const FensterBeschreibung b = testing::ZweiFelder();
    EingabeZeugnis z(g, b);
    const QString text = a.at(3);
    const int erster = a.at(4).toInt();
    const int anzahl = a.at(5).toInt();
    sag("geladen");
    warteAuf(a.at(6));
    int gespeichert = 0;
    int abgelehnt = 0;
    for (int pos = erster; pos < erster + anzahl; ++pos) {
        SchuelerLesen(g, qint16(pos));
        g.KlSchuelerPos = qint16(pos);
        z.standMerken();
        for (int i = 0; i < 2; ++i)
            z.feldStart(i);
        g.ZeugnisTeile[3] = text.right(1).repeated(30);
        QList<QByteArray> rtf;
        for (int i = 0; i < 2; ++i)
            rtf << QByteArray("{\\rtf1 ") + text.toUtf8() + ' ' + QByteArray::number(pos) + '}';
        QString fehler;
        if (z.speichern(rtf, {false, false}, {}, &fehler))
            ++gespeichert;
        else
            ++abgelehnt;
    }
    sag("fertig " + QByteArray::number(gespeichert) + ' ' + QByteArray::number(abgelehnt));
    for (const MessageRequest& m : dialogs->messages())
        sag("box " + m.text.toUtf8().replace('\n', ' ').replace('\r', ' '));
    warteAuf(a.at(7));
    return 0;
}

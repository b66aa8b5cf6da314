// Another program on a data folder, for the tests of several programs on one data set. It
// opens the data set with the program's own waiting times; every box gets the answer the
// test scripts (ablegen) or its default (speichern).
//
//   mehrplatz_helfer ablegen <data folder> <program folder> <name prefix> <count> <end file>
//       files pupils one by one as the pupil editor does, says "fertig" and keeps the data set
//       open until the end file appears. Exit code 0 when every pupil was filed without a box.
//   mehrplatz_helfer speichern <data folder> <program folder> <text> <first> <count> <start file> <end file>
//       says "geladen", waits for the start file, then saves the pupils first..first+count-1
//       of the first class as an entry window does (record and two remark files). Says
//       "fertig <saved> <refused>", then every box it was shown ("box <text>"), and keeps the
//       data set open until the end file appears (or it is killed).
//   mehrplatz_helfer sperre <data folder> <program folder> <name> <order file>
//       says "geladen", waits for the file "<order file>.<name>", then for the write lock;
//       holding it, appends its name as one line to the order file, says "drin", holds it a
//       little longer and gives it back.
//
// It waits for a file at most a minute.
#include "common/Helferprogramm.h"
#include "SchuelerAblegen.h"
#include "entry/ZweiFelder.h"

#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeugnisDienste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace velto;

namespace {

using velto::test::sag;
using velto::test::warteAuf;

int ablegen(VlGlobal& g, ScriptedDialogs& dialogs, const QStringList& a)
{
    const int anzahl = a.at(1).toInt();
    int fehler = 0;
    for (int i = 0; i < anzahl; ++i) {
        const QString klasse = i % 2 == 0 ? QStringLiteral("5a") : QStringLiteral("6b");
        if (!test::SchuelerAblegen(g, a.at(0) + QString::number(i).rightJustified(3, QLatin1Char('0')), klasse))
            ++fehler;
    }
    for (const MessageRequest& m : dialogs.messages())
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
    sag("fertig");
    warteAuf(a.at(2));
    return fehler == 0 && dialogs.messages().isEmpty() ? 0 : 2;
}

int speichern(VlGlobal& g, ScriptedDialogs& dialogs, const QStringList& a)
{
    testing::StilleListe liste;
    if (!SchuelerInListe(g, 1, liste))
        return 5;
    const FensterBeschreibung b = testing::ZweiFelder();
    EingabeZeugnis z(g, b);
    const QString text = a.at(0);
    const int erster = a.at(1).toInt();
    const int anzahl = a.at(2).toInt();
    sag("geladen");
    warteAuf(a.at(3));
    int gespeichert = 0;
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
    }
    sag("fertig " + QByteArray::number(gespeichert) + ' ' + QByteArray::number(anzahl - gespeichert));
    for (const MessageRequest& m : dialogs.messages())
        sag("box " + m.text.toUtf8().replace('\n', ' ').replace('\r', ' '));
    warteAuf(a.at(4));
    return 0;
}

int sperre(VlGlobal& g, const QStringList& a)
{
    sag("geladen");
    warteAuf(a.at(1) + QLatin1Char('.') + a.at(0));
    {
        const Schreibsperre s(g);
        if (!s)
            return 6;
        QFile f(a.at(1));
        if (!f.open(QIODevice::Append))
            return 7;
        f.write(a.at(0).toUtf8() + '\n');
        f.close();
        sag("drin");
        // Long enough for every other waiter to look at the lock while it is held.
        QThread::msleep(30);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString modus = a.value(1);
    if (!(modus == QLatin1String("ablegen") && a.size() == 7) && !(modus == QLatin1String("speichern") && a.size() == 9)
        && !(modus == QLatin1String("sperre") && a.size() == 6))
        return 3;
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = a.at(2);
    g.PrgPfad = a.at(3);
    g.BasisPfad = g.PrgPfad;
    if (LadeDaten(g) != LadeErgebnis::Geladen)
        return 4;
    if (modus == QLatin1String("sperre")) {
        // Waiting is never given up on: the test releases the lock when every waiter stands in line.
        MehrplatzEinstellungen(g).wartezeitMs = 60000;
        return sperre(g, a.mid(4));
    }
    return modus == QLatin1String("ablegen") ? ablegen(g, *dialogs, a.mid(4)) : speichern(g, *dialogs, a.mid(4));
}

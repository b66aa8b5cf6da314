// Another program on a data folder, for the tests of several programs on one data set that
// export classes while others open the set. Every box gets its default answer.
//
//   transport_helfer oeffnen <data folder> <program folder> <end file>
//       opens the data set again and again, each time as a program started anew, until the end
//       file appears; says "geladen" after the first time, then "fertig <opened> <refused>" and
//       every box it was shown ("box <text>").
//   transport_helfer ausgeben <data folder> <program folder> <target folder> <count> <start file>
//       opens the data set, says "geladen", waits for the start file, then exports the first
//       class <count> times into the target folder, a new archive each time, saying "ausgabe <i>"
//       after each; says "fertig <exported> <failed>" and every box other than an export's
//       report of success.
//
// It waits for a file at most a minute.
#include "common/Helferprogramm.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace velto;

namespace {

using velto::test::sag;
using velto::test::warteAuf;

void boxenSagen(ScriptedDialogs& dialogs, const QString& ausser = QString())
{
    for (const MessageRequest& m : dialogs.messages())
        if (ausser.isEmpty() || !m.text.startsWith(ausser))
            sag("box " + m.text.toUtf8().replace('\n', ' ').replace('\r', ' '));
}

LadeErgebnis laden(VlGlobal& g, const QStringList& a)
{
    g.DatPfad = a.at(0);
    g.PrgPfad = a.at(1);
    g.BasisPfad = g.PrgPfad;
    return LadeDaten(g);
}

int oeffnen(ScriptedDialogs& dialogs, const QStringList& a)
{
    int geladen = 0;
    int abgewiesen = 0;
    while (!QFile::exists(a.at(2))) {
        VlGlobal g;
        if (laden(g, a) == LadeErgebnis::Geladen)
            ++geladen;
        else
            ++abgewiesen;
        if (geladen + abgewiesen == 1)
            sag("geladen");
    }
    sag("fertig " + QByteArray::number(geladen) + ' ' + QByteArray::number(abgewiesen));
    boxenSagen(dialogs);
    return 0;
}

int ausgeben(ScriptedDialogs& dialogs, const QStringList& a)
{
    VlGlobal g;
    if (laden(g, a) != LadeErgebnis::Geladen)
        return 4;
    sag("geladen");
    warteAuf(a.at(4));
    const int anzahl = a.at(3).toInt();
    int ausgegeben = 0;
    for (int i = 0; i < anzahl; ++i) {
        if (KlasseAusgeben(g, 1, MitSchraegstrich(a.at(2)) + QStringLiteral("Klasse%1.zip").arg(i), {}))
            ++ausgegeben;
        sag("ausgabe " + QByteArray::number(i));
    }
    sag("fertig " + QByteArray::number(ausgegeben) + ' ' + QByteArray::number(anzahl - ausgegeben));
    boxenSagen(dialogs, QStringLiteral("Zeugnisdaten wurden zur Sicherung"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString modus = a.value(1);
    ScriptedDialogsGuard dialogs;
    if (modus == QLatin1String("oeffnen") && a.size() == 5)
        return oeffnen(*dialogs, a.mid(2));
    if (modus == QLatin1String("ausgeben") && a.size() == 7)
        return ausgeben(*dialogs, a.mid(2));
    return 3;
}

// A foreign folder moved into a staging folder this run made is not entered when the finished
// change removes its staging folder: the change's own files go, the foreign folder's stay. In a
// program of its own: the program knows its own folders by device and node for the whole run.
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;

TEST(StagingFremd, EinFremderOrdnerImEigenenStagingOrdnerWirdNichtBetreten)
{
    QTemporaryDir tmp;
    const OffenerOrdner oben = OffenerOrdner::eintreten(tmp.path());
    ASSERT_TRUE(oben);
    const QString staging = AustauschNebenPraefix + JournalKennung() + QStringLiteral("-x-entpacken");
    const OffenerOrdner eigen = OffenerOrdner::unterordner(oben, staging, true); // made by this run
    ASSERT_TRUE(eigen) << eigen.fehler().toStdString();
    {
        QFile neu(eigen.pfad() + QStringLiteral("/neu.dat"));
        ASSERT_TRUE(neu.open(QIODevice::WriteOnly));
        neu.write("neu");
    }
    const QString privat = eigen.pfad() + QStringLiteral("/geteilt");
    ASSERT_TRUE(QDir().mkpath(privat)); // moved in by a member of the share
    {
        QFile f(privat + QStringLiteral("/noten.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht des Programms");
    }
    JournalPlan plan;
    plan.ordner << staging;
    QString fehler;
    EXPECT_TRUE(JournalAbschliessen(StandardDateizugriff(), tmp.path(), plan, JournalName(false), &fehler))
        << fehler.toStdString();
    QFile f(privat + QStringLiteral("/noten.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "nicht des Programms");
    EXPECT_FALSE(QFile::exists(eigen.pfad() + QStringLiteral("/neu.dat")));
}

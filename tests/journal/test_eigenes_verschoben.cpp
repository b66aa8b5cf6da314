// A sweep enters a folder only where the program made it and reached it through folders it made:
// a folder of its own moved by a member of the share into a folder the program did not make (at
// the name of a leftover) is not entered, and nothing in it is removed; the sweep names the
// folder it left.
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;

TEST(EigenesVerschoben, EinEigenerOrdnerInEinemFremdenWirdNichtBetreten)
{
    QTemporaryDir tmp;
    const QString rest = tmp.path() + QStringLiteral("/tempaq/lauf-0123456789ABCDEF-x");
    ASSERT_TRUE(QDir().mkpath(rest)); // made by someone else, not by this run
    const OffenerOrdner oben = OffenerOrdner::eintreten(tmp.path());
    ASSERT_TRUE(oben);
    const OffenerOrdner eigen = OffenerOrdner::neuIn(oben, QStringLiteral("lauf-"));
    ASSERT_TRUE(eigen) << eigen.fehler().toStdString();
    const QString inhalt = QStringLiteral("/noten.txt");
    {
        QFile f(eigen.pfad() + inhalt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht mehr des Programms");
    }
    const QString verschoben = rest + QStringLiteral("/5a");
    ASSERT_TRUE(QDir().rename(eigen.pfad(), verschoben));

    QString fehler;
    EXPECT_FALSE(OrdnerSicherLeeren(OffenerOrdner::eintreten(rest), OrdnerLeerenArt::Entfernen, &fehler));
    QFile f(verschoben + inhalt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "nicht mehr des Programms");
    EXPECT_TRUE(fehler.contains(QStringLiteral("wurde nicht entfernt"))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(rest))) << fehler.toStdString();
}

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

#include <sys/stat.h>
#include <unistd.h>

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

// A folder of the program's own that someone else removed gives its node up; a folder made
// afterwards that gets the same node is not the program's, and a sweep does not enter it.
TEST(EigenesVerschoben, EinNeuerOrdnerAufDemKnotenEinesEigenenWirdNichtBetreten)
{
    QTemporaryDir tmp;
    const OffenerOrdner oben = OffenerOrdner::eintreten(tmp.path());
    ASSERT_TRUE(oben);
    const OffenerOrdner lauf = OffenerOrdner::neuIn(oben, QStringLiteral("lauf-"));
    ASSERT_TRUE(lauf) << lauf.fehler().toStdString();
    ino_t knoten = 0;
    QString teilPfad;
    {
        const OffenerOrdner teil = OffenerOrdner::neuIn(lauf, QStringLiteral("teil-"));
        ASSERT_TRUE(teil) << teil.fehler().toStdString();
        struct stat st {};
        ASSERT_EQ(::fstat(teil.fd(), &st), 0);
        knoten = st.st_ino;
        teilPfad = teil.pfad();
    }
    ASSERT_EQ(::rmdir(QFile::encodeName(teilPfad).constData()), 0); // removed, not by the program

    // Another account's folder made where the node is free again (the file system gives the
    // node it freed last to the next folder it makes).
    const QString fremd = lauf.pfad() + QStringLiteral("/fremd");
    const QByteArray f8 = QFile::encodeName(fremd);
    bool getroffen = false;
    for (int versuch = 0; versuch < 64 && !getroffen; ++versuch) {
        ASSERT_EQ(::mkdir(f8.constData(), 0700), 0);
        struct stat st {};
        ASSERT_EQ(::stat(f8.constData(), &st), 0);
        getroffen = st.st_ino == knoten;
        if (!getroffen)
            ASSERT_EQ(::rmdir(f8.constData()), 0);
    }
    if (!getroffen)
        GTEST_SKIP() << "this file system did not give the freed node to the next folder";
    {
        QFile f(fremd + QStringLiteral("/noten.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eines anderen");
    }

    // Asked by its path, as the journal's sweep of a staging folder asks, it is not the program's
    // either; the folder the program made still is.
    struct stat amFremden {}, amLauf {};
    ASSERT_EQ(::stat(f8.constData(), &amFremden), 0);
    ASSERT_EQ(::fstat(lauf.fd(), &amLauf), 0);
    EXPECT_FALSE(EigenerOrdnerAm(fremd, amFremden));
    EXPECT_TRUE(EigenerOrdnerAm(lauf.pfad(), amLauf));

    QString fehler;
    EXPECT_FALSE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Leeren, &fehler));
    EXPECT_TRUE(QFile::exists(fremd + QStringLiteral("/noten.txt")));
    EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(fremd))) << fehler.toStdString();
}

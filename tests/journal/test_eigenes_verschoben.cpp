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

#include <fcntl.h>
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
// afterwards that gets the same node is not the program's, and a sweep does not enter it. The
// file system decides which node a new folder gets; so the folder that stands is made here, and
// the program is told of a folder of its own on that very node but of another birth (as it knows
// the folder it made and lost): in this run, and on the book of a run of this account that is
// gone. Neither makes the folder that stands its own. Where the file system tells no birth, the
// birth told differs all the same.
TEST(EigenesVerschoben, EinNeuerOrdnerAufDemKnotenEinesEigenenWirdNichtBetreten)
{
    QTemporaryDir tmp;
    const OffenerOrdner oben = OffenerOrdner::eintreten(tmp.path());
    ASSERT_TRUE(oben);
    const OffenerOrdner lauf = OffenerOrdner::neuIn(oben, QStringLiteral("lauf-"));
    ASSERT_TRUE(lauf) << lauf.fehler().toStdString();
    // Another account's folder, made where the program's stood.
    const QString fremd = lauf.pfad() + QStringLiteral("/fremd");
    const QByteArray f8 = QFile::encodeName(fremd);
    ASSERT_EQ(::mkdir(f8.constData(), 0700), 0);
    {
        QFile f(fremd + QStringLiteral("/noten.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eines anderen");
    }
    struct statx sx {};
    ASSERT_EQ(::statx(AT_FDCWD, f8.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx), 0);
    const bool geboren = (sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0);
    struct stat amFremden {}, amLauf {};
    ASSERT_EQ(::stat(f8.constData(), &amFremden), 0);
    ASSERT_EQ(::fstat(lauf.fd(), &amLauf), 0);
    // The lost folder of its own: this node, a birth not this folder's.
    const OrdnerKennung verloren{amFremden.st_dev, amFremden.st_ino, geboren ? 0 : 1, 0};
    EigenerOrdnerGemacht(verloren);
    ASSERT_TRUE(LaufOrdnerEintragenFuer(QStringLiteral("70DE0000000000AB"), verloren, amLauf.st_dev, amLauf.st_ino,
                                        QByteArrayLiteral("fremd"), QByteArray()));

    // Asked by its path, as the journal's sweep of a staging folder asks, it is not the program's
    // either; the folder the program made still is.
    EXPECT_FALSE(EigenerOrdnerAm(fremd, amFremden));
    EXPECT_FALSE(EigenerOrdner(lauf.fd(), "fremd"));
    EXPECT_TRUE(EigenerOrdnerAm(lauf.pfad(), amLauf));

    QString fehler;
    EXPECT_FALSE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Leeren, &fehler));
    EXPECT_TRUE(QFile::exists(fremd + QStringLiteral("/noten.txt")));
    EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(fremd))) << fehler.toStdString();
    // Met as a leftover itself, it is no run's of this account.
    EXPECT_FALSE(OrdnerSicherLeeren(OffenerOrdner::eintreten(fremd), OrdnerLeerenArt::Entfernen, &fehler));
    EXPECT_TRUE(QFile::exists(fremd + QStringLiteral("/noten.txt")));
}

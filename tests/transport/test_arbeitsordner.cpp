// The folder of one run of an export or read-back in the data folder's work folder, with the work
// folder changed under the run at the moment its folder is made: the make of a folder in the
// process passes through this file's mkdirat, which can move the work folder away just after the
// run's folder was made in it and put a new one in its place.
#include "records/VlGlobal.h"
#include "transport/Klasseneinlesen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The work folder moved away after the next folder made in it, and where to.
QByteArray umstellenOrdner, umstellenNach;
std::atomic<int> umgestellt{0};

} // namespace

extern "C" int mkdirat(int ordner, const char* pfad, mode_t modus)
{
    using Echt = int (*)(int, const char*, mode_t);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "mkdirat"));
    const int r = echt(ordner, pfad, modus);
    if (r == 0 && !umstellenOrdner.isEmpty() && QByteArray(pfad).startsWith("lauf-")) {
        // Someone moves the work folder, the new folder in it, away and makes another.
        const QByteArray weg = umstellenOrdner;
        umstellenOrdner.clear();
        if (::rename(weg.constData(), umstellenNach.constData()) == 0 && echt(AT_FDCWD, weg.constData(), 0700) == 0)
            ++umgestellt;
    }
    return r;
}

using namespace velto;

// A run's own folder is one in the work folder of the data folder: when the work folder it was
// made in is no longer there at that place, the run has none, and says so.
TEST(Arbeitsordner, NoneWhereItsWorkFolderWasMovedAway)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("daten/tempaq")));
    VlGlobal g;
    g.DatPfad = tmp.filePath("daten/");
    const QString arbeit = QDir::cleanPath(KlassenArbeitsordner(g));
    {
        umstellenOrdner = QFile::encodeName(arbeit);
        umstellenNach = QFile::encodeName(tmp.filePath("woanders"));
        const Arbeitsordner a(g);
        ASSERT_EQ(umgestellt, 1);
        EXPECT_TRUE(a.ordner().isEmpty()) << a.ordner().toStdString();
        EXPECT_FALSE(a.fehler().isEmpty());
        EXPECT_TRUE(QDir(arbeit).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // Left alone, the run has its folder there.
    const Arbeitsordner a(g);
    ASSERT_FALSE(a.ordner().isEmpty()) << a.fehler().toStdString();
    EXPECT_EQ(QFileInfo(a.ordner()).canonicalPath(), QFileInfo(arbeit).canonicalFilePath());
}

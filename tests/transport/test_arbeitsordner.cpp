// The folder of one run of an export or read-back in the data folder's work folder, with the work
// folder changed under the run at the moment its folder is made: the make of a folder in the
// process passes through this file's mkdirat and renameat2, which can move the work folder away just after the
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

namespace {

// A folder has just come to its name in the work folder: where it is a run's, someone moves the
// work folder, the new folder in it, away and makes another.
void angekommen(const char* name)
{
    if (umstellenOrdner.isEmpty() || !QByteArray(name).startsWith("lauf-"))
        return;
    using Echt = int (*)(int, const char*, mode_t);
    static const Echt echtMkdirat = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "mkdirat"));
    const QByteArray weg = umstellenOrdner;
    umstellenOrdner.clear();
    if (::rename(weg.constData(), umstellenNach.constData()) == 0 && echtMkdirat(AT_FDCWD, weg.constData(), 0700) == 0)
        ++umgestellt;
}

} // namespace

// The folder maker makes a folder under a name of its own and renames it to its name; either
// call may be the one that puts it there.
extern "C" int mkdirat(int ordner, const char* pfad, mode_t modus)
{
    using Echt = int (*)(int, const char*, mode_t);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "mkdirat"));
    const int r = echt(ordner, pfad, modus);
    if (r == 0)
        angekommen(pfad);
    return r;
}

extern "C" int renameat2(int von, const char* alt, int nach, const char* neu, unsigned int flags)
{
    using Echt = int (*)(int, const char*, int, const char*, unsigned int);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "renameat2"));
    const int r = echt(von, alt, nach, neu, flags);
    if (r == 0)
        angekommen(neu);
    return r;
}

extern "C" int renameat(int von, const char* alt, int nach, const char* neu)
{
    using Echt = int (*)(int, const char*, int, const char*);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "renameat"));
    const int r = echt(von, alt, nach, neu);
    if (r == 0)
        angekommen(neu);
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

#include "tests/common/Systemaufrufe.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <atomic>
#include <dirent.h>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<long> listungen{0};
std::atomic<long> syncs{0};
std::atomic<long> datenSyncs{0};
std::atomic<long> ordnerSyncs{0};
std::atomic<bool> unterscheiden{false};
std::mutex ordnerSchutz;
QByteArray gezaehlt; // cleaned path of the folder counted
dev_t gezaehltGeraet = 0;
ino_t gezaehltKnoten = 0;

template <typename F>
F echt(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void syncGezaehlt(int fd)
{
    ++syncs;
    struct stat st {};
    if (unterscheiden && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++ordnerSyncs;
}

} // namespace

namespace velto::testing {

void ordnerZaehlen(const QString& ordner)
{
    const std::lock_guard<std::mutex> schutz(ordnerSchutz);
    gezaehlt = QFile::encodeName(QDir::cleanPath(ordner));
    struct stat st {};
    if (::stat(gezaehlt.constData(), &st) == 0) {
        gezaehltGeraet = st.st_dev;
        gezaehltKnoten = st.st_ino;
    }
}

void syncsUnterscheiden() { unterscheiden = true; }

Aufrufe aufrufe() { return {listungen.load(), syncs.load(), datenSyncs.load(), ordnerSyncs.load()}; }

} // namespace velto::testing

extern "C" DIR* opendir(const char* name)
{
    static const auto f = echt<DIR* (*)(const char*)>("opendir");
    {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        if (!gezaehlt.isEmpty() && QFile::encodeName(QDir::cleanPath(QFile::decodeName(name))) == gezaehlt)
            ++listungen;
    }
    return f(name);
}

// A folder opened by its descriptor is known by its device and node.
extern "C" DIR* fdopendir(int fd)
{
    static const auto f = echt<DIR* (*)(int)>("fdopendir");
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        if (!gezaehlt.isEmpty() && st.st_dev == gezaehltGeraet && st.st_ino == gezaehltKnoten)
            ++listungen;
    }
    return f(fd);
}

// A folder read straight with getdents64 (ours does so): its first read, from the start, is a
// listing.
extern "C" ssize_t getdents64(int fd, void* puffer, size_t laenge)
{
    static const auto f = echt<ssize_t (*)(int, void*, size_t)>("getdents64");
    bool zaehlen = false;
    {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        zaehlen = !gezaehlt.isEmpty();
    }
    struct stat st {};
    if (zaehlen && ::lseek(fd, 0, SEEK_CUR) == 0 && ::fstat(fd, &st) == 0) {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        if (st.st_dev == gezaehltGeraet && st.st_ino == gezaehltKnoten)
            ++listungen;
    }
    return f(fd, puffer, laenge);
}

extern "C" int fsync(int fd)
{
    static const auto f = echt<int (*)(int)>("fsync");
    syncGezaehlt(fd);
    return f(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto f = echt<int (*)(int)>("fdatasync");
    syncGezaehlt(fd);
    ++datenSyncs;
    return f(fd);
}

extern "C" int syncfs(int fd)
{
    static const auto f = echt<int (*)(int)>("syncfs");
    syncGezaehlt(fd);
    return f(fd);
}

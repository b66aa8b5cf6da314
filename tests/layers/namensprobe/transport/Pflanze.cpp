// Planted: files of a folder opened, renamed, removed or looked at by a path past the file
// layer, each in another spelling. Every statement the check must name is marked on its first
// line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

void pflanzeOeffnen(const char* pfad, int ordner)
{
    const int a = ::open(pfad, O_RDONLY | O_CLOEXEC); // benannt
    const int b = open(pfad, O_RDWR); // benannt
    const int c = openat(ordner, "DZSN.DAT", O_WRONLY); // benannt
    const int d = creat(pfad, 0600); // benannt
    FILE* e = std::fopen(pfad, "r"); // benannt
    FILE* f = freopen(pfad, "w", stdout); // benannt
    const long g = syscall(SYS_openat, ordner, pfad, O_RDONLY); // benannt
}

void pflanzeUmbenennen(const QString& von, const QString& nach, int ordner)
{
    std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()); // benannt
    ::renameat(ordner, "a", ordner, "b"); // benannt
    renameat2(ordner, "a", ordner, "b", 0); // benannt
    QFile::rename(von, nach); // benannt
    QFile(von).rename(nach); // benannt
    QDir().rename(von, nach); // benannt
    std::filesystem::rename(von.toStdString(), nach.toStdString()); // benannt
}

void pflanzeEntfernen(const QString& pfad, QFile& datei, QDir& ordner)
{
    ::unlink(QFile::encodeName(pfad).constData()); // benannt
    unlinkat(3, "DZSN.PNT", 0); // benannt
    ::rmdir("tempaq"); // benannt
    std::remove("DZSN.DAT"); // benannt
    QFile::remove(pfad); // benannt
    datei.remove(); // benannt
    QDir().rmdir(pfad); // benannt
    ordner.rmdir(QStringLiteral("lauf")); // benannt
    ordner.removeRecursively(); // benannt
    QDir(pfad).remove(QStringLiteral("x")); // benannt
    std::filesystem::remove_all(pfad.toStdString()); // benannt
}

bool pflanzeNachsehen(const QString& pfad, const QFileInfo& fi)
{
    struct stat st {};
    char ziel[64];
    if (::stat(QFile::encodeName(pfad).constData(), &st) == 0) // benannt
        return true;
    if (lstat("DZSN.DAT", &st) == 0 || fstatat(3, "x", &st, 0) == 0) // benannt
        return true;
    if (::access("DZSN.DAT", W_OK) != 0) // benannt
        return false;
    ::readlink("DZSN.PNT", ziel, sizeof ziel); // benannt
    char* echt = realpath("DZSN.PNT", nullptr); // benannt
    if (QFile::exists(pfad) || QFileInfo::exists(pfad)) // benannt
        return true;
    if (fi.exists()) // benannt
        return true;
    if (QFileInfo(pfad).isFile() && !QFileInfo(pfad).isSymLink()) // benannt
        return true;
    const bool ordnerDa = QFileInfo(pfad).isDir(); // benannt
    const QDateTime zeit = fi.lastModified(); // benannt
    const QString kanonisch = QFileInfo(pfad).canonicalFilePath(); // benannt
    const qint64 groesse = QFileInfo(pfad).size(); // benannt
    const QString wohin = QFile::symLinkTarget(pfad); // benannt
    const bool beschreibbar = fi.isWritable(); // benannt
    return std::filesystem::exists(pfad.toStdString()); // benannt
}

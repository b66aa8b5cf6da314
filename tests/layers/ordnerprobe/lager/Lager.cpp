// A probe for Ordnerwege.cmake: every folder made with the umask's rights alone is named,
// however it is written; a QTemporaryDir in the system's temporary folder, a comment or a
// message about mkdir and a function of another name are not.
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool lagerAnlegen(const QString& ordner, const std::string& weg, int fd)
{
    QTemporaryDir eigener;
    QTemporaryDir auchEigener{};
    if (!QDir().mkpath(ordner)) // benannt
        return false;
    QDir(ordner).mkdir(QStringLiteral("unter")); // benannt
    QDir hier(ordner);
    hier . mkpath ( // benannt
        QStringLiteral("a/b"));
    ::mkdir(weg.c_str(), 0755); // benannt
    mkdirat(fd, "x", 0700); // benannt
    ::syscall(SYS_mkdir, weg.c_str(), 0755); // benannt
    char muster[] = "/tmp/lagerXXXXXX";
    ::mkdtemp(muster); // benannt
    std::filesystem::create_directory(weg); // benannt
    std::filesystem::create_directories(weg + "/a/b"); // benannt
    fs::create_directories(weg); // benannt
    std::error_code fehler;
    fs::create_directory(weg, fehler); // benannt
    QTemporaryDir dort(ordner + QStringLiteral("/XXXXXX")); // benannt
    auto* auchDort = new QTemporaryDir(ordner); // benannt
    // mkdir(weg) in a comment makes nothing, nor does a message naming it.
    const QString text = QStringLiteral("mkdir(weg) failed");
    mkdirSpaeter(weg);
    return eigener.isValid();
}

// Calls the check lets pass: the plain-file reader, an open of its descriptor, a folder's open,
// a file written, an image made by its size, a picture of the program's resources, the account's
// own settings, an atomic's load and a picture's part.
#include "platform/journal/DateiLesen.h"
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <atomic>
#include <fcntl.h>

QByteArray richtig(const QString& pfad, int fd, std::atomic<int>& zahl, const QImage& bild)
{
    // f.open(QIODevice::ReadOnly) in a comment is no open.
    QFile f;
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QFile aus(pfad);
    aus.open(QIODevice::WriteOnly);
    aus.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    aus.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int ordner = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int weg = ::openat(ordner, "x", O_PATH | O_CLOEXEC);
    const int neu = ::open("/tmp/x", O_WRONLY | O_CREAT | O_EXCL, 0600);
    FILE* log = fopen("/tmp/y", "w");
    const QString text = QStringLiteral("open(pfad, O_RDONLY) in a string is no open");
    QImage leer(16, 16, QImage::Format_ARGB32);
    QPixmap klein(32, 32);
    const QIcon symbol(QStringLiteral(":/icons/velto.png"));
    QSettings einstellungen(QStringLiteral("Velto"), QStringLiteral("Velto"));
    QSettings standard;
    const int jetzt = zahl.load(std::memory_order_relaxed) + zahl.load();
    const QImage teil = bild.copy();
    return velto::GewoehnlicheDateiLesen(pfad, 100).inhalt;
}

QImage bildMitRand(const QImage& bild, int rand);

// Planted: files read past the plain-file reader, each in another spelling. Every statement the
// check must name is marked on its first line.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSettings>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/syscall.h>
#include <unistd.h>

QByteArray pflanzeQFile(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); // benannt
}

void pflanzeModi(QFile& f, QFile* g, QIODevice::OpenMode modus)
{
    f.open(QIODeviceBase::ReadOnly); // benannt
    f.open(modus); // benannt
    f.open(QIODevice::OpenMode(QIODevice::ReadOnly)); // benannt
    g->open(QFile::ReadWrite | QFile::Truncate); // benannt
    g -> open( // benannt
        QIODevice::ReadOnly
        | QIODevice::Text);
    f.open(QIODevice::WriteOnly /* ReadOnly */ | QIODevice::Append); /* a comment's word is no mode */
    f.open(QIODevice::ReadOnly /* WriteOnly */); // benannt
    f.open(fd(), modus, QFileDevice::AutoCloseHandle); // benannt
    f.open(QIODevice::ReadWrite | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner); // benannt
    g->open(QIODeviceBase::ReadOnly, QFile::ReadOwner); // benannt
    f.open(modus, QFileDevice::ReadOwner); // benannt
}

void pflanzeStroeme(const char* pfad)
{
    std::ifstream ein(pfad); // benannt
    std::basic_ifstream<char> auch(pfad); // benannt
    std::fstream beides(pfad, std::ios::in | std::ios::out); // benannt
    using std::ifstream; // benannt
    ifstream ohneStd; // benannt
    std::filebuf puffer; // benannt
    FILE* f = fopen(pfad, "rb"); // benannt
    FILE* g = std::fopen(pfad, "w+"); // benannt
    FILE* h = freopen(pfad, "r", stdin); // benannt
}

void pflanzePosix(const char* pfad, int ordner, int flags)
{
    const int a = ::open(pfad, O_RDONLY | O_CLOEXEC); // benannt
    const int b = ::open(pfad, 0); // benannt
    const int c = open(pfad, flags); // benannt
    const int d = ::openat(ordner, pfad, O_RDONLY); // benannt
    const int e = ::open( // benannt
        pfad,
        O_RDWR);
    // A folder named on the line does not make the open a folder's.
    const int f = ::open(pfad, O_RDONLY); const bool istOrdner = (flags & O_DIRECTORY) != 0; // benannt
    const int g = ::open(pfad, O_RDONLY | (flags & ~O_DIRECTORY)); // benannt
    const long h = ::syscall(SYS_openat, ordner, pfad, O_RDONLY); // benannt
}

void pflanzeBilder(const QString& pfad, QImage& bild, QPixmap& pixmap)
{
    const QImage a(pfad); // benannt
    const QImage b = QImage(pfad); // benannt
    const QImage c{pfad}; // benannt
    bild.load(pfad); // benannt
    const bool geladen = bild.load(pfad, "PNG"); // benannt
    const QPixmap d(pfad); // benannt
    const QPixmap e(pfad, "PNG"); // benannt
    pixmap.load(pfad); // benannt
    QImageReader leser(pfad); // benannt
    const auto laden = &QImage::load; // benannt
}

void pflanzeEinstellungen(const QString& pfad)
{
    QSettings a(pfad, QSettings::IniFormat); // benannt
    const QSettings::Format format = QSettings::IniFormat;
    QSettings b(pfad, format); // benannt
    auto* c = new QSettings(pfad, QSettings::NativeFormat); // benannt
}

void pflanzeKopien(const QString& p, const QString& ziel)
{
    QFile(p).copy(ziel); // benannt
    QFile::copy(p, ziel); // benannt
    QFile f(p);
    f.copy(ziel); // benannt
    std::filesystem::copy_file(p.toStdString(), ziel.toStdString()); // benannt
    std::filesystem::copy(p.toStdString(), ziel.toStdString()); // benannt
}

#include "platform/journal/NeueDatei.h"

#include "platform/journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

std::function<QString()>& namensTeilQuelle()
{
    static std::function<QString()> quelle;
    return quelle;
}

// Why nothing could be created at `pfad` (errno `nr`): what stands there, or the folder and
// the reason.
QString anlegenFehler(const QString& pfad, int nr)
{
    if (nr == EEXIST || nr == ELOOP) {
        const QString besetzt = NamenBesetztGrund(pfad);
        if (!besetzt.isEmpty())
            return besetzt;
    }
    return OrdnerFehlerText(QFileInfo(pfad).absolutePath(), nr);
}

} // namespace

QString UnerratbarerNamensTeil()
{
    if (namensTeilQuelle())
        return namensTeilQuelle()();
    // Lower case only: a data folder may lie on a file system that ignores case.
    static const char zeichen[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString teil;
    teil.reserve(20);
    for (int i = 0; i < 20; ++i)
        teil += QLatin1Char(zeichen[QRandomGenerator::system()->bounded(36)]);
    return teil;
}

QString NebenDateiName(const QString& name)
{
    return AustauschNebenPraefix + JournalKennung() + QLatin1Char('-') + UnerratbarerNamensTeil() + QLatin1Char('-')
           + name;
}

QString NamenBesetztGrund(const QString& pfad)
{
    // Named with the path: the user has to remove what stands there.
    const QString name = QDir::toNativeSeparators(pfad);
    struct stat st {};
    if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
        return QString();
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("Die Datei %1 wird nicht angelegt: an ihrer Stelle liegt eine Verknüpfung auf %2, "
                              "durch die das Programm nicht schreibt. Bitte entfernen Sie die Verknüpfung.")
            .arg(name, QDir::toNativeSeparators(QFileInfo(pfad).symLinkTarget()));
    return QStringLiteral("Die Datei %1 wird nicht angelegt: an ihrer Stelle steht schon eine Datei oder ein "
                          "Ordner, die das Programm nicht überschreibt.")
        .arg(name);
}

int NeueDateiOeffnen(const QString& pfad, QString* fehler)
{
    // O_EXCL alone already refuses a link at the name; O_NOFOLLOW says the same where a
    // system would take the one without the other.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0 && fehler)
        *fehler = anlegenFehler(pfad, errno);
    return fd;
}

QString NeueDateiAnlegen(const QString& ordner, const QString& name, QString* fehler)
{
    const QString pfad = QDir(ordner).filePath(NebenDateiName(name));
    const int fd = NeueDateiOeffnen(pfad, fehler);
    if (fd < 0)
        return QString();
    ::close(fd);
    return pfad;
}

bool NeueDateiSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler)
{
    const int fd = NeueDateiOeffnen(pfad, fehler);
    if (fd < 0)
        return false;
    QFile f;
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    errno = 0;
    const bool ok = f.isOpen() && f.write(inhalt) == inhalt.size() && f.flush() && ::fsync(fd) == 0;
    const int nr = errno;
    f.close();
    if (ok)
        return true;
    // The file is this call's own: created just now under a name only it knows.
    ::unlink(QFile::encodeName(pfad).constData());
    if (fehler)
        *fehler = OrdnerFehlerText(QFileInfo(pfad).absolutePath(), nr ? nr : EIO);
    return false;
}

bool AllesSchreiben(int fd, const char* daten, qint64 laenge)
{
    while (laenge > 0) {
        const ssize_t n = ::write(fd, daten, size_t(laenge));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        daten += n;
        laenge -= n;
    }
    return true;
}

void setNamensTeilQuelle(std::function<QString()> quelle) { namensTeilQuelle() = std::move(quelle); }

} // namespace velto

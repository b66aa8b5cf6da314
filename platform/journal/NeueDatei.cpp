#include "platform/journal/NeueDatei.h"

#include "platform/journal/Datenordner.h"
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Namen.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Verknuepfung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <map>
#include <mutex>
#include <functional>
#include <cstdio>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// The ending of a whole file's new content being written beside it: a file of this program's
// own, no part of a change, which a sweep removes when its program is gone.
const QString ErsatzEndung = QStringLiteral(".ersatz");
// The name part of a folder being made, and of a file being made where the file system makes
// no file without a name.
const QString WerdenderOrdnerRest = QStringLiteral("ordner.anlegen");
const QString WerdendeDateiRest = QStringLiteral("datei.anlegen");

std::function<QString()>& namensTeilQuelle()
{
    static std::function<QString()> quelle;
    return quelle;
}

bool& namenlosErlaubtSchalter()
{
    static bool erlaubt = true;
    return erlaubt;
}

bool namenlosErlaubt() { return namenlosErlaubtSchalter(); }

std::function<void(NeuSchritt, const QString&)>& schrittHaken()
{
    static std::function<void(NeuSchritt, const QString&)> haken;
    return haken;
}

void schritt(NeuSchritt s, const QString& pfad)
{
    if (schrittHaken())
        schrittHaken()(s, pfad);
}

// The path of the open folder `fd`, found upwards through "..", each folder's name by its node
// in the folder above; for a test's hook alone (no folder is reached by it).
QString pfadVon(int fd)
{
    QStringList teile;
    int jetzt = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    while (jetzt >= 0) {
        struct stat hier {}, oben {};
        const int darueber = ::openat(jetzt, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (darueber < 0 || ::fstat(jetzt, &hier) != 0 || ::fstat(darueber, &oben) != 0
            || (hier.st_dev == oben.st_dev && hier.st_ino == oben.st_ino)) {
            if (darueber >= 0)
                ::close(darueber);
            break;
        }
        QString name;
        const int lesen = ::dup(darueber);
        if (DIR* d = lesen >= 0 ? ::fdopendir(lesen) : nullptr) {
            while (const dirent* e = ::readdir(d)) {
                struct stat st {};
                if (e->d_ino == hier.st_ino && std::strcmp(e->d_name, "..") != 0 && std::strcmp(e->d_name, ".") != 0
                    && ::fstatat(darueber, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == hier.st_dev
                    && st.st_ino == hier.st_ino) {
                    name = QFile::decodeName(e->d_name);
                    break;
                }
            }
            ::closedir(d);
        }
        ::close(jetzt);
        jetzt = darueber;
        if (name.isEmpty())
            break;
        teile.prepend(name);
    }
    if (jetzt >= 0)
        ::close(jetzt);
    return QLatin1Char('/') + teile.join(QLatin1Char('/'));
}

void schritt(NeuSchritt s, int ordnerFd, const QByteArray& name)
{
    if (!schrittHaken())
        return;
    schrittHaken()(s, pfadVon(ordnerFd) + QLatin1Char('/') + QFile::decodeName(name));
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
    const Ordnerplatz p(pfad);
    switch (ArtAmPlatz(p)) {
    case PlatzArt::Fehlt:
    case PlatzArt::Unbekannt:
        return p.grund();
    case PlatzArt::Verknuepfung:
        return QStringLiteral("Die Datei %1 wird nicht angelegt: an ihrer Stelle liegt eine Verknüpfung auf %2, "
                              "durch die das Programm nicht schreibt. Bitte entfernen Sie die Verknüpfung.")
            .arg(name, QDir::toNativeSeparators(QFileInfo(pfad).symLinkTarget()));
    default:
        return QStringLiteral("Die Datei %1 wird nicht angelegt: an ihrer Stelle steht schon eine Datei oder ein "
                              "Ordner, die das Programm nicht überschreibt.")
            .arg(name);
    }
}

namespace {

// What the data file a new file stands for holds now (its rights are the new file's), asked at
// its place in its folder without following a link; false when no plain file stands there.
bool vorbildStand(const QString& vorbild, struct stat& v)
{
    if (vorbild.isEmpty())
        return false;
    const Ordnerplatz p(vorbild);
    return ArtAmPlatz(p, &v) == PlatzArt::Datei;
}

// The rights of the new file `fd` made in the folder `ordnerFd` (NeueDateiRechteGeben): those
// of `vorbild` where it is a plain file, else those the folder gives.
void rechteGeben(int fd, int ordnerFd, const struct stat* vorbild);

// Writes all of `inhalt` to `fd` and syncs it; false with errno.
bool ganzUndSicher(int fd, const QByteArray& inhalt)
{
    errno = 0;
    return AllesSchreiben(fd, inhalt.constData(), inhalt.size()) && ::fsync(fd) == 0;
}

// Puts the complete file named `von` in the folder `ordnerFd` at `nach` only where nothing
// stands there: 0, or -1 with errno (EEXIST: something stands at the name). A file system that
// cannot rename without replacing (a network share) gives the file its second name, which
// fails as one step where another program made the name meanwhile, and takes the first away;
// only one without second names (FAT) looks first.
int hinstellen(int ordnerFd, const char* von, const char* nach)
{
    if (::renameat2(ordnerFd, von, ordnerFd, nach, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    if (::linkat(ordnerFd, von, ordnerFd, nach, 0) == 0) {
        ::unlinkat(ordnerFd, von, 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP)
        return -1;
    struct stat da {};
    if (::fstatat(ordnerFd, nach, &da, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(ordnerFd, von, ordnerFd, nach);
}

// Makes the new file at the place `p` with its rights (those of `vorbild`, else those its
// folder gives) before it has its name: made without a name and linked in, or where the file
// system cannot, made under a name of a file being made, given its rights there and renamed to
// its name, so that a program killed at any step leaves no file at the name that other
// accounts cannot use (a file being made is removed by the sweep of its folder). `fuellen`, when
// given, writes and syncs the content before the file has its name (false with errno when it
// failed): the file is whole from its first moment. The open descriptor; -1 with errno (EEXIST: a file, folder or link stands at the
// name, never followed).
int ohneNamenAnlegen(const Ordnerplatz& p, const struct stat* vorbild, const std::function<bool(int)>& fuellen)
{
    if (!p) {
        errno = p.fehler() ? p.fehler() : ENOENT;
        return -1;
    }
    const auto fertig = [&](int fd) {
        rechteGeben(fd, p.ordner(), vorbild);
        errno = 0;
        if (fuellen && !fuellen(fd)) {
            const int nr = errno ? errno : EIO;
            ::close(fd);
            errno = nr;
            return false;
        }
        return true;
    };
    // The umask's rights as a file made under its name would have them, then the rights given.
    int fd = namenlosErlaubt() ? ::openat(p.ordner(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
    if (fd >= 0) {
        if (!fertig(fd))
            return -1;
        char ueberProc[64];
        std::snprintf(ueberProc, sizeof ueberProc, "/proc/self/fd/%d", fd);
        if (::linkat(AT_FDCWD, ueberProc, p.ordner(), p.name(), AT_SYMLINK_FOLLOW) == 0) {
            schritt(NeuSchritt::DateiBenannt, p.pfad());
            return fd;
        }
        const int nr = errno;
        ::close(fd);
        if (nr != ENOENT || ::access("/proc/self/fd", F_OK) == 0) {
            errno = nr;
            return -1;
        }
        // No /proc: made under the name of a file being made below.
    }
    for (int versuch = 0; versuch < 16; ++versuch) {
        const QByteArray werdend = DateinameBytes(NebenDateiName(WerdendeDateiRest));
        fd = ::openat(p.ordner(), werdend.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        if (!fertig(fd)) {
            const int nr = errno;
            ::unlinkat(p.ordner(), werdend.constData(), 0);
            errno = nr;
            return -1;
        }
        if (hinstellen(p.ordner(), werdend.constData(), p.name()) == 0) {
            schritt(NeuSchritt::DateiBenannt, p.pfad());
            return fd;
        }
        const int nr = errno;
        ::close(fd);
        ::unlinkat(p.ordner(), werdend.constData(), 0);
        // ENOENT: the file being made was removed meanwhile by a sweep that took this program
        // for gone; made again.
        if (nr == ENOENT)
            continue;
        errno = nr;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes all of `inhalt` into the new file and syncs it (false with errno).
std::function<bool(int)> mitInhalt(const QByteArray& inhalt)
{
    return [&inhalt](int fd) { return ganzUndSicher(fd, inhalt); };
}

// NeueDateiOeffnen at the place `p`, the file standing for `vorbild` where given.
int neuOeffnen(const Ordnerplatz& p, const QString& vorbild, QString* fehler)
{
    struct stat v {};
    const QString wie = vorbild.isEmpty() ? NebenDateiVorbild(p.pfad()) : vorbild;
    // A side file's data file lies beside it, or beside the run's own folder it is made in: looked
    // at in the folder the place opened (or the one that folder lies in), its path not looked up
    // again.
    const qsizetype schnitt = wie.lastIndexOf(QLatin1Char('/'));
    int neben = -1;
    if (vorbild.isEmpty() && p && schnitt >= 0) {
        const QStringView platzOrdner = QStringView(p.pfad()).left(p.pfad().lastIndexOf(QLatin1Char('/')));
        if (QStringView(wie).left(schnitt) == platzOrdner)
            neben = p.ordner();
        else if (QStringView(wie).left(schnitt) == platzOrdner.left(platzOrdner.lastIndexOf(QLatin1Char('/'))))
            neben = LaufOrdnerOben(p.ordner());
    }
    const bool mitVorbild = neben >= 0
        ? ArtIn(neben, DateinameBytes(wie.mid(schnitt + 1)).constData(), &v) == PlatzArt::Datei
        : vorbildStand(wie, v);
    const int fd = ohneNamenAnlegen(p, mitVorbild ? &v : nullptr, {});
    if (fd < 0 && fehler)
        *fehler = !p && !p.grund().isEmpty() ? p.grund() : anlegenFehler(p.pfad(), errno);
    return fd;
}

} // namespace

int NeueDateiOeffnen(const OffenerOrdner& ordner, const QString& name, QString* fehler)
{
    return neuOeffnen(Ordnerplatz(ordner, name), QString(), fehler);
}

int NeueDateiOeffnen(const Ordnerplatz& platz, QString* fehler) { return neuOeffnen(platz, QString(), fehler); }

namespace {

// NebenDateiRest on a view: the name stays where it is.
QStringView nebenDateiRest(QStringView name)
{
    QStringView rest = name.mid(AustauschNebenPraefix.size());
    for (int teil = 0; teil < 2; ++teil) {
        const qsizetype strich = rest.indexOf(QLatin1Char('-'));
        if (strich <= 0 || strich + 1 >= rest.size())
            return rest;
        rest = rest.mid(strich + 1);
    }
    return rest;
}

} // namespace

QString NebenDateiRest(const QString& name) { return nebenDateiRest(name).toString(); }

QString NebenDateiVorbild(const QString& pfad)
{
    // Every file the program makes is asked for this: read off the path as it stands, nothing
    // copied but the answer.
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    const QStringView name = QStringView(pfad).mid(schnitt + 1);
    // The program spells the prefix in small letters: compared as such first.
    if (name.startsWith(AustauschNebenPraefix) || name.startsWith(AustauschNebenPraefix, Qt::CaseInsensitive)) {
        QStringView rest = nebenDateiRest(name);
        if (!rest.endsWith(QLatin1String(".neu"), Qt::CaseInsensitive)
            && !rest.endsWith(QLatin1String(".alt"), Qt::CaseInsensitive))
            return QString();
        rest.chop(4);
        // A part's copy names the byte it starts at.
        const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
        if (at > 0) {
            bool zahl = false;
            [[maybe_unused]] const qint64 byte = rest.mid(at + 1).toLongLong(&zahl);
            if (zahl)
                rest.truncate(at);
        }
        if (rest.isEmpty())
            return QString();
        QStringView ordner = schnitt < 0    ? QStringView(u".")
                             : schnitt == 0 ? QStringView(u"/")
                                            : QStringView(pfad).left(schnitt);
        // Written in the run's own folder (a side folder of the program), it stands for the file
        // in the folder that one lies in.
        if (const qsizetype oben = ordner.lastIndexOf(QLatin1Char('/'));
            oben > 0 && ordner.mid(oben + 1).startsWith(AustauschNebenPraefix, Qt::CaseInsensitive))
            ordner = ordner.left(oben);
        QString vorbild;
        vorbild.reserve(ordner.size() + 1 + rest.size());
        vorbild.append(ordner).append(QLatin1Char('/')).append(rest);
        return vorbild;
    }
    // A file unpacked into a staging folder stands for the file at its place in the folder the
    // staging folder lies in; a path without the prefix anywhere lies in none.
    if (!pfad.contains(AustauschNebenPraefix, Qt::CaseInsensitive))
        return QString();
    const QStringList teile = QDir::cleanPath(pfad).split(QLatin1Char('/'));
    for (qsizetype i = teile.size() - 2; i > 0; --i) {
        if (teile.at(i).startsWith(AustauschNebenPraefix, Qt::CaseInsensitive)) {
            QStringList ohne = teile;
            ohne.removeAt(i);
            return ohne.join(QLatin1Char('/'));
        }
    }
    return QString();
}

namespace {

// The rights of `v` (the data file a new file stands for, or the folder a new folder is made
// in) for the new file or folder `fd` (now as `neu`): the bits of `v` that `bits` names, its
// group where this process may set it. The administrator's file or folder would lock out the
// account `v` belongs to: it keeps that owner as a database engine's journal does. In a group
// `v` did not have, the group's rights would reach others than before: it gets no more than
// everybody. (A folder made in a setgid folder has that folder's group from the system.)
void rechteWie(int fd, const struct stat& neu, const struct stat& v, mode_t bits)
{
    mode_t modus = v.st_mode & bits;
    const uid_t besitzer = ::geteuid() == 0 ? v.st_uid : uid_t(-1);
    gid_t gruppe = neu.st_gid;
    if (neu.st_gid != v.st_gid || (besitzer != uid_t(-1) && neu.st_uid != besitzer)) {
        if (::fchown(fd, besitzer, v.st_gid) == 0)
            gruppe = v.st_gid;
    }
    if (gruppe != v.st_gid)
        modus = (modus & ~mode_t(S_IRWXG)) | ((modus & S_IRWXO) << 3);
    if (modus != (neu.st_mode & 07777))
        ::fchmod(fd, modus);
}

// The folder nearest to the file `datei` that stands, as `o` (a data file's subfolder may not
// be made yet); false when none can be asked.
bool bestehenderOrdner(const SystemPfad& datei, struct stat& o)
{
    std::string ordner(datei.constData(), size_t(datei.size()));
    for (;;) {
        const size_t schnitt = ordner.rfind('/');
        if (schnitt == std::string::npos)
            return ::stat(".", &o) == 0 && S_ISDIR(o.st_mode);
        ordner.resize(schnitt == 0 ? 1 : schnitt);
        if (::stat(ordner.c_str(), &o) == 0 && S_ISDIR(o.st_mode))
            return true;
        if (schnitt == 0)
            return false;
    }
}

// The rights of a file with no predecessor in the folder `o` for the new file `fd` (now as `neu`).
void rechteImOrdner(int fd, const struct stat& neu, const struct stat& o)
{
    if (!(o.st_mode & S_IWGRP))
        return;
    gid_t gruppe = neu.st_gid;
    if (gruppe != o.st_gid && ::fchown(fd, uid_t(-1), o.st_gid) == 0)
        gruppe = o.st_gid;
    if (gruppe != o.st_gid)
        return;
    const mode_t modus = (neu.st_mode & 0777) | (o.st_mode & (S_IRGRP | S_IWGRP));
    if (modus != (neu.st_mode & 07777))
        ::fchmod(fd, modus);
}

} // namespace

namespace {

void rechteGeben(int fd, int ordnerFd, const struct stat* vorbild)
{
    struct stat neu {};
    if (::fstat(fd, &neu) != 0 || !S_ISREG(neu.st_mode))
        return;
    if (vorbild && S_ISREG(vorbild->st_mode)) {
        rechteWie(fd, neu, *vorbild, 0777);
        return;
    }
    // A file made in the run's own folder takes the rights of the folder it is to stand in.
    struct stat o {};
    if ((LaufOrdnerOben(ordnerFd, &o) >= 0 || OrdnerStand(ordnerFd, o)) && S_ISDIR(o.st_mode))
        rechteImOrdner(fd, neu, o);
}

} // namespace

void NeueDateiRechteGeben(int fd, const QString& pfad, const QString& vorbildVorgabe)
{
    struct stat v {};
    const bool mitVorbild = vorbildStand(vorbildVorgabe.isEmpty() ? NebenDateiVorbild(pfad) : vorbildVorgabe, v);
    const Ordnerplatz p(pfad);
    if (p || mitVorbild) {
        rechteGeben(fd, p.ordner(), mitVorbild ? &v : nullptr);
        return;
    }
    // A data file's subfolder not made yet: the folder nearest to it that stands.
    struct stat neu {};
    struct stat o {};
    if (::fstat(fd, &neu) == 0 && S_ISREG(neu.st_mode) && bestehenderOrdner(SystemPfad(pfad), o))
        rechteImOrdner(fd, neu, o);
}

namespace {

// Why nothing could be made in `ordner` (errno `nr`): a folder this account may not write is
// named with its owner and rights.
QString ordnerFehler(const QString& ordner, int nr)
{
    if (nr == EACCES || nr == EPERM) {
        const QString text = OrdnerVerweigertText(ordner);
        if (!text.isEmpty())
            return text;
    }
    return OrdnerFehlerText(ordner, nr);
}

} // namespace

namespace {


// The side folder `eigen` just made in `ordnerFd` (the folder `o`) given the rights of `o`, or
// (`nurDiesesKonto`) none for group and others; false with errno when it cannot be opened.
bool eigenenOrdnerEinrichten(int ordnerFd, const QByteArray& eigen, const struct stat& o, struct stat& neu,
                             bool nurDiesesKonto)
{
    const int fd = ::openat(ordnerFd, eigen.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &neu) != 0) {
        const int nr = errno;
        if (fd >= 0)
            ::close(fd);
        errno = nr;
        return false;
    }
    if (!nurDiesesKonto)
        rechteWie(fd, neu, o, S_ISGID | S_ISVTX | 0777);
    else if ((neu.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        const int nr = errno;
        ::close(fd);
        errno = nr;
        return false;
    }
    ::close(fd);
    return true;
}

// Puts the folder `eigen` of `ordnerFd` in place as `name` only where nothing stands there:
// 0, or -1 with errno (EEXIST: something stands at the name).
int ordnerHinstellen(int ordnerFd, const QByteArray& eigen, const QByteArray& name)
{
    if (::renameat2(ordnerFd, eigen.constData(), ordnerFd, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    // A file system that renames only by replacing: what stands at the name is looked at first
    // (a plain rename would also replace an empty folder made there just now).
    struct stat da {};
    if (::fstatat(ordnerFd, name.constData(), &da, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return -1;
    }
    if (::renameat(ordnerFd, eigen.constData(), ordnerFd, name.constData()) == 0)
        return 0;
    if (errno == ENOTEMPTY || errno == ENOTDIR)
        errno = EEXIST;
    return -1;
}

} // namespace

bool IstWerdenderOrdner(const QString& name)
{
    if (!name.startsWith(AustauschNebenPraefix, Qt::CaseInsensitive))
        return false;
    const QStringView rest = nebenDateiRest(name);
    return rest.compare(WerdenderOrdnerRest, Qt::CaseInsensitive) == 0
        || rest.compare(WerdendeDateiRest, Qt::CaseInsensitive) == 0;
}

bool IstLaufOrdner(const QString& name)
{
    return name.startsWith(AustauschNebenPraefix, Qt::CaseInsensitive)
        && nebenDateiRest(name).compare(QStringLiteral("lauf"), Qt::CaseInsensitive) == 0;
}

namespace {

int neuerOrdner(int ordnerFd, const QByteArray& name, bool nurDiesesKonto)
{
    struct stat o {};
    if (!OrdnerStand(ordnerFd, o))
        return -1;
    // Made under a side name of its own, given its rights there and only then put in place: a
    // program killed on the way leaves no folder at the name that others cannot use, only a
    // side folder that scans leave out, every account of the group may remove and its
    // account's next run removes (it is on the run's book).
    for (int versuch = 0; versuch < 16; ++versuch) {
        const QByteArray eigen = QFile::encodeName(NebenDateiName(WerdenderOrdnerRest));
        if (::mkdirat(ordnerFd, eigen.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // What it is, by its side name, which no one else knows: written into this run's book
        // before anything else happens to it, so that whatever stops the run from here on
        // leaves a folder its account's next run knows for its own.
        OrdnerKennung k;
        const bool angelegt = OrdnerKennungVon(ordnerFd, eigen.constData(), k);
        // A folder only this account enters (a run's own folder, an unpack's) lives for one action
        // and holds nothing but what the action makes anew: its line is not waited for on the disk,
        // so that a save or a card waits no longer for it (a kill loses no line; after a crash of
        // the computer such a folder is named once instead of removed).
        if (angelegt)
            EigenerOrdnerAngelegt(k, o, name, eigen, !nurDiesesKonto);
        schritt(NeuSchritt::OrdnerAngelegt, ordnerFd, eigen);
        struct stat neu {};
        if (eigenenOrdnerEinrichten(ordnerFd, eigen, o, neu, nurDiesesKonto)) {
            schritt(NeuSchritt::OrdnerRechteGegeben, ordnerFd, eigen);
            // Known as the program's own once it stands at its name (only such a folder is
            // ever entered to be emptied): the folder given its rights is the one made.
            const bool gekannt = angelegt && k.geraet == neu.st_dev && k.knoten == neu.st_ino;
            if (ordnerHinstellen(ordnerFd, eigen, name) == 0) {
                if (gekannt)
                    EigenerOrdnerGemacht(k);
                return 0;
            }
        }
        const int nr = errno;
        if (::unlinkat(ordnerFd, eigen.constData(), AT_REMOVEDIR) == 0 && angelegt)
            EigenerOrdnerWeg(k.geraet, k.knoten);
        // ENOENT: the side folder was removed meanwhile by a sweep that took this program for
        // gone; made again. EEXIST: the place was taken meanwhile, and that folder is the one.
        if (nr != ENOENT || ::fstat(ordnerFd, &o) != 0 || o.st_nlink == 0) {
            errno = nr;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int NeuerOrdnerIn(int ordnerFd, const QByteArray& name) { return neuerOrdner(ordnerFd, name, false); }

int EigenerOrdnerIn(int ordnerFd, const QByteArray& name) { return neuerOrdner(ordnerFd, name, true); }

OffenerOrdner OrdnerOeffnenOderAnlegen(const QString& pfad, QString* fehler)
{
    const QString ziel = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    const auto scheitern = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Der Ordner %1 kann nicht angelegt werden. %2").arg(QDir::toNativeSeparators(ziel), grund);
    };
    // The folder itself, or else the nearest folder above it that stands, each opened once as
    // every folder is reached (below a data folder from the folder held, no folder on the way
    // passed through a link); what is missing below it is made from it, each folder in the one
    // above as opened, and the folder is handed on as made.
    QStringList fehlend;
    QString da = ziel;
    for (;;) {
        // The folder itself never through a link at its name; a folder above it on the way as
        // the path leads.
        OffenerOrdner o = fehlend.isEmpty() ? OffenerOrdner::oeffnen(da) : OffenerOrdner::aufDemWeg(da);
        if (o && fehlend.isEmpty())
            return o;
        if (o)
            return OrdnerAnlegen(o, fehlend.join(QLatin1Char('/')), fehler);
        if (o.fehlerNr() != ENOENT || da == QLatin1String("/") || da.isEmpty()) {
            // A link or a file in the way is named as the open names it; any other reason by
            // the folder (one this account may not write with its owner and rights).
            const bool grund = !o.fehler().isEmpty() && (o.fehlerNr() == ELOOP || o.fehlerNr() == ENOTDIR);
            // A file at the folder's own name is named as a file in the way is below it.
            scheitern(o.fehlerNr() == ENOTDIR && ArtVon(da) == PlatzArt::Datei ? OrdnerImWegGrund(da, QString(), false)
                          : grund ? o.fehler()
                                  : ordnerFehler(o.fehlerNr() == ENOENT ? ziel : da, o.fehlerNr()));
            return o;
        }
        fehlend.prepend(QFileInfo(da).fileName());
        da = QFileInfo(da).absolutePath();
    }
}


OffenerOrdner OrdnerAnlegen(const OffenerOrdner& oben, const QString& name, QString* fehler)
{
    OffenerOrdner o = oben.kopie();
    for (const QString& teil : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        o = OffenerOrdner::unterordner(o, teil, true);
        if (!o)
            break;
    }
    if (!o && fehler)
        *fehler = QStringLiteral("Der Ordner %1 kann nicht angelegt werden. %2")
                      .arg(QDir::toNativeSeparators(QDir::cleanPath(oben.datei(name))), o.fehler());
    return o;
}

void DateiRechteWie(const OffenerOrdner& ordner, const QString& name, const QString& vorbild)
{
    const Ordnerplatz p(ordner, name);
    const int fd = p ? ::openat(p.ordner(), p.name(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) : -1;
    if (fd < 0)
        return;
    struct stat v {};
    const bool mitVorbild = vorbildStand(vorbild.isEmpty() ? NebenDateiVorbild(p.pfad()) : vorbild, v);
    rechteGeben(fd, p.ordner(), mitVorbild ? &v : nullptr);
    ::close(fd);
}

QString NeueDateiAnlegen(const OffenerOrdner& ordner, const QString& name, QString* fehler)
{
    const QString neben = NebenDateiName(name);
    const int fd = NeueDateiOeffnen(ordner, neben, fehler);
    if (fd < 0)
        return QString();
    ::close(fd);
    return ordner.datei(neben);
}

namespace {

// NeueDateiSchreiben at the place `p`.
bool neuSchreiben(const Ordnerplatz& p, const QByteArray& inhalt, QString* fehler)
{
    const QString& pfad = p.pfad();
    struct stat v {};
    const bool mitVorbild = vorbildStand(NebenDateiVorbild(pfad), v);
    const int fd = ohneNamenAnlegen(p, mitVorbild ? &v : nullptr, mitInhalt(inhalt));
    if (fd < 0) {
        if (fehler)
            *fehler = !p && !p.grund().isEmpty() ? p.grund() : anlegenFehler(pfad, errno);
        return false;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        const int nr = errno;
        ::unlinkat(p.ordner(), p.name(), 0);
        if (fehler)
            *fehler = OrdnerFehlerText(p.ordnerPfad(), nr);
        return false;
    }
    OrdnerNameDa(pfad);
    return true;
}

// DateiGanzErsetzen at the place `p`.
bool ganzErsetzen(const Ordnerplatz& p, const QByteArray& inhalt, QString* fehler, int* offen = nullptr)
{
    const QString& pfad = p.pfad();
    const QString ordner = p.ordnerPfad();
    if (!p) {
        if (fehler)
            *fehler = p.grund().isEmpty() ? OrdnerFehlerText(ordner, p.fehler()) : p.grund();
        return false;
    }
    // What stands at the name, decided once: a link that stays in the folder is kept and the
    // file it leads to replaced; a link out of the folder is never written through.
    struct stat alt {};
    PlatzArt art = ArtAmPlatz(p, &alt);
    int eigenFd = -1;
    QByteArray zielName = p.nameBytes();
    QString zielPfad = pfad;
    bool raus = false;
    QString wohin;
    // A link at the name that is gone when it is read (another account swapping names) is
    // looked at again.
    for (int versuch = 0; art == PlatzArt::Verknuepfung && versuch < 8
         && !LinkInnenPlatz(p, eigenFd, zielName, &raus, &wohin) && !raus;
         ++versuch)
        art = ArtAmPlatz(p, &alt);
    if (art == PlatzArt::Verknuepfung) {
        if (eigenFd < 0 || raus) {
            if (fehler)
                *fehler = LinkAusserhalbGrund(pfad, wohin.isEmpty() ? LinkText(p) : wohin);
            return false;
        }
        zielPfad = QFileInfo(QFileInfo(pfad).absolutePath() + QLatin1Char('/') + LinkText(p)).absoluteFilePath();
        art = ::fstatat(eigenFd, zielName.constData(), &alt, AT_SYMLINK_NOFOLLOW) == 0
            ? (S_ISREG(alt.st_mode) ? PlatzArt::Datei : PlatzArt::Anderes)
            : PlatzArt::Fehlt;
    }
    const Ordnerplatz ziel(eigenFd >= 0 ? eigenFd : p.ordner(), QFileInfo(zielPfad).absolutePath(), zielName);
    const auto ende = [&](bool ok) {
        if (eigenFd >= 0)
            ::close(eigenFd);
        return ok;
    };
    // A file the user set read-only stays as it is, as its own write would leave it.
    if (art == PlatzArt::Datei && ::faccessat(ziel.ordner(), ziel.name(), W_OK, AT_SYMLINK_NOFOLLOW) != 0
        && (errno == EACCES || errno == EROFS)) {
        if (fehler) {
            const int nr = errno;
            const QString text = ZugriffVerweigertText(zielPfad, true);
            *fehler = text.isEmpty() ? OrdnerFehlerText(ordner, nr) : text;
        }
        return ende(false);
    }
    // Written where no other account reaches it, in the run's own folder beside the name.
    const std::shared_ptr<const LaufOrdner> lauf = LaufOrdnerNeben(ziel.ordner(), ziel.ordnerPfad(), fehler, false);
    if (!lauf)
        return ende(false);
    for (int versuch = 0; versuch < 4; ++versuch) {
        const QString neben = NebenDateiName(QFile::decodeName(zielName) + ErsatzEndung);
        const Ordnerplatz nebenPlatz(lauf->offen(), neben);
        // Made with its rights and its whole content before it has a name.
        const int fd = ohneNamenAnlegen(nebenPlatz, art == PlatzArt::Datei ? &alt : nullptr, mitInhalt(inhalt));
        struct stat geschrieben {};
        if (fd < 0 || ::fstat(fd, &geschrieben) != 0) {
            const int nr = errno;
            if (fd >= 0) {
                ::close(fd);
                ::unlinkat(nebenPlatz.ordner(), nebenPlatz.name(), 0);
            }
            if (fehler)
                *fehler = OrdnerFehlerText(ziel.ordnerPfad(), nr);
            return ende(false);
        }
        if (!offen)
            ::close(fd);
        schritt(NeuSchritt::ErsatzGeschrieben, nebenPlatz.pfad());
        // Renamed over the name in the folder opened: whatever stands there now is replaced,
        // never followed, and the name then leads to the very file written.
        QString grund;
        const int nr = GeschriebenesEinsetzen(nebenPlatz, ziel, geschrieben, &grund);
        if (nr == 0) {
            if (offen)
                *offen = fd;
            return ende(true);
        }
        if (offen)
            ::close(fd);
        ::unlinkat(nebenPlatz.ordner(), nebenPlatz.name(), 0);
        // ENOENT: the side file was removed meanwhile; written again.
        if (nr != ENOENT) {
            if (fehler)
                *fehler = !grund.isEmpty() ? grund : OrdnerFehlerText(ziel.ordnerPfad(), nr);
            return ende(false);
        }
    }
    if (fehler)
        *fehler = OrdnerFehlerText(ordner, ENOENT);
    return ende(false);
}

} // namespace

bool NeueDateiSchreiben(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt, QString* fehler)
{
    return neuSchreiben(Ordnerplatz(ordner, name), inhalt, fehler);
}

bool DateiGanzErsetzen(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt, QString* fehler)
{
    return ganzErsetzen(Ordnerplatz(ordner, name), inhalt, fehler);
}

bool DateiGanzErsetzen(const Ordnerplatz& platz, const QByteArray& inhalt, QString* fehler, int* offen)
{
    return ganzErsetzen(platz, inhalt, fehler, offen);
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

void setNeuSchrittHaken(std::function<void(NeuSchritt, const QString&)> haken) { schrittHaken() = std::move(haken); }

void setOhneNamenAnlegen(bool ja) { namenlosErlaubtSchalter() = ja; }

int NeueDateiIn(int ordnerFd, const QString& ordner, const QByteArray& name, const std::function<bool(int)>& fuellen)
{
    return ohneNamenAnlegen(Ordnerplatz(ordnerFd, ordner, name), nullptr, fuellen);
}

// Defined here, where folders are made: a folder missing at the name is made as every folder
// of the program is (NeuerOrdnerIn).
OffenerOrdner OffenerOrdner::unterordner(const OffenerOrdner& oben, const QString& name, bool anlegen)
{
    OffenerOrdner o;
    o.m_pfad = oben.datei(name);
    if (!oben) {
        o.m_nr = oben.m_nr ? oben.m_nr : ENOENT;
        o.m_fehler = oben.m_fehler;
        return o;
    }
    const QByteArray n = DateinameBytes(name);
    QString grund;
    o.m_fd = UnterordnerOeffnen(oben.m_fd, oben.m_pfad, n, o.m_nr, grund);
    if (o.m_fd < 0 && o.m_nr == ENOENT && anlegen) {
        if (NeuerOrdnerIn(oben.m_fd, n) == 0 || errno == EEXIST) {
            OrdnerNameDa(o.m_pfad);
            o.m_fd = UnterordnerOeffnen(oben.m_fd, oben.m_pfad, n, o.m_nr, grund);
        } else {
            o.m_nr = errno;
            o.m_fehler = ordnerFehler(oben.m_pfad, o.m_nr);
            return o;
        }
    }
    o.abschliessen(grund);
    return o;
}

OffenerOrdner OffenerOrdner::neuIn(const OffenerOrdner& oben, const QString& praefix, bool nurDiesesKonto)
{
    if (!oben) {
        OffenerOrdner o;
        o.m_nr = oben.m_nr ? oben.m_nr : ENOENT;
        o.m_fehler = oben.m_fehler;
        return o;
    }
    return neuIn(oben.m_fd, oben.m_pfad, praefix, QString(), nurDiesesKonto);
}

OffenerOrdner OffenerOrdner::neuIn(int obenFd, const QString& obenPfad, const QString& praefix, const QString& rest,
                                  bool nurDiesesKonto)
{
    OffenerOrdner o;
    QString zuletzt;
    for (int versuch = 0; versuch < 16; ++versuch) {
        const QString name = praefix + UnerratbarerNamensTeil() + rest;
        const QByteArray n = DateinameBytes(name);
        if ((nurDiesesKonto ? EigenerOrdnerIn(obenFd, n) : NeuerOrdnerIn(obenFd, n)) != 0) {
            zuletzt = name;
            if (errno == EEXIST)
                continue;
            o.m_nr = errno;
            break;
        }
        o.m_pfad = obenPfad + QLatin1Char('/') + name;
        OrdnerNameDa(o.m_pfad);
        QString grund;
        o.m_fd = UnterordnerOeffnen(obenFd, obenPfad, n, o.m_nr, grund);
        if (o.m_fd < 0) {
            o.m_fehler = grund.isEmpty() ? OrdnerFehlerText(obenPfad, o.m_nr) : grund;
            return o;
        }
        o.eintragen();
        return o;
    }
    // A link put at the name (one that is not unguessable) is named, as a folder in the way is.
    const Ordnerplatz besetzt(obenFd, obenPfad, DateinameBytes(zuletzt));
    if (!o.m_nr && !zuletzt.isEmpty() && ArtAmPlatz(besetzt) == PlatzArt::Verknuepfung) {
        o.m_nr = ELOOP;
        o.m_fehler = OrdnerImWegGrund(besetzt.pfad(), LinkText(besetzt), true);
        return o;
    }
    o.m_nr = o.m_nr ? o.m_nr : EEXIST;
    o.m_fehler = ordnerFehler(obenPfad, o.m_nr);
    return o;
}


// --- The run's own folders ------------------------------------------------------------------

namespace {

// The name part of a folder of the run's own (NebenDateiName: ".velto-tmp-<token>-<part>-lauf"),
// as IstLaufOrdner knows it.
const QString LaufOrdnerRest = QStringLiteral("lauf");

struct Knoten {
    dev_t geraet = 0;
    ino_t knoten = 0;
    bool operator<(const Knoten& k) const
    {
        return geraet != k.geraet ? geraet < k.geraet : knoten < k.knoten;
    }
};

// The run's folders held now, by the folder each lies in and by itself. Never destroyed: a folder
// let go while the program ends still finds it.
struct LaufOrdnerListe {
    std::mutex schutz;
    std::map<Knoten, std::weak_ptr<const LaufOrdner>> nachOben;
    std::map<Knoten, std::weak_ptr<const LaufOrdner>> nachSelbst;
};

LaufOrdnerListe& laufOrdnerListe()
{
    static auto* liste = new LaufOrdnerListe;
    return *liste;
}

// The folder held under `k` in `karte`, taken out of the guard before it could be let go there.
std::shared_ptr<const LaufOrdner> gehalten(const std::map<Knoten, std::weak_ptr<const LaufOrdner>>& karte,
                                           const Knoten& k)
{
    const auto it = karte.find(k);
    return it == karte.end() ? nullptr : it->second.lock();
}

} // namespace

LaufOrdner::LaufOrdner() = default;

LaufOrdner::~LaufOrdner()
{
    {
        // Every entry let go (this one is, while it is being removed) leaves the lists.
        LaufOrdnerListe& l = laufOrdnerListe();
        const std::lock_guard<std::mutex> schutz(l.schutz);
        for (auto* karte : {&l.nachOben, &l.nachSelbst})
            std::erase_if(*karte, [](const auto& e) { return e.second.expired(); });
    }
    struct stat selbst {};
    struct stat am {};
    // Only while it is empty (its writers removed what they wrote in it, or a killed change left
    // it for the recovery) and its name still leads to it.
    if (m_offen && *m_offen && m_oben >= 0 && ::fstat(m_offen->fd(), &selbst) == 0
        && ::fstatat(m_oben, m_name.constData(), &am, AT_SYMLINK_NOFOLLOW) == 0 && am.st_dev == selbst.st_dev
        && am.st_ino == selbst.st_ino && ::unlinkat(m_oben, m_name.constData(), AT_REMOVEDIR) == 0) {
        EigenerOrdnerWeg(selbst.st_dev, selbst.st_ino);
        OrdnerNameWeg(m_offen->pfad());
    }
    if (m_oben >= 0)
        ::close(m_oben);
}

QString LaufOrdner::name() const { return QFile::decodeName(m_name); }

namespace {

LaufOrdnerSperre& laufOrdnerSperre()
{
    static LaufOrdnerSperre s;
    return s;
}

} // namespace

void setLaufOrdnerSperre(LaufOrdnerSperre sperre) { laufOrdnerSperre() = std::move(sperre); }

std::shared_ptr<const LaufOrdner> LaufOrdnerNeben(const OffenerOrdner& ordner, QString* fehler)
{
    if (!ordner) {
        if (fehler)
            *fehler = ordner.fehler();
        return nullptr;
    }
    return LaufOrdnerNeben(ordner.fd(), ordner.pfad(), fehler);
}

std::shared_ptr<const LaufOrdner> LaufOrdnerNeben(int ordnerFd, const QString& ordner, QString* fehler, bool sperren)
{
    struct stat o {};
    if (ordnerFd < 0 || !OrdnerStand(ordnerFd, o)) {
        if (fehler)
            *fehler = OrdnerFehlerText(ordner, ordnerFd < 0 ? ENOENT : errno);
        return nullptr;
    }
    const Knoten oben{o.st_dev, o.st_ino};
    LaufOrdnerListe& l = laufOrdnerListe();
    std::shared_ptr<const LaufOrdner> da;
    {
        const std::lock_guard<std::mutex> schutz(l.schutz);
        da = gehalten(l.nachSelbst, oben);
        if (!da)
            da = gehalten(l.nachOben, oben);
    }
    if (da)
        return da;
    std::shared_ptr<LaufOrdner> neu(new LaufOrdner);
    if (const LaufOrdnerSperre& sperre = laufOrdnerSperre(); sperre && sperren)
        neu->m_sperre = sperre(ordnerFd, ordner);
    neu->m_offen = std::make_unique<OffenerOrdner>(OffenerOrdner::neuIn(
        ordnerFd, ordner, AustauschNebenPraefix + JournalKennung() + QLatin1Char('-'),
        QLatin1Char('-') + LaufOrdnerRest, true));
    struct stat selbst {};
    if (!*neu->m_offen || ::fstat(neu->m_offen->fd(), &selbst) != 0) {
        const int nr = *neu->m_offen ? errno : neu->m_offen->fehlerNr();
        if (fehler)
            *fehler = !neu->m_offen->fehler().isEmpty() ? neu->m_offen->fehler() : OrdnerFehlerText(ordner, nr);
        errno = nr ? nr : EIO;
        return nullptr;
    }
    neu->m_name = DateinameBytes(neu->m_offen->name());
    neu->m_oben = ::fcntl(ordnerFd, F_DUPFD_CLOEXEC, 0);
    neu->m_obenStand = std::make_shared<struct stat>(o);
    {
        const std::lock_guard<std::mutex> schutz(l.schutz);
        // Another thread's made meanwhile is the one; this one goes again as it is let go.
        da = gehalten(l.nachOben, oben);
        if (!da) {
            l.nachOben[oben] = neu;
            l.nachSelbst[Knoten{selbst.st_dev, selbst.st_ino}] = neu;
        }
    }
    return da ? da : std::shared_ptr<const LaufOrdner>(std::move(neu));
}

int LaufOrdnerOben(int ordnerFd, struct ::stat* obenStand)
{
    LaufOrdnerListe& l = laufOrdnerListe();
    {
        // Most files are made where no such folder is held: nothing asked of the system then.
        const std::lock_guard<std::mutex> schutz(l.schutz);
        if (l.nachSelbst.empty())
            return -1;
    }
    struct stat st {};
    if (ordnerFd < 0 || !OrdnerStand(ordnerFd, st) || !S_ISDIR(st.st_mode))
        return -1;
    std::shared_ptr<const LaufOrdner> da;
    {
        const std::lock_guard<std::mutex> schutz(l.schutz);
        da = gehalten(l.nachSelbst, Knoten{st.st_dev, st.st_ino});
    }
    if (da && obenStand)
        *obenStand = *da->m_obenStand;
    return da ? da->oben() : -1;
}

} // namespace velto

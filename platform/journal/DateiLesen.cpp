#include "platform/journal/DateiLesen.h"
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Programmordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

DatenDateiGrenze& grenzeHier()
{
    static DatenDateiGrenze g;
    return g;
}

// The bound of the file at `p` when it lies in a data folder and is a data set's file; -1 otherwise.
qint64 grenzeAmPlatz(const Ordnerplatz& p)
{
    const DatenDateiGrenze& g = grenzeHier();
    if (!g.bytes || !p.imDatenordner())
        return -1;
    return g.bytes(QFile::decodeName(p.name()));
}

// The same for the file at `p` by the bound of its kind in a data folder, with what that bound is
// made of and the way out.
QString zuGrossAmPlatz(const Ordnerplatz& p, qint64 grenze, qint64 gefunden)
{
    const DatenDateiGrenze& g = grenzeHier();
    const QString name = QFile::decodeName(p.name());
    return ZuGrossGrund(grenze, g.wie ? g.wie(name) : QString(), gefunden, g.ausweg ? g.ausweg(name) : QString());
}

// Whether the place lies at or below a program folder: its files are read as a data folder's.
bool imProgrammordner(const Ordnerplatz& p) { return !ProgrammordnerVon(p.ordnerPfad()).isEmpty(); }

// Whether a link out of the place's folder may be followed by a read there: only outside a
// data folder and a program folder, where the caller allows it.
bool hinausLesbar(const Ordnerplatz& p, LinkHinaus link)
{
    return link == LinkHinaus::Folgen && !p.imDatenordner() && !imProgrammordner(p);
}

QString linkHinaus(const QString& pfad, const QString& ziel)
{
    return QStringLiteral("eine Verknüpfung auf %1 außerhalb ihres Ordners %2").arg(ziel, QFileInfo(pfad).absolutePath());
}

// Why a reader does not follow the link out of its folder at `p`: in a program folder with the
// way out, which no caller names there (a data folder's callers name it in their boxes).
QString linkHinausGelesen(const Ordnerplatz& p, const QString& ziel)
{
    const QString text = linkHinaus(p.pfad(), ziel);
    if (p.imDatenordner() || !imProgrammordner(p))
        return text;
    return text + QStringLiteral(", der das Programm nicht folgt (bitte ersetzen Sie die Verknüpfung durch die Datei "
                                 "selbst)");
}

void setzen(int* err, QString* grund, int e, const QString& text)
{
    if (err)
        *err = e;
    if (grund)
        *grund = text;
}

} // namespace

void setDatenDateiGrenze(DatenDateiGrenze grenze) { grenzeHier() = std::move(grenze); }

qint64 DatenDateiGrenzeAm(const Ordnerplatz& platz) { return grenzeAmPlatz(platz); }

QString DatenDateiZuGrossAm(const Ordnerplatz& platz, qint64 grenze, qint64 gefunden)
{
    return zuGrossAmPlatz(platz, grenze, gefunden);
}

DateiKennung DateiKennungVon(const struct ::stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

QString ZuGrossGrund(qint64 bytes, const QString& wie, qint64 gefunden, const QString& ausweg)
{
    // The size found too, so that a bound of 0 (a record file with no record its index counts)
    // tells what stood there.
    QString text = QStringLiteral("größer als %1 Bytes").arg(bytes);
    if (!wie.isEmpty())
        text += QStringLiteral(" (") + wie + QLatin1Char(')');
    if (gefunden >= 0)
        text += QStringLiteral(", sie ist %1 Bytes groß").arg(gefunden);
    if (!ausweg.isEmpty())
        text += QStringLiteral("; ") + ausweg;
    return text;
}


namespace {

// What a failed open of the place `p` met (errno `e`): a link that leads nowhere named as one,
// what stands there when it is no plain file, else the system's failure in the program's words.
void nichtGeoeffnet(const Ordnerplatz& p, int e, int* err, QString* grund)
{
    if (!p) {
        setzen(err, grund, p.grund().isEmpty() ? e : EXDEV, p.grund().isEmpty() ? SystemFehlerGrund(e) : p.grund());
        return;
    }
    struct stat st {};
    const PlatzArt art = ArtAmPlatz(p, &st);
    // A link in the folder that leads on to another link is named as the one in its folder it
    // is; one whose links end where they began, as a circle.
    if (art == PlatzArt::Verknuepfung && e == ELOOP) {
        struct stat weiter {};
        const bool kreis = ::fstatat(p.ordner(), p.name(), &weiter, 0) != 0 && errno == ELOOP;
        if (const QString innen = LinkInnenZiel(p); !kreis && !innen.isEmpty()) {
            setzen(err, grund, EXDEV, LinkWeiterGrund(innen));
            return;
        }
    }
    if (art == PlatzArt::Verknuepfung && (e == ENOENT || e == ELOOP)) {
        const QString wohin = LinkText(p);
        setzen(err, grund, e,
               e == ELOOP ? SystemFehlerGrund(ELOOP)
               : wohin.isEmpty() ? QStringLiteral("eine Verknüpfung, die ins Leere führt")
                                 : QStringLiteral("eine Verknüpfung auf %1, die ins Leere führt").arg(wohin));
        return;
    }
    // A pipe without a reader refuses a write-only open, a socket every open: what stands
    // there is named rather than the system's word for it.
    if (e != ENOENT && (art == PlatzArt::Ordner || art == PlatzArt::Anderes)) {
        setzen(err, grund, art == PlatzArt::Ordner ? EISDIR : 0, KeineGewoehnlicheDatei(st.st_mode));
        return;
    }
    setzen(err, grund, e, SystemFehlerGrund(e));
}

// Why the link out of its folder at `p`, which leads to `ziel`, is not opened. A write never
// goes through it; a read says first what it would have found there (nothing, or no plain
// file: named as such, looked at, never opened), as a read that followed it would.
void hinausGrund(const Ordnerplatz& p, const QString& ziel, bool schreibend, int* err, QString* grund)
{
    if (schreibend) {
        setzen(err, grund, EXDEV,
               linkHinaus(p.pfad(), ziel)
                   + QStringLiteral(", durch die das Programm nicht schreibt (bitte ersetzen Sie die Verknüpfung durch "
                                    "die Datei selbst)"));
        return;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(ziel).constData(), &st) != 0) {
        // Nothing there, or what it leads to cannot be looked at: named as the link out it is.
        if (errno == ENOENT)
            nichtGeoeffnet(p, ENOENT, err, grund);
        else
            setzen(err, grund, EXDEV, linkHinausGelesen(p, ziel));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        setzen(err, grund, S_ISDIR(st.st_mode) ? EISDIR : 0, KeineGewoehnlicheDatei(st.st_mode));
        return;
    }
    setzen(err, grund, EXDEV, linkHinausGelesen(p, ziel));
}

constexpr int KeinGehaltener = -2;

// How often this process holds the data set's write lock to change it (AenderungsSperreGehalten).
std::atomic<int> aenderungsSperren{0};

// The file the operation keeps at the place `p` (OrdnerIndexKlammer), as a second descriptor:
// only while the name leads to that very file, asked of its folder without following a link (a
// link at the name is opened as usual), and judged as an open judges it (its kind's bound, one
// name for a writer in place). `leeren`: a writer that empties the file on its open empties it
// through the descriptor handed on, once it passed, and writes it from its start. KeinGehaltener
// when none serves; -1 with *err when refused or the emptying failed.
int gehaltenNehmen(const Ordnerplatz& p, bool schreibend, bool leeren, bool einName, int* err, QString* grund,
                   struct ::stat* stand)
{
    struct stat st {};
    if (::fstatat(p.ordner(), p.name(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return KeinGehaltener;
    const int fd = KlammerDateiNehmen(p.name(), quint64(st.st_dev), quint64(st.st_ino), schreibend);
    if (fd < 0)
        return KeinGehaltener;
    // Grown over its kind's bound since it was opened: refused as an open refuses it (one opened
    // to be emptied is written anew).
    if (const qint64 grenze = leeren ? -1 : grenzeAmPlatz(p); grenze >= 0 && qint64(st.st_size) > grenze) {
        ::close(fd);
        setzen(err, grund, EFBIG, zuGrossAmPlatz(p, grenze, qint64(st.st_size)));
        return -1;
    }
    if (einName && schreibend && st.st_nlink > 1 && p.imDatenordner()) {
        ::close(fd);
        setzen(err, grund, EMLINK, ZweiterNameGrund());
        return -1;
    }
    // The place in the file is shared with the kept descriptor: a whole write begins at its start.
    if (leeren) {
        if ((st.st_size > 0 && ::ftruncate(fd, 0) != 0) || ::lseek(fd, 0, SEEK_SET) != 0) {
            const int e = errno;
            ::close(fd);
            setzen(err, grund, e, SystemFehlerGrund(e));
            return -1;
        }
        st.st_size = 0;
    }
    if (stand)
        *stand = st;
    setzen(err, grund, 0, QString());
    return fd;
}

// GewoehnlicheDateiOeffnen at the place `p`: a link out of the folder followed only by a read
// where `link` allows it outside a data folder; `einName`: a file opened to be written in
// place must have this one name.
int amPlatz(const Ordnerplatz& p, int flags, LinkHinaus link, bool einName, int* err, QString* grund,
            struct ::stat* stand, bool teilen = false)
{
    const bool schreibend = (flags & O_ACCMODE) != O_RDONLY;
    // Within an operation a file opened before (and still what its name leads to) is handed on
    // as a second descriptor: never for a writer that makes a new file, nor one that appends (a
    // descriptor's flags are shared with its copies); one that empties it is handed it emptied,
    // as the open would have emptied it.
    // Kept only in a data folder or the program folder (their files, which an action opens again
    // and again), not in a folder a user chose.
    teilen = teilen && p && !(flags & (O_EXCL | O_APPEND | O_PATH)) && (p.imDatenordner() || imProgrammordner(p));
    if (teilen && KlammerHaeltDatei(p.name())) {
        if (const int fd = gehaltenNehmen(p, schreibend, (flags & O_TRUNC) && schreibend, einName, err, grund, stand);
            fd != KeinGehaltener)
            return fd;
    }
    const bool hinaus = !schreibend && hinausLesbar(p, link);
    QString ziel;
    const auto oeffnen = [&](int f) { return AmPlatzOeffnen(p, f, 0666, hinaus, &ziel); };
    // Read while the data set is held to be changed: opened to be written as well, so that the
    // change's write of it is handed this open. Where that is refused (no right to write it, a
    // read-only file system, a folder at the name) it is opened to be read, as any reader opens it.
    int zugriff = flags & O_ACCMODE;
    const bool auchSchreiben = teilen && !schreibend && !(flags & O_CREAT) && p.imDatenordner()
        && aenderungsSperren.load(std::memory_order_relaxed) > 0;
    // A file this open creates gets the rights of the files beside it (NeueDateiRechteGeben)
    // before it has its name: it is told from one that was there by creating it exclusively. The file that is there (the
    // usual case: a data file opened for writing) is opened first, with one call.
    // A file emptied on its open is emptied only once it is known to be one to write: a plain
    // file, in the folder, with one name where that counts.
    const bool leeren = (flags & O_TRUNC) && schreibend;
    flags &= ~O_TRUNC;
    int fd = -1;
    bool angelegt = false;
    if ((flags & O_CREAT) && !(flags & O_EXCL)) {
        for (int versuch = 0; versuch < 2; ++versuch) {
            fd = oeffnen(flags & ~O_CREAT);
            if (fd >= 0 || errno != ENOENT)
                break;
            // Made as every new file of the program is, with its rights before it has its name
            // (NeueDateiIn), and opened for reading and writing; the caller's way of writing it
            // (appending) is set below.
            fd = NeueDateiIn(p.ordner(), p.ordnerPfad(), p.nameBytes());
            if (fd >= 0) {
                angelegt = true;
                break;
            }
            if (errno != EEXIST)
                break;
            // Made in between, or a link that leads nowhere: looked at once more.
        }
        // A link that leads nowhere in the folder: the file is made where it points.
        if (fd < 0 && errno == EEXIST)
            fd = oeffnen(flags);
    } else if (auchSchreiben) {
        fd = oeffnen((flags & ~O_ACCMODE) | O_RDWR);
        if (fd >= 0)
            zugriff = O_RDWR;
        else if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY || errno == EISDIR)
            fd = oeffnen(flags);
    } else {
        fd = oeffnen(flags);
    }
    if (fd < 0) {
        const int e = errno;
        if (e == EXDEV && !ziel.isEmpty())
            hinausGrund(p, ziel, schreibend, err, grund);
        else
            nichtGeoeffnet(p, e, err, grund);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        setzen(err, grund, e, SystemFehlerGrund(e));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        setzen(err, grund, S_ISDIR(st.st_mode) ? EISDIR : 0, KeineGewoehnlicheDatei(st.st_mode));
        return -1;
    }
    // A data set's file larger than its kind can hold is no file of the program's: refused before
    // a byte of it is read, copied or checksummed. One opened to be emptied is written anew.
    if (!leeren && !angelegt) {
        if (const qint64 grenze = grenzeAmPlatz(p); grenze >= 0 && qint64(st.st_size) > grenze) {
            ::close(fd);
            setzen(err, grund, EFBIG, zuGrossAmPlatz(p, grenze, qint64(st.st_size)));
            return -1;
        }
    }
    // A file written in place with a second name would change under that name too: a copy the
    // data folder was restored from, a file of another folder.
    if (einName && schreibend && !angelegt && st.st_nlink > 1 && p.imDatenordner()) {
        ::close(fd);
        setzen(err, grund, EMLINK, ZweiterNameGrund());
        return -1;
    }
    if (leeren && !angelegt && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        setzen(err, grund, e, SystemFehlerGrund(e));
        return -1;
    }
    // A plain file never waits; the descriptor is handed on as an ordinary one. Its status flags
    // are those it was opened with (F_SETFL changes only those of them it may), so they are set
    // without asking for them first: one call for every file a card or a save opens.
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (teilen && !angelegt && zugriff != O_WRONLY) {
        // Kept for the operation's later opens of it (one that may only write serves none: a
        // reader handed it could not read).
        if (const int kopie = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); kopie >= 0
            && !KlammerDateiBehalten(p.pfad(), p.name(), kopie, quint64(st.st_dev), quint64(st.st_ino),
                                     zugriff == O_RDWR))
            ::close(kopie);
    }
    if (stand)
        *stand = st;
    setzen(err, grund, 0, QString());
    return fd;
}

int oeffnen(const QString& pfad, int flags, LinkHinaus link, bool einName, int* err, QString* grund,
            struct ::stat* stand, bool teilen = false)
{
    const Ordnerplatz p(pfad);
    return amPlatz(p, flags, link, einName, err, grund, stand, teilen);
}

} // namespace


bool GrundStattFehler(int err) { return err == 0 || err == EISDIR || err == EXDEV || err == EMLINK || err == EFBIG; }

QString ZweiterNameGrund()
{
    return QStringLiteral("eine Datei mit einem zweiten Namen (einer festen Verknüpfung), die das Programm nicht an "
                          "ihrem Platz beschreibt, denn jede Änderung träfe sie auch unter dem anderen Namen, etwa in "
                          "einer Sicherung (bitte ersetzen Sie sie durch eine Kopie ihrer selbst)");
}

QString ZweiterNameText()
{
    return QStringLiteral("Die Datei hat einen zweiten Namen (eine feste Verknüpfung) und wird nicht an ihrem Platz "
                          "beschrieben: jede Änderung träfe sie auch unter dem anderen Namen, etwa in einer Sicherung. "
                          "Bitte ersetzen Sie sie durch eine Kopie ihrer selbst.");
}

int GewoehnlicheDateiOeffnen(const QString& pfad, int flags, int* err, QString* grund, struct ::stat* stand)
{
    return oeffnen(pfad, flags, LinkHinaus::Folgen, false, err, grund, stand);
}

void AenderungsSperreGehalten(bool ja)
{
    if (ja)
        aenderungsSperren.fetch_add(1, std::memory_order_relaxed);
    else
        aenderungsSperren.fetch_sub(1, std::memory_order_relaxed);
}

int GewoehnlicheDateiGeteilt(const QString& pfad, int flags, int* err, QString* grund, struct ::stat* stand)
{
    return oeffnen(pfad, flags, LinkHinaus::Folgen, false, err, grund, stand, true);
}

int VorOrtOeffnen(const QString& pfad, int flags, int* err, QString* grund, struct ::stat* stand)
{
    return oeffnen(pfad, flags, LinkHinaus::Ablehnen, true, err, grund, stand, true);
}

int GewoehnlicheDateiOeffnenAm(const Ordnerplatz& platz, int flags, int* err, QString* grund, struct ::stat* stand)
{
    return amPlatz(platz, flags, LinkHinaus::Folgen, false, err, grund, stand);
}

int GewoehnlicheDateiGeteiltAm(const Ordnerplatz& platz, int flags, int* err, QString* grund, struct ::stat* stand)
{
    return amPlatz(platz, flags, LinkHinaus::Folgen, false, err, grund, stand, true);
}

int VorOrtOeffnenAm(const Ordnerplatz& platz, int flags, int* err, QString* grund, struct ::stat* stand)
{
    return amPlatz(platz, flags, LinkHinaus::Ablehnen, true, err, grund, stand, true);
}

namespace {

// What the file at the place leads to as a reader would take it, looked at, never opened for
// reading: empty when it is a plain file a reader takes (*stand then says what it is), else
// why not; a link that cannot be followed (leads nowhere) is named where `nennen` says so,
// empty otherwise. `hinaus`: a link out of the folder is followed as a reader there follows one.
QString angesehen(const Ordnerplatz& p, bool hinaus, bool nennen, struct ::stat* stand)
{
    // What it leads to first: a link to a device is named as a device.
    struct stat st {};
    bool verknuepfung = false;
    if (!StandAmPlatz(p, st, true, &verknuepfung)) {
        if (!nennen)
            return QString();
        int e = errno;
        QString grund;
        nichtGeoeffnet(p, e, &e, &grund);
        return grund;
    }
    if (!S_ISREG(st.st_mode))
        return KeineGewoehnlicheDatei(st.st_mode);
    if (!hinaus && verknuepfung) {
        if (const QString ziel = LinkHinausZiel(p); !ziel.isEmpty())
            return linkHinausGelesen(p, ziel);
        // A link in the folder that leads on to another link, which a reader does not follow.
        if (ArtAmPlatz(p) == PlatzArt::Verknuepfung) {
            const int gefolgt = AmPlatzOeffnen(p, O_PATH, 0, false);
            if (gefolgt < 0) {
                int e = errno;
                QString grund;
                nichtGeoeffnet(p, e, &e, &grund);
                return grund;
            }
            ::close(gefolgt);
        }
    }
    if (stand)
        *stand = st;
    return QString();
}

} // namespace

QString KeineDateiGrund(const QString& pfad)
{
    // A link to a file out of a data folder, which no reader reads there, named as such.
    const Ordnerplatz p(pfad);
    return p ? angesehen(p, hinausLesbar(p, LinkHinaus::Folgen), false, nullptr) : p.grund();
}

QString DatenDateiGrund(const QString& pfad, qint64 hoechstens, LinkHinaus link)
{
    return DatenDateiGrundAm(Ordnerplatz(pfad), hoechstens, link);
}

QString DatenDateiGrundAm(const Ordnerplatz& p, qint64 hoechstens, LinkHinaus link)
{
    if (!p)
        return p.grund();
    struct stat st {};
    const PlatzArt art = ArtAmPlatz(p, &st);
    if (art == PlatzArt::Fehlt || art == PlatzArt::Unbekannt)
        return QString();
    if (art == PlatzArt::Verknuepfung) {
        if (const QString grund = angesehen(p, hinausLesbar(p, link), true, &st); !grund.isEmpty())
            return grund;
    } else if (art != PlatzArt::Datei) {
        return KeineGewoehnlicheDatei(st.st_mode);
    }
    if (qint64(st.st_size) > hoechstens)
        return ZuGrossGrund(hoechstens, QString(), qint64(st.st_size));
    return QString();
}

bool GewoehnlicheDateiZumLesen(QFile& datei, const QString& pfad, QString* grund, LinkHinaus link, QIODevice::OpenMode modus)
{
    const int fd = oeffnen(pfad, O_RDONLY, link, false, nullptr, grund, nullptr);
    if (fd < 0)
        return false;
    if (!datei.open(fd, modus | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (grund)
            *grund = SystemFehlerGrund(EIO);
        return false;
    }
    return true;
}

QString NichtGenommenZeile(const QString& name, const QString& grund) { return name + QStringLiteral(": ") + grund; }

QString LeseGrund(const GeleseneDatei& d)
{
    if (d.gelesen())
        return QString();
    return d.zustand == GeleseneDatei::Fehlt ? SystemFehlerGrund(ENOENT) : d.grund;
}

QString NichtLesbarGrund(const QString& pfad)
{
    QString grund;
    const int fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY, nullptr, &grund);
    if (fd < 0)
        return grund;
    ::close(fd);
    return QString();
}

StueckweiseDatei::StueckweiseDatei(const QString& pfad, qint64 hoechstens, LinkHinaus link)
    : StueckweiseDatei(Ordnerplatz(pfad), hoechstens, link)
{
}

StueckweiseDatei::StueckweiseDatei(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link)
    : m_hoechstens(hoechstens)
{
    int err = 0;
    struct stat st {};
    const int fd = amPlatz(platz, O_RDONLY, link, false, &err, &m_grund, &st, true);
    if (fd < 0) {
        if (err == ENOENT && m_grund == SystemFehlerGrund(ENOENT))
            return; // nothing there, not even a link
        // A link that leads nowhere stands there all the same: it cannot be read.
        const bool art = GrundStattFehler(err);
        m_zustand = err == EFBIG ? GeleseneDatei::ZuGross : art ? GeleseneDatei::KeineDatei : GeleseneDatei::Fehler;
        m_systemFehler = art ? 0 : err;
        return;
    }
    m_groesse = qint64(st.st_size);
    m_kennung = DateiKennungVon(st);
    if (m_groesse > hoechstens) {
        ::close(fd);
        m_zustand = GeleseneDatei::ZuGross;
        m_grund = ZuGrossGrund(hoechstens, QString(), m_groesse);
        return;
    }
    m_fd = fd;
    m_zustand = GeleseneDatei::Gelesen;
    m_grund.clear();
}

StueckweiseDatei::~StueckweiseDatei()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype StueckweiseDatei::lesen(char* nach, qsizetype max)
{
    if (m_zustand != GeleseneDatei::Gelesen || m_fd < 0 || max <= 0)
        return 0;
    // A file that grows meanwhile is read to one byte past the bound, which refuses it.
    const qsizetype hier = qsizetype(std::min<qint64>(max, m_hoechstens + 1 - m_gelesen));
    for (;;) {
        // At its own place: the descriptor may be a copy of one the operation keeps, whose
        // place in the file is shared.
        const ssize_t n = ::pread(m_fd, nach, size_t(hier), off_t(m_gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_systemFehler = errno;
            m_zustand = GeleseneDatei::Fehler;
            m_grund = SystemFehlerGrund(m_systemFehler);
            return 0;
        }
        m_gelesen += n;
        if (m_gelesen > m_hoechstens) {
            m_zustand = GeleseneDatei::ZuGross;
            m_grund = ZuGrossGrund(m_hoechstens, QString(), m_gelesen);
            return 0;
        }
        return qsizetype(n);
    }
}

namespace {

// The whole of what `datei` gives, up to `hoechstens` bytes.
GeleseneDatei ganzLesen(StueckweiseDatei& datei, qint64 hoechstens)
{
    GeleseneDatei r;
    if (datei.zustand() == GeleseneDatei::Gelesen) {
        // Room for the size the file said and one byte more: a file that grew is read on.
        QByteArray inhalt(qsizetype(std::min(datei.groesse(), hoechstens) + 1), Qt::Uninitialized);
        qint64 gelesen = 0;
        for (;;) {
            if (gelesen == inhalt.size())
                inhalt.resize(qsizetype(std::min(hoechstens + 1, std::max<qint64>(2 * gelesen, 4096))));
            const qsizetype n = datei.lesen(inhalt.data() + gelesen, inhalt.size() - gelesen);
            if (n == 0)
                break;
            gelesen += n;
        }
        if (datei.zustand() == GeleseneDatei::Gelesen) {
            inhalt.resize(qsizetype(gelesen));
            r.inhalt = std::move(inhalt);
            r.kennung = datei.kennung();
        }
    }
    r.zustand = datei.zustand();
    r.grund = datei.grund();
    r.systemFehler = datei.systemFehler();
    return r;
}

} // namespace

GeleseneDatei GewoehnlicheDateiLesen(const QString& pfad, qint64 hoechstens, LinkHinaus link)
{
    StueckweiseDatei datei(pfad, hoechstens, link);
    return ganzLesen(datei, hoechstens);
}

GeleseneDatei GewoehnlicheDateiLesenAm(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link)
{
    StueckweiseDatei datei(platz, hoechstens, link);
    return ganzLesen(datei, hoechstens);
}

} // namespace velto

#include "records/dienste/Mehrplatz.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>

namespace velto {

void (*SchreibsperreAnsehen)(const QString& pfad, bool offen) = nullptr;
void (*SchreibsperreEntfernen)(const QString& pfad) = nullptr;
int (*SperrNameVerknuepfen)(const QString& neben, const QString& pfad) = nullptr;

// What one program keeps about the data set it shares: its token, where it is registered,
// how deep it holds the write lock, and the file contents it last read or wrote.
struct DatensatzSitzung {
    MehrplatzEinstellung einstellung;
    QString anwesenheitsDatei; // full path of this program's presence file, empty: none
    QDateTime start;           // when it opened that data set
    QString sperrPfad;         // the lock file held, while tiefe > 0
    QString sperrOrdner;       // its data folder, as the held write locks know it
    OffenerOrdner sperrOrdnerOffen; // that folder, opened as the lock was taken: the lock file's
                                    // removal and the presence file's rewrites act on it
    int sperrFd = -1;          // its descriptor, holding the system's lock on it
    struct stat sperrDatei {}; // the file it is (device and node): its release removes that file alone
    int tiefe = 0;
    QHash<QString, QByteArray> stand;
    QStringList geaendert;     // what this program changed last, for its presence file
    std::map<QString, std::unique_ptr<Schreibsperre>> aenderungen;

    ~DatensatzSitzung()
    {
        aenderungen.clear();
        if (tiefe > 0 && !sperrPfad.isEmpty())
            sperreFreigeben();
        if (!anwesenheitsDatei.isEmpty())
            PfadEntfernen(anwesenheitsDatei);
    }
    // The write lock given back: its file removed (where the name still leads to it), then the
    // system's lock on it.
    void sperreFreigeben();
};

namespace {

const QString kTitel = QStringLiteral("Externes Zeugnisprogramm");
const QString kCrLf = QStringLiteral("\r\n");

DatensatzSitzung& sitzung(VlGlobal& g)
{
    if (!g.Sitzung) {
        g.Sitzung = std::make_shared<DatensatzSitzung>();
        // The program's first data-set state takes the token its journals carry, so that the
        // presence file tells whether the writer of a journal is still there.
        static bool erste = true;
        g.Sitzung->einstellung.token =
            erste ? JournalKennung() : QUuid::createUuid().toString(QUuid::Id128).left(16).toUpper();
        erste = false;
    }
    return *g.Sitzung;
}

// Every lock and sign of life names the account: asked of the system's account list once per
// account the process runs as, not at each (a lookup reads that list anew).
QString benutzerName()
{
    thread_local uint fuer = uint(-1);
    thread_local QString name;
    const uint konto = uint(::geteuid());
    if (name.isNull() || konto != fuer) {
        name = KontoName();
        fuer = konto;
    }
    return name;
}

QString rechnerName() { return JournalRechnerName(); }

bool prozessLaeuft(qint64 pid) { return JournalProzessLaeuft(pid); }

} // namespace

std::optional<QDateTime> ProzessStart(qint64 pid)
{
#ifdef Q_OS_LINUX
    // Field 22 of /proc/<pid>/stat: the start in clock ticks after the system's start, which
    // /proc/stat gives as "btime" in seconds since the epoch.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray z = stat.readAll();
    const qsizetype klammer = z.lastIndexOf(')');
    if (klammer < 0)
        return std::nullopt;
    // After the name in brackets: field 3 (state) onwards.
    const QList<QByteArray> felder = z.mid(klammer + 2).split(' ');
    bool zahl = false;
    const qint64 ticks = felder.value(19).toLongLong(&zahl);
    const long proSekunde = ::sysconf(_SC_CLK_TCK);
    if (!zahl || proSekunde <= 0)
        return std::nullopt;
    for (const QByteArray& zeile : system.readAll().split('\n')) {
        if (!zeile.startsWith("btime "))
            continue;
        const qint64 boot = zeile.mid(6).trimmed().toLongLong(&zahl);
        if (!zahl)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(boot * 1000 + ticks * 1000 / proSekunde);
    }
    return std::nullopt;
#else
    Q_UNUSED(pid);
    return std::nullopt;
#endif
}

namespace {

// The run of this computer's system: a file written in another run was written by a process
// that ended when the computer stopped, whatever process has its number now.
QString bootKennung()
{
    static const QString kennung = [] {
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }();
    return kennung;
}

// The contents of a lock or presence file: one "key=value" line each; a presence file also
// names what the program changed last ("geaendert=<time> <what>", newest first).
QByteArray eintragText(const QString& token, const QDateTime& start, const QStringList& geaendert = {},
                       bool sichert = false)
{
    QStringList z;
    z << QStringLiteral("rechner=") + rechnerName() << QStringLiteral("benutzer=") + benutzerName()
      << QStringLiteral("pid=") + QString::number(QCoreApplication::applicationPid())
      << QStringLiteral("start=") + start.toUTC().toString(Qt::ISODate) << QStringLiteral("token=") + token;
    if (!bootKennung().isEmpty())
        z << QStringLiteral("boot=") + bootKennung();
    for (const QString& a : geaendert)
        z << QStringLiteral("geaendert=") + a;
    // A write lock held for a backup says so to those who wait for it.
    if (sichert)
        z << QStringLiteral("zweck=sichern");
    return z.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// When the file `st` was last written.
QDateTime zeitVon(const struct stat& st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// The folder of the bookkeeping file `pfad`.
QString ordnerVon(const QString& pfad) { return QFileInfo(pfad).absolutePath(); }

// The entry `inhalt` of the lock or presence file `pfad`, last written at `lebenszeichen`.
void eintragAuslesen(const QString& pfad, const QByteArray& inhalt, const QDateTime& lebenszeichen, Teilnehmer& t)
{
    t = Teilnehmer();
    t.datei = pfad;
    t.lebenszeichen = lebenszeichen;
    for (const QByteArray& zeile : inhalt.split('\n')) {
        const qsizetype p = zeile.indexOf('=');
        if (p <= 0)
            continue;
        const QByteArray k = zeile.left(p).trimmed();
        const QString v = QString::fromUtf8(zeile.mid(p + 1)).trimmed();
        if (k == "rechner")
            t.rechner = v;
        else if (k == "benutzer")
            t.benutzer = v;
        else if (k == "pid")
            t.pid = v.toLongLong();
        else if (k == "start")
            t.start = QDateTime::fromString(v, Qt::ISODate);
        else if (k == "token")
            t.token = v;
        else if (k == "boot")
            t.boot = v;
        else if (k == "geaendert")
            t.geaendert << v;
        else if (k == "systemsperre")
            t.systemsperre = v == QLatin1String("1");
        else if (k == "zweck")
            t.sichert = v == QLatin1String("sichern");
    }
}

bool eintragLesen(const QString& pfad, Teilnehmer& t)
{
    QFile f;
    if (!GewoehnlicheDateiZumLesen(f, pfad))
        return false;
    // Its time asked of the file read, not of whatever stands at its name by then.
    struct stat st {};
    const QDateTime geschrieben = ::fstat(f.handle(), &st) == 0 ? zeitVon(st) : QDateTime();
    eintragAuslesen(pfad, f.read(4096), geschrieben, t);
    return true;
}

// A side-file name in the data folder for a bookkeeping file being written (swept by a load
// when its program is gone, never taken for data).
QString nebenDatei(const QString& token, const QString& name)
{
    return AustauschNebenPraefix + token + QLatin1Char('-') + UnerratbarerNamensTeil() + QLatin1Char('-') + name;
}

// Writes a file whole under the side name `neben` in the folder `ordner` opened for it, created
// there as a new file only (a link planted at the name is not written through); false (and
// nothing left) when that failed.
bool nebenSchreiben(const OffenerOrdner& ordner, const QString& neben, const QByteArray& inhalt,
                    struct stat* geschrieben = nullptr)
{
    const int fd = NeueDateiOeffnen(ordner, neben);
    if (fd < 0)
        return false;
    // Read by every program on the data set, whoever started it and whatever its umask.
    SperrDateiRechteSetzenIn(fd, ordner.fd());
    const bool ok = AllesSchreiben(fd, inhalt.constData(), inhalt.size()) && (!geschrieben || ::fstat(fd, geschrieben) == 0);
    ::close(fd);
    if (!ok)
        EntfernenIn(ordner, neben);
    return ok;
}

QString sperrPfad(const VlGlobal& g) { return MitSchraegstrich(g.DatPfad) + mehrplatz::SperrDatei; }

// Writes a presence file whole: under a side name first, then renamed over the old one, so
// that another program never reads it empty or half written. The side file is written under
// the lock of the program's changes, so that no load takes it for left over meanwhile.
// The folder of `pfad` as `offen` holds it where that is its folder, else opened for the caller
// into `eigener`: an action on several files of the data folder opens it once.
const OffenerOrdner& ordnerFuer(const QString& pfad, const OffenerOrdner* offen, OffenerOrdner& eigener)
{
    const QString ordner = ordnerVon(pfad);
    if (offen && *offen && offen->pfad() == ordner)
        return *offen;
    eigener = OffenerOrdner::oeffnen(ordner);
    return eigener;
}

bool ersetzeDatei(const QString& pfad, const QString& token, const QByteArray& inhalt,
                  const OffenerOrdner* offen = nullptr)
{
    // The folder opened once (the data folder as its set holds it): the lock, the side file and
    // its rename all act on it, whatever is put at its name meanwhile.
    OffenerOrdner eigener;
    const OffenerOrdner& ordner = ordnerFuer(pfad, offen, eigener);
    if (!ordner)
        return false;
    const JournalSperre schutz(ordner, token);
    const QString name = nebenDatei(token, QStringLiteral("anw"));
    struct stat geschrieben {};
    if (!nebenSchreiben(ordner, name, inhalt, &geschrieben))
        return false;
    // Its name then leads to the very file written.
    if (GeschriebenesEinsetzen(Ordnerplatz(ordner, name), Ordnerplatz(ordner, QFileInfo(pfad).fileName()), geschrieben)
        != 0) {
        EntfernenIn(ordner, name);
        return false;
    }
    return true;
}

enum class Anlegen { Ja, Besetzt, Unmoeglich };

// How long an empty lock file must stay empty before it counts as left behind.
constexpr qint64 LeereSperreMs = 500;

// The line of a write lock whose holder keeps the system's lock on the file for as long as it
// holds it: when that lock is free, its holder is gone, on whatever computer it ran.
const QByteArray kSystemsperre = QByteArrayLiteral("systemsperre=1");

// Writes a lock file under the side name `neben` in `ordner` and, for `fd`, takes the system's
// lock on it before it gets its name, so that it is held from its first moment under that name.
bool sperrDateiSchreiben(const OffenerOrdner& ordner, const QString& neben, const QByteArray& inhalt, int* fd)
{
    if (!fd)
        return nebenSchreiben(ordner, neben, inhalt);
    const QByteArray mit = inhalt + kSystemsperre + '\n';
    *fd = NeueDateiOeffnen(ordner, neben);
    if (*fd < 0)
        return false;
    SperrDateiRechteSetzenIn(*fd, ordner.fd());
    if (::write(*fd, mit.constData(), size_t(mit.size())) != mit.size() || !SystemsperreSetzen(*fd, true)) {
        // Without the system's lock it is written as before: its holder is told by its process.
        ::close(*fd);
        *fd = -1;
        EntfernenIn(ordner, neben);
        return nebenSchreiben(ordner, neben, inhalt);
    }
    return true;
}

// Creates the lock file whole and only when none is there: written under a side name, then
// linked to its name (which fails when the name is taken), so that the file is complete from
// its first byte and two programs never both take it. Where the file system has no links,
// the exclusive create writes the few bytes at once. `fd` (the write lock): the descriptor
// that holds the system's lock on the file, -1 where the file system gave none.
Anlegen sperreAnlegen(const QString& pfad, const QString& token, const QByteArray& inhalt, int* fd = nullptr,
                      struct stat* datei = nullptr, const OffenerOrdner* offen = nullptr)
{
    // The folder opened once (the data folder as its set holds it): the lock of the program's
    // changes, the side file, the second name and the create where no link can be made all act on
    // it, whatever is put at its name meanwhile.
    OffenerOrdner eigener;
    const OffenerOrdner& ordner = ordnerFuer(pfad, offen, eigener);
    if (!ordner)
        return Anlegen::Unmoeglich;
    const JournalSperre schutz(ordner, token);
    const QString nebenName = nebenDatei(token, QStringLiteral("lck"));
    const QString neben = ordner.datei(nebenName);
    const auto ohneFd = [fd] {
        if (fd && *fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    };
    const auto besetztOder = [&pfad] { return AustauschPfadDa(pfad) ? Anlegen::Besetzt : Anlegen::Unmoeglich; };
    if (!sperrDateiSchreiben(ordner, nebenName, inhalt, fd))
        return besetztOder();
    // The file made, asked of its descriptor where it has one.
    if (datei && !(fd && *fd >= 0 && ::fstat(*fd, datei) == 0) && ArtVon(neben, datei) != PlatzArt::Datei)
        *datei = {};
    // Both names from the folder's descriptor: looked up by their paths, a folder swapped
    // between the two lookups would put the lock outside the data folder.
    const QString name = QFileInfo(pfad).fileName();
    const int nr = SperrNameVerknuepfen ? SperrNameVerknuepfen(neben, pfad) : VerknuepfenIn(ordner, nebenName, name);
    EntfernenIn(ordner, nebenName);
    if (nr == 0)
        return Anlegen::Ja;
    ohneFd();
    if (nr == EEXIST)
        return Anlegen::Besetzt;
    if (nr != EPERM && nr != ENOTSUP && nr != EOPNOTSUPP && nr != ENOSYS && nr != EXDEV)
        return besetztOder();
    // No second names on this file system: the lock is made at its name exclusively (nothing
    // standing there, no link followed) and the few bytes written at once.
    const Ordnerplatz platz(ordner, name);
    const int neu = AmPlatzOeffnen(platz, O_WRONLY | O_CREAT | O_EXCL, 0666, false);
    if (neu < 0)
        return besetztOder();
    // Read and removed by every program on the data set, as a lock linked in is.
    SperrDateiRechteSetzenIn(neu, ordner.fd());
    const bool ok = AllesSchreiben(neu, inhalt.constData(), inhalt.size());
    struct stat gemacht {};
    if (::fstat(neu, &gemacht) != 0)
        gemacht = {};
    ::close(neu);
    if (datei)
        *datei = gemacht;
    if (!ok) {
        // Only the file made here: whatever another program put at the name meanwhile stays.
        EntfernenIn(ordner, name, &gemacht);
        return Anlegen::Unmoeglich;
    }
    return Anlegen::Ja;
}

// Removes the lock this program made at `pfad`, the file `datei` (as sperreAnlegen gave it), only
// where the name still leads to that very file: one the coordinator removed meanwhile is no longer
// this program's, and whatever stands at the name now is another program's lock.
void eigeneSperreEntfernen(const QString& pfad, const struct stat& datei, const OffenerOrdner* ordner = nullptr)
{
    if (ordner && *ordner && ordner->pfad() == ordnerVon(pfad))
        EntfernenIn(*ordner, QFileInfo(pfad).fileName(), &datei);
    else
        PfadEntfernen(pfad, &datei);
}

// Rewrites this program's presence file; one removed by another program (which took it for
// left behind) comes back, since this program is still there.
void lebenszeichen(DatensatzSitzung& s, const OffenerOrdner* ordner = nullptr)
{
    if (s.anwesenheitsDatei.isEmpty())
        return;
    ersetzeDatei(s.anwesenheitsDatei, s.einstellung.token, eintragText(s.einstellung.token, s.start, s.geaendert),
                 ordner);
}

// The presence files in `ordner` (their names), read from the folder as the data set holds it.
QStringList anwesenheitsNamen(const QString& ordner)
{
    QStringList namen;
    for (const QString& n : OrdnerNamenMitPraefix(ordner, mehrplatz::AnwesenheitPraefix, false))
        if (n.endsWith(mehrplatz::AnwesenheitEndung, Qt::CaseInsensitive))
            namen << n;
    return namen;
}

// An empty or unreadable lock or presence file names nobody: a program writes them whole,
// so it was left by a program killed while creating it (or by a full disk).
bool leer(const Teilnehmer& t) { return t.token.isEmpty() && t.rechner.isEmpty() && t.pid <= 0; }

// Whether a journal of the program whose presence file is `datei` waits in its folder: the
// file is then what tells whether that program is gone, and stays until the journal is dealt
// with (the token is the part of the name between prefix and suffix).
bool journalWartet(const QString& datei)
{
    const QFileInfo fi(datei);
    const QString name = fi.fileName();
    const QString kennung = name.mid(mehrplatz::AnwesenheitPraefix.size(),
                                     name.size() - mehrplatz::AnwesenheitPraefix.size() - mehrplatz::AnwesenheitEndung.size());
    if (kennung.isEmpty())
        return false;
    const QDir d(fi.absolutePath());
    return AustauschPfadDa(d.filePath(JournalName(false, kennung))) || AustauschPfadDa(d.filePath(JournalName(true, kennung)));
}

bool verwaistFragen(const Teilnehmer& t, const QString& was)
{
    // Yes is the default only where the process is known to be gone (this computer).
    const bool sicher = t.beendetHier();
    return msgBox(QStringLiteral("%1 von %2 stammt von einem Programm, das nicht mehr läuft.").arg(was, t.beschreibung()) +
                      kCrLf + QStringLiteral("Soll der Eintrag entfernt werden?"),
                  kTitel, MsgIcon::Question, MsgButtons::YesNo, sicher ? 1 : 2) == MsgAnswer::Yes;
}

// The data folders whose write lock a session of this program holds (cleaned paths): a
// left-over change met there may be taken over.
QHash<QString, int>& schreibsperrenHier()
{
    static QHash<QString, int> h;
    return h;
}

// The lock file found at the write lock's name, opened once: what it names, whether its holder
// keeps the system's lock on it, and its removal are all asked of this very file, never again of
// whatever stands at the name by then.
//
// Of the programs that find a lock left behind, one alone removes it: each takes the system's lock
// on the file for writing (exclusive) before it judges the holder gone and keeps it until the file
// is removed, so that the others find that file held and wait, and none of them removes a lock
// another program has made at the name meanwhile. A file this user may only read is locked for
// reading: that tells a holder that is there from one that is gone all the same, but does not keep
// another such reader out.
class GefundeneSperre {
public:
    enum class Lage { Gehalten, Frei, Unbekannt };
    enum class Entfernen { Entfernt, Gehalten, Unentfernbar };

    explicit GefundeneSperre(const QString& pfad)
        : m_pfad(pfad)
    {
        if (SchreibsperreAnsehen)
            SchreibsperreAnsehen(pfad, false);
        int nr = 0;
        m_fd = GewoehnlicheDateiOeffnen(pfad, O_RDWR | O_NOFOLLOW, &nr, nullptr, &m_stand);
        if (m_fd < 0 && (nr == EACCES || nr == EPERM || nr == EROFS))
            m_fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY | O_NOFOLLOW, &nr, nullptr, &m_stand);
        // Anything but a plain file: what it is, sperrDateiFremd tells at the next look.
        m_fehler = m_fd >= 0 ? 0 : nr != 0 ? nr : EISDIR;
        if (m_fd >= 0 && SchreibsperreAnsehen)
            SchreibsperreAnsehen(pfad, true);
    }
    ~GefundeneSperre()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    GefundeneSperre(const GefundeneSperre&) = delete;
    GefundeneSperre& operator=(const GefundeneSperre&) = delete;

    // Not opened: errno (ENOENT: gone from its name just now).
    int fehler() const { return m_fehler; }

    // What the file names; false when it cannot be read.
    bool lesen(Teilnehmer& t) const
    {
        char puffer[4096];
        const ssize_t n = ::pread(m_fd, puffer, sizeof puffer, 0);
        if (n < 0)
            return false;
        eintragAuslesen(m_pfad, QByteArray(puffer, qsizetype(n)), zeitVon(m_stand), t);
        return true;
    }

    // Takes the system's lock on the file (see above): Frei when this program holds it now (the
    // file's holder is gone, or it never kept one), Gehalten when its holder is there or another
    // program is removing it, Unbekannt where the file system has no locks.
    Lage sperren()
    {
        if (m_gesperrt)
            return Lage::Frei;
        if (SystemsperreSetzen(m_fd, true)
            || (errno == EBADF && SystemsperreSetzen(m_fd, false))) {
            m_gesperrt = true;
            return Lage::Frei;
        }
        return errno == EAGAIN || errno == EACCES ? Lage::Gehalten : Lage::Unbekannt;
    }

    // Removes the file, left behind, once this program holds its lock (where the file system
    // has locks) and only while the name still leads to it, asked as it removes it. A file gone
    // from its name (removed by its holder, which may live on, or by another program) is left
    // alone and tells nothing of its holder. `kennung`: the gone holder's token, whose change lock
    // is waited for first (see belegteSperre). *fehlerNr: why it cannot be removed.
    Entfernen entfernen(const QString& kennung, int* fehlerNr)
    {
        if (sperren() == Lage::Gehalten)
            return Entfernen::Gehalten;
        if (!NochUnterDemNamen(m_fd, m_pfad))
            return Entfernen::Entfernt;
        if (!kennung.isEmpty())
            JournalSperreAbwarten(OffenerOrdner::oeffnen(ordnerVon(m_pfad)), kennung);
        if (SchreibsperreEntfernen)
            SchreibsperreEntfernen(m_pfad);
        // Removed only while the name still leads to this very file, asked as it is removed:
        // one gone from it meanwhile (EEXIST: another stands there now) is not this one's to remove.
        struct stat offen {};
        const int nr = ::fstat(m_fd, &offen) == 0 ? PfadEntfernen(m_pfad, &offen) : errno;
        if (nr == 0 || nr == ENOENT || nr == EEXIST)
            return Entfernen::Entfernt;
        *fehlerNr = nr;
        return Entfernen::Unentfernbar;
    }

private:
    QString m_pfad;
    int m_fd = -1;
    struct stat m_stand {}; // as it was opened
    int m_fehler = 0;
    bool m_gesperrt = false;
};

// Why the lock file at `pfad` cannot be removed (errno `nr`), in the user's words.
QString entfernenGrund(const QString& pfad, int nr)
{
    const QString ordner = QDir::toNativeSeparators(ordnerVon(pfad));
    // The folder and the file as the data set holds its folder, asked of what was opened.
    struct stat o {};
    struct stat d {};
    const OffenerOrdner offen = OffenerOrdner::oeffnen(ordnerVon(pfad));
    const bool ordnerDa = offen && ::fstat(offen.fd(), &o) == 0;
    const PlatzArt art = ArtVon(pfad, &d);
    const bool dateiDa = art != PlatzArt::Fehlt && art != PlatzArt::Unbekannt;
    if (art == PlatzArt::Ordner)
        return QStringLiteral("an ihrer Stelle steht ein Ordner");
    switch (nr) {
    case EROFS:
        return QStringLiteral("der Datenträger des Ordners %1 ist schreibgeschützt").arg(ordner);
    case EPERM:
    case EACCES:
        if (ordnerDa && (o.st_mode & S_ISVTX) && dateiDa && d.st_uid != ::geteuid() && o.st_uid != ::geteuid())
            return QStringLiteral("im Ordner %1 darf nur der Besitzer einer Datei sie löschen (oder der des Ordners, "
                                  "%2), und die Datei gehört dem Benutzer %3")
                .arg(ordner, BenutzerName(o.st_uid), BenutzerName(d.st_uid));
        return QStringLiteral("Sie (Benutzer %1) haben keine Berechtigung, im Ordner %2 Dateien zu löschen")
            .arg(KontoName(), ordner);
    default:
        return DateiFehlerGrund(nr);
    }
}

// What stands at the write lock's name when it is no lock file this program can read: a link,
// a folder, anything but a plain file, or another user's file this user may not open; empty
// for a plain file that can be read (or nothing there).
QString sperrDateiFremd(const QString& pfad)
{
    const QString name = QDir::toNativeSeparators(pfad);
    // Asked at its place in the data folder as its set holds it, a link at the name not followed.
    const Ordnerplatz platz(pfad);
    struct stat st {};
    switch (ArtAmPlatz(platz, &st)) {
    case PlatzArt::Fehlt:
    case PlatzArt::Unbekannt:
        return QString();
    case PlatzArt::Verknuepfung: {
        // Where it leads, as the system would resolve it from the folder.
        const QString text = LinkText(platz);
        const QString ziel = text.startsWith(QLatin1Char('/')) ? QDir::cleanPath(text)
                                                                : QDir::cleanPath(platz.ordnerPfad() + QLatin1Char('/') + text);
        return QStringLiteral("An der Stelle der Sperre des Datenbestands %1 steht eine Verknüpfung (auf %2), keine "
                              "Sperre des Programms.")
            .arg(name, QDir::toNativeSeparators(ziel));
    }
    case PlatzArt::Ordner:
        return QStringLiteral("An der Stelle der Sperre des Datenbestands %1 steht ein Ordner, keine Sperre des "
                              "Programms.")
            .arg(name);
    case PlatzArt::Anderes:
        return QStringLiteral("An der Stelle der Sperre des Datenbestands %1 steht keine gewöhnliche Datei.").arg(name);
    case PlatzArt::Datei:
        break;
    }
    const int fd = AmPlatzOeffnen(platz, O_RDONLY | O_NOFOLLOW, 0, false);
    if (fd >= 0) {
        ::close(fd);
        return QString();
    }
    if (errno != EACCES && errno != EPERM)
        return QString();
    return QStringLiteral("Die Sperre des Datenbestands %1 kann von Ihnen (Benutzer %2) nicht gelesen werden; sie "
                          "gehört dem Benutzer %3. Ob das Programm, das sie hält, noch läuft, ist nicht festzustellen.")
        .arg(name, KontoName(), BenutzerName(st.st_uid));
}

// The box of a write lock that can be neither waited for nor lifted: why, that the data set
// stays closed while it stands, and what the coordinator can do.
QString sperrText(const QString& grund, const QString& abhilfe)
{
    return grund + kCrLf + QStringLiteral("Solange sie besteht, kann der Datenbestand nicht geöffnet und nicht geändert werden.")
        + kCrLf + abhilfe;
}

// A lock left by the program `t` (gone) at `pfad` in `ordner` that cannot be removed (errno `nr`).
QString unaufhebbarText(const QString& ordner, const QString& pfad, const Teilnehmer& t, int nr)
{
    return sperrText(
        QStringLiteral("Die Sperre des Datenbestands im Ordner %1 stammt von %2, das nicht mehr läuft, kann aber nicht "
                       "aufgehoben werden: %3.")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(ordner)),
                 leer(t) ? QStringLiteral("einem Programm") : QStringLiteral("%1, einem Programm").arg(t.beschreibung()),
                 entfernenGrund(pfad, nr)),
        QStringLiteral("Der Koordinator kann die Datei %1 mit dem Recht, im Ordner zu löschen, entfernen; danach öffnen "
                       "Sie die Daten erneut.")
            .arg(QDir::toNativeSeparators(pfad)));
}

// What stands at the lock's name is no lock this program can read (sperrDateiFremd: `fremd`).
QString fremdeSperreText(const QString& pfad, const QString& fremd)
{
    return sperrText(fremd, QStringLiteral("Arbeitet auf keinem Rechner mehr ein Programm mit diesem Datenbestand, kann der "
                                           "Koordinator %1 entfernen (eine Sperre des Programms auch mit Leserecht für alle "
                                           "Benutzer des Datenordners versehen); danach öffnen Sie die Daten erneut.")
                                .arg(QDir::toNativeSeparators(pfad)));
}

// The user told what was done with a change another program left over. A refused one says
// nothing here: it stays for the load, which offers its ways out.
void aufnahmeMelden(const QString& ordner, const JournalBericht& b)
{
    if (b.ergebnis == JournalBericht::Nichts || b.ergebnis == JournalBericht::Abgelehnt)
        return;
    if (b.ergebnis == JournalBericht::Fehler)
        msgBox(JournalMeldung(b, ordner), kTitel, MsgIcon::Critical);
    else
        msgBox(JournalMeldung(b, ordner) + kCrLf + kCrLf + QStringLiteral("Sie können weiterarbeiten."), kTitel,
               MsgIcon::Information);
}

// Finishes or takes back the changes that programs left over in the data folder; what was
// done is told, or handed to the caller in *befund. `namen`: the journals' names as the caller
// read them once it held the write lock.
void liegengebliebeneAufnehmen(const QString& datPfad, QList<JournalBericht>* befund, const QStringList* namen)
{
    const QString ordner = QDir::cleanPath(datPfad);
    const JournalBericht b = JournalLiegengebliebeneAufnehmen(ordner, nullptr, namen);
    if (befund)
        befund->append(b);
    else
        aufnahmeMelden(ordner, b);
}

} // namespace

void DatensatzSitzung::sperreFreigeben()
{
    eigeneSperreEntfernen(sperrPfad, sperrDatei, &sperrOrdnerOffen);
    sperrOrdnerOffen = OffenerOrdner();
    if (sperrFd >= 0)
        ::close(sperrFd);
    sperrFd = -1;
    auto it = schreibsperrenHier().find(sperrOrdner);
    if (it != schreibsperrenHier().end() && --it.value() <= 0)
        schreibsperrenHier().erase(it);
    sperrPfad.clear();
    sperrOrdner.clear();
}

// --- Names ------------------------------------------------------------------------------

const QStringList& mehrplatz::VerwaltungsMuster()
{
    static const QStringList muster = {
        SperrDatei,
        AnwesenheitPraefix + QLatin1Char('*') + AnwesenheitEndung,
        WartePraefix + QLatin1Char('*') + WarteEndung,
    };
    return muster;
}

bool IstVerwaltungsdatei(const QString& dateiName)
{
    return IstAustauschDatei(QFileInfo(dateiName).fileName()) || IstMehrplatzDatei(dateiName);
}

bool IstMehrplatzDatei(const QString& dateiName)
{
    // The patterns are constants with one "*" at most: a file name (never holding a "/") fits
    // one when it begins with what stands before the star and ends with what follows it, without
    // regard to case; a pattern without a star is the name itself. No pattern is compiled for the
    // thousands of names a data folder asks about.
    const QStringView name = QStringView(dateiName).mid(dateiName.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& m : mehrplatz::VerwaltungsMuster()) {
        const qsizetype stern = m.indexOf(QLatin1Char('*'));
        if (stern < 0 ? name.compare(m, Qt::CaseInsensitive) == 0
                      : name.size() >= m.size() - 1 && name.startsWith(QStringView(m).left(stern), Qt::CaseInsensitive)
                            && name.endsWith(QStringView(m).mid(stern + 1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool HaeltDaten(const QString& ordner)
{
    // Its files as the file layer lists them (a data folder: the one its set holds); hidden ones
    // are nobody's data.
    for (const QString& n : NamenImOrdner(ordner, true))
        if (!n.startsWith(QLatin1Char('.')) && !IstVerwaltungsdatei(n))
            return true;
    return false;
}

// --- Participants -----------------------------------------------------------------------

bool Teilnehmer::verwaist(double ohneLebenszeichenStunden) const
{
    // A file removed meanwhile is gone, not left behind.
    if (!lebenszeichen.isValid())
        return false;
    // A file that names nobody was never finished: programs write these files whole.
    if (rechner.isEmpty() || pid <= 0)
        return true;
    const bool still = lebenszeichen.secsTo(QDateTime::currentDateTime()) > qint64(ohneLebenszeichenStunden * 3600);
    // On this computer a process that is gone tells at once; the age also catches a process
    // id the system has given to another program since.
    if (rechner.compare(rechnerName(), Qt::CaseInsensitive) == 0)
        return beendetHier() || still;
    return still;
}

bool Teilnehmer::beendetHier() const
{
    if (rechner.isEmpty() || rechner.compare(rechnerName(), Qt::CaseInsensitive) != 0)
        return false;
    if (!boot.isEmpty() && !bootKennung().isEmpty() && boot != bootKennung())
        return true;
    if (!prozessLaeuft(pid))
        return true;
    // The writer was running when it wrote its file, so a process with its number that started
    // later is another program, which got the number after the writer had ended. A minute's
    // margin: the file's times and the process's start are read on the system clock, which may
    // have been set a little since.
    QDateTime geschrieben = lebenszeichen;
    if (start.isValid() && (!geschrieben.isValid() || start < geschrieben))
        geschrieben = start;
    const std::optional<QDateTime> gestartet = ProzessStart(pid);
    return geschrieben.isValid() && gestartet && *gestartet > geschrieben.addSecs(60);
}

QString Teilnehmer::beschreibung() const
{
    QString s = (benutzer.isEmpty() ? QStringLiteral("?") : benutzer) + QStringLiteral(" auf ") +
                (rechner.isEmpty() ? QStringLiteral("?") : rechner);
    if (start.isValid())
        s += QStringLiteral(" (seit ") + start.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
             QLatin1Char(')');
    return s;
}

QList<Teilnehmer> AndereTeilnehmer(VlGlobal& g)
{
    const QString eigen = sitzung(g).einstellung.token;
    QList<Teilnehmer> out;
    // Listed from the data folder as the set holds it.
    const QString ordner = MitSchraegstrich(g.DatPfad);
    for (const QString& n : anwesenheitsNamen(ordner)) {
        Teilnehmer t;
        const bool gelesen = eintragLesen(ordner + n, t);
        if (gelesen && t.token == eigen)
            continue;
        // An empty or unreadable presence file names nobody who could be asked or waited for;
        // one of a process of this computer that has ended names nobody who is still there.
        if (!gelesen || leer(t) || t.beendetHier()) {
            if (!journalWartet(ordner + n))
                PfadEntfernen(ordner + n);
            continue;
        }
        out << t;
    }
    return out;
}

void AnwesenheitMelden(VlGlobal& g)
{
    DatensatzSitzung& s = sitzung(g);
    // Registered under the write lock: an exclusive change of another program (which holds
    // the lock throughout) is finished first. Opening never refuses: after Cancel the
    // registration goes on without the lock.
    const Schreibsperre sperre(g);
    const QString pfad = MitSchraegstrich(g.DatPfad) + mehrplatz::AnwesenheitPraefix + s.einstellung.token +
                         mehrplatz::AnwesenheitEndung;
    if (!s.anwesenheitsDatei.isEmpty() && s.anwesenheitsDatei != pfad) {
        // Another data set: nothing begun on the one before goes on holding its lock.
        s.aenderungen.clear();
        PfadEntfernen(s.anwesenheitsDatei);
    }
    if (s.anwesenheitsDatei == pfad && AustauschPfadDa(pfad)) {
        lebenszeichen(s);
        return;
    }
    // A folder that cannot be written (a read-only medium) is used alone anyway.
    s.start = QDateTime::currentDateTimeUtc();
    if (ersetzeDatei(pfad, s.einstellung.token, eintragText(s.einstellung.token, s.start, s.geaendert)))
        s.anwesenheitsDatei = pfad;
    else
        s.anwesenheitsDatei.clear();
    // Presence files of programs of this computer that ended without removing theirs (a
    // crash, a kill) go now: nobody is told they have the data set open.
    AndereTeilnehmer(g);
}

void AnwesenheitAbmelden(VlGlobal& g)
{
    if (!g.Sitzung)
        return;
    if (!g.Sitzung->anwesenheitsDatei.isEmpty())
        PfadEntfernen(g.Sitzung->anwesenheitsDatei);
    g.Sitzung->anwesenheitsDatei.clear();
}

QString AndereTeilnehmerText(const QList<Teilnehmer>& andere)
{
    if (andere.isEmpty())
        return QString();
    QStringList z;
    z << QStringLiteral("Der Datenbestand ist auch geöffnet von:");
    for (const Teilnehmer& t : andere)
        z << QStringLiteral("  ") + t.beschreibung();
    z << QStringLiteral("Sie können gleichzeitig arbeiten; Reorganisation, Umstellung und Einlesen von Daten sind "
                        "erst möglich, wenn nur noch ein Programm den Datenbestand geöffnet hat.");
    return z.join(kCrLf);
}

void AndereTeilnehmerMelden(VlGlobal& g)
{
    const QString text = AndereTeilnehmerText(AndereTeilnehmer(g));
    if (!text.isEmpty())
        msgBox(text, kTitel, MsgIcon::Information);
}

// --- Write lock -------------------------------------------------------------------------

namespace {

// The places of the programs waiting for the write lock of one folder: numbered files beside
// the lock, taken in the order of their numbers. A program takes a place when it finds the
// lock taken or others waiting, keeps it fresh while it waits, and gives it up once it holds
// the lock or asks its user (a box left open must not keep the others waiting).
class Warteschlange {
public:
    Warteschlange(const QString& ordner, const MehrplatzEinstellung& e)
        : m_ordner(MitSchraegstrich(ordner)), m_e(e)
    {
        m_uhr.start();
    }
    ~Warteschlange() { verlassen(); }
    Warteschlange(const Warteschlange&) = delete;
    Warteschlange& operator=(const Warteschlange&) = delete;

    // True when this program may take the lock now: nobody waits, or its place is the first
    // (or no place can be made here, and it tries as it comes). `namen`: the folder's names
    // that begin with the places' prefix, where the caller has just read them.
    bool dran(const QStringList* namen = nullptr)
    {
        const QStringList plaetze = lebende(namen);
        if (!m_platz.isEmpty() && !plaetze.contains(m_platz)) {
            // Taken for left behind by another program: this one stood still too long.
            m_platz.clear();
        }
        if (m_platz.isEmpty())
            return plaetze.isEmpty() || !anstellen(plaetze);
        erneuern();
        return plaetze.first() == m_platz;
    }

    // Takes a place behind those waiting, unless it holds one.
    void anstellen()
    {
        if (m_platz.isEmpty())
            anstellen(lebende());
    }

    void verlassen()
    {
        if (!m_platz.isEmpty())
            PfadEntfernen(m_platz);
        m_platz.clear();
    }

    bool hatPlatz() const { return !m_platz.isEmpty(); }
    // The first place as last seen, empty when nobody waits.
    QString erster() const { return m_erster; }
    // The place just before this program's as last seen, empty when it has none or is first.
    QString vorgaenger() const { return m_vorgaenger; }

private:
    // The places in order; those left behind are removed. `namen` as for dran().
    QStringList lebende(const QStringList* namen = nullptr)
    {
        // Read straight from the folder: a data folder of thousands of files is looked through
        // once, each name compared by its first bytes.
        QStringList out;
        for (const QString& n : namen ? *namen : OrdnerNamenMitPraefix(m_ordner, mehrplatz::WartePraefix, false)) {
            if (!n.endsWith(mehrplatz::WarteEndung, Qt::CaseInsensitive))
                continue;
            const QString pfad = m_ordner + n;
            if (pfad != m_platz && zurueckgelassen(pfad)) {
                PfadEntfernen(pfad);
                m_gesehen.remove(pfad);
                continue;
            }
            out << pfad;
        }
        m_erster = out.value(0);
        const qsizetype eigen = m_platz.isEmpty() ? -1 : out.indexOf(m_platz);
        m_vorgaenger = eigen > 0 ? out.at(eigen - 1) : QString();
        return out;
    }

    // A place of this program left from before, of an ended process of this computer, or one
    // its program has not refreshed for a while (stopped, or on a computer that went away).
    bool zurueckgelassen(const QString& pfad)
    {
        Teilnehmer t;
        if (eintragLesen(pfad, t) && (t.token == m_e.token || t.beendetHier()))
            return true;
        struct stat st {};
        const QDateTime geaendert = ArtVon(pfad, &st) == PlatzArt::Datei ? zeitVon(st) : QDateTime();
        const auto it = m_gesehen.constFind(pfad);
        if (it == m_gesehen.constEnd() || it->first != geaendert) {
            m_gesehen.insert(pfad, {geaendert, m_uhr.elapsed()});
            return false;
        }
        return m_uhr.elapsed() - it->second > m_e.platzStillMs;
    }

    bool anstellen(const QStringList& plaetze)
    {
        qint64 nr = 0;
        for (const QString& p : plaetze)
            nr = qMax(nr, QFileInfo(p).completeBaseName().mid(mehrplatz::WartePraefix.size()).toLongLong());
        // Two programs taking the same number: one gets it, the other the next.
        for (int versuch = 0; versuch < 50; ++versuch) {
            const QString pfad = m_ordner + mehrplatz::WartePraefix
                + QString::number(++nr).rightJustified(8, QLatin1Char('0')) + mehrplatz::WarteEndung;
            const Anlegen a = sperreAnlegen(pfad, m_e.token, eintragText(m_e.token, QDateTime::currentDateTimeUtc()));
            if (a == Anlegen::Unmoeglich)
                return false;
            if (a == Anlegen::Ja) {
                m_platz = pfad;
                m_vorgaenger = plaetze.isEmpty() ? QString() : plaetze.last();
                m_erneuert = m_uhr.elapsed();
                return true;
            }
        }
        return false;
    }

    // Shows the others that this program still waits.
    void erneuern()
    {
        if (m_uhr.elapsed() - m_erneuert < qMin(1000, m_e.platzStillMs / 4))
            return;
        m_erneuert = m_uhr.elapsed();
        // Only its time: a place another program has removed meanwhile is not made again (it
        // would take this account's umask), and a link at its name is not followed.
        PfadZeitErneuern(m_platz);
    }

    QString m_ordner;
    const MehrplatzEinstellung& m_e;
    QString m_platz; // this program's place, empty: none
    QString m_erster;
    QString m_vorgaenger;
    QElapsedTimer m_uhr;
    qint64 m_erneuert = 0;
    QHash<QString, std::pair<QDateTime, qint64>> m_gesehen; // per place: its time, when that was first seen
};

// How often a waiting program looks again.
constexpr int WarteTaktMs = 10;

} // namespace

namespace {

enum class SperrBefund {
    Nochmal, // the lock went (removed as left behind, or by its holder): try again at once
    Warten,  // held: wait in turn
    Ende,    // the attempt ends: kept by the user, or neither to be waited for nor lifted
};

// The write lock at `pfad` found taken. A lock left by this program's token, an empty or
// unreadable one, one whose holder's system lock is free, and (after the user's Yes) one left by
// a program of an earlier version that is gone, is removed; one that cannot be removed, and
// anything at its name that is no lock this program can read, ends the attempt with the box's
// text in *text; the user's No ends it with *behalten. `t`: its holder as far as its file names
// it; `verlassen`: gives the place in line up before a question.
SperrBefund belegteSperre(const QString& pfad, const MehrplatzEinstellung& e, Teilnehmer& t, QElapsedTimer& leerSeit,
                          const std::function<void()>& verlassen, QString* text, bool* behalten)
{
    const QString ordner = QFileInfo(pfad).absolutePath();
    if (const QString fremd = sperrDateiFremd(pfad); !fremd.isEmpty()) {
        *text = fremdeSperreText(pfad, fremd);
        return SperrBefund::Ende;
    }
    GefundeneSperre sperre(pfad);
    if (sperre.fehler() == ENOENT) {
        QThread::msleep(2); // removed by its holder just now
        return SperrBefund::Nochmal;
    }
    if (sperre.fehler() != 0)
        return SperrBefund::Warten; // what it is, the next look tells
    // `warten`: the token of a holder found gone, whose change lock is waited for first.
    const auto entfernt = [&](const QString& warten) {
        int nr = 0;
        switch (sperre.entfernen(warten, &nr)) {
        case GefundeneSperre::Entfernen::Entfernt:
            return SperrBefund::Nochmal;
        case GefundeneSperre::Entfernen::Gehalten:
            return SperrBefund::Warten;
        case GefundeneSperre::Entfernen::Unentfernbar:
            break;
        }
        *text = unaufhebbarText(ordner, pfad, t, nr);
        return SperrBefund::Ende;
    };
    const bool gelesen = sperre.lesen(t);
    // Our own lock, left by a run that ended without removing it.
    if (gelesen && t.token == e.token)
        return entfernt(QString());
    if (!gelesen || leer(t)) {
        // Empty or unreadable: left by a program killed while creating it, or by a full disk.
        // It names nobody to ask about or wait for. Where the file system has no links, a lock
        // is empty for the moment between its create and its write, so it is taken for left
        // behind only once it has stayed empty a little while.
        if (!leerSeit.isValid())
            leerSeit.start();
        if (leerSeit.elapsed() < LeereSperreMs) {
            QThread::msleep(20);
            return SperrBefund::Nochmal;
        }
        leerSeit.invalidate();
        return entfernt(QString());
    }
    leerSeit.invalidate();
    // A holder that keeps the system's lock on the file is there exactly as long as that lock
    // is held: gone, its lock is stale at once, on any computer; there, it is never stale,
    // whatever its process number or age. Only a file still under its name with its lock free
    // tells that its holder is gone (the system closed its files): a holder frees its lock by
    // removing the name first. A killed program's locks are freed one after the other as the
    // system closes its files, so the lock of its change may be held a moment after its write
    // lock is free: the file is removed only once that lock is free too, so that whichever
    // program takes the write lock next finds the gone program's change left over, never held,
    // and takes it over rather than taking it for undeterminable.
    const GefundeneSperre::Lage lage = t.systemsperre ? sperre.sperren() : GefundeneSperre::Lage::Unbekannt;
    if (lage == GefundeneSperre::Lage::Frei)
        return entfernt(t.token);
    if (lage == GefundeneSperre::Lage::Unbekannt && t.verwaist(e.sperreVerwaistStunden)) {
        verlassen();
        if (!verwaistFragen(t, QStringLiteral("Die Sperre des Datenbestands"))) {
            *behalten = true;
            return SperrBefund::Ende;
        }
        return entfernt(QString());
    }
    return SperrBefund::Warten;
}

// The journal of the change of the program with `token` in `ordner` as it stands ("name size
// time"); empty when it has none.
QString holderJournalStand(const QString& ordner, const QString& token)
{
    if (token.isEmpty())
        return QString();
    for (const bool zurueck : {false, true}) {
        const QString name = JournalName(zurueck, token);
        struct stat st {};
        const PlatzArt art = ArtVon(MitSchraegstrich(ordner) + name, &st);
        if (art != PlatzArt::Fehlt && art != PlatzArt::Unbekannt)
            return QStringLiteral("%1 %2 %3").arg(name).arg(qint64(st.st_size)).arg(zeitVon(st).toMSecsSinceEpoch());
    }
    return QString();
}

// Whether the holder `t` is a process of this computer that the system has stopped (it keeps
// its locks, and does nothing until it is continued or ended).
bool angehaltenHier(const Teilnehmer& t)
{
#ifdef Q_OS_LINUX
    if (t.pid <= 0 || t.rechner != JournalRechnerName())
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(t.pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray z = stat.readAll();
    const qsizetype klammer = z.lastIndexOf(')');
    // Field 3, after the name in brackets: "T" stopped, "t" stopped by a debugger.
    return klammer > 0 && (z.mid(klammer + 2, 1) == "T" || z.mid(klammer + 2, 1) == "t");
#else
    Q_UNUSED(t);
    return false;
#endif
}

// What the user is told of a holder `t` of the write lock that hangs (stopped, or its change
// has not moved for `stillMs`): waiting does not help, and who can end it.
QString haengtMeldung(const QString& ordner, const Teilnehmer& t, qint64 stillMs, bool angehalten)
{
    QString was;
    for (const bool zurueck : {false, true}) {
        const QString name = JournalName(zurueck, t.token);
        if (was.isEmpty() && AustauschPfadDa(MitSchraegstrich(ordner) + name))
            was = JournalBeschreibung(ordner, name);
    }
    const QString wo = t.rechner.isEmpty() ? QString()
                                           : QStringLiteral(" (auf dem Rechner %1, Prozess %2)").arg(t.rechner).arg(t.pid);
    // A backup changes nothing: ended, it leaves the data as they were and no backup.
    if (t.sichert)
        return QStringLiteral("Der Datenbestand wird gerade von %1 gesichert: eine Datensicherung läuft, doch %2, und "
                              "Warten hilft nicht.")
                   .arg(t.beschreibung(),
                        angehalten ? QStringLiteral("dieses Programm ist angehalten: es tut nichts, bis es fortgesetzt "
                                                    "oder beendet wird")
                                   : QStringLiteral("sie ist seit %1 Sekunden nicht vorangekommen").arg(stillMs / 1000))
            + kCrLf
            + QStringLiteral("Beenden Sie dieses Programm%1 oder bitten Sie den Koordinator darum; seine "
                             "Datensicherung wird dann nicht fertig, an den Daten ändert das nichts. Wählen Sie dann "
                             "Wiederholen. Bis dahin wird hier nichts geändert.")
                  .arg(wo);
    const QString warum = angehalten
        ? QStringLiteral("Der Datenbestand ist von %1 gesperrt%2, doch dieses Programm ist angehalten: es tut nichts, "
                         "bis es fortgesetzt oder beendet wird, und Warten hilft nicht.")
              .arg(t.beschreibung(), was.isEmpty() ? QString() : QStringLiteral(" (mitten in: %1)").arg(was))
        : QStringLiteral("Der Datenbestand wird von %1 geändert%2, doch diese Änderung ist seit %3 Sekunden nicht "
                         "vorangekommen: das Programm hängt, und Warten hilft nicht.")
              .arg(t.beschreibung(), was.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(was))
              .arg(stillMs / 1000);
    return warum + kCrLf
        + QStringLiteral("Beenden Sie dieses Programm%1 oder bitten Sie den Koordinator darum; seine Änderung wird "
                         "danach zurückgenommen, sobald ein Programm den Datenbestand wieder ändert oder öffnet. Wählen "
                         "Sie dann Wiederholen. Bis dahin wird hier nichts geändert.")
              .arg(wo);
}

// Whether the holder of the write lock hangs, as a program waiting for it sees it: stopped on this
// computer, or the journal of its change not moving for a while (a change that does not move
// while its program holds the lock has stopped).
class Stillstand {
public:
    // The journal of the holder with `token` looked at (empty: the lock is free).
    void sehen(const QString& ordner, const QString& token)
    {
        const QString jetzt = token.isEmpty() ? QString() : holderJournalStand(ordner, token);
        if (jetzt != m_stand || !m_seit.isValid()) {
            m_stand = jetzt;
            m_seit.start();
        }
    }
    bool haengt(const Teilnehmer& t, int stillstandMs)
    {
        m_angehalten = angehaltenHier(t);
        return m_angehalten || (!m_stand.isEmpty() && m_seit.elapsed() >= stillstandMs);
    }
    QString meldung(const QString& ordner, const Teilnehmer& t) const
    {
        return haengtMeldung(ordner, t, m_seit.elapsed(), m_angehalten);
    }

private:
    QString m_stand; // "name size time" of the holder's journal as last seen; empty: none
    QElapsedTimer m_seit;
    bool m_angehalten = false;
};

} // namespace

Schreibsperre::Schreibsperre(VlGlobal& g, Zweck zweck)
    : Schreibsperre(g, nullptr, zweck)
{
}

Schreibsperre::Schreibsperre(VlGlobal& g, QList<JournalBericht>* befund, Zweck zweck)
    : m_g(g)
{
    DatensatzSitzung& s = sitzung(g);
    const QString pfad = sperrPfad(g);
    if (s.tiefe > 0 && s.sperrPfad == pfad) {
        ++s.tiefe;
        m_gehalten = true;
        aendernMelden(zweck);
        return;
    }
    if (s.tiefe > 0) {
        // Still holding the lock of a data folder loaded before: it is not this one's.
        return;
    }
    if (g.DatPfad.isEmpty()) {
        // No data set (the program's own files are being built): nothing to share.
        m_gehalten = true;
        m_ohneDatei = true;
        return;
    }
    Warteschlange schlange(g.DatPfad, s.einstellung);
    QElapsedTimer uhr; // since the lock last changed hands (or the user chose to wait on)
    uhr.start();
    QString zuletzt;
    QElapsedTimer leerSeit; // since when the lock file has been seen empty or unreadable
    int versuche = 0;
    Stillstand still;
    // The data folder opened once for the lock's file and the presence file it rewrites.
    OffenerOrdner ordner = OffenerOrdner::oeffnen(ordnerVon(pfad));
    for (;;) {
        // A program that does not wait in line takes a free lock first and looks at the line
        // once it holds it, in the one look at the folder that also finds the journals left
        // there: the folder is read once per save. One waiting in line looks at it as before.
        const bool vorweg = !schlange.hatPlatz() && !AustauschPfadDa(pfad);
        const bool dran = vorweg || schlange.dran();
        // Ahead of the line it was just seen free (its link tells one made meanwhile).
        if (dran && (vorweg || !AustauschPfadDa(pfad))) {
            int fd = -1;
            struct stat datei {};
            const Anlegen a = sperreAnlegen(pfad, s.einstellung.token,
                                            eintragText(s.einstellung.token, QDateTime::currentDateTimeUtc(), {},
                                                        zweck == Zweck::Sichern),
                                            &fd, &datei, &ordner);
            if (a == Anlegen::Ja) {
                const QList<QStringList> namen = OrdnerNamenMitPraefixen(
                    g.DatPfad, {mehrplatz::WartePraefix, JournalDateiName}, false);
                if (vorweg && !schlange.dran(&namen[0])) {
                    // Others wait for the lock: it is theirs first, and this program has
                    // taken its place behind them.
                    eigeneSperreEntfernen(pfad, datei, &ordner);
                    if (fd >= 0)
                        ::close(fd);
                    continue;
                }
                schlange.verlassen();
                s.sperrPfad = pfad;
                s.sperrFd = fd;
                s.sperrDatei = datei;
                s.tiefe = 1;
                s.sperrOrdner = QDir::cleanPath(g.DatPfad);
                schreibsperrenHier()[s.sperrOrdner] += 1;
                m_gehalten = true;
                aendernMelden(zweck);
                s.sperrOrdnerOffen = std::move(ordner);
                lebenszeichen(s, &s.sperrOrdnerOffen);
                // A change another program left over is taken over first, before anything of
                // this program is written over its files.
                liegengebliebeneAufnehmen(g.DatPfad, befund, &namen[1]);
                return;
            }
            if (a == Anlegen::Unmoeglich) {
                // No file can be made here (a read-only folder): after a few tries the change
                // goes on and meets the same refusal itself, which reports it. A lock taken
                // by another just now is waited for below.
                if (OrdnerBeschreibbar(g.DatPfad) && ++versuche < 10) {
                    QThread::msleep(10);
                    continue;
                }
                m_gehalten = true;
                m_ohneDatei = true;
                return;
            }
        }
        // Waiting from here on: in turn with the others.
        schlange.anstellen();
        Teilnehmer t;
        struct stat sperrStand {};
        const PlatzArt sperrArt = ArtVon(pfad, &sperrStand);
        const bool belegt = sperrArt != PlatzArt::Fehlt && sperrArt != PlatzArt::Unbekannt;
        if (belegt) {
            QString text;
            bool behalten = false;
            switch (belegteSperre(pfad, s.einstellung, t, leerSeit, [&] { schlange.verlassen(); }, &text, &behalten)) {
            case SperrBefund::Nochmal:
                continue;
            case SperrBefund::Warten:
                break;
            case SperrBefund::Ende:
                // Kept by the user's No, or (a box has said why) neither to be waited for nor lifted.
                m_halter = t;
                m_halter.behalten = behalten;
                m_gemeldet = !behalten;
                if (!text.isEmpty())
                    msgBox(text, kTitel, MsgIcon::Critical);
                return;
            }
        }
        still.sehen(g.DatPfad, belegt ? t.token : QString());
        // The lock changing hands, or the first waiter changing, is progress: the wait
        // starts again, so that a save in a busy data set is never given up on.
        const QString stand = (belegt ? t.token + QLatin1Char(' ') + QString::number(zeitVon(sperrStand).toMSecsSinceEpoch())
                                      : QString()) + QLatin1Char('|') + schlange.erster();
        if (stand != zuletzt) {
            zuletzt = stand;
            uhr.restart();
        }
        if (uhr.elapsed() < s.einstellung.wartezeitMs) {
            // The first in line watches the lock closely: a lock handed over at once keeps
            // saves of several programs going at the pace of one.
            // The others watch the place before theirs, to be first in line at once.
            const QString beobachtet = dran ? (belegt ? pfad : QString()) : schlange.vorgaenger();
            if (!beobachtet.isEmpty()) {
                for (int i = 0; i < WarteTaktMs && AustauschPfadDa(beobachtet); ++i)
                    QThread::usleep(1000);
            } else {
                QThread::msleep(WarteTaktMs);
            }
            continue;
        }
        // Nothing moved for a while: the user decides. Waiting on is the default, as it keeps
        // what the user is saving; the place is given up meanwhile, so that a box left open
        // keeps nobody else waiting.
        if (!belegt && !eintragLesen(schlange.erster(), t))
            t = Teilnehmer();
        schlange.verlassen();
        const bool haengt = belegt && still.haengt(t, s.einstellung.stillstandMs);
        const QString text = haengt ? still.meldung(g.DatPfad, t) : WarteText(t);
        if (msgBox(text, kTitel, MsgIcon::Warning, MsgButtons::RetryCancel, 1) != MsgAnswer::Retry) {
            m_halter = t;
            if (haengt) {
                m_haengt = text;
                m_gemeldet = true;
            }
            return;
        }
        uhr.restart();
        zuletzt.clear();
    }
}

// Held to change the data set: the file layer opens what the change reads so that its write of
// it needs no second open.
void Schreibsperre::aendernMelden(Zweck zweck)
{
    if (zweck == Zweck::Aendern) {
        m_aendern = true;
        AenderungsSperreGehalten(true);
    }
}

Schreibsperre::~Schreibsperre()
{
    if (m_aendern)
        AenderungsSperreGehalten(false);
    if (!m_gehalten || m_ohneDatei || !m_g.Sitzung)
        return;
    DatensatzSitzung& s = *m_g.Sitzung;
    if (s.tiefe <= 0)
        return;
    if (--s.tiefe == 0)
        s.sperreFreigeben();
}

QString WarteText(const Teilnehmer& halter)
{
    return (halter.sichert
                ? QStringLiteral("Der Datenbestand wird gerade von %1 gesichert: eine Datensicherung läuft, und solange "
                                 "sie den Stand der Daten nimmt, wartet jede Änderung.")
                : QStringLiteral("Der Datenbestand wird gerade von %1 geändert."))
               .arg(halter.beschreibung())
        + kCrLf + QStringLiteral("Bitte versuchen Sie es gleich noch einmal.");
}

// --- Exclusive use ----------------------------------------------------------------------

Alleinnutzung::Alleinnutzung(VlGlobal& g, const QString& vorgang, QList<JournalBericht>* befund)
{
    for (;;) {
        auto sperre = std::make_unique<Schreibsperre>(g, befund);
        if (!sperre->gehalten()) {
            m_halter = {sperre->halter()};
            m_gemeldet = sperre->gemeldet();
            return;
        }
        QList<Teilnehmer> andere = AndereTeilnehmer(g);
        QList<Teilnehmer> lebende;
        for (const Teilnehmer& t : std::as_const(andere)) {
            if (t.verwaist(sitzung(g).einstellung.anwesenheitVerwaistStunden) && journalWartet(t.datei))
                continue; // gone, and its journal is what the recovery now deals with
            if (t.verwaist(sitzung(g).einstellung.anwesenheitVerwaistStunden) &&
                (leer(t) || verwaistFragen(t, QStringLiteral("Die Anmeldung")))) {
                PfadEntfernen(t.datei);
                continue;
            }
            lebende << t;
            // One that is gone stays here only by the user's No.
            lebende.last().behalten = t.verwaist(sitzung(g).einstellung.anwesenheitVerwaistStunden);
        }
        if (lebende.isEmpty()) {
            m_sperre = std::move(sperre);
            return;
        }
        sperre.reset();
        QStringList z;
        z << QStringLiteral("%1 braucht den Datenbestand für sich allein.").arg(vorgang)
          << QStringLiteral("Er ist noch geöffnet von:");
        for (const Teilnehmer& t : std::as_const(lebende))
            z << QStringLiteral("  ") + t.beschreibung();
        z << QStringLiteral("Bitte beenden Sie dort das Programm und wählen Sie dann Wiederholen.");
        if (msgBox(z.join(kCrLf), kTitel, MsgIcon::Warning, MsgButtons::RetryCancel, 2) != MsgAnswer::Retry) {
            m_halter = lebende;
            return;
        }
    }
}

Alleinnutzung::~Alleinnutzung() = default;

// --- Files read and written under the lock ----------------------------------------------

void StandMerken(VlGlobal& g, const QString& pfad, const QByteArray& inhalt)
{
    sitzung(g).stand.insert(QFileInfo(pfad).absoluteFilePath(), inhalt);
}

void StandVergessen(VlGlobal& g, const QString& pfad)
{
    if (g.Sitzung)
        g.Sitzung->stand.remove(QFileInfo(pfad).absoluteFilePath());
}

bool StandBekannt(VlGlobal& g, const QString& name)
{
    return g.Sitzung && g.Sitzung->stand.contains(QFileInfo(name).absoluteFilePath());
}

bool StandGleich(VlGlobal& g, const QString& name, const QByteArray& inhalt)
{
    return g.Sitzung && g.Sitzung->stand.value(QFileInfo(name).absoluteFilePath()) == inhalt;
}

bool VonAnderenGeaendert(VlGlobal& g, const QString& pfad)
{
    if (!g.Sitzung)
        return false;
    const auto it = g.Sitzung->stand.constFind(QFileInfo(pfad).absoluteFilePath());
    if (it == g.Sitzung->stand.constEnd())
        return false;
    // A file that is gone holds nothing a write could undo (the program deletes an index
    // itself before it builds it anew).
    const GeleseneDatei jetzt = GefundeneDateiLesen(pfad, GeteilteDateiHoechstens);
    if (jetzt.zustand == GeleseneDatei::Fehlt)
        return false;
    return !jetzt.gelesen() || jetzt.inhalt != it.value();
}

void AenderungHalten(VlGlobal& g, const QString& pfad, std::unique_ptr<Schreibsperre> sperre)
{
    sitzung(g).aenderungen[QFileInfo(pfad).absoluteFilePath()] = std::move(sperre);
}

bool AenderungOffen(VlGlobal& g, const QString& pfad)
{
    return g.Sitzung && g.Sitzung->aenderungen.count(QFileInfo(pfad).absoluteFilePath()) > 0;
}

void AenderungBeenden(VlGlobal& g, const QString& pfad)
{
    if (g.Sitzung)
        g.Sitzung->aenderungen.erase(QFileInfo(pfad).absoluteFilePath());
}

void MeldeFremdeAenderung(const QString& dateiName)
{
    msgBox(QStringLiteral("Die Datei %1 wurde inzwischen von einem anderen Programm geändert.").arg(dateiName) + kCrLf +
               QStringLiteral("Ihre Änderung wurde nicht gespeichert; die Datei wird neu eingelesen. Bitte wiederholen "
                              "Sie die Änderung."),
           kTitel, MsgIcon::Warning);
}

MehrplatzEinstellung& MehrplatzEinstellungen(VlGlobal& g) { return sitzung(g).einstellung; }

// --- Who changed what ---------------------------------------------------------------------

namespace {

// An entry of the changes a presence file names is "<time> <what>": what was changed, looked at
// in place (every change compares it with each of the last changes).
QStringView geaendertWas(const QString& eintrag)
{
    const qsizetype leer = eintrag.indexOf(QLatin1Char(' '));
    return leer < 0 ? QStringView() : QStringView(eintrag).mid(leer + 1);
}

// When it was changed.
QDateTime geaendertWann(const QString& eintrag)
{
    const qsizetype leer = eintrag.indexOf(QLatin1Char(' '));
    return QDateTime::fromString(leer < 0 ? eintrag : eintrag.left(leer), Qt::ISODate);
}

} // namespace

void AenderungVermerken(VlGlobal& g, const QString& was)
{
    DatensatzSitzung& s = sitzung(g);
    const QString eintrag = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char(' ') + was;
    s.geaendert.removeIf([&](const QString& a) { return geaendertWas(a) == was; });
    s.geaendert.prepend(eintrag);
    // The last changes are enough to name who overtook a window; the file stays small.
    while (s.geaendert.size() > 50)
        s.geaendert.removeLast();
    lebenszeichen(s, &s.sperrOrdnerOffen);
}

std::optional<Aenderer> LetzteAenderungVon(VlGlobal& g, const QString& was)
{
    std::optional<Aenderer> beste;
    for (const Teilnehmer& t : AndereTeilnehmer(g)) {
        for (const QString& a : t.geaendert) {
            if (geaendertWas(a) != was)
                continue;
            const QDateTime wann = geaendertWann(a);
            if (!beste || (wann.isValid() && wann > beste->wann))
                beste = Aenderer{t, wann};
            break;
        }
    }
    return beste;
}

void MehrplatzJournalAufnahmeEinrichten(VlGlobal& g)
{
    sitzung(g);
    const std::weak_ptr<DatensatzSitzung> sitz = g.Sitzung;
    JournalAufnahme a;
    a.erlaubt = [](const QString& ordner) { return schreibsperrenHier().value(QDir::cleanPath(ordner)) > 0; };
    a.melden = aufnahmeMelden;
    // Who noted a change of the file last, by the presence files of the programs still there.
    a.aenderer = [sitz](const QString& ordner, const QString& datei) {
        const std::shared_ptr<DatensatzSitzung> s = sitz.lock();
        const QString eigen = s ? s->einstellung.token : QString();
        std::optional<std::pair<QDateTime, Teilnehmer>> beste;
        for (const QString& n : anwesenheitsNamen(ordner)) {
            Teilnehmer t;
            if (!eintragLesen(MitSchraegstrich(ordner) + n, t) || leer(t) || t.token == eigen)
                continue;
            for (const QString& e : std::as_const(t.geaendert)) {
                if (geaendertWas(e).compare(datei, Qt::CaseInsensitive) != 0)
                    continue;
                const QDateTime wann = geaendertWann(e);
                if (!beste || wann > beste->first)
                    beste = std::make_pair(wann, t);
                break;
            }
        }
        if (!beste)
            return QString();
        return beste->second.beschreibung();
    };
    // A change of this program stands: noted for the others (written with the next sign of life).
    a.geaendert = [sitz](const QString& ordner, const QStringList& dateien) {
        const std::shared_ptr<DatensatzSitzung> s = sitz.lock();
        if (!s || s->anwesenheitsDatei.isEmpty()
            || QDir::cleanPath(QFileInfo(s->anwesenheitsDatei).absolutePath()) != QDir::cleanPath(ordner))
            return;
        const QString jetzt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (const QString& datei : dateien) {
            s->geaendert.removeIf([&](const QString& x) { return geaendertWas(x) == datei; });
            s->geaendert.prepend(jetzt + QLatin1Char(' ') + datei);
        }
        while (s->geaendert.size() > 50)
            s->geaendert.removeLast();
    };
    setJournalAufnahme(std::move(a));
}

} // namespace velto

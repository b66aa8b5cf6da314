#include "platform/journal/Dateizugriff.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/journal/Verknuepfung.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <QSysInfo>
#include <QUuid>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velto {

namespace journalintern {

// Why `pfad` was not read: what stands there when it is no plain file (`art`, as
// GewoehnlicheDateiZumLesen gave it), else the system's words with the file's owner.
QString lesenFehler(const QString& pfad, const QString& art)
{
    const QString was = art.startsWith(QLatin1String("keine gewöhnliche")) ? art : KeineDateiGrund(pfad);
    return was.isEmpty() ? DateiLesenFehlerText(pfad) : NichtGenommenZeile(QDir::toNativeSeparators(pfad), was);
}

// The plain file at the place opened for reading into `f` from its start, as
// GewoehnlicheDateiZumLesen opens one by its path; *st (when given): what was opened. False with
// *grund otherwise.
bool zumLesenAm(QFile& f, const Ordnerplatz& p, QString* grund, struct stat* st)
{
    int nr = 0;
    const int fd = GewoehnlicheDateiGeteiltAm(p, O_RDONLY, &nr, grund, st);
    if (fd < 0)
        return false;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (grund)
            *grund = SystemFehlerGrund(EIO);
        return false;
    }
    // A descriptor handed on shares its place in the file.
    return f.seek(0);
}

bool da(const QString& pfad) { return AustauschPfadDa(pfad); }
bool daAm(const Ordnerplatz& p) { return AustauschPlatzDa(p); }

// Whether a name of a journal passes through a symbolic link on its way from the folder
// (any of its parts, the last one included). The text of a name says nothing about where a
// link leads: "link/datei" may be a file of another folder, so no such name is followed.
bool linkImPfad(const QString& ordner, const QString& rel);

// The same for the folders on the way to a file only: a data file that is itself a link is
// moved aside or replaced as the link (a rename never follows it), and never written through
// (Dateizugriff refuses that); a side file must be no link at all.
bool linkImWeg(const QString& ordner, const QString& rel, bool istZiel)
{
    if (!istZiel)
        return linkImPfad(ordner, rel);
    const qsizetype schnitt = rel.lastIndexOf(QLatin1Char('/'));
    return schnitt > 0 && linkImPfad(ordner, rel.left(schnitt));
}

bool linkImPfad(const QString& ordner, const QString& rel)
{
    if (rel.isEmpty())
        return false;
    QString pfad = ordner.endsWith(QLatin1Char('/')) ? ordner.chopped(1) : ordner;
    for (const QString& teil : rel.split(QLatin1Char('/'))) {
        pfad += QLatin1Char('/') + teil;
        struct stat st {};
        if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
            return false; // nothing there: nothing further down either
        if (S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}

bool entfernenAm(Dateizugriff& fs, const Ordnerplatz& p, QString* fehler)
{
    if (fs.entfernenAm(p))
        return true;
    if (fehler)
        *fehler = QStringLiteral("%1 kann nicht gelöscht werden.").arg(p.pfad());
    return false;
}

// A staging folder (or a side file) at the place `p`: a folder only where this account proves it
// made it (OrdnerBewiesenLeeren: this run, or a gone run of this account at this very place),
// and in it only what it proves so; a folder left because it or something in it is not this
// account's is named in *stehen (when given, once per leftover) and is no failure. Files and
// folders go through the file access `fs` where it stands in for the system (a test's).
bool ordnerEntfernen(Dateizugriff& fs, const Ordnerplatz& p, QString* fehler, QStringList* stehen)
{
    const PlatzArt art = ArtAmPlatz(p);
    if (art == PlatzArt::Fehlt)
        return true;
    if (art != PlatzArt::Ordner)
        return entfernenAm(fs, p, fehler);
    const Entferner ueber = [&fs](const Ordnerplatz& q) { return fs.entfernenAm(q); };
    QString text;
    switch (OrdnerBewiesenLeerenAm(p, OrdnerLeerenArt::Entfernen, &text, &fs == &StandardDateizugriff() ? nullptr : &ueber)) {
    case Geleert::Ja:
        return true;
    case Geleert::StehenGelassen:
        if (stehen && !text.isEmpty())
            *stehen << text;
        return true;
    case Geleert::Fehler:
        break;
    }
    if (fehler)
        *fehler = text;
    return false;
}

bool ordnerEntfernen(Dateizugriff& fs, const QString& pfad, QString* fehler, QStringList* stehen)
{
    return ordnerEntfernen(fs, Ordnerplatz(pfad), fehler, stehen);
}

} // namespace journalintern

using namespace journalintern;

namespace {

QString ordnerVon(const QString& pfad) { return QFileInfo(pfad).absolutePath(); }

} // namespace

qint64 JournalDateiNummer(const QString& pfad) { return JournalDateiNummerAm(Ordnerplatz(pfad)); }

qint64 JournalDateiNummerAm(const Ordnerplatz& platz)
{
    struct stat st {};
    const PlatzArt art = ArtAmPlatz(platz, &st);
    return art == PlatzArt::Fehlt || art == PlatzArt::Unbekannt ? -1 : qint64(st.st_ino);
}

bool AustauschPfadDa(const QString& pfad)
{
    const PlatzArt art = ArtVon(pfad);
    return art != PlatzArt::Fehlt && art != PlatzArt::Unbekannt;
}

bool AustauschPlatzDa(const Ordnerplatz& platz)
{
    const PlatzArt art = ArtAmPlatz(platz);
    return art != PlatzArt::Fehlt && art != PlatzArt::Unbekannt;
}

bool IstAustauschDatei(const QString& name)
{
    return name.startsWith(JournalDateiName, Qt::CaseInsensitive)
        || name.startsWith(AustauschNebenPraefix, Qt::CaseInsensitive);
}

// --- Dateizugriff -------------------------------------------------------------------------

namespace {

// A failed write told by the folder it went to (a side file's name means nothing to the user)
// and its reason in German.
bool schreibFehler(const QString& pfad, int nr, QString* fehler)
{
    if (fehler)
        *fehler = OrdnerFehlerText(ordnerVon(pfad), nr);
    return false;
}

// Writes all of `inhalt` to the open descriptor; errno tells a failure.
bool allesSchreiben(int fd, const QByteArray& inhalt)
{
    return AllesSchreiben(fd, inhalt.constData(), inhalt.size());
}

// Opens a data file of the folder to be written in place (VorOrtOeffnen): only a plain file
// (or, with O_CREAT, none yet) is opened, the open of a pipe put at its name would wait for a
// reader for ever and a write into a device is no write of the file; never through a link out
// of its folder, and only with one name. -1 with *fehler when not.
int zumSchreibenOeffnen(const Ordnerplatz& p, int flags, QString* fehler)
{
    int nr = 0;
    QString grund;
    const int fd = VorOrtOeffnenAm(p, flags, &nr, &grund);
    if (fd < 0 && fehler)
        *fehler = !GrundStattFehler(nr) ? OrdnerFehlerText(ordnerVon(p.pfad()), nr)
                                        : QStringLiteral("Die Datei %1 ist %2.").arg(QDir::toNativeSeparators(p.pfad()), grund);
    return fd;
}

} // namespace

namespace {

// Opens `pfad` to be written whole. A side file of a change (its name begins with
// AustauschNebenPraefix) is made as a new file only, so that a link or file planted at its name
// is refused rather than written through; a data file written through the change is emptied
// first, but never through a link out of its folder, nor when it has a second name. -1 with
// *fehler when refused or failed.
bool nebenDatei(const QString& pfad)
{
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    return QStringView(pfad).mid(schnitt + 1).startsWith(AustauschNebenPraefix, Qt::CaseInsensitive);
}

int ganzOeffnen(const Ordnerplatz& p, QString* fehler)
{
    if (nebenDatei(p.pfad()))
        return NeueDateiOeffnen(p, fehler);
    const int fd = zumSchreibenOeffnen(p, O_WRONLY | O_CREAT | O_TRUNC, fehler);
    if (fd >= 0)
        OrdnerNameDa(p.pfad());
    return fd;
}

// Writes `inhalt` into `pfad` (opened whole by ganzOeffnen when ab < 0, otherwise the existing
// file from byte `ab` on) and syncs it to the disk unless told not to wait; a failure is told by
// the folder.
bool fdSchreiben(int fd, const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler, bool warten = true)
{
    if (fd < 0)
        return false;
    if ((ab >= 0 && ::lseek(fd, off_t(ab), SEEK_SET) < 0) || !allesSchreiben(fd, inhalt) || (warten && ::fsync(fd) != 0)) {
        const int nr = errno;
        ::close(fd);
        return schreibFehler(pfad, nr, fehler);
    }
    if (::close(fd) != 0)
        return schreibFehler(pfad, errno, fehler);
    return true;
}

bool syncSchreibenAm(const Ordnerplatz& p, qint64 ab, const QByteArray& inhalt, QString* fehler, bool warten = true)
{
    const int fd = ab < 0 ? ganzOeffnen(p, fehler) : zumSchreibenOeffnen(p, O_WRONLY, fehler);
    return fdSchreiben(fd, p.pfad(), ab, inhalt, fehler, warten);
}

bool syncSchreiben(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler, bool warten = true)
{
    return syncSchreibenAm(Ordnerplatz(pfad), ab, inhalt, fehler, warten);
}

} // namespace

bool Dateizugriff::schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler)
{
    // The old file is deleted once this one stands; it must be on the disk by then.
    return syncSchreiben(pfad, -1, inhalt, fehler);
}

bool Dateizugriff::schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler)
{
    return syncSchreiben(pfad, std::max<qint64>(ab, 0), inhalt, fehler);
}

namespace {

// Makes `anzahl` complete files durable, `oeffnen(i)` opening the i-th to be read (-1 with errno
// where it cannot), `pfad(i)` naming it for a failure: one sync of their file system where the
// system has it, else each file synced.
bool alleSichern(qsizetype anzahl, const std::function<int(qsizetype)>& oeffnen,
                 const std::function<QString(qsizetype)>& pfad, QString* fehler)
{
    if (anzahl == 0)
        return true;
#ifdef __linux__
    // One sync of the file system the files lie on: for thousands of small files a single
    // wait instead of one per file.
    // Any file of them tells the file system: the operation's open of it serves.
    const int fd = oeffnen(0);
    if (fd >= 0) {
        const int r = ::syncfs(fd);
        const int nr = errno;
        ::close(fd);
        if (r == 0)
            return true;
        if (nr != ENOSYS)
            return schreibFehler(pfad(0), nr, fehler);
    }
#endif
    for (qsizetype i = 0; i < anzahl; ++i) {
        errno = 0;
        const int fd = oeffnen(i);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        const int nr = errno ? errno : EIO;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            return schreibFehler(pfad(i), nr, fehler);
    }
    return true;
}

} // namespace

bool Dateizugriff::sichernAlle(const QStringList& dateien, QString* fehler)
{
    return alleSichern(
        dateien.size(), [&](qsizetype i) { return GewoehnlicheDateiGeteilt(dateien.at(i), O_RDONLY); },
        [&](qsizetype i) { return dateien.at(i); }, fehler);
}

namespace {

// Why an operation found no folder at `p`'s place: a link or a file on the way, named, or the
// system's reason told by the folder.
bool platzFehler(const Ordnerplatz& p, QString* fehler)
{
    if (fehler)
        *fehler = p.grund().isEmpty() ? OrdnerFehlerText(p.ordnerPfad(), p.fehler()) : p.grund();
    return false;
}

// A rename's answer (0 or errno; `grund` naming a link or file in the way) as a file access
// tells it.
bool umbenannt(int nr, const QString& grund, const QString& nach, QString* fehler)
{
    if (nr == 0)
        return true;
    if (!grund.isEmpty()) {
        if (fehler)
            *fehler = grund;
        return false;
    }
    return schreibFehler(nach, nr, fehler);
}

// Removes what stands at `p`: a file or link as it is, an (empty) folder as a folder.
bool platzEntfernen(const Ordnerplatz& p)
{
    if (!p)
        return p.fehler() == ENOENT;
    int r = ::unlinkat(p.ordner(), p.name(), 0);
    if (r != 0 && (errno == EISDIR || errno == EPERM)) {
        struct stat st {};
        if (::fstatat(p.ordner(), p.name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            r = ::unlinkat(p.ordner(), p.name(), AT_REMOVEDIR);
    }
    if (r != 0)
        return errno == ENOENT;
    OrdnerNameWeg(p.pfad());
    return true;
}

} // namespace

bool Dateizugriff::umbenennen(const QString& von, const QString& nach, QString* fehler)
{
    // From name to name in the folders opened: whatever stands at either is renamed or
    // replaced as it is, never followed.
    QString grund;
    const int nr = PfadUmbenennen(von, nach, &grund);
    return umbenannt(nr, grund, nach, fehler);
}

bool Dateizugriff::schreibenAm(const Ordnerplatz& platz, const QByteArray& inhalt, QString* fehler)
{
    return schreiben(platz.pfad(), inhalt, fehler);
}

bool Dateizugriff::umbenennenAm(const Ordnerplatz& von, const Ordnerplatz& nach, QString* fehler)
{
    return umbenennen(von.pfad(), nach.pfad(), fehler);
}

bool Dateizugriff::entfernenAm(const Ordnerplatz& platz) { return entfernen(platz.pfad()); }

bool Dateizugriff::einsetzenAm(const Ordnerplatz& von, const Ordnerplatz& nach, const struct ::stat& geschrieben,
                               QString* fehler)
{
    // Renamed through this access (which a test may stop there), then checked as every file the
    // program wrote is.
    QString umbenannt;
    QString grund;
    const int nr = GeschriebenesEinsetzen(von, nach, geschrieben, &grund, [&] {
        errno = 0;
        if (umbenennenAm(von, nach, &umbenannt))
            return 0;
        return errno ? errno : EIO;
    });
    if (nr == 0)
        return true;
    if (fehler)
        *fehler = !grund.isEmpty() ? grund : !umbenannt.isEmpty() ? umbenannt : OrdnerFehlerText(nach.ordnerPfad(), nr);
    return false;
}

namespace {
// A file access that knows paths only (a test's) is given each place's path.
QList<std::pair<QString, QByteArray>> pfadeVon(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien)
{
    QList<std::pair<QString, QByteArray>> pfade;
    pfade.reserve(dateien.size());
    for (const auto& [platz, inhalt] : dateien)
        pfade.append({platz->pfad(), inhalt});
    return pfade;
}
} // namespace

bool Dateizugriff::schreibenAlleAm(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien, QString* fehler)
{
    return schreibenAlle(pfadeVon(dateien), fehler);
}

bool Dateizugriff::schreibenAnAm(const Ordnerplatz& platz, qint64 ab, const QByteArray& inhalt, QString* fehler)
{
    return schreibenAn(platz.pfad(), ab, inhalt, fehler);
}

bool Dateizugriff::schreibenAlleAmOhneWarten(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien,
                                             QString* fehler)
{
    return schreibenAlleOhneWarten(pfadeVon(dateien), fehler);
}

bool Dateizugriff::schreibenAnAmOhneWarten(const Ordnerplatz& platz, qint64 ab, const QByteArray& inhalt, QString* fehler)
{
    return schreibenAnOhneWarten(platz.pfad(), ab, inhalt, fehler);
}

bool Dateizugriff::sichernAlleAm(const QList<const Ordnerplatz*>& dateien, QString* fehler)
{
    QStringList pfade;
    for (const Ordnerplatz* p : dateien)
        pfade << p->pfad();
    return sichernAlle(pfade, fehler);
}

bool Dateizugriff::umbenennenIn(const QString& von, const OffenerOrdner& in, const QString& nach, QString* fehler)
{
    const Ordnerplatz a(von);
    const Ordnerplatz b(in, nach);
    if (!a)
        return platzFehler(a, fehler);
    if (!b)
        return platzFehler(b, fehler);
    if (::renameat(a.ordner(), a.name(), b.ordner(), b.name()) != 0)
        return schreibFehler(b.pfad(), errno, fehler);
    OrdnerNameWeg(von);
    OrdnerNameDa(b.pfad());
    return true;
}

bool Dateizugriff::schreibenIn(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt, QString* fehler)
{
    return NeueDateiSchreiben(ordner, name, inhalt, fehler);
}

bool Dateizugriff::entfernen(const QString& pfad) { return platzEntfernen(Ordnerplatz(pfad)); }

namespace {

bool platzVerknuepfen(const Ordnerplatz& a, const Ordnerplatz& b, QString* fehler)
{
    if (!a)
        return platzFehler(a, fehler);
    if (!b)
        return platzFehler(b, fehler);
    if (::linkat(a.ordner(), a.name(), b.ordner(), b.name(), 0) == 0) {
        OrdnerNameDa(b.pfad());
        return true;
    }
    return schreibFehler(b.pfad(), errno, fehler);
}

} // namespace

bool Dateizugriff::verknuepfen(const QString& ziel, const QString& name, QString* fehler)
{
    return platzVerknuepfen(Ordnerplatz(ziel), Ordnerplatz(name), fehler);
}

bool Dateizugriff::verknuepfenAm(const Ordnerplatz& ziel, const Ordnerplatz& name, QString* fehler)
{
    return verknuepfen(ziel.pfad(), name.pfad(), fehler);
}

namespace {

// Syncs the folder open at `fd` through what is held, never opening it again (but where the
// descriptor is one for passing it alone). Some file systems (network shares) cannot sync a
// folder; the renames stand there anyway as far as that file system can promise.
void ordnerFdSichern(int fd)
{
    const int lesbar = OrdnerLesbar(fd);
    if (lesbar < 0)
        return;
    ::fsync(lesbar);
    ::close(lesbar);
}

} // namespace

void Dateizugriff::ordnerSichern(const QString& ordner)
{
    if (const Ordnerplatz o(QDir::cleanPath(ordner) + QLatin1Char('/')); o)
        ordnerFdSichern(o.ordner());
}

void Dateizugriff::ordnerSichernIn(const OffenerOrdner& ordner)
{
    if (ordner)
        ordnerFdSichern(ordner.fd());
}

bool Dateizugriff::schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler)
{
    for (const auto& [pfad, inhalt] : dateien)
        if (!schreiben(pfad, inhalt, fehler))
            return false;
    return true;
}

namespace {

// The file system, with the files of one change made durable together: their syncs run at
// the same time, so the disk's journal takes them in one commit rather than one after the
// other.
class Dateisystem : public Dateizugriff {
public:
    // At the place found: a side file of a change made there as a new file only; a data file
    // opened there as its path form opens it (a file the operation keeps open is handed that open).
    bool schreibenAm(const Ordnerplatz& platz, const QByteArray& inhalt, QString* fehler) override
    {
        return syncSchreibenAm(platz, -1, inhalt, fehler);
    }
    bool umbenennenAm(const Ordnerplatz& von, const Ordnerplatz& nach, QString* fehler) override
    {
        QString grund;
        const int nr = PlatzUmbenennen(von, nach, &grund);
        return umbenannt(nr, grund, nach.pfad(), fehler);
    }
    bool entfernenAm(const Ordnerplatz& platz) override { return platzEntfernen(platz); }
    bool verknuepfenAm(const Ordnerplatz& ziel, const Ordnerplatz& name, QString* fehler) override
    {
        return platzVerknuepfen(ziel, name, fehler);
    }
    bool einsetzenAm(const Ordnerplatz& von, const Ordnerplatz& nach, const struct ::stat& geschrieben,
                     QString* fehler) override
    {
        QString grund;
        const int nr = GeschriebenesEinsetzen(von, nach, geschrieben, &grund);
        if (nr == 0)
            return true;
        if (fehler)
            *fehler = !grund.isEmpty() ? grund : OrdnerFehlerText(nach.ordnerPfad(), nr);
        return false;
    }
    bool schreibenAnAm(const Ordnerplatz& platz, qint64 ab, const QByteArray& inhalt, QString* fehler) override
    {
        return syncSchreibenAm(platz, std::max<qint64>(ab, 0), inhalt, fehler);
    }

    bool schreibenAlleOhneWarten(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler) override
    {
        for (const auto& [pfad, inhalt] : dateien)
            if (!syncSchreiben(pfad, -1, inhalt, fehler, false))
                return false;
        return true;
    }
    bool schreibenAnOhneWarten(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
    {
        return syncSchreiben(pfad, std::max<qint64>(ab, 0), inhalt, fehler, false);
    }
    bool schreibenAlleAmOhneWarten(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien,
                                   QString* fehler) override
    {
        for (const auto& [platz, inhalt] : dateien)
            if (!syncSchreibenAm(*platz, -1, inhalt, fehler, false))
                return false;
        return true;
    }
    bool schreibenAnAmOhneWarten(const Ordnerplatz& platz, qint64 ab, const QByteArray& inhalt, QString* fehler) override
    {
        return syncSchreibenAm(platz, std::max<qint64>(ab, 0), inhalt, fehler, false);
    }
    bool sichernAlleAm(const QList<const Ordnerplatz*>& dateien, QString* fehler) override
    {
        return alleSichern(
            dateien.size(), [&](qsizetype i) { return GewoehnlicheDateiGeteiltAm(*dateien.at(i), O_RDONLY); },
            [&](qsizetype i) { return dateien.at(i)->pfad(); }, fehler);
    }

    bool schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler) override
    {
        if (dateien.size() < 2)
            return Dateizugriff::schreibenAlle(dateien, fehler);
        std::vector<std::unique_ptr<Ordnerplatz>> plaetze;
        QList<std::pair<const Ordnerplatz*, QByteArray>> am;
        for (const auto& [pfad, inhalt] : dateien) {
            plaetze.push_back(std::make_unique<Ordnerplatz>(pfad));
            am.append({plaetze.back().get(), inhalt});
        }
        return schreibenAlleAm(am, fehler);
    }

    bool schreibenAlleAm(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien, QString* fehler) override
    {
        if (dateien.size() == 1)
            return schreibenAm(*dateien.first().first, dateien.first().second, fehler);
        std::vector<std::unique_ptr<QFile>> offen;
        for (const auto& [platz, inhalt] : dateien) {
            const QString& pfad = platz->pfad();
            const int fd = ganzOeffnen(*platz, fehler);
            if (fd < 0)
                return false;
            auto f = std::make_unique<QFile>(pfad);
            errno = 0;
            if (!f->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return schreibFehler(pfad, errno ? errno : EIO, fehler);
            }
            if (f->write(inhalt) != inhalt.size() || !f->flush())
                return schreibFehler(pfad, errno ? errno : EIO, fehler);
            offen.push_back(std::move(f));
        }
        std::vector<int> fehlerNr(offen.size(), 0);
        std::vector<std::thread> syncs;
        syncs.reserve(offen.size());
        for (size_t i = 0; i < offen.size(); ++i)
            syncs.emplace_back([&offen, &fehlerNr, i] {
                if (::fsync(offen[i]->handle()) != 0)
                    fehlerNr[i] = errno;
            });
        for (std::thread& t : syncs)
            t.join();
        for (size_t i = 0; i < offen.size(); ++i) {
            if (fehlerNr[i] == 0)
                continue;
            return schreibFehler(offen[i]->fileName(), fehlerNr[i], fehler);
        }
        return true;
    }
};

} // namespace

Dateizugriff& StandardDateizugriff()
{
    static Dateisystem fs;
    return fs;
}

} // namespace velto

#include "platform/journal/Ausgabe.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Fehlertexte.h"

#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

QByteArray roh(const QString& s) { return QFile::encodeName(s); }
QString zeigen(const QString& pfad) { return QDir::toNativeSeparators(pfad); }

// Where the link `name` in the folder open at fd leads, as it is written.
QString linkZiel(int fd, const QString& name)
{
    char puffer[4096];
    const ssize_t n = ::readlinkat(fd, roh(name).constData(), puffer, sizeof puffer - 1);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(puffer, int(n)));
}

AusgabeArt artBei(int fd, const QString& name)
{
    switch (ArtIn(fd, roh(name).constData())) {
    case PlatzArt::Fehlt: return AusgabeArt::Fehlt;
    case PlatzArt::Verknuepfung: return AusgabeArt::Verknuepfung;
    case PlatzArt::Ordner: return AusgabeArt::Ordner;
    case PlatzArt::Datei: return AusgabeArt::Datei;
    default: return AusgabeArt::Anderes;
    }
}

// Makes a written file's content durable. An output is a new file that is renamed into place
// once complete: its data, not the times the system keeps of it, is what must reach the disk
// first, and the folder's rename is made durable once for the operation (OrdnerZumEndeSichern).
bool DatenSichern(int fd)
{
#if defined(__linux__) || (defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0)
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

// Writes everything from `quelle` (or `inhalt` when quelle < 0) into fd; errno tells a failure.
bool alles(int fd, const QByteArray& inhalt, int quelle)
{
    QByteArray puffer = quelle < 0 ? inhalt : QByteArray(1 << 16, Qt::Uninitialized);
    for (;;) {
        qint64 rest = puffer.size();
        if (quelle >= 0) {
            const ssize_t n = ::read(quelle, puffer.data(), size_t(puffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            rest = n;
        }
        if (!AllesSchreiben(fd, puffer.constData(), rest))
            return false;
        if (quelle < 0)
            return true;
    }
}

} // namespace

AusgabeOrdner::AusgabeOrdner() = default;
AusgabeOrdner::~AusgabeOrdner() = default;
AusgabeOrdner::AusgabeOrdner(AusgabeOrdner&&) noexcept = default;
AusgabeOrdner& AusgabeOrdner::operator=(AusgabeOrdner&&) noexcept = default;

AusgabeOrdner AusgabeOrdner::oeffnen(const QString& basis, const QString& unten, bool anlegen)
{
    // The basis is taken as it is (the data folder as its set holds it, or the folder the user
    // chose).
    return darunter(OffenerOrdner::oeffnen(QDir::cleanPath(basis)), unten, anlegen);
}

AusgabeOrdner AusgabeOrdner::oeffnen(const OffenerOrdner& basis, const QString& unten, bool anlegen)
{
    return darunter(basis.kopie(), unten, anlegen);
}

AusgabeOrdner AusgabeOrdner::darunter(OffenerOrdner ordner, const QString& unten, bool anlegen)
{
    AusgabeOrdner o;
    QString pfad = ordner.pfad();
    // Every folder below the basis opened from the one above, no link followed.
    for (const QString& teil : unten.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!ordner)
            break;
        if (teil == QLatin1String(".") || teil == QLatin1String("..")) {
            o.m_fehler = QStringLiteral("Der Ordner %1 liegt nicht in seinem Ordner %2.")
                             .arg(zeigen(pfad + QLatin1Char('/') + teil), zeigen(pfad));
            return o;
        }
        ordner = OffenerOrdner::unterordner(ordner, teil, anlegen);
        pfad = ordner.pfad();
    }
    if (!ordner) {
        o.m_fehlt = ordner.fehlerNr() == ENOENT;
        o.m_fehler = ordner.fehler();
        return o;
    }
    o.m_offen = std::move(ordner);
    o.m_pfad = pfad + QLatin1Char('/');
    return o;
}

QString AusgabeOrdner::verknuepfungGrund(const QString& pfad, const QString& ziel, const QString& was)
{
    return QStringLiteral("Die Datei %1 wird nicht %3: an ihrer Stelle liegt %2, der das Programm nicht folgt. Bitte "
                          "entfernen Sie die Verknüpfung.")
        .arg(zeigen(pfad), VerknuepfungAufText(ziel), was);
}

AusgabeArt AusgabeOrdner::art(const QString& name) const
{
    return m_offen.fd() < 0 ? AusgabeArt::Fehlt : artBei(m_offen.fd(), name);
}

QStringList AusgabeOrdner::namen() const
{
    QStringList out;
    // Straight from the open folder, from its start: no second descriptor and no stream around
    // it, three system calls for a folder of cards.
    OrdnerEintraege eintraege;
    if (m_offen.fd() >= 0 && eintraege.lesen(m_offen.fd()))
        eintraege.fuerJeden([&](const char* n, qsizetype laenge, uchar) { out << QFile::decodeName(QByteArray(n, laenge)); });
    return out;
}

bool AusgabeOrdner::platzFrei(const QString& name, const QString& was, QString* fehler) const
{
    const QString pfad = m_pfad + name;
    QString grund;
    switch (art(name)) {
    case AusgabeArt::Fehlt:
    case AusgabeArt::Datei:
        return true;
    case AusgabeArt::Verknuepfung:
        grund = verknuepfungGrund(pfad, linkZiel(m_offen.fd(), name), was);
        break;
    case AusgabeArt::Ordner:
        grund = QStringLiteral("Die Datei %1 wird nicht %2: an ihrer Stelle steht ein Ordner.").arg(zeigen(pfad), was);
        break;
    case AusgabeArt::Anderes:
        grund = QStringLiteral("Die Datei %1 wird nicht %2: an ihrer Stelle steht etwas anderes als eine Datei.")
                    .arg(zeigen(pfad), was);
        break;
    }
    if (fehler)
        *fehler = grund;
    return false;
}

QString AusgabeOrdner::platzBesetzt(const QString& name, const QString& was) const
{
    QString grund;
    platzFrei(name, was, &grund);
    return grund;
}

const OffenerOrdner& AusgabeOrdner::arbeitsOrdner() const
{
    int nr = EIO;
    if (!m_lauf && m_offen) {
        m_arbeitsFehler.clear();
        m_lauf = LaufOrdnerNeben(m_offen, &m_arbeitsFehler);
        nr = m_lauf ? 0 : errno;
    }
    if (m_lauf)
        return m_lauf->offen();
    if (m_arbeitsFehler.isEmpty())
        m_arbeitsFehler = m_offen ? OrdnerFehlerText(m_pfad, nr) : m_fehler;
    // Not made: handed on as a folder not open. Where the medium took no new folder (write
    // protected, full, not this account's to write, every name taken), the text is left to
    // whoever writes there, as a file the medium refused is; what stands in the way (a link) or a
    // folder gone is named.
    const bool medium = m_offen
                        && (nr == EROFS || nr == ENOSPC || nr == EDQUOT || nr == EACCES || nr == EPERM || nr == EEXIST
                            || nr == EIO);
    m_arbeitFehlt = OffenerOrdner::nichtOffen(m_pfad, nr ? nr : EIO, medium ? QString() : m_arbeitsFehler);
    return m_arbeitFehlt;
}

bool AusgabeOrdner::einsetzen(const QString& neben, const QString& name, const struct ::stat& geschrieben,
                              QString* fehler, Dateizugriff* fs) const
{
    const OffenerOrdner& arbeit = arbeitsOrdner();
    const Ordnerplatz von(arbeit, neben);
    const Ordnerplatz nach(m_offen, name);
    QString grund;
    bool ok = false;
    if (fs) {
        ok = fs->einsetzenAm(von, nach, geschrieben, &grund);
    } else {
        const int nr = GeschriebenesEinsetzen(von, nach, geschrieben, &grund);
        ok = nr == 0;
        if (!ok && grund.isEmpty())
            grund = OrdnerFehlerText(m_pfad, nr);
    }
    if (!ok) {
        // The side file a failed rename left is not to stay in the run's folder.
        if (von)
            ::unlinkat(von.ordner(), von.name(), 0);
        if (fehler)
            *fehler = grund.isEmpty() ? OrdnerFehlerText(m_pfad, EIO) : grund;
        return false;
    }
    OrdnerZumEndeSichern(m_offen.fd(), m_pfad);
    return true;
}

bool AusgabeOrdner::einsetzenAls(const QString& neben, const QString& name, const struct ::stat& geschrieben,
                                 QString* fehler, Dateizugriff* fs) const
{
    if (m_offen.fd() < 0) {
        if (fehler)
            *fehler = m_fehler;
        return false;
    }
    if (!platzFrei(name, QStringLiteral("geschrieben"), fehler)) {
        verwerfen(neben);
        return false;
    }
    return einsetzen(neben, name, geschrieben, fehler, fs);
}

void AusgabeOrdner::verwerfen(const QString& neben) const
{
    if (m_lauf)
        ::unlinkat(m_lauf->offen().fd(), roh(neben).constData(), 0);
}

namespace {

// Writes a new side file for `name` in the run's own folder `arbeit` beside the output's folder
// (whose path is `ordner`), from inhalt or from the open file quelle, and syncs it; its name, or
// empty with *fehler.
QString nebenSchreiben(const OffenerOrdner& arbeit, const QString& ordner, const QString& name, const QByteArray& inhalt,
                       int quelle, struct ::stat& geschrieben, QString* fehler)
{
    // Written whole and synced before it has its name, where no other account reaches it, with
    // the rights the output's folder gives a new file of the program (NeueDateiIn): no account of
    // a shared folder meets it cut short or at another account's umask.
    const QString neben = NebenDateiName(name);
    const int fd = arbeit.fd();
    const int aus = NeueDateiIn(fd, arbeit.pfad(), roh(neben),
                                [&](int f) { return alles(f, inhalt, quelle) && DatenSichern(f); });
    if (aus < 0) {
        if (fehler)
            *fehler = OrdnerFehlerText(ordner, errno);
        return QString();
    }
    const bool gesehen = ::fstat(aus, &geschrieben) == 0;
    const int nr = errno;
    ::close(aus);
    if (!gesehen) {
        ::unlinkat(fd, roh(neben).constData(), 0);
        if (fehler)
            *fehler = OrdnerFehlerText(ordner, nr);
        return QString();
    }
    return neben;
}

} // namespace

bool AusgabeOrdner::schreiben(const QString& name, const QByteArray& inhalt, QString* fehler) const
{
    if (m_offen.fd() < 0) {
        if (fehler)
            *fehler = m_fehler;
        return false;
    }
    if (!platzFrei(name, QStringLiteral("geschrieben"), fehler))
        return false;
    const OffenerOrdner& arbeit = arbeitsOrdner();
    if (!arbeit) {
        if (fehler)
            *fehler = m_arbeitsFehler;
        return false;
    }
    struct stat geschrieben {};
    const QString neben = nebenSchreiben(arbeit, m_pfad, name, inhalt, -1, geschrieben, fehler);
    return !neben.isEmpty() && einsetzen(neben, name, geschrieben, fehler);
}

bool AusgabeOrdner::kopieren(const QString& name, const QString& quelle, QString* fehler) const
{
    if (m_offen.fd() < 0) {
        if (fehler)
            *fehler = m_fehler;
        return false;
    }
    if (!platzFrei(name, QStringLiteral("geschrieben"), fehler))
        return false;
    // Never waited on, only a plain file.
    int nr = 0;
    QString art;
    const int ein = GewoehnlicheDateiOeffnen(quelle, O_RDONLY, &nr, &art);
    if (ein < 0) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                          .arg(zeigen(quelle), GrundStattFehler(nr) ? art : DateiFehlerGrund(nr));
        return false;
    }
    const OffenerOrdner& arbeit = arbeitsOrdner();
    if (!arbeit) {
        ::close(ein);
        if (fehler)
            *fehler = m_arbeitsFehler;
        return false;
    }
    struct stat geschrieben {};
    const QString neben = nebenSchreiben(arbeit, m_pfad, name, QByteArray(), ein, geschrieben, fehler);
    ::close(ein);
    return !neben.isEmpty() && einsetzen(neben, name, geschrieben, fehler);
}

bool AusgabeOrdner::lesen(const QString& name, QByteArray* inhalt, QString* fehler) const
{
    return lesenEnde(name, -1, inhalt, fehler);
}

bool AusgabeOrdner::lesenEnde(const QString& name, qint64 hoechstens, QByteArray* inhalt, QString* fehler) const
{
    inhalt->clear();
    if (m_offen.fd() < 0) {
        if (fehler)
            *fehler = m_fehler;
        return m_fehlt;
    }
    // Without blocking: a pipe planted at the name is refused below, never waited on.
    const int fd = ::openat(m_offen.fd(), roh(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        if (!platzFrei(name, QStringLiteral("gelesen"), fehler))
            return false;
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(zeigen(m_pfad + name), DateiFehlerGrund(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        platzFrei(name, QStringLiteral("gelesen"), fehler);
        return false;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(zeigen(m_pfad + name));
        return false;
    }
    if (hoechstens >= 0 && st.st_size > hoechstens && !f.seek(st.st_size - hoechstens)) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(zeigen(m_pfad + name));
        return false;
    }
    *inhalt = f.readAll();
    return true;
}

bool AusgabeOrdner::entfernen(const QString& name, QString* fehler) const
{
    if (m_offen.fd() < 0)
        return m_fehlt;
    const AusgabeArt a = art(name);
    if (a == AusgabeArt::Fehlt)
        return true;
    if (a != AusgabeArt::Datei) {
        platzFrei(name, QStringLiteral("entfernt"), fehler);
        return false;
    }
    // unlink removes the name; a link put there meanwhile goes as the link.
    if (::unlinkat(m_offen.fd(), roh(name).constData(), 0) != 0 && errno != ENOENT) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht entfernt werden: %2").arg(zeigen(m_pfad + name), DateiFehlerGrund(errno));
        return false;
    }
    OrdnerNameWeg(m_pfad + name);
    return true;
}

bool AusgabeOrdner::verschieben(const QString& name, const AusgabeOrdner& nach, QString* fehler) const
{
    if (m_offen.fd() < 0 || nach.m_offen.fd() < 0) {
        if (fehler)
            *fehler = m_offen.fd() < 0 ? m_fehler : nach.m_fehler;
        return false;
    }
    const AusgabeArt a = art(name);
    if (a != AusgabeArt::Datei) {
        if (a == AusgabeArt::Fehlt) {
            if (fehler)
                *fehler = QStringLiteral("Die Datei %1 ist nicht mehr vorhanden.").arg(zeigen(m_pfad + name));
            return false;
        }
        platzFrei(name, QStringLiteral("verschoben"), fehler);
        return false;
    }
    const QByteArray n = roh(name);
    const auto besetzt = [&] {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 wird nicht verschoben: im Ordner %2 steht schon eine Datei dieses Namens.")
                          .arg(zeigen(m_pfad + name), zeigen(nach.m_pfad));
        return false;
    };
    if (nach.art(name) != AusgabeArt::Fehlt)
        return besetzt();
    // A rename moves the entry itself; it never replaces what stands at the new name.
    int r = ::renameat2(m_offen.fd(), n.constData(), nach.m_offen.fd(), n.constData(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without the no-replace rename: a second link and the old name removed
        // does the same without replacing anything.
        r = ::linkat(m_offen.fd(), n.constData(), nach.m_offen.fd(), n.constData(), 0);
        if (r == 0)
            ::unlinkat(m_offen.fd(), n.constData(), 0);
    }
    if (r != 0) {
        if (errno == EEXIST)
            return besetzt();
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht verschoben werden: %2").arg(zeigen(m_pfad + name), DateiFehlerGrund(errno));
        return false;
    }
    OrdnerNameWeg(m_pfad + name);
    OrdnerNameDa(nach.m_pfad + name);
    return true;
}

AusgabeOrdner AusgabeOrdner::neuerUnterordner(const QString& name) const
{
    AusgabeOrdner o;
    const QString pfad = m_pfad + name;
    if (m_offen.fd() < 0) {
        o.m_fehler = m_fehler;
        return o;
    }
    const QByteArray n = roh(name);
    if (NeuerOrdnerIn(m_offen.fd(), n) != 0) {
        o.m_fehler = errno == EEXIST ? QStringLiteral("Der Ordner %1 ist schon vorhanden.").arg(zeigen(pfad))
                                     : OrdnerFehlerText(m_pfad, errno);
        return o;
    }
    OrdnerNameDa(pfad);
    o.m_offen = OffenerOrdner::unterordner(m_offen, name, false);
    if (!o.m_offen)
        o.m_fehler = o.m_offen.fehler();
    else
        o.m_pfad = pfad + QLatin1Char('/');
    return o;
}

bool AusgabeSchreiben(const QString& basis, const QString& unten, const QByteArray& inhalt, QString* fehler)
{
    const int schnitt = int(unten.lastIndexOf(QLatin1Char('/')));
    const AusgabeOrdner o = AusgabeOrdner::oeffnen(basis, schnitt < 0 ? QString() : unten.left(schnitt), true);
    if (!o) {
        if (fehler)
            *fehler = o.fehler();
        return false;
    }
    return o.schreiben(unten.mid(schnitt + 1), inhalt, fehler);
}

bool AusgabeGewaehltSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler)
{
    const QFileInfo fi(pfad);
    return AusgabeSchreiben(fi.absolutePath(), fi.fileName(), inhalt, fehler);
}

struct AusgabeArbeitsdatei::Arbeit {
    QTemporaryDir ordner;
};

AusgabeArbeitsdatei::AusgabeArbeitsdatei(const QString& ziel) : m_ziel(ziel)
{
    const QFileInfo fi(ziel);
    const AusgabeOrdner o = AusgabeOrdner::oeffnen(fi.absolutePath(), QString(), false);
    if (!o) {
        m_fehler = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(zeigen(ziel), o.fehler());
        return;
    }
    m_fehler = o.platzBesetzt(fi.fileName(), QStringLiteral("geschrieben"));
    if (!m_fehler.isEmpty())
        return;
    // A folder of this program's own (readable by its user only), so that no one can put
    // anything in the writer's way there.
    m_arbeit = std::make_unique<Arbeit>();
    if (!m_arbeit->ordner.isValid()) {
        m_fehler = OrdnerFehlerText(QDir::tempPath(), EACCES);
        m_arbeit.reset();
    }
}

AusgabeArbeitsdatei::~AusgabeArbeitsdatei() = default;

QString AusgabeArbeitsdatei::arbeitsPfad() const
{
    return m_arbeit ? m_arbeit->ordner.filePath(QStringLiteral("ausgabe.pdf")) : QString();
}

bool AusgabeArbeitsdatei::geschrieben() const
{
    return m_arbeit && QFileInfo(arbeitsPfad()).size() > 0;
}

bool AusgabeArbeitsdatei::einsetzen()
{
    if (!geschrieben())
        return false;
    const QFileInfo fi(m_ziel);
    const AusgabeOrdner o = AusgabeOrdner::oeffnen(fi.absolutePath(), QString(), false);
    const bool ok = o ? o.kopieren(fi.fileName(), arbeitsPfad(), &m_fehler) : (m_fehler = o.fehler(), false);
    QFile::remove(arbeitsPfad());
    return ok;
}

} // namespace velto

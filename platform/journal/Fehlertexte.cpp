#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Namen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// What stands at a name that is not a plain file, in the user's words.
QString art(mode_t m)
{
    if (S_ISDIR(m))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(m))
        return QStringLiteral("eine benannte Pipe");
    if (S_ISCHR(m) || S_ISBLK(m))
        return QStringLiteral("ein Gerät");
    if (S_ISSOCK(m))
        return QStringLiteral("ein Socket");
    return QStringLiteral("etwas anderes");
}

} // namespace

QString KeineGewoehnlicheDatei(mode_t m)
{
    return QStringLiteral("keine gewöhnliche Datei, sondern %1").arg(art(m));
}

QString SystemFehlerGrund(int e)
{
    switch (e) {
    case ENOENT:
        return QStringLiteral("nicht vorhanden");
    case EACCES:
    case EPERM:
        return QStringLiteral("Sie haben keine Berechtigung dazu");
    case EISDIR:
        return KeineGewoehnlicheDatei(S_IFDIR);
    case ENOTDIR:
        return QStringLiteral("wo ein Ordner stehen soll, steht eine Datei");
    case ELOOP:
        return QStringLiteral("eine Verknüpfung, die im Kreis führt");
    case EEXIST:
        return QStringLiteral("an ihrem Namen steht etwas anderes als die Datei, die das Programm geschrieben hat");
    case ENAMETOOLONG:
        return QStringLiteral("ihr Name ist zu lang");
    case EIO:
        return QStringLiteral("der Datenträger meldet einen Lese- oder Schreibfehler");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("es sind zu viele Dateien geöffnet");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("auf dem Datenträger ist nicht genug Platz frei");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("ein Gerät, das nicht bereit ist");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("sie wird gerade von einem anderen Programm benutzt");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("sie ist zu groß");
    case ENOMEM:
        return QStringLiteral("der Arbeitsspeicher reicht nicht aus");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("die Netzwerkfreigabe, auf der sie liegt, ist nicht mehr erreichbar");
#endif
    default:
        return QStringLiteral("das System meldet Fehler Nr. %1").arg(e);
    }
}

QString LinkWeiterGrund(const QString& ziel)
{
    return QStringLiteral("eine Verknüpfung auf %1 in ihrem Ordner, die weiter auf eine Verknüpfung führt, der das "
                          "Programm nicht folgt (bitte ersetzen Sie die Verknüpfungen durch die Datei selbst)")
        .arg(QDir::toNativeSeparators(ziel));
}

QString DateiFehlerGrund(int nr)
{
    // The reader's words for the same failure, as a sentence of its own.
    QString satz = SystemFehlerGrund(nr);
    if (!satz.isEmpty())
        satz[0] = satz.at(0).toUpper();
    return satz + QLatin1Char('.');
}

namespace {

// A link's target in words: where it leads, or that this cannot be read (the link gone or
// exchanged again meanwhile).
QString verknuepfungAufText(const QString& ziel)
{
    return ziel.isEmpty() ? QStringLiteral("eine Verknüpfung, deren Ziel sich nicht lesen lässt")
                          : QStringLiteral("eine Verknüpfung auf %1").arg(QDir::toNativeSeparators(ziel));
}

// Where a link at `pfad` leads, as it is written; empty when none can be read.
QString linkZiel(const QByteArray& pfad)
{
    char puffer[4096];
    const ssize_t n = ::readlink(pfad.constData(), puffer, sizeof puffer - 1);
    return n <= 0 ? QString() : QFile::decodeName(QByteArray(puffer, int(n)));
}

// What keeps the folder `ordner` from being reached (a failure ENOTDIR, ELOOP or ENOENT), looked
// at part by part of its path: the first part that is missing, or that stands there as something
// else than a folder (a link named with its target, the folder's own name as a link even where it
// leads to a folder, since the program does not follow it); empty where every part is a folder.
QString wegGrund(const QString& ordner)
{
    const QString ganz = QDir::cleanPath(ordner);
    const QStringList teile = ganz.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString weg = ganz.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral(".");
    for (qsizetype i = 0; i < teile.size(); ++i) {
        weg += QLatin1Char('/') + teile.at(i);
        const QByteArray p = QFile::encodeName(weg);
        const QString name = QDir::toNativeSeparators(weg);
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0)
            return errno == ENOENT ? QStringLiteral("der Ordner %1 ist nicht vorhanden (er wurde verschoben, umbenannt "
                                                    "oder entfernt)")
                                         .arg(name)
                                   : QString();
        if (S_ISDIR(st.st_mode))
            continue;
        struct stat ziel {};
        const bool zuOrdner = ::stat(p.constData(), &ziel) == 0 && S_ISDIR(ziel.st_mode);
        if (S_ISLNK(st.st_mode) && zuOrdner && i + 1 < teile.size())
            continue; // a link on the way above the folder, as a home folder may be reached
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("an der Stelle des Ordners %1 liegt %2").arg(name, verknuepfungAufText(linkZiel(p)));
        return QStringLiteral("an der Stelle des Ordners %1 steht %2")
            .arg(name, S_ISREG(st.st_mode) ? QStringLiteral("eine Datei") : KeineGewoehnlicheDatei(st.st_mode).section(
                                                                                 QStringLiteral("sondern "), 1));
    }
    return QString();
}

} // namespace

QString VerknuepfungAufText(const QString& ziel) { return verknuepfungAufText(ziel); }

QString OrdnerFehlerText(const QString& ordner, int nr)
{
    QString grund;
    if (nr == ENOTDIR || nr == ELOOP || nr == ENOENT)
        grund = wegGrund(ordner);
    if (!grund.isEmpty()) {
        grund[0] = grund.at(0).toUpper();
        grund += QLatin1Char('.');
    } else {
        grund = DateiFehlerGrund(nr);
    }
    return QStringLiteral("Im Ordner %1 kann nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(ordner)), grund);
}

namespace {

// The rights of a file or folder as "ls -l" shows them ("rw-r-----"), and in words.
QString rechteZeichen(mode_t m)
{
    QString z;
    for (const int teil : {6, 3, 0}) {
        z += (m >> teil) & 4 ? QLatin1Char('r') : QLatin1Char('-');
        z += (m >> teil) & 2 ? QLatin1Char('w') : QLatin1Char('-');
        z += (m >> teil) & 1 ? QLatin1Char('x') : QLatin1Char('-');
    }
    return z;
}

QString rechteWorte(mode_t bits)
{
    const bool r = bits & 4, w = bits & 2;
    return r && w ? QStringLiteral("lesen und schreiben")
        : r       ? QStringLiteral("nur lesen")
        : w       ? QStringLiteral("nur schreiben")
                  : QStringLiteral("nichts");
}

// Whether this process belongs to the group `gid`.
bool inGruppe(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    gid_t gruppen[256];
    const int n = ::getgroups(256, gruppen);
    return std::find(gruppen, gruppen + std::max(n, 0), gid) != gruppen + std::max(n, 0);
}

} // namespace

QString ZugriffVerweigertText(const QString& pfad, bool schreiben)
{
    const QByteArray p = QFile::encodeName(pfad);
    struct stat st {};
    const bool da = ::stat(p.constData(), &st) == 0;
    if (da && ::faccessat(AT_FDCWD, p.constData(), schreiben ? (R_OK | W_OK) : R_OK, AT_EACCESS) == 0)
        return QString();
    const QString ich = KontoName();
    const auto rechte = [](const struct stat& s) {
        return QStringLiteral("%1: Besitzer %2, Gruppe %3, alle anderen %4")
            .arg(rechteZeichen(s.st_mode), rechteWorte((s.st_mode >> 6) & 7), rechteWorte((s.st_mode >> 3) & 7),
                 rechteWorte(s.st_mode & 7));
    };
    if (!da) {
        // Nothing there: its folder decides whether this account may make it.
        const QString ordner = QFileInfo(pfad).absolutePath();
        struct stat o {};
        if (::stat(QFile::encodeName(ordner).constData(), &o) != 0
            || ::faccessat(AT_FDCWD, QFile::encodeName(ordner).constData(), W_OK | X_OK, AT_EACCESS) == 0)
            return QString();
        return QStringLiteral("Die Datei %1 kann nicht angelegt werden: im Ordner %2 darf Ihr Benutzer %3 keine "
                              "Dateien anlegen. Der Ordner gehört dem Benutzer %4 und der Gruppe %5 und hat die Rechte "
                              "%6.")
                   .arg(QDir::toNativeSeparators(pfad), QDir::toNativeSeparators(ordner), ich, BenutzerName(o.st_uid),
                        GruppenName(o.st_gid), rechte(o))
            + QStringLiteral(" Der Koordinator kann allen Benutzern des Datenordners Schreibrecht für den Ordner geben "
                             "(etwa über eine gemeinsame Gruppe %1).")
                  .arg(GruppenName(o.st_gid));
    }
    const bool eigene = st.st_uid == ::geteuid();
    const bool gruppe = inGruppe(st.st_gid);
    QString wie = eigene ? QStringLiteral("Sie sind ihr Besitzer")
        : gruppe         ? QStringLiteral("Sie (Benutzer %1) gehören zur Gruppe %2").arg(ich, GruppenName(st.st_gid))
                         : QStringLiteral("Sie (Benutzer %1) sind weder ihr Besitzer noch in ihrer Gruppe").arg(ich);
    return QStringLiteral("Die Datei %1 kann von Ihnen nicht %2 werden: sie gehört dem Benutzer %3 und der Gruppe %4 "
                          "und hat die Rechte %5; %6.")
               .arg(QDir::toNativeSeparators(pfad), schreiben ? QStringLiteral("geschrieben") : QStringLiteral("gelesen"),
                    BenutzerName(st.st_uid), GruppenName(st.st_gid), rechte(st), wie)
        + QStringLiteral(" Der Koordinator kann der Datei Lese- und Schreibrecht für alle Benutzer des Datenordners "
                         "geben (etwa für die gemeinsame Gruppe des Ordners).");
}

QString OrdnerVerweigertText(const QString& ordner)
{
    struct stat o {};
    if (::stat(QFile::encodeName(ordner).constData(), &o) != 0)
        return QString();
    const QString name = QDir::toNativeSeparators(QDir::cleanPath(ordner));
    return QStringLiteral("Im Ordner %1 darf Ihr Benutzer %2 nichts anlegen: der Ordner gehört dem Benutzer %3 und der "
                          "Gruppe %4 und hat die Rechte %5: Besitzer %6, Gruppe %7, alle anderen %8.")
               .arg(name, KontoName(), BenutzerName(o.st_uid), GruppenName(o.st_gid),
                    rechteZeichen(o.st_mode), rechteWorte((o.st_mode >> 6) & 7), rechteWorte((o.st_mode >> 3) & 7),
                    rechteWorte(o.st_mode & 7))
        + QStringLiteral(" Der Koordinator kann allen Benutzern des Datenordners Schreibrecht für den Ordner geben "
                         "(etwa über die gemeinsame Gruppe %1) oder den Ordner entfernen, wenn kein Programm mehr darin "
                         "arbeitet.")
              .arg(GruppenName(o.st_gid));
}

QString DateiLesenFehlerText(const QString& pfad)
{
    const QString name = QDir::toNativeSeparators(pfad);
    // Why it cannot be opened, asked of the system itself.
    int nr = EIO;
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    else
        nr = errno;
    if (nr == EACCES || nr == EPERM) {
        // Another user's file that only he may read is named with its owner and rights.
        const QString text = ZugriffVerweigertText(pfad, false);
        if (!text.isEmpty())
            return text;
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: Sie haben keine Berechtigung dazu.").arg(name);
    }
    if (nr == ENOENT)
        return QStringLiteral("Die Datei %1 ist nicht mehr vorhanden.").arg(name);
    if (nr == EIO)
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: der Datenträger meldet einen Lesefehler.").arg(name);
    return QStringLiteral("Die Datei %1 kann nicht gelesen werden (Fehler %2).").arg(name).arg(nr);
}

} // namespace velto

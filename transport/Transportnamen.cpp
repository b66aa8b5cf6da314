/*
 * Builds and reads transport archive names, and decides about folders around an unpack.
 * TransportArchivName builds a name that ArchivNameLesen reads back. The suffix it finds is what
 * KlassenDatenOrdner appends and what OrdnerDerKlasse matches against. GeschuetzterOrdner and
 * FremderOrdner guard a folder before it is emptied, and SicherungsOrdnerFuer finds a backup name
 * not yet taken.
 */
#include "transport/Transportnamen.h"
#include "records/dienste/Mehrplatz.h"

#include "platform/journal/Journal.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateinamen.h"
#include "records/dienste/ZeugnisDienste.h"
#include "shell/Start.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

QString TransportArchivName(const QString& schuljahr, const QString& schulnummer, const QString& klasse,
                            qint64 klassenAnzahl, const QDate& heute)
{
    // Zero or a negative count means no class, so there is no archive name.
    if (klassenAnzahl < 1)
        return QString();
    // Only the last two characters of the school year are used: "2025/26" gives "26". With school
    // number "1234", the head is the period marker followed by "26_1234".
    const QString kopf = ZeugnisPeriode(heute) + schuljahr.right(2) + QLatin1Char('_') + schulnummer;
    if (klassenAnzahl > 1)
        return kopf + QStringLiteral(" _SCHULE.ZIP");
    // One class: head + "_" + class. Class "5a" gives head + "_5a.ZIP".
    return kopf + QLatin1Char('_') + StrichName(klasse.trimmed()) + QStringLiteral(".ZIP");
}

ArchivNamensTeile ArchivNameLesen(const QString& dateiName)
{
    ArchivNamensTeile t;
    QString basis = QFileInfo(dateiName).fileName();
    const int punkt = basis.lastIndexOf(QLatin1Char('.'));
    // punkt > 0 keeps a name that only starts with a dot whole.
    if (punkt > 0)
        basis.truncate(punkt);
    if (basis.endsWith(QLatin1String("SCHULE"))) {
        t.art = ArchivNamensTeile::Schule;
        return t;
    }
    // P YY _ nnnn _ class: the class starts at the 10th character.
    if (basis.size() < 10 || basis.at(3) != QLatin1Char('_') || basis.at(8) != QLatin1Char('_'))
        return t;
    // A base name such as P26_1234_5a has its class from index 9 on, "5a" here; trailing blanks
    // are cut.
    const QString klasse = basis.mid(9).trimmed();
    if (klasse.isEmpty())
        return t;
    t.art = ArchivNamensTeile::Klasse;
    t.klasse = klasse;
    // The suffix runs from the first "_" to the end, "_1234_5a" here; folders are matched against
    // it.
    t.suffix = basis.mid(3);
    return t;
}

QString KlassenDatenOrdner(const QString& elternOrdner, const ArchivNamensTeile& teile, const QDate& heute)
{
    if (teile.art != ArchivNamensTeile::Klasse)
        return QString();
    return MitSchraegstrich(QDir::cleanPath(elternOrdner)) + DatenMarker(heute) + teile.suffix;
}

bool OrdnerDerKlasse(const QString& ordner, const ArchivNamensTeile& teile)
{
    if (teile.art != ArchivNamensTeile::Klasse || teile.suffix.isEmpty())
        return false;
    // The match ignores case, so a folder ending in "_1234_5A" holds the class with suffix
    // "_1234_5a".
    return QDir::cleanPath(ordner).endsWith(teile.suffix, Qt::CaseInsensitive);
}

bool GeschuetzterOrdner(const QString& ordner)
{
    // No choice at all counts as protected, so a blank path is never emptied.
    if (ordner.trimmed().isEmpty())
        return true;
    const QString pfad = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    if (QDir(pfad).isRoot())
        return true;
    const QString heim = QDir::cleanPath(QDir::homePath());
    // The home folder and every folder above it.
    if (pfad == heim || heim.startsWith(pfad + QLatin1Char('/')))
        return true;
    // Every mounted volume's root counts as protected, not only the file system's root.
    for (const Volume& v : volumes()) {
        if (QDir::cleanPath(v.rootPath) == pfad)
            return true;
    }
    return false;
}

bool FremderOrdner(const QString& ordner)
{
    // A data set of this program makes the folder its own, whatever else lies there.
    if (DateiVorhanden(DateiImOrdner(MitSchraegstrich(ordner), QStringLiteral("ALDATZ.DAT"))))
        return false;
    const QFileInfoList dateien = QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : dateien) {
        // Empty files and files that never go into an archive do not make a folder foreign.
        if (fi.size() > 0 && InArchivAufnehmen(fi.fileName()))
            return true;
    }
    return false;
}

QString SicherungsOrdnerFuer(const QString& ordner, const QDateTime& jetzt)
{
    const QString basis = QDir::cleanPath(ordner) + QLatin1Char('_') + jetzt.toString(QStringLiteral("ddMMyy"))
                          + QLatin1Char('_') + jetzt.toString(QStringLiteral("HHmm"));
    QString pfad = basis;
    // The loop starts at 2, so the first clash gives "_2"; it goes on until the name is free.
    for (int n = 2; QFileInfo::exists(pfad); ++n)
        pfad = basis + QLatin1Char('_') + QString::number(n);
    return pfad;
}

// Journal, side, lock and presence files belong to the folder they lie in, never to an archive.
bool InArchivAufnehmen(const QString& name) { return !IstVerwaltungsdatei(name); }

} // namespace velto

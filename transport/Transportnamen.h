#pragma once
// Names and folders of the data transport: the name of a transport archive made from the
// loaded data set and read back from a received archive, the class data folder an archive
// belongs in, which folder holds which class, which folders may be emptied before a data set
// is unpacked into them, the dated folder that keeps the data an unpack replaces, and which
// files of a data folder go into an archive.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace velto {

// The transport archive of a data set (P the report period of heute, ZeugnisPeriode): P YY "_" school number "_" class ".ZIP" for one class,
// P YY "_" school number " _SCHULE.ZIP" for several (the blank is the name's: the school's
// administration suite and every copy of this program read it so), empty for none. schuljahr is the school record's S_SCHULJAHR (its last two characters are YY),
// schulnummer S_NUMMER as stored (blanks kept), klasse K_NAME of the first class (trimmed; "/" and
// characters that could leave a folder are replaced). Read back (ArchivNameLesen) either is the
// archive of its class or of the whole school.
QString TransportArchivName(const QString& schuljahr, const QString& schulnummer, const QString& klasse,
                            qint64 klassenAnzahl, const QDate& heute);

// What the name of a received archive says.
struct ArchivNamensTeile {
    enum Art {
        Klasse,    // a class archive: klasse and suffix are set
        Schule,    // a whole-school archive (base name ends in "SCHULE")
        Unbenannt  // any other name (a backup the user named): no class, matches no folder
    };
    Art art = Unbenannt;
    QString klasse;  // "5a"
    QString suffix;  // "_1234_5a"
};
// Reads a file name or path (with or without extension). A class archive name has the form
// P YY "_" four characters "_" class: a name that does not is Unbenannt, never a class whose
// empty suffix every folder would end in.
ArchivNamensTeile ArchivNameLesen(const QString& dateiName);

// The class data folder of a class archive: the marker of the report period of heute
// (DatenMarker, "Daten_J26" from August 2025 on) + suffix, in elternOrdner (a path; "/" between
// it and the name), so that the start offers it among the data folders of the period. Empty
// for any other archive.
QString KlassenDatenOrdner(const QString& elternOrdner, const ArchivNamensTeile& teile, const QDate& heute);

// True when the folder holds the archive's class: its name ends in the class suffix
// "_<school>_<class>", whatever the case (a folder of class 15a does not hold class 5a).
// Never true for an archive without a class part.
bool OrdnerDerKlasse(const QString& ordner, const ArchivNamensTeile& teile);

// True when the folder must never be emptied to make room for an unpacked data set: the file
// system's root, a mount point, the user's home folder or a folder above it. Whether the folder
// holds a data set is a separate question (FremderOrdner).
bool GeschuetzterOrdner(const QString& ordner);
// True when the folder holds files of some length but no data set of this program (no
// ALDATZ.DAT): its files are someone else's and are not replaced.
bool FremderOrdner(const QString& ordner);

// The folder that keeps the data an unpack replaces: the chosen folder's path + "_" + ddmmyy +
// "_" + hhmm, a sibling of it; when that exists already (a second unpack within the minute),
// "_2", "_3", ... are appended, so an earlier backup is never mixed with a later one.
QString SicherungsOrdnerFuer(const QString& ordner, const QDateTime& jetzt);

// Whether the file `name` of a data folder belongs into an archive, an export or a backup:
// not the journal or a side file of a change, not a lock file of the data folder.
bool InArchivAufnehmen(const QString& name);

} // namespace velto

#pragma once
// The data set of one class that the report coordinator hands to its class teacher, and the
// list of the teachers' network folders.
//
// A class data set holds the class as entry and record 1, its pupils renumbered 1 to n in the
// order of the class list (so the remark files, named by list position, keep their names), a
// pupil index over them sorted by name (the teacher's name search walks the index), the
// school-wide master files and the class's remark files. The school record goes without its
// password: the copy is blanked, the central file is only read.
#include "transport/Schuelerstand.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

struct VlGlobal;
class OffenerOrdner;
class ZipOffeneDateien;

// The master files a class data set takes whole, in this order when they exist and are not
// empty: ALDATZ.DAT first (its copy without password), PCLASS last.
const QStringList& KlassenStammdateien();

// True for a remark file of the class: extension "rtf" (any case), a kind of remark files and
// "_", then the class name (trimmed, made safe as remark-file names make it) followed by "_", so
// class 5a never takes the files of 5ab. Case is ignored, as it is when remark files are opened.
bool IstKlassenBemerkungsdatei(const QString& dateiName, const QString& klasse);

// What the class data set is made from: files of the central data set, as read.
struct KlassenQuelle {
    QString klasse;          // the directory name (KlVerzName, blanks kept or trimmed)
    QByteArray klassenSatz;  // the class's record of KLALISTN.PNT (464 bytes)
    QByteArray schuelerDaten; // the whole DZSN.DAT
    QByteArray schule;       // the whole ALDATZ.DAT
    QStringList dateien;     // names of the data folder's top-level files longer than 0 bytes that the
                             // class's data set takes: its master files and the class's remark files
    // The data folder (ending in "/"), its BEMPERS.DAT and its module order, for the pupils'
    // checksums; without a folder the class data set goes without them.
    QString ordner;
    QByteArray zeilen;
    BemerkFolge bausteine;
    // The checksums the data set received with its class (its own AUSZUG.SUM): carried as
    // they are instead of new ones. Empty when the file is there but larger than the class's
    // pupils can need: then none go out, and `ohneStand` says so and why.
    std::optional<QByteArray> empfangenerStand;
    QString ohneStand;
};

// --- What each pupil went out with ---
//
// The class data set carries, in AuszugStandDatei (transport/Schuelerstand.h), the state each
// pupil went out with, so that the read-back can tell which side changed him. A data set that
// came from a class archive hands on the file it received; any other determines the states
// from its own pupils, under a new export id, and records in its data folder what went out
// (AuszugVermerkDatei). A read-back takes a starting state only from such a record of its own
// data set: a copy of the data folder, another data set or an older program that exports the
// class records nothing there, so its starting state is not known.

struct KlassenAuszug {
    // Files made for the class: KLAVERN.PNT, KLALISTN.PNT, DZSN.DAT, DZSN.PNT, ALDATZ.DAT and,
    // from a data folder, AuszugStandDatei (new, or as received).
    QList<QPair<QString, QByteArray>> dateien;
    // The class (trimmed), and, when the pupils' states were determined here, the export's id
    // and the checksum of the pupils' lines (AuszugZeilenAbdruck); both empty when the data set
    // hands on those it received, or has none.
    QString klasse;
    QByteArray kennung;
    QByteArray standAbdruck;
    // Files of the data folder copied whole (names as found): the other master files and the
    // class's remark files.
    QStringList kopien;
    // Not empty when the class cannot be handed out (a damaged pupil list); nothing is made.
    QString fehler;
    int schuelerAnzahl = 0;
};

// Builds the class data set. Without mitPclass the print settings stay behind (the network
// distribution leaves a teacher's own settings to the teacher's program).
KlassenAuszug KlassenAuszugBauen(const KlassenQuelle& q, bool mitPclass);

// Reads the class at directory position klassenPos (1-based) of g's data set; false (with
// *fehler) when its files cannot be read, or when a file its data set takes (a master file, a
// remark file of its pupils) stands so that the teacher's unpack would refuse it: each named
// with what stands there (DatensatzDateienPruefen).
bool KlassenQuelleLesen(const VlGlobal& g, int klassenPos, KlassenQuelle& q, QString* fehler);

// Writes the class data set into the folder `ziel` (ending in "/"): the files made, then the
// copies from datPfad. The names of the files that could not be written go to *fehlend.
// `offen`, when given, keeps each file written open, by its path, for the packer.
bool KlassenAuszugSchreiben(const QString& datPfad, const KlassenAuszug& a, const QString& ziel,
                            QStringList* fehlend, ZipOffeneDateien* offen = nullptr);
// The same into the folder `ziel` as the caller opened it for the action: each file written in
// it, whatever stands at its name meanwhile (`offen` keeps each by the path ziel.datei(name)).
bool KlassenAuszugSchreiben(const QString& datPfad, const KlassenAuszug& a, const OffenerOrdner& ziel,
                            QStringList* fehlend, ZipOffeneDateien* offen = nullptr);

// The lines of a list the data folder keeps (the archives read back, the class exports); none
// when there is none. One that is there but cannot be read (not a plain file, longer than
// `hoechstens`, a read error) gives none as well, with *fehler saying why: it is then kept as
// it is, never replaced by what is known.
QStringList DatenlisteLesen(const QString& pfad, qint64 hoechstens, QString* fehler);

// --- The exports a data set made (AuszugVermerkDatei in its data folder) ---
//
// One line per export whose pupils' states the data set determined itself: export id ";"
// checksum of the pupils' lines ";" date ";" class. It lives with the data it describes (so a
// backup brings it back, and a copy of the folder holds the same records, never the copy's own
// exports), never goes into a class data set, and keeps its newest lines.
// Its bound, AuszugVermerkHoechstGroesse: shell/Datensatzdateien.h.
inline constexpr const char* AuszugVermerkDatei = "AUSZUEGE.TXT";

struct AuszugVermerk {
    QString klasse;
    QByteArray abdruck;
    QDateTime wann;
};

// Records the export `a` in g's data folder, under the write lock and through the folder's
// journal; nothing to record (true) when the data set hands on the states it received. False,
// with *fehler, when it could not be recorded (the list cannot be read, or not written).
bool KlassenAuszugVermerken(VlGlobal& g, const KlassenAuszug& a, const QDateTime& wann, QString* fehler);

// What the data folder `datPfad` recorded of the export `kennung`; nothing when it recorded
// none, or, with *fehler saying why, when its list cannot be read.
std::optional<AuszugVermerk> AuszugVermerkSuchen(const QString& datPfad, const QByteArray& kennung, QString* fehler);

// --- The network folders of the classes (TcNetzSB.TXT in the program folder) ---

// The entries of the file, read as the program's list files are (records/ListenLeser.h: a
// comma or a line end ends an entry, double quotes keep commas); empty entries are left out.
QStringList NetzListeLesen(const QByteArray& text);

// Why an entry cannot be a class folder, or empty when it can: it must be an absolute path,
// neither a root, a mount point, the home folder or a folder above it, nor the data folder,
// a folder inside it or above it.
QString NetzOrdnerPruefen(const QString& eintrag, const QString& datPfad);

// The entry whose last path component is the class name (trimmed, made safe; exact: 15a is
// not 5a), or empty.
QString KlassenOrdnerSuchen(const QStringList& eintraege, const QString& klasse);

// The valid entries of the program folder's TcNetzSB.TXT; entries that fail NetzOrdnerPruefen
// are named to the user and left out. *vorhanden is false when the file is missing (no message:
// the windows word it themselves).
QStringList NetzOrdnerLaden(const VlGlobal& g, bool* vorhanden);

// Who has the data set in `ordner` open with this program (presence files of living
// programs, a write lock), described for the user; empty when nobody.
QStringList OrdnerInBenutzung(const QString& ordner);

// --- The two commands ---

struct TransportUmgebung;

// Packs the class at directory position klassenPos into the archive archivPfad (built in the
// data folder's work folder, which is emptied before and after). Every outcome is told.
bool KlasseAusgeben(VlGlobal& g, int klassenPos, const QString& archivPfad, const TransportUmgebung& u);

// Writes the class straight into its network folder: refused while a program has that folder
// open; files already there are deleted only after the user agreed and they were copied into
// a dated folder beside it. Every outcome is told.
bool KlasseVerteilen(VlGlobal& g, int klassenPos, const QString& ordner, const TransportUmgebung& u);

} // namespace velto

#pragma once
// The files a data set holds, by name: what an unpack of a data set writes (the teacher's
// unpack, the coordinator's read-back, a backup taken back). An archive's other entries stay
// in the archive.
#include "platform/zip/ZipArchiv.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace velto {

class OffenerOrdner;

// True for a file of a data set: a record file or index, the print settings, the lists of the
// archives read back and of the class exports, the checksums a class went out with, the list of
// the cards not made (NichtErstelltName), a remark file by the form of its name. A bare name (no
// folder part), matched whatever its case.
bool IstDatensatzDatei(const QString& dateiName);

// True for a file of a data set that the program only ever replaces whole (a new file renamed
// over the old one, never a byte written into it where it stands): the remark files, the
// indexes and the class directory, the print settings, the lists and the checksums. The record
// files and the class records (KLALISTN.PNT) are written record by record where they stand, and
// a name of no data set file may be anything: false for them. A second name of such a file
// (a hard link) keeps its content as it was whatever is saved since.
bool NurGanzErsetzt(const QString& dateiName);

// The menu command that mends a record file holding records beyond those its index counts
// (they are then in no order the program searches): the reorganisation that rebuilds the file
// with its index, "„Reorganisation“ → „Klassenverzeichnis“" for the pupils' file; empty for a
// file no index counts.
QString UeberIndexAusweg(const QString& dateiName);

// True for a name of the remark files' form (kind "_" class "_" list position "_" family
// name "_" field ".RTF"), whatever its kind and field.
bool IstBemerkungsdateiForm(const QString& dateiName);

// The remark files one pupil can have: one per remark field (indexes 0 to 13, the most any
// report window has) of each report kind his report can take.
inline constexpr const char* BemerkungsdateiArten = "JZUAEB";
inline constexpr int BemerkungsfelderJeArt = 14;
inline constexpr int BemerkungsdateienJeSchueler = 6 * BemerkungsfelderJeArt;

// A remark file's name taken apart. `schueler` is the part between the kind and the field
// that names the pupil ("_" class "_" list position "_" family name "_") in the form in which
// file names compare (NamensForm), so that it compares as the program finds files, whatever
// their case and normal form.
struct BemerkungsdateiTeile {
    QChar art; // upper case
    QString schueler;
    int feld = 0;
};
// Nothing for a name of another form, of another kind, or with a field no window has (an
// index above 13, or written with leading zeros).
std::optional<BemerkungsdateiTeile> BemerkungsdateiZerlegen(const QString& dateiName);

// The longest list of the archives read back (RUECKSPL.TXT in the data folder) the program
// reads: a longer file is not the program's.
inline constexpr qint64 RueckspielHoechstGroesse = 1 << 20;
// The longest line of the export's checksums (AUSZUG.SUM) a pupil can need (the parts of his
// record, 84 remark files), with room to spare, the longest first line (the export it names),
// and what a file of `schueler` pupils can need at most (their lines and the first).
inline constexpr qint64 AuszugStandHoechstZeile = 8192;
inline constexpr qint64 AuszugKopfHoechstZeile = 64;
qint64 AuszugStandHoechstGroesse(int schueler);
// The longest list of the class exports a data set recorded (AUSZUEGE.TXT in the data folder)
// the program reads.
inline constexpr qint64 AuszugVermerkHoechstGroesse = 1 << 20;
// The longest list of the cards not made (NichtErstelltName) a backup takes and a restore puts
// back: the refusals of a day's runs over every pupil many times.
inline constexpr qint64 NichtErstelltHoechstens = qint64(64) << 20;

// The most bytes the file `dateiName` (a bare name) of a data set can hold, by its kind, and
// what that bound is made of: an index by the index format; a record file by the records its
// index counts (`indexGroessen`: the sizes of the indexes that come with it, by case-folded
// name; one whose index is not among them has bound 0, as how many records it holds cannot be
// read); the class directory and class records by the classes a data set has, the school file
// by its one record, the personal remark lines by the record numbers a pupil's record can refer
// to, the print settings by their sixteen lines, a remark file by what the program reads as a
// remark, the lists of archives read back, of class exports and of the cards not made by their
// bounds, the export's checksums by a line for each of `schueler` pupils. 0 for a name no data set holds. Whatever takes a data set's files
// from outside (an unpack, a read-back, a backup taken back) bounds each by this before a
// byte of it is written or held.
ZipGrenze DatensatzDateiGrenze(const QString& dateiName, const QHash<QString, quint64>& indexGroessen, int schueler);
// The most bytes the file `dateiName` of any data set can hold by its kind, whatever its
// indexes count (a record file by the most records an index can count); what a data folder
// holds beyond its index is read all the same. A name no data set holds: what a whole data set
// can hold (ZipArchiv::maxGesamtGroesse). The bound of a reader of a data folder's files.
qint64 DatensatzDateiHoechstens(const QString& dateiName);
// The line that names the file `dateiName` (of a data folder or an archive) larger than its kind
// can hold, `grenze` bytes by `wie`: "<name>: größer als <grenze> Bytes (<wie>), sie ist <groesse>
// Bytes groß", and for a file of a data folder (`ausweg`) the way out (DatensatzDateiAusweg). In
// these words every action refuses it: the open that reads it for a save or an export, a backup,
// a restore and a read-back.
QString DatensatzDateiZuGrossZeile(const QString& dateiName, quint64 grenze, const QString& wie, qint64 groesse,
                                   bool ausweg = false);
// What the user does about the data folder's file `dateiName` when it is larger than its kind
// can hold, in words to follow its refusal: a remark file, which the program never writes so
// large, is replaced by its version from a backup or removed (its field is then empty). Empty for
// every other file: removing one would lose the records it holds.
QString DatensatzDateiAusweg(const QString& dateiName);
// Bounds every open of a data folder's file by DatensatzDateiHoechstens from now on
// (setDatenDateiGrenze, DateiLesen.h): a file larger than its kind can hold in any data set is
// refused where it is opened, named with its bound, its size and the way out
// (DatensatzDateiAusweg), at the load or at its first use, and never read, copied into a change
// or checksummed whole. Called once as the program starts.
void DatensatzDateiGrenzenEinrichten();
// The files of a data set among `namen` (bare names of `ordner`) that a restore, an unpack or a
// read-back of an archive of them would refuse, each as NichtGenommenZeile names it (DateiLesen.h):
// what stands at its name when that is no plain file or a link out of the folder, a file larger
// than DatensatzDateiGrenze by the folder's own indexes as they stand (the export's checksums by
// the pupils its pupils' index counts) in the words of an open that refuses it (ZuGrossGrund,
// with its size and the way out), and the whole when it is more than an archive of a data set
// unpacks (ZipArchiv::maxGesamtGroesse). Only looked at, before a byte of any is read: what
// packs a data set checks it so, and an archive of it is one its restore takes back.
QStringList DatensatzDateienPruefen(const QString& ordner, const QStringList& namen);
// The same for files whose kind and size the caller has just looked at: `groesse` gives a name's
// size when it is a plain file (nullopt: something else stands there, looked at again here for
// its refusal), `pfad` where it lies. A record file larger than its index counts is named with
// the way out (UeberIndexAusweg).
QStringList DatensatzDateienPruefen(const QStringList& namen, const std::function<std::optional<qint64>(const QString& name)>& groesse,
                                    const std::function<QString(const QString& name)>& pfad);

// The sizes of the indexes among an archive's entries (its top-level ".PNT" files), by
// case-folded name, as DatensatzDateiGrenze counts records by them.
QHash<QString, quint64> IndexGroessen(const QList<ZipEintrag>& eintraege);

// The files every data set holds, whatever else it holds: the school record, the class
// directory and the class records, the pupils and their index. The load makes a missing one
// empty, so that a set without one opens as a set of nameless pupils or of none.
const QStringList& DatensatzPflichtdateien();
// What keeps an archive with these entries (ZipArchiv::Eintraege) from being a whole data set,
// one line each (NichtGenommenZeile): a file every data set holds (DatensatzPflichtdateien) it
// does not hold as a file, and an entry at the name of a data set's file (IstDatensatzDatei) that
// is a folder. Empty when there is none: only such an archive is restored or taken for a backup.
QStringList DatensatzArchivMaengel(const QList<ZipEintrag>& eintraege);
// The refusal of the archive `archiv` for those lines: what it lacks or holds wrongly, named.
QString DatensatzUnvollstaendigText(const QString& archiv, const QStringList& maengel);

// What keeps the data set in the folder `ordner` (opened, not loaded: what an unpack brought)
// from being one its load takes as whole, one line per file (NichtGenommenZeile), checked as
// the load checks a data set before any of it is put in place: what stands at the name of a
// data set's file that is no plain file, or is larger than its kind (DatensatzDateienPruefen);
// a file every data set holds missing (DatensatzPflichtdateien); a file of records that holds a
// part of one; each index against its record file (ZeigerBefund: every record it names there and
// readable, the load's range checks), the class directory against the class records
// (KlVerzBefund: each class it names present) and each class's pupil list against the pupils'
// file (KlListeBefund); the personal remark lines the pupils of the classes name present in
// BEMPERS.DAT.
struct DatensatzBefund {
    QStringList maengel;
    // BEMPERS.DAT is missing and no pupil names a line of it (a data set that never had one):
    // it is made empty with the set, as a load makes it.
    bool zeilenAnlegen = false;
};
DatensatzBefund DatensatzPruefen(const OffenerOrdner& ordner);

} // namespace velto

#pragma once
// What one pupil of a class is, for the read-back's comparison of three states: what he went
// out with (the export's checksums, AUSZUG.SUM), what the central data set holds now, and what
// came back. A pupil is his record, the personal remark lines it names and his remark files.
// The checksum of the whole tells whether a side changed him; the short checksums of his parts
// (each field of the record, each grade, each remark file, the lines) tell what it changed.
//
// AUSZUG.SUM holds one line per pupil of the class: pupil number ";" checksum ";" parts, each
// part as key "=" short checksum, separated by ",". A line of an older export ends after the
// checksum: it tells that a side changed the pupil, not what.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

namespace velto {

struct SchuelerSatz;

inline constexpr const char* AuszugStandDatei = "AUSZUG.SUM";
// The longest line a pupil can need (the parts of his record, 84 remark files, his lines), with
// room to spare, and what a file of `schueler` pupils can need at most.
inline constexpr qint64 AuszugStandHoechstZeile = 8192;
qint64 AuszugStandHoechstGroesse(int schueler);

// The part of a remark file's name that names its pupil (as BemerkungsdateiZerlegen gives it).
QString SchuelerSchluessel(const QString& klasse, int listenPos, const QString& familienname);

// The remark files of one folder, listed once and grouped by the pupil their names give; only
// names of the remark files' form, of a kind and field a pupil can have.
class Bemerkungsverzeichnis {
public:
    explicit Bemerkungsverzeichnis(const QString& ordner);
    const QString& ordner() const { return m_ordner; }
    // The file names of the pupil's remark files, in the order of their case-folded names.
    QStringList von(const QString& klasse, int listenPos, const QString& familienname) const;
    // The pupils (SchuelerSchluessel) that have remark files here.
    QStringList schueler() const { return m_nachSchueler.keys(); }

private:
    QString m_ordner; // ending in "/"
    QHash<QString, QStringList> m_nachSchueler;
};

struct SchuelerStand {
    QByteArray abdruck;             // the whole, 64 hex digits
    QMap<QString, QByteArray> teile; // key -> 8 hex digits; empty for a line of an older export
};

// The state of the pupil at list position `listenPos` of `klasse`: his record `satz` (the
// record numbers of his personal remark lines left out, since a read-back puts the lines
// elsewhere), the lines of `zeilen` (a BEMPERS.DAT) it names, by content, and his remark files
// in `dateien`. The same pupil gives the same state in the central data set and in a class
// data set.
SchuelerStand SchuelerStandBilden(const QByteArray& satz, const QByteArray& zeilen, const Bemerkungsverzeichnis& dateien,
                                  const QString& klasse, int listenPos);

// The line of AUSZUG.SUM for a pupil.
QString AuszugStandZeile(qint32 schuelerNr, const SchuelerStand& s);

// Reads AUSZUG.SUM as a stream, by pupil number. Nothing, with *grund for the user, when it is
// larger than the lines of `schueler` pupils can be, holds more lines than that, a line of
// another form, or a pupil twice; nothing is read beyond that bound.
std::optional<QHash<qint32, SchuelerStand>> AuszugStandLesen(QIODevice& datei, int schueler, QString* grund);

// The keys of the parts in which two states differ (both must have parts).
QStringList GeaenderteTeile(const SchuelerStand& a, const SchuelerStand& b);

// The parts' names for the user, in the order of the record, then remark files and lines:
// "Geburtsort", "Note Mathematik" (the subject of that place in the pupil's subject table of
// the data set in `datenOrdner`, else "Note im 3. Fach"), "Bemerkungstext 1" (with
// "(Zeugnisart Z)" for a file of another kind than the pupil's own), "persönliche
// Bemerkungszeilen". A name given by several parts stands once.
class TeilNamen {
public:
    explicit TeilNamen(const QString& datenOrdner);
    QStringList namen(const QStringList& schluessel, const SchuelerSatz& schueler) const;

private:
    QHash<QString, QStringList> m_faecher; // subject table key -> subject code per place
    QHash<QString, QString> m_fachNamen;   // subject code -> name
};

} // namespace velto

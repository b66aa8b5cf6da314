#pragma once
// Which files of a received or returned data set an unpack or a read-back takes: the files of
// a data set by their names (shell/Datensatzdateien.h); a remark file only when it belongs to
// a pupil that the data set's own class lists and pupil file hold (class, list position and
// family name), so at most the files a pupil can have; the export's checksums (AUSZUG.SUM)
// only up to the size the lines of those pupils can need. What is not taken stays where it is
// and is named to the user.
//
// Each file taken is bounded by what a file of its kind can hold in the data set (grenze): an
// index by the index format, a record file by the records its index counts, the personal
// remark lines by the record numbers a pupil's record can refer to, a remark file by what the
// program reads as a remark. A larger one refuses the archive before anything is unpacked.
#include "platform/zip/ZipArchiv.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velto {

class DatensatzAuswahl {
public:
    DatensatzAuswahl() = default;
    // From the data set's class directory (KLAVERN.PNT), class records (KLALISTN.PNT) and pupil
    // file (DZSN.DAT) as it holds them. nurErsteKlasse: only the class of the directory's first
    // entry, the one a read-back takes.
    DatensatzAuswahl(const QByteArray& verz, const QByteArray& klassen, const QByteArray& schueler, bool nurErsteKlasse);
    // The same from the files of an open archive with these entries (ZipArchiv::Eintraege),
    // each read within the bound of its kind.
    static DatensatzAuswahl ausArchiv(ZipArchiv& z, const QList<ZipEintrag>& eintraege, bool nurErsteKlasse);

    // Whether the file `dateiName` (a bare name) of `groesse` bytes is taken.
    bool nimmt(const QString& dateiName, quint64 groesse) const;
    // Whether a name that is not taken is worth naming: a remark file of no pupil, or
    // checksums larger than the pupils can need (a name no data set holds is left silently).
    static bool nennen(const QString& dateiName);
    // The pupils of the classes taken.
    int schueler() const { return m_anzahl; }
    // An archive's file entries by what becomes of them: the names taken (as ZipArchiv's
    // dateiFilter gets them), and those left in the archive that are worth naming.
    void aufteilen(const QList<ZipEintrag>& eintraege, QSet<QString>& genommen, QStringList& ausgelassen) const;
    // The most bytes the file `dateiName` (a bare name) of the archive's data set can hold, by
    // its kind, and what that bound is made of; 0 for a name no data set holds. A record file
    // whose index the archive lacks has bound 0: how many records it holds cannot be read.
    ZipGrenze grenze(const QString& dateiName) const;
    // Sets the archive's filter to the names taken and its bounds to grenze. This selection and
    // `genommen` are used while the archive unpacks: they must live as long.
    void einrichten(ZipArchiv& z, const QSet<QString>& genommen) const;

private:
    QSet<QString> m_schueler; // SchuelerSchluessel of each pupil
    int m_anzahl = 0;
    QHash<QString, quint64> m_groessen; // the archive's indexes by case-folded name: their sizes
};

// What an unpack or a read-back takes of an open archive: its entries, the selection read from
// them, the names taken and those left in the archive that are worth naming.
struct ArchivEntnahme {
    QList<ZipEintrag> eintraege;
    DatensatzAuswahl auswahl;
    QSet<QString> genommen;
    QStringList ausgelassen;
};
// Fills `e` from the open archive `z` (nurErsteKlasse as for DatensatzAuswahl) and sets z's
// filter and bounds to it, so `e` must live as long as z unpacks; then checks the entries as
// the unpack will, before anything is asked or written: ZipOk or the refusal, z.Ablehnung()
// telling why.
int EntnahmeEinrichten(ZipArchiv& z, bool nurErsteKlasse, ArchivEntnahme& e);

// Names for a message: the first ten, each of at most 80 characters, then how many more
// ("a, b, ... und 59.990 weitere").
QString NamenAufzaehlen(const QStringList& namen);

} // namespace velto

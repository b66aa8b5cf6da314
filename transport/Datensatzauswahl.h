#pragma once
// Which files of a received or returned data set an unpack or a read-back takes: the files of
// a data set by their names (shell/Datensatzdateien.h); a remark file only when it belongs to
// a pupil that the data set's own class lists and pupil file hold (class, list position and
// family name), so at most the files a pupil can have; the export's checksums (AUSZUG.SUM)
// only up to the size the lines of those pupils can need. What is not taken stays where it is
// and is named to the user.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velto {

class ZipArchiv;
struct ZipEintrag;

class DatensatzAuswahl {
public:
    DatensatzAuswahl() = default;
    // From the data set's class directory (KLAVERN.PNT), class records (KLALISTN.PNT) and pupil
    // file (DZSN.DAT) as it holds them. nurErsteKlasse: only the class of the directory's first
    // entry, the one a read-back takes.
    DatensatzAuswahl(const QByteArray& verz, const QByteArray& klassen, const QByteArray& schueler, bool nurErsteKlasse);
    // The same from the files of an open archive, each read within the bounds of a data set.
    static DatensatzAuswahl ausArchiv(ZipArchiv& z, bool nurErsteKlasse);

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

private:
    QSet<QString> m_schueler; // SchuelerSchluessel of each pupil
    int m_anzahl = 0;
};

// Names for a message: the first ten, each of at most 80 characters, then how many more
// ("a, b, ... und 59.990 weitere").
QString NamenAufzaehlen(const QStringList& namen);

} // namespace velto

#pragma once
// The personal remark lines (BEMPERS.DAT) of a returned class, taken into the central file.
//
// A returned pupil record refers to its lines by record numbers of the teacher's BEMPERS.DAT
// (ENGLBEMERKUNG, and the old-style lines of the two remark fields). Those numbers mean
// nothing in the central file, where other pupils' lines may stand at them by now. So each
// returned line is copied into a free record of the central file (the free list first, then
// behind the highest record) and the returned record's slot is rewritten to it. The lines the
// pupil's central record referred to and the returned record no longer does go on the free
// list, as every save frees them. A line the central record already holds with the same bytes
// at the same number stays where it is, so a pupil whose lines did not change leaves the file
// untouched.
//
// Everything happens on the files' bytes; the caller writes the result inside its change.
#include "records/Saetze.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace velto {

class BemerkungszeilenUebernahme {
public:
    // zentral: the central BEMPERS.DAT (empty when there is none), rueck: the returned one.
    BemerkungszeilenUebernahme(const QByteArray& zentral, const QByteArray& rueck);

    // Rewrites r's line references to central records, freeing the lines of the central record
    // z that r no longer refers to (z and r are the same pupil). False when the central file
    // is full; nothing of this pupil is then changed.
    bool uebernehmen(const SchuelerSatz& z, SchuelerSatz& r);

    // The central file afterwards; the same bytes when nothing moved.
    QByteArray datei() const;
    bool geaendert() const { return m_geaendert; }

private:
    struct Bild {
        QByteArray daten;
        int hoechste = 1;
        int frei = 0;
        int saetze() const { return int(daten.size() / BempersSatz::Laenge); }
        QByteArray satz(int nr) const;
        void setzen(int nr, const QByteArray& satz);
    };
    bool eigen(const Bild& b, int nr, qint32 schuelerNr) const;

    Bild m_zentral;
    QByteArray m_rueck;
    QByteArray m_vorher;
    bool m_geaendert = false;
};

} // namespace velto

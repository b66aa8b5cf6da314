#pragma once
// The personal remark lines (BEMPERS.DAT) of a returned class, taken into the central file.
//
// A returned pupil record refers to its lines by record numbers of the teacher's BEMPERS.DAT
// (ENGLBEMERKUNG, and the old-style lines of the two remark fields). Those numbers mean
// nothing in the central file, where other pupils' lines may stand at them by now. So each
// returned line is copied into a free record of the central file (the free list first, then
// behind the highest record) and the returned record's slot is rewritten to it. The lines the
// pupil's central record referred to and the returned record no longer does go on the free
// list, as every save frees them (the one free list of reporttext/Bempers.h, bounded by the
// header's highest number). A line the central record already holds with the same bytes at
// the same number stays where it is, so a pupil whose lines did not change leaves the file
// untouched.
//
// A returned data set without BEMPERS.DAT brought no lines back: its records still name the
// central records they named when the class went out. A slot that names one of the pupil's
// central lines keeps it; any other slot names nothing.
//
// Everything happens on the files' bytes; the caller writes the result inside its change.
#include "records/Saetze.h"
#include "reporttext/Bempers.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace velto {

// Where a raw pupil record names BEMPERS.DAT records: the offsets of its 3-byte slots (a
// two-character record number and "0") that are in use.
QVector<int> BemerkungszeilenSlots(const QByteArray& roh);

class BemerkungszeilenUebernahme {
public:
    // zentral: the central BEMPERS.DAT (empty when there is none), rueck: the returned one
    // (none when the returned data set has no such file).
    BemerkungszeilenUebernahme(const QByteArray& zentral, const std::optional<QByteArray>& rueck);

    // Rewrites r's line references to central records, freeing the lines of the central record
    // z that r no longer refers to (z and r are the same pupil). A record merged of both sides
    // holds some slots as z has them: those for which `zentral` says so name central records
    // already and keep their lines. False when the central file is full; nothing of this pupil
    // is then changed.
    bool uebernehmen(const SchuelerSatz& z, SchuelerSatz& r, const std::function<bool(int slot)>& zentral = {});

    // The central file afterwards; the same bytes when nothing moved.
    QByteArray datei() const;
    bool geaendert() const { return m_geaendert; }

private:
    QByteArray m_zentral;
    BempersFreiliste m_frei;
    std::optional<QByteArray> m_rueck;
    QByteArray m_vorher;
    bool m_geaendert = false;
};

} // namespace velto

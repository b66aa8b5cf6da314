#pragma once
// The files a data set holds, by name: what an unpack of a data set writes (the teacher's
// unpack, the coordinator's read-back, a backup taken back). An archive's other entries stay
// in the archive.
#include <QChar>
#include <QString>
#include <optional>

namespace velto {

// True for a file of a data set: a record file or index, the print settings, the lists of the
// archives read back and of the class exports, the checksums a class went out with, a remark
// file by the form of its name. A bare name (no folder part), matched whatever its case.
bool IstDatensatzDatei(const QString& dateiName);

// True for a name of the remark files' form (kind "_" class "_" list position "_" family
// name "_" field ".RTF"), whatever its kind and field.
bool IstBemerkungsdateiForm(const QString& dateiName);

// The remark files one pupil can have: one per remark field (indexes 0 to 13, the most any
// report window has) of each report kind his report can take.
inline constexpr const char* BemerkungsdateiArten = "JZUAEB";
inline constexpr int BemerkungsfelderJeArt = 14;
inline constexpr int BemerkungsdateienJeSchueler = 6 * BemerkungsfelderJeArt;

// A remark file's name taken apart. `schueler` is the part between the kind and the field
// that names the pupil ("_" class "_" list position "_" family name "_"), case-folded, so that
// it compares as the program finds files, whatever their case.
struct BemerkungsdateiTeile {
    QChar art; // upper case
    QString schueler;
    int feld = 0;
};
// Nothing for a name of another form, of another kind, or with a field no window has (an
// index above 13, or written with leading zeros).
std::optional<BemerkungsdateiTeile> BemerkungsdateiZerlegen(const QString& dateiName);

} // namespace velto

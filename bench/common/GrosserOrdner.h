#pragma once
// A large school's data folder: beside a class's own files, the remark files of the other
// classes (eleven for each pupil of classes "K0", "K1", ... of 30 pupils), each a small
// document, so that a benchmark can set what an operation costs with 0, 5,000 or 20,000 other
// files against each other.
#include <QString>

namespace velto::bench {

// Writes `anzahl` such files into `datPfad` (ending in "/"); false when one cannot be written.
bool AndereBemerkungsdateienAnlegen(const QString& datPfad, int anzahl);

} // namespace velto::bench

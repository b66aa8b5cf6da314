#pragma once
// The files a data set holds, by name: what an unpack of a data set writes (the teacher's
// unpack, the coordinator's read-back, a backup taken back). An archive's other entries stay
// in the archive.
#include <QString>

namespace velto {

// True for a file of a data set: a record file or index, the print settings, the list of the
// archives read back, a remark file by the form of its name. A bare name (no folder part),
// matched whatever its case.
bool IstDatensatzDatei(const QString& dateiName);

} // namespace velto

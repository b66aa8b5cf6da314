#pragma once
// Two user accounts of the staff on one shared data folder, as the tests of several
// workstations and the savers' run (tools/speicherlauf) set them up: the staff's group, an
// account of umask 077 and one of 022, programs started as either, a folder made the staff's,
// and a small data set of one class.
#include <QString>

#include <sys/types.h>

class QProcess;

namespace velto::testing {

inline constexpr gid_t KontenGruppe = 4200;

struct Konto {
    uid_t uid;
    mode_t umask;
    const char* name;
};
inline constexpr Konto KontoA{4201, 077, "A"};
inline constexpr Konto KontoB{4202, 022, "B"};

// Starts `p` as `k`: its own group first, the staff's group beside it, its umask.
void alsKonto(QProcess& p, const Konto& k);

// Every folder and file below `pfad` (itself included) the staff's: the group the coordinator
// gave them, group-writable folders that keep their group for new files, files 0664.
void gemeinsam(const QString& pfad);

// The data set of class 3a with six pupils written to `daten` (program folder `prg`), the
// program's masks and keys copied from `programmordner`; false with the reason in *fehler.
bool zweiKontenDatensatz(const QString& daten, const QString& prg, const QString& programmordner, QString* fehler);

} // namespace velto::testing

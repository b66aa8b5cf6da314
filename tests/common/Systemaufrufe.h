#pragma once
// What an operation asks of the system, counted as it happens: listings of one folder (opened
// as a stream, or read straight from the start) and looks at it (fstat of a descriptor of it), syncs (every wait for the disk: fsync,
// fdatasync, syncfs), the bytes read and written, and opens of files of given names, whoever
// asks, our code or Qt's (openat2, which the C library has no entry for, through syscall).
// Every such call of the process passes through the definitions of Systemaufrufe.cpp on its
// way to the C library (the executable's definitions come first), so an executable that
// compiles that file counts them all: tests and benchmarks count work this way, not time.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace velto::testing {

struct Aufrufe {
    long listungen = 0;   // the folder named to ordnerZaehlen opened for reading its names
    long syncs = 0;       // every sync
    long datenSyncs = 0;  // of those: fdatasync of a file
    long ordnerSyncs = 0; // of those: a folder's (counted only after syncsUnterscheiden)
    long long gelesen = 0;     // bytes read from files (read, pread, readv, and what a copy in
                               // the kernel takes: copy_file_range, sendfile, splice)
    long long geschrieben = 0; // bytes written into files (write, pwrite, writev, and copies
                               // in the kernel)
    long ordnerStats = 0; // fstat of a descriptor of the folder named to ordnerZaehlen (its
                          // device and node), whoever asks: what a look at the held folder costs
    long long pfade = 0;  // a file's folder looked up from a path (PfadNachschlagen)

    Aufrufe operator-(const Aufrufe& vorher) const
    {
        return {listungen - vorher.listungen,     syncs - vorher.syncs,           datenSyncs - vorher.datenSyncs,
                ordnerSyncs - vorher.ordnerSyncs, gelesen - vorher.gelesen,       geschrieben - vorher.geschrieben,
                ordnerStats - vorher.ordnerStats, pfade - vorher.pfade};
    }
    Aufrufe operator+(const Aufrufe& mehr) const
    {
        return {listungen + mehr.listungen,     syncs + mehr.syncs,           datenSyncs + mehr.datenSyncs,
                ordnerSyncs + mehr.ordnerSyncs, gelesen + mehr.gelesen,       geschrieben + mehr.geschrieben,
                ordnerStats + mehr.ordnerStats, pfade + mehr.pfade};
    }
};

// From now on the opens of files of these names (the last part of the path, whatever its case,
// in any folder) are counted, each name on its own.
void oeffnungenZaehlen(const QStringList& namen);
// The same for every name that begins with `praefix` (whatever its case), counted together
// under the prefix: a folder whose name ends in a part no one can guess.
void oeffnungenMitPraefixZaehlen(const QString& praefix);
// How often a file of that name (or a name of that prefix) was opened since it was named.
long oeffnungen(const QString& name);
// Of those, the opens that wait on what stands there: without O_NONBLOCK (a named pipe's open
// waits for its other end), other than of a folder, of a path alone or one that makes a new
// file only. A reader that never waits has none.
long wartendeOeffnungen(const QString& name);

// From now on every open of the process (open, openat, openat2, opendir) is counted by the name
// it opens, the last part of its path in lower case, and the opens that give the folder
// `ordner` (known by its device and node, whatever path they take) apart.
void alleOeffnungenZaehlen(const QString& ordner);
// Every name opened since, with how often.
QHash<QString, long> alleOeffnungen();
// Every file opened since, known by its device and node whatever its names: the name it was
// first opened by, with how often (a file made without a name, as "." until it is opened by
// one; a folder opened again as "." beneath its descriptor is left out). A name that stands for
// two files (a data file and its copy in another folder) appears once for each.
QList<std::pair<QString, long>> alleDateiOeffnungen();
// How often the file or folder that stands at `pfad` now was opened by a name since
// alleOeffnungenZaehlen, known by its device and node whatever names it was opened by (a folder
// opened again as "." beneath its descriptor left out); with `name`, only its opens by that
// name (the last part of the path, whatever its case).
long oeffnungenDerDatei(const QString& pfad, const QString& name = QString());
// How often the folder named to alleOeffnungenZaehlen was opened since by a name (not as "."
// beneath a descriptor of it, which opens what is held again), and by which paths.
long ordnerOeffnungen();
QStringList ordnerOeffnungsPfade();
// Of the opens of "." since (any folder's): those that opened a folder again beneath a
// descriptor of it, and the files made without a name (O_TMPFILE), which name "." but open no
// folder.
long punktOrdnerOeffnungen();
long ohneNamenAngelegt();

// The folder whose listings are counted from now on.
void ordnerZaehlen(const QString& ordner);
// From now on each sync looks at what it syncs (one more system call), so that the syncs of
// folders are told apart.
void syncsUnterscheiden();
// The counts so far.
Aufrufe aufrufe();
// From now on `tun` is called before every open of the process by a path goes to the system
// (open, openat, openat2, opendir), with the path as given and the open's flags, so that a test
// can change what stands there at that very moment; an open `tun` makes itself passes by it.
// Empty: none. Set while no other thread of the process opens files.
void vorJederOeffnung(std::function<void(const char* pfad, int flags)> tun);

} // namespace velto::testing

#pragma once
// What an operation asks of the system, counted as it happens: listings of one folder (opened
// as a stream, or read straight from the start) and syncs (every wait for the disk: fsync,
// fdatasync, syncfs), whoever asks, our code or Qt's.
// Every such call of the process passes through the definitions of Systemaufrufe.cpp on its
// way to the C library (the executable's definitions come first), so an executable that
// compiles that file counts them all: tests and benchmarks count work this way, not time.
#include <QString>

namespace velto::testing {

struct Aufrufe {
    long listungen = 0;   // the folder named to ordnerZaehlen opened for reading its names
    long syncs = 0;       // every sync
    long datenSyncs = 0;  // of those: fdatasync of a file
    long ordnerSyncs = 0; // of those: a folder's (counted only after syncsUnterscheiden)

    Aufrufe operator-(const Aufrufe& vorher) const
    {
        return {listungen - vorher.listungen, syncs - vorher.syncs, datenSyncs - vorher.datenSyncs,
                ordnerSyncs - vorher.ordnerSyncs};
    }
    Aufrufe operator+(const Aufrufe& mehr) const
    {
        return {listungen + mehr.listungen, syncs + mehr.syncs, datenSyncs + mehr.datenSyncs,
                ordnerSyncs + mehr.ordnerSyncs};
    }
};

// The folder whose listings are counted from now on.
void ordnerZaehlen(const QString& ordner);
// From now on each sync looks at what it syncs (one more system call), so that the syncs of
// folders are told apart.
void syncsUnterscheiden();
// The counts so far.
Aufrufe aufrufe();

} // namespace velto::testing

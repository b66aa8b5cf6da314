#pragma once
// The in-memory form of one pointer index (a .PNT file beside an indexed record file), and
// the working types of class lists. Kept apart from the operations (records/dienste/Zeiger.h) so the
// shared state can hold them without including the operations.
#include <QtGlobal>
#include <array>
#include <vector>

namespace velto {

// A pointer index: slot i (1 to Max) holds a record number. Slots 1 to Anzahl hold the live
// records' numbers in key order, slots Anzahl + 1 to Max the negated numbers of freed
// records, which the next new records reuse. Every record number 1 to Max occurs once, so a
// record number never used before is Max + 1.
//
// The program's names are the index name with a suffix: DZSNIndex(i), DZSNAnzahl, DZSNMax
// and DZSNPos are DZSN.Index[i], DZSN.Anzahl, DZSN.Max and DZSN.Pos of the shared state.
struct Zeigerliste {
    // The index format holds record numbers as signed 16-bit values: no more slots than this.
    static constexpr int Grenze = 32767;

    std::vector<qint16> Index = std::vector<qint16>(1, 0); // Index[i] is slot i; [0] is unused
    qint16 Anzahl = 0; // U: live slots
    qint16 Max = 0;    // T: slots in use, live and freed
    qint16 Pos = 0;    // the current slot; its meaning is set by whoever used it last
    // The file failed its range checks when it was loaded: its slots are used for reading,
    // but nothing is allocated, inserted or saved through it until it is rebuilt.
    bool Gesperrt = false;
    // The last allocation took a record number never used before (Max grew), so that taking
    // it back shrinks Max again instead of freeing the number.
    bool LetzteVergabeNeu = false;

    // Slot i, 0 outside 1..Max.
    qint16 slot(int i) const { return i >= 1 && i <= Max && i < int(Index.size()) ? Index[size_t(i)] : 0; }
    // Makes room for slots 1..n (keeps the slots held).
    void platzFuer(int n)
    {
        if (int(Index.size()) < n + 1)
            Index.resize(size_t(n) + 1, 0);
    }
    void leeren()
    {
        Index.assign(1, 0);
        Anzahl = 0;
        Max = 0;
        Gesperrt = false;
        LetzteVergabeNeu = false;
    }

    bool operator==(const Zeigerliste&) const = default;
};

// The record numbers of one class's pupil list while it is worked on: element i (1 to 172)
// the DZSN.DAT record number of the i-th pupil; element 0 carries no entry.
using KlListe = std::array<qint16, 173>;

} // namespace velto

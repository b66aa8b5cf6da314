#pragma once
// The entries of the hyphenation dictionary Trenn.DAT as its editor changes them, through
// the index TrennIndex (Trenn.PNT) held in key order. Positions are index positions
// 1..TrennAnzahl. Every change rewrites Trenn.PNT and loads it again, so the index in memory
// and on disk stay alike. Records pass through AktTrenn.
#include "records/VlGlobal.h"

#include <QString>
#include <QStringList>

namespace velto {

// Whether pos is the position of a live entry.
bool TrennPosGueltig(const VlGlobal& g, int pos);

// Reads the entry at pos into AktTrenn. False, with nothing read, when pos holds no live
// entry or the file failed.
bool TrennSatzLesen(VlGlobal& g, int pos);

// The words (TR_WORT as stored, 30 characters) of up to `anzahl` entries from position `von`
// on, in key order; one open of Trenn.DAT. Leaves the last of them in AktTrenn.
QStringList TrennWoerter(VlGlobal& g, int von, int anzahl);

enum class TrennAenderung {
    Gespeichert, // written; *pos is the entry's position now
    Vorhanden,   // refused: another entry has the word (its key); nothing written
    Fehler       // refused by the index (locked, full) or a file failure; nothing written
};

// Stores word and pattern (cut or padded to 30 and 35 characters) into the entry at *pos.
// With the same key the record is written in place. A changed key moves the entry to its
// place in key order (its record number stays), unless another entry holds that key. The
// status byte of the record stays as it was read.
TrennAenderung TrennSatzAendern(VlGlobal& g, int* pos, const QString& wort, const QString& trennung);

// A new live entry in a record of its own (a freed one first), placed in key order; *pos
// becomes its position. An existing key is refused.
TrennAenderung TrennSatzNeu(VlGlobal& g, int* pos, const QString& wort, const QString& trennung);

// Deletes the entry at pos: its record is marked "*" and its number freed for reuse, and
// exactly its own slot leaves the index, even when other entries have the same word. False
// when pos holds no entry or the file failed (nothing changed then).
bool TrennSatzLoeschen(VlGlobal& g, int pos);

} // namespace velto

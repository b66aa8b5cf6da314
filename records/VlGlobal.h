#pragma once
// The shared state of one run of the program, under the names the program uses. Every
// procedure takes it by reference (VlGlobal& g); tests create a fresh one.
//
// One plain struct, grouped by topic. Layers add their own group (indexes, masks, print
// settings, ...) with a comment line; keep each member's program name.
#include "records/Dateien.h"

#include <QString>

namespace velto {

struct VlGlobal {
    // --- Folders; each ends in "/" ---
    QString PrgPfad;   // program folder: the executable's folder with the program's own files
    QString BasisPfad; // start folder: the command-line folder, else the program folder
    QString DatPfad;   // data folder of the current data set
    QString DokPfad;   // documents folder (second line of TCLASSZ), may be empty

    // --- Open files: the numbered file table and the numbers kept in it ---
    DateiTabelle Dateien;
    qint16 DateiNrALDATZ = 0;   // ALDATZ.DAT, open shared from the data-set load on
    qint16 DateiNrKLALISTN = 0; // KLALISTN.PNT, open shared from the data-set load on
    qint16 DateiNrBempers = 0;  // BEMPERS.DAT while a routine has it open
    qint16 DateiNrBemerk = 0;   // Bemerk.DAT while a text-module routine has it open
    qint16 DateiNrKLAVERN = 0;  // KLAVERN.PNT while the class directory is rewritten

    // --- Hand-over flags between modal windows ---
    qint16 Abbruch = 0;   // -1: cancelled or failed
    qint16 Rueckgabe = 0; // 0: accepted, 1: cancelled, rejected or nothing taken
    qint16 KatalogNr = 0; // text-module catalogue handed to the picker
};

} // namespace velto

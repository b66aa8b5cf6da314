#pragma once
// Emptying a folder the program made for itself (a work folder, the staging folder of an
// unpack, a backup folder given up) without ever following a symbolic link, so a link planted
// in its place can never make the program delete files elsewhere.
#include <QString>

#include <sys/types.h>

namespace velto {

// The folders this process made (NeuerOrdnerIn: every folder of the program is made there), known
// by device and node from when they are made until the program removes them. Emptying a folder
// descends only into a folder known so: whatever else stands in it (a folder another account
// moved in, holding files of its own or of a third) is never entered, whoever runs the program.
void EigenerOrdnerGemacht(dev_t geraet, ino_t knoten);
bool EigenerOrdner(dev_t geraet, ino_t knoten);
void EigenerOrdnerWeg(dev_t geraet, ino_t knoten);

class OffenerOrdner;

enum class OrdnerLeerenArt {
    Leeren,    // the folder stays, empty
    Entfernen, // the folder goes too
    LeerEntfernen, // nothing in it is deleted: the folder goes only when it is empty
};

// Deletes what the program made in the folder `ordner` as it was opened (OffenerOrdner: made or entered
// from the folder above, no link followed at its name), and with Entfernen its name in the
// folder above, only while that name is still this very folder. Nothing is reached through a
// path again: a folder renamed away or swapped for a link or another folder meanwhile leaves
// whatever now stands at the name as it is. Inside it a link is deleted as the link; what it
// leads to stays as it is. A folder that was missing when it was to be opened is empty (true);
// one that was not opened (a link or a file at its name) is refused with what `ordner` says of
// it. False, with *fehler naming the path and the reason, when something could not be deleted;
// what went before that is gone. LeerEntfernen: false, and nothing deleted, where the folder
// holds anything.
// Only what the program made goes: a folder in it is entered and emptied only when this process
// made it (EigenerOrdnerGemacht); any other folder in it is removed only while it is empty, never
// entered. A folder the program did not make in this run (a leftover of a program that is gone)
// is not entered beyond its own files: its files and links go, its empty folders too. What
// stays so is named in *fehler (OrdnerStehenGelassenText), and the answer is false.

bool OrdnerSicherLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art = OrdnerLeerenArt::Leeren,
                        QString* fehler = nullptr);

// Why the folder `ordner` stays where the program removes what it made: `fremd` (a folder in it,
// or it itself) was not made by the program and holds something; with what the user can do.
QString OrdnerStehenGelassenText(const QString& ordner, const QString& fremd);

} // namespace velto

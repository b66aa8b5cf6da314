#pragma once
// Emptying a folder the program made for itself (a work folder, the staging folder of an
// unpack, a backup folder given up) without ever following a symbolic link, so a link planted
// in its place can never make the program delete files elsewhere.
#include <QString>

#include <compare>
#include <cstdint>

#include <sys/stat.h>
#include <sys/types.h>

namespace velto {

// The folders this process made (NeuerOrdnerIn: every folder of the program is made there), known
// from when they are made until the program removes them by device and node and, where the file
// system tells it, the moment the folder was made: a folder someone else removed gives its node
// up, and a new folder that gets the node is not the program's. Emptying a folder descends only
// into a folder known so: whatever else stands in it (a folder another account moved in, holding
// files of its own or of a third) is never entered, whoever runs the program.
// `ordnerFd` and `name` (empty: the folder open at `ordnerFd` itself) reach the folder without
// following a link.
// What the folder is (device, node, birth: 0 where the file system does not tell it), taken
// before it is put at its name and then known as the program's own (EigenerOrdnerGemacht).
struct OrdnerKennung {
    dev_t geraet = 0;
    ino_t knoten = 0;
    int64_t geborenS = 0;
    uint32_t geborenNs = 0;
    auto operator<=>(const OrdnerKennung&) const = default;
};
bool OrdnerKennungVon(int ordnerFd, const char* name, OrdnerKennung& k);
void EigenerOrdnerGemacht(const OrdnerKennung& k);
bool EigenerOrdner(int ordnerFd, const char* name = "");
// Whether device and node are those of a folder the program made: a first look only, before
// the folder is opened and asked EigenerOrdner.
bool EigenerOrdnerKnoten(dev_t geraet, ino_t knoten);
// Whether the folder at `pfad` (reached as Ordnerplatz reaches it), which `st` said it was, is
// still that folder and one the program made.
bool EigenerOrdnerAm(const QString& pfad, const struct ::stat& st);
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

#pragma once
// Emptying a folder the program made for itself (a work folder, the staging folder of an
// unpack, a backup folder given up, a leftover of a run of this account that is gone) without
// ever following a symbolic link, so a link planted in its place can never make the program delete
// files elsewhere; and only where the account proves it made the folder, so no name a member of
// the share gives a folder of his makes the program empty it.
#include "platform/journal/Kontoordner.h"

#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

namespace velto {

// The folders this process made (NeuerOrdnerIn: every folder of the program is made there), known
// from when they are made until the program removes them by device and node and, where the file
// system tells it, the moment the folder was made (OrdnerKennung): a folder someone else removed
// gives its node up, and a new folder that gets the node is not the program's. The same is
// written into this run's book in the account's state folder (Kontoordner.h), so that a later
// run of this account knows the folders of this one once it is gone.
// `ordnerFd` and `name` (empty: the folder open at `ordnerFd` itself) reach the folder without
// following a link.
bool OrdnerKennungVon(int ordnerFd, const char* name, OrdnerKennung& k);
// The folder `k`, made in the folder `oben` under the side name `seitenName` and to be put at
// `name` there: into this run's book, before it stands at its name (synced there where `sichern`).
void EigenerOrdnerAngelegt(const OrdnerKennung& k, const struct ::stat& oben, const QByteArray& name,
                           const QByteArray& seitenName, bool sichern = true);
// ... and, once it stands at its name, known as this run's own.
void EigenerOrdnerGemacht(const OrdnerKennung& k);
bool EigenerOrdner(int ordnerFd, const char* name = "");
// Whether device and node are those of a folder the program made: a first look only, before
// the folder is opened and asked EigenerOrdner.
bool EigenerOrdnerKnoten(dev_t geraet, ino_t knoten);
// Whether the folder at `pfad` (reached as Ordnerplatz reaches it), which `st` said it was, is
// still that folder and one the program made.
bool EigenerOrdnerAm(const QString& pfad, const struct ::stat& st);
// The folder of device and node is gone: neither this run's any more nor on any book.
void EigenerOrdnerWeg(dev_t geraet, ino_t knoten);

class OffenerOrdner;
class Ordnerplatz;

enum class OrdnerLeerenArt {
    Leeren,    // the folder stays, empty
    Entfernen, // the folder goes too
    LeerEntfernen, // nothing in it is deleted: the folder goes only when it is empty
};

// The one remover of what the program made: the folder `ordner` as it was opened (OffenerOrdner:
// made or entered from the folder above, no link followed at its name) is emptied, and with
// Entfernen its name in the folder above removed while that name is still this very folder,
// only where this account proves it made it: this run made it (EigenerOrdnerGemacht), or a run
// of this account that is gone made it at this very place (its book, Kontoordner.h). Nothing is
// removed for the name it carries, whoever runs the program (root too).
// Inside a folder so proven, only plain files and links are unlinked (a link as the link; what it
// leads to stays), and a folder is entered only where it is proven so itself; whatever else stands
// there (a folder another account moved in, a pipe) stays, and so does the folder around it. Nothing is reached through a path again: a folder renamed
// away or swapped for a link or another folder meanwhile leaves whatever now stands at the name
// as it is. A folder that was missing when it was to be opened is empty; one that was not opened
// (a link or a file at its name) is refused with what `ordner` says of it.
// Geleert::StehenGelassen: the folder, or something in it, is not this account's and stays;
// *text names the folder, what stays and its owner, once per leftover and account (the state
// folder remembers it; empty where the user was told already). Geleert::Fehler: something could
// not be deleted, *text names the path and the reason; what went before that is gone.
// LeerEntfernen deletes nothing: the folder's name goes only where the folder is empty (the
// system refuses it otherwise), whoever made it, and nothing is named.
// `entferner`, where given, removes each file and folder instead of the system (a test's file
// access stands in for it so); every decision is made here all the same.
enum class Geleert { Ja, StehenGelassen, Fehler };
using Entferner = std::function<bool(const Ordnerplatz&)>;
Geleert OrdnerBewiesenLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art, QString* text,
                             const Entferner* entferner = nullptr);
// The same for the folder at the place `platz` (its folder above held), opened there without
// following a link at its name and removed from there: no path is looked up again.
Geleert OrdnerBewiesenLeerenAm(const Ordnerplatz& platz, OrdnerLeerenArt art, QString* text,
                               const Entferner* entferner = nullptr);
// The same, true where it went as asked; false with *fehler (when given) naming what stays or
// what failed (empty for a leftover the user was told of already).
bool OrdnerSicherLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art = OrdnerLeerenArt::Leeren,
                        QString* fehler = nullptr);

} // namespace velto

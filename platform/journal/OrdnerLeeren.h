#pragma once
// Emptying a folder the program made for itself (a work folder, the staging folder of an
// unpack, a backup folder given up) without ever following a symbolic link, so a link planted
// in its place can never make the program delete files elsewhere.
#include <QString>

namespace velto {

class OffenerOrdner;

enum class OrdnerLeerenArt {
    Leeren,    // the folder stays, empty
    Entfernen, // the folder goes too
    LeerEntfernen, // nothing in it is deleted: the folder goes only when it is empty
};

// Deletes everything in the folder `ordner` as it was opened (OffenerOrdner: made or entered
// from the folder above, no link followed at its name), and with Entfernen its name in the
// folder above, only while that name is still this very folder. Nothing is reached through a
// path again: a folder renamed away or swapped for a link or another folder meanwhile leaves
// whatever now stands at the name as it is. Inside it a link is deleted as the link; what it
// leads to stays as it is. A folder that was missing when it was to be opened is empty (true);
// one that was not opened (a link or a file at its name) is refused with what `ordner` says of
// it. False, with *fehler naming the path and the reason, when something could not be deleted;
// what went before that is gone. LeerEntfernen: false, and nothing deleted, where the folder
// holds anything.
bool OrdnerSicherLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art = OrdnerLeerenArt::Leeren,
                        QString* fehler = nullptr);

} // namespace velto

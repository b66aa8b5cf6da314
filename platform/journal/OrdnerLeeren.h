#pragma once
// Emptying a folder the program made for itself (a work folder, the staging folder of an
// unpack, a backup folder given up) without ever following a symbolic link, so a link planted
// in its place can never make the program delete files elsewhere.
#include <QString>

namespace velto {

enum class OrdnerLeerenArt {
    Leeren,    // the folder stays, empty
    Entfernen, // the folder goes too
};

// Deletes everything in `ordner`, and with Entfernen the folder itself. When `ordner` is a
// link (whatever it leads to) or no folder, nothing is deleted and the answer is false. Inside
// it a link is deleted as the link; what it leads to stays as it is. A missing folder is empty
// (true). False, with *fehler naming the path and the reason, when something could not be
// deleted; what went before that is gone.
bool OrdnerSicherLeeren(const QString& ordner, OrdnerLeerenArt art = OrdnerLeerenArt::Leeren,
                        QString* fehler = nullptr);

} // namespace velto

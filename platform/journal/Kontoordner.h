#pragma once
// The account's own state folder, outside every data folder and of this account alone (mode
// 0700): $VELTO_ZUSTAND where set, else $XDG_STATE_HOME/velto, else ~/.local/state/velto; a
// folder there that is not this account's, or that others may write, is not used. Root is an
// account like any other.
//
// What it keeps is what only this account may say of itself:
// - each run's book ("ordner-<token>", mode 0600) of the folders the run makes: what each folder
//   is (device, node, birth), the folder it was made in (device, node), its name and the side
//   name it was made under. A line is appended, and synced, before the folder is put at its name;
//   a removal is a line of its own. The run holds the system's lock on its book as long as it
//   runs (the system drops it when the run dies, as it drops the locks of a change), and its book
//   goes when it ends cleanly. A book nobody holds the lock of is the book of a run that is gone:
//   what it names still standing where it was made is this account's leftover, and only that is
//   ever emptied or removed as a leftover, never what merely carries a leftover's name.
// - the leftovers of others the user was told of ("genannt"), so that each is named once.
// Where the folder cannot be used (no home, another account's folder) nothing is kept: no
// leftover is proven this account's, and each is named once per run.
#include <QByteArray>
#include <QString>

#include <compare>
#include <cstdint>

#include <sys/types.h>

namespace velto {

// What a folder is: device, node and, where the file system tells it, the moment it was made
// (0 otherwise). A folder removed gives its node up; a later folder given that node is another
// one, told apart by its birth.
struct OrdnerKennung {
    dev_t geraet = 0;
    ino_t knoten = 0;
    int64_t geborenS = 0;
    uint32_t geborenNs = 0;
    auto operator<=>(const OrdnerKennung&) const = default;
};

// The folder `k` this run made in the folder `oben` (device, node) as `name`, made first under
// `seitenName` and put at its name afterwards: written into this run's book, and synced there
// where `sichern` (a kill loses no line the system was given; a crash of the computer may lose
// an unsynced one, whose folder is then named once instead of removed).
void LaufOrdnerEintragen(const OrdnerKennung& k, dev_t obenGeraet, ino_t obenKnoten, const QByteArray& name,
                         const QByteArray& seitenName, bool sichern = true);
// The same into the book of the run `kennung`: a test stands in for a run of this account that
// is gone. False where the book cannot be written.
bool LaufOrdnerEintragenFuer(const QString& kennung, const OrdnerKennung& k, dev_t obenGeraet, ino_t obenKnoten,
                             const QByteArray& name, const QByteArray& seitenName);
// The folder of device and node removed (by this run, or as a gone run's leftover): off the books
// that name it.
void LaufOrdnerWeg(dev_t geraet, ino_t knoten);

// Whether a run of this account that is gone made the folder `k`, standing in the folder `oben`
// (device, node) as `name` (its name or the side name it was made under).
bool VonToterLaufGemacht(const OrdnerKennung& k, dev_t obenGeraet, ino_t obenKnoten, const QByteArray& name);

// Whether the user was told already of the leftover `k` (another account's, left as it is); and
// that he is told now. Known across runs, through the state folder.
bool RestSchonGenannt(const OrdnerKennung& k);
void RestGenannt(const OrdnerKennung& k);

// The state folder's path, as it is used (empty where it cannot be).
QString KontoordnerPfad();

} // namespace velto

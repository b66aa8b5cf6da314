#pragma once
// The program's own temporary and partial files (the side files and the journal of a change,
// an archive being written, the part of a backup or an export, a presence file being written)
// are made as new files only: created exclusively, never through a symbolic link, under a name
// no one can guess, and renamed into place once complete. Someone who can write to a shared
// data or export folder may plant a link or a file at a name the program is about to use; the
// create then fails and the writer reports it, and nothing the link leads to is opened, let
// alone emptied.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

struct stat;

namespace velto {

class OffenerOrdner;
class Ordnerplatz;

// A part of a file name that no one can guess: 20 letters and digits drawn from the system's
// random source (about 100 bits).
QString UnerratbarerNamensTeil();

// The name of a side file of this program for `name`: ".velto-tmp-<token>-<unguessable>-<name>"
// (AustauschNebenPraefix, JournalKennung), so that backups, archives and folder scans leave it
// out and the load of a data set knows whose it is.
QString NebenDateiName(const QString& name);

// Creates the file `name` in the folder `ordner` as it was opened (whatever stands at the
// folder's name meanwhile) and opens it for writing, only when nothing stands at that name: a
// file, a folder or a link there (even one that leads nowhere) refuses it, and a link is never
// followed. The file gets its rights as NeueDateiRechteGeben gives them. The open descriptor
// (close-on-exec) is the caller's to close; -1 with *fehler when the file was not created: a
// link or file at the name is named with the path, any other failure by its folder and reason.
// There is no form by path: a file is made only in a folder opened once for the action.
int NeueDateiOeffnen(const OffenerOrdner& ordner, const QString& name, QString* fehler = nullptr);
// The same at a place whose folder is opened already (Ordnerplatz: within an operation the folder
// it opened once, else the held folder the place lies in), so that a file made beside others of
// one operation opens its folder no second time.
int NeueDateiOeffnen(const Ordnerplatz& platz, QString* fehler = nullptr);

// The rights of a file just created as `fd` at `pfad`, so that a folder that several accounts
// share stays usable by all of them whatever the umask of the account that writes:
// - a file that stands for a data file (the new content or the kept copy of a change,
//   NebenDateiVorbild) takes that file's rights: its mode and, where this process may set it,
//   its group (its owner too where the process runs as the system's administrator); a group
//   that cannot be set gets no more than everybody;
// - any other file (one with no predecessor) has what the umask leaves of 0666, and in a
//   group-writable folder of whose group it is (or can be made) the folder's group rights
//   besides, as the files beside it have them.
// Nothing is made wider than the file or the folder it comes from. `vorbild`: the data file the
// file stands for where its name does not tell it.
void NeueDateiRechteGeben(int fd, const QString& pfad, const QString& vorbild = QString());

// The data file a file of the program stands for, by its name: the side file of a change
// (NebenDateiName, "<name>.neu" or "<name>.alt", a part's copy "<name>@<byte>.alt") stands for
// <name> in its folder, a file in a staging folder of a change (a folder named with
// AustauschNebenPraefix) for the file at its place without that folder; empty for any other.
QString NebenDateiVorbild(const QString& pfad);
// The name of the file a side file's name carries, without prefix, token and the part that
// makes it unique: ".velto-tmp-<token>-<part>-J_3a.RTF.alt" gives "J_3a.RTF.alt".
QString NebenDateiRest(const QString& name);

// Why nothing new is created at `pfad`: the link (with where it leads) or the file or folder
// that stands there, named with the path; empty when nothing stands there.
QString NamenBesetztGrund(const QString& pfad);

// Creates the empty side file NebenDateiName(name) in the opened folder `ordner` as
// NeueDateiOeffnen does and closes it, so that its name is taken; its path, or empty with
// *fehler.
QString NeueDateiAnlegen(const OffenerOrdner& ordner, const QString& name, QString* fehler = nullptr);

// Writes `inhalt` whole as the new file `name` in the folder `ordner` as it was opened (created
// as NeueDateiOeffnen does) and syncs it to the disk. False with *fehler when it failed; a part
// written is removed, a file or link that stood at the name stays as it was.
bool NeueDateiSchreiben(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt,
                        QString* fehler = nullptr);

// Replaces the file `name` in the folder `ordner` as it was opened whole by `inhalt`: written
// and synced as a new file in the run's own folder beside it (LaufOrdnerNeben) under a side name
// of its own (NebenDateiName, made as NeueDateiOeffnen makes it), with the rights and group of the
// file it replaces or, where there is none, those its folder gives (NeueDateiRechteGeben), then
// renamed into place and checked to be the file written (GeschriebenesEinsetzen: where it is not,
// the old file is put back and the write refused, naming what stood there); so a reader finds the old file or the new one
// whole, and a folder several accounts share stays usable by all of them whatever the umask of
// the one that writes. Every file the program writes whole into a data folder is written here.
// A link at the name stays: the file it leads to is replaced where it lies in the folder (or
// below it); a link out of the folder is never written through. A file this account may not
// write is refused as it stands. False with *fehler (named by its folder, or the file refused)
// when it failed; the old file is then as it was, and no side file stays.
bool DateiGanzErsetzen(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt,
                       QString* fehler = nullptr);
// The same at a place whose folder is opened already (see NeueDateiOeffnen). `offen`, when
// given, receives the new file's descriptor once it has its name (open to be read and written,
// the caller's to close), so that a reader of what was written need not open it again.
bool DateiGanzErsetzen(const Ordnerplatz& platz, const QByteArray& inhalt, QString* fehler = nullptr,
                       int* offen = nullptr);

// Makes the new file `name` in the open folder `ordnerFd` (whose path is `ordner`) as a new file
// of the program: exclusively, no link followed, with the rights NeueDateiRechteGeben gives a
// file with no predecessor before it has its name (made without a name and then linked in, or
// where the file system cannot, under the name of a file being made, which the sweep of the
// folder removes, and then renamed), so that a program killed at any step leaves no file at the
// name that other accounts of the folder cannot use. `fuellen`, when given, writes (and syncs)
// the content first (false with errno when it failed): the file is whole from its first moment
// under its name. The open descriptor (close-on-exec), the caller's to close; -1 with errno
// (EEXIST: a file, folder or link stands at the name). Every new file of the program is made so:
// NeueDateiOeffnen, NeueDateiSchreiben, DateiGanzErsetzen and the output writer (Ausgabe.h).
int NeueDateiIn(int ordnerFd, const QString& ordner, const QByteArray& name,
                const std::function<bool(int)>& fuellen = {});

// Writes the `laenge` bytes at `daten` whole to the open descriptor `fd`, going on after
// interrupted and partial writes; false with errno set (EIO where the system wrote nothing and
// said no more) when it failed.
bool AllesSchreiben(int fd, const char* daten, qint64 laenge);

// Every folder the program makes (in a data folder, which several accounts of one group may
// share, or anywhere else) is made here, so that it stays usable by every account that may use
// the folder it is made in, whatever the umask of the account that makes it: it takes the
// rights of that folder, no narrower and no wider (its mode, setgid and sticky bits included),
// and its group where this process may set it (its owner too where the process runs as the
// system's administrator, whose folder would lock out the account the folder belonged to); in
// a group it cannot be given, the group gets no more than everybody.
// Whether the folder was made is the caller's to look at: a caller that went on without it would
// write into a folder that is not there, or report done what was not ([[nodiscard]]; the product
// code's build takes an ignored result for an error).
// The folder is made under a side name of its own in the same folder (NebenDateiName), given its
// rights there and only then put in place, and only where nothing stands at the name meanwhile
// (a folder made there by another program in between is the one; the own goes again): a program
// killed on the way never leaves a folder at the name that others cannot use.
// Makes `name` in the open folder `ordnerFd`: 0, or -1 with errno (EEXIST: something stands at
// the name, which is left as it is).
[[nodiscard]] int NeuerOrdnerIn(int ordnerFd, const QByteArray& name);
// The same for a folder of this run that only this account can enter (rights for its owner alone,
// not those of the folder it is made in): what the program writes before it names it (files
// unpacked from an archive, the run's own folder of LaufOrdnerNeben) waits there, where no other
// account can reach it.
[[nodiscard]] int EigenerOrdnerIn(int ordnerFd, const QByteArray& name);

// What the program writes before it names it (the new content of a change, a file written whole,
// an archive being packed, an output) stands in a folder of this run that only this account can
// enter, so that no other account of a shared folder can exchange it, read it or write into it
// before it has its name: made in the folder the file's name lies in (so on its file system), with
// no rights for group and others, through the one maker of such folders (EigenerOrdnerIn), under a side name
// of this run (NebenDateiName: scans, backups and archives leave it out), held by its descriptor,
// and moved to its name from there in one rename (GeschriebenesEinsetzen). A file made in it takes
// the rights the file it stands for (or the folder it is to stand in) gives, not those of this
// folder. Every action that writes in a folder shares the one such folder of the run there while
// any of them holds it; when the last lets it go it is removed, only while it is empty and its
// name still leads to it (a writer removes its own side files, through its file access, where it
// fails): what a killed run left in it is found by the recovery as the journal names it.
// What another account's recovery needs (the journal, the kept copies of what a change replaces)
// is not written here but in the folder itself, readable to the group as before.
class LaufOrdner {
public:
    ~LaufOrdner();
    LaufOrdner(const LaufOrdner&) = delete;
    LaufOrdner& operator=(const LaufOrdner&) = delete;

    // The folder itself, opened.
    const OffenerOrdner& offen() const { return *m_offen; }
    // The open folder it lies in, where the names of what is written in it are (not taken over).
    int oben() const { return m_oben; }
    // Its name there.
    QString name() const;

private:
    LaufOrdner();
    friend std::shared_ptr<const LaufOrdner> LaufOrdnerNeben(int, const QString&, QString*, bool);
    friend int LaufOrdnerOben(int, struct ::stat*);
    std::unique_ptr<OffenerOrdner> m_offen;
    int m_oben = -1;
    std::shared_ptr<struct ::stat> m_obenStand;
    QByteArray m_name;
    // This program's lock in the folder above, held from before the folder is made until after
    // it is gone: what others' sweeps find there lies under a lock they find held.
    std::shared_ptr<void> m_sperre;
};
// What holds this program's lock of its changes in the open folder `ordnerFd` (path `ordner`)
// while the returned object lives; nullptr where it cannot be held. The layer of locks gives it
// (a run's own folder, made below that layer, lies under the lock as every file the program
// makes in a shared folder does).
using LaufOrdnerSperre = std::function<std::shared_ptr<void>(int ordnerFd, const QString& ordner)>;
void setLaufOrdnerSperre(LaufOrdnerSperre sperre);
// The run's own folder in the open folder `ordner`, made where none is held: shared with every
// other action of the run that holds it there now. nullptr, with *fehler naming the folder and why,
// where it cannot be made (a folder this account may not write). `ordner` being such a folder
// itself, that folder is given: what is written there is named from there.
std::shared_ptr<const LaufOrdner> LaufOrdnerNeben(const OffenerOrdner& ordner, QString* fehler = nullptr);
// The same in the open folder `ordnerFd` (not taken over), whose path is `ordner`.
// `sperren`: under this program's lock in `ordnerFd` (LaufOrdnerSperre), for a folder others
// look into; the whole-file writer, which writes where its caller's change or run already keeps
// others out, makes it without.
std::shared_ptr<const LaufOrdner> LaufOrdnerNeben(int ordnerFd, const QString& ordner, QString* fehler = nullptr,
                                                  bool sperren = true);
// The folder the open folder `ordnerFd` lies in where it is such a folder of this run (held by an
// action now), else -1; *obenStand (when given) what that folder was as the run's folder was made
// in it, not asked of the system again.
int LaufOrdnerOben(int ordnerFd, struct ::stat* obenStand = nullptr);
// A folder known by its path alone (one the user chose: an export's target, a medium, a folder
// on it; or a folder of the program outside a data folder) opened once for an action and handed
// on opened: reached as OffenerOrdner::oeffnen reaches it; where it is missing, the nearest
// folder above it that stands is opened so and every missing folder made from the one above it
// as opened (OrdnerAnlegen(oben, name)). What the action makes and writes in it goes through
// what was opened, so that a folder renamed or swapped for a link at its name meanwhile never
// sends a file elsewhere. Not open, with *fehler ("Der Ordner ... kann nicht angelegt werden.
// <why>"), when it cannot be.
[[nodiscard]] OffenerOrdner OrdnerOeffnenOderAnlegen(const QString& pfad, QString* fehler = nullptr);
// Makes the folder `name` (one name, or several with '/' between them, each made in the one
// before) in the opened folder `oben` so, or enters the one that stands there, never through a
// link at a name, and hands it on opened; not open, with *fehler as above, when it cannot be.
// The form for every folder in or below a data folder: made from its parent as opened.
[[nodiscard]] OffenerOrdner OrdnerAnlegen(const OffenerOrdner& oben, const QString& name, QString* fehler = nullptr);
// Gives the file `name` in the opened folder `ordner` (a copy the program just wrote of the data
// file `vorbild`, such as a kept version of a file a change replaced) the rights of `vorbild` as
// NeueDateiRechteGeben gives them; with `vorbild` empty, those of a new file of the program
// there. A link at the name is not followed.
void DateiRechteWie(const OffenerOrdner& ordner, const QString& name, const QString& vorbild);

// Whether `name` is that of a folder or file being made (left by a program killed while it made
// it): no part of any change, removed by the sweep of the folder's side files.
bool IstWerdenderOrdner(const QString& name);
// Whether `name` is that of a run's own folder (LaufOrdnerNeben): what it holds are side files of
// that run, set aside as such where its run is gone.
bool IstLaufOrdner(const QString& name);

// For tests only: the name parts UnerratbarerNamensTeil gives from now on (empty: the random
// ones again), so that a test can plant a link at the very name the program will create.
void setNamensTeilQuelle(std::function<QString()> quelle);
// For tests only: called with the side name at each step of making a folder (made under it;
// given its rights there) and of a whole file's write (its new content written and synced
// beside it), so that a test can end the process or remove the side name between the steps;
// empty: none.
// DateiBenannt: a new file has just got its name (NeueDateiIn), with its path.
enum class NeuSchritt { OrdnerAngelegt, OrdnerRechteGegeben, ErsatzGeschrieben, DateiBenannt };
void setNeuSchrittHaken(std::function<void(NeuSchritt, const QString&)> haken);
// For tests only: false makes every new file under the name of a file being made, as on a file
// system that makes no file without a name; true (the default) again.
void setOhneNamenAnlegen(bool ja);

} // namespace velto

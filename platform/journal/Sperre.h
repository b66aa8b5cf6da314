#pragma once
// The operating-system lock of a change. A program making a change in a folder holds a lock
// on a lock file of its own in that folder (".velto-journal-sperre.<token>") from before the
// first side file of the change is written until its journal and the last side file are gone.
// The lock is an open-file-description lock on the whole file: the system drops it when the
// holder dies, on this computer as over a network share, and it is not lost when the program
// closes some other descriptor of the file (as a process-owned POSIX lock would be).
//
// So a journal or side file whose token's lock is free belongs to no change that is running:
// it was left over, whoever finds it and however old it is. A program taking such a change
// over (to finish it, take it back or set it aside) takes the lock itself first; a second one
// then finds it held and leaves the change to the first.
//
// The lock file holds no bytes (so it is whole from its first byte) and goes with the lock:
// its holder removes it while still holding it. Whoever opens it by its name checks, once it
// holds the lock, that the name still leads to the file it locked; otherwise the holder had
// removed it meanwhile and it tries again.
#include "platform/journal/Namen.h"

#include <QString>

namespace velto {

class OffenerOrdner;

// The name of the lock file of the changes of the program with token `kennung`
// (JournalSperrPraefix and the token).
QString JournalSperrName(const QString& kennung);
// The token a lock file's name carries; empty for any other name.
QString JournalSperrKennung(const QString& name);

class JournalSperre {
public:
    enum Art {
        Warten,    // the program's own changes: waits while another program takes one of its
                   // changes back
        Versuchen, // taking over what a program left: only when the lock is free at once
    };
    // Holds the lock of the changes of `kennung` in `ordner` for its lifetime. Locks of one
    // program on one folder nest: the inner ones share the outer one's file. Versuchen never
    // takes a lock this program holds already (its running change).
    explicit JournalSperre(const QString& ordner, const QString& kennung = JournalKennung(), Art art = Warten);
    // The same in the folder opened (the lock file made and removed from it, whatever is put at
    // the folder's name meanwhile).
    explicit JournalSperre(const OffenerOrdner& ordner, const QString& kennung = JournalKennung(), Art art = Warten);
    // The same in the open folder `ordnerFd` (not taken over), whose path is `ordner`.
    JournalSperre(int ordnerFd, const QString& ordner, const QString& kennung = JournalKennung(), Art art = Warten);
    ~JournalSperre();
    JournalSperre(const JournalSperre&) = delete;
    JournalSperre& operator=(const JournalSperre&) = delete;

    bool gehalten() const { return !m_pfad.isEmpty(); }
    // Not held: why (a folder that cannot be written, a file system without locks); empty
    // when another program holds it.
    const QString& fehler() const { return m_fehler; }

private:
    void nehmenIn(int ordnerFd, const QString& ordner, const QString& kennung, Art art);

    QString m_pfad; // the lock held, by its folder as the system resolves it
    QString m_fehler;
};

// What can be told of the lock of the changes of `kennung` in `ordner`, from what can be read
// of its file: free (no file, or a file nobody holds a lock on), held (by its program in a
// change, or by a program taking one of its changes over; this program's own lock included),
// or not testable: the name is a link, a folder or anything but a plain file, the file cannot
// be opened by this user, or its file system has no locks. `grund` says which, naming the file.
struct JournalSperrZustand {
    enum Art { Frei, Gehalten, Unpruefbar };
    Art art = Frei;
    QString grund; // Unpruefbar: why, naming the lock file
    bool fremderBesitzer = false; // Unpruefbar: a file this user may not open (another user's)
};
JournalSperrZustand JournalSperreZustand(const QString& ordner, const QString& kennung);
// Whether this program holds the lock of the changes of `kennung` in `ordner`: its own change
// runs, or it is taking over one that program left.
bool JournalSperreHierGehalten(const QString& ordner, const QString& kennung);

// Waits until the lock of the changes of `kennung` in the opened folder `ordner` is free, for a
// program known to be gone: a killed program's locks are freed one after the other as the system
// closes its files, so the lock of its changes may still be held a moment after its write lock
// was found free.
// Taken and given back at once (its file goes with it); at most as long as JournalSperre waits.
void JournalSperreAbwarten(const OffenerOrdner& ordner, const QString& kennung);

// Called, where set, once a lock file is made and before it has its rights: a test stops its
// program there to see what a program killed at that moment leaves at the lock's name.
extern void (*SperrDateiAngelegt)();

// The rights of a lock or bookkeeping file this program has just created exclusively as `fd`
// in `ordner`, set explicitly rather than left to the creator's umask: everybody who may read
// the folder may open and test it, and everybody who may write the folder may take it (the
// group of a group-writable folder becomes its group where the creator belongs to it).
void SperrDateiRechteSetzen(int fd, const QString& ordner);
// The same for the open folder `ordnerFd`.
void SperrDateiRechteSetzenIn(int fd, int ordnerFd);

// The system's lock as these locks take it, for other lock files of the program (the data
// set's write lock): an open-file-description lock on the whole of the open file `fd`, for
// writing (exclusive) or reading (shared), taken at once or not at all. False (errno) when
// another holds one that conflicts (EAGAIN, EACCES) or the file system has none.
bool SystemsperreSetzen(int fd, bool schreiben);
// Whether the open file `fd` is the one the name `pfad` leads to now (a link not followed):
// one whose holder removed it before this program got its lock is no lock of anyone.
bool NochUnterDemNamen(int fd, const QString& pfad);

} // namespace velto

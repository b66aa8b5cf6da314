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

namespace velto {

// A part of a file name that no one can guess: 20 letters and digits drawn from the system's
// random source (about 100 bits).
QString UnerratbarerNamensTeil();

// The name of a side file of this program for `name`: ".velto-tmp-<token>-<unguessable>-<name>"
// (AustauschNebenPraefix, JournalKennung), so that backups, archives and folder scans leave it
// out and the load of a data set knows whose it is.
QString NebenDateiName(const QString& name);

// Creates the file `pfad` and opens it for writing, only when nothing stands at that name: a
// file, a folder or a link there (even one that leads nowhere) refuses it, and a link is never
// followed. The file gets the rights the umask leaves of 0666. The open descriptor
// (close-on-exec) is the caller's to close; -1 with *fehler when the file was not created: a
// link or file at the name is named with the path, any other failure by its folder and reason.
int NeueDateiOeffnen(const QString& pfad, QString* fehler = nullptr);

// Why nothing new is created at `pfad`: the link (with where it leads) or the file or folder
// that stands there, named with the path; empty when nothing stands there.
QString NamenBesetztGrund(const QString& pfad);

// Creates the empty side file NebenDateiName(name) in `ordner` as NeueDateiOeffnen does and
// closes it, so that its name is taken; its path, or empty with *fehler.
QString NeueDateiAnlegen(const QString& ordner, const QString& name, QString* fehler = nullptr);

// Writes `inhalt` whole as the new file `pfad` (created as NeueDateiOeffnen does) and syncs it
// to the disk. False with *fehler when it failed; a part written is removed, a file or link
// that stood at the name stays as it was.
bool NeueDateiSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler = nullptr);

// Writes the `laenge` bytes at `daten` whole to the open descriptor `fd`, going on after
// interrupted and partial writes; false with errno set (EIO where the system wrote nothing and
// said no more) when it failed.
bool AllesSchreiben(int fd, const char* daten, qint64 laenge);

// For tests only: the name parts UnerratbarerNamensTeil gives from now on (empty: the random
// ones again), so that a test can plant a link at the very name the program will create.
void setNamensTeilQuelle(std::function<QString()> quelle);

} // namespace velto

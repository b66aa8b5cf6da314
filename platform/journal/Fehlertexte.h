#pragma once
// The system's failures in the program's words: what a failed call reports by its number, what
// stands at a name that is no plain file, and why an account may not read, write or make a file,
// named with owners, groups and rights. The system's own text (English, or in the words of the
// machine's language) never reaches a message.
#include <QString>

#include <sys/types.h>

namespace velto {

// Why a link in a file's folder that leads to `ziel` (in the folder), where another link
// stands, is not followed, in words to follow the file's name: a chain of links is refused by
// every reader and writer alike.
QString LinkWeiterGrund(const QString& ziel);

// A failure the system reports by its number `e`, in the program's words, for a line "<name>:
// <why>" ("nicht vorhanden", "Sie haben keine Berechtigung dazu"): the system's own text
// (English, or in the words of the machine's language) never reaches a message. Every reason
// these readers give is in these words, and a link that leads nowhere is named as such with
// where it points.
QString SystemFehlerGrund(int e);

// What stands at a name that is not a plain file (of the kind in `modus`), in words to follow
// the file's name: "keine gewöhnliche Datei, sondern ein Ordner".
QString KeineGewoehnlicheDatei(mode_t modus);

// A link in words: "eine Verknüpfung auf <ziel>", or, where its target could not be read (the link
// gone or exchanged again meanwhile), that this is so; never a link "auf" nothing.
QString VerknuepfungAufText(const QString& ziel);

// The reason of a failed file operation (errno) in the user's words as a sentence of its own:
// SystemFehlerGrund's words, e.g. "Auf dem Datenträger ist nicht genug Platz frei."
QString DateiFehlerGrund(int fehlerNr);
// The message of a failed write into `ordner`: names the folder, never a side file. Where the folder
// cannot be reached (missing, or something else at its name or on its way) it names what stands
// there: the folder moved away, a link with its target, a file.
QString OrdnerFehlerText(const QString& ordner, int fehlerNr);
// The message of a file `pfad` that could not be opened for reading, in the user's words, the
// system asked again why: one this user may not read is named with the user it belongs to.
QString DateiLesenFehlerText(const QString& pfad);
// Why this account may not read (schreiben false) or write the file `pfad`, in the user's words:
// the file, its owner, group and rights, this account, and what the coordinator can do. A file
// that is not there is told by its folder: who may make files in it. Empty when nothing there
// refuses this account (the file or its folder can be read and written).
QString ZugriffVerweigertText(const QString& pfad, bool schreiben);
// Why this account may not make a folder in `ordner` (errno EACCES or EPERM there): the folder,
// its owner, group and rights, this account, and what the coordinator can do; empty when the
// folder cannot be looked at.
QString OrdnerVerweigertText(const QString& ordner);

} // namespace velto

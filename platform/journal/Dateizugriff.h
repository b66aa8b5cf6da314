#pragma once

// The file access of the journal (Dateizugriff, declared with the journal's interface): the system's
// own, and what the journal's steps, its text and its recovery ask of a file or folder at a place.
// Every step of a change goes through a Dateizugriff, so a test's access can count and stop it.
#include "platform/journal/Journal.h"

#include <QString>
#include <QStringList>

class QFile;
struct stat;

namespace velto {

class Ordnerplatz;

namespace journalintern {

// Why `pfad` was not read: what stands there when it is no plain file (`art`, as
// GewoehnlicheDateiZumLesen gave it), else the system's words with the file's owner.
QString lesenFehler(const QString& pfad, const QString& art);
// The plain file at the place opened for reading into `f` from its start; *st (when given):
// what was opened. False with *grund otherwise.
bool zumLesenAm(QFile& f, const Ordnerplatz& p, QString* grund, struct stat* st = nullptr);
// Whether something stands at the path or the place (a link that leads nowhere too).
bool da(const QString& pfad);
bool daAm(const Ordnerplatz& p);
// Whether a name of a journal passes through a symbolic link on its way from the folder (its
// last part too); linkImWeg: the folders on the way only, and the name itself where `istZiel`
// is false.
bool linkImPfad(const QString& ordner, const QString& rel);
bool linkImWeg(const QString& ordner, const QString& rel, bool istZiel);
// The file at `p` removed through `fs`; *fehler names it otherwise.
bool entfernenAm(Dateizugriff& fs, const Ordnerplatz& p, QString* fehler);
// A staging folder (or a side file) at the place `p`, removed only where this account proves it
// made it; what stays is named in *stehen (when given) and is no failure.
bool ordnerEntfernen(Dateizugriff& fs, const Ordnerplatz& p, QString* fehler, QStringList* stehen = nullptr);
bool ordnerEntfernen(Dateizugriff& fs, const QString& pfad, QString* fehler, QStringList* stehen = nullptr);

} // namespace journalintern

} // namespace velto

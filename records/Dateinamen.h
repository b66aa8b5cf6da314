#pragma once
// File names and whole-file writes shared by all parts of the program.
//
// Data sets come from Windows, where "BEMPERS.DAT" and "Bempers.DAT" are one file: a file
// is found in its folder whatever the case of its name, and a new file gets the name as
// the program spells it. Names built from record fields go through SicherName, and a file
// that replaces another is written beside it and renamed over it.
#include "platform/journal/DateiLesen.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velto {

class OffenerOrdner;
class Ordnerplatz;

// --- Case-insensitive names ---

// The path of the file `name` in `folder` (which ends in "/"): the existing entry whose
// name matches without regard to case (an exact match first), else folder + name as given.
QString DateiImOrdner(const QString& folder, const QString& name);
// The same for a full path: only the last part (the file name) is matched without case.
QString DateiPfad(const QString& path);
// For a caller that found nothing at `path` as spelled: the path of the entry of its folder
// whose name matches without regard to case; empty when there is none other than the name as
// spelled. Only then are the folder's names looked up: a file that stands at the name the
// program gives costs one look for its place, not two.
QString AndereSchreibweise(const QString& path);
// The plain file `path` read whole (GewoehnlicheDateiLesen), found whatever the case of its
// name: read at the name as spelled first, and only where nothing stands there at a spelling in
// another case. *gefunden (when given): the path read, else the path as given (where a new file
// gets its name).
GeleseneDatei GefundeneDateiLesen(const QString& path, qint64 hoechstens, LinkHinaus link = LinkHinaus::Folgen,
                                  QString* gefunden = nullptr);
// The same at a place already found (Datenordner.h): another spelling is looked for in its
// folder as it was opened, never by the path again.
GeleseneDatei GefundeneDateiLesen(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link = LinkHinaus::Folgen,
                                  QString* gefunden = nullptr);
// Whether a file of that name exists in its folder, whatever the case of its name (a link
// that leads to a file counts, wherever it leads: its readers say why they refuse it).
bool DateiVorhanden(const QString& path);
// The size in bytes of the file (found without regard to case), -1 when it does not exist or
// is a link out of a data folder, which no reader reads.
qint64 DateiGroesse(const QString& path);

// The list of the cards the class runs of a day did not make, in the data folder: written whole
// by the runs, kept with the data set by its backups.
inline const QString NichtErstelltName = QStringLiteral("Zeugnisdokument_nicht_erstellt.txt");

// --- Names built from record fields ---

// Makes a text usable as one file or folder name inside a folder: "/" becomes "-" (as the
// program has always written class names like "5/1"), "\" becomes "-" as well, control
// characters and NUL become "_", and a run of two or more dots (or a name that is only
// ".") becomes underscores, so no name can leave its folder. Ordinary names stay as they are.
QString SicherName(const QString& name);
// The program's name for the same helper.
inline QString StrichName(const QString& name) { return SicherName(name); }

// --- Whole-file writes ---

// Writes `content` as the file `path` (its existing spelling is kept when one exists in
// another case) through the one whole-file writer (DateiGanzErsetzen, NeueDatei.h): into a
// side file of the same folder, with the rights and group of the file it replaces or those
// its folder gives, renamed over the old file only when complete, so the old file survives
// any failure. On failure *error holds the reason. A link out of the folder is not written
// through: refused, with the reason in *error. `offen`: as DateiGanzErsetzen's; *ort (when
// given): the path written, with the spelling kept. The folder is looked up once.
bool DateiErsetzen(const QString& path, const QByteArray& content, QString* error = nullptr, int* offen = nullptr,
                   QString* ort = nullptr);
// The same at a place already found (Datenordner.h): nothing is looked up again, the name
// written as the place holds it.
bool DateiErsetzen(const Ordnerplatz& platz, const QByteArray& content, QString* error = nullptr,
                   int* offen = nullptr, QString* ort = nullptr);

// Text files of the program are Windows-1252 with CR LF line ends.
QByteArray TextZeilen(const QStringList& lines);
bool TextDateiSchreiben(const QString& path, const QStringList& lines, QString* error = nullptr);
// The same, as `name` in the folder `ordner` as it was opened.
bool TextDateiSchreiben(const OffenerOrdner& ordner, const QString& name, const QStringList& lines,
                        QString* error = nullptr);
// Splits Windows-1252 bytes into lines at CR LF, LF or CR; a last line without line end
// counts, an empty last line after the final line end does not.
QStringList TextZeilenLesen(const QByteArray& bytes);

// A folder path with "/" at its end.
QString MitSchraegstrich(const QString& folder);

} // namespace velto

#pragma once
// Folder services: the file TCLASSZ that names the data folder (line 1) and the documents
// folder (line 2, only when there is one), the change of data set through its school-record
// file, and the creation of whole folder paths. Names built from record fields for such
// paths go through SicherName (records/Dateinamen.h), which StrichName is.
#include "platform/journal/Datenordner.h"
#include "records/VlGlobal.h"

#include <QString>

namespace velto {

// TCLASSZ lives in the start folder (the command-line folder, else the program folder): the
// start-up reads it there and the data-file change writes it there. A folder that lies inside
// the folder TCLASSZ stands in is written relative to it, and a relative entry is read
// relative to it, so a copied or moved program folder keeps naming its own data set.
//
// Reads TCLASSZ in folder by whole lines, so a folder path with a comma survives. The data
// folder gets its "/" at the end. False when there is no TCLASSZ or it names no data folder.
bool TclasszLesen(const QString& folder, QString& datPfad, QString& dokPfad);
// Writes TCLASSZ in folder (replaced only when complete): the data folder, then the
// documents folder when it is not empty. False with *fehler set when it could not be written.
bool TclasszSchreiben(const QString& folder, const QString& datPfad, const QString& dokPfad,
                      QString* fehler = nullptr);

// The data-file change: the user picks the school-record file "ALDATZ.DAT" of another data
// set (initial folder: startOrdner, or folder when empty); its folder becomes DatPfad and is written to TCLASSZ in
// folder together with DokPfad. Result 0 on success, -1 when the user cancelled or TCLASSZ
// could not be written ("Datei Tclassz ist schreibgeschützt. Datendatei wechseln nicht
// möglich."); DatPfad then stays. A file of another name or an empty ALDATZ.DAT is refused
// with its message and the dialog comes again.
void DatendateiWechseln(VlGlobal& g, const QString& folder, qint16& ergebnis, const QString& startOrdner = QString());

// Creates every folder of path that is missing (the current folder stays as it is). True
// when the whole path exists afterwards; otherwise "Fehler bei Erstellen des Verzeichnisses
// auf dem Ziellaufwerk." (title "SETUP") and false.
[[nodiscard]] bool PfadAnlegen(const QString& path);

// The user's own folder for data sets and documents on this computer: "Zeugnisse" in the home
// folder, ending in "/". The first start makes its data folder there, and the choice window
// offers the data folders found there as well as those of the start folder.
QString EigenerZeugnisOrdner();
// The same without a message, the folder handed on as made (or entered): what is written into it
// while it is held lands in it, whatever is put at its name meanwhile.
[[nodiscard]] OffenerOrdner ErstelleVerz(const QString& path);

} // namespace velto

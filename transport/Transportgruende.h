#pragma once
// Why a step of the transport failed, in the user's words: files that could not be written into
// a folder, an archive that was not unpacked. Below the pack, the restore, the export and the
// read-back, which all say it.
#include <QString>

namespace velto {

class ZipArchiv;

// Why files could not be written into `ordner` (naming it): the folder is missing, cannot be
// written (rights, write protection), or its medium has less room than `benoetigt` bytes.
QString SchreibFehlerGrund(const QString& ordner, quint64 benoetigt);

// Why an archive was not unpacked into `ordner`, for the user: names the colliding entries,
// the damaged entry, that the archive is larger than report data can be, or why the folder
// could not take the files (rights, a full medium).
QString EntpackFehlerGrund(const ZipArchiv& z, int fehler, const QString& archivPfad, const QString& ordner);
// Why nothing is unpacked into the folder `ordner`: a link stands at its name.
QString ZielVerknuepfungText(const QString& ordner);

} // namespace velto

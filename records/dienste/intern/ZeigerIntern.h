#pragma once
// Shared by the index operations (Zeiger.cpp, Einordnen.cpp, Klassen.cpp, LadeDaten.cpp):
// the data file of an index opened for one operation, with the file-error box on failure.
#include "records/Dateien.h"
#include "records/dienste/Zeiger.h"

#include <QByteArray>
#include <QString>

namespace velto::zeiger {

// The index's data file as the program spells its name, in its folder: the open finds the
// file whatever the case of its name, so that a lookup resolves the name once (and within a
// SatzDateienKlammer only its first time).
QString DatenOrt(const VlGlobal& g, ZeigerArt art);

// The record buffer of the index's data file in the shared state.
SatzBasis& Puffer(VlGlobal& g, ZeigerArt art);
// The blank record of the index's data file.
const QByteArray& LeerSatz(ZeigerArt art);

// A record file opened for one operation. Every failure goes through the file-error box
// (Retry repeats); after Cancel the operation gives up.
class Datendatei {
public:
    // Opens path (created empty when missing). False after Cancel.
    bool oeffnen(const QString& path, int satzLaenge);
    // The same for records read to be shown (a class's pupils, the pupil taken), except that an
    // open that meets what the load has reported at the file's name (NichtGelesenGesagt) gives
    // up at once: the load's box was the report of it. A change opens with oeffnen, so that a
    // save that fails is always told.
    bool lesenOeffnen(const QString& path, int satzLaenge);
    // Borrows a file the caller keeps open under a number of the shared file table.
    bool leihen(VlGlobal& g, qint16 nr, int satzLaenge);
    // Record n; a record past the end, or a number below 1, gives `leer`. False after Cancel.
    bool lesen(qint64 n, QByteArray& satz, const QByteArray& leer);
    bool schreiben(qint64 n, const QByteArray& satz);
    qint64 laenge() const;
    // The path opened: the file's name as found in its folder.
    QString pfad() const { return m_datei ? m_datei->pfad() : QString(); }
    void schliessen();

private:
    bool oeffnen(const QString& path, int satzLaenge, bool gesagtGenuegt);

    SatzDatei m_eigen;
    SatzDatei* m_datei = nullptr;
};

// Replaces the whole file at path with bytes (under the caller's write lock) and remembers
// what this program wrote; a failure shows the file-error box, whose Retry writes again.
// False after Cancel.
bool GanzErsetzen(VlGlobal& g, const QString& path, const QByteArray& bytes);

// The box's text for a file of an index (the index itself or its data file) that is not read
// for what stands at its name (`was`: a link out of its folder and where it leads, a pipe, a
// folder, in the readers' words): the file, what stands there and the way out. The index is
// not at fault, and no reorganisation mends it.
QString NichtGelesenText(const QString& pfad, const QString& was);
// What keeps the data file of an index at `pfad` from being read for what stands at its name
// (NichtGelesenText's `was`); empty for a plain file in its folder, or nothing there.
QString DatenDateiNichtGelesen(const QString& pfad);
// The load's check of the data file at `pfad` (its path as found, ZeigerDatenPfad): `was`
// (empty: it is read) stands there and the load has said so in its box. Until the load checks
// the file again, an open of it that fails for that very reason while it still stands there
// gives up as after Cancel, without a file-error box of its own: one fault, one report
// (Datendatei::lesenOeffnen).
void NichtGelesenGesagt(const QString& pfad, const QString& was);

} // namespace velto::zeiger

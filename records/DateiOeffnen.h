#pragma once
// The shared file opener of the program's procedures, its file-error box, and the files
// that stay open while a data set is loaded.
#include "records/VlGlobal.h"

#include <QString>

namespace velto {

// Opens `name` (a full path, found without regard to case) in mode 1-6 (DateiModus) under
// the next free file number. Answers the number (> 0); -1 when the open failed and the user
// chose Cancel in the file-error box; 0 when it failed with an error outside the box's
// table (the box then shows the system's description of it). Retry repeats the open under
// the same number.
qint16 DateiOeffnen(VlGlobal& g, const QString& name, qint16 modus, qint16 satzLaenge);

// The file-error box "Disk Error" for the failure that just happened in g.Dateien: 0 when
// the user chose Retry, 2 for Cancel, 3 for a failure outside the table (shown with the
// system's description; Retry answers 0 there as well).
qint16 DateiFehler(VlGlobal& g, const QString& name);
qint16 DateiFehler(const QString& name, const DateiFehlerInfo& fehler);

// The box's text for a code of its table, with name in front where the table has it; an
// empty string for a code outside the table.
QString DateiFehlerText(int code, const QString& name);

// Opens ALDATZ.DAT (DateiNrALDATZ) and KLALISTN.PNT (DateiNrKLALISTN) of the data folder
// shared, and makes sure BEMPERS.DAT exists (opened once and closed again). False when one
// of them cannot be opened: all files are closed then, and the caller ends the program.
bool StammDateienOeffnen(VlGlobal& g);

// Closes every file of the program, forgets the numbers of the kept-open ones and marks the
// data set as no longer open to work on (VlStand::DatensatzGeladen): the one way the data set is
// closed, for a reload, for the program's end, or because one of its files cannot be opened.
void DatensatzSchliessen(VlGlobal& g);
// The same for a change that replaces the data set's files and loads the set again at its end:
// the data folder the load opened stays held, so that the change reaches it from there, never
// by its path again, and the next load of g goes on in it (LadeDaten).
void DatensatzSchliessenImOrdner(VlGlobal& g);
// Whether g's data set was closed so (DatensatzSchliessenImOrdner) and not loaded nor closed
// otherwise since; the answer is taken, as the load asks it once.
bool DatensatzImOrdnerGeschlossen(VlGlobal& g);

// Record read and write through an open file number, with the file-error box on failure
// (Retry repeats). Reading past the end is no failure: it gives the blank record.
bool SatzLesen(VlGlobal& g, qint16 nr, qint64 satzNr, QByteArray& satz, int satzLaenge);
bool SatzSchreiben(VlGlobal& g, qint16 nr, qint64 satzNr, const QByteArray& satz);

template <class R>
bool SatzLesen(VlGlobal& g, qint16 nr, qint64 satzNr, R& satz)
{
    QByteArray b;
    if (!SatzLesen(g, nr, satzNr, b, R::Laenge))
        return false;
    if (b.isEmpty())
        satz.leeren();
    else
        satz.setRoh(b);
    return true;
}

template <class R>
bool SatzSchreiben(VlGlobal& g, qint16 nr, qint64 satzNr, const R& satz)
{
    return SatzSchreiben(g, nr, satzNr, satz.roh());
}

} // namespace velto

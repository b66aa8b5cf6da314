#pragma once
// Reading and writing one record of a record file for one operation, with the file-error
// box on failure (Retry repeats, Cancel gives up). A record past the end of the file reads
// as the blank record of its layout.
#include "records/Dateien.h"
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"

#include <QString>

namespace velto::stamm {

template <class R>
bool lesen(const QString& pfad, qint64 n, R& satz)
{
    for (;;) {
        SatzDatei d;
        if (d.oeffnen(pfad, R::Laenge, true)) {
            if (d.lesen(n, satz) || !d.fehler().istFehler())
                return true;
        }
        if (DateiFehler(pfad, d.fehler()) != 0)
            return false;
    }
}

// As lesen, from `d`, opened at the first read and held for the next ones: a run of records of
// one file opens it once. A failure closes it and goes the way of lesen, with its box.
template <class R>
bool lesenGehalten(SatzDatei& d, const QString& pfad, qint64 n, R& satz)
{
    if ((d.istOffen() || d.oeffnen(pfad, R::Laenge, true)) && (d.lesen(n, satz) || !d.fehler().istFehler()))
        return true;
    d.schliessen();
    return lesen(pfad, n, satz);
}

template <class R>
bool schreiben(const QString& pfad, qint64 n, const R& satz)
{
    for (;;) {
        SatzDatei d;
        if (d.oeffnen(pfad, R::Laenge) && d.schreiben(n, satz))
            return true;
        if (DateiFehler(pfad, d.fehler()) != 0)
            return false;
    }
}

// A record of a file the program keeps open under a number (ALDATZ.DAT, KLALISTN.PNT); when
// nothing is open under the number, the file `pfad` is opened for this one operation.
template <class R>
bool lesenOffen(VlGlobal& g, qint16 nr, const QString& pfad, qint64 n, R& satz)
{
    if (nr > 0 && g.Dateien.satzDatei(nr))
        return SatzLesen(g, nr, n, satz);
    return lesen(pfad, n, satz);
}

template <class R>
bool schreibenOffen(VlGlobal& g, qint16 nr, const QString& pfad, qint64 n, const R& satz)
{
    if (nr > 0 && g.Dateien.satzDatei(nr))
        return SatzSchreiben(g, nr, n, satz);
    return schreiben(pfad, n, satz);
}

} // namespace velto::stamm

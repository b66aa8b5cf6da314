#pragma once
// Look-ups the report texts share: a record at a position of a pointer index, fixed report
// texts by key, subjects by code, the pupil's subject table, and the pupil prefix.
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"

#include <QString>
#include <optional>

namespace velto {

// Reads the record whose number stands at position `pos` of the index into `satz`, opening
// and closing the data file for this one read. False for a position without a record and
// after a file error.
template <class R>
bool SatzAnStelle(VlGlobal& g, ZeigerArt art, int pos, R& satz)
{
    const int nr = ZeigerlisteVon(g, art).slot(pos);
    if (pos < 1 || nr < 1)
        return false;
    const qint16 f = DateiOeffnen(g, ZeigerDatenPfad(g, art), ModusWahlfrei, R::Laenge);
    if (f <= 0)
        return false;
    const bool ok = SatzLesen(g, f, nr, satz);
    g.Dateien.schliessen(f);
    return ok;
}

// The text (right-trimmed) of the fixed report text whose folded key ("AL VGS", "GY AJ3")
// begins with `schluessel`; nothing when there is none. Leaves the record in AktFText.
std::optional<QString> FesterText(VlGlobal& g, const QString& schluessel);

// Reads the subject with this code (its first three characters) into AktFach; the position
// of the subject in the subject index, 0 (nothing read) when the code is not there.
int FachLesen(VlGlobal& g, const QString& code);

// The message for an elective missing from the subject file; the code as stored.
void FachFehltMeldung(const QString& code);

// "Der Schüler " for GESCHLECHT "M", "Die Schülerin " for "W", "" otherwise.
QString SchuelerPraefix(const VlGlobal& g);

// Report part k of the current pupil (1..30), "" outside.
QString Teil(const VlGlobal& g, int k);
// Character i (from 1) of a text, "" past its end.
QString Zeichen(const QString& text, int i);

} // namespace velto

#pragma once
// Field validation: PruefeFeld checks an entry against its mask descriptor when a changed
// field is left, normalises it (upper case, date with dots, a code taken from the key pick
// list) and reports a rejection in one box titled "Eingabefehler". The date helpers are
// also used by the editors when they read and write stored dates (DDMMYYYY).
#include "records/VlGlobal.h"

#include <QDate>
#include <optional>
#include <QString>

namespace velto {

// Today's date: g.Heute when a clock is installed (tests), else the system's date.
QDate HeutigesDatum(const VlGlobal& g);

// The text of a validation message code; empty for a code without text.
QString FehlerText(int code);
// Box with OK, title "Eingabefehler": the input, CR LF twice, the text of the code.
void FehlerMeldung(int code, const QString& eingabe);

// 0 when every character is a digit 0-9 (an empty text passes), else 1.
qint16 NurZiffern(const QString& text);

// "day.month.year" as DDMMYYYY: the day and month get a leading zero, a year of two
// characters the century of `heute` in front. "" for an empty text or one without two dots.
QString DatumNorm(const QString& text, const QDate& heute);
QString DatumNorm(const VlGlobal& g, const QString& text);
// DDMMYYYY as DD.MM.YYYY; an empty or all-blank text becomes "". Changes text in place and
// returns the new text.
QString DatumPunkte(QString& text);
QString DatumPunkteKopie(const QString& text);

// Checks `wert` against field n of the loaded mask. Result 0: accepted, the value may be
// rewritten; 1: rejected after one message, or the key pick list was left without a choice.
// Sets g.AktFeldNr to n; the result is the check's Rueckgabe.
//
// Checks beyond the plain reading of the descriptor, so that no wrong entry slips through:
// a date must be a real calendar date with a two- or four-digit year; the school year
// accepts 1999/00; the printable-characters check looks at every character; every
// rejection has a message.
qint16 PruefeFeld(VlGlobal& g, int n, QString& wert);

} // namespace velto

#pragma once
// Input masks and field help: the loader of the mask file MASKE (one named section per
// window), the F1 routine FeldHilfe with the help file HMSK.dat, and small helpers the
// checks and windows share.
//
// MASKE section: name, P, F, P position items (read over), F field items of the form
// Bezeichnung/MinLaenge/MaxLaenge/Muss/Typ/MinWert/MaxWert/SchlKat/Frage/HilfeNr/Gross/SchlAnzeige.
// HMSK.dat section: name (the help name less ".DAT"), c, then c common lines, or with c = 0
// blocks "#n" followed by their lines; a block ends at the next item beginning with "#".
#include "records/MaskenFeld.h"
#include "records/VlGlobal.h"

#include <QString>

namespace velto {

// The title of boxes without a title of their own.
inline const QString AnwendungsTitel = QStringLiteral("Velto");

// --- Small shared helpers ---

// The text padded with blanks or cut to exactly n characters (n < 0 counts as 0).
QString AufBreite(const QString& text, int n);
// The leading number of a text as the classic Val reads it: blanks and tabs in front are
// skipped, then an optional sign, digits and a decimal part with "."; no number gives 0.
double ZahlAmAnfang(const QString& text);
// A number rounded to the nearest whole number (halves to the even one) and held to the
// 16-bit range.
qint16 ZahlAlsInt16(double value);

// --- Masks ---

// One field item of a mask section ("/" separated; missing or non-numeric parts read 0).
MaskenFeld MaskenFeldAusText(const QString& item);

// The descriptor of field n of the loaded mask; a blank descriptor for a number outside it.
MaskenFeld MaskenFeldVon(const VlGlobal& g, int n);

// Loads section `abschnitt` of PrgPfad + "MASKE" into g.MaskenFelder (replacing the table).
// False when the program cannot go on: the file could not be opened (after the file-error
// box), the section is missing ("Datei <name> nicht gefunden!") or it ends before its counts
// are read ("Maske <name> in der Datei MASKE ist unvollständig!"); the table is left as it
// was and the caller ends the program.
bool LadeMaske(VlGlobal& g, const QString& abschnitt);

// --- Field help (F1) ---

// The F1 routine for field n of the loaded mask. A coded field (SchlKat 1..199) shows the
// key pick list (g.SchlboxZeigen) preselected with the value; an entry taken becomes the
// value (its first MaxLaenge characters) and the result is 0. Any other field shows its help
// text from the section of HMSK.dat named by hilfeName less its last four characters, titled
// "Hilfe für Feld Nr: " and n, and the result is 1. A help file or section that is missing
// is reported and the program goes on (result 1, the value untouched).
// Sets g.AktFeldNr to n; the result is the routine's Rueckgabe.
qint16 FeldHilfe(VlGlobal& g, const QString& hilfeName, int n, QString& wert);

// The key pick list (g.SchlboxZeigen) for coded field d, preselected with the value padded
// to the field's width: 0 when an entry was taken (its first MaxLaenge characters become
// the value), 1 when nothing was (or no pick list is installed); the value is then kept.
qint16 SchluesselWaehlen(VlGlobal& g, const MaskenFeld& d, QString& wert);

// The help lines of field n in the given section, as FeldHilfe finds them: nothing when the
// section is missing (*abschnittGefunden false), the common lines of the section, or the
// lines of the field's block. For tests and for FeldHilfe.
struct HilfeText {
    bool dateiGeoeffnet = false;
    bool abschnittGefunden = false;
    QString text; // what the box shows
};
HilfeText HilfeTextLesen(VlGlobal& g, const QString& hilfeName, int n);

} // namespace velto

#pragma once
// The layout settings "F_Einstellung.txt" of the program folder: one section per window or
// card form, headed by its name in square brackets. A section starts with size lines (each
// "width,height" of one remark field in cm, point as decimal separator) as long as its lines
// begin with a digit; every later line is "key=value". Empty lines and lines beginning with
// "#" or ";" are ignored; blanks around a line do not count. Windows-1252 text.
#include "records/ListenLeser.h"
#include "records/VlGlobal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velto {

// One section as read.
struct F_Einst_Block {
    QList<double> Hoehen;         // height of remark field i (from 0) in cm
    QList<double> Breiten;        // width of remark field i in cm
    QHash<QString, QString> Werte; // the key lines
};

// The state of reading one section.
struct FEinstellungLeser {
    bool groessenOffen = true;      // the size part runs while lines begin with a digit
    QStringList groessenZeilen;
    QHash<QString, QString> werte;
};

// Files one trimmed line of a section as a size line or a key line. A size line without a
// comma, a key line without "=" and a repeated key (the first value stands) are skipped.
void WerteZeileAus(FEinstellungLeser& leser, const QString& zeile);

// Reads the lines of a section that follow its header (up to the next line beginning with
// "[", or the end) into block, as LiesEinstellungen does.
void AbschnittAuswerten(const QStringList& zeilen, F_Einst_Block& block);

// Moves the reader of the settings file behind the header line "[name]" (matched exactly,
// case included). False when the file has no such section.
bool SucheAbschnitt(ListenLeser& leser, const QString& name);

// Reads the section name of PrgPfad + "F_Einstellung.txt" into block, the file read by the
// plain-file reader. The arrays are replaced only when the section has size lines; Werte
// always. When the file or the section is missing, or the file cannot be read, the user is
// told once ("Datei F_Einstellung.txt nicht gefunden!", "Datei F_Einstellung.txt kann nicht
// gelesen werden:" with the file and why, or "Kein Eintrag zu [name] in Datei
// F_Einstellung.txt gefunden!") and the answer is false: the window that asked does not open,
// and the program goes on.
bool LiesEinstellungen(VlGlobal& g, const QString& name, F_Einst_Block& block);
// The same without telling anyone: *fehler holds what LiesEinstellungen would tell.
bool EinstellungenLesen(VlGlobal& g, const QString& name, F_Einst_Block& block, QString* fehler);

// True when the block holds key with exactly value.
bool EinstellungIst(const F_Einst_Block& block, const QString& key, const QString& value);

} // namespace velto

#pragma once
// The print and behaviour settings of a data set, the 16-line text file "PCLASS" in the
// data folder, with its master copy in the program folder.
//
//  1 (empty)                 9 EtikRandLinks (cm)
//  2 ZgnRandOben (cm)       10 BemSchriftart
//  3 ZgnRandLinks (cm)      11 BemSchriftGroesse
//  4 EtikBreite (cm)        12 BemAusrichtung
//  5 EtikHoehe (cm)         13 KeineVorschauWarnung
//  6 EtikProSpalte          14 AutoTrennung
//  7 0                      15 AutoSicherung
//  8 EtikRandOben (cm)      16 TransportLW
//
// Numbers are written as " 1,5 " (a blank or the minus sign in front, the German decimal
// comma, a blank behind) and read with comma or point, whatever the machine's locale; lines
// 11 to 15 take the leading number with a point as its only decimal separator.
#include "records/VlGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// The 14 values as they stand in the file.
struct DruckEinstellungen {
    double ZgnRandOben = 0;
    double ZgnRandLinks = 0;
    double EtikBreite = 0;
    double EtikHoehe = 0;
    qint16 EtikProSpalte = 0;
    double EtikRandOben = 0;
    double EtikRandLinks = 0;
    QString BemSchriftart = QStringLiteral("Arial");
    qint16 BemSchriftGroesse = 10;
    qint16 BemAusrichtung = 0;
    qint16 KeineVorschauWarnung = 0;
    qint16 AutoTrennung = 0;
    qint16 AutoSicherung = 0;
    QString TransportLW = QStringLiteral(" ");

    bool operator==(const DruckEinstellungen&) const = default;
};

// Reads the file's lines. Every value read stands; a line the file does not have gets its
// default; a line that is not a valid value gets its default and its number (from 1) goes
// into *falscheZeilen.
DruckEinstellungen DruckEinstAusZeilen(const QStringList& zeilen, QList<int>* falscheZeilen = nullptr);
// The 16 lines of the file.
QStringList DruckEinstZeilen(const DruckEinstellungen& e);

DruckEinstellungen DruckEinstAusGlobal(const VlGlobal& g);
void DruckEinstInGlobal(VlGlobal& g, const DruckEinstellungen& e);

// Fills the print settings of g from DatPfad + "PCLASS". No file: the defaults, silently.
// A short file: the lines it has, defaults for the rest, silently. A file that cannot be
// opened: "Fehler in der Datei: Pclass!" / "Standardwerte werden verwendet." and all
// defaults. Lines that cannot be read: their defaults, the other lines as read, and
// "Fehler in der Datei: Pclass!" / "Für Zeile 11 wird der Standardwert verwendet." (several:
// "Für die Zeilen 2, 11 werden die Standardwerte verwendet.").
void DruckEinstLaden(VlGlobal& g);

// The master copy of the print settings, which a data folder without its own "PCLASS" gets
// at start: "PCLASS" in the program folder, or, where the user cannot write there (an
// installed program folder), "PCLASS" in the user's own report folder. Reading falls back to
// the program folder's copy while the user has saved none; empty without a program folder.
QString PclassVorlageLesen(const VlGlobal& g);
QString PclassVorlageSchreiben(const VlGlobal& g);

// The most a print-settings file holds: the sixteen lines the program reads of it, none longer
// than a path.
inline constexpr qint64 PclassHoechstens = 16 * (4096 + 2);

// Writes the print settings of g to DatPfad + "PCLASS" and copies the file over the master
// (PclassVorlageSchreiben), each replaced only when complete. A write-protected file
// or folder gives "Datei Pclass ist schreibgeschützt. Änderungen nicht möglich.", another
// failure the file-error box (Retry writes again); the master's folder that cannot be made,
// why (the folder helper's message). False when a file was not written.
bool DruckEinstSpeichern(VlGlobal& g);

// --- Numbers of the settings files ---

// A number as the file writes it: " 10 ", " 1,5 ", "-0,25 ".
QString ZahlText(double wert);
// A real number: surrounding blanks ignored, an optional sign, digits with "," or "." as
// decimal separator; anything else is no number.
std::optional<double> ZahlLesen(const QString& text);
// The leading number of a text: blanks skipped, an optional sign, digits with one decimal
// separator ("." and, with komma, also ","); the first other character ends it; no digits
// give 0.
double FuehrendeZahl(const QString& text, bool komma);
// The nearest 16-bit integer, halves to even; nothing outside the 16-bit range.
std::optional<qint16> GanzeZahl(double wert);

} // namespace velto

#pragma once
// Range checks for values read from files (counts, slots, record numbers, two-character
// integers): a value out of range gives one clear message and is not used.
#include <QString>

namespace velto {

// The message for a value of `datei` outside min..max.
QString UngueltigerWertText(const QString& datei, const QString& feld, qint64 wert, qint64 min, qint64 max);
// Its second line, the value and its range: "<feld> = <wert> (erlaubt sind <min> bis <max>)".
QString UngueltigerWertZeile(const QString& feld, qint64 wert, qint64 min, qint64 max);

// True when min <= wert <= max; otherwise shows the message (title "Externes
// Zeugnisprogramm", critical icon) and answers false.
bool WertPruefen(qint64 wert, qint64 min, qint64 max, const QString& datei, const QString& feld);

// A file that disagrees with itself or with its data file is read but kept from being
// written: "Die Datei <datei> ist fehlerhaft: <grund>." CR LF "Sie wird nur gelesen und muss
// über die Reorganisation neu erstellt werden." (title "Externes Zeugnisprogramm", critical).
QString FehlerhafteDateiText(const QString& datei, const QString& grund);
void MeldeFehlerhafteDatei(const QString& datei, const QString& grund);

// The class directory holds a class's record number in one byte: at most 255 classes.
constexpr int MaxKlassen = 255;
// True when one more class fits beside `klassenAnzahl` existing ones; otherwise shows
// "Es können höchstens 255 Klassen angelegt werden." and answers false.
bool KlasseAnlegbar(int klassenAnzahl);

} // namespace velto

/*
 * Builds the German messages for a file value outside its range and for a damaged file, and shows
 * them in boxes titled "Externes Zeugnisprogramm". WertPruefen and KlasseAnlegbar answer true or
 * false after any box, so callers can drop the value or refuse the new class.
 */
#include "records/Pruefung.h"

#include "platform/dialogs/Dialogs.h"

namespace velto {

QString UngueltigerWertZeile(const QString& feld, qint64 wert, qint64 min, qint64 max)
{
    // UngueltigerWertZeile("Anzahl", 300, 0, 255) gives "Anzahl = 300 (erlaubt sind 0 bis 255)".
    return QStringLiteral("%1 = %2 (erlaubt sind %3 bis %4)").arg(feld).arg(wert).arg(min).arg(max);
}

QString UngueltigerWertText(const QString& datei, const QString& feld, qint64 wert, qint64 min, qint64 max)
{
    return QStringLiteral("Die Datei %1 enthält einen ungültigen Wert:").arg(datei) + QStringLiteral("\r\n") +
           UngueltigerWertZeile(feld, wert, min, max) + QLatin1Char('.');
}

bool WertPruefen(qint64 wert, qint64 min, qint64 max, const QString& datei, const QString& feld)
{
    // Both bounds are inclusive: with min 1 and max 255, both 1 and 255 pass.
    if (wert >= min && wert <= max)
        return true;
    msgBox(UngueltigerWertText(datei, feld, wert, min, max), QStringLiteral("Externes Zeugnisprogramm"),
           MsgIcon::Critical);
    return false;
}

QString FehlerhafteDateiText(const QString& datei, const QString& grund)
{
    // The two-argument arg fills both placeholders in one pass, so a "%2" inside the file name is
    // not replaced by grund.
    return QStringLiteral("Die Datei %1 ist fehlerhaft: %2.").arg(datei, grund) + QStringLiteral("\r\n") +
           QStringLiteral("Sie wird nur gelesen und muss über die Reorganisation neu erstellt werden.");
}

void MeldeFehlerhafteDatei(const QString& datei, const QString& grund)
{
    msgBox(FehlerhafteDateiText(datei, grund), QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
}

bool KlasseAnlegbar(int klassenAnzahl)
{
    // With 254 classes one more fits. With 255 the warning is shown and the answer is false.
    if (klassenAnzahl < MaxKlassen)
        return true;
    msgBox(QStringLiteral("Es können höchstens 255 Klassen angelegt werden."),
           QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
    return false;
}

} // namespace velto

// Planted: a folder made by its path and let go, outside any data folder too. Every statement
// the check must name is marked on its first line.
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"

bool pflanzeOrdner(const QString& ziel, const velto::OffenerOrdner& oben)
{
    QString fehler;
    bool ok = velto::OrdnerAnlegen(ziel); // benannt
    ok = velto::OrdnerAnlegen(ziel + QStringLiteral("/unter"), &fehler) && ok; // benannt
    if (!velto::OrdnerAnlegen(QFileInfo(ziel).absolutePath(), nullptr)) // benannt
        return false;
    const velto::OffenerOrdner kopien = KopienOrdnerAnlegen(ziel + QStringLiteral("_alt"), &fehler); // benannt
    // A folder opened for the action listed again by its path.
    const QFileInfoList alt = QDir(oben.pfad()).entryInfoList(QDir::Files); // benannt
    QDirIterator it(oben.pfad()); // benannt
    // The forms that pass: a folder opened once for the action, and made from its parent as opened.
    const velto::OffenerOrdner gewaehlt = velto::OrdnerOeffnenOderAnlegen(ziel, &fehler);
    const velto::OffenerOrdner unten = velto::OrdnerAnlegen(gewaehlt, QStringLiteral("a/b"), &fehler);
    return velto::OrdnerAnlegen(oben, QStringLiteral("c")) && unten && ok && alt.isEmpty() && it.hasNext() && kopien;
}

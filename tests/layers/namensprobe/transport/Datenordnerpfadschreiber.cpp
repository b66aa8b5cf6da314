// Planted: a file or folder made in the data set's folder by a writer's path form, past the
// folder its set holds. Every statement the check must name is marked on its first line.
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "records/VlGlobal.h"

bool pflanzeSchreiber(const velto::VlGlobal& g, const QString& datOrdner, const velto::OffenerOrdner& ordner)
{
    QString fehler;
    const int fd = velto::NeueDateiOeffnen(g.DatPfad + QStringLiteral("/NEU.PNT"), &fehler); // benannt
    bool ok = velto::NeueDateiSchreiben(datOrdner + QStringLiteral("NEU.DAT"), "x", &fehler); // benannt
    ok = velto::DateiGanzErsetzen(g.DatPfad + QStringLiteral("DZSN.DAT"), "x") && ok; // benannt
    ok = velto::OrdnerAnlegen(datOrdner + QStringLiteral("tempaq"), &fehler) && ok; // benannt
    // The opened folder's forms pass: the folder was opened once, from the folder above it.
    ok = velto::NeueDateiSchreiben(ordner, QStringLiteral("NEU.DAT"), "x", &fehler) && ok;
    return velto::DateiGanzErsetzen(ordner, QStringLiteral("DZSN.DAT"), "x") && ok && fd >= 0;
}

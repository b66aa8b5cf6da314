#pragma once
// The writers take a folder as it was opened: a test that names a file by its path opens its
// folder just before, as the program's callers do.
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"

#include <QFileInfo>
#include <cerrno>

namespace velto::test {

inline OffenerOrdner OrdnerDer(const QString& pfad) { return OffenerOrdner::oeffnen(QFileInfo(pfad).absolutePath()); }

inline int NeuOeffnenAm(const QString& pfad, QString* fehler = nullptr)
{
    return NeueDateiOeffnen(OrdnerDer(pfad), QFileInfo(pfad).fileName(), fehler);
}

inline bool NeuSchreibenAm(const QString& pfad, const QByteArray& inhalt, QString* fehler = nullptr)
{
    return NeueDateiSchreiben(OrdnerDer(pfad), QFileInfo(pfad).fileName(), inhalt, fehler);
}

inline bool GanzErsetzenAm(const QString& pfad, const QByteArray& inhalt, QString* fehler = nullptr)
{
    return DateiGanzErsetzen(OrdnerDer(pfad), QFileInfo(pfad).fileName(), inhalt, fehler);
}

inline int NeuerOrdnerAm(const QString& pfad)
{
    const OffenerOrdner oben = OrdnerDer(pfad);
    if (!oben) {
        errno = oben.fehlerNr();
        return -1;
    }
    return NeuerOrdnerIn(oben.fd(), DateinameBytes(QFileInfo(pfad).fileName()));
}

} // namespace velto::test

/*
 * Converts a field's laid-out height from twips to cm, compares it with the field's room and
 * builds the label text. ErsterUeberfuellter runs that check over the fields in order and stops at
 * the first one that does not fit.
 */
#include "entry/common/Platzpruefung.h"

#include <algorithm>

namespace velto {

PlatzStand PlatzBerechnen(const Platzgrenze& grenze, int genutztTwips)
{
    PlatzStand p;
    // At 567 twips per cm, 1134 twips gives 2.0 cm.
    p.genutztCm = genutztTwips / 567.0;
    if (grenze.frei) {
        p.passt = true;
        p.text = QStringLiteral("genutzt: ") + ZahlMitKomma(p.genutztCm) + QStringLiteral("cm");
        return p;
    }
    p.passt = p.genutztCm <= grenze.cm;
    p.text = grenze.praefix + ZahlMitKomma(grenze.cm) + QStringLiteral("cm, genutzt: ") + ZahlMitKomma(p.genutztCm);
    return p;
}

int ErsterUeberfuellter(const QList<Platzgrenze>& grenzen, const QList<int>& genutztTwips, QList<PlatzStand>* stand)
{
    if (stand)
        stand->clear();
    // Pairs beyond the shorter list are never checked.
    const qsizetype n = std::min(grenzen.size(), genutztTwips.size());
    for (qsizetype i = 0; i < n; ++i) {
        const PlatzStand p = PlatzBerechnen(grenzen.at(i), genutztTwips.at(i));
        if (stand)
            stand->append(p);
        if (!p.passt)
            return int(i);
    }
    return -1;
}

QString UeberfuelltMeldung() { return QStringLiteral("Zu viele Bemerkungszeilen"); }
QString UeberfuelltTitel() { return QStringLiteral("Externes Zeugnisprogramm"); }

} // namespace velto

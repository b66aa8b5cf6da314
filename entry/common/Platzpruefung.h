#pragma once
// The one space check of the remark fields of every entry window. A field has room on the
// card for a height in cm: given directly by the window's settings, or as a number of card
// lines of 0.4233 cm each. The used height is the laid-out text height (twips) / 567. A field
// fits while the used height does not exceed its room (equal fits). Numbers are shown with
// two decimals and a German comma, whatever the locale.
#include "records/Texte.h"

#include <QList>
#include <QString>

namespace velto {

constexpr double CmProZeile = 0.4233;

struct Platzgrenze {
    double cm = 0;
    QString praefix = QStringLiteral("von: ");
    bool frei = false; // the field is not bounded (exempt from the check)

    static Platzgrenze ausCm(double cm) { return {cm, QStringLiteral("von: "), false}; }
    // Blocks counted in card lines: "Platz im Zeugnis: ..."
    static Platzgrenze ausZeilen(int zeilen) { return {zeilen * CmProZeile, QStringLiteral("Platz im Zeugnis: "), false}; }
    static Platzgrenze ohne() { return {0, QString(), true}; }
};

struct PlatzStand {
    double genutztCm = 0;
    bool passt = true;
    QString text; // the space label
};

PlatzStand PlatzBerechnen(const Platzgrenze& grenze, int genutztTwips);

// The index of the first field that does not fit (in field order), -1 when all fit. `stand`
// is filled up to and including that field, so later labels are not refreshed by a failed
// check.
int ErsterUeberfuellter(const QList<Platzgrenze>& grenzen, const QList<int>& genutztTwips,
                        QList<PlatzStand>* stand = nullptr);

// The message of an over-full field.
QString UeberfuelltMeldung();
QString UeberfuelltTitel();

} // namespace velto

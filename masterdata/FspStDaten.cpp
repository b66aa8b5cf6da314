/*
 * Maps one FspSt.DAT record slot by slot onto the editor. The subject of slot k goes to box k and
 * its weight to box TextBox + k, with its two flags at k - 1. Saving walks the same layout, and
 * with `gezeigt` it writes only the boxes and flags that changed.
 */
#include "masterdata/FspStDaten.h"

#include "records/dienste/Zeiger.h"

namespace velto {

FspMaske FspInMaske(const FspSatz& s)
{
    FspMaske m;
    m.cFieldData[0] = s.text(FspSatz::FSP_SCHLUESSEL);
    // Slots count from 1. Slot 1 uses box 1 for the subject, box 32 for the weight and index 0 of
    // both flag arrays.
    for (int k = 1; k <= FspSatz::Slots; ++k) {
        m.cFieldData[size_t(k)] = s.fach(k);
        m.cFieldData[size_t(FspMaske::TextBox + k)] = s.gewicht(k);
        m.Fsp_Z_E[size_t(k - 1)] = s.kzE(k) != 0;
        m.Fsp_Z_N[size_t(k - 1)] = s.kzD(k) != 0;
    }
    m.cFieldData[FspMaske::TextBox] = s.text(FspSatz::FSP_TEXT);
    return m;
}

void MaskeInFsp(const FspMaske& m, FspSatz& s, const FspMaske* gezeigt)
{
    // Without `gezeigt`, box() is true for every box, so everything is written.
    const auto box = [&](int i) { return !gezeigt || m.cFieldData[size_t(i)] != gezeigt->cFieldData[size_t(i)]; };
    s.setText(FspSatz::FSP_STATUS, QStringLiteral(" "));
    if (box(0))
        s.setText(FspSatz::FSP_SCHLUESSEL, m.cFieldData[0]);
    for (int k = 1; k <= FspSatz::Slots; ++k) {
        const size_t i = size_t(k - 1);
        if (box(k))
            s.setFach(k, m.cFieldData[size_t(k)]);
        if (box(FspMaske::TextBox + k))
            s.setGewicht(k, m.cFieldData[size_t(FspMaske::TextBox + k)]);
        if (!gezeigt || m.Fsp_Z_E[i] != gezeigt->Fsp_Z_E[i])
            s.setKzE(k, m.Fsp_Z_E[i] ? 1 : 0);
        if (!gezeigt || m.Fsp_Z_N[i] != gezeigt->Fsp_Z_N[i])
            s.setKzD(k, m.Fsp_Z_N[i] ? 1 : 0);
    }
    if (box(FspMaske::TextBox))
        s.setText(FspSatz::FSP_TEXT, m.cFieldData[FspMaske::TextBox]);
}

void FspMaskeLeeren(FspMaske& m)
{
    // Only boxes 0 to TextBox are cleared. The weight boxes 32 to 61 keep their values.
    for (int i = 0; i <= FspMaske::TextBox; ++i)
        m.cFieldData[size_t(i)].clear();
    m.Fsp_Z_E.fill(false);
    m.Fsp_Z_N.fill(false);
}

bool FspPflichtLeer(const FspMaske& m)
{
    return m.cFieldData[0].isEmpty() || m.cFieldData[1].isEmpty() || m.cFieldData[2].isEmpty();
}

QString FspSuchZeile(const FspSatz& s)
{
    return s.text(FspSatz::FSP_SCHLUESSEL) + QLatin1Char(' ') + s.text(FspSatz::FSP_TEXT);
}

// The pointer key of the record, the same key the index sorts by.
QString FspStCode(const QByteArray& satz) { return ZeigerSchluessel(ZeigerArt::FspSt, satz); }

} // namespace velto

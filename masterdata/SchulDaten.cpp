/*
 * Maps the 21 boxes of the school mask to fields of SchulSatz through the table kSchulBoxen, with
 * only the report date taking the date conversion. The two check boxes come from and go into the
 * signature field through unterschrift and setUnterschrift. ZeigeSchule and SchreibeSchule work on
 * record 1 of ALDATZ.DAT through stamm::lesenOffen and stamm::schreibenOffen with the file number
 * held in g.DateiNrALDATZ.
 */
#include "masterdata/SchulDaten.h"

#include "masterdata/Feldtabelle.h"
#include "masterdata/Zugriff.h"
#include "records/Dateinamen.h"
#include "records/dienste/Feldpruefung.h"

namespace velto {

namespace {

using S = SchulSatz;

constexpr Feldweg W = Feldweg::Wert;

// Each entry pairs a box index with its record field and its conversion; BindungVonBox looks boxes
// up in this table.
const Feldbindung kSchulBoxen[SchulMaske::Boxen] = {
    {0, S::S_NUMMER, W},          {1, S::S_AMTL_BEZ1, W},         {2, S::S_AMTL_BEZ2, W},
    {3, S::S_ORT, W},             {4, S::S_SCHULJAHR, W},         {5, S::S_ZEUGNISDATUM, Feldweg::Datum},
    {6, S::S_Z_UNTERZ1, W},       {7, S::S_TITEL_UNTERZ1, W},     {8, S::S_GESCHL_UNTERZ1, W},
    {9, S::S_Z_UNTERZ2, W},       {10, S::S_TITEL_UNTERZ2, W},    {11, S::S_GESCHL_UNTERZ2, W},
    {12, S::S_Z_UNTERZ3, W},      {13, S::S_TITEL_UNTERZ3, W},    {14, S::S_GESCHL_UNTERZ3, W},
    {15, S::S_Z_UNTERZ4, W},      {16, S::S_TITEL_UNTERZ4, W},    {17, S::S_GESCHL_UNTERZ4, W},
    {18, S::S_Z_UNTERZ5, W},      {19, S::S_TITEL_UNTERZ5, W},    {20, S::S_GESCHL_UNTERZ5, W},
};

QString aldatzPfad(const VlGlobal& g) { return DateiImOrdner(g.DatPfad, QStringLiteral("ALDATZ.DAT")); }

} // namespace

int SchulFeldVonBox(int box)
{
    // A box with no entry gives -1.
    const Feldbindung* b = BindungVonBox(kSchulBoxen, box);
    return b ? b->feld : -1;
}

SchulMaske SchuleInMaske(const SchulSatz& s)
{
    SchulMaske m;
    FelderInBoxen(s, kSchulBoxen, m.cFieldData);
    bool sl = false, kl = false;
    s.unterschrift(sl, kl);
    m.Schulleitung = sl;
    m.Klassenleitung = kl;
    return m;
}

void MaskeInSchule(const SchulMaske& m, SchulSatz& s, const QDate& heute, const SchulMaske* gezeigt)
{
    BoxenInFelder(m.cFieldData, kSchulBoxen, s, heute, gezeigt ? &gezeigt->cFieldData : nullptr);
    // Without gezeigt the signature is always written; with it only when a check box changed, so
    // the stored byte is otherwise left untouched.
    if (!gezeigt || m.Schulleitung != gezeigt->Schulleitung || m.Klassenleitung != gezeigt->Klassenleitung)
        s.setUnterschrift(m.Schulleitung, m.Klassenleitung);
}

bool ZeigeSchule(VlGlobal& g, SchulMaske& m)
{
    if (!stamm::lesenOffen(g, g.DateiNrALDATZ, aldatzPfad(g), 1, g.AktSchule))
        return false;
    m = SchuleInMaske(g.AktSchule);
    return true;
}

bool SchreibeSchule(VlGlobal& g, const SchulMaske& m, const SchulMaske* gezeigt)
{
    // Boxes equal to what was shown need no file access at all and count as stored.
    if (gezeigt && m == *gezeigt)
        return true;
    // The record is read afresh, so fields the editor does not own keep their current bytes.
    SchulSatz s;
    if (!stamm::lesenOffen(g, g.DateiNrALDATZ, aldatzPfad(g), 1, s))
        return false;
    MaskeInSchule(m, s, HeutigesDatum(g), gezeigt);
    if (!stamm::schreibenOffen(g, g.DateiNrALDATZ, aldatzPfad(g), 1, s))
        return false;
    // AktSchule changes only after a successful write; after a failed read or write it keeps the
    // previous record.
    g.AktSchule = s;
    return true;
}

} // namespace velto

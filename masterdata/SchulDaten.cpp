#include "masterdata/SchulDaten.h"

#include "masterdata/Zugriff.h"
#include "records/Dateinamen.h"
#include "records/Feldpruefung.h"

namespace velto {

namespace {

using S = SchulSatz;

const int kBoxFeld[SchulMaske::Boxen] = {
    S::S_NUMMER,         S::S_AMTL_BEZ1,      S::S_AMTL_BEZ2,      S::S_ORT,            S::S_SCHULJAHR,
    S::S_ZEUGNISDATUM,   S::S_Z_UNTERZ1,      S::S_TITEL_UNTERZ1,  S::S_GESCHL_UNTERZ1, S::S_Z_UNTERZ2,
    S::S_TITEL_UNTERZ2,  S::S_GESCHL_UNTERZ2, S::S_Z_UNTERZ3,      S::S_TITEL_UNTERZ3,  S::S_GESCHL_UNTERZ3,
    S::S_Z_UNTERZ4,      S::S_TITEL_UNTERZ4,  S::S_GESCHL_UNTERZ4, S::S_Z_UNTERZ5,      S::S_TITEL_UNTERZ5,
    S::S_GESCHL_UNTERZ5,
};

QString aldatzPfad(const VlGlobal& g) { return DateiImOrdner(g.DatPfad, QStringLiteral("ALDATZ.DAT")); }

} // namespace

int SchulFeldVonBox(int box) { return box >= 0 && box < SchulMaske::Boxen ? kBoxFeld[box] : -1; }

SchulMaske SchuleInMaske(const SchulSatz& s)
{
    SchulMaske m;
    for (int k = 0; k < SchulMaske::Boxen; ++k)
        m.cFieldData[size_t(k)] = k == 5 ? DatumPunkteKopie(s.text(S::S_ZEUGNISDATUM)) : s.wert(kBoxFeld[k]);
    bool sl = false, kl = false;
    s.unterschrift(sl, kl);
    m.Schulleitung = sl;
    m.Klassenleitung = kl;
    return m;
}

void MaskeInSchule(const SchulMaske& m, SchulSatz& s, const QDate& heute)
{
    for (int k = 0; k < SchulMaske::Boxen; ++k) {
        if (k == 5)
            s.setText(S::S_ZEUGNISDATUM, DatumNorm(m.cFieldData[5], heute));
        else
            s.setText(kBoxFeld[k], m.cFieldData[size_t(k)]);
    }
    s.setUnterschrift(m.Schulleitung, m.Klassenleitung);
}

bool ZeigeSchule(VlGlobal& g, SchulMaske& m)
{
    if (!stamm::lesenOffen(g, g.DateiNrALDATZ, aldatzPfad(g), 1, g.AktSchule))
        return false;
    m = SchuleInMaske(g.AktSchule);
    return true;
}

bool SchreibeSchule(VlGlobal& g, const SchulMaske& m)
{
    SchulSatz s;
    if (!stamm::lesenOffen(g, g.DateiNrALDATZ, aldatzPfad(g), 1, s))
        return false;
    MaskeInSchule(m, s, HeutigesDatum(g));
    if (!stamm::schreibenOffen(g, g.DateiNrALDATZ, aldatzPfad(g), 1, s))
        return false;
    g.AktSchule = s;
    return true;
}

} // namespace velto

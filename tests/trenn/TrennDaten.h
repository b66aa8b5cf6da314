#pragma once
// A data folder with a hyphenation dictionary built through the fixture builder, and helpers
// that read the dictionary's files as they lie on disk.
#include "../common/PntSlots.h"
#include "records/Dateien.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace velto::testing {

struct TrennDaten {
    QTemporaryDir dir;
    VlGlobal g;
    DatensatzBauer bauer;

    QString pfad() const { return dir.path() + QLatin1Char('/'); }
    TrennDaten& wort(const QString& w, const QString& trennung)
    {
        bauer.trennwort(w, trennung);
        return *this;
    }
    // Writes the data set and loads the dictionary's index.
    bool schreiben()
    {
        if (!bauer.schreiben(dir.path()))
            return false;
        g.DatPfad = pfad();
        return LadePntTrenn(g);
    }
};

// The slots of Trenn.PNT as stored.
inline QList<int> pntSlots(const TrennDaten& d) { return velto::test::pntSlotsVon(d.pfad() + "Trenn.PNT"); }

// Record n of Trenn.DAT as stored.
inline TrennSatz trennSatz(const TrennDaten& d, int n)
{
    SatzDatei f;
    TrennSatz r;
    f.oeffnen(d.pfad() + "Trenn.DAT", TrennSatz::Laenge, true);
    f.lesen(n, r);
    return r;
}

// The words of the live entries in index order, trimmed.
inline QStringList woerterInIndexFolge(const TrennDaten& d)
{
    QStringList out;
    for (int s : pntSlots(d))
        if (s > 0)
            out << trennSatz(d, s).wert(TrennSatz::TR_WORT);
    return out;
}

} // namespace velto::testing

// The settings files that come with a data set or the program: PCLASS and a section of
// F_Einstellung.txt, from arbitrary bytes. Nothing may crash; values stay in range.
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/FEinstellung.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList zeilen = velto::TextZeilenLesen(bytes);

    QList<int> falsch;
    const velto::DruckEinstellungen e = velto::DruckEinstAusZeilen(zeilen, &falsch);
    for (int n : falsch)
        if (n < 2 || n > 15)
            std::abort();
    // What was read is written back and reads the same.
    const velto::DruckEinstellungen zurueck = velto::DruckEinstAusZeilen(velto::DruckEinstZeilen(e));
    if (!(zurueck.EtikProSpalte == e.EtikProSpalte && zurueck.BemSchriftGroesse == e.BemSchriftGroesse &&
          zurueck.AutoSicherung == e.AutoSicherung))
        std::abort();

    velto::F_Einst_Block block;
    velto::AbschnittAuswerten(zeilen, block);
    if (block.Breiten.size() != block.Hoehen.size())
        std::abort();
    return 0;
}

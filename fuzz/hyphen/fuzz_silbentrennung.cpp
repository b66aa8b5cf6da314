// Syllable division of any text: breaks stay inside the word, ascend, and the proposed
// pattern is the word with hyphens put in.
#include "editor/Silbentrennung.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString wort = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<int> grenzen = velto::Silbengrenzen(wort);
    int vorher = 1;
    for (int p : grenzen) {
        if (p <= vorher || p > wort.size() + 1)
            std::abort();
        vorher = p;
    }
    for (int n = -1; n <= wort.size() + 2; ++n) {
        const int p = velto::Silbentrennung(n, wort);
        if (p != 0 && (p > n || !grenzen.contains(p)))
            std::abort();
    }
    const QString vorschlag = velto::TrennVorschlag(wort);
    if (!vorschlag.isEmpty()) {
        int striche = 0;
        for (int p : grenzen)
            striche += p < wort.size() ? 1 : 0;
        if (vorschlag.size() != wort.size() + striche)
            std::abort();
    }
    return 0;
}

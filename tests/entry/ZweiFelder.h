#pragma once
// What the tests of saves by several programs share with their helper program: a class list
// that shows nothing, and the description of a window with two remark fields.
#include "entry/common/Fensterbeschreibung.h"
#include "records/dienste/Klassen.h"

namespace velto::testing {

class StilleListe : public ListenZiel {
public:
    void leeren() override {}
    void hinzufuegen(const QString&) override {}
    int anzahl() const override { return 0; }
    void auswaehlen(int) override {}
};

inline FensterBeschreibung ZweiFelder()
{
    FensterBeschreibung b;
    for (int i = 0; i < 2; ++i) {
        BemerkungsfeldBeschreibung f;
        f.nr = i;
        b.felder << f;
    }
    return b;
}

} // namespace velto::testing

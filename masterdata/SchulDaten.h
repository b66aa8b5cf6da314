#pragma once
// The school record editor without its window: the 21 boxes and two check boxes of F_Schule
// as plain values, how they come from and go into the school record, and showing and
// storing record 1 of ALDATZ.DAT through the kept-open file.
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QDate>
#include <QString>
#include <array>

namespace velto {

struct SchulMaske {
    static constexpr int Boxen = 21;
    std::array<QString, Boxen> cFieldData; // box k is bound to field k + 1 of the mask "MASKSCHU"
    bool Schulleitung = false;              // handwritten signature on interim reports
    bool Klassenleitung = false;

    bool operator==(const SchulMaske&) const = default;
};

// The record field of box k: 0 number, 1-2 names, 3 place, 4 school year, 5 report date,
// then signatory rows of name, title and sex (6-8 the first ... 18-20 the fifth).
int SchulFeldVonBox(int box);

// The boxes without leading and trailing blanks, the report date as DD.MM.YYYY (blank
// stays empty), the check boxes from S_UNTERSCHRIFT (a blank means neither).
SchulMaske SchuleInMaske(const SchulSatz& s);
// The boxes into their fields (cut or padded), the report date through DatumNorm, the
// signature byte 10 x Schulleitung + Klassenleitung. School type, password, its counter and
// the spare fields keep their bytes. With `gezeigt` (the boxes as shown) only the fields of
// boxes that differ from it are put in; the signature byte only when a check box changed.
void MaskeInSchule(const SchulMaske& m, SchulSatz& s, const QDate& heute, const SchulMaske* gezeigt = nullptr);

// Reads record 1 of ALDATZ.DAT into AktSchule and fills m.
bool ZeigeSchule(VlGlobal& g, SchulMaske& m);
// Reads record 1 again, puts the boxes into it and writes it; AktSchule then holds it. With
// `gezeigt`, boxes equal to what was shown write nothing at all, and otherwise only the
// changed fields are put in (MaskeInSchule).
bool SchreibeSchule(VlGlobal& g, const SchulMaske& m, const SchulMaske* gezeigt = nullptr);

} // namespace velto

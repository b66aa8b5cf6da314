#pragma once
// The subject-table editor without its window: the 62 boxes and 60 check boxes of one
// FspSt.DAT record as plain values, how they come from and go into the record, clearing for
// a new table, the line of the search list and the code two tables must not share.
#include "records/Saetze.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace velto {

struct FspMaske {
    static constexpr int Boxen = 62;
    static constexpr int TextBox = 31; // box 0 key, 1-30 subject of slot 1-30, 31 text, 32-61 weights
    // Box i is bound to field i + 1 of the mask "MASKKOMB".
    std::array<QString, Boxen> cFieldData;
    std::array<bool, FspSatz::Slots> Fsp_Z_E{}; // KZ_E of slot k at k - 1
    std::array<bool, FspSatz::Slots> Fsp_Z_N{}; // KZ_D of slot k at k - 1

    bool operator==(const FspMaske&) const = default;
};

// Every text at its full field width, trailing blanks included, so that writing back what
// was shown leaves the file unchanged; a check box is ticked for a stored value other than 0.
FspMaske FspInMaske(const FspSatz& s);
// Status " ", the texts cut or padded, the check boxes as 0 or 1. With `gezeigt` (the boxes
// as shown) only the boxes and check boxes that differ from it are put in.
void MaskeInFsp(const FspMaske& m, FspSatz& s, const FspMaske* gezeigt = nullptr);
// For a new table: key, the 30 subject codes, the text and every check box emptied; the
// weights stay, so a new table starts with the weights of the one shown before.
void FspMaskeLeeren(FspMaske& m);
// Box 0, 1 or 2 (key, subjects of slots 1 and 2) empty; a box of blanks counts as filled.
bool FspPflichtLeer(const FspMaske& m);
// A line of the search list: the key (3 characters), a blank, the text (50 characters).
QString FspSuchZeile(const FspSatz& s);
// The code two subject tables must not share: the sort key (trimmed and folded), which is
// what the look-up of a pupil's subject table compares.
QString FspStCode(const QByteArray& satz);

} // namespace velto

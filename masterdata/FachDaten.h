#pragma once
// The subject editor and the key-file editor without their windows: the boxes of one
// record as plain values, how they come from and go into the record, the lines of the two
// search lists and the codes their duplicate tests compare.
#include "records/Dateien.h"
#include "records/Saetze.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace velto {

// --- Subjects (Faecher.DAT) ---

struct FachMaske {
    static constexpr int Boxen = 9;
    std::array<QString, Boxen> cFieldData; // box i is bound to field i + 1 of the mask "MASKFACH"
    bool Txt_F_Wahlpflicht = false;
    bool Txt_F_Fremdsprache = false;
    bool Txt_F_Diff_Sport = false;
    bool Txt_F_RelEth = false;

    bool operator==(const FachMaske&) const = default;
};

// The boxes at full field width with their trailing blanks; a check box is ticked for a
// stored value other than 0.
FachMaske FachInMaske(const FachSatz& s);
// Status " ", the boxes cut or padded, the check boxes as 0 or 1. With `gezeigt` (the boxes
// as shown) only the boxes and check boxes that differ from it are put in.
void MaskeInFach(const FachMaske& m, FachSatz& s, const FachMaske* gezeigt = nullptr);
// Box 0, 1 or 2 empty (a box of blanks counts as filled).
bool FachPflichtLeer(const FachMaske& m);
// A line of the subject search list: the code (3 characters), a blank, the list name (28).
QString FachSuchZeile(const FachSatz& s);
// The code two subjects must not share: the short name, trimmed and folded.
QString FachCode(const QByteArray& satz);

// --- Keys (SCHL.DAT) ---

struct SchlMaske {
    std::array<QString, 3> cFieldData; // category, code, text

    bool operator==(const SchlMaske&) const = default;
};

SchlMaske SchlInMaske(const SchlSatz& s); // as stored, trailing blanks included
// Status " ", the boxes cut or padded; with `gezeigt` only those that differ from it.
void MaskeInSchl(const SchlMaske& m, SchlSatz& s, const SchlMaske* gezeigt = nullptr);
// Category or code empty (blanks count as filled).
bool SchlPflichtLeer(const SchlMaske& m);
// A line of the key search list: the first seven characters of the code (padded), then the
// 30 characters of the text.
QString SchlSuchZeile(const SchlSatz& s);
// The code two keys must not share: category and code, as the sort key compares them.
QString SchlCode(const QByteArray& satz);
// What the key-file editor does when SCHL.DAT cannot be read or written: a read-only key
// file (or program folder) is reported with "Schlüsseldatei auf nur zum Lesen gesetzt" and
// not retried; any other failure goes to the file-error box. True: try again.
bool SchlDateiFehler(const QString& pfad, const DateiFehlerInfo& fehler);

} // namespace velto

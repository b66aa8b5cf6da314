#pragma once
// The report-form editor without its window: the 15 boxes of one ZForm.DAT record as plain
// values, how they come from and go into the record (the number boxes read as a leading
// number, rounded), clearing for a new description, the line of the search list and the code
// two descriptions must not share.
#include "records/Saetze.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace velto {

struct ZFormMaske {
    static constexpr int Boxen = 15;
    // Box i is bound to field i + 1 of the mask "MASKEINS".
    std::array<QString, Boxen> cFieldData;

    bool operator==(const ZFormMaske&) const = default;
};

// The record field of box i: form code, mask name, characters per remark line, remark lines
// above and below, subject lines, further subjects, characters for subjects and grades,
// report kind, comma, letter-spacing, first names, dots, short description.
int ZFormFeldVonBox(int box);
// Whether box i holds a number (a 16-bit field of the record).
bool ZFormZahlBox(int box);

// The value of a number box: the leading number of the text (blanks in front and a sign
// allowed, a decimal point with its fraction), rounded to the nearest whole number, halves
// to the even one; 0 for an empty box or one that starts with no digit. "12x" gives 12,
// "2.5" gives 2, "3.5" gives 4. Values beyond the 16-bit range are held at its ends.
qint16 ZFormZahl(const QString& text);

// Text fields without leading and trailing blanks, numbers as decimal text.
ZFormMaske ZFormInMaske(const ZFormSatz& s);
// Status " ", the text boxes cut or padded, the number boxes through ZFormZahl. The fields
// that have no box keep what `s` holds: the values of the description shown last. With
// `gezeigt` (the boxes as shown) only the boxes that differ from it are put in.
void MaskeInZForm(const ZFormMaske& m, ZFormSatz& s, const ZFormMaske* gezeigt = nullptr);
// For a new description: form code, mask name and line width emptied; the other boxes keep
// the values of the description shown before.
void ZFormMaskeLeeren(ZFormMaske& m);
// Box 0, 1 or 2 (form code, mask name, characters per remark line) empty.
bool ZFormPflichtLeer(const ZFormMaske& m);
// A line of the search list: the form code (10 characters), a blank, the short description
// (50 characters).
QString ZFormSuchZeile(const ZFormSatz& s);
// The code two descriptions must not share: the sort key (10 characters, folded), by which
// the report windows and lists look a description up.
QString ZFormCode(const QByteArray& satz);

} // namespace velto

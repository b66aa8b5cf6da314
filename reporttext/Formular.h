#pragma once
// The current pupil's report-form code and the duplicate mark of a report card.
#include <QString>

namespace velto {

struct VlGlobal;

// The form flags: set (never cleared) by ZFormName; callers clear them before the call.
struct FormFlags {
    bool erstes = false;  // primary or special school grades 1-2, or the forms SVJG/SVZG/SVAG/SVEG
    bool zweites = false; // primary or special school grades 3-4, except the transfer report
    bool drittes = false; // primary or special school grades 3-4 transfer report, or grade 5 and above
};

// The code under which ZForm.DAT describes the pupil's report form: "BS_" + report kind for
// school type "BS", else the pupil's FORMULAR trimmed (empty when blank). Sets the flags
// that apply.
void ZFormName(const VlGlobal& g, QString& formular, FormFlags& flags);

// The ZForm.DAT code of a report of kind `art` at a school of type `schulart` (trimmed) whose
// record holds `formular` in FORMULAR: what ZFormName answers, for a kind or form not yet stored.
QString ZFormCode(const QString& schulart, const QString& art, const QString& formular);

// The duplicate mark: the fixed text "AL DUP" (right-trimmed, then one blank) when there is
// one, else "*** Zweitschrift ***".
QString Zweitschrift(VlGlobal& g);

} // namespace velto

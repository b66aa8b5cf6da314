#pragma once
// The printed list of the text-module library: every live module in list order (group, then
// key), with its first male form or with all four forms, through the shared line output to
// the printer, the screen pager or a text file.
#include "records/VlGlobal.h"

#include <QString>

namespace velto {

// The list's header line for a date: "Z e u g n i s b e m e r k u n g e n (M=männl./W=weibl.)
// Datum: " and the date as day.month.year.
QString BausteinListeKopf(const QDate& datum);

// Prints the list to the output unit chosen before (AusgabeGeraet(1); for a text file the
// file is open under AusgabeGeraet(3)). AusgabeGeraet(4) -1: the first male form only, 42
// modules a page; 0: all four forms, 16 modules a page. The report margins ZgnRandOben and
// ZgnRandLinks become 0. When the user cancels in the screen pager the list stops there:
// false (Abbruch); otherwise the output is finished by its unit (printer document ended,
// pager closed, text file closed): true.
bool BausteinListeDrucken(VlGlobal& g);

} // namespace velto

#pragma once
// Files one new pupil the way the pupil editor does (allocation, class list and sorted
// insert, save, reload), for the tests of several programs on one data set and for the
// second program they start.
#include "records/dienste/Einordnen.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"

#include <QString>

namespace velto::test {

inline bool SchuelerAblegen(VlGlobal& g, const QString& familienname, const QString& klasse)
{
    SchuelerSatz s;
    s.setText(SchuelerSatz::SATZSTATUS, QStringLiteral(" "));
    s.setText(SchuelerSatz::FAMILIENNAME, familienname);
    s.setText(SchuelerSatz::RUFNAME, QStringLiteral("Kim"));
    s.setText(SchuelerSatz::KLASSE, klasse);
    if (!SchuelerNeuerSatz(g))
        return false;
    g.AktSchueler = s;
    if (!SchuelerEinordnen(g))
        return false;
    const bool ok = SichPntDZSN(g);
    LadePntDZSN(g);
    return ok;
}

} // namespace velto::test

#pragma once
// The report-entry windows' own state, reached with g.zustand<EingabeZustand>().
#include <QString>

namespace velto {

struct EingabeZustand {
    // Mask section the report-entry window in front loaded ("MASKE3J", "MASKE3Z"); a dialog
    // that loads a mask of its own on top of it keeps it and puts it back.
    QString MaskenName;
};

} // namespace velto

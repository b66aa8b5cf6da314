#pragma once
// A new pupil added to the class as the pupil editor adds one, for the helper programs.
#include "masterdata/SchuelerDaten.h"
#include "records/VlGlobal.h"

namespace velto::testing {

// The data of pupil `pos` with the family name `name`, and every field a new pupil must have
// filled that the small data sets leave empty; true when the pupil was added. `fs`, when given,
// makes the change's file steps (a helper that is killed at one of them).
// ImEditorAusgefuellt: the form as the editor shows pupil `pos` with that name and those fields
// filled, before "new" is pressed (false when the pupil cannot be shown).
inline bool ImEditorAusgefuellt(VlGlobal& g, int pos, const QString& name, SchuelerMaske& m)
{
    g.KlSchuelerPos = qint16(pos);
    if (!SchuelerAnzeigen(g, m))
        return false;
    m.cFieldData[1] = name;
    const QString vorgabe[SchuelerMaske::Boxen] = {{}, {}, {}, {}, {}, QStringLiteral("Kim"), QStringLiteral("W"), {},
                                                   QStringLiteral("Passau"), QStringLiteral("3"), QStringLiteral("-"),
                                                   QStringLiteral("RK"), QStringLiteral("-")};
    for (int i : {0, 1, 2, 5, 6, 8, 9, 10, 11, 12})
        if (m.cFieldData[size_t(i)].isEmpty())
            m.cFieldData[size_t(i)] = vorgabe[i];
    return true;
}

inline bool WieImEditorAufnehmen(VlGlobal& g, int pos, const QString& name, Dateizugriff* fs = nullptr)
{
    SchuelerMaske m;
    return ImEditorAusgefuellt(g, pos, name, m) && SchuelerNeu(g, m, nullptr, fs) == NeuErgebnis::Gespeichert;
}

} // namespace velto::testing

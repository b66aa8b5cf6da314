#pragma once
// A copy of the program folder as the build wrote it (masks, help, keys, settings, the template
// table) with one of its demo data sets, remark files included, loaded as the data-set choice
// would load it: the ground of the window tests that go through the main menu.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velto::testing {

struct DemoUmgebung {
    QTemporaryDir tmp;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    bool bereit = false;

    explicit DemoUmgebung(const QString& ordner)
    {
        const QString prg = tmp.path() + QStringLiteral("/prg/");
        QDir().mkpath(prg);
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        QDir().mkpath(prg + QStringLiteral("Zeugnisse"));
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt", "Zeugnisse/Vorlagen.txt"})
            QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n));
        const QString satz = ordner + QLatin1Char('/');
        QDir().mkpath(prg + satz);
        const QStringList dateien = QDir(quelle + satz).entryList(QDir::Files);
        for (const QString& n : dateien)
            QFile::copy(quelle + satz + n, prg + satz + n);
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = prg + satz;
        // Started outside ctest (no VELTO_PROGRAM_DIR) nothing is copied, and the load would
        // start an empty data set without a single class.
        bereit = !quelle.isEmpty() && !dateien.isEmpty() && LadeDaten(g) == LadeErgebnis::Geladen;
    }
    QString dzsn() const { return DateiPfad(g.DatPfad + QStringLiteral("DZSN.DAT")); }
};

} // namespace velto::testing

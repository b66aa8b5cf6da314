#pragma once
// The card templates of the program folder as the build wrote them, copied into a test data
// set's program folder.
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace velto::testing {

// A fatal failure when a template is not copied; callers wrap it in ASSERT_NO_FATAL_FAILURE.
inline void vorlagenKopieren(VlGlobal& g)
{
    const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    QDir().mkpath(g.PrgPfad + QStringLiteral("Zeugnisse"));
    for (const QString& n : QDir(quelle + QStringLiteral("Zeugnisse")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(quelle + QStringLiteral("Zeugnisse/") + n, g.PrgPfad + QStringLiteral("Zeugnisse/") + n));
}

} // namespace velto::testing

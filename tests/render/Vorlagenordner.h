#pragma once
// The card templates of the program folder as the build wrote them, copied into a test data
// set's program folder.
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace velto::testing {

// A fatal failure when a template is not copied; callers wrap it in ASSERT_NO_FATAL_FAILURE.
inline void vorlagenKopieren(VlGlobal& g)
{
    const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    QDir().mkpath(g.PrgPfad + QStringLiteral("Zeugnisse"));
    for (const QString& n : QDir(quelle + QStringLiteral("Zeugnisse")).entryList(QDir::Files)) {
        // A program folder holds its template table already: the built one takes its place.
        QFile::remove(g.PrgPfad + QStringLiteral("Zeugnisse/") + n);
        ASSERT_TRUE(QFile::copy(quelle + QStringLiteral("Zeugnisse/") + n, g.PrgPfad + QStringLiteral("Zeugnisse/") + n));
    }
}

// A copy of the program folder as the build wrote it in `ziel`, each template's bytes given
// by `aendern` (its name, its bytes). A fatal failure when a file is not copied.
inline void programmordnerKopieren(const QString& ziel,
                                   const std::function<QByteArray(const QString&, const QByteArray&)>& aendern)
{
    const QString gebaut = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    QDir().mkpath(ziel + QStringLiteral("/Zeugnisse"));
    for (const QString& n : QDir(gebaut).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(gebaut + n, ziel + QStringLiteral("/") + n));
    for (const QString& n : QDir(gebaut + QStringLiteral("Zeugnisse")).entryList(QDir::Files)) {
        QFile von(gebaut + QStringLiteral("Zeugnisse/") + n);
        QFile nach(ziel + QStringLiteral("/Zeugnisse/") + n);
        ASSERT_TRUE(von.open(QIODevice::ReadOnly) && nach.open(QIODevice::WriteOnly));
        nach.write(aendern(n, von.readAll()));
    }
}

} // namespace velto::testing

#pragma once
// What a step left behind, counted rather than timed: every entry of a folder (what was
// written), and the most memory the process has held (what was held).
#include "Zeitgrenze.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <sys/resource.h>

namespace velto::test {

// Under AddressSanitizer memory freed is held back (its quarantine, a quarter of a gigabyte)
// before it is given out again, so the most the process has held counts what a step freed as
// well as what it holds: a bound on what a step holds is measured in the plain build only.
inline constexpr bool kSpeicherMessbar = !kUnterSanitizer;

// The most memory the process has held so far, in KiB (a test that measures its growth runs
// in a process of its own where earlier cases could have held more).
inline long HoechsterSpeicherKb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Every entry below a folder (folders too, hidden ones too), by its path there, sorted; the lock
// file of a change, which its taker removes with the lock, is no data.
inline QStringList AlleEintraege(const QString& ordner)
{
    QStringList out;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString p = it.next(); JournalSperrKennung(QFileInfo(p).fileName()).isEmpty())
            out << QDir(ordner).relativeFilePath(p);
    out.sort();
    return out;
}

// The files of an archive by their names, each as the archive holds it (none larger than
// `hoechstens`); empty when it cannot be read.
inline QMap<QString, QByteArray> ArchivDateien(const QString& archiv, quint64 hoechstens = quint64(64) << 20)
{
    QMap<QString, QByteArray> m;
    ZipArchiv z;
    if (z.ArchivOeffnen(archiv) != ZipOk)
        return m;
    for (const ZipEintrag& e : z.Eintraege()) {
        QByteArray b;
        if (z.EintragLesen(e.name, b, hoechstens) != ZipOk)
            return {};
        m.insert(e.name, b);
    }
    return m;
}

} // namespace velto::test

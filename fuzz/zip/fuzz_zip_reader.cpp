// Reads an arbitrary byte string as a received archive: list, unpack, close. Whatever
// the input, nothing may be written outside the target folder, no link may be made, an
// archive with a refused entry may leave no trace, and nothing may crash.
#include "platform/zip/ZipArchiv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir base;
    if (!base.isValid())
        std::abort();
    const QString root = base.filePath("run");
    const QString ziel = root + "/ziel";
    QDir(root).removeRecursively();
    QDir().mkpath(ziel);
    const QString archive = root + "/in.zip";
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    velto::ZipArchiv z;
    z.maxGesamtGroesse = 8u << 20;
    z.maxEintraege = 10000;
    int rc = velto::ZipOk;
    if (z.ArchivOeffnen(archive) == velto::ZipOk) {
        bool refused = false;
        for (const velto::ZipEintrag& e : z.Eintraege()) {
            refused = refused || e.unzulaessig;
            if (e.dateiName.isEmpty())
                continue;
            // A listed target is relative, without "..", and what zipZiel says.
            if (e.unzulaessig || e.dateiName.startsWith('/') || e.dateiName.split('/').contains(".."))
                std::abort();
            if (velto::zipZiel(e.name).pfad != e.dateiName)
                std::abort();
        }
        z.ArchivOrdner = ziel;
        rc = z.AllesEntpacken();
        if (refused && rc != velto::ZipFehlerUnsicher && rc != velto::ZipFehlerLesen)
            std::abort();
        z.ArchivSchliessen();
    }

    // Only the archive and what lies below the target folder may exist; no links.
    if (QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        != QStringList{"run"})
        std::abort();
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        if (p == archive || p == ziel)
            continue;
        if (!p.startsWith(ziel + "/") || fi.isSymLink() || fi.fileName().startsWith(".velto-zip-"))
            std::abort();
        if (rc == velto::ZipFehlerUnsicher)
            std::abort(); // a refused archive writes nothing
    }
    return 0;
}

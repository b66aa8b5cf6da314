// Reads an arbitrary byte string as a received archive: list, unpack, close. Whatever
// the input, nothing may be written outside the target folder and nothing may crash.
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
    QDir(root).removeRecursively();
    QDir().mkpath(root + "/ziel");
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
    if (z.ArchivOeffnen(archive) == velto::ZipOk) {
        for (const velto::ZipEintrag& e : z.Eintraege())
            if (!e.dateiName.isEmpty() && velto::zipFlatName(e.dateiName) != e.dateiName)
                std::abort();
        z.ArchivOrdner = root + "/ziel";
        z.AllesEntpacken();
        z.ArchivSchliessen();
    }

    // Only the archive and the target folder's own files may exist.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        if (p == archive || p == root + "/ziel")
            continue;
        if (fi.path() != root + "/ziel" || fi.isDir() || fi.isSymLink() || fi.fileName().startsWith(".velto-zip-"))
            std::abort();
    }
    return 0;
}

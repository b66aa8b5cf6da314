// benannt
#include <QTemporaryFile>
#include <memory>

bool pflanze(const QString& pfad)
{
    // unique_ptr deletes any returned temporary file; true only when one was returned.
    std::unique_ptr<QTemporaryFile> f(QTemporaryFile::createNativeFile(pfad));
    return bool(f);
}

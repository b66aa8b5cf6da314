// benannt
#include <QLockFile>

qint64 pflanze(const QString& pfad)
{
    QLockFile f(pfad);
    qint64 pid = 0;
    QString rechner, programm;
    // Process id recorded in the existing lock file, or -1 when it cannot be read.
    return f.getLockInfo(&pid, &rechner, &programm) ? pid : -1;
}

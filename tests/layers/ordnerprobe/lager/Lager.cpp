// A probe for Ordnerwege.cmake: a folder made with the umask's rights alone is named; a
// QTemporaryDir in the system's temporary folder and a comment about mkdir are not.
#include <QDir>
#include <QTemporaryDir>

bool lagerAnlegen(const QString& ordner)
{
    QTemporaryDir eigener;
    if (!QDir().mkpath(ordner))
        return false;
    return eigener.isValid();
}

// benannt
#include <QDirIterator>

int pflanze(const QString& pfad)
{
    int n = 0;
    // Counts the folder's entries one level deep, not descending into subfolders.
    for (QDirIterator it(pfad); it.hasNext(); it.next())
        ++n;
    return n;
}

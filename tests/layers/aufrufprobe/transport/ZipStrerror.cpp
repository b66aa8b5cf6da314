// benannt
#include <QString>
#include <zip.h>

// Last error text of the zip archive, converted from libzip as UTF-8.
QString pflanze(zip_t* za) { return QString::fromUtf8(zip_strerror(za)); }

// benannt
#include <QString>
#include <zip.h>

// Last error text of the opened zip entry, converted from libzip as UTF-8.
QString pflanze(zip_file_t* zf) { return QString::fromUtf8(zip_file_strerror(zf)); }

// benannt
#include <QResource>

// Registers the binary resource file at the path into Qt's resource tree.
bool pflanze(const QString& pfad) { return QResource::registerResource(pfad); }

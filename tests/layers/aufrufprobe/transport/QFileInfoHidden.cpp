// benannt
#include <QFileInfo>

// True when the path counts as hidden; on Unix, a name starting with a dot.
bool pflanze(const QString& pfad) { return QFileInfo(pfad).isHidden(); }

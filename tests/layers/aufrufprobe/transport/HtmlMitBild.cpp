// benannt
#include <QTextDocument>

// Replaces the document's HTML with one image whose source is bild.
void pflanze(QTextDocument& d, const QString& bild) { d.setHtml(QStringLiteral("<img src=\"%1\">").arg(bild)); }

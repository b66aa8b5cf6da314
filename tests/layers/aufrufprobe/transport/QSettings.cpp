// benannt
#include <QSettings>

QString pflanze(const QString& pfad)
{
    // Reads the drucker key from the INI file; empty when the key is missing.
    QSettings s(pfad, QSettings::IniFormat);
    return s.value(QStringLiteral("drucker")).toString();
}

#include "shell/Datensatzdateien.h"

#include "shell/Sicherung.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace velto {

namespace {

// Every name and name form of a data set's files, in one place: a file the program comes to
// keep in the data folder is added here, or an unpack leaves it in the archive. Regular
// expressions over the whole bare name, case ignored.
const QList<QRegularExpression>& formen()
{
    static const QList<QRegularExpression> liste = [] {
        QStringList muster;
        // The record files and their indexes.
        for (const QString& name : LeereDateienNamen())
            muster << QRegularExpression::escape(name);
        muster << QStringLiteral("PCLASS")       // the print settings
               << QStringLiteral("RUECKSPL\\.TXT") // the archives read back into this data set
               << QStringLiteral("AUSZUG\\.SUM")   // the checksums a class went out with
               // A pupil's remark file: kind "_" class "_" list position "_" family name "_" field ".RTF".
               << QStringLiteral("[^_]_.+_[0-9]+_.*_[0-9]+\\.RTF");
        QList<QRegularExpression> r;
        for (const QString& m : muster)
            r << QRegularExpression(QRegularExpression::anchoredPattern(m), QRegularExpression::CaseInsensitiveOption);
        return r;
    }();
    return liste;
}

} // namespace

bool IstDatensatzDatei(const QString& dateiName)
{
    if (dateiName.contains(QLatin1Char('/')) || dateiName.contains(QLatin1Char('\\')))
        return false;
    for (const QRegularExpression& f : formen())
        if (f.match(dateiName).hasMatch())
            return true;
    return false;
}

} // namespace velto

#include "shell/Datensatzdateien.h"

#include "shell/Sicherung.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace velto {

namespace {

// Every name and name form of a data set's files, in one place: a file the program comes to
// keep in the data folder is added here, or an unpack leaves it in the archive. Names are
// matched whatever their case.
const QSet<QString>& namen()
{
    static const QSet<QString> liste = [] {
        QSet<QString> n;
        // The record files and their indexes.
        for (const QString& name : LeereDateienNamen())
            n.insert(name.toCaseFolded());
        n.insert(QStringLiteral("pclass"));       // the print settings
        n.insert(QStringLiteral("rueckspl.txt")); // the archives read back into this data set
        n.insert(QStringLiteral("auszug.sum"));   // the checksums a class went out with
        return n;
    }();
    return liste;
}

// A pupil's remark file: kind "_" class "_" list position "_" family name "_" field ".RTF".
const QRegularExpression& bemerkungsForm()
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[^_]_.+_[0-9]+_.*_[0-9]+\\.RTF")),
                                         QRegularExpression::CaseInsensitiveOption);
    return form;
}

bool bloss(const QString& name) { return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')); }

} // namespace

bool IstDatensatzDatei(const QString& dateiName)
{
    return bloss(dateiName) && (namen().contains(dateiName.toCaseFolded()) || bemerkungsForm().match(dateiName).hasMatch());
}

bool IstBemerkungsdateiForm(const QString& dateiName)
{
    return bloss(dateiName) && bemerkungsForm().match(dateiName).hasMatch();
}

std::optional<BemerkungsdateiTeile> BemerkungsdateiZerlegen(const QString& dateiName)
{
    static const QRegularExpression feld(QStringLiteral("_(0|[1-9][0-9]?)\\.rtf$"), QRegularExpression::CaseInsensitiveOption);
    if (!IstBemerkungsdateiForm(dateiName))
        return std::nullopt;
    const QChar art = dateiName.at(0).toUpper();
    const QRegularExpressionMatch m = feld.match(dateiName);
    if (!QString::fromLatin1(BemerkungsdateiArten).contains(art) || !m.hasMatch())
        return std::nullopt;
    const int f = m.captured(1).toInt();
    if (f >= BemerkungsfelderJeArt)
        return std::nullopt;
    return BemerkungsdateiTeile{art, dateiName.mid(1, m.capturedStart()).toCaseFolded(), f};
}

} // namespace velto

#pragma once
// Where the words of a PDF file stand (pdftotext -bbox): per page the paper size and the
// least distance of any word from each edge, in points, to check a document's page margins.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <limits>

namespace velto::test {

inline constexpr double PunkteProCm = 72 / 2.54;

struct SeitenRaender {
    double breite = 0, hoehe = 0;
    double links = std::numeric_limits<double>::max(), oben = std::numeric_limits<double>::max();
    double rechts = std::numeric_limits<double>::max(), unten = std::numeric_limits<double>::max();
    int woerter = 0;
    // The least of the four distances.
    double kleinster() const { return std::min({links, oben, rechts, unten}); }
};

// One entry per page; empty when pdftotext is missing or the file unreadable.
inline QList<SeitenRaender> pdfRaender(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression seite(QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    static const QRegularExpression wort(
        QString::fromLatin1(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re"));
    QList<SeitenRaender> seiten;
    for (const QString& z : xml.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = seite.match(z); m.hasMatch()) {
            SeitenRaender s;
            s.breite = m.captured(1).toDouble();
            s.hoehe = m.captured(2).toDouble();
            seiten << s;
        } else if (const QRegularExpressionMatch w = wort.match(z); w.hasMatch() && !seiten.isEmpty()) {
            SeitenRaender& s = seiten.last();
            s.links = std::min(s.links, w.captured(1).toDouble());
            s.oben = std::min(s.oben, w.captured(2).toDouble());
            s.rechts = std::min(s.rechts, s.breite - w.captured(3).toDouble());
            s.unten = std::min(s.unten, s.hoehe - w.captured(4).toDouble());
            ++s.woerter;
        }
    }
    return seiten;
}

// Empty when every word of every page stands at least `cm` from each edge; else the page and
// its distances.
inline QString RaenderVerletzt(const QString& pdf, double cm)
{
    const QList<SeitenRaender> seiten = pdfRaender(pdf);
    if (seiten.isEmpty())
        return QStringLiteral("no pages in ") + pdf;
    for (qsizetype i = 0; i < seiten.size(); ++i) {
        const SeitenRaender& s = seiten.at(i);
        if (s.woerter > 0 && s.kleinster() < cm * PunkteProCm)
            return QStringLiteral("%1 page %2: left %3 top %4 right %5 bottom %6 pt")
                .arg(pdf)
                .arg(i + 1)
                .arg(s.links)
                .arg(s.oben)
                .arg(s.rechts)
                .arg(s.unten);
    }
    return {};
}

} // namespace velto::test

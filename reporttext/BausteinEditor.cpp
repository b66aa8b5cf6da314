#include "reporttext/BausteinEditor.h"

#include "records/dienste/Zeiger.h"

#include <utility>

namespace velto {

namespace {

QString ohneBlanks(const QString& s)
{
    qsizetype a = 0;
    qsizetype e = s.size();
    while (a < e && s.at(a) == QLatin1Char(' '))
        ++a;
    while (e > a && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(a, e - a);
}

} // namespace

QString MaennlichZuWeiblich(const QString& maennlich1)
{
    static const std::pair<const char*, const char*> tabelle[] = {
        {"der", "die"},   {"Der", "Die"},   {"des", "der"},     {"Schüler", "Schülerin"}, {"Schülers", "Schülerin"},
        {"er", "sie"},    {"Er", "Sie"},    {"ihm", "ihr"},     {"Ihm", "Ihr"},           {"ihn", "sie"},
        {"sein", "ihr"},  {"Sein", "Ihr"},  {"seine", "ihre"},  {"Seine", "Ihre"},
    };
    const QString m = ohneBlanks(maennlich1);
    if (m.isEmpty())
        return QString();
    QStringList woerter = m.split(QLatin1Char(' '));
    for (QString& w : woerter) {
        for (const auto& [von, nach] : tabelle) {
            if (w == QString::fromUtf8(von)) {
                w = QString::fromUtf8(nach);
                break; // each word is replaced at most once
            }
        }
    }
    return ohneBlanks(woerter.join(QLatin1Char(' ')));
}

void SammleUnbekannteWoerter(const BemerkSatz& satz, const std::function<bool(const QString&)>& bekannt,
                             QStringList& liste)
{
    QStringList formen;
    for (int f : {BemerkSatz::BEM_MAENNLICH1, BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2,
                  BemerkSatz::BEM_WEIBLICH2}) {
        QString t = ohneBlanks(satz.text(f));
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        formen << t;
    }
    const QStringList woerter = (formen.join(QLatin1Char(' ')) + QLatin1Char(' ')).split(QLatin1Char(' '));
    for (const QString& w : woerter) {
        if (ohneBlanks(w).isEmpty() || liste.contains(w))
            continue;
        if (bekannt && bekannt(w))
            continue;
        liste << w;
    }
}

bool ImTrennWoerterbuch(VlGlobal& g, const QString& wort)
{
    QString w = wort;
    return SucheTrenn(g, w) >= 1;
}

} // namespace velto

/*
 * Supports editing of text modules without any display. It proposes a female first form from the
 * male one by swapping whole words through a fixed table. It also gathers the words of a module's
 * four forms that a caller-supplied test does not recognise. ImTrennWoerterbuch supplies such a
 * test from the hyphenation search.
 */
#include "reporttext/BausteinEditor.h"

#include "records/dienste/Zeiger.h"
#include "records/Texte.h"

#include <utility>

namespace velto {

using textwerk::trim;

QString MaennlichZuWeiblich(const QString& maennlich1)
{
    static const std::pair<const char*, const char*> tabelle[] = {
        {"der", "die"},   {"Der", "Die"},   {"des", "der"},     {"Schüler", "Schülerin"}, {"Schülers", "Schülerin"},
        {"er", "sie"},    {"Er", "Sie"},    {"ihm", "ihr"},     {"Ihm", "Ihr"},           {"ihn", "sie"},
        {"sein", "ihr"},  {"Sein", "Ihr"},  {"seine", "ihre"},  {"Seine", "Ihre"},
    };
    const QString m = trim(maennlich1);
    if (m.isEmpty())
        return QString();
    // The text is split at single blanks, so a double blank gives an empty word that is kept and
    // rejoined unchanged.
    QStringList woerter = m.split(QLatin1Char(' '));
    for (QString& w : woerter) {
        for (const auto& [von, nach] : tabelle) {
            if (w == QString::fromUtf8(von)) {
                w = QString::fromUtf8(nach);
                break; // each word is replaced at most once
            }
        }
    }
    return trim(woerter.join(QLatin1Char(' ')));
}

void SammleUnbekannteWoerter(const BemerkSatz& satz, const std::function<bool(const QString&)>& bekannt,
                             QStringList& liste)
{
    QStringList formen;
    for (int f : {BemerkSatz::BEM_MAENNLICH1, BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2,
                  BemerkSatz::BEM_WEIBLICH2}) {
        QString t = trim(satz.text(f));
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        formen << t;
    }
    // The appended blank adds a trailing empty word, which the check below skips.
    const QStringList woerter = (formen.join(QLatin1Char(' ')) + QLatin1Char(' ')).split(QLatin1Char(' '));
    for (const QString& w : woerter) {
        // Duplicates are compared untrimmed against everything already in liste, including entries
        // from earlier calls.
        if (trim(w).isEmpty() || liste.contains(w))
            continue;
        // When no test is given, every non-empty word is collected.
        if (bekannt && bekannt(w))
            continue;
        liste << w;
    }
}

bool ImTrennWoerterbuch(VlGlobal& g, const QString& wort)
{
    // SucheTrenn receives a copy, so the caller's word stays as passed; any position of 1 or more
    // counts as found.
    QString w = wort;
    return SucheTrenn(g, w) >= 1;
}

} // namespace velto

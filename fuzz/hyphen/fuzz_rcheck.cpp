// One run of the spelling check over any text with a checker that rejects words by a
// simple rule and answers taken from the input: every change stays inside the text, and
// applying the changes in order gives the run's own text.
#include "editor/RCheck.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Pruefer : public velto::spell::SpellChecker {
public:
    bool check(const QString& w) override { return w.size() % 3 != 0; }
    QStringList suggest(const QString& w) override
    {
        if (w.isEmpty())
            return {};
        return {w.left(1), w + w.right(1), QString()};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t antworten = std::min<size_t>(size, 16);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + antworten,
                                           qsizetype(size - antworten));
    Pruefer p;
    velto::RCheckLauf lauf(text, p);
    QString feld = text;
    auto anwenden = [&](const velto::TextAenderung& a) {
        if (a.position < 0 || a.laenge < 0 || a.position + a.laenge > feld.size())
            std::abort();
        feld.replace(a.position, a.laenge, a.text);
    };
    size_t k = 0;
    for (int schritte = 0; schritte < 100000; ++schritte) {
        const auto s = lauf.weiter();
        if (s.art == velto::RCheckLauf::Art::Fertig)
            break;
        if (s.art == velto::RCheckLauf::Art::Ersetzen) {
            anwenden(s.aenderung());
            continue;
        }
        if (feld.mid(s.position, s.laenge) != s.wort || s.wort.isEmpty())
            std::abort();
        const uint8_t a = data[k++ % antworten];
        switch (a % 6) {
        case 0: anwenden(lauf.Aendern(s.ersatz)); break;
        case 1: anwenden(lauf.AlleAendern(s.vorschlaege.value(a / 6 % 3))); break;
        case 2: lauf.Ignorieren(); break;
        case 3: lauf.AlleIgnorieren(); break;
        case 4: anwenden(lauf.Aendern(QStringLiteral("a b\nc"))); break;
        default: lauf.Abbrechen(); break;
        }
    }
    if (feld != lauf.text() || lauf.fortschritt() > lauf.fortschrittMaximum())
        std::abort();
    return 0;
}

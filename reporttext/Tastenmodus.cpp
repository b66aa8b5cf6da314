#include "reporttext/Tastenmodus.h"

#include "platform/dialogs/Dialogs.h"
#include "records/Texte.h"

#include <algorithm>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("ext. Zeugnisprogramm");

bool istZiffer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool istBuchstabeAZ(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Characters that continue a key sequence when a field is left: digits, "<", ">", "#".
bool folgeZeichenBeimVerlassen(QChar c)
{
    return istZiffer(c) || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('#');
}

// The last character of `text` with blanks (only blanks) trimmed at both ends; empty when
// nothing but blanks is there.
QString letztesZeichenOhneBlanks(const QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) != QLatin1Char(' '))
            return QString(text.at(i));
    }
    return QString();
}

void WarneUngueltigesZeichen(QChar c)
{
    msgBox(QStringLiteral("Sie haben die Taste # gedrückt. Das Programm erwartet einen gültigen "
                          "Textbausteinschlüssel!\r\nZeichen ")
               + c + QStringLiteral(" hier nicht erlaubt!\r\nEingabe beenden mit Return!"),
           kTitel, MsgIcon::Warning);
}

} // namespace

QList<TextErsetzung> BereinigungsErsetzungen(const QString& vorher, const QString& neu, int ersetzLaenge,
                                             const QString& nachher, int& caret)
{
    const QString ganz = vorher + neu + nachher;
    QString sauber = ganz;
    TextBereinigen(sauber);

    // The clean-up only deletes characters, so the cleaned text is a subsequence of the whole:
    // match it from the left and mark what is left over as deleted.
    std::vector<bool> bleibt(size_t(ganz.size()), false);
    qsizetype j = 0;
    for (qsizetype i = 0; i < ganz.size(); ++i) {
        if (j < sauber.size() && ganz.at(i) == sauber.at(j)) {
            bleibt[size_t(i)] = true;
            ++j;
        }
    }

    QList<TextErsetzung> out;
    const int nv = int(vorher.size());
    const int nn = int(neu.size());
    auto loeschLaeufe = [&](int von, int bis, int verschiebung) {
        int i = von;
        while (i < bis) {
            if (bleibt[size_t(i)]) {
                ++i;
                continue;
            }
            int k = i;
            while (k < bis && !bleibt[size_t(k)])
                ++k;
            out.append(TextErsetzung{i + verschiebung, k - i, QString()});
            i = k;
        }
    };

    loeschLaeufe(0, nv, 0);
    QString neuSauber;
    int vorherBleibt = 0;
    for (int i = 0; i < nv; ++i)
        vorherBleibt += bleibt[size_t(i)] ? 1 : 0;
    for (int i = nv; i < nv + nn; ++i) {
        if (bleibt[size_t(i)])
            neuSauber += ganz.at(i);
    }
    if (ersetzLaenge != 0 || !neuSauber.isEmpty())
        out.append(TextErsetzung{nv, ersetzLaenge, neuSauber});
    // Positions behind the replaced range count in the original text.
    loeschLaeufe(nv + nn, int(ganz.size()), ersetzLaenge - nn);

    caret = vorherBleibt + int(neuSauber.size());
    return out;
}

Tastenmodus::Tastenmodus(BausteinErsetzer ersetzer, TastenmodusArt art)
    : m_ersetzer(std::move(ersetzer)), m_art(art)
{
}

void Tastenmodus::WarneBausteinTaste()
{
    msgBox(QStringLiteral("Sie haben die Taste # gedrückt. Das Programm erwartet einen Textbausteinschlüssel!"
                          "\r\nEingabe beenden mit Return!"),
           kTitel, MsgIcon::Warning);
}

void Tastenmodus::fokusErhalten()
{
    m_aktiv = false;
    m_anker = -1;
}

bool Tastenmodus::schluesselZeichen(QChar c) const
{
    return istBuchstabeAZ(c) || istZiffer(c) || c == QLatin1Char('<') || c == QLatin1Char('>')
        || c == QLatin1Char('#') || (m_art.klammerImSchluessel && c == QLatin1Char('('));
}

// The "#" that opened the key being typed: where it was typed, as long as a "#" still stands
// there; otherwise the first "#" of the field. -1 when the field holds none.
int Tastenmodus::ankerPosition(const QString& text) const
{
    if (m_anker >= 0 && m_anker < text.size() && text.at(m_anker) == QLatin1Char('#'))
        return m_anker;
    return int(text.indexOf(QLatin1Char('#')));
}

// Expands the key sequence text[start, ende) (it begins with "#") and cleans the field.
TastenAktion Tastenmodus::ersetzeFolge(const QString& text, int start, int ende)
{
    QString folge = text.mid(start, ende - start);
    if (!folge.endsWith(QLatin1Char('#')))
        folge += QLatin1Char('#');
    QString vorher = letztesZeichenOhneBlanks(text.left(start));
    const QString erweitert = m_ersetzer ? m_ersetzer(folge, vorher) : QString();

    TastenAktion a;
    a.ersetzungen = BereinigungsErsetzungen(text.left(start), erweitert, ende - start, text.mid(ende), a.caret);
    return a;
}

TastenAktion Tastenmodus::tasteUnten(int tastenCode, const QString& text, int caret)
{
    TastenAktion a;
    if (tastenCode == TasteF1) {
        a.verschlucken = true;
        if (m_aktiv)
            WarneBausteinTaste();
        else
            a.bausteinwahl = true;
        return a;
    }
    if (!m_aktiv)
        return a;
    if (tastenCode == TasteOben || tastenCode == TasteUnten) {
        a.verschlucken = true;
    } else if (tastenCode == TasteLinks) {
        // The caret may not leave the key to the left of its "#".
        const int p = ankerPosition(text);
        if (p >= 0 && caret <= p + 1)
            a.verschlucken = true;
    }
    return a;
}

TastenAktion Tastenmodus::zeichen(QChar c, const QString& text, int caret)
{
    TastenAktion a;
    caret = std::clamp(caret, 0, int(text.size()));

    if (!m_aktiv) {
        if (c == QLatin1Char('#')) {
            m_aktiv = true;
            m_anker = caret;
        } else if (c == QChar(42) || c == QChar(182)) {
            a.verschlucken = true; // "*" and the pilcrow have a meaning of their own in remarks
        }
        return a;
    }

    const int p = ankerPosition(text);
    if (c == QLatin1Char('\r')) {
        if (p < 0) {
            // The "#" has been deleted or cut away meanwhile: nothing to expand.
            m_aktiv = false;
            m_anker = -1;
            return a;
        }
        if (caret <= p) {
            // The caret stands in front of the "#": the "#" goes, the Return breaks the line.
            a.ersetzungen.append(TextErsetzung{p, 1, QString()});
            a.caret = caret;
            m_aktiv = false;
            m_anker = -1;
            return a;
        }
        a = ersetzeFolge(text, p, caret);
        a.verschlucken = true;
        m_aktiv = false;
        m_anker = -1;
        return a;
    }
    if (c == QLatin1Char('\b')) {
        if (p < 0 || caret <= p + 1) {
            m_aktiv = false;
            m_anker = -1;
        }
        return a;
    }
    if (schluesselZeichen(c)) {
        if (m_anker >= 0 && caret <= m_anker)
            ++m_anker; // typed in front of the "#"
        return a;
    }
    if (m_art.zeichenNennen)
        WarneUngueltigesZeichen(c);
    else
        WarneBausteinTaste();
    a.verschlucken = true;
    return a;
}

TastenAktion Tastenmodus::fokusVerloren(const QString& text)
{
    const int p = m_aktiv ? ankerPosition(text) : int(text.indexOf(QLatin1Char('#')));
    if (p < 0)
        return TastenAktion{};
    int ende = p + 1;
    while (ende < text.size() && folgeZeichenBeimVerlassen(text.at(ende)))
        ++ende;
    return ersetzeFolge(text, p, ende);
}

TastenAktion Tastenmodus::bausteineEinfuegen(const QString& text, int caret, const QString& bausteinEingabe)
{
    const int n = int(text.size());
    caret = std::clamp(caret, 0, n);

    // Where the modules go: at the very start for caret 0; directly after the first letter
    // of a word, in front of that word; otherwise behind the blank that ends the word the
    // caret stands in (or behind the blank the caret follows). At the end of the text, with
    // no blank after the caret, they go behind the text, separated from it by one blank.
    // A paragraph break ends a word as a blank does.
    auto trenner = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    int ziel = 0;
    bool blankDavor = false;
    if (caret == 0) {
        ziel = 0;
    } else if (caret == 1 || trenner(text.at(caret - 2))) {
        ziel = caret - 1;
    } else {
        int b = caret - 1;
        while (b < n && !trenner(text.at(b)))
            ++b;
        if (b < n) {
            ziel = b + 1;
        } else {
            ziel = n;
            blankDavor = true;
        }
    }

    QString vorher = letztesZeichenOhneBlanks(text.left(ziel));
    QString folge = bausteinEingabe + QLatin1Char('#');
    QString s = m_ersetzer ? m_ersetzer(folge, vorher) : QString();
    // Only blanks are trimmed: the module texts hold no other white space of their own.
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);

    TastenAktion a;
    if (s.isEmpty())
        return a;
    QString einfuegen = (blankDavor ? QStringLiteral(" ") : QString()) + s;
    // A blank follows the modules only where a word follows them, which they would run into
    // otherwise: at the end of the text or before a blank or paragraph break the teacher types
    // on as after any word, with a blank of his own.
    if (ziel < n && !trenner(text.at(ziel)))
        einfuegen += QLatin1Char(' ');
    a.ersetzungen.append(TextErsetzung{ziel, 0, einfuegen});
    a.caret = ziel + int(einfuegen.size());
    return a;
}

void Tastenmodus::anwenden(QString& text, const TastenAktion& aktion)
{
    for (qsizetype i = aktion.ersetzungen.size() - 1; i >= 0; --i) {
        const TextErsetzung& e = aktion.ersetzungen.at(i);
        text.replace(e.start, e.laenge, e.text);
    }
}

} // namespace velto

/*
 * RCheckLauf walks a text word by word as a step-by-step spell check. The constructor splits the
 * text into words with their start positions. weiter() skips correct, empty, lone-punctuation and
 * ignored words, replaces words from the change list on its own, and stops at the first unknown
 * word, which it leaves waiting. While a word waits, mitVorschlaegen fetches suggestions once, and
 * Aendern, AlleAendern, Ignorieren or AlleIgnorieren settle it. m_verschiebung keeps later
 * positions right after replacements change the text's length.
 */
#include "editor/RCheck.h"

#include "platform/dialogs/Dialogs.h"

#include <cmath>

namespace velto {

RCheckLauf::RCheckLauf(const QString& text, spell::SpellChecker& pruefer)
    : m_pruefer(pruefer), m_text(text)
{
    // Words are what stands between blanks and line breaks; CR LF is one break, and two
    // separators in a row give an empty word. Each word keeps its place in the text, so it
    // is selected where it stands, never where the same letters occur first.
    int anfang = 0;
    const int n = int(text.size());
    // The loop runs up to i == n so the word after the last separator is kept too; "ab\r\ncd"
    // gives "ab" at 0 and "cd" at 4, the CR LF being skipped as one break.
    for (int i = 0; i <= n; ++i) {
        const bool ende = i == n;
        const QChar c = ende ? QChar() : text[i];
        if (ende || c == u' ' || c == u'\r' || c == u'\n') {
            m_woerter.push_back({anfang, text.mid(anfang, i - anfang)});
            if (!ende && c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            anfang = i + 1;
        }
    }
}

QString RCheckLauf::fortschrittText() const
{
    if (!m_begonnen)
        return QStringLiteral("0%");
    // Each handled word adds one, so 3 words of 8 give 37.5, rounded to "38 %".
    const long prozent = std::lround(double(m_fortschritt) / double(fortschrittMaximum()) * 100.0);
    // A share that rounds to 0 gives " %" with no digits, while a run not yet begun gives "0%".
    return (prozent == 0 ? QString() : QString::number(prozent)) + QStringLiteral(" %");
}

QString RCheckLauf::StripTrailingChar(const QString& wort)
{
    // Only one trailing character is dropped: "gut," becomes "gut", but "Ende.)" becomes "Ende.".
    if (!wort.isEmpty() && !wort.back().isLetterOrNumber())
        return wort.left(wort.size() - 1);
    return wort;
}

bool RCheckLauf::IsSpelledRight(const QString& wort)
{
    // Words in capitals (abbreviations, headings) are not checked.
    bool buchstabe = false;
    bool klein = false;
    for (QChar c : wort) {
        if (!c.isLetter())
            continue;
        buchstabe = true;
        // ß is not counted as lower case, so "GROß" passes as a word in capitals. A word without
        // letters, such as "2025", still goes to the checker.
        if (c.isLower() && c != u'ß')
            klein = true;
    }
    if (buchstabe && !klein)
        return true;
    return m_pruefer.check(wort);
}

int RCheckLauf::FindInChangeList(const QString& wort) const
{
    if (wort.isEmpty())
        return -1;
    for (int k = 0; k < m_changeList.size(); ++k) {
        // The first entry with exactly the same spelling wins; case matters.
        if (m_changeList[k].first == wort)
            return k;
    }
    return -1;
}

int RCheckLauf::FindInIgnoreList(const QString& wort) const
{
    if (wort.isEmpty())
        return -1;
    return int(m_ignoreList.indexOf(wort));
}

QString RCheckLauf::keineVorschlaege() { return QStringLiteral("keine Vorschläge gefunden"); }

void RCheckLauf::wortErledigt()
{
    ++m_i;
    m_fortschritt = int(m_i);
    m_begonnen = true;
}

TextAenderung RCheckLauf::ersetze(const QString& neu)
{
    const TextAenderung a{m_frage.position, m_frage.laenge, neu};
    m_text.replace(a.position, a.laenge, neu);
    // Replacing 3 letters with 5 adds 2 to the position of every later word.
    m_verschiebung += int(neu.size()) - a.laenge;
    return a;
}

RCheckLauf::Schritt RCheckLauf::weiter()
{
    // While a word waits, repeated calls hand back the same question without moving on.
    if (m_wartet)
        return m_frage;
    while (!m_abgebrochen && m_i < m_woerter.size()) {
        const Wort& w = m_woerter[m_i];
        if (w.text.isEmpty() || IsSpelledRight(w.text)) {
            wortErledigt();
            continue;
        }
        const QString f = StripTrailingChar(w.text);
        if (f.isEmpty()) { // a lone punctuation mark: nothing to select or replace
            wortErledigt();
            continue;
        }
        m_frage = Schritt{};
        // The original start plus the shift from earlier replacements gives the word's place in
        // the current text. The length is that of the stripped word, so trailing punctuation
        // stays.
        m_frage.position = w.anfang + m_verschiebung;
        m_frage.laenge = int(f.size());
        m_frage.wort = f;

        const int k = FindInChangeList(f);
        // A word from the change list is replaced at once and reported as Ersetzen, without
        // waiting for an answer.
        if (k >= 0) {
            m_frage.art = Art::Ersetzen;
            m_frage.ersatz = m_changeList[k].second;
            ersetze(m_frage.ersatz);
            wortErledigt();
            return m_frage;
        }
        if (FindInIgnoreList(f) >= 0) {
            wortErledigt();
            continue;
        }
        m_frage.art = Art::Frage;
        m_gefragt = false;
        m_wartet = true;
        return m_frage;
    }
    // At the end of the words, or after Abbrechen, an empty Schritt is returned.
    return Schritt{};
}

RCheckLauf::Schritt RCheckLauf::mitVorschlaegen()
{
    if (!m_wartet)
        return Schritt{};
    if (!m_gefragt) {
        m_gefragt = true;
        // Suggestions are fetched once per waiting word. The first one becomes the proposed
        // replacement; with none, ersatz stays empty.
        m_frage.vorschlaege = m_pruefer.suggest(m_frage.wort);
        if (!m_frage.vorschlaege.isEmpty())
            m_frage.ersatz = m_frage.vorschlaege.first();
    }
    return m_frage;
}

TextAenderung RCheckLauf::Aendern(const QString& neu)
{
    if (!m_wartet)
        return {};
    m_wartet = false;
    const TextAenderung a = ersetze(neu);
    wortErledigt();
    return a;
}

TextAenderung RCheckLauf::AlleAendern(const QString& neu)
{
    if (!m_wartet)
        return {};
    // The pair is stored before replacing, so later occurrences are replaced by weiter without
    // asking.
    m_changeList.append({m_frage.wort, neu});
    return Aendern(neu);
}

void RCheckLauf::Ignorieren()
{
    if (!m_wartet)
        return;
    m_wartet = false;
    wortErledigt();
}

void RCheckLauf::AlleIgnorieren()
{
    if (!m_wartet)
        return;
    // Later occurrences of this exact spelling are then skipped by weiter.
    m_ignoreList.append(m_frage.wort);
    Ignorieren();
}

void RCheckLauf::Abbrechen()
{
    // The waiting word stays as it is; the progress stops where it was.
    m_abgebrochen = true;
    // With nothing waiting, the answering methods do nothing after cancelling, and weiter returns
    // an empty Schritt.
    m_wartet = false;
}

void MeldeKeinWord()
{
    msgBox(spell::missingDictionaryText(), QStringLiteral("Rechtschreibprüfung"), MsgIcon::Information);
}

bool WordVorhanden(const spell::SpellChecker* pruefer)
{
    // Any non-null checker counts as present; only a null one shows the message.
    if (pruefer)
        return true;
    MeldeKeinWord();
    return false;
}

bool WordVorhanden() { return WordVorhanden(spell::checker()); }

} // namespace velto

#pragma once
// The spelling check of one remark field, apart from its dialog.
//
// RCheckLauf is one run of the check over the field's text. The dialog drives it:
//
//   RCheckLauf lauf(feld.text(), *spell::checker());
//   for (auto s = lauf.weiter(); s.art != RCheckLauf::Art::Fertig; s = lauf.weiter()) {
//       if (s.art == RCheckLauf::Art::Ersetzen) { apply s.aenderung() to the field; continue; }
//       select s.position / s.laenge in the field, show s.wort and the suggestions of
//       lauf.mitVorschlaegen(), and return to the event loop; the buttons answer with Aendern,
//       AlleAendern, Ignorieren, AlleIgnorieren or Abbrechen and call weiter() again.
//   }
//
// Nothing waits inside the run: weiter() returns at every word the user must answer.
// Finding the wrong words takes the checker's plain look-up only; its suggestion search is
// far slower and is asked for the word being shown alone, when it is shown: a run whose
// words are skipped or replaced from the change list asks for no suggestion at all.
// Positions are 0-based character positions in the text as it stands after every change
// handed out before, so a caller that applies each change in the order received (select
// position and length, replace the selection) keeps its field equal to text().
#include "platform/spell/Spell.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace velto {

// Replace laenge characters at position by text.
struct TextAenderung {
    int position = 0;
    int laenge = 0;
    QString text;
    bool operator==(const TextAenderung&) const = default;
};

class RCheckLauf {
public:
    enum class Art {
        Ersetzen, // a word of the change list was replaced without asking
        Frage,    // a rejected word waits for the user's answer
        Fertig,   // every word is checked, or the check was stopped
    };

    struct Schritt {
        Art art = Art::Fertig;
        int position = 0;        // where the word stands in the text (the field's selection)
        int laenge = 0;          // its length
        QString wort;            // the rejected word, at most one trailing character shorter
        QStringList vorschlaege; // Frage, from mitVorschlaegen: the checker's suggestions in their order
        QString ersatz;          // Frage, from mitVorschlaegen: the first suggestion (empty when
                                 // there is none); Ersetzen: the text that replaced the word
        TextAenderung aenderung() const { return {position, laenge, ersatz}; }
    };

    RCheckLauf(const QString& text, spell::SpellChecker& pruefer);

    // Checks on to the next word that needs the user, or to the end.
    // While a word waits for its answer it returns that word again.
    Schritt weiter();
    // The waiting word with the checker's suggestions, asked for at the first call only
    // (weiter() then returns them too); without a waiting word an empty step.
    Schritt mitVorschlaegen();

    // Answers to the waiting word; without one they do nothing (and the changes are empty).
    TextAenderung Aendern(const QString& neu);    // an empty text deletes the word
    TextAenderung AlleAendern(const QString& neu); // also for every later same word
    void Ignorieren();
    void AlleIgnorieren();
    // Stops the check; the next weiter() ends it. The dialog then reports the check as stopped (Abbruch -1).
    void Abbrechen();

    const QString& text() const { return m_text; }
    bool wartet() const { return m_wartet; }
    bool abgebrochen() const { return m_abgebrochen; }

    // The progress bar: 0 .. number of words; advanced after every word.
    int fortschritt() const { return m_fortschritt; }
    int fortschrittMaximum() const { return int(m_woerter.size()); }
    // The percentage label: "0%" before the first word, then "<n> %" (no digit for 0).
    QString fortschrittText() const;

    // The pairs of "Alle ändern" (wrong word, replacement) and the words of
    // "Alle ignorieren" of this run.
    const QList<QPair<QString, QString>>& ChangeList() const { return m_changeList; }
    const QStringList& IgnoreList() const { return m_ignoreList; }

    // The word without its last character when that is neither a letter nor a digit.
    static QString StripTrailingChar(const QString& wort);
    // True when the checker accepts the word; words in capitals always pass.
    bool IsSpelledRight(const QString& wort);
    int FindInChangeList(const QString& wort) const;
    int FindInIgnoreList(const QString& wort) const;

    // The single line of the suggestion list when the checker has nothing to offer.
    static QString keineVorschlaege();

private:
    struct Wort {
        int anfang; // in the text as it was given
        QString text;
    };

    TextAenderung ersetze(const QString& neu);
    void wortErledigt();

    spell::SpellChecker& m_pruefer;
    QString m_text;
    std::vector<Wort> m_woerter;
    size_t m_i = 0;         // the word being checked
    int m_verschiebung = 0; // how far later words moved through the changes so far
    bool m_begonnen = false;
    bool m_wartet = false;
    bool m_abgebrochen = false;
    int m_fortschritt = 0;
    Schritt m_frage;
    bool m_gefragt = false; // the waiting word's suggestions have been asked for
    QList<QPair<QString, QString>> m_changeList;
    QStringList m_ignoreList;
};

// Whether this computer can check spelling; when it cannot, tells the user so.
bool WordVorhanden();
// The same for a given checker (nullptr: none).
bool WordVorhanden(const spell::SpellChecker* pruefer);
// The message shown when no spelling check is possible.
void MeldeKeinWord();

} // namespace velto

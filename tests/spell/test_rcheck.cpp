/*
 * Tests RCheckLauf, which walks a text word by word. Each call to weiter() returns the next step:
 * Frage for a rejected word, Ersetzen for a word from the run's change list, or Fertig at the end.
 * The caller answers the waiting word with Aendern, AlleAendern, Ignorieren, AlleIgnorieren or
 * Abbrechen, and gets back TextAenderung edits to apply to its own copy of the text. Suggestions
 * are fetched only through mitVorschlaegen(). Pruefer counts how often the checker is consulted,
 * and Feld replays the edits to show that positions stay in step with lauf.text().
 */
#include "editor/RCheck.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

using namespace velto;
using Art = RCheckLauf::Art;

namespace {

// A checker that rejects the words of a list (with any punctuation around them) and
// offers fixed suggestions; it counts how often it is asked.
class Pruefer : public spell::SpellChecker {
public:
    // Rejected only when the word's core, after kern has stripped surrounding punctuation, is in
    // this set; every other word passes.
    QSet<QString> falsch;
    // Keyed by the exact string handed to suggest, punctuation included, so entries for "(Hauss"
    // or "\"Hauss" must keep the leading mark.
    QHash<QString, QStringList> vorschlaege;
    // Calls to check and to suggest; tests use them to show which steps reached the checker.
    int geprueft = 0;
    int gefragt = 0;

    // Drops one non-letter, non-digit character at a time from each end, so "(Hauss)" gives
    // "Hauss", "z.B." gives "z.B" and "," gives an empty string.
    static QString kern(QString w)
    {
        while (!w.isEmpty() && !w.front().isLetterOrNumber())
            w.remove(0, 1);
        while (!w.isEmpty() && !w.back().isLetterOrNumber())
            w.chop(1);
        return w;
    }
    bool check(const QString& w) override
    {
        ++geprueft;
        return !falsch.contains(kern(w));
    }
    QStringList suggest(const QString& w) override
    {
        ++gefragt;
        // Returns an empty list for a word without an entry.
        return vorschlaege.value(w);
    }
};

// Applies every change the run hands out to a copy of the text, as the remark field will.
struct Feld {
    QString text;
    void anwenden(const TextAenderung& a)
    {
        // A failing ASSERT leaves only anwenden, so the text stays unchanged and the failure is
        // recorded.
        ASSERT_GE(a.position, 0);
        ASSERT_LE(a.position + a.laenge, text.size());
        text.replace(a.position, a.laenge, a.text);
    }
};

// Before the first step the text is "0%" with no space; afterwards it is "100 %". Both forms are
// asserted exactly.
TEST(RCheckLauf, AllesRichtigLaeuftBisHundertProzent)
{
    Pruefer p;
    RCheckLauf lauf(QStringLiteral("Der Schüler arbeitet gut mit."), p);
    EXPECT_EQ(lauf.fortschrittText(), "0%");
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    // Five words are checked once each. No word is rejected, so suggest is never called.
    EXPECT_EQ(lauf.fortschritt(), 5);
    EXPECT_EQ(lauf.fortschrittMaximum(), 5);
    EXPECT_EQ(lauf.fortschrittText(), "100 %");
    EXPECT_FALSE(lauf.abgebrochen());
    EXPECT_EQ(p.geprueft, 5);
    EXPECT_EQ(p.gefragt, 0);
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
}

TEST(RCheckLauf, FalschesWortMitVorschlaegenAendern)
{
    Pruefer p;
    p.falsch = {"hatt"};
    p.vorschlaege["hatt"] = {"hat", "hatte"};
    const QString text = QStringLiteral("Er hatt viel gelernt.");
    RCheckLauf lauf(text, p);

    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    // "Er hatt ...": the word starts after "Er " at index 3 and has length 4.
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(s.laenge, 4);
    EXPECT_EQ(s.wort, "hatt");
    // The wrong word is found by the plain look-up; suggestions wait until it is shown.
    EXPECT_EQ(p.gefragt, 0);
    EXPECT_TRUE(s.vorschlaege.isEmpty());
    s = lauf.mitVorschlaegen();
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(s.wort, "hatt");
    EXPECT_EQ(s.vorschlaege, QStringList({"hat", "hatte"}));
    EXPECT_EQ(s.ersatz, "hat");
    // One word of four is finished before the waiting one: 1/4 gives 25 %.
    EXPECT_EQ(lauf.fortschrittText(), "25 %");
    EXPECT_TRUE(lauf.wartet());
    // Asking again while the word waits gives the same word and asks the checker no more.
    EXPECT_EQ(lauf.weiter().position, 3);
    EXPECT_EQ(lauf.weiter().vorschlaege, QStringList({"hat", "hatte"}));
    EXPECT_EQ(lauf.mitVorschlaegen().ersatz, "hat");
    EXPECT_EQ(p.gefragt, 1);

    // The edit is measured in the original text: position 3, length 4, replaced by the chosen
    // word.
    EXPECT_EQ(lauf.Aendern("hatte"), (TextAenderung{3, 4, "hatte"}));
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(lauf.text(), "Er hatte viel gelernt.");
    EXPECT_EQ(lauf.fortschrittText(), "100 %");
}

TEST(RCheckLauf, OhneVorschlagBleibtDerErsatzLeer)
{
    Pruefer p;
    p.falsch = {"Xyzzy"};
    RCheckLauf lauf(QStringLiteral("Xyzzy"), p);
    ASSERT_EQ(lauf.weiter().art, Art::Frage);
    const auto s = lauf.mitVorschlaegen();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_TRUE(s.vorschlaege.isEmpty());
    EXPECT_TRUE(s.ersatz.isEmpty());
    // Fixed wording that the dialog shows when the list is empty.
    EXPECT_EQ(RCheckLauf::keineVorschlaege(), QString::fromUtf8("keine Vorschläge gefunden"));
}

TEST(RCheckLauf, LeererErsatzLoeschtDasWort)
{
    Pruefer p;
    p.falsch = {"sehr"};
    RCheckLauf lauf(QStringLiteral("gut sehr gut"), p);
    ASSERT_EQ(lauf.weiter().art, Art::Frage);
    // Only the word itself is removed, so both spaces around it remain.
    EXPECT_EQ(lauf.Aendern(QString()), (TextAenderung{4, 4, QString()}));
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(lauf.text(), "gut  gut");
}

TEST(RCheckLauf, UebersprungeneWoerterKostenKeineVorschlagssuche)
{
    // Ignored, ignored-all and change-list words are never shown with suggestions, so the
    // checker's slow suggestion search runs for none of them; nor after a stop.
    Pruefer p;
    p.falsch = {"eins", "zwei", "drei"};
    // The steps run as follows: eins is asked and ignored everywhere, zwei is asked and put on the
    // change list, drei is ignored once, the second eins passes silently, and the second zwei
    // arrives as Ersetzen.
    RCheckLauf lauf(QStringLiteral("eins zwei eins drei zwei eins"), p);
    ASSERT_EQ(lauf.weiter().art, Art::Frage);
    lauf.AlleIgnorieren();
    ASSERT_EQ(lauf.weiter().wort, "zwei");
    lauf.AlleAendern(QStringLiteral("2"));
    ASSERT_EQ(lauf.weiter().wort, "drei");
    lauf.Ignorieren();
    ASSERT_EQ(lauf.weiter().art, Art::Ersetzen);
    // Stopping while an Ersetzen step waits leaves nothing to show, so mitVorschlaegen returns no
    // suggestions.
    lauf.Abbrechen();
    EXPECT_TRUE(lauf.mitVorschlaegen().vorschlaege.isEmpty());
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(p.gefragt, 0);
}

TEST(RCheckLauf, StripTrailingChar)
{
    struct Fall {
        const char* wort;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"Wort,", "Wort"}, {"Wort.", "Wort"},   {"Wort)", "Wort"}, {"Wort?", "Wort"},
        {"Wort).", "Wort)"},                     // one character at most
        {"Wort", "Wort"},  {"Wort1", "Wort1"},  {"Wortä", "Wortä"}, {"Wortß", "Wortß"},
        {"WortÜ", "WortÜ"}, {"René", "René"},   // every letter stays, not only A-Z and umlauts
        {",", ""},         {"", ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(RCheckLauf::StripTrailingChar(QString::fromUtf8(f.wort)), QString::fromUtf8(f.erwartet))
            << f.wort;
}

TEST(RCheckLauf, SatzzeichenHinterDemWortWirdNichtMarkiert)
{
    Pruefer p;
    p.falsch = {"fleisig", "Hauss"};
    p.vorschlaege["fleisig"] = {"fleißig"};
    p.vorschlaege["(Hauss"] = {"(Haus"};
    Feld feld{QStringLiteral("Er ist fleisig. Im (Hauss)")};
    RCheckLauf lauf(feld.text, p);

    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "fleisig");
    // "fleisig." is selected at 7 with length 7, without the full stop. "fleißig" has the same
    // length, so later positions do not move.
    EXPECT_EQ(s.position, 7);
    EXPECT_EQ(s.laenge, 7);
    feld.anwenden(lauf.Aendern(lauf.mitVorschlaegen().ersatz));

    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    // The leading parenthesis stays in the word and the closing one is left out. The suggestion
    // "(Haus" therefore keeps "(" and the text keeps ")".
    EXPECT_EQ(s.wort, "(Hauss");
    EXPECT_EQ(s.position, 19);
    feld.anwenden(lauf.Aendern(lauf.mitVorschlaegen().ersatz));

    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(feld.text, QString::fromUtf8("Er ist fleißig. Im (Haus)"));
    EXPECT_EQ(lauf.text(), feld.text);
}

TEST(RCheckLauf, AlleAendernErsetztSpaetereGleicheWoerterOhneFrage)
{
    Pruefer p;
    p.falsch = {"Fehlr", "Fehl"};
    p.vorschlaege["Fehlr"] = {"Fehler"};
    Feld feld{QStringLiteral("Fehlr, noch ein Fehlr und Fehl und Fehlr.")};
    RCheckLauf lauf(feld.text, p);

    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    lauf.mitVorschlaegen(); // shown, as the dialog shows it
    feld.anwenden(lauf.AlleAendern("Fehler"));
    ASSERT_EQ(lauf.ChangeList().size(), 1);
    EXPECT_EQ(lauf.ChangeList()[0], (QPair<QString, QString>{"Fehlr", "Fehler"}));

    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Ersetzen);
    // The second "Fehlr" stood at 16. The first change added one character, so it now starts at
    // 17.
    EXPECT_EQ(s.aenderung(), (TextAenderung{17, 5, "Fehler"})); // moved by one through the first change
    feld.anwenden(s.aenderung());

    // A piece of a stored word is a word of its own: it is asked, not replaced.
    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "Fehl");
    // "Fehl" stood at 26 and has moved by two after two one-character changes.
    EXPECT_EQ(s.position, 28);
    lauf.mitVorschlaegen();
    lauf.Ignorieren();

    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Ersetzen);
    feld.anwenden(s.aenderung());
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(feld.text, "Fehler, noch ein Fehler und Fehl und Fehler.");
    EXPECT_EQ(lauf.text(), feld.text);
    EXPECT_EQ(p.gefragt, 2); // the two words shown, not the replaced ones
}

TEST(RCheckLauf, IgnorierenUndAlleIgnorieren)
{
    Pruefer p;
    p.falsch = {"Tescht", "Tesch"};
    RCheckLauf lauf(QStringLiteral("Tescht Tescht Tesch Tescht"), p);

    // Ignore once: the same word is asked again.
    ASSERT_EQ(lauf.weiter().position, 0);
    lauf.Ignorieren();
    // Ignoring once affects only this occurrence, so the next "Tescht" at 7 is asked again.
    ASSERT_EQ(lauf.weiter().position, 7);
    lauf.AlleIgnorieren();
    EXPECT_EQ(lauf.IgnoreList(), QStringList({"Tescht"}));
    // A piece of an ignored word is still asked; the ignored word itself passes.
    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "Tesch");
    lauf.Ignorieren();
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    // Ignoring never edits the text.
    EXPECT_EQ(lauf.text(), "Tescht Tescht Tesch Tescht");
}

TEST(RCheckLauf, ListenGeltenNurFuerEinenLauf)
{
    Pruefer p;
    p.falsch = {"Tescht"};
    {
        // The ignore list belongs to this object, so the run in zwei asks again.
        RCheckLauf eins(QStringLiteral("Tescht"), p);
        ASSERT_EQ(eins.weiter().art, Art::Frage);
        eins.AlleIgnorieren();
        EXPECT_EQ(eins.weiter().art, Art::Fertig);
    }
    RCheckLauf zwei(QStringLiteral("Tescht"), p);
    EXPECT_EQ(zwei.weiter().art, Art::Frage);
}

TEST(RCheckLauf, AbbrechenEndetNachDemWartendenWort)
{
    Pruefer p;
    p.falsch = {"eins", "zwei"};
    RCheckLauf lauf(QStringLiteral("null eins zwei drei"), p);
    ASSERT_EQ(lauf.weiter().art, Art::Frage);
    // Only "null" is finished when "eins" is asked.
    EXPECT_EQ(lauf.fortschritt(), 1);
    lauf.Abbrechen();
    EXPECT_FALSE(lauf.wartet());
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_TRUE(lauf.abgebrochen());
    // After a stop, progress stays where it was and the run counts as abgebrochen.
    EXPECT_EQ(lauf.fortschritt(), 1);
    EXPECT_EQ(lauf.text(), "null eins zwei drei");
    // Answers after the end change nothing.
    EXPECT_EQ(lauf.Aendern("x"), TextAenderung{});
    EXPECT_EQ(lauf.text(), "null eins zwei drei");
}

TEST(RCheckLauf, AntwortOhneWartendesWortTutNichts)
{
    Pruefer p;
    p.falsch = {"eins"};
    RCheckLauf lauf(QStringLiteral("eins"), p);
    // These answers come before any word is asked, so they change neither the lists nor the text,
    // and the first weiter still asks "eins".
    EXPECT_EQ(lauf.Aendern("x"), TextAenderung{});
    EXPECT_EQ(lauf.AlleAendern("x"), TextAenderung{});
    lauf.AlleIgnorieren();
    lauf.Ignorieren();
    EXPECT_TRUE(lauf.ChangeList().isEmpty());
    EXPECT_TRUE(lauf.IgnoreList().isEmpty());
    EXPECT_EQ(lauf.weiter().art, Art::Frage);
}

TEST(RCheckLauf, WoerterInGrossbuchstabenWerdenNichtGeprueft)
{
    Pruefer p;
    p.falsch = {"NASA", "ÄRGER", "STRAßE", "ABC1", "Nasa"};
    // Words without lowercase letters are passed over without reaching the checker, even with ß,
    // digits or a trailing comma. Only "Nasa" is checked, so geprueft is 1.
    RCheckLauf lauf(QString::fromUtf8("NASA ÄRGER, STRAßE ABC1 Nasa"), p);
    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "Nasa");
    EXPECT_EQ(p.geprueft, 1);
}

TEST(RCheckLauf, LeereWoerterUndEinzelneSatzzeichen)
{
    // A checker that rejects everything without letters as well.
    struct AllesFalsch : Pruefer {
        // Rejects a word whose core is in falsch or that has no 'a'. Because falsch holds "", the
        // empty words and lone marks are rejected.
        bool check(const QString& w) override { return Pruefer::check(w) && w.contains(u'a'); }
    } q;
    q.falsch = {""};
    RCheckLauf lauf(QStringLiteral("Satz  - , ! Satz"), q);
    // Empty words and lone punctuation marks give nothing to select or replace.
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    // Splitting at single spaces gives "Satz", "", "-", ",", "!", "Satz", which is six words.
    // Although every one of the four middle words is rejected, none is asked about and no
    // suggestion is fetched.
    EXPECT_EQ(lauf.fortschrittMaximum(), 6);
    EXPECT_EQ(q.gefragt, 0);
}

TEST(RCheckLauf, ZeilenumbruecheTrennenWoerter)
{
    Pruefer p;
    p.falsch = {"fehlr", "Zwei"};
    const QString text = QStringLiteral("Zeile eins\nfehlr\r\nZwei\rdrei");
    RCheckLauf lauf(text, p);
    // "\r\n" counts as one break and leaves no empty word, giving Zeile, eins, fehlr, Zwei and
    // drei.
    EXPECT_EQ(lauf.fortschrittMaximum(), 5);
    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    // "Zeile eins\n" takes 11 characters. "fehlr\r\n" ends at 17, so "Zwei" starts at 18.
    EXPECT_EQ(s.position, 11);
    EXPECT_EQ(text.mid(s.position, s.laenge), "fehlr");
    lauf.Ignorieren();
    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.position, 18);
    EXPECT_EQ(text.mid(s.position, s.laenge), "Zwei");
}

TEST(RCheckLauf, WortWirdDortMarkiertWoEsSteht)
{
    // The rejected "Lehr" also stands inside the accepted "Lehrer" before it.
    Pruefer p;
    p.falsch = {"Lehr"};
    RCheckLauf lauf(QStringLiteral("Lehrer Lehr"), p);
    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    // The word is marked at its own place, 7, not at the first match inside "Lehrer".
    EXPECT_EQ(s.position, 7);
}

TEST(RCheckLauf, KuerzererErsatzVerschiebtDieFolgendenWoerter)
{
    Pruefer p;
    p.falsch = {"Fehhhler"};
    Feld feld{QStringLiteral("Fehhhler Fehhhler")};
    RCheckLauf lauf(feld.text, p);
    ASSERT_EQ(lauf.weiter().art, Art::Frage);
    feld.anwenden(lauf.Aendern("Fehler"));
    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    // Shortening the first word by two characters moves the second from 9 to 7.
    EXPECT_EQ(s.position, 7);
    EXPECT_EQ(feld.text.mid(s.position, s.laenge), "Fehhhler");
    // The replacement goes in as given, spaces included, and is not checked again.
    feld.anwenden(lauf.Aendern("Fehler mit Leerzeichen"));
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(feld.text, "Fehler Fehler mit Leerzeichen");
}

TEST(RCheckLauf, AnfuehrungszeichenBleibenImText)
{
    Pruefer p;
    p.falsch = {"Hauss"};
    p.vorschlaege["\"Hauss"] = {"\"Haus"};
    Feld feld{QStringLiteral("Er sagte \"Hauss\" laut")};
    RCheckLauf lauf(feld.text, p);
    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "\"Hauss");
    // The opening quote belongs to the word and the closing one is left out, as with the
    // parenthesis.
    EXPECT_EQ(s.position, 9);
    feld.anwenden(lauf.Aendern(lauf.mitVorschlaegen().ersatz));
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(feld.text, "Er sagte \"Haus\" laut");
}

TEST(RCheckLauf, FortschrittOhneZifferBeiNull)
{
    Pruefer p;
    p.falsch = {"falsch"};
    QStringList woerter(300, QStringLiteral("gut"));
    woerter[1] = QStringLiteral("falsch");
    RCheckLauf lauf(woerter.join(u' '), p);
    ASSERT_EQ(lauf.weiter().art, Art::Frage);
    EXPECT_EQ(lauf.fortschritt(), 1);
    // 1 of 300 words rounds to 0 percent, which shows no digit at all.
    EXPECT_EQ(lauf.fortschrittText(), " %");
    lauf.Ignorieren();
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(lauf.fortschrittText(), "100 %");
}

TEST(RCheckLauf, LeererText)
{
    Pruefer p;
    RCheckLauf lauf(QString(), p);
    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    // The maximum is 1 even for an empty text, and the checker is never asked.
    EXPECT_EQ(lauf.fortschrittMaximum(), 1);
    EXPECT_EQ(p.geprueft, 0);
}

TEST(RCheckLauf, MitDemDeutschenWoerterbuch)
{
    // The program's checker is used. Without a German dictionary the test is skipped.
    spell::SpellChecker* de = spell::checker();
    if (!de)
        GTEST_SKIP() << "no German hunspell dictionary on this computer";
    Feld feld{QString::fromUtf8("Der Schüler hatt im Unterricht gut mitgearbeitet, hatt aber "
                                "seine Hausaufgaben (manchmal) vergesen. Die AG besuchte er gern.")};
    RCheckLauf lauf(feld.text, *de);

    auto s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "hatt");
    EXPECT_TRUE(lauf.mitVorschlaegen().vorschlaege.contains("hat"));
    // The second "hatt" is then replaced without a question. "(manchmal)" and the all-caps "AG"
    // raise none either.
    feld.anwenden(lauf.AlleAendern("hat"));

    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Ersetzen);
    feld.anwenden(s.aenderung());

    s = lauf.weiter();
    ASSERT_EQ(s.art, Art::Frage);
    EXPECT_EQ(s.wort, "vergesen");
    EXPECT_TRUE(lauf.mitVorschlaegen().vorschlaege.contains("vergessen"));
    feld.anwenden(lauf.Aendern("vergessen"));

    EXPECT_EQ(lauf.weiter().art, Art::Fertig);
    EXPECT_EQ(feld.text, QString::fromUtf8("Der Schüler hat im Unterricht gut mitgearbeitet, hat aber "
                                           "seine Hausaufgaben (manchmal) vergessen. Die AG besuchte er gern."));
}

TEST(WordVorhanden, OhnePrueferMeldung)
{
    // Captures the message boxes so their fields can be inspected.
    ScriptedDialogsGuard d;
    // A computer without the dictionary: the search finds nothing.
    QTemporaryDir leer;
    ASSERT_TRUE(leer.isValid());
    // An empty folder as the only search place means no dictionary can be found.
    spell::setDictionarySearchPath({leer.path()});
    EXPECT_FALSE(WordVorhanden(nullptr));
    // Reset before the asserts, so that an early return from a failing ASSERT does not leave the
    // search path set for later tests.
    spell::setDictionarySearchPath({});
    ASSERT_EQ(d->messages().size(), 1);
    const MessageRequest m = d->lastMessage();
    // It names what is missing and the package that brings it, not a word processor.
    EXPECT_TRUE(m.text.contains(leer.path()));
    EXPECT_TRUE(m.text.startsWith(QString::fromUtf8("Rechtschreibprüfung nicht möglich!")));
    EXPECT_TRUE(m.text.contains(QString::fromUtf8("deutsche Wörterbuch (de_DE.aff und de_DE.dic)")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("Paket hunspell-de-de")));
    EXPECT_FALSE(m.text.contains(QStringLiteral("Word ")));
    EXPECT_EQ(m.title, QString::fromUtf8("Rechtschreibprüfung"));
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
}

TEST(WordVorhanden, MitPrueferStill)
{
    ScriptedDialogsGuard d;
    Pruefer p;
    // A checker passed in counts as present, and no message appears.
    EXPECT_TRUE(WordVorhanden(&p));
    EXPECT_TRUE(d->messages().isEmpty());
    // The German dictionary is installed with the program's packages.
    if (spell::findGermanDictionary().isValid()) {
        EXPECT_TRUE(WordVorhanden());
        EXPECT_TRUE(d->messages().isEmpty());
    }
}

} // namespace

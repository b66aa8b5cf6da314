// The key-typing engine of the remark fields: "#key" mode, Return, focus loss and the F1
// insertion, as transforms of (text, caret, key) into replacements and a caret.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Texte.h"
#include "reporttext/Tastenmodus.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace velto;

namespace velto {
void PrintTo(const TextErsetzung& e, std::ostream* os)
{
    *os << "{" << e.start << "," << e.laenge << ",\"" << e.text.toStdString() << "\"}";
}
} // namespace velto

namespace {

// A library of three modules for the engine: the text of key 7 depends on the character in
// front of it (form 2 after "."), so the tests see which preceding character reached it.
struct FakeBibliothek {
    QStringList aufrufe; // "folge|vorher" of every expansion
    QString operator()(const QString& folge, QString& vorher)
    {
        aufrufe << folge + QLatin1Char('|') + vorher;
        QString r;
        for (const QString& k : folge.split(QLatin1Char('#'), Qt::SkipEmptyParts)) {
            QString t;
            if (k == QLatin1String("12"))
                t = QStringLiteral("Er ist nett.");
            else if (k == QLatin1String("7"))
                t = vorher == QLatin1String(".") ? QStringLiteral("Auch lacht er") : QStringLiteral("Er lacht");
            else if (k == QLatin1String("AB"))
                t = QStringLiteral("Alpha");
            else
                continue;
            r += t + QLatin1Char(' ');
            vorher = t.right(1);
        }
        return r;
    }
};

struct Feld {
    FakeBibliothek bib;
    Tastenmodus modus;
    QString text;
    int caret = 0;

    explicit Feld(TastenmodusArt art = {})
        : modus([this](const QString& f, QString& v) { return bib(f, v); }, art)
    {
    }

    void anwenden(const TastenAktion& a)
    {
        Tastenmodus::anwenden(text, a);
        if (a.caret >= 0)
            caret = a.caret;
    }

    // One key press as a field does it: the engine first, then the key where it passes.
    TastenAktion tippe(QChar c)
    {
        TastenAktion a = modus.zeichen(c, text, caret);
        anwenden(a);
        if (!a.verschlucken) {
            if (c == QLatin1Char('\b')) {
                if (caret > 0)
                    text.remove(--caret, 1);
            } else {
                text.insert(caret++, c == QLatin1Char('\r') ? QChar('\n') : c);
            }
        }
        return a;
    }
    void tippe(const QString& s)
    {
        for (QChar c : s)
            tippe(c);
    }
};

} // namespace

// Single key presses in key mode: (text, caret, key) -> (swallowed, replacements, caret).
TEST(Tastenmodus, TabelleDerTasten)
{
    struct Fall {
        const char* name;
        QString vorText; // text before the "#" of the key is typed
        int ankerPos;    // where the "#" is typed
        QString danach;  // typed after the "#"
        int caret;       // caret for the key under test (-1: end of text)
        QChar taste;
        bool verschluckt;
        QList<TextErsetzung> ersetzungen;
        int neuerCaret;
        QString neuerText; // after the engine's replacements and the key itself
        bool modusDanach;
    };
    const QString er = QStringLiteral("Er ist nett. ");
    const Fall faelle[] = {
        {"Return nach Schlüssel", "Gut. ", 5, "12", -1, '\r', true, {{5, 3, er}}, 18, "Gut. Er ist nett. ", false},
        {"Return am Feldanfang", "", 0, "12", -1, '\r', true, {{0, 3, er}}, 13, er, false},
        {"Return, Blanks dahinter werden einer", "ab  cd", 2, "12", 5, '\r', true, {{2, 3, er}, {5, 2, ""}}, 15,
         "abEr ist nett. cd", false},
        {"zwei Schlüssel", "", 0, "12#7", -1, '\r', true, {{0, 5, "Er ist nett. Auch lacht er "}}, 27,
         "Er ist nett. Auch lacht er ", false},
        {"Return vor dem #", "ab ", 3, "12", 2, '\r', false, {{3, 1, ""}}, 2, "ab\n 12", false},
        {"# und sofort Return", "x ", 2, "", -1, '\r', true, {{2, 1, ""}}, 2, "x ", false},
        {"unbekannter Schlüssel", "x ", 2, "99", -1, '\r', true, {{2, 3, ""}}, 2, "x ", false},
        {"Backspace direkt hinter #", "ab", 2, "", -1, '\b', false, {}, -1, "ab", false},
        {"Backspace weiter rechts", "ab", 2, "1", -1, '\b', false, {}, -1, "ab#", true},
        {"Buchstabe im Schlüssel", "", 0, "1", -1, 'x', false, {}, -1, "#1x", true},
        {"Umlaut verboten", "", 0, "1", -1, QChar(0xE4), true, {}, -1, "#1", true},
        {"Blank verboten", "", 0, "1", -1, ' ', true, {}, -1, "#1", true},
        {"Stern verboten", "", 0, "1", -1, '*', true, {}, -1, "#1", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ScriptedDialogsGuard d;
        Feld feld;
        feld.text = f.vorText;
        feld.caret = f.ankerPos;
        feld.tippe('#');
        feld.tippe(f.danach);
        ASSERT_TRUE(feld.modus.aktiv());
        if (f.caret >= 0)
            feld.caret = f.caret;
        const TastenAktion a = feld.tippe(f.taste);
        EXPECT_EQ(a.verschlucken, f.verschluckt);
        EXPECT_EQ(a.ersetzungen, f.ersetzungen);
        EXPECT_EQ(a.caret, f.neuerCaret);
        EXPECT_EQ(feld.text, f.neuerText);
        EXPECT_EQ(feld.modus.aktiv(), f.modusDanach);
    }
}

TEST(Tastenmodus, MeldungenImSchluesselmodus)
{
    ScriptedDialogsGuard d;
    Feld feld;
    feld.tippe(QStringLiteral("#1"));
    feld.tippe(QChar(0xE4));
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text,
              QStringLiteral("Sie haben die Taste # gedrückt. Das Programm erwartet einen gültigen "
                             "Textbausteinschlüssel!\r\nZeichen ä hier nicht erlaubt!\r\nEingabe beenden mit Return!"));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("ext. Zeugnisprogramm"));
    EXPECT_EQ(d->lastMessage().icon, MsgIcon::Warning);

    // The settings-driven windows give the short warning for a refused character.
    Feld kurz(TastenmodusArt{false, false});
    kurz.tippe(QStringLiteral("#1 "));
    EXPECT_EQ(d->lastMessage().text,
              QStringLiteral("Sie haben die Taste # gedrückt. Das Programm erwartet einen Textbausteinschlüssel!"
                             "\r\nEingabe beenden mit Return!"));
    EXPECT_EQ(kurz.text, QStringLiteral("#1"));

    // F1 while a key is typed: the same warning, no picker.
    d->clear();
    const TastenAktion a = feld.modus.tasteUnten(TasteF1, feld.text, feld.caret);
    EXPECT_TRUE(a.verschlucken);
    EXPECT_FALSE(a.bausteinwahl);
    EXPECT_EQ(d->messages().size(), 1);
}

TEST(Tastenmodus, KlammerNurWoErlaubt)
{
    ScriptedDialogsGuard d;
    Feld lb3(TastenmodusArt{true, true});
    lb3.tippe(QStringLiteral("#1("));
    EXPECT_EQ(lb3.text, QStringLiteral("#1("));
    EXPECT_TRUE(d->messages().isEmpty());
    Feld gj2;
    gj2.tippe(QStringLiteral("#1("));
    EXPECT_EQ(gj2.text, QStringLiteral("#1"));
    EXPECT_EQ(d->messages().size(), 1);
}

TEST(Tastenmodus, AusserhalbDesSchluesselmodus)
{
    ScriptedDialogsGuard d;
    Feld feld;
    feld.tippe(QStringLiteral("a*b"));
    feld.tippe(QChar(182));
    feld.tippe('\r');
    EXPECT_EQ(feld.text, QStringLiteral("ab\n"));
    EXPECT_FALSE(feld.modus.aktiv());
    const TastenAktion f1 = feld.modus.tasteUnten(TasteF1, feld.text, feld.caret);
    EXPECT_TRUE(f1.bausteinwahl);
    EXPECT_TRUE(f1.verschlucken);
    for (int k : {TasteOben, TasteUnten, TasteLinks})
        EXPECT_FALSE(feld.modus.tasteUnten(k, feld.text, feld.caret).verschlucken);
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(Tastenmodus, PfeiltastenImSchluesselmodus)
{
    ScriptedDialogsGuard d;
    Feld feld;
    feld.tippe(QStringLiteral("ab #1"));
    EXPECT_TRUE(feld.modus.tasteUnten(TasteOben, feld.text, feld.caret).verschlucken);
    EXPECT_TRUE(feld.modus.tasteUnten(TasteUnten, feld.text, feld.caret).verschlucken);
    EXPECT_FALSE(feld.modus.tasteUnten(TasteLinks, feld.text, 5).verschlucken); // behind the "1"
    EXPECT_TRUE(feld.modus.tasteUnten(TasteLinks, feld.text, 4).verschlucken);  // directly behind "#"
    EXPECT_FALSE(feld.modus.tasteUnten(TasteEntf, feld.text, 4).verschlucken);
    // A remark field receiving the focus ends key mode.
    feld.modus.fokusErhalten();
    EXPECT_FALSE(feld.modus.aktiv());
}

TEST(Tastenmodus, FokusVerlust)
{
    struct Fall {
        const char* name;
        QString text;
        QList<TextErsetzung> ersetzungen;
        QString danach;
    };
    const QString er = QStringLiteral("Er ist nett. ");
    const Fall faelle[] = {
        {"Ziffernschlüssel", "Gut. #12", {{5, 3, er}}, "Gut. Er ist nett. "},
        {"Buchstabe beendet den Schlüssel", "Gut #12x", {{4, 3, er}}, "Gut Er ist nett. x"},
        {"nur Buchstaben: nur das # geht", "#AB", {{0, 1, ""}}, "AB"},
        {"kein #", "a\x1f" "b  c", {}, "a\x1f" "b  c"},
        {"Bereinigung des ganzen Feldes", "a\x1f" "b  c #12", {{1, 1, ""}, {4, 1, ""}, {7, 3, er}},
         "ab c Er ist nett. "},
        {"nur die erste Folge", "#12 #7", {{0, 3, er}, {3, 1, ""}}, "Er ist nett. #7"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ScriptedDialogsGuard d;
        Feld feld;
        feld.text = f.text;
        const TastenAktion a = feld.modus.fokusVerloren(feld.text);
        EXPECT_EQ(a.ersetzungen, f.ersetzungen);
        feld.anwenden(a);
        EXPECT_EQ(feld.text, f.danach);
    }
    // Leaving the field does not end key mode; the next focus does.
    ScriptedDialogsGuard d;
    Feld feld;
    feld.tippe(QStringLiteral("#12"));
    feld.anwenden(feld.modus.fokusVerloren(feld.text));
    EXPECT_EQ(feld.text, er);
    EXPECT_TRUE(feld.modus.aktiv());
}

// The clean-up of the whole field is done by deletions only, and gives what TextBereinigen
// gives, so a window can keep the formatting of every character that stays.
TEST(Tastenmodus, BereinigungWieTextBereinigen)
{
    const QString teile[] = {"", " ", "  ", "*", "* ", "**  ", "\x1f", "a", "Wort", " *x", ". ", "\n", "   \x1f "};
    int faelle = 0;
    for (const QString& a : teile) {
        for (const QString& b : teile) {
            for (const QString& c : teile) {
                const QString vorher = a + b;
                const QString neu = b + c;
                const QString nachher = c + a;
                int caret = -1;
                const QList<TextErsetzung> e = BereinigungsErsetzungen(vorher, neu, 2, nachher, caret);
                QString text = vorher + QStringLiteral("#1") + nachher;
                TastenAktion akt;
                akt.ersetzungen = e;
                Tastenmodus::anwenden(text, akt);
                QString erwartet = vorher + neu + nachher;
                TextBereinigen(erwartet);
                ASSERT_EQ(text, erwartet) << vorher.toStdString() << "|" << neu.toStdString() << "|"
                                          << nachher.toStdString();
                for (const TextErsetzung& x : e) {
                    if (x.start != vorher.size()) {
                        EXPECT_TRUE(x.text.isEmpty()); // only the key's range gets new text
                    }
                }
                ++faelle;
            }
        }
    }
    EXPECT_GT(faelle, 1000);
}

// F1: where the chosen modules go, (text, caret) -> (insertion, caret).
TEST(Tastenmodus, BausteineEinfuegen)
{
    struct Fall {
        const char* name;
        QString text;
        int caret;
        TextErsetzung einfuegen;
        QString vorherZeichen; // what the expansion saw in front
    };
    const QString er = QStringLiteral("Er ist nett.");
    const Fall faelle[] = {
        {"direkt hinter einem Blank", "Gut. Prima", 5, {5, 0, er + " "}, "."},
        {"hinter dem dritten Buchstaben", "Gut. Prima sonst", 8, {11, 0, er + " "}, "a"},
        {"hinter dem ersten Buchstaben", "Gut. Prima", 6, {5, 0, er + " "}, "."},
        {"am Feldanfang, leeres Feld", "", 0, {0, 0, er}, ""},
        {"am Feldanfang vor Text", "Prima", 0, {0, 0, er + " "}, ""},
        {"Position 1", "Prima", 1, {0, 0, er + " "}, ""},
        // Where no word follows, no blank follows the modules: the teacher types his own.
        {"im letzten Wort", "Gut. Prima", 8, {10, 0, " " + er}, "a"},
        {"am Textende", "Gut.", 4, {4, 0, " " + er}, "."},
        {"hinter dem Blank am Textende", "Gut. ", 5, {5, 0, er}, "."},
        {"vor einem Absatz", "Gut. \nPrima", 5, {5, 0, er}, "."},
        // A paragraph break is no punctuation: the module after it starts a new text.
        {"hinter einem Absatz", "Gut.\nPrima", 5, {5, 0, er + " "}, "\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Feld feld;
        const TastenAktion a = feld.modus.bausteineEinfuegen(f.text, f.caret, QStringLiteral("#12"));
        ASSERT_EQ(a.ersetzungen.size(), 1);
        EXPECT_EQ(a.ersetzungen.first(), f.einfuegen);
        EXPECT_EQ(a.caret, f.einfuegen.start + f.einfuegen.text.size());
        ASSERT_EQ(feld.bib.aufrufe.size(), 1);
        EXPECT_EQ(feld.bib.aufrufe.first(), QStringLiteral("#12#|") + f.vorherZeichen);
    }
    // Several modules in the picker's order; the second sees the end of the first. They keep
    // the blank between them, and none follows the last at the end of the text.
    Feld feld;
    const TastenAktion a = feld.modus.bausteineEinfuegen(QString(), 0, QStringLiteral("#12#7"));
    EXPECT_EQ(a.ersetzungen.first().text, QStringLiteral("Er ist nett. Auch lacht er"));
    const TastenAktion b = feld.modus.bausteineEinfuegen(QStringLiteral("Gut."), 4, QStringLiteral("#12#7"));
    EXPECT_EQ(b.ersetzungen.first().text, QStringLiteral(" Er ist nett. Auch lacht er"));
    // Nothing found: nothing inserted.
    EXPECT_TRUE(feld.modus.bausteineEinfuegen(QStringLiteral("x"), 1, QStringLiteral("#99")).ersetzungen.isEmpty());
}

// A "#" that stood in the text before the key was typed does not swallow the text between it
// and the key.
TEST(Tastenmodus, FruehereRauteBleibtText)
{
    ScriptedDialogsGuard d;
    Feld feld;
    feld.text = QStringLiteral("Nr#1 ok ");
    feld.caret = feld.text.size();
    feld.tippe(QStringLiteral("#12\r"));
    EXPECT_EQ(feld.text, QStringLiteral("Nr#1 ok Er ist nett. "));
    EXPECT_EQ(feld.bib.aufrufe, QStringList{QStringLiteral("#12#|k")});
    EXPECT_TRUE(d->messages().isEmpty());
}

// Return in key mode after the "#" was cut away: key mode ends and the Return breaks the line.
TEST(Tastenmodus, ReturnOhneRaute)
{
    ScriptedDialogsGuard d;
    Feld feld;
    feld.tippe(QStringLiteral("ab#1"));
    feld.text = QStringLiteral("ab1");
    feld.caret = 3;
    const TastenAktion a = feld.tippe('\r');
    EXPECT_FALSE(a.verschlucken);
    EXPECT_TRUE(a.ersetzungen.isEmpty());
    EXPECT_EQ(feld.text, QStringLiteral("ab1\n"));
    EXPECT_FALSE(feld.modus.aktiv());
}

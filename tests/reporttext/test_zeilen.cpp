// Cutting texts into fixed-width lines, and the clean-ups around it.
#include "records/Texte.h"
#include "reporttext/Zeilen.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// A dictionary fake: patterns by folded word, as the real look-up matches whole folded keys.
struct Woerterbuch {
    QMap<QString, QString> muster;
    QStringList gefragt;
    void add(const QString& trennung)
    {
        QString wort = trennung;
        wort.remove(QLatin1Char('-'));
        muster.insert(UmlauteKopie(wort), trennung);
    }
    // Adds a pattern under an explicit word (for words with a hyphen of their own).
    void addFuer(const QString& wort, const QString& trennung) { muster.insert(UmlauteKopie(wort), trennung); }
    TrennMuster fn()
    {
        return [this](const QString& wort) -> std::optional<QString> {
            gefragt << wort;
            const auto it = muster.constFind(UmlauteKopie(wort));
            if (it == muster.constEnd())
                return std::nullopt;
            return it.value().leftJustified(35, QLatin1Char(' '));
        };
    }
};

struct Schnitt {
    QString zeile;
    QString rest;
};

Schnitt schneide(const QString& text, int breite, bool trennen = false, const TrennMuster& m = {})
{
    Schnitt s{text, QString()};
    ZeileTrennen(s.zeile, s.rest, breite, trennen, m);
    return s;
}

QString pad(const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); }

} // namespace

TEST(ZeileTrennen, WithoutHyphenation)
{
    struct Fall {
        QString text;
        int breite;
        QString zeile; // before padding
        QString rest;
    };
    const Fall faelle[] = {
        {"", 10, "", ""},
        {"   ", 10, "", ""},
        {"abcde fghi", 10, "abcde fghi", ""},             // exactly w characters
        {"abcd efghij", 10, "abcd", "efghij"},            // w + 1, last word after a blank
        {"  eins zwei drei  ", 9, "eins zwei", "drei"},   // outer blanks removed first
        {"Donaudampfschiff fahrt", 8, "Donaudam", "pfschiff fahrt"}, // long word cut, no mark
        {"ab\r\ncd ef", 10, "ab\r\n", "cd ef"},           // paragraph break inside the line
        {"abcdefghi\r\nxy", 10, "abcdefghi\r", "xy"},     // break pair at w: the line feed drops
        {"abcdefghij\r\nxy", 10, "abcdefghij", "\r\nxy"}, // pair just after the line: cut as a long word
        {"eins  zwei", 6, "eins ", "zwei"},               // double blank: the first stays in the line
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        const Schnitt s = schneide(f.text, f.breite);
        EXPECT_EQ(s.zeile, pad(f.zeile, f.breite));
        EXPECT_EQ(s.zeile.size(), f.breite);
        EXPECT_EQ(s.rest, f.rest);
        EXPECT_FALSE(s.zeile.contains(QLatin1Char('*')));
    }
}

// The dictionary example at widths 33 and 34, and the look-up form of the crossing word.
TEST(ZeileTrennen, DictionaryBreaks)
{
    Woerterbuch wb;
    wb.add("Ma-the-ma-tik");
    const QString text = QString::fromUtf8("Die Schülerin arbeitet in Mathematik sehr gut");

    Schnitt s = schneide(text, 33, true, wb.fn());
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Die Schülerin arbeitet in Mathe*"), 33));
    EXPECT_EQ(s.rest, "matik sehr gut");

    s = schneide(text, 34, true, wb.fn());
    EXPECT_EQ(s.zeile, QString::fromUtf8("Die Schülerin arbeitet in Mathema*"));
    EXPECT_EQ(s.rest, "tik sehr gut");

    // Without hyphenation the word goes whole to the next line.
    s = schneide(text, 34, false, wb.fn());
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Die Schülerin arbeitet in"), 34));
    EXPECT_EQ(s.rest, "Mathematik sehr gut");

    // A comma after the word: looked up without it, it stays with the tail.
    wb.gefragt.clear();
    s = schneide(QString::fromUtf8("Die Schülerin arbeitet in Mathematik, sehr gut"), 33, true, wb.fn());
    EXPECT_EQ(wb.gefragt, QStringList({"Mathematik"}));
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Die Schülerin arbeitet in Mathe*"), 33));
    EXPECT_EQ(s.rest, "matik, sehr gut");

    // Whole words only: "Mathe" does not find "Mathematik"; no break fits: the word moves.
    s = schneide("Wir rechnen in Mathe heute", 18, true, wb.fn());
    EXPECT_EQ(s.zeile, pad("Wir rechnen in", 18));
    EXPECT_EQ(s.rest, "Mathe heute");
    s = schneide("Wir lernen Mathematik", 13, true, wb.fn()); // "Ma*" would need 14
    EXPECT_EQ(s.zeile, pad("Wir lernen", 13));
    EXPECT_EQ(s.rest, "Mathematik");
}

// Breaks are counted on the folded letters from the first letter of the word, so umlauts, ß
// and punctuation in front of the word do not shift them.
TEST(ZeileTrennen, BreaksOnFoldedLettersFromFirstLetter)
{
    Woerterbuch wb;
    wb.add(QString::fromUtf8("Ar-beits-ge-mein-schaft"));
    wb.add(QString::fromUtf8("Grö-ßen-ver-hält-nis-se"));
    wb.add(QString::fromUtf8("Fuß-ball-spiel"));
    wb.addFuer(QString::fromUtf8("Größen-Test"), QString::fromUtf8("Grö-ßen-Test"));

    // Opening parenthesis in front: it stays with the head, the break is where the
    // dictionary says.
    Schnitt s = schneide("Er nahm (Arbeitsgemeinschaft) teil", 18, true, wb.fn());
    EXPECT_EQ(s.zeile, pad("Er nahm (Arbeits*", 18));
    EXPECT_EQ(s.rest, "gemeinschaft) teil");

    // Umlauts and ß: "Größenver*" is 10 characters.
    s = schneide(QString::fromUtf8("Die Größenverhältnisse stimmen"), 14, true, wb.fn());
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Die Größenver*"), 14));
    EXPECT_EQ(s.rest, QString::fromUtf8("hältnisse stimmen"));
    s = schneide(QString::fromUtf8("Das Fußballspiel endet"), 12, true, wb.fn());
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Das Fußball*"), 12));
    EXPECT_EQ(s.rest, QString::fromUtf8("spiel endet"));

    // A compound with its own hyphen: breaks before it count from the first letter, and the
    // line may end with the word's own hyphen (no "*" then).
    s = schneide(QString::fromUtf8("Der Größen-Test war gut"), 10, true, wb.fn());
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Der Grö*"), 10));
    EXPECT_EQ(s.rest, QString::fromUtf8("ßen-Test war gut"));
    s = schneide(QString::fromUtf8("Der Größen-Test war gut"), 12, true, wb.fn());
    EXPECT_EQ(s.zeile, pad(QString::fromUtf8("Der Größen-"), 12));
    EXPECT_EQ(s.rest, QString::fromUtf8("Test war gut"));
}

TEST(ZeileTrennen, LoopCutsWholeText)
{
    Woerterbuch wb;
    wb.add("Ma-the-ma-tik");
    QString text = QString::fromUtf8("Die Schülerin arbeitet in Mathematik sehr gut und fleißig mit.");
    QStringList zeilen;
    for (int i = 0; i < 20; ++i) {
        QString rest;
        ZeileTrennen(text, rest, 20, true, wb.fn());
        zeilen << text;
        if (rest.trimmed().isEmpty())
            break;
        text = rest;
    }
    EXPECT_EQ(zeilen, QStringList({pad(QString::fromUtf8("Die Schülerin"), 20), pad("arbeitet in Mathema*", 20),
                                   pad(QString::fromUtf8("tik sehr gut und"), 20), pad(QString::fromUtf8("fleißig mit."), 20)}));
}

TEST(Satzzeichen, RemovesPunctuationOnly)
{
    struct Fall {
        QString in, out;
    };
    const Fall faelle[] = {
        {"(Deutsch-Test).", "Deutsch-Test"},
        {"Test:", "Test:"},
        {"a;b 'c' d-e", "a;b 'c' d-e"},
        {"\"Wort\"!?,", "Wort"},
        {"[x]{y}\r\nz", "xyz"},
    };
    for (const Fall& f : faelle) {
        QString t = f.in;
        Satzzeichen(t);
        EXPECT_EQ(t, f.out) << f.in.toStdString();
    }
}

TEST(SternWeg, RemovesMarksAndDoubleBlanks)
{
    QString t = QStringLiteral("Mathe* matik  sehr");
    SternWeg(t);
    EXPECT_EQ(t, "Mathe matik sehr");
    t = QStringLiteral("a *   b");
    SternWeg(t);
    EXPECT_EQ(t, "a b");
}

TEST(ZeilenZuBlank, JoinsLines)
{
    struct Fall {
        QString in, out;
    };
    const Fall faelle[] = {
        {"a \n  b", "a b"},
        {"a\n\nb", "a b"},
        {"\nb", " b"},
        {"a\n", "a "},
        {"  a b  ", "  a b  "}, // no line feed: unchanged, outer blanks included
        {"a\r\nb", "a\r b"},    // carriage returns stay
    };
    for (const Fall& f : faelle) {
        QString t = f.in;
        ZeilenZuBlank(t);
        EXPECT_EQ(t, f.out) << f.in.toStdString();
    }
}

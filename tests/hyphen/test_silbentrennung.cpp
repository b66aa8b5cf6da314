#include "editor/Silbentrennung.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace velto;

namespace {

// The word with "-" at every break the rules allow.
QString geteilt(const QString& wort)
{
    QString out;
    int von = 1;
    for (int p : Silbengrenzen(wort)) {
        out += wort.mid(von - 1, p - von) + u'-';
        von = p;
    }
    return out + wort.mid(von - 1);
}

struct Teilung {
    const char* wort;
    const char* erwartet;
};

class Teilungen : public ::testing::TestWithParam<Teilung> {};

TEST_P(Teilungen, TeiltWieDieRegeln)
{
    const QString wort = QString::fromUtf8(GetParam().wort);
    EXPECT_EQ(geteilt(wort), QString::fromUtf8(GetParam().erwartet));
}

INSTANTIATE_TEST_SUITE_P(
    Beispiele, Teilungen,
    ::testing::Values(
        Teilung{"Vater", "Va-ter"},                 // one consonant before a vowel
        Teilung{"Butter", "But-ter"},               // two consonants between vowels
        Teilung{"Fahrer", "Fah-rer"},
        Teilung{"Kosten", "Kosten"},                // ST stays together
        Teilung{"Fenster", "Fenster"},
        Teilung{"Anstrengen", "An-stren-gen"},      // STR moves whole
        Teilung{"Marktschreier", "Markt-schreier"}, // SCH one consonant, KT together
        Teilung{"veraltet", "ver-al-tet"},          // prefix VER
        Teilung{"Beispiel", "Be-is-piel"},          // BE followed by I
        Teilung{"Namenstag", "Na-mens-tag"},        // ending MENS
        Teilung{"Mathematik", "Ma-the-ma-tik"},     // TH one consonant, two letters again
        Teilung{"Hochebene", "Hoche-be-ne"},        // HOCH suppresses a break, sets none
        Teilung{"überall", "überall"},              // lower-case ü is no prefix ÜBER
        Teilung{"Übertritt", "Über-tritt"},
        Teilung{"Zeugnisse", "Zeug-nis-se"},
        Teilung{"Ärzte", "Ärz-te"},                 // capital Ä is a vowel like any other
        Teilung{"Auto", "Au-to"}));                 // four units can have a break

INSTANTIATE_TEST_SUITE_P(
    Randfaelle, Teilungen,
    ::testing::Values(
        // Case does not matter; the word's own spelling comes back.
        Teilung{"ZEUGNISSE", "ZEUG-NIS-SE"},
        Teilung{"zeugnisse", "zeug-nis-se"},
        Teilung{"ZeUgNiSsE", "ZeUg-NiS-sE"},
        // Umlauts are vowels, the groups come back with their letters.
        Teilung{"Mädchen", "Mäd-chen"},
        Teilung{"Schüler", "Schü-ler"},
        Teilung{"Philosophie", "Phi-lo-so-phie"},
        // ß is neither vowel nor consonant, so no rule fires around it.
        Teilung{"Größe", "Größe"},
        Teilung{"Straße", "Straße"},
        // CK and ST are kept pairs.
        Teilung{"Zucker", "Zucker"},
        Teilung{"backen", "backen"},
        Teilung{"Kiste", "Kiste"},
        // Other consonant clusters.
        Teilung{"Eltern", "El-tern"},
        Teilung{"Gottwald", "Gott-wald"},
        Teilung{"Mittwoch", "Mit-twoch"},           // MIT read as a prefix
        Teilung{"abstrakt", "ab-strakt"},           // four consonants with STR
        // Prefixes at the start.
        Teilung{"Einsicht", "Ein-sicht"},
        Teilung{"Entscheidung", "Ent-schei-dung"},
        Teilung{"Verantwortung", "Ver-ant-wor-tung"},
        // Short words and words without vowels.
        Teilung{"", ""},
        Teilung{"a", "a"},
        Teilung{"Ei", "Ei"},
        Teilung{"Uhr", "Uhr"},
        Teilung{"Pfff", "Pfff"},
        Teilung{"1234", "1234"},
        Teilung{"....", "...."},
        // Punctuation is neither vowel nor consonant and stays in place.
        Teilung{"(Zeugnisse),", "(Zeug-nis-se),"},
        Teilung{"Vater.", "Va-ter."},
        // Control characters are ordinary non-letters, never taken for a letter group.
        Teilung{"Va\x01ter", "Va\x01ter"}));

TEST(Silbentrennung, ZeugnisseFuerJedenPlatz)
{
    const int erwartet[] = {0, 0, 0, 0, 5, 5, 5, 8, 8};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(Silbentrennung(n, QStringLiteral("Zeugnisse")), erwartet[n - 1]) << "n = " << n;
    EXPECT_EQ(Silbentrennung(100, QStringLiteral("Zeugnisse")), 8);
    EXPECT_EQ(Silbentrennung(0, QStringLiteral("Zeugnisse")), 0);
    EXPECT_EQ(Silbentrennung(-3, QStringLiteral("Zeugnisse")), 0);
}

TEST(Silbentrennung, OhneTrennungImmerNull)
{
    for (const char* w : {"", "Kosten", "Uhr", "Pfff", "überall", "ßßßß"}) {
        for (int n = 0; n <= 12; ++n)
            EXPECT_EQ(Silbentrennung(n, QString::fromUtf8(w)), 0) << w << " n = " << n;
    }
}

TEST(Silbentrennung, WortBleibtUnveraendert)
{
    const QString wort = QStringLiteral("Marktschreier");
    const QString kopie = wort;
    Silbentrennung(8, wort);
    EXPECT_EQ(wort, kopie);
}

TEST(Silbentrennung, LangesWortWirdGeteilt)
{
    // Longer than the 74 characters the marked form was once limited to.
    QString wort;
    for (int i = 0; i < 20; ++i)
        wort += QStringLiteral("Vater");
    const QList<int> grenzen = Silbengrenzen(wort);
    ASSERT_FALSE(grenzen.isEmpty());
    EXPECT_EQ(grenzen.first(), 3);
    EXPECT_LE(grenzen.last(), wort.size());
    EXPECT_TRUE(std::is_sorted(grenzen.begin(), grenzen.end()));
}

struct Vorschlag {
    const char* wort;
    const char* erwartet;
};

class Vorschlaege : public ::testing::TestWithParam<Vorschlag> {};

TEST_P(Vorschlaege, SchlaegtMusterVor)
{
    EXPECT_EQ(TrennVorschlag(QString::fromUtf8(GetParam().wort)), QString::fromUtf8(GetParam().erwartet));
}

INSTANTIATE_TEST_SUITE_P(
    Trennvorschlag, Vorschlaege,
    ::testing::Values(
        Vorschlag{"Zeugnisse", "Zeug-nis-se"},
        Vorschlag{"Anstrengen", "An-stren-gen"},
        Vorschlag{"Mathematik", "Ma-the-ma-tik"},
        Vorschlag{"Übertritt", "Über-tritt"},
        Vorschlag{"Auto", "Au-to"},
        Vorschlag{"(Zeugnisse),", "(Zeug-nis-se),"},
        // No break found: empty, the user types the pattern.
        Vorschlag{"Kosten", ""},
        Vorschlag{"Straße", ""},
        Vorschlag{"", ""},
        Vorschlag{"Ei", ""}));

TEST(TrennVorschlag, OhneBindestricheIstEsDasWort)
{
    for (const char* w : {"Zeugnisse", "Verantwortung", "Hochebene", "Marktschreier", "Ärzte"}) {
        QString v = TrennVorschlag(QString::fromUtf8(w));
        v.remove(u'-');
        EXPECT_EQ(v, QString::fromUtf8(w));
    }
}

} // namespace

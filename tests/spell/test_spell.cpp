#include "platform/spell/Spell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace velto::spell;

namespace {

// The German dictionary of this computer, loaded once for all tests of this file.
HunspellChecker* deutsch()
{
    static const auto engine = [] {
        const DictionaryFiles f = findGermanDictionary();
        return f.isValid() ? std::make_unique<HunspellChecker>(f) : nullptr;
    }();
    return engine && engine->isLoaded() ? engine.get() : nullptr;
}

#define DEUTSCH_ODER_UEBERSPRINGEN()                                                   \
    HunspellChecker* de = deutsch();                                                 \
    if (!de)                                                                         \
        GTEST_SKIP() << "no German hunspell dictionary on this computer";

void schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

TEST(Woerterbuch, FindetDasErsteVerzeichnisMitBeidenDateien)
{
    QTemporaryDir a, b;
    ASSERT_TRUE(a.isValid() && b.isValid());
    schreibe(a.filePath("de_DE.aff"), "SET UTF-8\n"); // the .dic is missing here
    schreibe(b.filePath("de_DE_frami.aff"), "SET UTF-8\n");
    schreibe(b.filePath("de_DE_frami.dic"), "1\nHaus\n");
    schreibe(b.filePath("de_DE.aff"), "SET UTF-8\n");
    schreibe(b.filePath("de_DE.dic"), "1\nHaus\n");

    const DictionaryFiles f = findDictionary({a.path(), b.path()}, {"de_DE", "de_DE_frami"});
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.aff, QDir(b.path()).absoluteFilePath("de_DE.aff"));
    EXPECT_EQ(f.dic, QDir(b.path()).absoluteFilePath("de_DE.dic"));

    EXPECT_FALSE(findDictionary({a.path(), "/nonexistent-folder"}, {"de_DE"}).isValid());
    EXPECT_FALSE(findDictionary({}, {"de_DE"}).isValid());
}

TEST(Woerterbuch, DicpathKommtVorDenSystemordnern)
{
    const QByteArray vorher = qgetenv("DICPATH");
    qputenv("DICPATH", "/eins:/zwei");
    const QStringList pfad = dictionarySearchPath();
    if (vorher.isNull())
        qunsetenv("DICPATH");
    else
        qputenv("DICPATH", vorher);
    ASSERT_GE(pfad.size(), 3);
    EXPECT_EQ(pfad[0], "/eins");
    EXPECT_EQ(pfad[1], "/zwei");
    EXPECT_TRUE(pfad.contains("/usr/share/hunspell"));
}

TEST(Woerterbuch, FehlendeDateienLadenNichts)
{
    HunspellChecker h({"/nonexistent/de_DE.aff", "/nonexistent/de_DE.dic"});
    EXPECT_FALSE(h.isLoaded());
    EXPECT_FALSE(h.check("Haus"));
    EXPECT_TRUE(h.suggest("Hauss").isEmpty());
    HunspellChecker leer(DictionaryFiles{});
    EXPECT_FALSE(leer.isLoaded());
}

TEST(Woerterbuch, ProgrammPrueferIstEinmalGeladen)
{
    SpellChecker* a = checker();
    SpellChecker* b = checker();
    EXPECT_EQ(a, b);
    if (!findGermanDictionary().isValid())
        EXPECT_EQ(a, nullptr);
    else
        EXPECT_NE(a, nullptr);
}

// The message names what is really missing, wherever the dictionary was looked for; the
// program's checker follows the search path it is given.
TEST(Woerterbuch, MeldungNenntWasFehlt)
{
    struct Fall {
        const char* name;
        QList<QPair<const char*, QByteArray>> dateien;
        QString erwartet; // part of the message; "%1" stands for the folder
    };
    const Fall faelle[] = {
        {"leerer Ordner", {}, "Das deutsche Wörterbuch (de_DE.aff und de_DE.dic) wurde auf diesem Computer nicht gefunden. Gesucht wurde in: %1"},
        {"nur .aff", {{"de_DE.aff", "SET UTF-8\n"}}, "Es fehlt %1/de_DE.dic."},
        {"nur .dic", {{"de_DE.dic", "1\nHaus\n"}}, "Es fehlt %1/de_DE.aff."},
        {"nicht ladbar", {{"de_DE.aff", "SET KOI8-R\n"}, {"de_DE.dic", "1\nabc\n"}},
         "Das deutsche Wörterbuch %1/de_DE.aff und %1/de_DE.dic wurde gefunden, lässt sich aber nicht laden"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const auto& [datei, inhalt] : fall.dateien)
            schreibe(dir.filePath(datei), inhalt);
        const QString ordner = QDir(dir.path()).absolutePath();
        setDictionarySearchPath({ordner});
        EXPECT_EQ(checker(), nullptr);
        const QString text = missingDictionaryText();
        setDictionarySearchPath({});
        EXPECT_TRUE(text.startsWith("Rechtschreibprüfung nicht möglich!")) << text.toStdString();
        EXPECT_TRUE(text.contains(fall.erwartet.arg(ordner))) << text.toStdString();
        EXPECT_TRUE(text.contains("Paket hunspell-de-de"));
    }
    // Back on the usual folders, the program's checker is this computer's dictionary again.
    EXPECT_EQ(checker() != nullptr, findGermanDictionary().isValid());
}

class Fest : public SpellChecker {
public:
    bool check(const QString&) override { return true; }
    QStringList suggest(const QString&) override { return {}; }
};

TEST(Woerterbuch, EingesetzterPrueferGehtVor)
{
    Fest f;
    setChecker(&f);
    EXPECT_EQ(checker(), &f);
    setChecker(nullptr);
    EXPECT_NE(checker(), &f);
}

// A dictionary in ISO 8859-1 and one in ISO 8859-15: words come in as Unicode and go to
// hunspell in the dictionary's encoding, suggestions come back the same way.
TEST(Kodierung, Latin1Woerterbuch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    schreibe(dir.filePath("x.aff"), "SET ISO8859-1\nTRY esnrtlaiußäöü\n");
    schreibe(dir.filePath("x.dic"), QByteArray("3\nStra\xDF" "e\nGr\xFC\xDF" "e\nSch\xFCler\n"));
    HunspellChecker h({dir.filePath("x.aff"), dir.filePath("x.dic")});
    ASSERT_TRUE(h.isLoaded());
    EXPECT_EQ(h.encoding(), "ISO8859-1");
    EXPECT_TRUE(h.check(QStringLiteral("Straße")));
    EXPECT_TRUE(h.check(QStringLiteral("Schüler,")));
    EXPECT_FALSE(h.check(QStringLiteral("Strase")));
    EXPECT_FALSE(h.check(QStringLiteral("Stra€e"))); // no place in Latin-1: cannot be there
    EXPECT_TRUE(h.suggest(QStringLiteral("Schuler")).contains(QStringLiteral("Schüler")));
}

TEST(Kodierung, Latin9Woerterbuch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    schreibe(dir.filePath("x.aff"), "SET ISO8859-15\n");
    schreibe(dir.filePath("x.dic"), QByteArray("3\n\xA6koda\n\xBC" "uvre\nab\xA4" "cd\n"));
    HunspellChecker h({dir.filePath("x.aff"), dir.filePath("x.dic")});
    ASSERT_TRUE(h.isLoaded());
    EXPECT_TRUE(h.check(QStringLiteral("Škoda")));
    EXPECT_TRUE(h.check(QStringLiteral("Œuvre")));
    EXPECT_TRUE(h.check(QStringLiteral("ab€cd")));
    EXPECT_FALSE(h.check(QStringLiteral("ab¤cd"))); // Latin-1's byte A4 is € here
    EXPECT_TRUE(h.suggest(QStringLiteral("Skoda")).contains(QStringLiteral("Škoda")));
}

// Suggestions come from hunspell's edits of the word; its search over the whole dictionary
// (slow with a large one) answers only a word whose edits find nothing, also when the
// dictionary sets a limit of its own for that search.
TEST(Vorschlaege, DieSucheImGanzenWoerterbuchNurOhneNaheWoerter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QByteArray& grenze : {QByteArray(), QByteArray("MAXNGRAMSUGS 4\n")}) {
        schreibe(dir.filePath("x.aff"), "SET UTF-8\nTRY esnrtlaiuhym\n" + grenze);
        schreibe(dir.filePath("x.dic"), "3\nRhythmus\nHaus\nMaus\n");
        HunspellChecker h({dir.filePath("x.aff"), dir.filePath("x.dic")});
        ASSERT_TRUE(h.isLoaded());
        EXPECT_TRUE(h.check(QStringLiteral("Rhythmus")));
        EXPECT_FALSE(h.check(QStringLiteral("Rytmus")));
        EXPECT_EQ(h.suggest(QStringLiteral("Hauss")), QStringList({QStringLiteral("Haus")})) << grenze.constData();
        EXPECT_TRUE(h.suggest(QStringLiteral("Rytmus")).contains(QStringLiteral("Rhythmus"))) << grenze.constData();
    }
}

TEST(Kodierung, UnbekannteKodierungGiltAlsNichtGeladen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    schreibe(dir.filePath("x.aff"), "SET KOI8-R\n");
    schreibe(dir.filePath("x.dic"), "1\nabc\n");
    HunspellChecker h({dir.filePath("x.aff"), dir.filePath("x.dic")});
    EXPECT_FALSE(h.isLoaded());
}

TEST(Deutsch, UTF8Woerterbuch)
{
    DEUTSCH_ODER_UEBERSPRINGEN();
    EXPECT_EQ(de->encoding(), "UTF-8");
}

TEST(Deutsch, PrueftWoerter)
{
    DEUTSCH_ODER_UEBERSPRINGEN();
    struct Fall {
        const char* wort;
        bool richtig;
    };
    const Fall faelle[] = {
        {"Zeugnisse", true},
        {"Schüler", true},
        {"Straße", true},
        {"Arbeitsverhalten", true},
        {"Mathematik-Lehrer", true},
        {"Zeugniss", false},
        {"Lehrerr", false},
        {"Strasse", false},
        // Punctuation around a word is not part of it.
        {"Haus,", true},
        {"(Haus)", true},
        {"\"Haus\"", true},
        {"„Haus“", true},
        {"Bemerkung:", true},
        {"Hauss,", false},
        // Abbreviations keep their full stop.
        {"usw.", true},
        {"z.B.", true},
        {"bzw.", true},
        {"usw", false},
        // Optional hyphens left by the hyphenation do not count.
        {"Zeug\x1Fnisse", true},
        {"Zeug\xC2\xAD" "nisse", true},
        // No letters, nothing to check.
        {"", true},
        {"12", true},
        {"-/-", true},
        {"3,5", true},
        // Words with digits are not checked: class names, counts.
        {"5a", true},
        {"3er", true},
        {"Klasse5", true},
        // Two words joined by a slash.
        {"und/oder", true},
        {"und/odr", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(de->check(QString::fromUtf8(f.wort)), f.richtig) << f.wort;
}

TEST(Deutsch, VorschlaegeBehaltenDieSatzzeichen)
{
    DEUTSCH_ODER_UEBERSPRINGEN();
    const QStringList v = de->suggest(QStringLiteral("Lehrerr"));
    ASSERT_FALSE(v.isEmpty());
    EXPECT_EQ(v.first(), "Lehrer");

    const QStringList k = de->suggest(QStringLiteral("(Hauss"));
    EXPECT_TRUE(k.contains("(Haus"));
    for (const QString& s : k)
        EXPECT_TRUE(s.startsWith(u'(')) << qPrintable(s);

    // Compound parts such as "-haus" or "Haus-" are not offered.
    for (const QString& s : de->suggest(QStringLiteral("Hauss"))) {
        EXPECT_FALSE(s.startsWith(u'-')) << qPrintable(s);
        EXPECT_FALSE(s.endsWith(u'-')) << qPrintable(s);
    }
    EXPECT_TRUE(de->suggest(QStringLiteral("-/-")).isEmpty());
}

TEST(Deutsch, UnsinnigeEingabenStuerzenNicht)
{
    DEUTSCH_ODER_UEBERSPRINGEN();
    EXPECT_FALSE(de->check(QString(300, u'x')));
    de->suggest(QString(300, u'x'));
    EXPECT_FALSE(de->check(QStringLiteral("Ha") + QChar(0) + QStringLiteral("us")));
    de->check(QString(QChar(0xD800)) + QStringLiteral("Haus"));
}

} // namespace

// The layout settings file F_Einstellung.txt: sections, size lines, key lines, Windows-1252
// keys, and what a broken line or a missing section does.
#include "common/AndererBenutzer.h"
#include "common/KeineDatei.h"
#include "common/KurzerOrdner.h"
#include "platform/codepage/CodePage.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/FEinstellung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Einstellungen : ::testing::Test {
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;

    void SetUp() override { g.PrgPfad = dir.path() + "/"; }
    void datei(const QString& text)
    {
        QFile f(g.PrgPfad + "F_Einstellung.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString t = text;
        t.replace("\n", "\r\n");
        f.write(codepage::toCp1252(t));
    }
};

const QString Datei = QStringLiteral(
    "# Kopf\n"
    "[ZeugnGJ1]\n"
    "16.5,3.2\n"
    "  10, 2.5  \n"
    "\n"
    "; Kommentar\n"
    "8,4,99\n"
    "notenfelderAnzeigen=1\n"
    "12=3\n"
    "erlaubteFächerspiegel = A1,A2\n"
    " a = b = c \n"
    "ohneGleich\n"
    "notenfelderAnzeigen=0\n"
    "leer=\n"
    "#x=1\n"
    "[nurWerte]\n"
    "unterpunkteBlock=Unterpunkte\n"
    "[zeugngj2]\n"
    "1,1\n"
    "[Kaputt]\n"
    "5\n"
    "7,1.5\n"
    "[Letzter]\n"
    "3,4\n"
    "ende=ja");

} // namespace

TEST_F(Einstellungen, ASectionWithSizesAndKeys)
{
    datei(Datei);
    F_Einst_Block b;
    ASSERT_TRUE(LiesEinstellungen(g, "ZeugnGJ1", b));
    EXPECT_EQ(b.Breiten, (QList<double>{16.5, 10, 8}));
    EXPECT_EQ(b.Hoehen, (QList<double>{3.2, 2.5, 4}));

    struct Fall {
        QString key;
        QString value;
        bool ist;
    } faelle[] = {
        {"notenfelderAnzeigen", "1", true}, // a repeated key keeps its first value
        {"notenfelderAnzeigen", "01", false},
        {"notenfelderAnzeigen", "0", false},
        {"12", "3", true},                  // a digit line after the size part is a key line
        {"erlaubteFächerspiegel", "A1,A2", true}, // umlaut key read from Windows-1252
        {"a", "b", true},                   // text after a second "=" is dropped
        {"leer", "", true},
        {"ohneGleich", "", false},          // no "=": skipped
        {"fehlt", "1", false},
        {"#x", "1", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(EinstellungIst(b, f.key, f.value), f.ist) << f.key.toStdString() << "=" << f.value.toStdString();
    EXPECT_EQ(b.Werte.size(), 5);
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

TEST_F(Einstellungen, SectionsWithoutSizesKeepTheArrays)
{
    datei(Datei);
    F_Einst_Block frisch;
    ASSERT_TRUE(LiesEinstellungen(g, "nurWerte", frisch));
    EXPECT_TRUE(frisch.Breiten.isEmpty());
    EXPECT_TRUE(frisch.Hoehen.isEmpty());
    EXPECT_TRUE(EinstellungIst(frisch, "unterpunkteBlock", "Unterpunkte"));

    F_Einst_Block b;
    ASSERT_TRUE(LiesEinstellungen(g, "ZeugnGJ1", b));
    ASSERT_TRUE(LiesEinstellungen(g, "nurWerte", b));
    EXPECT_EQ(b.Breiten.size(), 3); // left as they were
    EXPECT_EQ(b.Werte.size(), 1);   // replaced
}

TEST_F(Einstellungen, ASizeLineWithOneNumberIsSkipped)
{
    datei(Datei);
    F_Einst_Block b;
    ASSERT_TRUE(LiesEinstellungen(g, "Kaputt", b));
    EXPECT_EQ(b.Breiten, QList<double>{7});
    EXPECT_EQ(b.Hoehen, QList<double>{1.5});
}

TEST_F(Einstellungen, TheLastSectionEndsAtTheEndOfTheFile)
{
    datei(Datei);
    F_Einst_Block b;
    ASSERT_TRUE(LiesEinstellungen(g, "Letzter", b));
    EXPECT_EQ(b.Breiten, QList<double>{3});
    EXPECT_TRUE(EinstellungIst(b, "ende", "ja"));
}

TEST_F(Einstellungen, AMissingSectionRefusesWithAMessage)
{
    datei(Datei);
    F_Einst_Block b;
    b.Werte.insert("vorher", "1");
    // Names are matched with their case: [zeugngj2] is not [ZeugnGJ2].
    for (const QString name : {"ZeugnGJ2", "Kopf"}) {
        dialoge->clear();
        EXPECT_FALSE(LiesEinstellungen(g, name, b));
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->lastMessage().text, "Kein Eintrag zu [" + name + "] in Datei F_Einstellung.txt gefunden!");
        EXPECT_EQ(dialoge->lastMessage().title, "Velto");
    }
    EXPECT_TRUE(EinstellungIst(b, "vorher", "1")); // the block is left alone
    EXPECT_TRUE(LiesEinstellungen(g, "zeugngj2", b));
    EXPECT_EQ(g.Dateien.FreeFile(), 1); // every file closed again
}

// A settings file that stands but cannot be read (a folder, a named pipe, a link that leads
// nowhere, a link out of the program folder, a file this account may not read) is named in one box with why, never taken for
// missing nor for a write-protected one; without telling anyone the reason is the same text.
TEST_F(Einstellungen, AFileThatCannotBeReadIsNamedWithWhy)
{
    // The program folder, as any account may look into it, whatever folder TMPDIR lies in.
    const velto::test::OrdnerFuerAlle offen;
    ASSERT_TRUE(offen.isValid());
    g.PrgPfad = offen.path() + "/";
    const QString pfad = g.PrgPfad + "F_Einstellung.txt";
    const QTemporaryDir draussen;
    const QString fremd = QFileInfo(draussen.path()).canonicalFilePath() + "/F_Einstellung.txt";
    using Art = velto::test::KeineDatei;
    const struct {
        const char* was;
        std::function<bool()> legen;
        QString grund;
    } faelle[] = {
        {"a folder", [&] { return velto::test::KeineDateiLegen(pfad, Art::Ordner); }, velto::test::KeineDateiWort(Art::Ordner)},
        {"a named pipe", [&] { return velto::test::KeineDateiLegen(pfad, Art::Pipe); }, velto::test::KeineDateiWort(Art::Pipe)},
        {"a link that leads nowhere", [&] { return QFile::link(g.PrgPfad + "weg", pfad); },
         QString::fromUtf8("eine Verknüpfung auf ") + g.PrgPfad + QString::fromUtf8("weg, die ins Leere führt")},
        {"a link out of the program folder",
         [&] {
             QFile f(fremd);
             return f.open(QIODevice::WriteOnly) && f.write(Datei.toUtf8()) > 0 && QFile::link(fremd, pfad);
         },
         QString::fromUtf8("eine Verknüpfung auf ") + fremd + QString::fromUtf8(" außerhalb ihres Ordners ")
             + QFileInfo(pfad).absolutePath()},
        {"a file this account may not read",
         [&] {
             datei(Datei);
             return ::chmod(QFile::encodeName(pfad).constData(), 0) == 0;
         },
         QStringLiteral("Sie haben keine Berechtigung dazu")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(pfad);
        QDir(pfad).removeRecursively();
        ASSERT_TRUE(f.legen());
        const velto::test::AlsAndererBenutzer anderer;
        if (!anderer.wirksam() && QByteArray(f.was) == "a file this account may not read")
            continue; // the administrator reads every file
        const QString text = QString::fromUtf8("Datei F_Einstellung.txt kann nicht gelesen werden:\r\n") + pfad + ": " + f.grund;
        dialoge->clear();
        F_Einst_Block b;
        EXPECT_FALSE(LiesEinstellungen(g, "ZeugnGJ1", b));
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->lastMessage().text, text);
        EXPECT_EQ(dialoge->lastMessage().buttons, MsgButtons::RetryCancel);
        QString fehler;
        EXPECT_FALSE(EinstellungenLesen(g, "ZeugnGJ1", b, &fehler));
        EXPECT_EQ(fehler, text);
        EXPECT_EQ(dialoge->messages().size(), 1);
    }
}

TEST_F(Einstellungen, AMissingFileRefusesWithAMessage)
{
    F_Einst_Block b;
    dialoge->answerMessage(MsgAnswer::Cancel); // the file-error box
    EXPECT_FALSE(LiesEinstellungen(g, "ZeugnGJ1", b));
    ASSERT_EQ(dialoge->messages().size(), 2);
    EXPECT_EQ(dialoge->messages()[0].title, "Disk Error");
    EXPECT_EQ(dialoge->lastMessage().text, "Datei F_Einstellung.txt nicht gefunden!");
}

TEST(EinstellungenZeilen, SizePartClosesForGood)
{
    FEinstellungLeser l;
    WerteZeileAus(l, "1,2");
    WerteZeileAus(l, "x=1");
    WerteZeileAus(l, "3,4");     // a digit line after a key line: a key line without "="
    WerteZeileAus(l, "5,6=7,8"); // ... or with one
    EXPECT_EQ(l.groessenZeilen, QStringList{"1,2"});
    EXPECT_FALSE(l.groessenOffen);
    EXPECT_EQ(l.werte.value("5,6"), "7,8");
    EXPECT_FALSE(l.werte.contains("3,4"));
}

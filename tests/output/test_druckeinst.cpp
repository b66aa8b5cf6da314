// The print settings file PCLASS: round trip, short files, unreadable values, numbers with
// comma or point, rounding halves to even, the master copy, and the program folder's master.
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velto;

namespace {

struct Pclass : ::testing::Test {
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;

    void SetUp() override
    {
        QDir(dir.path()).mkpath("daten");
        QDir(dir.path()).mkpath("programm");
        g.DatPfad = dir.filePath("daten") + "/";
        g.PrgPfad = dir.filePath("programm") + "/";
    }
    void schreibe(const QByteArray& inhalt, const QString& name = "PCLASS")
    {
        QFile f(g.DatPfad + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    QByteArray lies(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Values of an earlier data set, which a later load must never keep.
    void altWerte()
    {
        DruckEinstellungen e;
        e.ZgnRandOben = 9;
        e.ZgnRandLinks = 9;
        e.EtikBreite = 9;
        e.EtikHoehe = 9;
        e.EtikProSpalte = 9;
        e.EtikRandOben = 9;
        e.EtikRandLinks = 9;
        e.BemSchriftart = "Alt";
        e.BemSchriftGroesse = 9;
        e.BemAusrichtung = 3;
        e.KeineVorschauWarnung = 1;
        e.AutoTrennung = 1;
        e.AutoSicherung = 1;
        e.TransportLW = "Z";
        DruckEinstInGlobal(g, e);
    }
};

const QByteArray VollDatei = "\r\n 1,5 \r\n-0,25 \r\n 7 \r\n 3,7 \r\n 8 \r\n 0 \r\n 1 \r\n 0,5 \r\n"
                             "Times New Roman\r\n 12 \r\n 3 \r\n 1 \r\n 1 \r\n 1 \r\n E\r\n";

} // namespace

TEST(PclassZahlen, WrittenTheGermanWay)
{
    struct Fall {
        double wert;
        const char* text;
    } faelle[] = {{0, " 0 "}, {10, " 10 "}, {1.5, " 1,5 "}, {-0.25, "-0,25 "}, {2.54, " 2,54 "}, {-0.0, " 0 "}};
    for (const Fall& f : faelle)
        EXPECT_EQ(ZahlText(f.wert), QString::fromLatin1(f.text)) << f.wert;
}

TEST(PclassZahlen, ReadWithCommaOrPoint)
{
    struct Fall {
        const char* text;
        std::optional<double> wert;
    } faelle[] = {
        {" 1,5 ", 1.5}, {"1.5", 1.5}, {"-0,25", -0.25}, {" 10 ", 10}, {",5", 0.5},
        {"abc", std::nullopt}, {"", std::nullopt}, {"1,5cm", std::nullopt}, {"1,2,3", std::nullopt}, {"-", std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZahlLesen(QString::fromLatin1(f.text)), f.wert) << f.text;
}

TEST(PclassZahlen, LeadingNumberAndRoundingHalvesToEven)
{
    struct Fall {
        const char* text;
        double fuehrend;
        std::optional<qint16> ganz;
    } faelle[] = {
        {"12abc", 12, 12},      {"abc", 0, 0},          {"  7 ", 7, 7},     {"2,5", 2.5, 2},
        {"3,5", 3.5, 4},        {"0.5", 0.5, 0},        {"1.5", 1.5, 2},    {"-2,5", -2.5, -2},
        {"32767", 32767, 32767}, {"32768", 32768, std::nullopt}, {"-32768", -32768, -32768},
    };
    for (const Fall& f : faelle) {
        const double v = FuehrendeZahl(QString::fromLatin1(f.text), true);
        EXPECT_EQ(v, f.fuehrend) << f.text;
        EXPECT_EQ(GanzeZahl(v), f.ganz) << f.text;
    }
    EXPECT_EQ(FuehrendeZahl("2,5", false), 2); // the layout file's numbers: point only
}

TEST_F(Pclass, RoundTrip)
{
    schreibe(VollDatei);
    DruckEinstLaden(g);
    EXPECT_TRUE(dialoge->messages().isEmpty());
    const DruckEinstellungen e = DruckEinstAusGlobal(g);
    EXPECT_EQ(e.ZgnRandOben, 1.5);
    EXPECT_EQ(e.ZgnRandLinks, -0.25);
    EXPECT_EQ(e.EtikBreite, 7);
    EXPECT_EQ(e.EtikHoehe, 3.7);
    EXPECT_EQ(e.EtikProSpalte, 8);
    EXPECT_EQ(e.EtikRandOben, 1);
    EXPECT_EQ(e.EtikRandLinks, 0.5);
    EXPECT_EQ(e.BemSchriftart, "Times New Roman");
    EXPECT_EQ(e.BemSchriftGroesse, 12);
    EXPECT_EQ(e.BemAusrichtung, 3);
    EXPECT_EQ(e.KeineVorschauWarnung, 1);
    EXPECT_EQ(e.AutoTrennung, 1);
    EXPECT_EQ(e.AutoSicherung, 1);
    EXPECT_EQ(e.TransportLW, " E");

    g.TransportLW = "E";
    ASSERT_TRUE(DruckEinstSpeichern(g));
    const QByteArray geschrieben = lies(g.DatPfad + "PCLASS");
    EXPECT_EQ(geschrieben, QByteArray(VollDatei).replace(" E\r\n", "E\r\n"));
    EXPECT_EQ(lies(g.PrgPfad + "PCLASS"), geschrieben); // the master copy
    EXPECT_EQ(geschrieben.count("\r\n"), 16);

    VlGlobal frisch;
    frisch.DatPfad = g.DatPfad;
    DruckEinstLaden(frisch);
    EXPECT_EQ(DruckEinstAusGlobal(frisch), DruckEinstAusGlobal(g));
}

TEST_F(Pclass, KeepsTheSpellingOfAnExistingFile)
{
    schreibe(VollDatei, "Pclass");
    DruckEinstLaden(g);
    EXPECT_EQ(g.BemSchriftart, "Times New Roman");
    ASSERT_TRUE(DruckEinstSpeichern(g));
    EXPECT_TRUE(QFile::exists(g.DatPfad + "Pclass"));
    EXPECT_FALSE(QFile::exists(g.DatPfad + "PCLASS"));
}

// A file of n lines: the lines it has stand, the others get their defaults, never the
// values of the data set loaded before; no message.
TEST_F(Pclass, ShortFiles)
{
    const QList<QByteArray> zeilen = VollDatei.split('\n');
    const DruckEinstellungen voll = DruckEinstAusZeilen(TextZeilenLesen(VollDatei));
    const DruckEinstellungen standard;
    for (int n : {0, 1, 5, 9, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(n);
        QByteArray inhalt;
        for (int i = 0; i < n; ++i)
            inhalt += zeilen[i] + '\n';
        schreibe(inhalt);
        altWerte();
        DruckEinstLaden(g);
        const DruckEinstellungen e = DruckEinstAusGlobal(g);
        EXPECT_EQ(e.ZgnRandOben, n >= 2 ? voll.ZgnRandOben : standard.ZgnRandOben);
        EXPECT_EQ(e.EtikRandLinks, n >= 9 ? voll.EtikRandLinks : standard.EtikRandLinks);
        EXPECT_EQ(e.BemSchriftart, n >= 10 ? voll.BemSchriftart : "Arial");
        EXPECT_EQ(e.BemSchriftGroesse, n >= 11 ? voll.BemSchriftGroesse : 10);
        EXPECT_EQ(e.BemAusrichtung, n >= 12 ? voll.BemAusrichtung : 0);
        EXPECT_EQ(e.KeineVorschauWarnung, n >= 13 ? 1 : 0);
        EXPECT_EQ(e.AutoTrennung, n >= 14 ? 1 : 0);
        EXPECT_EQ(e.AutoSicherung, n >= 15 ? 1 : 0);
        EXPECT_EQ(e.TransportLW, " ");
        EXPECT_TRUE(dialoge->messages().isEmpty());
    }
}

TEST_F(Pclass, NoFileGivesTheDefaultsSilently)
{
    altWerte();
    DruckEinstLaden(g);
    EXPECT_EQ(DruckEinstAusGlobal(g), DruckEinstellungen());
    EXPECT_EQ(g.BemSchriftart, "Arial");
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// A value that cannot be read: the message naming its line, its default, and the other
// lines as read.
TEST_F(Pclass, UnreadableValues)
{
    struct Fall {
        int zeile;
        QByteArray text;
    } faelle[] = {{2, "zwei"}, {6, "viele"}, {6, " 40000 "}, {11, " 99999 "}, {8, ""}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        QList<QByteArray> zeilen = VollDatei.split('\n');
        zeilen[f.zeile - 1] = f.text + '\r';
        schreibe(zeilen.join('\n'));
        altWerte();
        dialoge->clear();
        DruckEinstLaden(g);
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->lastMessage().text,
                  QString("Fehler in der Datei: Pclass!\r\nFür Zeile %1 wird der Standardwert verwendet.").arg(f.zeile));
        EXPECT_EQ(dialoge->lastMessage().title, "Externes Zeugnisprogramm");
        EXPECT_EQ(g.ZgnRandOben, f.zeile == 2 ? 0 : 1.5);
        EXPECT_EQ(g.EtikProSpalte, f.zeile == 6 ? 0 : 8);
        EXPECT_EQ(g.EtikRandOben, f.zeile == 8 ? 0 : 1);
        EXPECT_EQ(g.BemSchriftGroesse, f.zeile == 11 ? 10 : 12);
        EXPECT_EQ(g.BemSchriftart, "Times New Roman");
    }

    // Several bad lines are named together.
    QList<QByteArray> zeilen = VollDatei.split('\n');
    zeilen[1] = "zwei\r";
    zeilen[11] = " 99999 \r";
    schreibe(zeilen.join('\n'));
    dialoge->clear();
    DruckEinstLaden(g);
    EXPECT_EQ(dialoge->lastMessage().text,
              "Fehler in der Datei: Pclass!\r\nFür die Zeilen 2, 12 werden die Standardwerte verwendet.");
    EXPECT_EQ(g.BemSchriftGroesse, 12);
}

// Lines 11 to 15 take the leading number, with a point as the only decimal separator ("10,7"
// is 10); line 6, a real rounded, takes comma or point.
TEST_F(Pclass, WholeNumbersOfTheLaterLinesReadOnlyThePoint)
{
    struct Fall {
        int zeile;
        QByteArray text;
        qint16 wert;
    } faelle[] = {
        {11, " 10,7 ", 10}, {11, " 10.7 ", 11}, {12, "2,5", 2}, {12, "2.5", 2},
        {13, " 1,9 ", 1},   {14, "-0,5", 0},    {15, "0.6", 1}, {6, " 2,7 ", 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        QList<QByteArray> zeilen = VollDatei.split('\n');
        zeilen[f.zeile - 1] = f.text + '\r';
        const DruckEinstellungen e = DruckEinstAusZeilen(TextZeilenLesen(zeilen.join('\n')));
        const qint16 gelesen[16] = {0, 0, 0, 0, 0, e.EtikProSpalte, 0, 0, 0, 0, e.BemSchriftGroesse,
                                    e.BemAusrichtung, e.KeineVorschauWarnung, e.AutoTrennung, e.AutoSicherung, 0};
        EXPECT_EQ(gelesen[f.zeile - 1], f.wert);
    }
}

// A file that exists but cannot be read falls back on all defaults, and says so (a CTest
// entry of its own: root reads it all the same, so there this case alone skips).
TEST_F(Pclass, AnUnreadableFileGivesAllDefaults)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    schreibe(VollDatei);
    QFile::setPermissions(g.DatPfad + "PCLASS", QFileDevice::WriteOwner);
    altWerte();
    DruckEinstLaden(g);
    QFile::setPermissions(g.DatPfad + "PCLASS", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(DruckEinstAusGlobal(g), DruckEinstellungen());
    EXPECT_EQ(dialoge->lastMessage().text, "Fehler in der Datei: Pclass!\r\nStandardwerte werden verwendet.");
}

TEST_F(Pclass, LeadingNumbersOfTheIntegerLines)
{
    struct Fall {
        QByteArray zeile11;
        qint16 groesse;
        QByteArray zeile6;
        qint16 proSpalte;
    } faelle[] = {{"12pt", 12, " 2,5 ", 2}, {"Schrift", 0, " 3,5 ", 4}, {" 11,5 ", 11, "4.5", 4}, {"", 0, "2", 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile11.constData());
        QList<QByteArray> zeilen = VollDatei.split('\n');
        zeilen[10] = f.zeile11 + '\r';
        zeilen[5] = f.zeile6 + '\r';
        schreibe(zeilen.join('\n'));
        dialoge->clear();
        DruckEinstLaden(g);
        EXPECT_EQ(g.BemSchriftGroesse, f.groesse);
        EXPECT_EQ(g.EtikProSpalte, f.proSpalte);
        EXPECT_TRUE(dialoge->messages().isEmpty());
    }
}

TEST_F(Pclass, LinesEndedByLfOnlyAreReadToo)
{
    schreibe(QByteArray(VollDatei).replace("\r\n", "\n"));
    DruckEinstLaden(g);
    EXPECT_EQ(g.BemSchriftart, "Times New Roman");
    EXPECT_EQ(g.AutoSicherung, 1);
}

TEST_F(Pclass, AProgramFolderThatCannotBeWrittenKeepsTheMasterInTheUsersFolder)
{
    const QByteArray heim = qgetenv("HOME");
    ASSERT_TRUE(qputenv("HOME", dir.filePath("heim").toUtf8()));
    g.PrgPfad = dir.filePath("fehlt/nirgends") + "/"; // a program folder that cannot be written
    g.BemSchriftart = "Arial";
    EXPECT_TRUE(DruckEinstSpeichern(g));
    EXPECT_TRUE(dialoge->messages().isEmpty());
    EXPECT_TRUE(lies(g.DatPfad + "PCLASS").contains("Arial\r\n"));
    EXPECT_EQ(lies(dir.filePath("heim/Zeugnisse/PCLASS")), lies(g.DatPfad + "PCLASS"));
    qputenv("HOME", heim);
}

// Your own folder that cannot be made for the master (a file at its name): the data set's
// settings are saved, and the user is told why the master is not, in the words of the one
// folder helper, once.
TEST_F(Pclass, AFolderForTheMasterThatCannotBeMadeIsToldWithWhy)
{
    const QByteArray heim = qgetenv("HOME");
    ASSERT_TRUE(qputenv("HOME", dir.filePath("heim").toUtf8()));
    QDir(dir.path()).mkpath("heim");
    {
        QFile f(dir.filePath("heim/Zeugnisse"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString warum;
    ASSERT_FALSE(bool(OrdnerOeffnenOderAnlegen(dir.filePath("heim/Zeugnisse"), &warum)));
    g.PrgPfad = dir.filePath("fehlt/nirgends") + "/"; // a program folder that cannot be written
    g.BemSchriftart = "Arial";
    EXPECT_FALSE(DruckEinstSpeichern(g));
    EXPECT_TRUE(lies(g.DatPfad + "PCLASS").contains("Arial\r\n"));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, warum);
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Warning);
    EXPECT_EQ(lies(dir.filePath("heim/Zeugnisse")), QByteArray());
    qputenv("HOME", heim);
}

// The master copy: in a program folder the user may write, else in the user's own report
// folder, which reading prefers once it holds a copy and falls back from while it holds none.
TEST_F(Pclass, MasterCopyWhereTheUserCanWrite)
{
    const QByteArray heim = qgetenv("HOME");
    ASSERT_TRUE(qputenv("HOME", dir.filePath("heim").toUtf8()));
    EXPECT_EQ(PclassVorlageSchreiben(g), g.PrgPfad + "PCLASS");
    EXPECT_EQ(PclassVorlageLesen(g), QString()); // no master anywhere
    ASSERT_TRUE(DruckEinstSpeichern(g));
    EXPECT_EQ(PclassVorlageLesen(g), g.PrgPfad + "PCLASS");
    qputenv("HOME", heim);
}

// The same with a program folder the user cannot write (a CTest entry of its own: root
// writes everywhere, so there this case alone skips).
TEST_F(Pclass, MasterCopyInTheUsersFolderBesideAReadOnlyProgramFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere: a program folder without write access cannot be made here";
    const QByteArray heim = qgetenv("HOME");
    ASSERT_TRUE(qputenv("HOME", dir.filePath("heim").toUtf8()));
    ASSERT_TRUE(DruckEinstSpeichern(g));
    ASSERT_EQ(PclassVorlageLesen(g), g.PrgPfad + "PCLASS");
    QFile::setPermissions(g.PrgPfad, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString eigen = dir.filePath("heim") + "/Zeugnisse/PCLASS";
    EXPECT_EQ(PclassVorlageSchreiben(g), eigen);
    EXPECT_EQ(PclassVorlageLesen(g), g.PrgPfad + "PCLASS"); // the shipped master until one is saved
    ASSERT_TRUE(DruckEinstSpeichern(g));
    EXPECT_EQ(lies(eigen), lies(g.DatPfad + "PCLASS"));
    EXPECT_EQ(PclassVorlageLesen(g), eigen);
    QFile::setPermissions(g.PrgPfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", heim);
}

// TCLASSZ, the data-file change, folder creation and the safe class name.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Ordner : ::testing::Test {
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    QString basis;

    void SetUp() override
    {
        basis = dir.path() + "/basis/";
        QDir().mkpath(basis);
        g.BasisPfad = basis;
        g.DatPfad = dir.path() + "/alt/";
    }
    QString datensatz(const QString& ordner, const QString& name = "ALDATZ.DAT", const QByteArray& inhalt = "S")
    {
        const QString p = dir.path() + "/" + ordner + "/";
        QDir().mkpath(p);
        QFile f(p + name);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        return p + name;
    }
    QByteArray tclassz()
    {
        QFile f(basis + "TCLASSZ");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
};

} // namespace

TEST_F(Ordner, TclasszRoundTripByWholeLines)
{
    const QString daten = dir.path() + "/Daten, Klasse 5/";
    ASSERT_TRUE(TclasszSchreiben(basis, daten, dir.path() + "/Dokumente/"));
    EXPECT_EQ(tclassz(), (daten + "\r\n" + dir.path() + "/Dokumente/\r\n").toUtf8());
    QString d, k;
    ASSERT_TRUE(TclasszLesen(basis, d, k));
    EXPECT_EQ(d, daten); // the comma survives
    EXPECT_EQ(k, dir.path() + "/Dokumente/");

    ASSERT_TRUE(TclasszSchreiben(basis, "/daten", QString()));
    EXPECT_EQ(tclassz(), "/daten\r\n"); // one line without a documents folder
    ASSERT_TRUE(TclasszLesen(basis, d, k));
    EXPECT_EQ(d, "/daten/");
    EXPECT_EQ(k, "");
}

// Folders inside the folder TCLASSZ stands in are written relative to it and read relative
// to it: the folder can be copied or moved and still names its own data set.
TEST_F(Ordner, TclasszRelativeInsideItsFolder)
{
    ASSERT_TRUE(TclasszSchreiben(basis, basis + "Daten, 5a/", basis + "Doku"));
    EXPECT_EQ(tclassz(), "Daten, 5a/\r\nDoku/\r\n");
    ASSERT_TRUE(TclasszSchreiben(basis, basis.chopped(1), QString()));
    EXPECT_EQ(tclassz(), "./\r\n");
    // A folder beside it, and one whose name only begins like it, stay absolute.
    ASSERT_TRUE(TclasszSchreiben(basis, dir.path() + "/basis2/", dir.path() + "/anders/"));
    EXPECT_EQ(tclassz(), (dir.path() + "/basis2/\r\n" + dir.path() + "/anders/\r\n").toUtf8());

    ASSERT_TRUE(TclasszSchreiben(basis, basis + "Daten/", basis + "Doku/"));
    const QString kopie = dir.path() + "/kopie/";
    ASSERT_TRUE(QDir().rename(basis, kopie));
    QString d, k;
    ASSERT_TRUE(TclasszLesen(kopie, d, k));
    EXPECT_EQ(d, kopie + "Daten/");
    EXPECT_EQ(k, kopie + "Doku/");

    // A relative entry is read relative to the folder, whatever the current folder is.
    QFile f(kopie + "TCLASSZ");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("./\r\n../daten\r\n");
    f.close();
    ASSERT_TRUE(TclasszLesen(kopie, d, k));
    EXPECT_EQ(d, kopie);
    EXPECT_EQ(k, dir.path() + "/daten/");
}

TEST_F(Ordner, DataFileChangeWritesAFolderInsideRelatively)
{
    const QString neu = dir.path() + "/basis/Daten_J26/ALDATZ.DAT";
    QDir().mkpath(basis + "Daten_J26");
    QFile f(neu);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("S");
    f.close();
    dialoge->answerFile(neu);
    qint16 ergebnis = 5;
    DatendateiWechseln(g, basis, ergebnis);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_EQ(g.DatPfad, basis + "Daten_J26/");
    EXPECT_EQ(tclassz(), "Daten_J26/\r\n");
}

TEST_F(Ordner, TclasszMissingOrEmpty)
{
    QString d = "x", k = "y";
    EXPECT_FALSE(TclasszLesen(basis, d, k));
    QFile f(basis + "tclassz"); // found whatever the case of its name
    f.open(QIODevice::WriteOnly);
    f.write("\r\n");
    f.close();
    EXPECT_FALSE(TclasszLesen(basis, d, k));
    EXPECT_EQ(d, "x");
}

TEST_F(Ordner, DataFileChange)
{
    const QString klein = datensatz("klein", "aldatz.dat");
    const QString falsch = datensatz("falsch", "XYZALDATZ.DAT");
    const QString leer = datensatz("leer", "ALDATZ.DAT", "");
    g.DokPfad = "/dok/";

    // Refused names and empty files bring the dialog back; the lower-case name is accepted.
    dialoge->answerFile(falsch);
    dialoge->answerFile(leer);
    dialoge->answerFile(klein);
    qint16 ergebnis = 5;
    DatendateiWechseln(g, basis, ergebnis);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_EQ(g.DatPfad, dir.path() + "/klein/");
    EXPECT_EQ(tclassz(), (dir.path() + "/klein/\r\n/dok/\r\n").toUtf8());
    const auto m = dialoge->messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].text, "Datendatei hat den Namen: ALDATZ.DAT");
    EXPECT_EQ(m[1].text, "Datendatei ist leer!");
    ASSERT_EQ(dialoge->fileRequests().size(), 3);
    EXPECT_EQ(dialoge->fileRequests()[0].directory, basis);

    // A name typed in other letters than the file has on disk is the same file.
    dialoge->clear();
    dialoge->answerFile(dir.path() + "/klein/ALDATZ.DAT");
    DatendateiWechseln(g, basis, ergebnis);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_TRUE(dialoge->messages().isEmpty());

    // Cancelled: DatPfad stays.
    dialoge->clear();
    DatendateiWechseln(g, basis, ergebnis);
    EXPECT_EQ(ergebnis, -1);
    EXPECT_EQ(g.DatPfad, dir.path() + "/klein/");
}

TEST_F(Ordner, DataFileChangeWithAnUnwritableTclassz)
{
    const QString ok = datensatz("neu");
    dialoge->answerFile(ok);
    qint16 ergebnis = 0;
    DatendateiWechseln(g, dir.path() + "/gibtsnicht/", ergebnis);
    EXPECT_EQ(ergebnis, -1);
    EXPECT_EQ(g.DatPfad, dir.path() + "/alt/");
    EXPECT_EQ(dialoge->lastMessage().text, "Datei Tclassz ist schreibgeschützt. Datendatei wechseln nicht möglich.");
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Warning);
}

TEST_F(Ordner, PathsAreCreatedWholeWithoutChangingTheCurrentFolder)
{
    const QString vorher = QDir::currentPath();
    const QString pfad = dir.path() + "/sicherungen/5-1/Dokumente";
    EXPECT_TRUE(PfadAnlegen(pfad));
    EXPECT_TRUE(QDir(pfad).exists());
    EXPECT_TRUE(PfadAnlegen(pfad + "/")); // again: no message
    EXPECT_TRUE(ErstelleVerz(pfad));
    EXPECT_EQ(QDir::currentPath(), vorher);
    EXPECT_TRUE(dialoge->messages().isEmpty());

    // Below a file: nothing can be created.
    QFile f(dir.path() + "/datei");
    f.open(QIODevice::WriteOnly);
    f.close();
    EXPECT_FALSE(ErstelleVerz(dir.path() + "/datei/unter"));
    EXPECT_TRUE(dialoge->messages().isEmpty());
    EXPECT_FALSE(PfadAnlegen(dir.path() + "/datei/unter"));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, "Fehler bei Erstellen des Verzeichnisses auf dem Ziellaufwerk.");
    EXPECT_EQ(dialoge->lastMessage().title, "SETUP");
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Warning);
}

TEST(StrichNameTest, ClassNamesForFileNames)
{
    struct Fall {
        QString name;
        QString erwartet;
    } faelle[] = {
        {"5/1", "5-1"}, {"5/1/a", "5-1-a"}, {"5a", "5a"}, {"Müller", "Müller"},
        {"..", "__"}, {"a\\b", "a-b"}, {"../x", "__-x"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(StrichName(f.name), f.erwartet) << f.name.toStdString();
}

// Remark files: names, saving a remark field, and keeping the files with their pupils.
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "ZeugnisFixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<fehlt>");
    return f.readAll();
}

void schreib(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QStringList dateien(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(Bemerkungsdatei, Names)
{
    EXPECT_EQ(BemerkungsdateiName("J", "7/a", 3, "Beispiel", 1), "J_7-a_3_Beispiel_1.RTF");
    EXPECT_EQ(BemerkungsdateiName("Z", " 10b  ", 12, "  Meier ", 0), "Z_10b_12_Meier_0.RTF");
    // Nothing in a field can lead out of the folder.
    EXPECT_EQ(BemerkungsdateiName("J", "..", 1, "a/../b", 1), "J____1_a-__-b_1.RTF");
    EXPECT_EQ(BemerkungsdateiName("J", "5\\1", 1, "X", 1), "J_5-1_1_X_1.RTF");
}

TEST(Bemerkungsdatei, HostileNamePartsStayInsideTheFolder)
{
    struct Fall {
        const char* art;
        const char* klasse;
        const char* name;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"J", "3/4a", "Beispiel", "J_3-4a_12_Beispiel_9.RTF"},
        {"J", "/", "..", "J_-_12____9.RTF"},
        {"J", ".", ".", "J___12___9.RTF"},
        {"J", "a", "../../etc/passwd", "J_a_12___-__-etc-passwd_9.RTF"},
        {"J", "a\tb", "x\\y", "J_a_b_12_x-y_9.RTF"},
        {"/", "a", "b", "-_a_12_b_9.RTF"},
        {"J", "M\xc3\xbcller", "Gro\xc3\x9f", "J_M\xc3\xbcller_12_Gro\xc3\x9f_9.RTF"},
    };
    for (const Fall& f : faelle) {
        const QString name = BemerkungsdateiName(QString::fromUtf8(f.art), QString::fromUtf8(f.klasse), 12,
                                                 QString::fromUtf8(f.name), 9);
        EXPECT_EQ(name, QString::fromUtf8(f.erwartet)) << f.klasse << " / " << f.name;
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_FALSE(name.contains(QLatin1String("..")));
    }
}

TEST(Bemerkungsdatei, LoadFindsAnyCaseAndReportsUnreadableFiles)
{
    QTemporaryDir dir;
    const QString ordner = dir.path() + QLatin1Char('/');
    EXPECT_EQ(BemerkungsdateiLaden(ordner + "J_3a_1_X_0.RTF").zustand, BemerkungsdateiInhalt::Fehlt);

    schreib(ordner + "j_3A_1_x_0.rtf", "{\\rtf1 a}");
    const BemerkungsdateiInhalt gefunden = BemerkungsdateiLaden(ordner + "J_3a_1_X_0.RTF");
    EXPECT_EQ(gefunden.zustand, BemerkungsdateiInhalt::Geladen);
    EXPECT_EQ(gefunden.inhalt, "{\\rtf1 a}");

    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir(ordner).mkdir("J_3a_1_X_1.RTF"));
    const BemerkungsdateiInhalt fehler = BemerkungsdateiLaden(ordner + "J_3a_1_X_1.RTF");
    EXPECT_EQ(fehler.zustand, BemerkungsdateiInhalt::Fehler);
    EXPECT_FALSE(fehler.fehler.isEmpty());
}

class BemerkRtfTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString ordner() const { return dir.path() + QLatin1Char('/'); }
    QTemporaryDir dir;
    int geschrieben = 0;
    BemerkungsfeldRtf rtf = [this](int feld) {
        ++geschrieben;
        return QByteArray("{\\rtf1 Feld ") + QByteArray::number(feld) + "}";
    };
};

TEST_F(BemerkRtfTest, FirstFieldBackToModulesResetsEntries)
{
    const QString module = QString(QChar(5)) + QChar(0) + "<" + QChar(9) + QChar(0) + ">" + QChar(12) + QChar(0) + " ";
    for (const char* vorher : {"N", "J", " "}) {
        SCOPED_TRACE(vorher);
        QString eigen = "N";
        QString anzahl = QString(QChar(3));
        QString liste(108, QLatin1Char('x'));
        ASSERT_TRUE(BemerkRtfSpeichern(vorher, eigen, anzahl, liste, true, module, ordner() + "a.RTF", rtf));
        EXPECT_EQ(liste.size(), 108);
        EXPECT_EQ(liste.left(9), module);
        QString leer;
        for (int i = 0; i < 33; ++i)
            leer += LeererBausteinSlot();
        EXPECT_EQ(liste.mid(9), leer);
        EXPECT_EQ(anzahl, QString(QChar(0)));
        EXPECT_EQ(eigen, "N");
    }
    EXPECT_EQ(geschrieben, 0);
    EXPECT_TRUE(dateien(ordner()).isEmpty());
}

TEST_F(BemerkRtfTest, SecondFieldTable)
{
    // N -> N: everything stays.
    QString eigen = "N", anzahl = QString(QChar(2)), liste = "abcdef";
    ASSERT_TRUE(BemerkRtfSpeichern("N", eigen, anzahl, liste, false, QString(), ordner() + "x_0.RTF", rtf));
    EXPECT_EQ(anzahl, QString(QChar(2)));
    EXPECT_EQ(liste, "abcdef");
    EXPECT_EQ(eigen, "N");
    // J -> N: count 0, no file.
    ASSERT_TRUE(BemerkRtfSpeichern("J", eigen, anzahl, liste, false, QString(), ordner() + "x_0.RTF", rtf));
    EXPECT_EQ(anzahl, QString(QChar(0)));
    EXPECT_EQ(liste, "abcdef");
    EXPECT_EQ(geschrieben, 0);
    // N -> J: the file is saved and the count set to 0, so no old lines are printed instead.
    eigen = "J";
    anzahl = QString(QChar(2));
    ASSERT_TRUE(BemerkRtfSpeichern("N", eigen, anzahl, liste, false, QString(), ordner() + "x_0.RTF", rtf));
    EXPECT_EQ(lies(ordner() + "x_0.RTF"), "{\\rtf1 Feld 0}");
    EXPECT_EQ(anzahl, QString(QChar(0)));
    EXPECT_EQ(eigen, "J");
}

// J -> J for the pupil of class 7/a at position 3: the first field's file is replaced.
TEST_F(BemerkRtfTest, OwnTextReplacesFile)
{
    const QString name = ordner() + BemerkungsdateiName("J", "7/a", 3, "Beispiel", 1);
    EXPECT_EQ(name, ordner() + "J_7-a_3_Beispiel_1.RTF");
    schreib(name, "alt");
    QString eigen = "J", anzahl = QString(QChar(4)), liste(108, QLatin1Char('y'));
    ASSERT_TRUE(BemerkRtfSpeichern("J", eigen, anzahl, liste, true, QString(), name, rtf));
    EXPECT_EQ(lies(name), "{\\rtf1 Feld 1}");
    EXPECT_EQ(anzahl, QString(QChar(0)));
    EXPECT_EQ(liste, QString(108, QLatin1Char('y')));
    // Found whatever the case of the existing name.
    QFile::rename(name, ordner() + "j_7-a_3_beispiel_1.rtf");
    ASSERT_TRUE(BemerkRtfSpeichern("J", eigen, anzahl, liste, true, QString(), name, rtf));
    EXPECT_EQ(dateien(ordner()), QStringList({"j_7-a_3_beispiel_1.rtf"}));
}

TEST_F(BemerkRtfTest, WriteFailureIsReported)
{
    QString eigen = "J", anzahl = QString(QChar(4)), liste = "l";
    QString fehler;
    EXPECT_FALSE(BemerkRtfSpeichern("J", eigen, anzahl, liste, true, QString(), ordner() + "fehlt/x.RTF", rtf, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(anzahl, QString(QChar(4)));
}

// --- Moving the files with their pupils ---

class UmzugTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString ordner() const { return dir.path() + QLatin1Char('/'); }
    // Both fields of a pupil, with the pupil's name as content.
    void dateienFuer(const QString& art, const QString& klasse, int pos, const QString& name)
    {
        for (int feld : {0, 1})
            schreib(ordner() + BemerkungsdateiName(art, klasse, pos, name, feld), (name + QString::number(feld)).toUtf8());
    }
    QTemporaryDir dir;
};

// Re-sorting a class keeps every pupil's remark files with that pupil, also when positions
// are swapped or rotated; files of other classes and other files are not touched.
TEST_F(UmzugTest, ResortKeepsFilesWithPupils)
{
    // Record numbers 11..15 in the list order before: Zander, Adam, Meier, Berg, Meier.
    const QMap<int, QString> namen{{11, "Zander"}, {12, "Adam"}, {13, "Meier"}, {14, "Berg"}, {15, "Meier"}};
    const QList<int> vorher{11, 12, 13, 14, 15};
    for (int i = 0; i < vorher.size(); ++i)
        dateienFuer("J", "7/a", i + 1, namen.value(vorher.at(i)));
    dateienFuer("Z", "7/a", 2, "Adam"); // an interim report's files as well
    dateienFuer("J", "7/b", 1, "Zander");  // another class
    schreib(ordner() + "DZSN.DAT", "x");

    // Sorted by name: Adam, Berg, Meier(13), Meier(15), Zander.
    const QList<int> nachher{12, 14, 13, 15, 11};
    const QList<BemerkungsUmzug> umzuege =
        UmzuegeFuerListe("7/a", vorher, nachher, [&](int nr) { return namen.value(nr); });
    EXPECT_EQ(umzuege.size(), 4); // Meier(13) stays at 3
    ASSERT_TRUE(BemerkungsdateienUmziehen(ordner(), umzuege));

    for (int i = 0; i < nachher.size(); ++i) {
        const QString name = namen.value(nachher.at(i));
        for (int feld : {0, 1})
            EXPECT_EQ(lies(ordner() + BemerkungsdateiName("J", "7/a", i + 1, name, feld)), (name + QString::number(feld)).toUtf8())
                << name.toStdString() << " " << i + 1;
    }
    EXPECT_EQ(lies(ordner() + "Z_7-a_1_Adam_1.RTF"), "Adam1");
    EXPECT_EQ(lies(ordner() + "J_7-b_1_Zander_0.RTF"), "Zander0");
    EXPECT_EQ(lies(ordner() + "DZSN.DAT"), "x");
    // Nothing left over: 5 pupils x 2 + 2 interim + 2 other class + DZSN.DAT.
    EXPECT_EQ(dateien(ordner()).size(), 15);
    for (const QString& d : dateien(ordner()))
        EXPECT_FALSE(d.startsWith('.')) << d.toStdString();
}

// A move whose new name is held by a folder fails, says why in the program's words and puts
// the file back under its old name.
TEST_F(UmzugTest, AFailedMoveSaysWhyInTheProgramsWords)
{
    schreib(ordner() + "J_7-a_1_Adam_1.RTF", "Adam");
    ASSERT_TRUE(QDir(ordner()).mkpath("J_7-a_2_Adam_1.RTF/voll"));
    QString fehler;
    EXPECT_FALSE(BemerkungsdateienUmziehen(ordner(), {{"7/a", 1, "Adam", "7/a", 2, "Adam"}}, &fehler));
    EXPECT_TRUE(fehler.endsWith(QString::fromUtf8(": keine gewöhnliche Datei, sondern ein Ordner"))) << fehler.toStdString();
    EXPECT_EQ(lies(ordner() + "J_7-a_1_Adam_1.RTF"), "Adam");
}

// Two pupils swap places; names found whatever their case.
TEST_F(UmzugTest, SwapAndCaseInsensitiveNames)
{
    schreib(ordner() + "j_7-a_1_adam_1.rtf", "Adam");
    schreib(ordner() + "J_7-a_2_Berg_1.RTF", "Berg");
    const QList<BemerkungsUmzug> umzuege{{"7/a", 1, "Adam", "7/a", 2, "Adam"}, {"7/a", 2, "Berg", "7/a", 1, "Berg"}};
    ASSERT_TRUE(BemerkungsdateienUmziehen(ordner(), umzuege));
    EXPECT_EQ(lies(ordner() + "J_7-a_2_Adam_1.RTF"), "Adam");
    EXPECT_EQ(lies(ordner() + "J_7-a_1_Berg_1.RTF"), "Berg");
    EXPECT_EQ(dateien(ordner()).size(), 2);
}

// A name on disk in decomposed Unicode ("Do\u0308rfler", as shares of other systems write it)
// is the pupil's composed name: his files move with him, under the name the program writes.
TEST_F(UmzugTest, ZerlegterNameIstDerSchuelerName)
{
    schreib(ordner() + QStringLiteral("J_7-a_1_Do\u0308rfler_1.RTF"), "Dörfler");
    schreib(ordner() + "J_7-a_2_Berg_1.RTF", "Berg");
    const QString doerfler = QString::fromUtf8("Dörfler");
    const QList<BemerkungsUmzug> umzuege{{"7/a", 1, doerfler, "7/a", 2, doerfler}, {"7/a", 2, "Berg", "7/a", 1, "Berg"}};
    ASSERT_TRUE(BemerkungsdateienUmziehen(ordner(), umzuege));
    EXPECT_EQ(lies(ordner() + QString::fromUtf8("J_7-a_2_Dörfler_1.RTF")), "Dörfler");
    EXPECT_EQ(lies(ordner() + "J_7-a_1_Berg_1.RTF"), "Berg");
    EXPECT_EQ(dateien(ordner()).size(), 2);
}

// A pupil removed from the list: its files go, the pupils after it move up, and a pupil of
// the same family name never inherits them.
TEST_F(UmzugTest, RemovedPupilLosesItsFiles)
{
    const QMap<int, QString> namen{{1, "Adam"}, {2, "Berg"}, {3, "Berg"}};
    dateienFuer("J", "5", 1, "Adam");
    dateienFuer("J", "5", 2, "Berg");
    dateienFuer("J", "5", 3, "Berg");
    schreib(ordner() + "J_5_3_Berg_1.RTF", "Berg3");
    const auto umzuege = UmzuegeFuerListe("5", {1, 2, 3}, {1, 3}, [&](int nr) { return namen.value(nr); });
    ASSERT_TRUE(BemerkungsdateienUmziehen(ordner(), umzuege));
    EXPECT_EQ(lies(ordner() + "J_5_2_Berg_1.RTF"), "Berg3");
    EXPECT_EQ(dateien(ordner()).size(), 4); // Adam x2, the moved Berg x2
}

// A move into another class, and a renamed pupil.
TEST_F(UmzugTest, OtherClassAndName)
{
    dateienFuer("A", "9/c", 4, "Alt");
    ASSERT_TRUE(BemerkungsdateienUmziehen(ordner(), {{"9/c", 4, "Alt", "10/a", 7, "Neu"}}));
    EXPECT_EQ(lies(ordner() + "A_10-a_7_Neu_0.RTF"), "Alt0");
    EXPECT_EQ(lies(ordner() + "A_10-a_7_Neu_1.RTF"), "Alt1");
    EXPECT_EQ(dateien(ordner()).size(), 2);
}

// --- With a real class list: sorting a class, then moving the files along ---

namespace {

class KlasseSortierenTest : public velto::testing::ZeugnisFixture {};

QList<int> liste(VlGlobal& g, int klassenSatz)
{
    qint16 anzahl = 0;
    KlOrdnung ordnung;
    KlListe codes{};
    EXPECT_TRUE(KlListeLesen(g, klassenSatz, anzahl, ordnung, codes));
    QList<int> r;
    for (int i = 1; i <= anzahl; ++i)
        r << codes[size_t(i)];
    return r;
}

} // namespace

TEST_F(KlasseSortierenTest, SortedClassKeepsRemarkFilesWithPupils)
{
    const QStringList namen{"Zander", "Adam", "Meier", "Berg"};
    for (const QString& n : namen)
        b.schueler("7/a", n, "Kim", "W");
    laden();
    // Each pupil's two remark files under its position before the sort.
    const QList<int> vorher = liste(g, 1);
    ASSERT_EQ(vorher.size(), 4);
    for (int i = 0; i < namen.size(); ++i)
        for (int feld : {0, 1})
            schreib(daten + BemerkungsdateiName("J", "7/a", i + 1, namen.at(i), feld), namen.at(i).toUtf8());

    ASSERT_TRUE(KlasseSchueler(g, 0, 1));
    const QList<int> nachher = liste(g, 1);
    ASSERT_NE(vorher, nachher);
    ASSERT_TRUE(BemerkungsdateienNachListe(g, "7/a", vorher, nachher));

    const QStringList sortiert{"Adam", "Berg", "Meier", "Zander"};
    for (int i = 0; i < sortiert.size(); ++i)
        for (int feld : {0, 1})
            EXPECT_EQ(lies(daten + BemerkungsdateiName("J", "7/a", i + 1, sortiert.at(i), feld)), sortiert.at(i).toUtf8())
                << sortiert.at(i).toStdString();
    int rtf = 0;
    for (const QString& d : dateien(daten))
        rtf += d.endsWith(".RTF") ? 1 : 0;
    EXPECT_EQ(rtf, 8);
}

// Personal remark lines in BEMPERS.DAT.
#include "../common/GuiAnwendung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateien.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"

#include <QGuiApplication>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Fonts and layout of the rich-text documents need the application object.
[[maybe_unused]] ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new velto::test::GuiAnwendung);

class BempersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g.DatPfad = dir.path() + QLatin1Char('/');
        g.AktSchueler.setZahl(SchuelerSatz::SCHUELERNR, 4711);
        g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, "Beispiel");
        g.AktSchueler.setText(SchuelerSatz::RUFNAME, "Anna");
        g.AktSchueler.setText(SchuelerSatz::KLASSE, "7/a");
    }

    QString pfad() const { return g.DatPfad + QString::fromLatin1(BempersDateiName); }

    // Writes records: the header and further records given as (number, owner, line, text).
    struct Zeile {
        int nr;
        qint32 schueler;
        int zeile;
        QByteArray text; // raw ZEILENTEXT start (for free-list links)
    };
    void schreibeDatei(int hoechste, int frei, const QList<Zeile>& zeilen)
    {
        SatzDatei d;
        ASSERT_TRUE(d.oeffnen(pfad(), 80));
        BempersSatz k;
        k.setKopf(hoechste, frei);
        ASSERT_TRUE(d.schreiben(1, k));
        for (const Zeile& z : zeilen) {
            BempersSatz s;
            s.setZahl(BempersSatz::SCHUELERNR, z.schueler);
            s.setZahl(BempersSatz::ZEILE, z.zeile);
            QByteArray t = s.bytes(BempersSatz::ZEILENTEXT);
            t.replace(0, z.text.size(), z.text);
            s.setBytes(BempersSatz::ZEILENTEXT, t);
            ASSERT_TRUE(d.schreiben(z.nr, s));
        }
    }
    BempersSatz satz(int nr)
    {
        SatzDatei d;
        EXPECT_TRUE(d.oeffnen(pfad(), 80, true));
        BempersSatz s;
        d.lesen(nr, s);
        return s;
    }
    qint64 saetze()
    {
        SatzDatei d;
        EXPECT_TRUE(d.oeffnen(pfad(), 80, true));
        return d.anzahl();
    }
    static QList<int> slotNummern(const QString& liste, int n)
    {
        QList<int> r;
        for (int i = 1; i <= n; ++i) {
            r << StrZuInt(liste.mid(3 * i - 3, 2));
            EXPECT_EQ(liste.at(3 * i - 1), QLatin1Char('0'));
        }
        return r;
    }

    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

const QString DreiZeilen = QStringLiteral("Erste Zeile passt hier. Zweite Zeile passt auch. Dritte.");

} // namespace

// Free list empty, highest 120: a three-line remark takes 121, 122, 123.
TEST_F(BempersTest, TakesNewRecordsAtTheEnd)
{
    schreibeDatei(120, 0, {});
    QString text = DreiZeilen;
    int anzahl = 0;
    QString liste(108, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, text, anzahl, liste, true, 24));
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(slotNummern(liste, 3), QList<int>({121, 122, 123}));
    EXPECT_EQ(liste.mid(9), QString(99, QLatin1Char(' '))); // the rest of the list untouched
    EXPECT_EQ(satz(1).kopfHoechsteNr(), 123);
    EXPECT_EQ(satz(1).kopfErsterFreier(), 0);
    const BempersSatz s = satz(122);
    EXPECT_EQ(s.zahl(BempersSatz::SCHUELERNR), 4711);
    EXPECT_EQ(s.zahl(BempersSatz::ZEILE), 2);
    EXPECT_EQ(s.text(BempersSatz::ZEILENTEXT), QStringLiteral("Zweite Zeile passt auch.").leftJustified(74));
    // Other fields number their lines from 51.
    anzahl = 0;
    QString liste2(44, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, QStringLiteral("kurz"), anzahl, liste2, false, 74));
    EXPECT_EQ(anzahl, 1);
    EXPECT_EQ(satz(124).zahl(BempersSatz::ZEILE), 51);
}

// Free list 40 -> 41 -> end: a three-line remark takes 40, 41, then highest + 1.
TEST_F(BempersTest, TakesFreedRecordsFirst)
{
    schreibeDatei(120, 40, {{40, 0, 0, IntZuBytes(41)}, {41, 0, 0, IntZuBytes(0)}});
    int anzahl = 0;
    QString liste(108, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, DreiZeilen, anzahl, liste, true, 24));
    EXPECT_EQ(slotNummern(liste, 3), QList<int>({40, 41, 121}));
    EXPECT_EQ(satz(1).kopfErsterFreier(), 0);
    EXPECT_EQ(satz(1).kopfHoechsteNr(), 121);
}

// Storing a remark again frees the pupil's old lines, so the file does not grow; lines that
// belong to another pupil are left alone.
TEST_F(BempersTest, ReplacingFreesOldLines)
{
    schreibeDatei(10, 0, {{9, 999, 1, "fremd"}});
    int anzahl = 0;
    QString liste(108, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, DreiZeilen, anzahl, liste, true, 24));
    EXPECT_EQ(slotNummern(liste, 3), QList<int>({11, 12, 13}));
    // Pretend the list also points at the other pupil's record 9.
    liste.replace(9, 3, IntZuStr(9) + QLatin1Char('0'));
    anzahl = 4;
    for (int runde = 0; runde < 5; ++runde)
        ASSERT_TRUE(BemerkSpalten(g, DreiZeilen, anzahl, liste, true, 24));
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(saetze(), 13);
    EXPECT_EQ(satz(1).kopfHoechsteNr(), 13);
    EXPECT_EQ(satz(9).zahl(BempersSatz::SCHUELERNR), 999);
    // A shorter remark leaves the surplus record on the free list.
    ASSERT_TRUE(BemerkSpalten(g, QStringLiteral("kurz"), anzahl, liste, true, 24));
    EXPECT_EQ(anzahl, 1);
    const int frei = satz(1).kopfErsterFreier();
    EXPECT_TRUE(frei >= 11 && frei <= 13);
    EXPECT_EQ(satz(frei).zahl(BempersSatz::SCHUELERNR), 0);
}

TEST_F(BempersTest, EdgeCasesOfTheText)
{
    // An empty file gets its header first; record 1 is never handed out.
    int anzahl = 0;
    QString liste(108, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, QString(), anzahl, liste, true, 74));
    EXPECT_EQ(anzahl, 1); // an empty text gives one blank line
    EXPECT_EQ(slotNummern(liste, 1), QList<int>({2}));
    EXPECT_EQ(satz(1).kopfHoechsteNr(), 2);
    EXPECT_EQ(satz(2).text(BempersSatz::ZEILENTEXT), QString(74, QLatin1Char(' ')));

    // The slot list bounds the number of lines: the English-grade list has four slots.
    QString engl(12, QLatin1Char(' '));
    anzahl = 0;
    bool abgeschnitten = false;
    ASSERT_TRUE(BemerkSpalten(g, QStringLiteral("a b c d e f g h"), anzahl, engl, false, 2, &abgeschnitten));
    EXPECT_EQ(anzahl, 4);
    EXPECT_TRUE(abgeschnitten);
    EXPECT_EQ(engl.size(), 12);
}

TEST_F(BempersTest, DamagedHeaderAndFreeListAreNotFollowed)
{
    // The head points past the highest record, and a free record points to itself.
    schreibeDatei(5, 77, {{3, 0, 0, IntZuBytes(3)}});
    int anzahl = 0;
    QString liste(108, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, DreiZeilen, anzahl, liste, true, 24));
    EXPECT_EQ(slotNummern(liste, 3), QList<int>({6, 7, 8}));
    schreibeDatei(8, 3, {{3, 0, 0, IntZuBytes(3)}});
    anzahl = 0;
    ASSERT_TRUE(BemerkSpalten(g, DreiZeilen, anzahl, liste, true, 24));
    EXPECT_EQ(slotNummern(liste, 3), QList<int>({3, 9, 10}));
}

// The header's highest number bounds the free list, not the file's length: a line of the
// pupil behind it is never freed, so it cannot be handed out twice once the count reaches it.
TEST_F(BempersTest, ARecordPastTheHighestNumberIsNeverFreed)
{
    schreibeDatei(10, 0, {{9, 4711, 1, "eigen"}, {12, 4711, 2, "dahinter"}});
    QString liste = IntZuStr(9) + QLatin1Char('0') + IntZuStr(12) + QLatin1Char('0');
    ASSERT_TRUE(BempersFreigeben(g, 2, liste));
    EXPECT_EQ(satz(1).kopfErsterFreier(), 9);
    EXPECT_EQ(satz(1).kopfHoechsteNr(), 10);
    EXPECT_EQ(satz(12).zahl(BempersSatz::SCHUELERNR), 4711);
    EXPECT_EQ(StrZuInt(satz(9).bytes(BempersSatz::ZEILENTEXT)), 0); // the end of the list
    // The next lines take the freed record, then the ones behind the highest in turn.
    int anzahl = 0;
    QString neu(108, QLatin1Char(' '));
    ASSERT_TRUE(BemerkSpalten(g, DreiZeilen, anzahl, neu, true, 24));
    EXPECT_EQ(slotNummern(neu, 3), QList<int>({9, 11, 12}));
    EXPECT_EQ(satz(1).kopfErsterFreier(), 0);
}

TEST_F(BempersTest, FullFileIsReported)
{
    schreibeDatei(BempersHoechsteNr, 0, {});
    int anzahl = 0;
    QString liste(108, QLatin1Char(' '));
    EXPECT_FALSE(BemerkSpalten(g, QStringLiteral("x"), anzahl, liste, true, 74));
    EXPECT_EQ(anzahl, 0);
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().title, "Bemerkungen");
}

// The English-grade remark: lines joined, a line of another pupil reported and left out.
TEST_F(BempersTest, LadeBempersJoinsOwnLines)
{
    schreibeDatei(12, 0,
                  {{10, 4711, 51, "  Erste Zeile  "}, {11, 999, 52, "fremd"}, {12, 4711, 53, "Dritte"}});
    QString engl = QString(QChar(3)) + IntZuStr(10) + "0" + IntZuStr(11) + "0" + IntZuStr(12) + "0" + "   ";
    g.AktSchueler.setText(SchuelerSatz::ENGLBEMERKUNG, engl);
    EXPECT_EQ(LadeBempers(g), "Erste Zeile Dritte ");
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text,
              QString::fromUtf8("Datei der Persönlichen Bemerkungen defekt!\r\nBitte Reorganisieren!\r\nBeispiel Anna 7/a"));
    EXPECT_EQ(dialoge->lastMessage().title, "Bemerkungen");
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Critical);
}

TEST_F(BempersTest, LadeBempersCounts)
{
    // Count 0, or 7 and more: empty, and the file is not even created.
    for (int n : {0, 7, 200}) {
        g.AktSchueler.setText(SchuelerSatz::ENGLBEMERKUNG, QString(QChar(n)) + QString(12, QLatin1Char(' ')));
        EXPECT_EQ(LadeBempers(g), "");
    }
    EXPECT_FALSE(QFile::exists(pfad()));
    // A damaged count of 6 reads the four slots there are.
    schreibeDatei(5, 0, {{2, 4711, 51, "a"}, {3, 4711, 52, "b"}, {4, 4711, 53, "c"}, {5, 4711, 54, "d"}});
    g.AktSchueler.setText(SchuelerSatz::ENGLBEMERKUNG,
                          QString(QChar(6)) + IntZuStr(2) + "0" + IntZuStr(3) + "0" + IntZuStr(4) + "0" + IntZuStr(5) + "0");
    EXPECT_EQ(LadeBempers(g), "a b c d ");
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// --- Lines of the second remark field for printing ---

class BempersRtfTest : public BempersTest {
protected:
    void SetUp() override
    {
        BempersTest::SetUp();
        g.AktKlasse.setText(KlassenSatz::K_NAME, "7/a");
        g.ZeugnisTeile[1] = "J";
        g.ZeugnisTeile[11] = QString(QChar(0));
        g.ZeugnisTeile[12] = QString(44, QLatin1Char(' '));
        for (int i = 0; i < 21; ++i)
            zeilen << QStringLiteral("vorher");
    }
    RtfKlartext klartext = [this](const QString& pfad) -> std::optional<QString> {
        gelesen << pfad;
        return text;
    };
    QStringList gelesen;
    QString text;
    QStringList zeilen;
};

TEST_F(BempersRtfTest, FromRemarkFile)
{
    int anzahl = 99;
    BempersRtf(g, 3, zeilen, anzahl, klartext, {});
    EXPECT_EQ(anzahl, 0); // no file, no lines
    EXPECT_TRUE(gelesen.isEmpty());

    QFile f(g.DatPfad + "J_7-a_3_Beispiel_0.RTF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 x}");
    f.close();
    text = QStringLiteral("Erster Ab\x1fsatz.\nZweiter Absatz, der etwas l") + QString(70, QLatin1Char('a')) + " ende";
    BempersRtf(g, 3, zeilen, anzahl, klartext, {});
    ASSERT_EQ(gelesen.size(), 1);
    EXPECT_TRUE(gelesen.at(0).endsWith("J_7-a_3_Beispiel_0.RTF"));
    ASSERT_EQ(anzahl, 4);
    EXPECT_EQ(zeilen[1], QStringLiteral("Erster Absatz.\r\n").leftJustified(74));
    EXPECT_EQ(zeilen[2], QStringLiteral("Zweiter Absatz, der etwas").leftJustified(74));
    EXPECT_EQ(zeilen[3], (QStringLiteral("l") + QString(70, QLatin1Char('a'))).leftJustified(74));
    EXPECT_EQ(zeilen[4], QStringLiteral("ende").leftJustified(74));
    EXPECT_EQ(zeilen[5], "vorher");
}

TEST_F(BempersRtfTest, FromBempersLines)
{
    schreibeDatei(5, 0, {{3, 4711, 51, "Zeile eins"}, {4, 4711, 52, "Zeile zwei"}, {5, 999, 53, "fremd"}});
    g.ZeugnisTeile[11] = QString(QChar(2));
    g.ZeugnisTeile[12] = (IntZuStr(3) + "0" + IntZuStr(4) + "0").leftJustified(44);
    int anzahl = 0;
    BempersRtf(g, 3, zeilen, anzahl, klartext, {});
    EXPECT_EQ(anzahl, 2);
    EXPECT_EQ(zeilen[1], QStringLiteral("Zeile eins").leftJustified(74));
    EXPECT_EQ(zeilen[2], QStringLiteral("Zeile zwei").leftJustified(74));
    EXPECT_TRUE(gelesen.isEmpty());
    EXPECT_TRUE(dialoge->messages().isEmpty());

    // A line of another pupil stops the reading; the lines before it stay.
    g.ZeugnisTeile[11] = QString(QChar(3));
    g.ZeugnisTeile[12] = (IntZuStr(3) + "0" + IntZuStr(5) + "0" + IntZuStr(4) + "0").leftJustified(44);
    BempersRtf(g, 3, zeilen, anzahl, klartext, {});
    EXPECT_EQ(anzahl, 1);
    EXPECT_EQ(zeilen[2], "");
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().title, "Bemerkungen");
}

// The whole cycle: the field's document saved as the remark file, read back as plain text
// and cut into printed lines.
TEST_F(BempersRtfTest, SavedRemarkFilePrintsAsLines)
{
    richtext::Document feld;
    feld.body().setText(QString::fromUtf8("Anna arbeitet fleißig mit.\nSie hilft gern."));
    g.KlSchuelerPos = 3;
    g.ZeugnisTeile[14] = "N";
    QString eigen = "J", anzahl = QString(QChar(0)), liste = g.ZeugnisTeile[12];
    ASSERT_TRUE(BemerkRtf(g, anzahl, liste, eigen, false, QString(), [&](int) { return rtfOf(feld); }));
    EXPECT_TRUE(QFile::exists(g.DatPfad + "J_7-a_3_Beispiel_0.RTF"));

    int n = 0;
    BempersRtf(g, 3, zeilen, n, RtfDateiKlartext, {});
    ASSERT_EQ(n, 2);
    EXPECT_EQ(zeilen[1], QString::fromUtf8("Anna arbeitet fleißig mit.\r\n").leftJustified(74));
    EXPECT_EQ(zeilen[2], QStringLiteral("Sie hilft gern.").leftJustified(74));
}

TEST(RtfDateiKlartext, UnreadableFileGivesNothing)
{
    QTemporaryDir dir;
    const QString pfad = dir.path() + "/kaputt.RTF";
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein RTF");
    f.close();
    EXPECT_FALSE(RtfDateiKlartext(pfad).has_value());
    EXPECT_FALSE(RtfDateiKlartext(dir.path() + "/fehlt.RTF").has_value());
}

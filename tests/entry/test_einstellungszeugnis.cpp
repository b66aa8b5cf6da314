// The logic of the settings-driven primary-school windows on a real data set: default texts,
// sub-point lists, remark files read and written, and a save that leaves the record's other
// positions as they were.
#include "EntryFixture.h"
#include "entry/settings/EinstellungsZeugnis.h"

using namespace velto;
using namespace velto::testing;

namespace {

// The fixture adds nothing of its own; each test picks its record with laden, and laden() without
// a number is used where the record does not matter.
class EinstellungsZeugnisTest : public EntryFixture {};

// Returns the marker "<fehlt>" instead of an empty array when the file cannot be opened, so a file
// that was never written is told apart from one written empty.
QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

TEST_F(EinstellungsZeugnisTest, OpensWithLayoutAndHeader)
{
    laden(2);
    EinstellungsZeugnis z(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    // The second argument is the page to open on, and it comes back as aktSeite; this window has
    // eleven fields, so geometrie() has eleven entries.
    ASSERT_TRUE(z.oeffnen("Zeugnis_G_ZZ3_JZ34", 1));
    EXPECT_EQ(z.aktSeite, 1);
    EXPECT_EQ(z.geometrie().size(), 11);
    EXPECT_EQ(z.grenzen().at(2).cm, 1.0);
    EXPECT_TRUE(z.notenfelderSichtbar());
    EXPECT_EQ(z.maskenName(), "MASKE3J");
    EXPECT_EQ(z.hilfeName(), "HMSK3J.DAT");
    EXPECT_EQ(EinstellungsZeugnis::Titel("U"), "Übertrittszeugnis");
    EXPECT_EQ(EinstellungsZeugnis::Titel("x"), "Zeugnis");
    EXPECT_EQ(z.schuelerName(), "Berg Kim");
    EXPECT_EQ(z.klassenText(), "3/a");
    // The file name joins the data folder, the kind letter J, the class text "3/a" with its slash
    // turned into "3-a", record 2, the surname and the field number 9.
    EXPECT_EQ(z.bemerkungsdatei(9), daten + "J_3-a_2_Berg_9.RTF");
}

TEST_F(EinstellungsZeugnisTest, MissingSectionDoesNotOpen)
{
    laden();
    EinstellungsZeugnis z(g, ZeugnisFenster::Zeugnis_G_UZ4);
    // The loaded settings carry no [Zeugnis_G_UZ4] section, so opening fails and exactly one
    // message goes to the dialogs; the last test renames a section to give this window one.
    EXPECT_FALSE(z.oeffnen("Zeugnis_G_UZ4", 0));
    EXPECT_EQ(dialoge->messages().size(), 1);
}

TEST_F(EinstellungsZeugnisTest, DefaultTextsByRoleAndFlags)
{
    laden();
    EinstellungsZeugnis z(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    ASSERT_TRUE(z.oeffnen("Zeugnis_G_ZZ3_JZ34", 0));
    g.ZeugnisTeile[25] = " ";
    g.ZeugnisTeile[26] = " ";
    // Blank flags in parts 25 and 26 are set to "0" by teileVorbereiten, and part 8 is set to "J"
    // for this window.
    z.teileVorbereiten();
    EXPECT_EQ(g.ZeugnisTeile[25], "0");
    EXPECT_EQ(g.ZeugnisTeile[8], "J");
    EXPECT_EQ(z.standardText(0), " -/-");
    EXPECT_EQ(z.standardText(9), " -/-");
    // With both flags at "1", field 9's default text gets one sentence for each flag ahead of the
    // closing " -/-"; with them at "0", field 9 is only " -/-", like field 0.
    g.ZeugnisTeile[25] = "1";
    g.ZeugnisTeile[26] = "1";
    EXPECT_EQ(z.standardText(9), "Die Rechtschreibleistungen wurden nicht bewertet. Die Leistungen im Lesen und "
                                 "Rechtschreiben wurden zurückhaltend bewertet. -/-");
    EXPECT_EQ(z.feldStart(9).datei.zustand, BemerkungsdateiInhalt::Fehlt);
}

TEST_F(EinstellungsZeugnisTest, SubPointLists)
{
    laden();
    EinstellungsZeugnis z(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    ASSERT_TRUE(z.oeffnen("Zeugnis_G_ZZ3_JZ34", 0));
    // Part 2 holds the subject table: "3RD" gives daz false and a list whose empty middle entry
    // keeps the positions of the later lists; "3RZ" gives daz true and another first list.
    g.ZeugnisTeile[2] = "3RD";
    bool daz = true;
    auto l = z.unterpunkte(&daz);
    ASSERT_TRUE(l);
    EXPECT_FALSE(daz);
    EXPECT_EQ(*l, QStringList({"* Lesen\r\n* Schreiben", "", "* Natur"}));
    g.ZeugnisTeile[2] = "3RZ";
    l = z.unterpunkte(&daz);
    EXPECT_TRUE(daz);
    EXPECT_EQ(l->first(), "* Sprechen");
}

TEST_F(EinstellungsZeugnisTest, SaveWritesFilesAndRecordThenReadsBack)
{
    laden(3);
    EinstellungsZeugnis z(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    ASSERT_TRUE(z.oeffnen("Zeugnis_G_ZZ3_JZ34", 0));
    z.teileVorbereiten(); // parts 8 and 9 change in memory only
    const QString vorher = g.AktSchueler.zeugnisdaten(ZTeil{1, 219});
    // The changed characters of part 3 and part 6 must come back from storage at record offsets 4
    // to 6 and 54.
    g.ZeugnisTeile[3].replace(0, 3, "123");
    g.ZeugnisTeile[6] = "N";
    QList<QByteArray> rtf;
    // One RTF body per field, eleven for this window; each carries its field number so a wrong
    // file name shows up in the read-back.
    for (int i = 0; i < 11; ++i)
        rtf << QByteArray("{\\rtf1 Feld ") + QByteArray::number(i) + "}";
    QList<bool> ueberspringen(11, false);
    ueberspringen[4] = true; // a field whose file could not be read is never written
    QString fehler;
    // An empty average and -1 leave the transfer fields alone, which this window does not have.
    ASSERT_TRUE(z.speichern(rtf, ueberspringen, QString(), -1, &fehler)) << fehler.toStdString();
    EXPECT_EQ(lies(daten + "J_3-a_3_Conrad_0.RTF"), "{\\rtf1 Feld 0}");
    EXPECT_EQ(lies(daten + "J_3-a_3_Conrad_10.RTF"), "{\\rtf1 Feld 10}");
    EXPECT_EQ(lies(daten + "J_3-a_3_Conrad_4.RTF"), "<fehlt>");

    // Reloading record 3 from storage makes the checks see what speichern wrote, not what is still
    // in memory.
    ASSERT_TRUE(SchuelerLesen(g, 3));
    const QString nachher = g.AktSchueler.zeugnisdaten(ZTeil{1, 219});
    EXPECT_EQ(nachher.mid(4, 3), "123");
    EXPECT_EQ(nachher.at(54), QChar('N'));
    EXPECT_EQ(nachher.mid(56), vorher.mid(56)); // own-text flag and count not written
    // Offsets 34 to 53 belong to neither changed part and must survive the save.
    EXPECT_EQ(nachher.mid(34, 20), vorher.mid(34, 20));
    // feldStart reads the field's remark file again, so this proves the written file is the one
    // the window opens.
    EXPECT_EQ(z.feldStart(0).datei.inhalt, "{\\rtf1 Feld 0}");
}

TEST_F(EinstellungsZeugnisTest, TransferReportFieldsAndNavigationBounds)
{
    // Renaming the section gives the UZ4 window settings to open with.
    einstellungen.replace("[Zeugnis_G_ZZ3_JZ34]", "[Zeugnis_G_UZ4]");
    laden(1);
    EinstellungsZeugnis z(g, ZeugnisFenster::Zeugnis_G_UZ4);
    // Ten fields for this window: the section's eleventh line is not read.
    ASSERT_TRUE(z.oeffnen("Zeugnis_G_UZ4", 0));
    // "2.33" is stored with a comma as "2,33", and recommendation 1 is stored as EIGNUNG1 "1".
    ASSERT_TRUE(z.speichern({}, {}, "2.33", 1));
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::DURCHSCHNITT), "2,33");
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::EIGNUNG1), "1");
    // "---" stores four blanks, and -1 stores "-" as the recommendation.
    ASSERT_TRUE(z.speichern({}, {}, "---", -1));
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::DURCHSCHNITT), "    ");
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::EIGNUNG1), "-");

    // In this data set index 0 is the first record and 4 the last; any index in between gives an
    // empty message.
    EXPECT_EQ(z.navigationsMeldung(0), "Erster Datensatz!");
    EXPECT_EQ(z.navigationsMeldung(4), "Letzter Datensatz!");
    EXPECT_EQ(z.navigationsMeldung(3), "");
}

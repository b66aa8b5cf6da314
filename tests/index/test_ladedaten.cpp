// Loading a data set, the current pupil's report parts and the printer check.
#include "IndexTest.h"

#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h"
#include "records/testing/DatensatzBauer.h"

using namespace velto;
using velto::test::IndexTest;

namespace {

// Fixture for the loading tests: every test below works on the shared state g inside the temporary
// folders that IndexTest prepares, and reads messages through dialogs.
class LadeDatenTest : public IndexTest {
protected:
    // Writes one school, the classes 5a and 6b, one pupil in each, two subjects and one record of
    // every other kind, so a load of this set must count 2 classes, pupils and subjects and 1 of
    // everything else.
    void fullDataSet()
    {
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_NUMMER, "1234");
        b.klasse("5a", 5);
        b.klasse("6b", 6);
        b.schueler("6b", "Meier", "Otto", "M");
        b.schueler("5a", "Zander", "Eva", "W");
        b.fach("010", "D", "Deutsch");
        b.fach("020", "M", "Mathematik");
        b.faecherspiegel("A1", "Test", {"D", "M"});
        b.festerText("GY", "1", "Text");
        b.formular("VS3", "Formular");
        // The group " SOV  ", with its leading blank, is what makes BemSOVVorhanden answer true
        // once this set is loaded.
        b.baustein("K1", " SOV  ", "m", "w", "m2", "w2");
        b.trennwort("Haus", "Haus");
        b.schluessel("012", "W", "Frau");
        // The set must be on disk before any load, so a failed write ends the test at once.
        ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad));
    }
};

// The index files that belong in the data folder; SCHL.PNT is not among them because its index is
// kept in the program folder.
const QStringList kIndexFiles = {"DZSN.PNT",  "Faecher.PNT", "FspSt.PNT",    "FTexte.PNT", "Trenn.PNT",
                                 "ZForm.PNT", "Bemerk.PNT",  "BemerkSl.PNT"};

} // namespace

TEST_F(LadeDatenTest, LoadsTheWholeDataSet)
{
    fullDataSet();
    // Old state is planted on purpose (output device 2, nine pupils, a report part and a mask
    // value) so the load has to clear each of them.
    AusgabeZustand(g).AusgabeGeraet[1] = 2;
    g.KlSchuelerAnz = 9;
    g.ZeugnisTeile[3] = "alt";
    g.MaskenWerte[5] = "alt";
    int hookCalls = 0;
    // The hook must run exactly once, and at a point where the old output device is still set and
    // no school record file is open yet.
    g.KlLstZSchliessen = [&](VlGlobal& gg) {
        ++hookCalls;
        // The box is closed first of all, before anything of the new data set is there.
        EXPECT_EQ(AusgabeZustand(gg).AusgabeGeraet[1], 2);
        EXPECT_EQ(gg.DateiNrALDATZ, 0);
    };

    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    EXPECT_EQ(hookCalls, 1);
    // After the load the output device is back at 0 and the class list is empty, but
    // KlSchuelerSatzNr has 201 entries whatever it held before.
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], 0);
    EXPECT_EQ(g.KlSchuelerAnz, 0);
    EXPECT_EQ(g.KlSchuelerSatzNr.size(), 201u);
    EXPECT_TRUE(g.ZeugnisTeile[3].isEmpty());
    EXPECT_TRUE(g.MaskenWerte[5].isEmpty());
    EXPECT_EQ(g.AktSchule.wert(SchulSatz::S_NUMMER), "1234");
    // The school record and class record files are open with a nonzero file number when the load
    // returns.
    EXPECT_GT(g.DateiNrALDATZ, 0);
    EXPECT_GT(g.DateiNrKLALISTN, 0);
    EXPECT_TRUE(g.Dateien.istOffen(g.DateiNrALDATZ));
    EXPECT_TRUE(g.Dateien.istOffen(g.DateiNrKLALISTN));
    EXPECT_EQ(g.KlVerzAnzahl, 2);
    EXPECT_EQ(g.DZSN.Anzahl, 2);
    EXPECT_EQ(g.Faecher.Anzahl, 2);
    EXPECT_EQ(g.FspSt.Anzahl, 1);
    EXPECT_EQ(g.FTexte.Anzahl, 1);
    EXPECT_EQ(g.ZForm.Anzahl, 1);
    EXPECT_EQ(g.Bemerk.Anzahl, 1);
    EXPECT_EQ(g.BemerkSl.Anzahl, 1);
    EXPECT_EQ(g.Trenn.Anzahl, 1);
    EXPECT_EQ(g.SCHL.Anzahl, 1);
    EXPECT_TRUE(BemSOVVorhanden(g));
    EXPECT_TRUE(dialogs->messages().isEmpty());

    // Reloading gives the kept-open files back before it opens them again.
    g.KlLstZSchliessen = nullptr;
    const qint16 aldatz = g.DateiNrALDATZ;
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    // The same file number after the second load shows the number that was handed back was the one
    // taken again.
    EXPECT_EQ(g.DateiNrALDATZ, aldatz);
}

TEST_F(LadeDatenTest, GradeWords)
{
    // Prefilling with "x" makes sure every one of the nine entries is written by the load, not
    // left from before.
    g.NotenWorte.fill("x");
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    const QStringList expected = {"---------------",  " 1 sehr gut",   " 2 gut",
                                  " 3 befriedigend",  " 4 ausreichend", " 5 mangelhaft",
                                  QString::fromUtf8(" 6 ungenügend"), QString(16, ' '), "   *)keine Note"};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(g.NotenWorte[size_t(i)], expected.at(i)) << i;
    // Entry 7 is 16 blanks and entry 0 is 15 dashes, so the lengths are checked on their own.
    EXPECT_EQ(g.NotenWorte[7].size(), 16);
    EXPECT_EQ(g.NotenWorte[0].size(), 15);
}

TEST_F(LadeDatenTest, AFolderWithoutIndexesGetsEmptyOnes)
{
    // A data set loaded before leaves nothing behind.
    fullDataSet();
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    ASSERT_EQ(g.KlVerzAnzahl, 2);
    // The files the first load kept open are closed so the test can switch to the empty folders.
    g.Dateien.alleSchliessen();

    g.DatPfad = tmp.path() + "/leer/";
    g.PrgPfad = tmp.path() + "/prgleer/";
    QDir().mkpath(g.DatPfad);
    QDir().mkpath(g.PrgPfad);
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    // Each data-folder file named here, indexes and data files alike, must exist afterwards and be
    // zero bytes long.
    for (const QString& f : kIndexFiles + QStringList{"KLAVERN.PNT", "ALDATZ.DAT", "KLALISTN.PNT", "BEMPERS.DAT"}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(exists(g.DatPfad + f));
        EXPECT_EQ(bytes(g.DatPfad + f).size(), 0);
    }
    EXPECT_TRUE(exists(g.PrgPfad + "SCHL.PNT"));
    EXPECT_FALSE(exists(g.DatPfad + "SCHL.PNT"));
    EXPECT_EQ(g.KlVerzAnzahl, 0);
    // The class directory counts 0 but keeps one name entry.
    EXPECT_EQ(g.KlVerzName.size(), 1u);
    for (ZeigerArt art : {ZeigerArt::DZSN, ZeigerArt::Faecher, ZeigerArt::FspSt, ZeigerArt::FTexte, ZeigerArt::SCHL,
                          ZeigerArt::Trenn, ZeigerArt::ZForm, ZeigerArt::Bemerk, ZeigerArt::BemerkSl}) {
        // Both the live count and the slot count are 0, so none of the two subjects or other
        // records of the earlier set is left in any list.
        EXPECT_EQ(ZeigerlisteVon(g, art).Anzahl, 0);
        EXPECT_EQ(ZeigerlisteVon(g, art).Max, 0);
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(LadeDatenTest, KeptOpenFileOrDirectoryMissingEndsTheProgram)
{
    struct Case {
        const char* name;
        QString folderInPlaceOf; // that file cannot be opened
    };
    // One case for each file the load keeps open; a directory with that file's name takes its
    // place so it cannot be opened.
    const Case cases[] = {{"school record", "ALDATZ.DAT"}, {"class records", "KLALISTN.PNT"}, {"class directory", "KLAVERN.PNT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        g.Dateien.alleSchliessen();
        // Each case gets its own data folder, named after the blocked file, so no case sees the
        // directory of another.
        g.DatPfad = tmp.path() + "/" + c.folderInPlaceOf + "/";
        QDir().mkpath(g.DatPfad + c.folderInPlaceOf);
        // Beenden, not Fehler: a kept-open file that cannot be opened ends the program, with
        // exactly one "Disk Error" box naming the file.
        EXPECT_EQ(LadeDaten(g), LadeErgebnis::Beenden);
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_EQ(dialogs->lastMessage().title, "Disk Error");
        EXPECT_TRUE(dialogs->lastMessage().text.contains(c.folderInPlaceOf));
    }
}

TEST_F(LadeDatenTest, ABadIndexIsReportedAndTheRestLoaded)
{
    fullDataSet();
    // Trenn.DAT holds one word, so slot 7 lies beyond it; ZForm's freed -3 lies beyond its one
    // form; SCHL gets a zero slot.
    writeBytes(dat("Trenn.PNT"), pnt({1, 7}));
    writeBytes(dat("ZForm.PNT"), pnt({-3}));
    writeBytes(g.PrgPfad + "SCHL.PNT", pnt({0}));
    // Fehler means the bad indexes are reported but the load goes on to the end.
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Fehler);
    // One message each, in the order of loading.
    const QList<MessageRequest> m = dialogs->messages();
    ASSERT_EQ(m.size(), 3);
    // SCHL.PNT is reported first, which puts the key index ahead of Trenn and ZForm in the loading
    // order.
    EXPECT_TRUE(m[0].text.contains("SCHL.PNT"));
    EXPECT_TRUE(m[1].text.contains("Trenn.PNT"));
    EXPECT_TRUE(m[2].text.contains("ZForm.PNT"));
    EXPECT_TRUE(g.Trenn.Gesperrt);
    EXPECT_EQ(g.Bemerk.Anzahl, 1); // the others are loaded all the same
    EXPECT_EQ(g.DZSN.Anzahl, 2);
    // FachKuerzel holds each subject's short name padded to three characters, in the order the
    // subject index gives.
    EXPECT_EQ(g.FachKuerzel, (QStringList{"D  ", "M  "})); // the subject table follows its index
}

// --- The current pupil ------------------------------------------------------------------

TEST_F(LadeDatenTest, ReportParts)
{
    SchuelerSatz s = pupil("Meier", "Anna");
    // Filling the 219 report characters with A to Z over and over lets each part be recognised by
    // its letters.
    QString z(219, ' ');
    for (int i = 0; i < 219; ++i)
        z[i] = QChar('A' + i % 26);
    // Zero-based 47 and 48 are positions 48 and 49; left blank, parts 25 and 26 must read "0".
    z[47] = ' '; // Z_LEGASTHENIE blank
    z[48] = ' '; // Z_LRS blank
    s.setText(SchuelerSatz::ZEUGNISDATEN, z);
    s.setText(SchuelerSatz::VERSAEUMNISSE, "12");
    s.setText(SchuelerSatz::UNENTSCHULDIGT, " 3");
    s.setText(SchuelerSatz::DURCHSCHNITT, "2,5");
    const char* eignung = "1234567";
    const int eignungFelder[] = {SchuelerSatz::EIGNUNG1, SchuelerSatz::EIGNUNG2, SchuelerSatz::EIGNUNG3,
                                 SchuelerSatz::EIGNUNG4, SchuelerSatz::EIGNUNG5, SchuelerSatz::EIGNUNG6,
                                 SchuelerSatz::EIGNUNG7};
    for (int i = 0; i < 7; ++i)
        s.setText(eignungFelder[i], QString(QChar(eignung[i])));

    // Parts are indexed by their number 1 to 30; index 0 is not checked here.
    std::array<QString, 31> t;
    ZeugnisTeileAusSatz(s, t);
    // zd takes 1-based positions, so zd(2, 3) is z.mid(1, 3), the characters at positions 2 to 4.
    auto zd = [&z](int pos, int len) { return z.mid(pos - 1, len); };
    struct Case {
        int part;
        QString value;
    };
    // Parts 15, 16 and 21 are padded to four characters ("12" gives "12  "); parts 17 to 20 and 22
    // to 24 are the seven aptitude fields in order; parts 27 to 30 are positions 212 to 215, which
    // lie between part 12 (168 to 211) and part 13 (216 to 218).
    const Case cases[] = {
        {1, zd(1, 1)},      {2, zd(2, 3)},     {3, zd(5, 30)},    {4, zd(35, 16)},  {5, zd(51, 4)},
        {6, zd(55, 1)},     {7, zd(56, 1)},    {8, zd(57, 1)},    {9, zd(58, 1)},   {10, zd(59, 108)},
        {11, zd(167, 1)},   {12, zd(168, 44)}, {13, zd(216, 3)},  {14, zd(219, 1)}, {15, "12  "},
        {16, " 3  "},       {17, "1"},         {18, "2"},         {19, "3"},        {20, "4"},
        {21, "2,5 "},       {22, "5"},         {23, "6"},         {24, "7"},        {25, "0"},
        {26, "0"},          {27, zd(212, 1)},  {28, zd(213, 1)},  {29, zd(214, 1)}, {30, zd(215, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t[size_t(c.part)], c.value) << "part " << c.part;
    // Part 4 starts at position 35, so positions 48 and 49 sit at offsets 13 and 14 inside it.
    EXPECT_EQ(t[4].mid(13, 2), "  "); // positions 48 and 49 stay blank inside part 4
    EXPECT_EQ(t[12].size(), 44);
    EXPECT_EQ(t[12].right(1), zd(211, 1));
    EXPECT_EQ(t[27], zd(212, 1));

    // Set flags come through as they are.
    z[47] = '1';
    z[48] = '0';
    s.setText(SchuelerSatz::ZEUGNISDATEN, z);
    ZeugnisTeileAusSatz(s, t);
    EXPECT_EQ(t[25], "1");
    EXPECT_EQ(t[26], "0");
}

TEST_F(LadeDatenTest, ReadThePupilAtAPositionOfTheCurrentList)
{
    std::vector<SchuelerSatz> recs;
    // Twenty pupils, each with report data "J" and its number in three digits, so pupil 17 carries
    // "J017".
    for (int i = 1; i <= 20; ++i) {
        SchuelerSatz s = pupil(QString("Name%1").arg(i), "X");
        s.setText(SchuelerSatz::ZEUGNISDATEN, QString("J%1").arg(i, 3, 10, QChar('0')));
        recs.push_back(s);
    }
    writeRecords(dat("DZSN.DAT"), recs);
    g.KlSchuelerSatzNr[1] = 4;
    g.KlSchuelerSatzNr[2] = 9;
    g.KlSchuelerSatzNr[3] = 17;
    g.KlSchuelerAnz = 3;
    g.KlSchuelerPos = 1;
    // Position 3 of the class list holds record 17, so part 1 reads "J" and part 2 (positions 2 to
    // 4) reads "017".
    ASSERT_TRUE(SchuelerLesen(g, 3));
    EXPECT_EQ(g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME), "Name17");
    EXPECT_EQ(g.ZeugnisTeile[1], "J");
    EXPECT_EQ(g.ZeugnisTeile[2], "017");
    EXPECT_EQ(g.KlSchuelerPos, 1); // the caller sets the position

    // Outside the list nothing changes.
    EXPECT_FALSE(SchuelerLesen(g, 4));
    EXPECT_FALSE(SchuelerLesen(g, 0));
    EXPECT_EQ(g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME), "Name17");
}

TEST_F(LadeDatenTest, PrinterCheck)
{
    RecordingPrinter p;
    setPrinter(&p);
    EXPECT_TRUE(DruckerVorhanden());
    // A printer with an empty name counts as no printer.
    p.name.clear();
    EXPECT_FALSE(DruckerVorhanden());
    // The printer is reset so no later test uses this local object after it is gone.
    setPrinter(nullptr);
}

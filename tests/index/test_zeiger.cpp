// Pointer indexes: loading, saving, the range checks of what a .PNT file holds, the key
// builders, the eight searches and the first-text-module query.
#include "IndexTest.h"

#include "records/dienste/Einordnen.h"

#include <QFileInfo>
#include <random>

using namespace velto;
using velto::test::IndexTest;

namespace {

// Fixture for the pointer index tests; it adds nothing to IndexTest.
class Zeiger : public IndexTest {};

} // namespace

// --- Loading and saving -----------------------------------------------------------------

TEST_F(Zeiger, LoadTable)
{
    struct Case {
        const char* name;
        ZeigerArt art;
        // Each slot is written as a two-byte little-endian number: positive names a live record,
        // negative a freed one.
        std::vector<int> file; // slots on disk
        int max, anzahl;
        bool gesperrt;
        bool message;
    };
    // Max is the number of slots and Anzahl the number of live slots before the first negative; in
    // {3, -1, -2} record 3 is live and records 1 and 2 are freed, so Max 3 and Anzahl 1. A freed
    // number past Max, any zero, a live number past Max, or a negative in BemerkSl (whose slots
    // are all live) locks the index with one message.
    const Case cases[] = {
        {"one live, two freed", ZeigerArt::DZSN, {3, -1, -2}, 3, 1, false, false},
        {"all freed", ZeigerArt::DZSN, {-2, -1}, 2, 0, false, false},
        {"empty file", ZeigerArt::Trenn, {}, 0, 0, false, false},
        {"live in key order", ZeigerArt::ZForm, {2, 3, 1, -4}, 4, 3, false, false},
        {"text-module key order: all live", ZeigerArt::BemerkSl, {3, 1, 2}, 3, 3, false, false},
        {"freed number beyond the file", ZeigerArt::DZSN, {2, -5, -1}, 3, 1, true, true},
        {"zero inside the live part", ZeigerArt::DZSN, {0, 1}, 2, 2, true, true},
        {"zero in the free part", ZeigerArt::Faecher, {1, 0}, 2, 1, true, true},
        {"live number beyond the file", ZeigerArt::FspSt, {1, 9}, 2, 2, true, true},
        {"negative in key order", ZeigerArt::BemerkSl, {2, -1}, 2, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        const QString path = ZeigerDateiPfad(g, c.art);
        writeBytes(path, pnt(c.file));
        // Whatever a data set loaded before held must not survive.
        setList(ZeigerlisteVon(g, c.art), {1, 2, 3, 4, 5, 6, 7}, 7);

        EXPECT_EQ(ZeigerLaden(g, c.art), !c.gesperrt);
        const Zeigerliste& L = ZeigerlisteVon(g, c.art);
        EXPECT_EQ(L.Max, c.max);
        EXPECT_EQ(L.Anzahl, c.anzahl);
        EXPECT_EQ(L.Gesperrt, c.gesperrt);
        // The slots are kept as read even when the index is locked.
        EXPECT_EQ(slotsOf(L), c.file);
        EXPECT_EQ(dialogs->messages().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(dialogs->lastMessage().text.contains(ZeigerDateiName(c.art)));
        }
    }
}

TEST_F(Zeiger, AnIndexCheckedAgainstItsDataFileInMemoryDecidesAsAgainstThatNotTheFileAtItsName)
{
    // One module's raw bytes; status "*" marks it freed.
    const auto modul = [](int n, bool frei) {
        BemerkSatz b = module(QStringLiteral("K%1").arg(n), QStringLiteral("G"));
        if (frei)
            b.setText(BemerkSatz::BEM_STATUS, QStringLiteral("*"));
        return b.roh();
    };
    // A library of anzahl modules in which the one numbered frei is freed (0 frees none).
    const auto bibliothek = [&](int anzahl, int frei) {
        QByteArray b;
        for (int n = 1; n <= anzahl; ++n)
            b += modul(n, n == frei);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<int> index;
        QByteArray daten;
        bool geladen;
    };
    // A live slot must name a live module and a freed slot a freed one; a slot past the last
    // module, or any slot with no module bytes at all, fails.
    const Case cases[] = {
        {"sound", {1, 2, 3}, bibliothek(3, 0), true},
        {"a freed slot naming a freed module", {1, 2, -3}, bibliothek(3, 3), true},
        {"a live slot beyond the module file", {1, 2, 3, 4}, bibliothek(3, 0), false},
        {"a freed slot naming a live module", {1, 2, -3}, bibliothek(3, 0), false},
        {"no module file's content", {1}, QByteArray(), false},
    };
    // What stands at the module file's name meanwhile decides the other way: none of these
    // indexes names a record beyond ten freed modules, and each names one beyond none.
    const QByteArray sonst[2] = {bibliothek(0, 0), [&] {
                                     QByteArray b;
                                     for (int n = 1; n <= 10; ++n)
                                         b += modul(n, true);
                                     return b;
                                 }()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dat("Bemerk.PNT"), pnt(c.index));
        writeBytes(dat("Bemerk.DAT"), c.daten);
        dialogs->clear();
        EXPECT_EQ(ZeigerLaden(g, ZeigerArt::Bemerk), c.geladen);
        // Counting the messages here lets the in-memory check below be held to the same number.
        const qsizetype meldungen = dialogs->messages().size();

        // A sound case then gets an empty library at the name and a failing case ten freed
        // modules, so every check against the file comes out the other way.
        writeBytes(dat("Bemerk.DAT"), sonst[c.geladen ? 0 : 1]);
        dialogs->clear();
        EXPECT_EQ(ZeigerLaden(g, ZeigerArt::Bemerk), !c.geladen) << "the file at the name decides the other way";
        dialogs->clear();
        // Checked against the bytes in memory, the answer, the lock and the slots follow the case,
        // whatever now stands at the file's name.
        EXPECT_EQ(ZeigerLadenAus(g, ZeigerArt::Bemerk, pnt(c.index), &c.daten), c.geladen);
        EXPECT_EQ(g.Bemerk.Gesperrt, !c.geladen);
        EXPECT_EQ(slotsOf(g.Bemerk), c.index);
        EXPECT_EQ(dialogs->messages().size(), meldungen);
    }
}

TEST_F(Zeiger, LoadOddLengthAndMissingFile)
{
    // Three slots plus one odd byte: the lone byte is ignored, so Max 3 and Anzahl 2.
    writeBytes(dat("ZForm.PNT"), pnt({1, 2, -3}) + QByteArray(1, '\x07'));
    EXPECT_TRUE(LadePntZForm(g));
    EXPECT_EQ(g.ZForm.Max, 3);
    EXPECT_EQ(g.ZForm.Anzahl, 2);

    // A missing DZSN.PNT is created empty and loads as an empty index.
    setList(g.DZSN, {4, 2, 1}, 3);
    EXPECT_TRUE(LadePntDZSN(g));
    EXPECT_TRUE(exists(dat("DZSN.PNT")));
    EXPECT_EQ(bytes(dat("DZSN.PNT")).size(), 0);
    EXPECT_EQ(g.DZSN.Max, 0);
    EXPECT_EQ(g.DZSN.Anzahl, 0);

    // The key file's index lives in the program folder.
    EXPECT_TRUE(LadePntSCHL(g));
    EXPECT_TRUE(exists(g.PrgPfad + "SCHL.PNT"));
    EXPECT_FALSE(exists(dat("SCHL.PNT")));
}

TEST_F(Zeiger, LoadFindsTheFileWhateverTheCaseOfItsName)
{
    // The index is written only in lower case; the load must find it and make no second file in
    // the usual spelling.
    writeBytes(dat("bemerk.pnt"), pnt({2, 1}));
    EXPECT_TRUE(BemZeigerLaden(g));
    EXPECT_EQ(g.Bemerk.Anzahl, 2);
    EXPECT_FALSE(exists(dat("Bemerk.PNT")));

    g.Bemerk.Index[1] = 1;
    g.Bemerk.Index[2] = 2;
    EXPECT_TRUE(BemZeigerSpeichern(g));
    // Saving writes to the spelling that already exists and again makes no second file.
    EXPECT_EQ(bytes(dat("bemerk.pnt")), pnt({1, 2})); // the existing spelling is kept
    EXPECT_FALSE(exists(dat("Bemerk.PNT")));
}

TEST_F(Zeiger, MoreSlotsThanTheFormatHoldsLockTheIndex)
{
    // Two slots more than the format holds; the values cycle through 1 to 30000 so each fits in
    // two bytes.
    std::vector<int> sl(Zeigerliste::Grenze + 2);
    for (size_t i = 0; i < sl.size(); ++i)
        sl[i] = int(i % 30000) + 1;
    const QByteArray before = pnt(sl);
    writeBytes(dat("Trenn.PNT"), before);
    // The load reads no more than Grenze slots, locks the index and reports it once.
    EXPECT_FALSE(LadePntTrenn(g));
    EXPECT_TRUE(g.Trenn.Gesperrt);
    EXPECT_EQ(g.Trenn.Max, Zeigerliste::Grenze);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().text.contains("Trenn.PNT"));

    // A locked index is never written back, so the file keeps what it held.
    EXPECT_FALSE(SichPntTrenn(g));
    EXPECT_EQ(bytes(dat("Trenn.PNT")), before);
}

TEST_F(Zeiger, SaveWritesTheSameBytesBack)
{
    const QByteArray file = pnt({3, -1, -2});
    writeBytes(dat("DZSN.PNT"), file);
    ASSERT_TRUE(LadePntDZSN(g));
    // Removing the file before the save means the bytes written back come from the list alone.
    QFile::remove(dat("DZSN.PNT"));
    EXPECT_TRUE(SichPntDZSN(g));
    EXPECT_EQ(bytes(dat("DZSN.PNT")), file);

    // BemerkSl.PNT: its count is its length.
    setList(g.BemerkSl, {5, 4, 9, 9}, 2); // slots past the count carry no meaning
    // With Max 4 but a count of 2, only the first two slots, 5 and 4, are written.
    g.BemerkSl.Max = 4;
    EXPECT_TRUE(BemSlZeigerSpeichern(g));
    EXPECT_EQ(bytes(dat("BemerkSl.PNT")), pnt({5, 4}));
}

TEST_F(Zeiger, SavingAnIndexWithoutSlotsLeavesTheFileAlone)
{
    const QByteArray old = pnt({1, 2, 3});
    for (ZeigerArt art : {ZeigerArt::DZSN, ZeigerArt::Faecher, ZeigerArt::FspSt, ZeigerArt::FTexte, ZeigerArt::SCHL,
                          ZeigerArt::Trenn, ZeigerArt::ZForm, ZeigerArt::Bemerk, ZeigerArt::BemerkSl}) {
        SCOPED_TRACE(ZeigerDateiName(art).toStdString());
        writeBytes(ZeigerDateiPfad(g, art), old);
        // An emptied list saves with success and leaves the three slots on disk as they were.
        ZeigerlisteVon(g, art).leeren();
        EXPECT_TRUE(ZeigerSpeichern(g, art));
        EXPECT_EQ(bytes(ZeigerDateiPfad(g, art)), old);
    }
}

TEST_F(Zeiger, ASaveThatCannotBeWrittenSaysSo)
{
    setList(g.ZForm, {1}, 1);
    // With the data folder removed the save cannot write; Cancel is the answer given to the box it
    // raises.
    QDir(g.DatPfad).removeRecursively(); // the data folder has gone
    dialogs->answerMessage(MsgAnswer::Cancel);
    EXPECT_FALSE(SichPntZForm(g));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage().title, "Disk Error");
    // The box text starts with the full path of ZForm.PNT and ": ".
    EXPECT_TRUE(dialogs->lastMessage().text.startsWith(dat("ZForm.PNT") + ": "));
}

// --- Sort keys --------------------------------------------------------------------------

TEST_F(Zeiger, KeyBuilders)
{
    SchuelerSatz s = pupil(QString::fromUtf8("Müller"), QString::fromUtf8("Jörg"));
    // Umlauts fold to two letters and ß to SS, in upper case, with one blank between family and
    // call name.
    EXPECT_EQ(SKeyDZSN(s), "MUELLER JOERG");
    s = pupil(QString::fromUtf8("Groß"), "Eva");
    EXPECT_EQ(SKeyDZSN(s), "GROSS EVA");

    FachSatz f;
    f.setText(FachSatz::F_SORTIERNR, "1");
    f.setText(FachSatz::F_KURZBEZ, "d");
    // The sort number comes first, padded with blanks to three characters, then the upper-case
    // short name.
    EXPECT_EQ(SKeyFaecher(f), "1  D");

    FspSatz fsp;
    fsp.setText(FspSatz::FSP_SCHLUESSEL, "a1");
    EXPECT_EQ(SKeyFspSt(fsp), "A1");

    FTextSatz ft;
    ft.setText(FTextSatz::FT_SCHLUESSEL, "7");
    ft.setText(FTextSatz::FT_SCHULART, "gy");
    // School type, one blank, then the key.
    EXPECT_EQ(SKeyFTexte(ft), "GY 7");

    SchlSatz k;
    k.setText(SchlSatz::Feldname, "012");
    k.setText(SchlSatz::Schluessel, "w");
    // Field name and key are joined with no blank.
    EXPECT_EQ(SKeySCHL(k), "012W");

    // "Größe" is five letters padded with 25 blanks to 30; folding ö and ß adds two characters, so
    // the key is 32 long.
    EXPECT_EQ(SKeyTrenn(word(QString::fromUtf8("Größe"))),
              QString("GROESSE") + QString(25, ' ')); // 30 characters with their blanks, then folded

    ZFormSatz z;
    z.setText(ZFormSatz::ZF_FORMULARNAME, "vs3");
    // The form name is padded to ten characters.
    EXPECT_EQ(SKeyZForm(z), "VS3       ");

    const BemerkSatz b = module(QString::fromUtf8("üb1"), "grp");
    // The group is padded to six and the key to six ("üb1   "); folding ü adds one, giving "UEB1
    // ", seven characters.
    EXPECT_EQ(BemSchluessel(b), "GRP   UEB1   ");
    EXPECT_EQ(BemSlSchluessel(b), "UEB1   ");
    EXPECT_EQ(b.text(BemerkSatz::BEM_SCHLUESSEL), QString::fromUtf8("üb1   ")); // record untouched

    QString u = QString::fromUtf8("Übergröße");
    // Umlaute folds the string it is given and hands back the result, which the property test
    // below relies on.
    EXPECT_EQ(Umlaute(u), "UEBERGROESSE");
}

// --- Searches ---------------------------------------------------------------------------

TEST_F(Zeiger, PupilSearchByPrefix)
{
    // Record 1 is Müller Eva, 2 Meier Otto, 3 Meier Anna; the index {3, 2, 1} orders them MEIER
    // ANNA, MEIER OTTO, MUELLER EVA.
    writeRecords(dat("DZSN.DAT"), std::vector<SchuelerSatz>{pupil(QString::fromUtf8("Müller"), "Eva"),
                                                            pupil("Meier", "Otto"), pupil("Meier", "Anna")});
    writeBytes(dat("DZSN.PNT"), pnt({3, 2, 1}));
    ASSERT_TRUE(LadePntDZSN(g));

    struct Case {
        QString text;
        QString folded;
        int slot;
        QString buffer; // family and call name of AktSchueler after a hit
    };
    // The answer is the position in the index, not the record number: "Me" finds position 1,
    // record 3. An empty text matches position 1, and a text longer than every key finds nothing.
    const Case cases[] = {
        {"Me", "ME", 1, "Meier Anna"},
        {"meier o", "MEIER O", 2, "Meier Otto"},
        {QString::fromUtf8("Mü"), "MUE", 3, QString::fromUtf8("Müller Eva")},
        {"MUELLER EVA", "MUELLER EVA", 3, QString::fromUtf8("Müller Eva")},
        {"", "", 1, "Meier Anna"},
        {"Mz", "MZ", 0, {}},
        {"A", "A", 0, {}},
        {"MUELLER EVAX", "MUELLER EVAX", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        EXPECT_EQ(SucheDZSN(g, text), c.slot);
        // The search folds the caller's text in place.
        EXPECT_EQ(text, c.folded);
        if (c.slot > 0) {
            EXPECT_EQ(g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME) + " " + g.AktSchueler.wert(SchuelerSatz::RUFNAME),
                      c.buffer);
        }
    }
}

TEST_F(Zeiger, EmptyIndexResults)
{
    struct Case {
        ZeigerArt art;
        int result;
    };
    // An empty index answers 0 for five kinds and -1 for Trenn, Bemerk and BemerkSl.
    const Case cases[] = {
        {ZeigerArt::DZSN, 0},   {ZeigerArt::FspSt, 0},  {ZeigerArt::FTexte, 0},  {ZeigerArt::SCHL, 0},
        {ZeigerArt::ZForm, 0},  {ZeigerArt::Trenn, -1}, {ZeigerArt::Bemerk, -1}, {ZeigerArt::BemerkSl, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZeigerDateiName(c.art).toStdString());
        ASSERT_TRUE(ZeigerLaden(g, c.art));
        QString text = "abc";
        EXPECT_EQ(ZeigerSuchen(g, c.art, text), c.result);
        // Even with nothing to search, the text comes back folded.
        EXPECT_EQ(text, "ABC");
        // An empty index is answered without opening the data file.
        EXPECT_FALSE(exists(ZeigerDatenPfad(g, c.art)));
    }
}

TEST_F(Zeiger, SearchOverAnEmptyDataFileFindsNothing)
{
    // Two live slots over a data file with no records: the search finds nothing.
    writeBytes(dat("DZSN.PNT"), pnt({1, 2}));
    ASSERT_TRUE(LadePntDZSN(g));
    writeBytes(dat("DZSN.DAT"), QByteArray());
    QString text = "M";
    EXPECT_EQ(SucheDZSN(g, text), 0);
    // ... and a missing data file is created empty by the search.
    QFile::remove(dat("DZSN.DAT"));
    text = "M";
    EXPECT_EQ(SucheDZSN(g, text), 0);
    // A search over a missing data file leaves it created, empty.
    EXPECT_TRUE(exists(dat("DZSN.DAT")));
}

TEST_F(Zeiger, SubjectTableSearchMatchesTheWholeTrimmedCode)
{
    // Record 1 is A1, 2 is A and 3 is B2; the index {2, 1, 3} orders them A, A1, B2.
    std::vector<FspSatz> recs(3);
    const char* codes[] = {"A1", "A", "B2"};
    for (int i = 0; i < 3; ++i) {
        recs[size_t(i)].setText(FspSatz::FSP_STATUS, " ");
        recs[size_t(i)].setText(FspSatz::FSP_SCHLUESSEL, codes[i]);
    }
    writeRecords(dat("FspSt.DAT"), recs);
    writeBytes(dat("FspSt.PNT"), pnt({2, 1, 3}));
    ASSERT_TRUE(LadePntFspSt(g));
    struct Case {
        QString text;
        QString after;
        int slot;
    };
    // The text is trimmed and put in upper case, then must equal the whole code: "B" does not find
    // B2, and "A1X" finds nothing.
    const Case cases[] = {
        {"  a1 ", "A1", 2}, {"A", "A", 1}, {"b2", "B2", 3}, {"B", "B", 0}, {"A1X", "A1X", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString t = c.text;
        EXPECT_EQ(SucheFspSt(g, t), c.slot);
        EXPECT_EQ(t, c.after);
    }
    // Without the code "A" in the file, "A" finds nothing although "A1" starts with it.
    recs[1].setText(FspSatz::FSP_STATUS, "*");
    writeRecords(dat("FspSt.DAT"), recs);
    // Record 2 freed, so A1 is at position 1 and no live code is "A".
    writeBytes(dat("FspSt.PNT"), pnt({1, 3, -2}));
    ASSERT_TRUE(LadePntFspSt(g));
    QString a = "A";
    EXPECT_EQ(SucheFspSt(g, a), 0);
    QString a1 = " a1";
    EXPECT_EQ(SucheFspSt(g, a1), 1);
    EXPECT_EQ(g.AktFsp.wert(FspSatz::FSP_SCHLUESSEL), "A1");
}

TEST_F(Zeiger, HyphenationSearchMatchesTheWholeWord)
{
    // Record 1 is Haustier, 2 Haus and 3 Hau; the index orders them Hau, Haus, Haustier.
    writeRecords(dat("Trenn.DAT"), std::vector<TrennSatz>{word("Haustier"), word("Haus"), word("Hau")});
    writeBytes(dat("Trenn.PNT"), pnt({3, 2, 1}));
    ASSERT_TRUE(LadePntTrenn(g));
    struct Case {
        QString text;
        int slot;
    };
    const Case cases[] = {{"Haus", 2}, {"haus", 2}, {"HAUSTIER", 3}, {"Hau", 1}, {"Ha", 0}, {"Haust", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString t = c.text;
        EXPECT_EQ(SucheTrenn(g, t), c.slot);
        // The search leaves the text padded to 30 characters, the word field's length.
        EXPECT_EQ(t.size(), 30);
        if (c.slot > 0) {
            EXPECT_EQ(g.AktTrenn.wert(TrennSatz::TR_WORT).toUpper(), c.text.toUpper());
        }
    }
}

TEST_F(Zeiger, TextModuleSearches)
{
    // Keys as typed: the second order compares the folded key on both sides.
    writeRecords(dat("Bemerk.DAT"), std::vector<BemerkSatz>{module("ab2", "G1"), module("AB1", "G2"),
                                                           module(QString::fromUtf8("äx"), "G1")});
    // Group and key fold to G1AB2, G1AEX and G2AB1 for records 1, 3 and 2.
    writeBytes(dat("Bemerk.PNT"), pnt({1, 3, 2}));    // G1AB2, G1AEX, G2AB1
    writeBytes(dat("BemerkSl.PNT"), pnt({2, 1, 3}));  // AB1, AB2, AEX
    ASSERT_TRUE(BemZeigerLaden(g));
    ASSERT_TRUE(BemSlZeigerLaden(g));

    struct Case {
        ZeigerArt art;
        QString text;
        int slot;
        QString key; // module key of AktBemerk after a hit
    };
    // By group, "g1" is a prefix of G1AB2 at position 1, and "G1    ä" pads the group to six and
    // folds ä to AE, finding G1AEX at position 2; by key, "ab" finds AB1 first.
    const Case cases[] = {
        {ZeigerArt::Bemerk, "g1", 1, "ab2"},
        {ZeigerArt::Bemerk, QString::fromUtf8("G1    ä"), 2, QString::fromUtf8("äx")},
        {ZeigerArt::Bemerk, "G2", 3, "AB1"},
        {ZeigerArt::Bemerk, "G3", 0, {}},
        {ZeigerArt::BemerkSl, "ab", 1, "AB1"},
        {ZeigerArt::BemerkSl, "AB2", 2, "ab2"},
        {ZeigerArt::BemerkSl, QString::fromUtf8("Äx"), 3, QString::fromUtf8("äx")},
        {ZeigerArt::BemerkSl, "AC", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString t = c.text;
        EXPECT_EQ(ZeigerSuchen(g, c.art, t), c.slot);
        if (c.slot > 0) {
            EXPECT_EQ(g.AktBemerk.wert(BemerkSatz::BEM_SCHLUESSEL), c.key);
        }
    }
}

TEST_F(Zeiger, SearchAnswersTheFirstOfEqualKeys)
{
    // Equal keys in slots 2-5; whatever slot the halving lands on, the first one is answered.
    std::vector<ZFormSatz> recs;
    // Seven forms whose names put B in positions 2 to 5; the short description "Nr n" tells which
    // record was read.
    const char* names[] = {"A", "B", "B", "B", "B", "C", "D"};
    for (const char* n : names) {
        ZFormSatz z;
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setText(ZFormSatz::ZF_FORMULARNAME, n);
        z.setText(ZFormSatz::ZF_KURZBESCHREIBUNG, QString("Nr %1").arg(recs.size() + 1));
        recs.push_back(z);
    }
    // Each round marks every record past live as freed, in the data and in the index, so the
    // halving meets a different number of live slots; with live 2 only one B is left.
    for (int live = 2; live <= 7; ++live) {
        SCOPED_TRACE(live);
        std::vector<int> sl;
        for (int i = 1; i <= 7; ++i) {
            sl.push_back(i <= live ? i : -i);
            recs[size_t(i - 1)].setText(ZFormSatz::ZF_STATUS, i <= live ? " " : "*");
        }
        writeRecords(dat("ZForm.DAT"), recs);
        writeBytes(dat("ZForm.PNT"), pnt(sl));
        ASSERT_TRUE(LadePntZForm(g));
        QString b = "b";
        EXPECT_EQ(SucheZForm(g, b), 2);
        EXPECT_EQ(g.AktZForm.wert(ZFormSatz::ZF_KURZBESCHREIBUNG), "Nr 2");
    }
}

// The search without the record buffer: the same slot as ZeigerSuchen, in the index's order
// (not a fresh sort's), with the record it read handed back and AktZForm left as a window holds
// it. Without boxes it makes no missing file and names one it cannot read.
TEST_F(Zeiger, FindenSearchesLikeTheWindowsWithoutTheirBuffer)
{
    std::vector<ZFormSatz> recs;
    // Record 1 is RS_J_, 2 is RS_J and 3 is MS_J_; the index {3, 1, 2} orders them MS_J_, RS_J_,
    // RS_J.
    for (const char* n : {"RS_J_", "RS_J", "MS_J_"}) {
        ZFormSatz z;
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setText(ZFormSatz::ZF_FORMULARNAME, n);
        recs.push_back(z);
    }
    writeRecords(dat("ZForm.DAT"), recs);
    // RS_J_ before RS_J: a sort would put the blank before the underscore.
    writeBytes(dat("ZForm.PNT"), pnt({3, 1, 2}));
    ASSERT_TRUE(LadePntZForm(g));
    ZFormSatz bearbeitet;
    bearbeitet.setText(ZFormSatz::ZF_FORMULARNAME, "IN ARBEIT");

    struct Case {
        const char* text;
        ZeigerLesen lesen;
        int slot;
        const char* form; // of the record handed back
    };
    // "rs_j" is a prefix of RS_J_ at position 2; "RS_J " needs a blank where RS_J_ has an
    // underscore, so it finds RS_J at position 3.
    const Case cases[] = {
        {"rs_j", ZeigerLesen::MitBox, 2, "RS_J_"}, {"RS_J ", ZeigerLesen::OhneBox, 3, "RS_J"},
        {"ms", ZeigerLesen::OhneBox, 1, "MS_J_"},   {"RS_K", ZeigerLesen::OhneBox, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The buffer gets an edited record each round; ZeigerFinden must leave it untouched.
        g.AktZForm = bearbeitet;
        QString text = c.text, gleich = c.text;
        const ZeigerFund fund = ZeigerFinden(g, ZeigerArt::ZForm, text, c.lesen);
        EXPECT_EQ(fund.slot, c.slot);
        EXPECT_TRUE(fund.fehler.isEmpty());
        if (c.form) {
            ZFormSatz z;
            ASSERT_TRUE(z.setRoh(fund.satz));
            EXPECT_EQ(z.wert(ZFormSatz::ZF_FORMULARNAME), c.form);
        }
        EXPECT_EQ(g.AktZForm.roh(), bearbeitet.roh());
        // ZeigerSuchen is the same search, and leaves the record in the buffer.
        EXPECT_EQ(SucheZForm(g, gleich), c.slot);
        // Both searches fold the text the same way.
        EXPECT_EQ(gleich, text);
        EXPECT_EQ(g.AktZForm.roh(), fund.satz);
    }

    // Without boxes: a missing data file holds nothing and stays missing; one that cannot be
    // read is named.
    QFile::remove(dat("ZForm.DAT"));
    QString text = "RS";
    // Without boxes a missing data file gives slot 0 and no error, and is not created.
    ZeigerFund fund = ZeigerFinden(g, ZeigerArt::ZForm, text, ZeigerLesen::OhneBox);
    EXPECT_EQ(fund.slot, 0);
    EXPECT_TRUE(fund.fehler.isEmpty());
    EXPECT_FALSE(exists(dat("ZForm.DAT")));
    // A directory at the data file's name cannot be read; its native path comes back in fehler and
    // no box is raised.
    ASSERT_TRUE(QDir().mkdir(dat("ZForm.DAT")));
    text = "RS";
    fund = ZeigerFinden(g, ZeigerArt::ZForm, text, ZeigerLesen::OhneBox);
    EXPECT_EQ(fund.slot, 0);
    EXPECT_EQ(fund.fehler, QDir::toNativeSeparators(dat("ZForm.DAT")));
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Zeiger, LockedIndexWithBadNumbersIsSearchedWithoutReadingThem)
{
    writeRecords(dat("DZSN.DAT"), std::vector<SchuelerSatz>{pupil("Meier", "Anna")});
    // Position 1 holds a zero, so the load locks the index and raises one message.
    writeBytes(dat("DZSN.PNT"), pnt({0, 1}));
    EXPECT_FALSE(LadePntDZSN(g));
    QString t = "MEIER";
    // The search still answers position 2, whose slot 1 is the only record, Meier Anna.
    EXPECT_EQ(SucheDZSN(g, t), 2);
    EXPECT_EQ(dialogs->messages().size(), 1); // only the load's message, no file-error box
}

TEST_F(Zeiger, FirstTextModuleGroup)
{
    struct Case {
        const char* gruppe;
        bool sov;
    };
    // Only groups with an upper-case "SOV" at characters 2 to 4 count; "SOV   " has it at 1 to 3
    // and fails.
    const Case cases[] = {{" SOV  ", true}, {"XSOV12", true}, {"SOV   ", false}, {" sov  ", false}, {" SO   ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gruppe);
        writeRecords(dat("Bemerk.DAT"), std::vector<BemerkSatz>{module("Z9", "ZZZ"), module("A1", c.gruppe)});
        // The index puts module A1 first, ahead of Z9.
        writeBytes(dat("Bemerk.PNT"), pnt({2, 1}));
        ASSERT_TRUE(BemZeigerLaden(g));
        EXPECT_EQ(BemSOVVorhanden(g), c.sov);
        // The query leaves the first module in AktBemerk.
        EXPECT_EQ(g.AktBemerk.wert(BemerkSatz::BEM_SCHLUESSEL), "A1");
    }
    // An empty library has no first module.
    writeBytes(dat("Bemerk.PNT"), QByteArray());
    ASSERT_TRUE(BemZeigerLaden(g));
    EXPECT_FALSE(BemSOVVorhanden(g));
}

TEST_F(Zeiger, FirstTextModuleQueryLeavesAWindowsOpenFileOpen)
{
    writeRecords(dat("Bemerk.DAT"), std::vector<BemerkSatz>{module("A1", " SOV  ")});
    writeBytes(dat("Bemerk.PNT"), pnt({1}));
    ASSERT_TRUE(BemZeigerLaden(g));
    // A window's own handle on Bemerk.DAT is opened first; the query must not close it.
    g.DateiNrBemerk = g.Dateien.FreeFile();
    ASSERT_TRUE(g.Dateien.oeffnen(g.DateiNrBemerk, dat("Bemerk.DAT"), ModusWahlfrei, BemerkSatz::Laenge));
    EXPECT_TRUE(BemSOVVorhanden(g));
    EXPECT_TRUE(g.Dateien.istOffen(g.DateiNrBemerk));
}

// --- Property: the answer is the first slot whose folded key starts with the text -------

TEST_F(Zeiger, SearchPropertyOverRandomKeysWithDuplicates)
{
    // Names chosen to collide after folding: Müller and Mueller, Groß and Gross, Öz and Oez, Meier
    // and meier.
    const QStringList familien = {"Meier",  "Mayer", QString::fromUtf8("Müller"), "Mueller", "Muller", "Maier",
                                  "meier",  "Ma",    QString::fromUtf8("Groß"),   "Gross",   "Grosz",  "Öz",
                                  "Oez",    "Abel",  "Zander",                    "M"};
    const QStringList rufnamen = {"Anna", "Otto", "Eva", QString::fromUtf8("Jürgen"), "Al", ""};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&rng](const QStringList& l) { return l.at(int(rng() % unsigned(l.size()))); };

        // Each seed starts from an empty data file and an empty list.
        QFile::remove(dat("DZSN.DAT"));
        g.DZSN.leeren();
        // The index is built by the sorted insert; keys repeat often.
        const int n = 60 + int(rng() % 140);
        for (int i = 0; i < n; ++i) {
            // A new record is taken, then filled in AktSchueler, then put in its place by the
            // sorted insert.
            ASSERT_TRUE(ZeigerNeuerSatz(g, ZeigerArt::DZSN));
            g.AktSchueler = pupil(pick(familien), pick(rufnamen));
            ASSERT_TRUE(ZeigerEinordnen(g, ZeigerArt::DZSN));
        }
        ASSERT_EQ(g.DZSN.Anzahl, n);
        // keys[i] is the key of the record at index position i; position 0 is not used, and the
        // keys must never fall.
        std::vector<QString> keys(size_t(n) + 1);
        for (int i = 1; i <= n; ++i) {
            keys[size_t(i)] = SKeyDZSN(readRecord<SchuelerSatz>(dat("DZSN.DAT"), g.DZSN.slot(i)));
            if (i > 1) {
                ASSERT_LE(keys[size_t(i - 1)], keys[size_t(i)]) << "slot " << i;
            }
        }

        for (int q = 0; q < 200; ++q) {
            QString text;
            // Every third query is a family-name prefix of 0 to 4 characters; the rest cut a full
            // name to a length from 0 to its size plus one, where left stops at the whole name.
            if (q % 3 == 0) {
                text = pick(familien).left(int(rng() % 5)); // a short prefix, any case
            } else {
                const QString full = pick(familien) + " " + pick(rufnamen);
                text = full.left(int(rng() % unsigned(full.size() + 2)));
            }
            QString folded = text;
            Umlaute(folded);
            // The expected answer is the first position whose key starts with the folded text, or
            // 0 when none does.
            int expected = 0;
            for (int i = 1; i <= n && expected == 0; ++i)
                if (keys[size_t(i)].startsWith(folded))
                    expected = i;
            QString arg = text;
            const int got = SucheDZSN(g, arg);
            ASSERT_EQ(got, expected) << "text \"" << text.toStdString() << "\"";
            if (got > 0) {
                // On a hit the buffer holds the record at the answered position.
                EXPECT_EQ(SKeyDZSN(g.AktSchueler), keys[size_t(got)]);
            }
        }
    }
}

// --- Records beyond the index -----------------------------------------------------------

// Deleted records a killed addition left beyond what the index counts are cut, up to as many as
// an index can count, each of them checked; a rest longer than that, or one that holds a live
// record, is no such rest and stays as it is.
TEST(ZeigerUeberhang, OnlyCheckedDeletedRecordsAreCut)
{
    // l is one Trenn record's length; a deleted record is blanks with "*" in front, a live one all
    // "a".
    const int l = ZeigerSatzLaenge(ZeigerArt::Trenn);
    const QByteArray lebend(l, 'a');
    QByteArray geloescht(l, ' ');
    geloescht[0] = '*';
    struct Fall {
        const char* was;
        int geloeschte; // deleted records beyond the two the index counts
        int lebendAn;   // a live one among them at this place (0: none)
        int halber;     // bytes of a part of a record at the end
        Ueberhang erwartet;
        int bleibt; // records left
    };
    // Each case puts two live records that the index counts first, then some deleted ones, an
    // optional live one at lebendAn and an optional part record of halber bytes.
    const int g = Zeigerliste::Grenze;
    // Up to Grenze deleted records are cut; Grenze plus one, or a live record anywhere among them,
    // including the Grenze-th, leaves the file as it was.
    const Fall faelle[] = {
        {"nothing beyond", 0, 0, 0, Ueberhang::Keiner, 2},
        {"one deleted", 1, 0, 0, Ueberhang::Gekuerzt, 2},
        {"as many as an index counts", g, 0, 0, Ueberhang::Gekuerzt, 2},
        {"one more than an index counts", g + 1, 0, 0, Ueberhang::Lebend, 2 + g + 1},
        {"a live record among them", 3, 2, 0, Ueberhang::Lebend, 5},
        {"the last checked one live", g, g, 0, Ueberhang::Lebend, 2 + g},
        {"a part of one at the end", 1, 0, l / 2, Ueberhang::Gekuerzt, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        {
            QFile pnt(dir.filePath("Trenn.PNT"));
            ASSERT_TRUE(pnt.open(QIODevice::WriteOnly));
            // Two slots, 1 and 2, as two-byte little-endian numbers.
            pnt.write(QByteArray("\x01\x00\x02\x00", 4));
            QFile dat(dir.filePath("Trenn.DAT"));
            ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
            QByteArray b = lebend + lebend;
            b.reserve(qsizetype(l) * (f.geloeschte + 3));
            for (int i = 1; i <= f.geloeschte; ++i)
                b += i == f.lebendAn ? lebend : geloescht;
            b += geloescht.left(f.halber);
            dat.write(b);
        }
        const qint64 vorher = QFileInfo(dir.filePath("Trenn.DAT")).size();
        EXPECT_EQ(UeberhangKuerzen(dir.path(), ZeigerArt::Trenn), f.erwartet);
        const qint64 nachher = QFileInfo(dir.filePath("Trenn.DAT")).size();
        // A cut leaves exactly the two counted records; any other outcome leaves the size as
        // before.
        if (f.erwartet == Ueberhang::Gekuerzt)
            EXPECT_EQ(nachher, 2 * l);
        else
            EXPECT_EQ(nachher, vorher);
        // A part record at the end is cut with the rest, so the whole-record count is 2 there too.
        EXPECT_EQ(nachher / l, f.bleibt);
    }
}

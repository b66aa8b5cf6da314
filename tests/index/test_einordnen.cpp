// Record-number allocation and the sorted insert: reuse of freed numbers, the order of
// equal keys, the index bytes written after inserts and deletes, the capacity limit, and
// the pupil insert with its class check and roll-back.
#include "IndexTest.h"

#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/testing/DatensatzBauer.h"

#include <QFileInfo>

using namespace velto;
using velto::test::IndexTest;

namespace {

class Einordnen : public IndexTest {
protected:
    // Adds a hyphenation word the way an editor does: allocate, fill the buffer, insert.
    int insertWord(const QString& w)
    {
        EXPECT_TRUE(TrennNeuerSatz(g));
        const int n = g.Trenn.slot(g.Trenn.Pos);
        g.AktTrenn = word(w);
        EXPECT_TRUE(TrennEinordnen(g));
        return n;
    }
    // Deletes the record in slot s the way the editors do: the record is marked "*" in its
    // file, the live slots behind it move up, and its number, negated, goes to the first slot
    // after the live part.
    void deleteWordAt(int s)
    {
        Zeigerliste& L = g.Trenn;
        const int n = L.slot(s);
        TrennSatz t = readRecord<TrennSatz>(dat("Trenn.DAT"), n);
        t.setText(TrennSatz::TR_STATUS, "*");
        SatzDatei f;
        ASSERT_TRUE(f.oeffnen(dat("Trenn.DAT"), TrennSatz::Laenge));
        ASSERT_TRUE(f.schreiben(n, t));
        for (int i = s; i < L.Anzahl; ++i)
            L.Index[size_t(i)] = L.Index[size_t(i) + 1];
        L.Index[size_t(L.Anzahl)] = qint16(-n);
        --L.Anzahl;
    }
    std::vector<QString> wordsInKeyOrder()
    {
        std::vector<QString> out;
        for (int i = 1; i <= g.Trenn.Anzahl; ++i)
            out.push_back(readRecord<TrennSatz>(dat("Trenn.DAT"), g.Trenn.slot(i)).wert(TrennSatz::TR_WORT));
        return out;
    }

    // A data set with classes 5a (two pupils) and 6b (none), loaded as far as the pupil
    // insert needs: kept-open files, class directory, pupil index.
    void pupilDataSet(int pupilsIn6b = 0)
    {
        DatensatzBauer b;
        b.klasse("5a", 5)->setText(KlassenSatz::K_LEITUNG, "Frau Lehrerin");
        b.klasse("6b", 6);
        b.schueler("5a", "Meier", "Anna", "W");
        b.schueler("5a", "Zander", "Otto", "M");
        for (int i = 0; i < pupilsIn6b; ++i)
            b.schueler("6b", QString("Schmidt%1").arg(i, 3, 10, QChar('0')), "Kim", "M");
        ASSERT_TRUE(b.schreiben(g.DatPfad));
        ASSERT_TRUE(StammDateienOeffnen(g));
        ASSERT_TRUE(KlVerzLaden(g));
        ASSERT_TRUE(LadePntDZSN(g));
    }
    KlassenSatz classRecord(int n) { return readRecord<KlassenSatz>(dat("KLALISTN.PNT"), n); }
};

} // namespace

// --- Allocation -------------------------------------------------------------------------

TEST_F(Einordnen, AllocationTable)
{
    struct Case {
        const char* name;
        std::vector<int> sl;
        int anzahl;
        int pos;                  // Pos after
        std::vector<int> after;   // slots 1..Max after
    };
    const Case cases[] = {
        {"empty index of a new data set", {}, 0, 1, {1}},
        {"freed numbers behind the live part", {4, 2, -3, -1}, 2, 3, {4, 2, 3, -1}},
        {"every record deleted", {-2, -1}, 0, 1, {2, -1}},
        {"no freed number left", {2, 1, 3}, 3, 4, {2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setList(g.ZForm, c.sl, c.anzahl);
        ASSERT_TRUE(ZFormNeuerSatz(g));
        EXPECT_EQ(g.ZForm.Pos, c.pos);
        EXPECT_EQ(g.ZForm.Anzahl, c.anzahl); // unchanged until the insert
        EXPECT_EQ(slotsOf(g.ZForm), c.after);

        // Taken back, the index is as it was.
        NeuerSatzZuruecknehmen(g, ZeigerArt::ZForm);
        EXPECT_EQ(slotsOf(g.ZForm), c.sl);
        EXPECT_EQ(g.ZForm.Anzahl, c.anzahl);
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Einordnen, CapacityGrowsToTheLimitOfTheFormat)
{
    // 2,000 live subjects (the old fixed size) and one more: the index grows.
    std::vector<FachSatz> recs(2000);
    std::vector<int> sl;
    for (int i = 0; i < 2000; ++i) {
        recs[size_t(i)].setText(FachSatz::F_STATUS, " ");
        recs[size_t(i)].setText(FachSatz::F_SORTIERNR, QString("%1").arg(i / 100, 3, 10, QChar('0')));
        recs[size_t(i)].setText(FachSatz::F_KURZBEZ, QString("%1").arg(i % 100, 2, 10, QChar('0')));
        sl.push_back(i + 1);
    }
    writeRecords(dat("Faecher.DAT"), recs);
    writeBytes(dat("Faecher.PNT"), pnt(sl));
    ASSERT_TRUE(LadePntFaecher(g));
    ASSERT_TRUE(FachNeuerSatz(g));
    g.AktFach.leeren();
    g.AktFach.setText(FachSatz::F_SORTIERNR, "000");
    g.AktFach.setText(FachSatz::F_KURZBEZ, "00A");
    ASSERT_TRUE(FachEinordnen(g));
    EXPECT_EQ(g.Faecher.Anzahl, 2001);
    EXPECT_EQ(g.Faecher.Max, 2001);
    EXPECT_EQ(g.Faecher.Pos, 2);
    EXPECT_EQ(g.Faecher.slot(2), 2001);
    ASSERT_TRUE(SichPntFaecher(g));
    EXPECT_EQ(bytes(dat("Faecher.PNT")).size(), 4002);

    // At 32,767 slots no new number is left: a message, and nothing changes.
    std::vector<int> full(Zeigerliste::Grenze);
    for (int i = 0; i < Zeigerliste::Grenze; ++i)
        full[size_t(i)] = i + 1;
    setList(g.Trenn, full, Zeigerliste::Grenze);
    g.Trenn.Pos = 7;
    EXPECT_FALSE(TrennNeuerSatz(g));
    EXPECT_EQ(g.Trenn.Max, Zeigerliste::Grenze);
    EXPECT_EQ(g.Trenn.Pos, 7);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage().text,
              QString::fromUtf8("Die Datei Trenn.DAT kann höchstens 32767 Datensätze aufnehmen.\r\n"
                                "Der neue Datensatz wird nicht gespeichert."));
    EXPECT_FALSE(TrennEinordnen(g)); // no allocation pending: nothing is written
    EXPECT_FALSE(exists(dat("Trenn.DAT")));

    // One freed number left at the limit is still handed out.
    full.back() = -Zeigerliste::Grenze;
    setList(g.Trenn, full, Zeigerliste::Grenze - 1);
    EXPECT_TRUE(TrennNeuerSatz(g));
    EXPECT_EQ(g.Trenn.slot(Zeigerliste::Grenze), Zeigerliste::Grenze);
}

TEST_F(Einordnen, ALockedIndexTakesNoNewRecord)
{
    writeBytes(dat("ZForm.PNT"), pnt({1, 0}));
    EXPECT_FALSE(LadePntZForm(g));
    dialogs->clear();
    EXPECT_FALSE(ZFormNeuerSatz(g));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().text.startsWith("Der Index ZForm.PNT ist fehlerhaft"));
    EXPECT_EQ(slotsOf(g.ZForm), (std::vector<int>{1, 0}));
}

// --- Sorted insert ----------------------------------------------------------------------

TEST_F(Einordnen, InsertTable)
{
    struct Case {
        const char* name;
        std::vector<QString> file; // records on disk, "*" in front marks a deleted one
        std::vector<int> sl;
        int anzahl;
        QString neu;
        int recordNo;             // number the new record is written under
        int pos;                  // its slot
        std::vector<int> after;   // slots 1..Max
        QString buffer;           // word in AktTrenn afterwards: the last record read
    };
    const Case cases[] = {
        {"empty index", {}, {}, 0, "Anton", 1, 1, {1}, "Anton"},
        {"freed number 3 reused, placed by key", {"*x", "Emil", "*y", "Anton"}, {4, 2, -3, -1}, 2,
         QString::fromUtf8("Cäsar"), 3, 2, {4, 3, 2, -1}, "Anton"},
        {"every record deleted", {"*a", "*b"}, {-2, -1}, 0, "Berta", 2, 1, {2, -1}, "Berta"},
        {"greater than every key: one comparison", {"Anton", "Berta", "Emil"}, {1, 2, 3}, 3, "Zeppelin", 4, 4,
         {1, 2, 3, 4}, "Emil"},
        {"smaller than every key", {"Berta", "Emil"}, {1, 2}, 2, "Anton", 3, 1, {3, 1, 2}, "Berta"},
        {"equal key goes in front of its equals", {"Anton", "Meier", "Meier", "Zoe"}, {1, 2, 3, 4}, 4, "meier", 5, 2,
         {1, 5, 2, 3, 4}, "Anton"},
        {"equal to the last key", {"Anton", "Zoe"}, {1, 2}, 2, "ZOE", 3, 2, {1, 3, 2}, "Anton"},
        {"single entry, new key after it", {"Anton"}, {1}, 1, "Berta", 2, 2, {1, 2}, "Anton"},
        {"single entry, new key before it", {"Berta"}, {1}, 1, "Anton", 2, 1, {2, 1}, "Berta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TrennSatz> recs;
        for (const QString& w : c.file)
            recs.push_back(w.startsWith('*') ? word(w.mid(1), QLatin1Char('*')) : word(w));
        QFile::remove(dat("Trenn.DAT"));
        if (!recs.empty())
            writeRecords(dat("Trenn.DAT"), recs);
        setList(g.Trenn, c.sl, c.anzahl);

        EXPECT_EQ(insertWord(c.neu), c.recordNo);
        EXPECT_EQ(g.Trenn.Pos, c.pos);
        EXPECT_EQ(g.Trenn.Anzahl, c.anzahl + 1);
        EXPECT_EQ(slotsOf(g.Trenn), c.after);
        EXPECT_EQ(g.AktTrenn.wert(TrennSatz::TR_WORT), c.buffer);
        const TrennSatz written = readRecord<TrennSatz>(dat("Trenn.DAT"), c.recordNo);
        EXPECT_EQ(written.wert(TrennSatz::TR_WORT), c.neu);
        EXPECT_FALSE(written.geloescht());
        EXPECT_EQ(recordCount<TrennSatz>(dat("Trenn.DAT")), std::max<qint64>(qint64(c.file.size()), c.recordNo));
    }
}

TEST_F(Einordnen, IndexBytesAfterInsertsAndDeletes)
{
    ASSERT_TRUE(LadePntTrenn(g));
    struct Step {
        char op; // 'i' insert a word, 'd' delete the word in slot n, 's' save and compare
        QString wort;
        int slot;
        std::vector<int> file;
    };
    const Step steps[] = {
        {'i', "b", 0, {}},        {'i', "d", 0, {}},        {'i', "a", 0, {}},
        {'s', {}, 0, {3, 1, 2}},
        {'d', {}, 2, {}},         // b (record 1)
        {'s', {}, 0, {3, 2, -1}},
        {'i', "c", 0, {}},        // reuses 1
        {'s', {}, 0, {3, 1, 2}},
        {'d', {}, 1, {}},         // a (record 3)
        {'d', {}, 2, {}},         // d (record 2)
        {'s', {}, 0, {1, -2, -3}},
        {'i', "e", 0, {}},        // reuses 2, the most recently freed
        {'s', {}, 0, {1, 2, -3}},
        {'i', "f", 0, {}},        // reuses 3
        {'i', "a", 0, {}},        // a number never used before
        {'s', {}, 0, {4, 1, 2, 3}},
    };
    int k = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(++k);
        if (st.op == 'i') {
            insertWord(st.wort);
        } else if (st.op == 'd') {
            deleteWordAt(st.slot);
        } else {
            ASSERT_TRUE(SichPntTrenn(g));
            EXPECT_EQ(bytes(dat("Trenn.PNT")), pnt(st.file));
            ASSERT_TRUE(LadePntTrenn(g));
            EXPECT_EQ(slotsOf(g.Trenn), st.file);
        }
    }
    EXPECT_EQ(wordsInKeyOrder(), (std::vector<QString>{"a", "c", "e", "f"}));
    EXPECT_EQ(recordCount<TrennSatz>(dat("Trenn.DAT")), 4);
}

TEST_F(Einordnen, AFailedWriteTakesTheAllocationBack)
{
    ASSERT_TRUE(LadePntTrenn(g));
    // A folder where the data file should be, put there after the index was loaded (a load
    // refuses an index whose data file is no plain file).
    QDir(g.DatPfad).mkdir("Trenn.DAT");
    ASSERT_TRUE(TrennNeuerSatz(g));
    g.AktTrenn = word("Haus");
    EXPECT_FALSE(TrennEinordnen(g));
    EXPECT_EQ(dialogs->lastMessage().title, "Disk Error");
    EXPECT_EQ(g.Trenn.Max, 0);
    EXPECT_EQ(g.Trenn.Anzahl, 0);
}

TEST_F(Einordnen, SecondTextModuleOrderIsRebuiltByKey)
{
    // Keys as typed: the second order folds them; of equal keys the later one goes first.
    writeRecords(dat("Bemerk.DAT"), std::vector<BemerkSatz>{module("b", "G"), module("A", "G"),
                                                           module(QString::fromUtf8("ä"), "G"), module("a", "H"),
                                                           module("C", "G")});
    for (bool ownFile : {false, true}) {
        SCOPED_TRACE(ownFile);
        QFile::remove(dat("BemerkSl.PNT"));
        g.BemerkSl.leeren();
        g.DateiNrBemerk = 0;
        SatzDatei f;
        ASSERT_TRUE(f.oeffnen(dat("Bemerk.DAT"), BemerkSatz::Laenge, true));
        if (ownFile) {
            g.DateiNrBemerk = g.Dateien.FreeFile();
            ASSERT_TRUE(g.Dateien.oeffnen(g.DateiNrBemerk, dat("Bemerk.DAT"), ModusWahlfrei, BemerkSatz::Laenge));
        }
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(f.lesen(i, g.AktBemerk));
            g.Bemerk.Pos = qint16(i);
            ASSERT_TRUE(BemSlEinordnen(g));
        }
        if (ownFile)
            g.Dateien.schliessen(g.DateiNrBemerk);
        ASSERT_TRUE(BemSlZeigerSpeichern(g));
        EXPECT_EQ(slotsOf(bytes(dat("BemerkSl.PNT"))), (std::vector<int>{4, 2, 3, 1, 5}));
        EXPECT_EQ(g.BemerkSl.Anzahl, 5);
        EXPECT_EQ(g.BemerkSl.Max, 5);
    }
}

TEST_F(Einordnen, TextModulesByGroupAndKey)
{
    ASSERT_TRUE(BemZeigerLaden(g));
    const std::pair<const char*, const char*> mods[] = {{"K2", "G1"}, {"K1", "G2"}, {"K1", "G1"}, {"K9", "G0"}};
    for (const auto& [key, gruppe] : mods) {
        ASSERT_TRUE(BemNeuerSatz(g));
        g.AktBemerk = module(key, gruppe);
        ASSERT_TRUE(BemEinordnen(g));
    }
    ASSERT_TRUE(BemZeigerSpeichern(g));
    EXPECT_EQ(slotsOf(bytes(dat("Bemerk.PNT"))), (std::vector<int>{4, 3, 1, 2}));
}

// --- The pupil insert -------------------------------------------------------------------

TEST_F(Einordnen, PupilIsListedInHisClassAndIndexed)
{
    pupilDataSet();
    const KlassenSatz before = classRecord(1);
    ASSERT_TRUE(SchuelerNeuerSatz(g));
    const int n = g.DZSN.slot(g.DZSN.Pos);
    EXPECT_EQ(n, 3);
    g.AktSchueler = pupil(QString::fromUtf8("Müller"), "Eva", "5a");
    ASSERT_TRUE(SchuelerEinordnen(g));
    EXPECT_EQ(g.DZSN.Anzahl, 3);
    EXPECT_EQ(g.DZSN.Pos, 2); // Meier Anna, Müller Eva, Zander Otto

    const KlassenSatz after = classRecord(1);
    EXPECT_EQ(after.zahl(KlassenSatz::L_ANZAHL), 3);
    EXPECT_EQ(after.satzNr(3), 3);
    EXPECT_EQ(after.zahl(KlassenSatz::L_ORDNUNG), before.zahl(KlassenSatz::L_ORDNUNG));
    EXPECT_EQ(after.zahl(KlassenSatz::L_SORTIERT), before.zahl(KlassenSatz::L_SORTIERT));
    EXPECT_EQ(after.roh().left(KlassenSatz::ListeOffset), before.roh().left(KlassenSatz::ListeOffset));
    EXPECT_EQ(after.wert(KlassenSatz::K_LEITUNG), "Frau Lehrerin");
    EXPECT_EQ(g.AktKlasse.wert(KlassenSatz::K_NAME), "5a");
    EXPECT_EQ(readRecord<SchuelerSatz>(dat("DZSN.DAT"), 3).wert(SchuelerSatz::FAMILIENNAME), QString::fromUtf8("Müller"));
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// What the change of a new pupil is called while it runs, which is what a colleague or the next
// start is told of it when it is put back after a kill: a girl is a "Schülerin".
TEST_F(Einordnen, TheChangeOfANewPupilNamesHerAsSheIs)
{
    // Looks at the change's journal as the record is written in place, halfway through.
    struct Hinsehen : Dateizugriff {
        QString ordner;
        QStringList namen;
        bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
        {
            for (const QString& j : AlleJournale(ordner))
                namen << JournalBeschreibung(ordner, j);
            return Dateizugriff::schreibenAn(pfad, ab, inhalt, fehler);
        }
    };
    const struct {
        const char* geschlecht;
        const char* genannt;
    } faelle[] = {
        {"W", "Neue Schülerin Neu Nina in Klasse 5a"},
        {"M", "Neuer Schüler Neu Nina in Klasse 5a"},
    };
    pupilDataSet();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.geschlecht);
        Hinsehen hinsehen;
        hinsehen.ordner = QDir(g.DatPfad).absolutePath();
        ASSERT_TRUE(SchuelerNeuerSatz(g));
        g.AktSchueler = pupil("Neu", "Nina", "5a");
        g.AktSchueler.setText(SchuelerSatz::GESCHLECHT, QString::fromLatin1(f.geschlecht));
        ASSERT_TRUE(SchuelerEinordnen(g, &hinsehen));
        ASSERT_FALSE(hinsehen.namen.isEmpty());
        for (const QString& n : std::as_const(hinsehen.namen))
            EXPECT_EQ(n, QString::fromUtf8(f.genannt));
    }
}

// An index whose name a link out of the data folder took after the load: the insert of a new
// pupil names the link, where it leads and the way out, as the load names what stands at an
// index's data file, never a broken index to be reorganised; the file it leads to is not changed.
TEST_F(Einordnen, ANewPupilAtAnIndexThatIsALinkOutNamesTheLinkAndTheWayOut)
{
    pupilDataSet();
    ASSERT_TRUE(DatenordnerEintragen(g.DatPfad).isEmpty());
    const QTemporaryDir draussen;
    const QString fremd = QFileInfo(draussen.path()).canonicalFilePath() + "/DZSN.PNT";
    ASSERT_TRUE(QFile::copy(dat("DZSN.PNT"), fremd));
    const QByteArray vorher = bytes(fremd);
    ASSERT_TRUE(QFile::remove(dat("DZSN.PNT")));
    ASSERT_TRUE(QFile::link(fremd, dat("DZSN.PNT")));
    dialogs->clear();
    EXPECT_FALSE(SchuelerNeuerSatz(g));
    DatenordnerFreigeben(g.DatPfad);
    ASSERT_FALSE(dialogs->messages().isEmpty());
    const QString zuletzt = dialogs->lastMessage().text;
    EXPECT_TRUE(zuletzt.startsWith("Die Datei DZSN.PNT wird nicht gelesen")) << zuletzt.toStdString();
    EXPECT_TRUE(zuletzt.contains(QString::fromUtf8("Verknüpfung auf ") + fremd)) << zuletzt.toStdString();
    EXPECT_TRUE(zuletzt.contains("Bitte ersetzen Sie")) << zuletzt.toStdString();
    EXPECT_TRUE(zuletzt.contains("Der neue Datensatz wird nicht gespeichert")) << zuletzt.toStdString();
    for (const MessageRequest& m : dialogs->messages())
        EXPECT_FALSE(m.text.contains("fehlerhaft") || m.text.contains("Reorganisation")) << m.text.toStdString();
    EXPECT_EQ(bytes(fremd), vorher);
    EXPECT_TRUE(QFileInfo(dat("DZSN.PNT")).isSymLink());
}

TEST_F(Einordnen, RefusedPupilLeavesNoTrace)
{
    struct Case {
        const char* name;
        QString klasse;
        int pupilsIn6b;
        bool deletedThird; // record 3 of DZSN.DAT is a deleted pupil, its number freed
        QString message;
    };
    const QString tail = QString::fromUtf8("\r\nSchüler wird nicht eingeordnet!");
    const Case cases[] = {
        {"class not in the directory, new number", "9z", 0, false, "Falscher Klassenname: 9z      " + tail},
        {"class not in the directory, reused number", "9z", 0, true, "Falscher Klassenname: 9z      " + tail},
        {"class list full", "6b", 172, false, QString::fromUtf8("Die Klasse 6b hat bereits 172 Schüler.") + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(g.DatPfad).removeRecursively();
        QDir().mkpath(g.DatPfad);
        g.Dateien.alleSchliessen();
        dialogs->clear();
        pupilDataSet(c.pupilsIn6b);
        if (c.deletedThird) {
            // Pupil 3 (Schmidt, deleted) sits in the free part of the index.
            SchuelerSatz s = pupil("Schmidt", "Alt", "5a");
            s.setText(SchuelerSatz::SATZSTATUS, "*");
            SatzDatei f;
            ASSERT_TRUE(f.oeffnen(dat("DZSN.DAT"), SchuelerSatz::Laenge));
            ASSERT_TRUE(f.schreiben(3, s));
            writeBytes(dat("DZSN.PNT"), pnt({1, 2, -3}));
            ASSERT_TRUE(LadePntDZSN(g));
        }
        const QByteArray pntBefore = bytes(dat("DZSN.PNT"));
        const QByteArray datBefore = bytes(dat("DZSN.DAT"));
        const QByteArray klassenBefore = bytes(dat("KLALISTN.PNT"));
        const int anzahl = g.DZSN.Anzahl;

        ASSERT_TRUE(SchuelerNeuerSatz(g));
        g.AktSchueler = pupil("Neu", "Nina", c.klasse);
        EXPECT_FALSE(SchuelerEinordnen(g));
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_EQ(dialogs->lastMessage().text, c.message);
        EXPECT_EQ(dialogs->lastMessage().title, "externes Zeugnisprogramm");
        EXPECT_EQ(dialogs->lastMessage().buttons, MsgButtons::Ok);

        // Nothing written, nothing indexed, the number given back.
        EXPECT_EQ(bytes(dat("DZSN.DAT")), datBefore);
        EXPECT_EQ(bytes(dat("KLALISTN.PNT")), klassenBefore);
        EXPECT_EQ(g.DZSN.Anzahl, anzahl);
        ASSERT_TRUE(SichPntDZSN(g));
        EXPECT_EQ(bytes(dat("DZSN.PNT")), pntBefore);
        ASSERT_TRUE(LadePntDZSN(g));
        EXPECT_EQ(g.DZSN.Anzahl, anzahl); // no ghost pupil after the next load

        // The next pupil is numbered as if the refused one had not been there.
        ASSERT_TRUE(SchuelerNeuerSatz(g));
        EXPECT_EQ(g.DZSN.slot(g.DZSN.Pos), c.pupilsIn6b + 3);
        g.AktSchueler = pupil("Neu", "Nils", "5a");
        EXPECT_TRUE(SchuelerEinordnen(g));
        EXPECT_EQ(g.DZSN.Anzahl, anzahl + 1);
    }
}

// A new pupil whose change fails as it writes (the disk refuses his record in place): the data
// set stays without him, in its files and in the index held in memory, so that the index the
// program writes next and the next pupil are as if he had not been there.
TEST_F(Einordnen, AFailedChangeOfANewPupilLeavesTheIndexHeldAsItWas)
{
    struct Verweigern : Dateizugriff {
        bool schreibenAn(const QString&, qint64, const QByteArray&, QString* fehler) override
        {
            if (fehler)
                *fehler = "Der Datenträger verweigert das Schreiben.";
            return false;
        }
    };
    pupilDataSet();
    const QByteArray pntBefore = bytes(dat("DZSN.PNT"));
    const QByteArray klassenBefore = bytes(dat("KLALISTN.PNT"));
    const int anzahl = g.DZSN.Anzahl;
    ASSERT_TRUE(SchuelerNeuerSatz(g));
    g.AktSchueler = pupil("Neu", "Nina", "5a");
    Verweigern verweigern;
    EXPECT_FALSE(SchuelerEinordnen(g, &verweigern));
    ASSERT_FALSE(dialogs->messages().isEmpty());
    EXPECT_TRUE(dialogs->lastMessage().text.endsWith(QString::fromUtf8("Schüler wird nicht eingeordnet!")))
        << dialogs->lastMessage().text.toStdString();
    EXPECT_EQ(g.DZSN.Anzahl, anzahl);
    EXPECT_EQ(bytes(dat("KLALISTN.PNT")), klassenBefore);
    ASSERT_TRUE(SichPntDZSN(g));
    EXPECT_EQ(bytes(dat("DZSN.PNT")), pntBefore);
    ASSERT_TRUE(SchuelerNeuerSatz(g));
    g.AktSchueler = pupil("Neu", "Nils", "5a");
    EXPECT_TRUE(SchuelerEinordnen(g));
    EXPECT_EQ(g.DZSN.Anzahl, anzahl + 1);
    ASSERT_TRUE(LadePntDZSN(g));
    EXPECT_EQ(g.DZSN.Anzahl, anzahl + 1);
}

TEST_F(Einordnen, PupilIsTakenOffTheListWhenTheIndexInsertFails)
{
    pupilDataSet();
    ASSERT_TRUE(SchuelerNeuerSatz(g));
    g.AktSchueler = pupil("Neu", "Nina", "5a");
    // DZSN.DAT cannot be opened: a folder has taken its place.
    QFile::rename(dat("DZSN.DAT"), dat("DZSN.ALT"));
    QDir(g.DatPfad).mkdir("DZSN.DAT");
    EXPECT_FALSE(SchuelerEinordnen(g));
    EXPECT_EQ(dialogs->lastMessage().title, "Disk Error");
    const KlassenSatz k = classRecord(1);
    EXPECT_EQ(k.zahl(KlassenSatz::L_ANZAHL), 2);
    EXPECT_EQ(g.DZSN.Anzahl, 2);
    EXPECT_EQ(g.DZSN.Max, 2);
}

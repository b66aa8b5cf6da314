// The class directory, class pupil lists and the current pupil list filled for the windows.
#include "IndexTest.h"

#include "records/DateiOeffnen.h"
#include "records/dienste/Klassen.h"
#include "records/testing/DatensatzBauer.h"

using namespace velto;
using velto::test::IndexTest;

namespace {

// Fixture for the class directory (KLAVERN.PNT), the class records in KLALISTN.PNT and the lists
// filled from them.
class Klassen : public IndexTest {
protected:
    // Builds one ten-byte directory entry through KlVerzEintrag; concatenated entries make up a
    // KLAVERN.PNT file.
    static QByteArray entry(const QString& name, int satzNr, int pos)
    {
        KlVerzEintrag e;
        e.setText(KlVerzEintrag::KlVerzName, name);
        e.setZahl(KlVerzEintrag::KlVerzSatzNr, satzNr);
        e.setZahl(KlVerzEintrag::KlVerzPos, pos);
        return e.roh();
    }
    void openKeptFiles() { ASSERT_TRUE(StammDateienOeffnen(g)); }

    // Three classes (5a, 6b, 7c) with pupils of several classes sharing family names.
    void dataSet()
    {
        // Pupil record numbers follow the call order: Meier Otto 1, Zander 2, Müller 3, Meier Anna
        // 4, Meiser 5, so class 5a holds 2, 3 and 5.
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.klasse("6b", 6);
        b.klasse("7c", 7);
        b.schueler("6b", "Meier", "Otto", "M");
        b.schueler("5a", "Zander", "Eva", "W");
        b.schueler("5a", QString::fromUtf8("Müller"), "Jan", "M");
        b.schueler("7c", "Meier", "Anna", "W");
        b.schueler("5a", "Meiser", "Tom", "M");
        ASSERT_TRUE(b.schreiben(g.DatPfad));
        openKeptFiles();
        ASSERT_TRUE(KlVerzLaden(g));
        ASSERT_TRUE(LadePntDZSN(g));
    }
};

} // namespace

// --- Directory --------------------------------------------------------------------------

TEST_F(Klassen, DirectoryLoad)
{
    writeBytes(dat("KLAVERN.PNT"), entry("5a", 2, 1) + entry("6b", 1, 2) + entry("ABCDEFGH", 3, 3));
    ASSERT_TRUE(KlVerzLaden(g));
    EXPECT_EQ(g.KlVerzAnzahl, 3);
    // Names come back padded with spaces to eight characters; "ABCDEFGH" fills all eight.
    EXPECT_EQ(g.KlVerzName[1], "5a      ");
    EXPECT_EQ(g.KlVerzName[3], "ABCDEFGH");
    // The record numbers are taken from the entries as written: 5a → 2, 6b → 1, not the entry
    // order.
    EXPECT_EQ(g.KlVerzSatzNr[1], 2);
    EXPECT_EQ(g.KlVerzSatzNr[2], 1);
    EXPECT_EQ(g.KlVerzPos[3], 3);
    // Arrays are sized count + 1 with index 0 unused, so three classes give 4.
    EXPECT_EQ(g.KlVerzOrdnung.size(), 4u);
    EXPECT_FALSE(g.Dateien.istOffen(1)); // the directory file is closed again

    // An empty directory leaves nothing of the data set loaded before.
    writeBytes(dat("KLAVERN.PNT"), QByteArray());
    ASSERT_TRUE(KlVerzLaden(g));
    EXPECT_EQ(g.KlVerzAnzahl, 0);
    // The arrays shrink back to the single unused index 0.
    EXPECT_EQ(g.KlVerzName.size(), 1u);
    EXPECT_EQ(g.KlVerzSatzNr.size(), 1u);
    QString name = "5a";
    EXPECT_EQ(SucheKlasse(name, g.KlVerzName, 3), 0); // even a stale count finds nothing

    // A missing directory is created empty.
    QFile::remove(dat("KLAVERN.PNT"));
    ASSERT_TRUE(KlVerzLaden(g));
    // The missing file is created empty on disk, not just treated as empty in memory.
    EXPECT_TRUE(exists(dat("KLAVERN.PNT")));
    EXPECT_EQ(g.KlVerzAnzahl, 0);
}

TEST_F(Klassen, DirectoryThatCannotBeUsed)
{
    struct Case {
        const char* name;
        QByteArray file;
        bool folder; // KLAVERN.PNT is a folder: it cannot be opened
    };
    QByteArray many;
    // 256 entries, one more than the 255 classes allowed; i % 255 + 1 keeps every record number
    // between 1 and 255.
    for (int i = 1; i <= 256; ++i)
        many += entry(QString::number(i), i % 255 + 1, i % 256);
    const Case cases[] = {
        {"256 entries", many, false},
        {"record number 0", entry("5a", 1, 1) + entry("6b", 0, 2), false},
        {"cannot be opened", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        // Both a file and a folder left by the previous case are removed.
        QFile::remove(dat("KLAVERN.PNT"));
        QDir(g.DatPfad).rmdir("KLAVERN.PNT");
        if (c.folder)
            QDir(g.DatPfad).mkdir("KLAVERN.PNT");
        else
            writeBytes(dat("KLAVERN.PNT"), c.file);
        // The kept files are reopened each time, because a failed load closes them all.
        openKeptFiles();
        EXPECT_FALSE(KlVerzLaden(g));
        EXPECT_EQ(dialogs->messages().size(), 1);
        EXPECT_FALSE(g.Dateien.istOffen(g.DateiNrALDATZ)); // all files closed: the program ends
    }
}

TEST_F(Klassen, DirectoryWriteReplacesTheWholeFile)
{
    // Index 0 is unused; the nine-character name is cut to eight on writing, as the expected bytes
    // show.
    std::vector<QString> namen{"", "5a", "6b", "ABCDEFGHI"};
    std::vector<quint8> nr{0, 3, 1, 2};
    std::vector<quint8> pos{0, 1, 2, 3};
    // 120 bytes of junk stand for twelve old entries; none of them may survive a write of three.
    writeBytes(dat("KLAVERN.PNT"), QByteArray(120, 'x')); // twelve old entries
    ASSERT_TRUE(KlVerzSchreiben(g, namen, nr, pos, 3));
    EXPECT_EQ(bytes(dat("KLAVERN.PNT")), entry("5a", 3, 1) + entry("6b", 1, 2) + entry("ABCDEFGH", 2, 3));

    // Removing a class shortens the file: it does not come back at the next load.
    ASSERT_TRUE(KlVerzSchreiben(g, namen, nr, pos, 2));
    // Only the first count entries are written: 2 → 20 bytes.
    EXPECT_EQ(bytes(dat("KLAVERN.PNT")).size(), 20);
    ASSERT_TRUE(KlVerzLaden(g));
    EXPECT_EQ(g.KlVerzAnzahl, 2);

    ASSERT_TRUE(KlVerzSchreiben(g, namen, nr, pos, 0));
    EXPECT_EQ(bytes(dat("KLAVERN.PNT")).size(), 0);

    // Twelve classes: 120 bytes, position byte k for entry k.
    std::vector<QString> n12(13);
    std::vector<quint8> r12(13), p12(13);
    for (int k = 1; k <= 12; ++k) {
        n12[size_t(k)] = QString("K%1").arg(k);
        // Record numbers run backwards, 12 down to 1, so the position byte cannot simply echo
        // them.
        r12[size_t(k)] = quint8(13 - k);
        p12[size_t(k)] = quint8(k);
    }
    ASSERT_TRUE(KlVerzSchreiben(g, n12, r12, p12, 12));
    const QByteArray b = bytes(dat("KLAVERN.PNT"));
    ASSERT_EQ(b.size(), 120);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(quint8(b.at(10 * (k - 1) + 9)), k);

    // What the format cannot hold is not written.
    const QByteArray before = bytes(dat("KLAVERN.PNT"));
    // A record number of 0 in entry 5 refuses the whole write, and the file keeps its earlier
    // bytes.
    r12[5] = 0;
    EXPECT_FALSE(KlVerzSchreiben(g, n12, r12, p12, 12));
    EXPECT_FALSE(KlVerzSchreiben(g, std::vector<QString>(300), std::vector<quint8>(300, 1), std::vector<quint8>(300, 1), 256));
    EXPECT_EQ(bytes(dat("KLAVERN.PNT")), before);
    // One message for each refused write.
    EXPECT_EQ(dialogs->messages().size(), 2);
}

TEST_F(Klassen, FindClassByName)
{
    const std::vector<QString> namen{"", "5a      ", "7       ", "ABCDEFGH", "5A      "};
    struct Case {
        QString name;
        QString padded;
        int pos;
    };
    const Case cases[] = {
        {"5a", "5a      ", 1},
        {"7", "7       ", 2},
        {"ABCDEFGHI", "ABCDEFGH", 3},
        {"5A", "5A      ", 4}, // names compare by character code
        {" 5a", " 5a     ", 0},
        {"", "        ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString n = c.name;
        // SucheKlasse pads or cuts the name to eight characters in place, then compares it
        // exactly; it returns the 1-based entry or 0.
        EXPECT_EQ(SucheKlasse(n, namen, 4), c.pos);
        EXPECT_EQ(n, c.padded);
    }
    QString n = "5A";
    EXPECT_EQ(SucheKlasse(n, namen, 3), 0); // only the first `anzahl` entries count
}

TEST_F(Klassen, CreateClass)
{
    openKeptFiles();
    for (int i = 1; i <= 4; ++i) {
        g.AktKlasse.leeren();
        // Class i becomes record i of KLALISTN.PNT and gets position i.
        ASSERT_TRUE(KlasseAnlegen(g, QString("K%1").arg(i), quint8(i)));
    }
    // The fifth class keeps the fields the caller left in AktKlasse, with a new empty list.
    g.AktKlasse.leeren();
    g.AktKlasse.setText(KlassenSatz::K_NAME, "9x");
    g.AktKlasse.setText(KlassenSatz::K_LEITUNG, "Herr Alt");
    // This count and the list entry 77 set below must not survive: the new class starts with an
    // empty list.
    g.AktKlasse.setZahl(KlassenSatz::L_ANZAHL, 12);
    g.AktKlasse.setSatzNr(1, 77);
    ASSERT_TRUE(KlasseAnlegen(g, "9x", 5));
    EXPECT_EQ(g.KlVerzAnzahl, 5);
    EXPECT_EQ(g.KlVerzName[5], "9x      ");
    EXPECT_EQ(g.KlVerzSatzNr[5], 5);
    EXPECT_EQ(g.KlVerzPos[5], 5);
    EXPECT_EQ(g.KlVerzOrdnung.size(), 6u);

    // Each created class appends one record of KlassenSatz::Laenge bytes.
    const QByteArray file = bytes(dat("KLALISTN.PNT"));
    ASSERT_EQ(file.size(), 5 * KlassenSatz::Laenge);
    const QByteArray rec5 = file.mid(4 * KlassenSatz::Laenge);
    // The list part after ListeOffset is 348 bytes: all zero except byte 2, which is 255.
    QByteArray list(348, '\0');
    list[2] = char(255);
    EXPECT_EQ(rec5.mid(KlassenSatz::ListeOffset), list);
    // Fields in front of the list are kept from the buffer.
    EXPECT_EQ(readRecord<KlassenSatz>(dat("KLALISTN.PNT"), 5).wert(KlassenSatz::K_LEITUNG), "Herr Alt");
}

TEST_F(Klassen, NoClassBeyond255)
{
    openKeptFiles();
    // The directory is made full by hand: 255 classes, arrays sized 256.
    g.KlVerzAnzahl = 255;
    g.KlVerzName.assign(256, "x");
    g.KlVerzSatzNr.assign(256, 1);
    g.KlVerzPos.assign(256, 1);
    EXPECT_FALSE(KlasseAnlegen(g, "neu", 1));
    EXPECT_EQ(g.KlVerzAnzahl, 255);
    EXPECT_EQ(g.KlVerzName.size(), 256u);
    ASSERT_EQ(dialogs->messages().size(), 1);
    // The refused class writes no record.
    EXPECT_EQ(bytes(dat("KLALISTN.PNT")).size(), 0);
}

// --- Pupil lists ------------------------------------------------------------------------

TEST_F(Klassen, AppendToList)
{
    struct Case {
        int anzahl;
        int afterCount;
        int overflow;
    };
    // 172 is the list's capacity. At 171 the code is appended as entry 172; at 172 the count stays
    // and ueberlauf becomes 1.
    const Case cases[] = {{0, 1, 0}, {171, 172, 0}, {172, 172, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anzahl);
        KlListe codes{};
        for (int i = 1; i <= c.anzahl; ++i)
            codes[size_t(i)] = qint16(i);
        qint16 anzahl = qint16(c.anzahl);
        // A start value of 7 shows that ueberlauf is always set, to 0 when the append succeeds.
        qint16 ueberlauf = 7;
        ListeAnfuegen(999, anzahl, codes, ueberlauf);
        EXPECT_EQ(anzahl, c.afterCount);
        EXPECT_EQ(ueberlauf, c.overflow);
        // On overflow, entry 172 keeps its old code, 172, instead of 999.
        EXPECT_EQ(codes[size_t(c.afterCount)], c.overflow ? c.afterCount : 999);
    }
}

TEST_F(Klassen, RemoveFromList)
{
    struct Case {
        const char* name;
        int satzNr;          // list holds 101..112
        int ordnung, sortiert;
        int count, ordnungAfter, sortiertAfter;
        int removedAt;       // 0: not in the list
    };
    // With ordnung 5, sortiert 12 and 103 removed at position 3: both values drop by one, giving 4
    // and 11. Removing 108 at position 8 keeps ordnung 5. An ordnung of 255 or a sortiert of 0
    // stays unchanged, and an entry behind sortiert (112 with sortiert 10) leaves sortiert at 10.
    const Case cases[] = {
        {"sorted by sex, position 3 among the boys", 103, 5, 12, 11, 4, 11, 3},
        {"sorted by sex, position 8 among the girls", 108, 5, 12, 11, 5, 11, 8},
        {"sorted by name", 103, 255, 12, 11, 255, 11, 3},
        {"never sorted", 103, 5, 0, 11, 5, 0, 3},
        {"entry after the last sort", 112, 5, 10, 11, 5, 10, 12},
        {"number not in the list", 555, 5, 12, 12, 5, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KlListe codes{};
        for (int i = 1; i <= 12; ++i)
            codes[size_t(i)] = qint16(100 + i);
        qint16 anzahl = 12;
        int ordnung = c.ordnung;
        int sortiert = c.sortiert;
        ListenEintragLoeschen(c.satzNr, anzahl, sortiert, ordnung, codes);
        EXPECT_EQ(anzahl, c.count);
        EXPECT_EQ(ordnung, c.ordnungAfter);
        EXPECT_EQ(sortiert, c.sortiertAfter);
        std::vector<int> expected;
        for (int i = 1; i <= 12; ++i)
            if (i != c.removedAt)
                expected.push_back(100 + i);
        std::vector<int> got;
        for (int i = 1; i <= anzahl; ++i)
            got.push_back(codes[size_t(i)]);
        EXPECT_EQ(got, expected);
        if (c.removedAt) {
            // The slot freed at the end of the list is zeroed.
            EXPECT_EQ(codes[12], 0);
        }
    }
}

TEST_F(Klassen, ReadAndWriteAClassList)
{
    dataSet();
    qint16 anzahl = 0;
    KlOrdnung ord;
    KlListe codes{};
    // Class record 1 is 5a, with pupils 2, 3 and 5; the builder's list has ordnung 255 and
    // sortiert 0.
    ASSERT_TRUE(KlListeLesen(g, 1, anzahl, ord, codes));
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(ord.ordnung, 255);
    EXPECT_EQ(ord.sortiert, 0);
    EXPECT_EQ(codes[1], 2);
    EXPECT_EQ(codes[2], 3);
    EXPECT_EQ(codes[3], 5);
    EXPECT_EQ(g.AktKlasse.wert(KlassenSatz::K_NAME), "5a");

    // Another owner changes the class teacher in the meantime: the list write keeps it.
    KlassenSatz k = readRecord<KlassenSatz>(dat("KLALISTN.PNT"), 1);
    k.setText(KlassenSatz::K_LEITUNG, "Frau Neu");
    {
        SatzDatei f;
        ASSERT_TRUE(f.oeffnen(dat("KLALISTN.PNT"), KlassenSatz::Laenge));
        ASSERT_TRUE(f.schreiben(1, k));
    }
    int sortiert = ord.sortiert, ordnung = ord.ordnung;
    // Removing pupil 2 leaves 3, 5 with a count of 2.
    ListenEintragLoeschen(2, anzahl, sortiert, ordnung, codes);
    ord = {3, 2};
    ASSERT_TRUE(KlListeSchreiben(g, 1, anzahl, ord, codes));
    const KlassenSatz after = readRecord<KlassenSatz>(dat("KLALISTN.PNT"), 1);
    EXPECT_EQ(after.wert(KlassenSatz::K_LEITUNG), "Frau Neu");
    EXPECT_EQ(after.zahl(KlassenSatz::L_ANZAHL), 2);
    EXPECT_EQ(after.zahl(KlassenSatz::L_ORDNUNG), 3);
    EXPECT_EQ(after.zahl(KlassenSatz::L_SORTIERT), 2);
    EXPECT_EQ(after.satzNr(1), 3);
    EXPECT_EQ(after.satzNr(2), 5);
    EXPECT_EQ(after.satzNr(3), 5); // the rest of the list is left as it was
}

TEST_F(Klassen, ListsOutOfRangeAreNotUsed)
{
    dataSet();
    struct Case {
        const char* name;
        int count;
        int entry1;
    };
    // Each case damages record 2 (6b): a count outside 0..172, or a first entry of 0 or below.
    const Case cases[] = {{"count above 172", 200, 1}, {"negative count", -1, 1}, {"entry 0", 1, 0}, {"negative entry", 1, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        KlassenSatz k = readRecord<KlassenSatz>(dat("KLALISTN.PNT"), 2);
        k.setZahl(KlassenSatz::L_ANZAHL, c.count);
        k.setSatzNr(1, c.entry1);
        {
            SatzDatei f;
            ASSERT_TRUE(f.oeffnen(dat("KLALISTN.PNT"), KlassenSatz::Laenge));
            ASSERT_TRUE(f.schreiben(2, k));
        }
        qint16 anzahl = 0;
        KlOrdnung ord;
        KlListe codes{};
        // The read is refused with one message.
        EXPECT_FALSE(KlListeLesen(g, 2, anzahl, ord, codes));
        EXPECT_EQ(dialogs->messages().size(), 1);
        TextListe liste;
        EXPECT_FALSE(SchuelerInListe(g, 2, liste));
        // No pupil list is filled from it, so KlSchuelerAnz ends at 0.
        EXPECT_EQ(g.KlSchuelerAnz, 0);
    }
}

// --- Lists for the windows --------------------------------------------------------------

TEST_F(Klassen, ClassAndPupilLists)
{
    dataSet();
    TextListe klassen;
    KlassenInListe(g, klassen);
    // One line for each directory entry, padded names in directory order.
    EXPECT_EQ(klassen.zeilen, (QStringList{"5a      ", "6b      ", "7c      "}));

    TextListe schueler;
    // A stale line, which the fill must replace.
    schueler.hinzufuegen("alt");
    ASSERT_TRUE(SchuelerInListe(g, 1, schueler));
    // Lines follow the class list order, records 2, 3 and 5, not the alphabet: Zander comes before
    // Müller.
    EXPECT_EQ(schueler.zeilen, (QStringList{"Zander Eva", QString::fromUtf8("Müller Jan"), "Meiser Tom"}));
    EXPECT_EQ(schueler.auswahl, 0);
    EXPECT_EQ(g.KlSchuelerAnz, 3);
    EXPECT_EQ(g.KlSchuelerSatzNr[1], 2);
    EXPECT_EQ(g.KlSchuelerSatzNr[2], 3);
    EXPECT_EQ(g.KlSchuelerSatzNr[3], 5);
    EXPECT_EQ(g.DZSN.Pos, 5);
    // After filling, the buffer holds the last pupil read, Meiser, record 5.
    EXPECT_EQ(g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME), "Meiser");

    // A class without pupils: an empty list, nothing selected.
    TextListe keine;
    keine.auswahl = 3;
    g.KlVerzSatzNr[3] = 3;
    KlassenSatz k = readRecord<KlassenSatz>(dat("KLALISTN.PNT"), 3);
    // Record 3 gets an empty list, so class 7c shows no pupils.
    k.neueListe();
    {
        SatzDatei f;
        ASSERT_TRUE(f.oeffnen(dat("KLALISTN.PNT"), KlassenSatz::Laenge));
        ASSERT_TRUE(f.schreiben(3, k));
    }
    ASSERT_TRUE(SchuelerInListe(g, 3, keine));
    EXPECT_TRUE(keine.zeilen.isEmpty());
    // An empty list selects nothing, whatever was selected before.
    EXPECT_EQ(keine.auswahl, -1);
    EXPECT_EQ(g.KlSchuelerAnz, 0);

    // Only three classes are in the directory.
    EXPECT_FALSE(SchuelerInListe(g, 4, keine)); // no such class
}

TEST_F(Klassen, PupilNameSearch)
{
    dataSet();
    TextListe liste;
    QString prefix = "mei";
    EXPECT_EQ(SucheSchueler(g, prefix, liste), 3);
    // The prefix is upper-cased in place and matched against family names in every class.
    EXPECT_EQ(prefix, "MEI");
    const QString fam = QString("Meier").leftJustified(30);
    // Each line is the family name padded to 30, "|", and the first name padded to 20; Meier Anna
    // sorts before Meier Otto.
    EXPECT_EQ(liste.zeilen, (QStringList{fam + "|" + QString("Anna").leftJustified(20),
                                         fam + "|" + QString("Otto").leftJustified(20),
                                         QString("Meiser").leftJustified(30) + "|" + QString("Tom").leftJustified(20)}));
    EXPECT_EQ(liste.auswahl, 0);
    EXPECT_EQ(g.KlSchuelerAnz, 3);
    EXPECT_EQ(g.KlSchuelerSatzNr[1], 4); // Meier Anna, class 7c
    EXPECT_EQ(g.KlSchuelerSatzNr[2], 1); // Meier Otto, class 6b
    EXPECT_EQ(g.KlSchuelerSatzNr[3], 5); // Meiser Tom, class 5a

    prefix = QString::fromUtf8("mü");
    // The upper-casing also covers the umlaut: "mü" finds Müller, record 3.
    EXPECT_EQ(SucheSchueler(g, prefix, liste), 1);
    EXPECT_EQ(g.KlSchuelerSatzNr[1], 3);

    // No hit: a message, and the current list stays as it was.
    TextListe leer;
    prefix = "X";
    EXPECT_EQ(SucheSchueler(g, prefix, leer), 0);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage().text, QString::fromUtf8("Keinen Schüler gefunden!"));
    EXPECT_EQ(dialogs->lastMessage().title, QString::fromUtf8("Schülersuche"));
    // KlSchuelerAnz keeps the 1 from the previous search.
    EXPECT_EQ(g.KlSchuelerAnz, 1);
    EXPECT_TRUE(leer.zeilen.isEmpty());
}

TEST_F(Klassen, PupilSearchWithMoreHitsThanTheOldListHeld)
{
    DatensatzBauer b;
    for (int k = 0; k < 3; ++k)
        b.klasse(QString("K%1").arg(k), 5);
    // Pupil i becomes record i+1, spread over classes K0 to K2; Zorn, record 331, does not match
    // the prefix.
    for (int i = 0; i < 330; ++i)
        b.schueler(QString("K%1").arg(i % 3), "Schulz", QString("Kind%1").arg(i, 3, 10, QChar('0')), "W");
    b.schueler("K0", "Zorn", "Ida", "W");
    ASSERT_TRUE(b.schreiben(g.DatPfad));
    openKeptFiles();
    ASSERT_TRUE(KlVerzLaden(g));
    ASSERT_TRUE(LadePntDZSN(g));
    TextListe liste;
    QString prefix = "Schulz";
    EXPECT_EQ(SucheSchueler(g, prefix, liste), 330);
    EXPECT_EQ(liste.anzahl(), 330);
    EXPECT_EQ(g.KlSchuelerAnz, 330);
    // Index 0 is unused, so 330 hits need at least 331 entries.
    ASSERT_GE(g.KlSchuelerSatzNr.size(), 331u);
    EXPECT_EQ(g.KlSchuelerSatzNr[1], 1);
    EXPECT_EQ(g.KlSchuelerSatzNr[330], 330);
    EXPECT_TRUE(liste.zeilen.last().contains("Kind329"));
}

TEST_F(Klassen, LargerValue)
{
    struct Case {
        double a, b;
        int result;
    };
    // The larger value is rounded, with halves going to the even neighbour (2.5 → 2, 3.5 → 4),
    // then clamped to -32768..32767.
    const Case cases[] = {{3, 7, 7}, {7, 7, 7}, {7, 3, 7}, {-2, -5, -2}, {2.5, 1, 2}, {3.5, 1, 4}, {1e6, 0, 32767}, {-1e6, -2e6, -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(GroessererWert(c.a, c.b), c.result) << c.a << " " << c.b;
}

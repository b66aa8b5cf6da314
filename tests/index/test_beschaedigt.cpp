// Damaged pupil indexes and class directories: read, but locked for writing with the message
// that sends the user to the reorganisation, so that no new pupil can overwrite a live one
// and no class list is written through a directory that mixes classes up.
#include "IndexTest.h"

#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DatensatzBauer.h"

using namespace velto;
using velto::test::IndexTest;

namespace {

// Each case in this fixture calls datensatz() first, so every loop pass starts from the same valid
// files before one of them is overwritten with damaged bytes.
class Beschaedigt : public IndexTest {
protected:
    // Classes 5a, 6b, 7c (records 1-3); pupils 1 and 2 live, 3 deleted: DZSN.PNT 1, 2, -3.
    void datensatz()
    {
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.klasse("6b", 6);
        b.klasse("7c", 7);
        b.schueler("5a", "Adler", "Eva", "W");
        b.schueler("6b", "Berg", "Tom", "M");
        // Status "*" makes pupil 3 a deleted record, and its number sits negated behind the live
        // part of DZSN.PNT, as the first test asserts.
        b.schueler("5a", "Cramer", "Jan", "M")->setText(SchuelerSatz::SATZSTATUS, "*");
        ASSERT_TRUE(b.schreiben(g.DatPfad));
    }

    // The tests check substrings of this text, because one message carries the file name, the
    // reason and the pointer to the reorganisation.
    QString letzteMeldung() { return dialogs->lastMessage().text; }

    // Allocation comes first: if the locked index refuses a number, the buffer is never filled and
    // SchuelerEinordnen is never reached.
    bool neuerSchueler()
    {
        if (!SchuelerNeuerSatz(g))
            return false;
        g.AktSchueler = pupil("Neu", "Nina", "5a");
        return SchuelerEinordnen(g);
    }
};

} // namespace

TEST_F(Beschaedigt, SoundIndexWithAFreedRecordLoads)
{
    datensatz();
    // Records 1 and 2 are live; -3 is the freed number 3 behind them.
    ASSERT_EQ(slotsOf(bytes(dat("DZSN.PNT"))), (std::vector<int>{1, 2, -3}));
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    EXPECT_FALSE(g.DZSN.Gesperrt);
    EXPECT_FALSE(g.KlVerzGesperrt);
    EXPECT_TRUE(dialogs->messages().isEmpty());
    // The freed number is reused.
    ASSERT_TRUE(neuerSchueler());
    // slot(Pos) is the record number at the new pupil's place: the freed 3, not a fresh 4.
    EXPECT_EQ(g.DZSN.slot(g.DZSN.Pos), 3);
}

TEST_F(Beschaedigt, PupilIndexThatContradictsItselfOrItsDataFileIsLocked)
{
    // fall names the case, pnt is written over DZSN.PNT, and grund must appear in the load's
    // message.
    const struct {
        const char* fall;
        QByteArray pnt;
        const char* grund;
    } faelle[] = {
        {"all 0xFF", QByteArray(6, char(0xFF)), "mehrfach"},
        {"freed slot names a live pupil", pnt({1, -2, -3}), "nennt den gültigen Satz 2"},
        {"number twice", pnt({1, 1, -3}), "mehrfach"},
        {"number beyond DZSN.DAT", pnt({1, 2, 4, -3}), "hat nur 3 Sätze"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The good files are rewritten on each pass; only then is the damaged index put over
        // DZSN.PNT.
        datensatz();
        writeBytes(dat("DZSN.PNT"), f.pnt);
        const QByteArray daten = bytes(dat("DZSN.DAT"));
        const QByteArray liste = bytes(dat("KLALISTN.PNT"));
        // After this clear, the last message is the one from the load below.
        dialogs->clear();

        EXPECT_EQ(LadeDaten(g), LadeErgebnis::Fehler);
        EXPECT_TRUE(g.DZSN.Gesperrt);
        EXPECT_TRUE(letzteMeldung().contains("DZSN.PNT ist fehlerhaft")) << qPrintable(letzteMeldung());
        EXPECT_TRUE(letzteMeldung().contains(QString::fromUtf8(f.grund))) << qPrintable(letzteMeldung());
        EXPECT_TRUE(letzteMeldung().contains("Reorganisation"));

        // Nothing can be filed through it, and nothing was written.
        EXPECT_FALSE(neuerSchueler());
        // Saving the locked index is refused too, so the damaged DZSN.PNT stays byte for byte as
        // written.
        EXPECT_FALSE(SichPntDZSN(g));
        EXPECT_EQ(bytes(dat("DZSN.PNT")), f.pnt);
        EXPECT_EQ(bytes(dat("DZSN.DAT")), daten);
        EXPECT_EQ(bytes(dat("KLALISTN.PNT")), liste);
    }
}

TEST_F(Beschaedigt, ClassDirectoryThatDisagreesWithTheClassRecordsIsLocked)
{
    datensatz();
    const QByteArray gut = bytes(dat("KLAVERN.PNT"));
    // Three classes of ten bytes each.
    ASSERT_EQ(gut.size(), 30);
    auto mitSatzNr = [&](int eintrag, int satzNr) {
        QByteArray b = gut;
        // Entry k starts at byte (k-1)*10, and byte 8 holds its class-record number; for example,
        // entry 2 → byte 18.
        b[(eintrag - 1) * 10 + 8] = char(satzNr);
        return b;
    };
    const struct {
        const char* fall;
        QByteArray verz;
        int klassen;
        const char* grund;
    } faelle[] = {
        {"truncated in an entry", gut.left(25), 2, "kein Vielfaches von 10"},
        {"a class record named twice", mitSatzNr(2, 1), 3, "Klassen-Satznummer 1 steht mehrfach"},
        {"a record beyond KLALISTN.PNT", mitSatzNr(3, 4), 3, "hat nur 3 Sätze"},
        {"a class record left out", gut.left(20), 2, "nennt 2 Klassen"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        datensatz();
        writeBytes(dat("KLAVERN.PNT"), f.verz);
        const QByteArray liste = bytes(dat("KLALISTN.PNT"));
        const QByteArray daten = bytes(dat("DZSN.DAT"));
        dialogs->clear();

        // Read, so that the classes can still be seen ...
        ASSERT_NE(LadeDaten(g), LadeErgebnis::Beenden);
        // Only whole entries count: 25 bytes give 2, and the shortened 20-byte file gives 2
        // against three class records.
        EXPECT_EQ(g.KlVerzAnzahl, f.klassen);
        EXPECT_TRUE(g.KlVerzGesperrt);
        EXPECT_TRUE(letzteMeldung().contains("KLAVERN.PNT ist fehlerhaft")) << qPrintable(letzteMeldung());
        EXPECT_TRUE(letzteMeldung().contains(QString::fromUtf8(f.grund))) << qPrintable(letzteMeldung());
        EXPECT_TRUE(letzteMeldung().contains("Reorganisation"));

        // ... but neither the directory nor a pupil list is written through it.
        EXPECT_FALSE(KlVerzSchreiben(g, g.KlVerzName, g.KlVerzSatzNr, g.KlVerzPos, g.KlVerzAnzahl));
        KlListe codes{};
        qint16 anzahl = 0;
        KlOrdnung ordnung;
        // Reading a class list still works; only writing through the locked directory is refused.
        ASSERT_TRUE(KlListeLesen(g, 1, anzahl, ordnung, codes));
        EXPECT_FALSE(KlListeSchreiben(g, 1, anzahl, ordnung, codes));
        EXPECT_FALSE(neuerSchueler());
        // Still the two live pupils: the refused insert added none.
        EXPECT_EQ(g.DZSN.Anzahl, 2);
        EXPECT_EQ(bytes(dat("KLAVERN.PNT")), f.verz);
        EXPECT_EQ(bytes(dat("KLALISTN.PNT")), liste);
        EXPECT_EQ(bytes(dat("DZSN.DAT")), daten);
    }
}

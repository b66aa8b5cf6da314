// What the entry window asks of a large school's data folder: opening it on a pupil who has
// no remark file yet (the move to him) reads the folder once at most, not once per file looked
// for, and so does his first save, which writes his eleven files, and the next pupil's window,
// which finds what was written meanwhile; a save asks once whether the folder held is still
// there. Counted as the process asks the system.
#include "EntryFixture.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "reporttext/Bemerkungsdateien.h"
#include "platform/journal/OrdnerNamen.h"
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <utility>

using namespace velto;
using namespace velto::testing;

namespace {

class Ordnerlesungen : public EntryFixture {
protected:
    void SetUp() override
    {
        TestAnwendung();
        EntryFixture::SetUp();
        for (const char* name : {"Dorn", "Eich"})
            b.schueler(QStringLiteral("3/a"), QString::fromLatin1(name), QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        laden(1);
        andereAnlegen(0, andere());
        ordnerZaehlen(daten);
    }
    // How many remark files of a school's other classes the folder holds from the start.
    virtual int andere() const { return 2000; }

    // The remark files of a school's other classes, from number `ab` to before `bis`.
    void andereAnlegen(int ab, int bis)
    {
        for (int i = ab; i < bis; ++i) {
            QFile f(daten + BemerkungsdateiName(QStringLiteral("J"), QStringLiteral("K%1").arg(i / 330),
                                                i / 11 % 30 + 1, QStringLiteral("Anders"), i % 11));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1 x}");
        }
    }

    std::unique_ptr<EinstellungsFenster> fensterAuf(int pos)
    {
        waehlen(pos);
        auto f = std::make_unique<EinstellungsFenster>(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
        EXPECT_TRUE(f->laden(0, "Zeugnis_G_ZZ3_JZ34"));
        return f;
    }

    QStringList bemerkungsdateien(int pos) const
    {
        return QDir(daten).entryList({QStringLiteral("J_3-a_%1_*").arg(pos)}, QDir::Files);
    }
};

} // namespace

TEST_F(Ordnerlesungen, EinSchuelerOhneBemerkungsdateienKostetJeVorgangEineLesung)
{
    ASSERT_TRUE(bemerkungsdateien(4).isEmpty());
    Aufrufe vorher = aufrufe();
    auto f = fensterAuf(4);
    // Once at most: on a local disk a reading an earlier operation left, kept true by a watch,
    // may serve.
    EXPECT_LE((aufrufe() - vorher).listungen, 1) << "opening the window on him";
    f->feld(9)->control()->setText(QStringLiteral("Kim liest gern."));

    vorher = aufrufe();
    ASSERT_TRUE(f->speichern()) << dialoge->lastMessage().text.toStdString();
    EXPECT_LE((aufrufe() - vorher).listungen, 1) << "his first save";
    EXPECT_EQ(bemerkungsdateien(4).size(), 11);
    f.reset();

    // The next pupil's window, and this pupil's window then finds his files.
    vorher = aufrufe();
    f = fensterAuf(5);
    EXPECT_LE((aufrufe() - vorher).listungen, 1) << "the next pupil";
    f = fensterAuf(4);
    EXPECT_EQ(f->feld(9)->control()->text(), QStringLiteral("Kim liest gern."));
}

// Whether the data folder held is still the folder held is asked once for a save, however many
// files it looks at, reads and writes there (each look a round trip on a network share): his
// first save, which makes his eleven files, and a save of one field changed.
TEST_F(Ordnerlesungen, EinSpeichernFragtEinmalNachDemGehaltenenOrdner)
{
    auto f = fensterAuf(4);
    const struct {
        const char* was;
        QString text;
    } faelle[] = {{"his first save", QStringLiteral("Kim liest gern.")},
                  {"a save of one field", QStringLiteral("Kim liest gern und viel.")}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        f->feld(9)->control()->setText(fall.text);
        const Aufrufe vorher = aufrufe();
        ASSERT_TRUE(f->speichern()) << dialoge->lastMessage().text.toStdString();
        EXPECT_EQ((aufrufe() - vorher).ordnerStats, 1);
    }
    EXPECT_EQ(bemerkungsdateien(4).size(), 11);
}

// A save finds each file's place once and hands it on: the folders it looks up from a path are
// a few for the save, none per file it reads or writes and none per step that names a file
// again (the remark files it reads to compare are found from the folder of the first it reads,
// its change acts on the places it found as it began). His first save, which makes his eleven
// files, and a save of one field changed cost the same; a lookup added per step or per file
// fails it.
TEST_F(Ordnerlesungen, EinSpeichernSchlaegtJedeDateiEinmalNach)
{
    auto f = fensterAuf(4);
    const struct {
        const char* was;
        QString text;
        long long hoechstens;
    } faelle[] = {{"his first save", QStringLiteral("Kim liest gern."), 6},
                  {"a save of one field", QStringLiteral("Kim liest gern und viel."), 6}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        f->feld(9)->control()->setText(fall.text);
        const Aufrufe vorher = aufrufe();
        ASSERT_TRUE(f->speichern()) << dialoge->lastMessage().text.toStdString();
        EXPECT_LE((aufrufe() - vorher).pfade, fall.hoechstens);
    }
    EXPECT_EQ(bemerkungsdateien(4).size(), 11);
}

namespace {

// The same data set without other files at first.
class GrosserOrdner : public Ordnerlesungen {
protected:
    int andere() const override { return 0; }
    void TearDown() override
    {
        OrdnerBeobachtenErlauben(true);
        Ordnerlesungen::TearDown();
    }

    // A save of one field, after one before it: the names of folders it looked at and its
    // listings of the data folder.
    std::pair<quint64, long> einFeldSpeichern(EinstellungsFenster& f)
    {
        static int runde = 0;
        f.feld(9)->control()->setText(QStringLiteral("Vorab %1.").arg(++runde));
        EXPECT_TRUE(f.speichern()) << dialoge->lastMessage().text.toStdString();
        f.feld(9)->control()->setText(QStringLiteral("Runde %1.").arg(++runde));
        const quint64 namen = OrdnerNamenBesucht();
        const Aufrufe vorher = aufrufe();
        EXPECT_TRUE(f.speichern()) << dialoge->lastMessage().text.toStdString();
        return {OrdnerNamenBesucht() - namen, (aufrufe() - vorher).listungen};
    }
};

} // namespace

// A save of one field finds the names it needs (the waiting line and the journals the write lock
// looks for, the pupil's files) without looking at every name of the data folder: with the
// reading a watch keeps, it looks at as many names beside 20,000 other files as beside none; on
// a share, where no watch keeps a reading, it reads the folder once at most.
TEST_F(GrosserOrdner, EinSpeichernSiehtNurDieNamenDieEsBraucht)
{
    auto f = fensterAuf(1);
    const auto [ohneAndere, listungenOhne] = einFeldSpeichern(*f);
    andereAnlegen(0, 20000);
    const auto [mitAnderen, listungenMit] = einFeldSpeichern(*f);
    std::printf("names looked at by a save of one field: %llu beside no other file, %llu beside 20,000\n",
                (unsigned long long)ohneAndere, (unsigned long long)mitAnderen);
    EXPECT_LE(mitAnderen, ohneAndere + 8);
    EXPECT_LE(listungenOhne, 1);
    EXPECT_LE(listungenMit, 1);

    OrdnerBeobachtenErlauben(false);
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(einFeldSpeichern(*f).second, 1) << i;
}

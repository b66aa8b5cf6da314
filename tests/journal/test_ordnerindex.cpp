// One reading of a folder for an operation: a name is found whatever its case, inside an
// OrdnerIndexKlammer as outside it; the klammer reads the folder once however many names it is
// asked for, the write lock's pass over the folder counts as that reading, nested klammern
// share it, and without a watch the next operation reads the folder again; every write of the
// operation keeps the index true; outputs are synced as data and their folder once for the
// operation. On a local file system a watch keeps a reading true between operations, the write
// lock's look included. The listings and syncs are counted as the process asks the
// system for them.
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/Dateinamen.h"
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>


#include <functional>
#include <thread>
#include <optional>
#include <vector>

using namespace velto;
namespace zaehlung = velto::testing;

namespace {

void datei(const QString& pfad, const QByteArray& inhalt = "x")
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    f.write(inhalt);
}

QString u(const char* s) { return QString::fromUtf8(s); }

class OrdnerIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ordner = tmp.path() + u("/daten/");
        QDir().mkpath(ordner);
        zaehlung::ordnerZaehlen(ordner);
        // As on a network share, where no watch hears of other machines' changes; the
        // watched folder has its own tests below.
        OrdnerBeobachtenErlauben(false);
    }
    void TearDown() override { OrdnerBeobachtenErlauben(true); }

    long listungen() const { return zaehlung::aufrufe().listungen; }

    // One operation: the name asked for as it finds it, and the folder's readings it cost.
    using Antwort = std::pair<std::optional<QString>, long>;
    Antwort vorgang(const char* gefragt)
    {
        const long vorher = listungen();
        const OrdnerIndexKlammer klammer;
        std::optional<QString> name = NameImOrdner(ordner, u(gefragt));
        return {name, listungen() - vorher};
    }
    static Antwort da(const char* name, long lesungen) { return {u(name), lesungen}; }
    static Antwort fehlt(long lesungen) { return {std::nullopt, lesungen}; }

    // What another program changes between two operations, and what is then found.
    struct Aenderung {
        const char* was;
        std::function<void()> tun;
        const char* gefragt;
        std::optional<const char*> gefunden;
    };
    // Those of any folder (the folder holds "J_3a_4_Alt_0.RTF").
    std::vector<Aenderung> aenderungen()
    {
        return {
            {"in anderer Schreibweise angelegt", [&] { datei(ordner + u("J_3A_4_NEU_0.rtf")); }, "J_3a_4_Neu_0.RTF",
             "J_3A_4_NEU_0.rtf"},
            {"entfernt", [&] { QFile::remove(ordner + u("J_3A_4_NEU_0.rtf")); }, "J_3a_4_Neu_0.RTF", std::nullopt},
            {"umbenannt",
             [&] { ASSERT_TRUE(QFile::rename(ordner + u("J_3a_4_Alt_0.RTF"), ordner + u("J_3a_4_alt_1.rtf"))); },
             "J_3a_4_Alt_1.RTF", "J_3a_4_alt_1.rtf"},
            {"eigener Schreibvorgang",
             [&] {
                 const OrdnerIndexKlammer klammer;
                 EXPECT_EQ(NameImOrdner(ordner, u("eigen.txt")), std::nullopt);
                 QString fehler;
                 ASSERT_TRUE(DateiErsetzen(ordner + u("Eigen.TXT"), "e", &fehler)) << fehler.toStdString();
             },
             "EIGEN.txt", "Eigen.TXT"},
        };
    }
    Antwort erwartet(const Aenderung& a, long lesungen) const
    {
        return a.gefunden ? da(*a.gefunden, lesungen) : fehlt(lesungen);
    }

    // The operation's own writes, renames and removals, each asked for after it in one
    // klammer: found as they stand, the folder read once.
    void eigeneSchreibvorgaenge()
    {
        datei(ordner + u("Bempers.DAT"));
        // A work folder the program made (only such a folder it empties).
        ASSERT_TRUE(OffenerOrdner::unterordner(OffenerOrdner::eintreten(ordner), u("arbeit"), true));
        datei(ordner + u("arbeit/Alt.RTF"));
        Dateizugriff& fs = StandardDateizugriff();
        QString fehler;
        const long vorher = listungen();
        const OrdnerIndexKlammer klammer;
        EXPECT_EQ(DateiPfad(ordner + u("Neu.RTF")).toStdString(), (ordner + u("Neu.RTF")).toStdString()); // not there
        EXPECT_EQ(DateiPfad(ordner + u("arbeit/ALT.rtf")).toStdString(), (ordner + u("arbeit/Alt.RTF")).toStdString());
        struct Schritt {
            const char* was;
            std::function<bool()> tun;
            const char* gefragt;
            std::optional<const char*> gefunden;
        };
        const Schritt schritte[] = {
            {"geschrieben", [&] { return fs.schreiben(ordner + u("Neu.RTF"), "neu", &fehler); }, "NEU.rtf", "Neu.RTF"},
            {"umbenannt weg", [&] { return fs.umbenennen(ordner + u("Neu.RTF"), ordner + u("Anders.RTF"), &fehler); },
             "neu.rtf", std::nullopt},
            {"umbenannt hin", [] { return true; }, "ANDERS.RTF", "Anders.RTF"},
            {"zweiter Name", [&] { return fs.verknuepfen(ordner + u("Anders.RTF"), ordner + u("Zweit.RTF"), &fehler); },
             "zweit.rtf", "Zweit.RTF"},
            {"entfernt", [&] { return fs.entfernen(ordner + u("Anders.RTF")); }, "anders.rtf", std::nullopt},
            {"ersetzt", [&] { return DateiErsetzen(ordner + u("Ersetzt.TXT"), "e", &fehler); }, "ERSETZT.txt", "Ersetzt.TXT"},
            {"Ausgabeordner angelegt",
             [&] { return bool(AusgabeOrdner::oeffnen(ordner, u("Zeugnisdokument_5a"), true)); }, "ZEUGNISDOKUMENT_5A",
             "Zeugnisdokument_5a"},
            {"Ausgabe geschrieben", [&] { return AusgabeOrdner::oeffnen(ordner, {}, false).schreiben(u("Liste.pdf"), "%PDF", &fehler); },
             "LISTE.PDF", "Liste.pdf"},
            {"Ausgabe entfernt", [&] { return AusgabeOrdner::oeffnen(ordner, {}, false).entfernen(u("Liste.pdf"), &fehler); },
             "liste.pdf", std::nullopt},
            {"Ordner geleert", [&] { return OrdnerSicherLeeren(OffenerOrdner::eintreten(ordner + u("arbeit")), OrdnerLeerenArt::Leeren, &fehler); },
             "arbeit/alt.rtf", std::nullopt},
        };
        for (const Schritt& s : schritte) {
            SCOPED_TRACE(s.was);
            ASSERT_TRUE(s.tun()) << fehler.toStdString();
            const QString gefragt = ordner + u(s.gefragt);
            const qsizetype schnitt = gefragt.lastIndexOf(QLatin1Char('/')) + 1;
            EXPECT_EQ(DateiPfad(gefragt).toStdString(),
                      (gefragt.left(schnitt) + (s.gefunden ? u(*s.gefunden) : gefragt.mid(schnitt))).toStdString());
        }
        EXPECT_EQ(listungen() - vorher, 1);
    }

    QTemporaryDir tmp;
    QString ordner;
};

} // namespace

// Names as a Windows data set spells them: each is found whatever the case it is asked in,
// the one spelt exactly so first, else the first in the order of its characters; a name that
// differs in more than case, or is not there, is not. A klammer answers exactly as a
// listing of the folder does.
TEST_F(OrdnerIndex, EinNameWirdOhneRuecksichtAufGrossschreibungGefunden)
{
    for (const char* n : {"Bempers.DAT", "J_5a_3_Müller_1.RTF", "A.dat", "a.DAT", "Kelvin.txt", "Straße.txt"})
        datei(ordner + u(n));
    QDir().mkpath(ordner + u("Zeugnisdokument_5a"));
    struct Fall {
        const char* gefragt;
        std::optional<const char*> gefunden;
    };
    const Fall faelle[] = {
        {"BEMPERS.DAT", "Bempers.DAT"},
        {"bempers.dat", "Bempers.DAT"},
        {"Bempers.DAT", "Bempers.DAT"},
        {"j_5A_3_MÜLLER_1.rtf", "J_5a_3_Müller_1.RTF"}, // letters beyond ASCII fold as well
        {"a.DAT", "a.DAT"},                              // the exact spelling first
        {"a.dat", "A.dat"},                              // else the first of the others
        {"zeugnisdokument_5A", "Zeugnisdokument_5a"},    // a folder is a name of the folder too
        {"\u212Aelvin.TXT", "Kelvin.txt"},               // the Kelvin sign folds to k
        {"STRASSE.txt", std::nullopt},                   // ß is not ss
        {"Bempers.DA", std::nullopt},
        {"FEHLT.RTF", std::nullopt},
    };
    const auto fragen = [&](const char* wo) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(wo) + ": " + f.gefragt);
            const std::optional<QString> name = NameImOrdner(ordner, u(f.gefragt));
            EXPECT_EQ(name.has_value(), f.gefunden.has_value());
            if (name && f.gefunden) {
                EXPECT_EQ(name->toStdString(), *f.gefunden);
            }
            // The program's own lookup: a name not there keeps the spelling it was asked in.
            EXPECT_EQ(DateiPfad(ordner + u(f.gefragt)).toStdString(),
                      (ordner + (f.gefunden ? u(*f.gefunden) : u(f.gefragt))).toStdString());
        }
    };
    fragen("ohne Klammer");
    const OrdnerIndexKlammer klammer;
    fragen("in der Klammer");
}

// However many names an operation asks for, present or missing, the folder is read once; the
// next operation reads it again and so sees what another program wrote in between.
TEST_F(OrdnerIndex, EineKlammerLiestDenOrdnerEinmal)
{
    for (int i = 0; i < 2000; ++i)
        datei(ordner + u("J_7b_%1_Anders_0.RTF").arg(i));
    datei(ordner + u("Bempers.DAT"));
    const long vorher = listungen();
    {
        const OrdnerIndexKlammer klammer;
        for (int feld = 0; feld < 11; ++feld) {
            EXPECT_FALSE(DateiVorhanden(ordner + u("J_3a_4_Neu_%1.RTF").arg(feld)));
            EXPECT_EQ(DateiPfad(ordner + u("BEMPERS.DAT")).toStdString(), (ordner + u("Bempers.DAT")).toStdString());
        }
        EXPECT_EQ(listungen() - vorher, 1);
    }
    // Another program, between two operations.
    datei(ordner + u("J_3A_4_NEU_0.rtf"));
    {
        const OrdnerIndexKlammer klammer;
        EXPECT_EQ(DateiPfad(ordner + u("J_3a_4_Neu_0.RTF")).toStdString(), (ordner + u("J_3A_4_NEU_0.rtf")).toStdString());
        EXPECT_FALSE(DateiVorhanden(ordner + u("J_3a_4_Neu_1.RTF")));
    }
    EXPECT_EQ(listungen() - vorher, 2);
}

// The write lock reads the folder once it holds it (for the line of those waiting and the
// changes left over): within a klammer that pass is the operation's reading, and a klammer
// opened within another is part of it.
TEST_F(OrdnerIndex, DerDurchgangDerSperreUndInnereKlammernLesenNichtNochEinmal)
{
    datei(ordner + u("Bempers.DAT"));
    datei(ordner + u("VELTO-WARTET-1.TXT"));
    const long vorher = listungen();
    {
        const OrdnerIndexKlammer aussen;
        const QList<QStringList> namen = OrdnerNamenMitPraefixen(ordner, {u("velto-wartet-")}, false);
        EXPECT_EQ(namen.value(0), QStringList{u("VELTO-WARTET-1.TXT")});
        {
            const OrdnerIndexKlammer innen;
            EXPECT_EQ(NameImOrdner(ordner, u("bempers.dat")), u("Bempers.DAT"));
            EXPECT_EQ(NameImOrdner(ordner, u("fehlt.rtf")), std::nullopt);
        }
        EXPECT_EQ(NameImOrdner(ordner, u("BEMPERS.DAT")), u("Bempers.DAT"));
        EXPECT_EQ(listungen() - vorher, 1);
    }
    // Over: each question reads the folder.
    EXPECT_EQ(NameImOrdner(ordner, u("fehlt.rtf")), std::nullopt);
    EXPECT_EQ(listungen() - vorher, 2);
}

// What the operation writes, renames or removes is known to its index at once: a file it made
// is found in any case, one it removed is not, a file it names anew gets the name as the program
// spells it; and the folder is still read only once.
TEST_F(OrdnerIndex, DieEigenenSchreibvorgaengeHaltenDenIndexWahr)
{
    eigeneSchreibvorgaenge();
}

// A folder's names without its folders, for those who take only files: links count as what
// they lead to, a link that leads nowhere is no folder.
TEST_F(OrdnerIndex, NamenOhneOrdner)
{
    datei(ordner + u("Datei.RTF"));
    QDir().mkpath(ordner + u("Unterordner"));
    ASSERT_TRUE(QFile::link(ordner + u("Datei.RTF"), ordner + u("LinkAufDatei")));
    ASSERT_TRUE(QFile::link(ordner + u("Unterordner"), ordner + u("LinkAufOrdner")));
    ASSERT_TRUE(QFile::link(ordner + u("nirgends"), ordner + u("LinkInsLeere")));
    const auto sortiert = [](QStringList l) {
        l.sort();
        return l;
    };
    const QStringList dateien = {u("Datei.RTF"), u("LinkAufDatei"), u("LinkInsLeere")};
    const QStringList alle = sortiert(dateien + QStringList{u("LinkAufOrdner"), u("Unterordner")});
    EXPECT_EQ(sortiert(NamenImOrdner(ordner, true)), dateien);
    EXPECT_EQ(sortiert(NamenImOrdner(ordner)), alle);
    const OrdnerIndexKlammer klammer;
    EXPECT_EQ(sortiert(NamenImOrdner(ordner, true)), dateien);
    EXPECT_EQ(sortiert(NamenImOrdner(ordner)), alle);
    // A file the operation wrote where nothing stood is one of its files.
    ASSERT_TRUE(StandardDateizugriff().schreiben(ordner + u("Neu.RTF"), "n", nullptr));
    EXPECT_EQ(sortiert(NamenImOrdner(ordner, true)), sortiert(dateien + QStringList{u("Neu.RTF")}));
}

// An output's content is synced as data; the rename that put it in place is made durable by
// one sync of its folder, at the end of the operation, for all its outputs there, and at once
// for an output outside an operation. The folder the outputs made is synced as data once more:
// its line on the run's book in the account's state folder, before it stands at its name. The
// run's own folder each output waits in before it takes its name costs no sync: it lives for one
// output and only this account enters it.
TEST_F(OrdnerIndex, AusgabenAlsDatenGesichertIhrOrdnerEinmalJeVorgang)
{
    zaehlung::syncsUnterscheiden();
    QString fehler;
    const zaehlung::Aufrufe vorher = zaehlung::aufrufe();
    {
        const OrdnerIndexKlammer klammer;
        for (int i = 0; i < 3; ++i) {
            const AusgabeOrdner o = AusgabeOrdner::oeffnen(ordner, u("Zeugnisdokument_5a"), true);
            ASSERT_TRUE(o.schreiben(u("Karte%1.pdf").arg(i), "%PDF", &fehler)) << fehler.toStdString();
        }
        const zaehlung::Aufrufe im = zaehlung::aufrufe() - vorher;
        EXPECT_EQ(im.datenSyncs, 3 + 1);
        EXPECT_EQ(im.ordnerSyncs, 0);
        EXPECT_EQ(im.syncs, 3 + 1);
    }
    const zaehlung::Aufrufe lauf = zaehlung::aufrufe() - vorher;
    EXPECT_EQ(lauf.ordnerSyncs, 1);
    EXPECT_EQ(lauf.syncs, 4 + 1);
    ASSERT_TRUE(AusgabeSchreiben(ordner, u("Zeugnisdokument_5a/Einzeln.pdf"), "%PDF", &fehler)) << fehler.toStdString();
    const zaehlung::Aufrufe einzeln = zaehlung::aufrufe() - vorher - lauf;
    EXPECT_EQ(einzeln.datenSyncs, 1);
    EXPECT_EQ(einzeln.ordnerSyncs, 1);
    EXPECT_EQ(einzeln.syncs, 2);
}

// The names that begin alike (a pupil's place among the remark files of a school), asked once
// per card of a run: within a klammer from its reading, whatever their case, with what the
// operation wrote or removed since, and without a folder of that beginning; outside a klammer
// the folder as it stands. Asked again and again, the folder is read once.
TEST_F(OrdnerIndex, NamenMitGleichemAnfangAusDemIndex)
{
    for (const char* n : {"J_8b_3_Adler_1.RTF", "j_8B_3_Berg_0.rtf", "J_8b_31_Conrad_1.RTF", "J_8b_4_Dorn_1.RTF"})
        datei(ordner + u(n));
    QDir().mkpath(ordner + u("J_8b_3_Ordner"));
    for (int i = 0; i < 500; ++i)
        datei(ordner + u("J_7a_%1_Anders_0.RTF").arg(i));
    const QStringList erwartet = {u("J_8b_31_Conrad_1.RTF"), u("J_8b_3_Adler_1.RTF"), u("j_8B_3_Berg_0.rtf")};
    EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("J_8b_3"), true), erwartet);
    EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("j_8b_3"), false),
              (QStringList{u("J_8b_31_Conrad_1.RTF"), u("J_8b_3_Adler_1.RTF"), u("J_8b_3_Ordner"), u("j_8B_3_Berg_0.rtf")}));
    const long vorher = listungen();
    {
        const OrdnerIndexKlammer klammer;
        for (int karte = 0; karte < 30; ++karte)
            EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("J_8B_3"), true), erwartet);
        ASSERT_TRUE(StandardDateizugriff().schreiben(ordner + u("J_8b_3_Eich_2.RTF"), "e", nullptr));
        ASSERT_TRUE(StandardDateizugriff().entfernen(ordner + u("j_8B_3_Berg_0.rtf")));
        EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("J_8b_3"), true),
                  (QStringList{u("J_8b_31_Conrad_1.RTF"), u("J_8b_3_Adler_1.RTF"), u("J_8b_3_Eich_2.RTF")}));
        EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("J_9"), true), QStringList());
        EXPECT_EQ(listungen() - vorher, 1);
    }
}

// A class named with an umlaut, its files written decomposed by a share of another system:
// the names that begin with the composed prefix are found, in any case, by the reading of one
// operation and by a pass of its own, and a decomposed prefix finds the composed names.
TEST_F(OrdnerIndex, NamenMitGleichemAnfangInJederNormalform)
{
    const QString zerlegt = u("J_Ko\u0308_3_Adler_1.RTF").normalized(QString::NormalizationForm_D);
    datei(ordner + zerlegt);
    datei(ordner + u("J_K\u00d6_3_Berg_0.rtf"));
    datei(ordner + u("J_Ko_3_Conrad_1.RTF"));
    const QStringList erwartet = {zerlegt, u("J_K\u00d6_3_Berg_0.rtf")};
    EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("J_K\u00f6_3_"), true), erwartet);
    EXPECT_EQ(OrdnerNamenMitPraefix(ordner, u("J_K\u00f6_3_"), false), erwartet);
    EXPECT_EQ(OrdnerNamenMitPraefix(ordner, u("J_Ko\u0308_3_").normalized(QString::NormalizationForm_D), false),
              erwartet);
    {
        const OrdnerIndexKlammer klammer;
        EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("j_k\u00f6_3_"), true), erwartet);
        EXPECT_EQ(OrdnerNamenMitPraefix(ordner, u("J_K\u00d6_3_"), false), erwartet);
    }
}

// A folder is one folder however its path is spelt (with or without its closing "/", doubled
// or "." and ".." steps): one reading answers them all, and what the operation wrote through
// one spelling is found through another.
TEST_F(OrdnerIndex, EinOrdnerWieAuchImmerSeinPfadGeschriebenIst)
{
    QDir().mkpath(ordner + u("arbeit"));
    datei(ordner + u("Bempers.DAT"));
    const QString ohne = ordner.chopped(1);
    const QStringList schreibweisen = {ordner, ohne, ohne + u("//"), ordner + u("./"), ordner + u("arbeit/../"),
                                       tmp.path() + u("//daten"), tmp.path() + u("/./daten/.")};
    const long vorher = listungen();
    const OrdnerIndexKlammer klammer;
    for (const QString& wie : schreibweisen) {
        SCOPED_TRACE(wie.toStdString());
        EXPECT_EQ(NameImOrdner(wie, u("bempers.dat")), u("Bempers.DAT"));
        EXPECT_EQ(NameImOrdner(wie, u("fehlt.rtf")), std::nullopt);
    }
    ASSERT_TRUE(StandardDateizugriff().schreiben(ohne + u("//./Neu.RTF"), "n", nullptr));
    for (const QString& wie : schreibweisen)
        EXPECT_EQ(NameImOrdner(wie, u("NEU.rtf")), u("Neu.RTF")) << wie.toStdString();
    EXPECT_EQ(listungen() - vorher, 1);
}

// Where no watch keeps a reading true (a network share), each operation reads the folder, even
// one nobody changed since the last.
TEST_F(OrdnerIndex, OhneWacheLiestJedeOperationDenOrdner)
{
    datei(ordner + u("Bempers.DAT"));
    zaehlung::ordnerZaehlen(ordner);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1)) << i;
}

namespace {

class BeobachteterOrdner : public OrdnerIndex {
protected:
    void SetUp() override
    {
        OrdnerIndex::SetUp();
        OrdnerBeobachtenErlauben(true);
    }
};

} // namespace

// On a local file system the folder is read once: every later operation, however the folder
// changed meanwhile and whoever changed it, finds it as it stands through the watch.
TEST_F(BeobachteterOrdner, JedeAenderungWirdOhneNeueLesungGesehen)
{
    datei(ordner + u("Bempers.DAT"));
    datei(ordner + u("J_3a_4_Alt_0.RTF"));
    EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1));
    std::vector<Aenderung> alle = aenderungen();
    alle.push_back({"umbenannt, alter Name", [] {}, "J_3a_4_Alt_0.RTF", std::nullopt});
    alle.push_back({"Ordner angelegt", [&] { QDir().mkpath(ordner + u("Zeugnisdokument_3a")); }, "ZEUGNISDOKUMENT_3A",
                    "Zeugnisdokument_3a"});
    alle.push_back({"angelegt und wieder entfernt",
                    [&] {
                        datei(ordner + u("Kurz.TXT"));
                        QFile::remove(ordner + u("Kurz.TXT"));
                    },
                    "kurz.txt", std::nullopt});
    for (const Aenderung& a : alle) {
        SCOPED_TRACE(a.was);
        a.tun();
        EXPECT_EQ(vorgang(a.gefragt), erwartet(a, 0));
    }
}

// A reading its watch keeps learns the operation's own writes from the watch: asked after each,
// it answers as the folder stands, the folder read once.
TEST_F(BeobachteterOrdner, DieEigenenSchreibvorgaengeHaltenDenIndexWahr)
{
    eigeneSchreibvorgaenge();
}

// A folder where files come and go under ever new names (the side files of every change), kept
// by its watch over many operations, own and another program's, answers as it stands: each name
// there is found and listed, each gone is not, and no operation reads it again.
TEST_F(BeobachteterOrdner, VieleNamenKommenUndGehenUndDieLesungBleibtWahr)
{
    datei(ordner + u("Bempers.DAT"));
    EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1));
    Dateizugriff& fs = StandardDateizugriff();
    QString fehler;
    const long vorher = listungen();
    for (int i = 0; i < 300; ++i) {
        const QString name = ordner + u("Neben-%1.TMP").arg(i);
        // Every third stays; the even ones written and removed by the operation itself, the odd
        // ones by another program.
        const OrdnerIndexKlammer klammer;
        if (i % 2 == 0) {
            ASSERT_TRUE(fs.schreiben(name, "n", &fehler)) << fehler.toStdString();
            ASSERT_EQ(NameImOrdner(ordner, u("neben-%1.tmp").arg(i)), u("Neben-%1.TMP").arg(i));
            if (i % 3 != 0)
                ASSERT_TRUE(fs.entfernen(name));
        } else {
            datei(name);
            if (i % 3 != 0)
                QFile::remove(name);
        }
    }
    const OrdnerIndexKlammer klammer;
    QStringList erwartet;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const bool bleibt = i % 3 == 0;
        if (bleibt)
            erwartet << u("Neben-%1.TMP").arg(i);
        EXPECT_EQ(NameImOrdner(ordner, u("NEBEN-%1.tmp").arg(i)),
                  bleibt ? std::optional<QString>(u("Neben-%1.TMP").arg(i)) : std::nullopt);
    }
    erwartet.sort();
    EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("neben-"), true), erwartet);
    EXPECT_EQ(NameImOrdner(ordner, u("BEMPERS.dat")), u("Bempers.DAT"));
    EXPECT_EQ(listungen() - vorher, 0);
}

// Kept by its watch, a reading keeps its names in order: a question by prefix answers as a pass
// over the folder does (whatever the case, in any normal form, two names alike but for case,
// a name that is the prefix itself), after names came and went by the operation's own writes and
// another program's, and after so many went that the reading was made smaller; and it looks at
// the names of that prefix and one more, however many others the folder holds.
TEST_F(BeobachteterOrdner, NamenMitGleichemAnfangAusDerGeordnetenLesung)
{
    const QString zerlegt = u("J_Ko\u0308_3_Adler_1.RTF").normalized(QString::NormalizationForm_D);
    for (const QString& n : {u("VELTO-W1.TXT"), u("velto-w2.txt"), u("VELTO-ANWESEND.TXT"), u(".velto-journal"),
                             u(".velto-journal-sperre.AB"), u("J_8b_3_Adler_1.RTF"), u("j_8B_3_Berg_0.rtf"),
                             u("J_8b_31_Conrad_1.RTF"), u("J_8b_"), zerlegt, u("J_K\u00d6_3_Berg_0.rtf"),
                             u("J_Ko_3_Conrad_1.RTF"), u("Bempers.DAT"), u("BEMPERS.DAT"), u("a"), u("A"), u("ab")})
        datei(ordner + n);
    QDir().mkpath(ordner + u("J_8b_3_Ordner"));
    const QStringList praefixe = {u("velto-w"), u("VELTO-"), u(".velto-journal"), u("J_8b_3"), u("j_8b_3_"), u("J_8b_"),
                                  u("J_K\u00f6_3_"), u("J_Ko\u0308_3_").normalized(QString::NormalizationForm_D),
                                  u("J_Ko"), u("a"), u("bempers.dat"), u("BEMPERS.DAT.alt"), u("x"), u("J_8b_3_Adler_1.RTF")};
    // The answers of the kept reading against those of a pass of their own (outside a klammer).
    const auto vergleichen = [&](const char* wann) {
        SCOPED_TRACE(wann);
        QList<QStringList> mitOrdnern, ohneOrdner;
        for (const QString& p : praefixe) {
            mitOrdnern << OrdnerNamenMitPraefix(ordner, p, true);
            ohneOrdner << OrdnerNamenMitPraefix(ordner, p, false);
        }
        const long vorher = listungen();
        const OrdnerIndexKlammer klammer;
        for (qsizetype i = 0; i < praefixe.size(); ++i) {
            SCOPED_TRACE(praefixe[i].toStdString());
            EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, praefixe[i], false), mitOrdnern[i]);
            EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, praefixe[i], true), ohneOrdner[i]);
        }
        EXPECT_EQ(listungen() - vorher, 0);
    };
    EXPECT_EQ(vorgang("bempers.dat"), da("BEMPERS.DAT", 1));
    vergleichen("as read");
    Dateizugriff& fs = StandardDateizugriff();
    QString fehler;
    {
        const OrdnerIndexKlammer klammer;
        ASSERT_TRUE(fs.schreiben(ordner + u("velto-w3.TXT"), "w", &fehler)) << fehler.toStdString();
        ASSERT_TRUE(fs.schreiben(ordner + u("J_K\u00f6_3_Dorn_2.RTF"), "d", &fehler)) << fehler.toStdString();
        ASSERT_TRUE(fs.entfernen(ordner + u("VELTO-W1.TXT")));
        ASSERT_TRUE(fs.entfernen(ordner + u("J_K\u00d6_3_Berg_0.rtf")));
        EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u("VELTO-W"), false), (QStringList{u("velto-w2.txt"), u("velto-w3.TXT")}));
    }
    datei(ordner + u("J_8B_3_Eich_0.RTF"));
    QFile::remove(ordner + u("j_8B_3_Berg_0.rtf"));
    datei(ordner + u("VELTO-W1.TXT"));
    vergleichen("after own writes and another program's");
    // Names that come and go, more than a quarter of the reading: it is made smaller.
    for (int i = 0; i < 200; ++i) {
        const OrdnerIndexKlammer klammer;
        const QString name = ordner + u(".velto-tmp-%1.neu").arg(i);
        if (i % 2 == 0) {
            ASSERT_TRUE(fs.schreiben(name, "n", &fehler)) << fehler.toStdString();
            EXPECT_EQ(NamenImOrdnerMitPraefix(ordner, u(".velto-tmp-%1.").arg(i), false), QStringList{QFileInfo(name).fileName()});
            ASSERT_TRUE(fs.entfernen(name));
        } else {
            datei(name);
            QFile::remove(name);
        }
    }
    vergleichen("after many names came and went");

    // Beside five thousand other names: a question looks at its own names and one more.
    for (int i = 0; i < 5000; ++i)
        datei(ordner + u("J_K%1_%2_Anders_0.RTF").arg(i / 30).arg(i % 30 + 1));
    vergleichen("beside five thousand other names");
    const OrdnerIndexKlammer klammer;
    for (const QString& p : {u("velto-w"), u(".velto-journal"), u("J_8b_3_"), u("x")}) {
        SCOPED_TRACE(p.toStdString());
        const quint64 vorher = OrdnerNamenBesucht();
        const QStringList namen = NamenImOrdnerMitPraefix(ordner, p, false);
        EXPECT_LE(OrdnerNamenBesucht() - vorher, quint64(namen.size()) + 1);
    }
}

// The write lock's look at the folder, which must see it as it stands (a program that began
// waiting a moment ago), is answered from the watched reading without a pass.
TEST_F(BeobachteterOrdner, DerBlickDerSperreSiehtDenOrdnerWieErJetztIst)
{
    datei(ordner + u("Bempers.DAT"));
    EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1));
    datei(ordner + u("VELTO-WARTET-7.TXT"));
    QDir().mkpath(ordner + u("velto-wartet-ordner"));
    const long vorher = listungen();
    const OrdnerIndexKlammer klammer;
    EXPECT_EQ(OrdnerNamenMitPraefixen(ordner, {u("velto-wartet-"), u("bempers")}, false),
              (QList<QStringList>{{u("VELTO-WARTET-7.TXT")}, {u("Bempers.DAT")}}));
    datei(ordner + u("velto-wartet-8.txt"));
    EXPECT_EQ(OrdnerNamenMitPraefix(ordner, u("VELTO-WARTET-"), true),
              (QStringList{u("VELTO-WARTET-7.TXT"), u("velto-wartet-8.txt"), u("velto-wartet-ordner")}));
    EXPECT_EQ(listungen() - vorher, 0);
}

// Where the watch loses track the folder is read anew: the folder moved away and another put at
// its path, more changes at once than the system keeps for a watch.
TEST_F(BeobachteterOrdner, WoDieWacheDieSpurVerliertWirdNeuGelesen)
{
    datei(ordner + u("Bempers.DAT"));
    EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1));
    ASSERT_TRUE(QDir().rename(ordner, tmp.path() + u("/alt")));
    QDir().mkpath(ordner);
    datei(ordner + u("Neu.DAT"));
    zaehlung::ordnerZaehlen(ordner);
    EXPECT_EQ(vorgang("bempers.dat"), fehlt(1));
    EXPECT_EQ(vorgang("neu.dat"), da("Neu.DAT", 0));

    QFile grenze(u("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(grenze.open(QIODevice::ReadOnly));
    const long behalten = grenze.readAll().trimmed().toLong();
    ASSERT_GT(behalten, 0);
    for (long i = 0; i <= behalten / 2; ++i) {
        datei(ordner + u("Kurz.TXT"));
        QFile::remove(ordner + u("Kurz.TXT"));
    }
    datei(ordner + u("Zuletzt.TXT"));
    EXPECT_EQ(vorgang("zuletzt.txt"), da("Zuletzt.TXT", 1));
    EXPECT_EQ(vorgang("kurz.txt"), fehlt(0));
}

// A reading lent to one operation while its watch loses track, and the folder read anew by an
// operation of another thread meanwhile (the system gives the new reading the same watch): each
// goes back to its own place, so that the stale reading is dropped and the new one, kept true by
// the watch, serves the next operations without a pass.
TEST_F(BeobachteterOrdner, JedeLesungGehtAnIhrenEigenenPlatzZurueck)
{
    datei(ordner + u("Bempers.DAT"));
    EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1));
    QFile grenze(u("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(grenze.open(QIODevice::ReadOnly));
    const long behalten = grenze.readAll().trimmed().toLong();
    {
        const OrdnerIndexKlammer erste;
        EXPECT_EQ(NameImOrdner(ordner, u("bempers.dat")), u("Bempers.DAT"));
        for (long i = 0; i <= behalten / 2; ++i) {
            datei(ordner + u("Kurz.TXT"));
            QFile::remove(ordner + u("Kurz.TXT"));
        }
        // Made when the system keeps no more events for the watch: the first reading never
        // learns of it.
        datei(ordner + u("Verloren.TXT"));
        Antwort zweite;
        std::thread([&] { zweite = vorgang("bempers.dat"); }).join();
        EXPECT_EQ(zweite, da("Bempers.DAT", 1));
    }
    EXPECT_EQ(vorgang("verloren.txt"), da("Verloren.TXT", 0));
    datei(ordner + u("Neu.TXT"));
    EXPECT_EQ(vorgang("neu.txt"), da("Neu.TXT", 0));
}

// Two names swapped by another program (renameat2 with RENAME_EXCHANGE, as "mv --exchange" and
// sync tools do): the watch tells "moved from" for both names, each of which stands there still.
// Both are found in another spelling afterwards, whether the swap fell between two operations or
// into one that had the reading, and a name really moved away is gone.
TEST_F(BeobachteterOrdner, ZweiVertauschteNamenBleibenBeideDa)
{
    const auto tauschen = [&](const char* a, const char* b) {
        ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(ordner + u(a)).constData(), AT_FDCWD,
                              QFile::encodeName(ordner + u(b)).constData(), RENAME_EXCHANGE),
                  0);
    };
    datei(ordner + u("j_1a_1_bauer_1.rtf"), "Bauer");
    datei(ordner + u("j_1a_2_cem_1.rtf"), "Cem");
    EXPECT_EQ(vorgang("J_1a_1_Bauer_1.RTF"), da("j_1a_1_bauer_1.rtf", 1));
    tauschen("j_1a_1_bauer_1.rtf", "j_1a_2_cem_1.rtf");
    EXPECT_EQ(vorgang("J_1a_1_Bauer_1.RTF"), da("j_1a_1_bauer_1.rtf", 0));
    EXPECT_EQ(vorgang("J_1A_2_CEM_1.RTF"), da("j_1a_2_cem_1.rtf", 0));
    {
        const OrdnerIndexKlammer klammer;
        EXPECT_EQ(NameImOrdner(ordner, u("J_1A_2_CEM_1.RTF")), u("j_1a_2_cem_1.rtf"));
        tauschen("j_1a_2_cem_1.rtf", "j_1a_1_bauer_1.rtf");
    }
    EXPECT_EQ(vorgang("J_1a_1_Bauer_1.RTF"), da("j_1a_1_bauer_1.rtf", 0));
    EXPECT_EQ(vorgang("J_1A_2_CEM_1.RTF"), da("j_1a_2_cem_1.rtf", 0));
    QStringList namen = NamenImOrdner(ordner, true);
    namen.sort();
    EXPECT_EQ(namen, (QStringList{u("j_1a_1_bauer_1.rtf"), u("j_1a_2_cem_1.rtf")}));
    ASSERT_TRUE(QFile::rename(ordner + u("j_1a_2_cem_1.rtf"), tmp.path() + u("/cem.rtf")));
    EXPECT_EQ(vorgang("J_1A_2_CEM_1.RTF"), fehlt(0));
}

// The folder's name swapped for a link to another folder while its watch is being set, and
// swapped back before the watch would be checked: the watch is on the folder that was opened and
// read, never on the other one, so a name made in the folder afterwards is found, and nothing
// made in the other folder is.
TEST_F(BeobachteterOrdner, EinTauschBeimSetzenDerWacheLenktSieNichtAb)
{
    datei(ordner + u("Bempers.DAT"));
    const QString weg = tmp.path() + u("/weg");
    const QString anders = tmp.path() + u("/anders");
    ASSERT_TRUE(QDir().mkpath(anders));
    const QString o = QDir::cleanPath(ordner);
    int schritte = 0;
    setWacheSchrittHaken([&](bool gesetzt) {
        ++schritte;
        if (!gesetzt) {
            ASSERT_TRUE(QDir().rename(o, weg));
            ASSERT_TRUE(QFile::link(anders, o));
        } else {
            ASSERT_TRUE(QFile::remove(o));
            ASSERT_TRUE(QDir().rename(weg, o));
        }
    });
    EXPECT_EQ(vorgang("bempers.dat"), da("Bempers.DAT", 1));
    setWacheSchrittHaken({});
    EXPECT_EQ(schritte, 2);
    datei(ordner + u("Neu.DAT"));
    datei(anders + u("/Fremd.DAT"));
    EXPECT_EQ(vorgang("neu.dat").first, u("Neu.DAT"));
    EXPECT_EQ(vorgang("fremd.dat"), fehlt(0));
    // Set again on the folder as it stands, the watch keeps the reading true.
    datei(ordner + u("Zwei.DAT"));
    EXPECT_EQ(vorgang("zwei.dat"), da("Zwei.DAT", 0));
}

// A path goes to the system as the very bytes QFile::encodeName gives it, whether it is short
// and of ASCII alone (narrowed on the stack, sixteen units at a time and the rest one by one)
// or not: letters beyond ASCII in either normal form, a path too long for the stack.
TEST(Dateinamen, AlsBytesWieQtSieKodiert)
{
    const QString lang = u("/tmp/") + QString(600, QLatin1Char('a'));
    const QString faelle[] = {
        QString(),
        u("x"),
        u("J_3a_1.RTF"),                                         // shorter than sixteen units
        u("/tmp/daten/J_3a_12_Mustermann_Kim_0.RTF"),            // sixteen at a time, a rest
        u("/tmp/daten/0123456789abcdefghijk"),                   // sixteen at a time, no rest
        u("/tmp/daten/J_3ä_1_Müller_0.RTF"),                     // composed
        u("/tmp/daten/J_3a\u0308_1_Mu\u0308ller_0.RTF"),        // decomposed
        u("/tmp/daten/\u00ff\u0100.txt"),                       // past Latin-1
        lang,                                                    // too long for the stack
        lang + u("ö"),
    };
    for (const QString& pfad : faelle) {
        SCOPED_TRACE(pfad.toStdString());
        const QByteArray qt = QFile::encodeName(pfad);
        EXPECT_EQ(DateinameBytes(pfad), qt);
        const SystemPfad system(pfad);
        EXPECT_EQ(system.size(), qt.size());
        EXPECT_EQ(QByteArray(system.constData()), qt);
    }
}

// The file systems whose readings a watch keeps between operations: those this machine's kernel
// alone changes; a network share, a FUSE file system and an overlay (whose layers another writer
// may change beneath it) are read for each operation.
TEST(Dateisysteme, NurWasDieseMaschineAlleinAendertWirdBeobachtet)
{
    const struct {
        const char* was;
        quint64 typ;
        bool beobachtet;
    } faelle[] = {
        {"ext4", 0xEF53, true},       {"xfs", 0x58465342, true},       {"btrfs", 0x9123683E, true},
        {"tmpfs", 0x01021994, true},  {"nfs", 0x6969, false},          {"cifs", 0xFF534D42, false},
        {"smb2", 0xFE534D42, false},  {"smb", 0x517B, false},          {"fuse", 0x65735546, false},
        {"overlay", 0x794C7630, false}, {"9p", 0x01021997, false},     {"ceph", 0x00C36400, false},
        {"ocfs2", 0x7461636F, false}, {"gfs2", 0x01161970, false},     {"afs", 0x5346414F, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(DateisystemBeobachtet(f.typ), f.beobachtet) << f.was;
}

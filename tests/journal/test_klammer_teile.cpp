// A change in place that keeps parts of a file keeps and checksums those bytes only, whatever the
// size of the file; parts whose new bytes are known when the change begins (two records of one
// file, a record beyond the end the caller made room for just before) come back wholly old or
// wholly new after a kill at any step; a file beyond the bound of its kind is refused where the
// change opens it, before a byte of it is copied. Work is counted in bytes read and written.
#include "journal/Absturz.h"
#include "common/Prozessausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
using namespace velto::testing;

namespace {

using Abbild = QMap<QString, QByteArray>;

constexpr qint64 kGiB = qint64(1) << 30;

class KlammerTeile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ordner = QDir::cleanPath(tmp.path());
    }
    void TearDown() override { setDatenDateiGrenze({}); }
    QString pfad(const QString& name) const { return ordner + QLatin1Char('/') + name; }
    void schreiben(const QString& name, const QByteArray& inhalt) { ASSERT_TRUE(DateiSchreiben(pfad(name), inhalt)); }
    Abbild abbild() const
    {
        Abbild m;
        for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(fi.filePath());
            m.insert(fi.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        }
        return m;
    }
    void zuruecksetzen(const Abbild& m)
    {
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        for (auto it = m.begin(); it != m.end(); ++it)
            schreiben(it.key(), it.value());
    }
    // The change `aendern` over Satz.DAT holding `alt` and Satz.PNT "alt" (the folder kept in
    // `vorher`): run whole, in more than six steps, it leaves `neu` and "neu" (kept in `nachher`).
    // Killed at each of those steps, each time from `vorher`, the recovery the next load makes
    // finds the folder as before, as after, or as before with Satz.DAT holding one of `auchSatz`,
    // and says nothing else.
    void ganzUndBeiJedemSchrittGetoetet(const std::function<void(Dateizugriff&)>& aendern, const QByteArray& alt,
                                        const QByteArray& neu, const QList<QByteArray>& auchSatz = {})
    {
        schreiben("Satz.DAT", alt);
        schreiben("Satz.PNT", "alt");
        vorher = abbild();
        Absturz zaehlen;
        aendern(zaehlen);
        nachher = abbild();
        ASSERT_EQ(nachher.value("Satz.DAT"), neu);
        ASSERT_EQ(nachher.value("Satz.PNT"), "neu");
        ASSERT_GT(zaehlen.operationen, 6);
        QList<Abbild> erlaubt{vorher, nachher};
        for (const QByteArray& satz : auchSatz) {
            Abbild m = vorher;
            m.insert("Satz.DAT", satz);
            erlaubt << m;
        }
        for (int k = 0; k <= zaehlen.operationen; ++k) {
            SCOPED_TRACE(k);
            zuruecksetzen(vorher);
            Absturz tod(k);
            aendern(tod);
            const JournalBericht b = JournalWiederherstellen(ordner);
            EXPECT_NE(b.ergebnis, JournalBericht::Fehler) << qPrintable(b.fehler);
            EXPECT_NE(b.ergebnis, JournalBericht::Abgelehnt) << qPrintable(JournalMeldung(b, ordner));
            const Abbild jetzt = abbild();
            EXPECT_TRUE(erlaubt.contains(jetzt))
                << qPrintable(QString::fromLatin1(jetzt.value("Satz.DAT"))) << ' ' << qPrintable(QStringList(jetzt.keys()).join(", "));
        }
    }
    QTemporaryDir tmp;
    QString ordner;
    Abbild vorher, nachher;
};

} // namespace

// Two records of one file and a third beyond its end (room made for it by the caller just
// before, as a new record is), with a whole file beside them.
TEST_F(KlammerTeile, PartsKnownAtTheBeginningComeBackWhollyOldOrNewAfterAKillAtAnyStep)
{
    const auto aendern = [this](Dateizugriff& fs) {
        if (!fs.schreibenAnOhneWarten(pfad("Satz.DAT"), 12, "****", nullptr))
            return;
        AenderungsKlammer k(ordner, QStringLiteral("Teile"), &fs);
        if (!k.beginnen(QList<KlammerTeil>{{pfad("Satz.DAT"), 0, 4, QByteArray("1111")},
                                           {pfad("Satz.DAT"), 8, 4, QByteArray("3333")},
                                           {pfad("Satz.DAT"), 12, 4, QByteArray("4444")},
                                           {pfad("Satz.PNT"), -1, 0, QByteArray("neu")}}))
            return;
        if (k.schreibenAn(pfad("Satz.DAT"), 0, "1111") && k.schreibenAn(pfad("Satz.DAT"), 8, "3333")
            && k.schreibenAn(pfad("Satz.DAT"), 12, "4444") && k.schreiben(pfad("Satz.PNT"), "neu"))
            k.abschliessen();
    };
    // The room made before the change is no part of it: it stays, its record deleted.
    ASSERT_NO_FATAL_FAILURE(ganzUndBeiJedemSchrittGetoetet(aendern, "AAAABBBBCCCC", "1111BBBB33334444", {"AAAABBBBCCCC****"}));
    // Written by the file system, the copies, the new file and the journal wait for the disk
    // together, and so do the new bytes: no write of one part rewrites what the journal knows of
    // another.
    zuruecksetzen(vorher);
    const Aufrufe davor = aufrufe();
    aendern(StandardDateizugriff());
    EXPECT_LE((aufrufe() - davor).syncs, 5);
    EXPECT_EQ(abbild(), nachher);
}

// Parts found only while the change runs (the records a rewrite turns out to change): their old
// bytes kept and named in the journal before any is written, they come back wholly old or wholly
// new with the rest of the change after a kill at any step. One that overlaps a part the change
// holds is refused, and nothing of it kept.
TEST_F(KlammerTeile, PartsTakenInWhileTheChangeRunsComeBackWithTheRestAfterAKillAtAnyStep)
{
    const auto aendern = [this](Dateizugriff& fs) {
        AenderungsKlammer k(ordner, QStringLiteral("Umstellen"), &fs);
        if (!k.beginnen(QStringList{pfad("Satz.PNT")}) || !k.schreiben(pfad("Satz.PNT"), "neu"))
            return;
        if (!k.dazunehmen({{pfad("Satz.DAT"), 4, 4, QByteArray("2222")}, {pfad("Satz.DAT"), 12, 4, QByteArray("4444")}}))
            return;
        if (k.schreibenAn(pfad("Satz.DAT"), 4, "2222") && k.schreibenAn(pfad("Satz.DAT"), 12, "4444"))
            k.abschliessen();
    };
    ASSERT_NO_FATAL_FAILURE(ganzUndBeiJedemSchrittGetoetet(aendern, "AAAABBBBCCCCDDDD", "AAAA2222CCCC4444"));
    zuruecksetzen(vorher);
    {
        AenderungsKlammer k(ordner, QStringLiteral("Doppelt"));
        ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{pfad("Satz.DAT"), 0, 8}}));
        QString fehler;
        EXPECT_FALSE(k.dazunehmen({{pfad("Satz.DAT"), 4, 4, QByteArray("xxxx")}}, &fehler));
        EXPECT_FALSE(fehler.isEmpty());
        EXPECT_TRUE(k.zuruecknehmen());
    }
    EXPECT_EQ(abbild(), vorher);
}

// Parts of one file in a journal: each copy stands for its own bytes, so that two parts on one
// byte (or a part of a file the journal also keeps whole) would undo each other: such a journal
// is refused as it is read.
TEST_F(KlammerTeile, AJournalReadsPartsOfOneFileOnlyWhereTheyDoNotOverlap)
{
    const auto teil = [](const char* ziel, qint64 ab, qint64 laenge, const char* alt) {
        JournalEintrag e;
        e.hatteAlt = true;
        e.ziel = QString::fromLatin1(ziel);
        e.alt = AustauschNebenPraefix + QString::fromLatin1(alt);
        e.ab = ab;
        e.altSumme = JournalPruefsummeVon(QByteArray(laenge, 'x'));
        e.neuSumme = JournalPruefsummeVon(QByteArray(laenge, 'y'));
        return e;
    };
    const struct {
        const char* was;
        QList<JournalEintrag> eintraege;
        bool lesbar;
    } faelle[] = {
        {"side by side", {teil("A.DAT", 0, 4, "a0"), teil("A.DAT", 4, 4, "a4")}, true},
        {"apart, in any order", {teil("A.DAT", 8, 4, "a8"), teil("A.DAT", 0, 4, "a0")}, true},
        {"one byte shared", {teil("A.DAT", 0, 4, "a0"), teil("A.DAT", 3, 4, "a3")}, false},
        {"the same part twice", {teil("A.DAT", 4, 4, "a4"), teil("a.dat", 4, 4, "b4")}, false},
        {"whole and part", {teil("A.DAT", -1, 4, "ganz"), teil("A.DAT", 0, 4, "a0")}, false},
        {"part and whole", {teil("A.DAT", 0, 4, "a0"), teil("A.DAT", -1, 4, "ganz")}, false},
        {"parts of two files", {teil("A.DAT", 0, 4, "a0"), teil("B.DAT", 0, 4, "b0")}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        JournalPlan plan;
        plan.beschreibung = QStringLiteral("Teile");
        plan.eintraege = f.eintraege;
        JournalPlan gelesen;
        EXPECT_EQ(JournalLesen(JournalText(plan), gelesen), f.lesbar);
        EXPECT_EQ(JournalPlanLesbar(plan), f.lesbar);
    }
}

// A record of a sparse file of a gibibyte: the change reads and writes its record and its
// journal, never the file.
TEST_F(KlammerTeile, APartOfAHugeFileIsCopiedAndChecksummedAlone)
{
    {
        QFile f(pfad("GROSS.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kGiB));
    }
    const qint64 ab = kGiB / 2;
    for (const bool bekannt : {false, true}) {
        SCOPED_TRACE(bekannt);
        const Aufrufe vorher = aufrufe();
        {
            AenderungsKlammer k(ordner, QStringLiteral("Ein Satz"));
            ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{
                {pfad("GROSS.DAT"), ab, 4, bekannt ? std::optional<QByteArray>("NEU!") : std::nullopt}}));
            ASSERT_TRUE(k.schreibenAn(pfad("GROSS.DAT"), ab, "NEU!"));
            ASSERT_TRUE(k.abschliessen());
        }
        const Aufrufe a = aufrufe() - vorher;
        EXPECT_LT(a.gelesen, 64 * 1024);
        EXPECT_LT(a.geschrieben, 64 * 1024);
    }
}

// With the bounds of a data set's files given, a whole file of the change beyond its kind's
// bound is refused when the change begins, naming the file and the bound, before a byte of it
// is copied or checksummed; nothing of the change is left.
TEST_F(KlammerTeile, AWholeFileBeyondItsBoundIsRefusedWhenTheChangeBegins)
{
    DatenordnerEintragen(ordner);
    setDatenDateiGrenze({[](const QString& name) { return name == QStringLiteral("BEMPERS.DAT") ? qint64(2621360) : -1; },
                         [](const QString&) { return QStringLiteral("32.767 Bemerkungszeilen zu 80 Bytes"); }});
    {
        QFile f(pfad("BEMPERS.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kGiB));
    }
    const auto namen = [this] { return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList vorher = namen();
    QString fehler;
    const Aufrufe davor = aufrufe();
    {
        AenderungsKlammer k(ordner, QStringLiteral("Ganz"));
        EXPECT_FALSE(k.beginnen(QStringList{pfad("BEMPERS.DAT")}, &fehler));
    }
    const Aufrufe a = aufrufe() - davor;
    EXPECT_LT(a.gelesen, 64 * 1024);
    EXPECT_LT(a.geschrieben, 64 * 1024);
    EXPECT_TRUE(fehler.contains(QStringLiteral("BEMPERS.DAT"))) << qPrintable(fehler);
    EXPECT_TRUE(fehler.contains(QStringLiteral("größer als 2621360 Bytes (32.767 Bemerkungszeilen zu 80 Bytes)")))
        << qPrintable(fehler);
    EXPECT_EQ(namen(), vorher);
    EXPECT_EQ(QFileInfo(pfad("BEMPERS.DAT")).size(), kGiB);
}

// A whole file that grows past its kind's bound after its open passed (another program writing
// it meanwhile) is read to one byte past the bound at most, by the change's copy of it and by its
// checksum of it, and refused naming the file and the bound. The bound is tightened at the last
// time it is asked (the reader's own), counted in a run before on a file within it.
TEST_F(KlammerTeile, AWholeFileThatGrowsPastItsBoundAfterItsOpenIsReadToTheBoundOnly)
{
    DatenordnerEintragen(ordner);
    constexpr qint64 kGrenze = 4096;
    const struct {
        const char* was;
        std::optional<QByteArray> inhalt; // the change writes it whole with content known
    } faelle[] = {{"kept as a copy", std::nullopt}, {"checksummed, its new content known", QByteArray("neu")}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        // How often the bound is asked for the file as such a change begins; the last ask is
        // the reader's.
        int gefragt = 0;
        int mal = 0; // at this ask the bound is tight; 0: never
        setDatenDateiGrenze({[&](const QString& name) {
                                 if (name != QStringLiteral("BEMPERS.DAT"))
                                     return qint64(-1);
                                 return ++gefragt == mal ? kGrenze : kGiB;
                             },
                             [](const QString&) { return QStringLiteral("Bemerkungszeilen"); }});
        const auto beginnen = [&](QString* fehler) {
            gefragt = 0;
            AenderungsKlammer k(ordner, QStringLiteral("Ganz"));
            const bool ok = k.beginnen(QList<KlammerTeil>{KlammerTeil{pfad("BEMPERS.DAT"), -1, 0, fall.inhalt}}, fehler);
            const int bisher = gefragt;
            if (ok)
                k.zuruecknehmen();
            return std::pair<bool, int>(ok, bisher);
        };
        schreiben("BEMPERS.DAT", QByteArray(1 << 20, 'b'));
        const auto [vorab, fragen] = beginnen(nullptr);
        ASSERT_TRUE(vorab);
        ASSERT_GE(fragen, 2);
        mal = fragen;
        QString fehler;
        const Aufrufe davor = aufrufe();
        EXPECT_FALSE(beginnen(&fehler).first);
        const Aufrufe a = aufrufe() - davor;
        EXPECT_LT(a.gelesen, kGrenze + 64 * 1024);
        EXPECT_TRUE(fehler.contains(QStringLiteral("BEMPERS.DAT"))) << qPrintable(fehler);
        EXPECT_TRUE(fehler.contains(QStringLiteral("größer als %1 Bytes").arg(kGrenze))) << qPrintable(fehler);
    }
}

// A whole file the change writes with its old content read by the caller just before: the change
// checksums those bytes and reads nothing of the file, where the file there is the one read; one
// changed meanwhile (written to another length, or another file put at its name) is read and
// checksummed as it stands, and taking the change back gives back what stood there.
TEST_F(KlammerTeile, AWholeFileReadByTheCallerIsNotReadAgainUnlessItChanged)
{
    constexpr qint64 kGross = qint64(1) << 20;
    const QByteArray alt(kGross, 'a');
    const struct {
        const char* was;
        std::function<void()> aendern;
        QByteArray danach; // what stands there when the change begins
    } faelle[] = {
        {"unchanged", [] {}, alt},
        {"written to another length", [&] { schreiben("Satz.DAT", QByteArray(kGross + 1, 'b')); }, QByteArray(kGross + 1, 'b')},
        {"another file put at its name",
         [&] {
             schreiben("Anders.DAT", QByteArray(kGross, 'c'));
             ASSERT_TRUE(QFile::remove(pfad("Satz.DAT")));
             ASSERT_TRUE(QFile::rename(pfad("Anders.DAT"), pfad("Satz.DAT")));
         },
         QByteArray(kGross, 'c')},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        schreiben("Satz.DAT", alt);
        const GeleseneDatei gelesen = GewoehnlicheDateiLesen(pfad("Satz.DAT"), 2 * kGross);
        ASSERT_TRUE(gelesen.gelesen());
        fall.aendern();
        KlammerTeil teil{pfad("Satz.DAT"), -1, 0, QByteArray("neu")};
        teil.alt.emplace(gelesen.kennung, gelesen.inhalt);
        QString fehler;
        const Aufrufe davor = aufrufe();
        AenderungsKlammer k(ordner, QStringLiteral("Ganz"));
        ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{teil}, &fehler)) << qPrintable(fehler);
        const Aufrufe a = aufrufe() - davor;
        if (fall.danach == alt)
            EXPECT_LT(a.gelesen, kGross);
        else
            EXPECT_GE(a.gelesen, fall.danach.size());
        ASSERT_TRUE(k.schreibenAlle({{pfad("Satz.DAT"), QByteArray("neu")}}, &fehler)) << qPrintable(fehler);
        ASSERT_TRUE(k.zuruecknehmen(&fehler)) << qPrintable(fehler);
        EXPECT_EQ(abbild().value(QStringLiteral("Satz.DAT")), fall.danach);
    }
}

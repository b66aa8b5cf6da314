// Changes of several files under the journal: a program killed at any step leaves a folder
// that the next recovery brings to wholly old or wholly new, with no side file left; a
// journal that names anything outside its folder is not followed.
#include "journal/Absturz.h"
#include "journal/Kippen.h"
#include "platform/journal/Austausch.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velto;
using namespace velto::test;

namespace {

using Abbild = QMap<QString, QByteArray>;

class Journal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ordner = tmp.path();
        schreiben("Eins.DAT", "alt eins");
        schreiben("zwei.pnt", "alt zwei");
        schreiben("Vier.DAT", "alt vier");
        schreiben("Eins.DAT.bak", "noch aelter");
    }
    QString pfad(const QString& name) const { return ordner + QLatin1Char('/') + name; }
    void schreiben(const QString& name, const QByteArray& inhalt)
    {
        QFile f(pfad(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    // Every file and folder (hidden ones too) with its content.
    Abbild abbild() const
    {
        Abbild m;
        const QDir d(ordner);
        for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            QFile f(fi.filePath());
            m.insert(fi.fileName(), fi.isDir() ? QByteArray("<ordner>") : (f.open(QIODevice::ReadOnly) ? f.readAll() : "?"));
        }
        return m;
    }
    void zuruecksetzen(const Abbild& m)
    {
        QDir d(ordner);
        d.removeRecursively();
        QDir().mkpath(ordner);
        for (auto it = m.begin(); it != m.end(); ++it)
            schreiben(it.key(), it.value());
    }
    void planen(DateiAustausch& a)
    {
        a.ersetzen(pfad("Eins.DAT"), "neu eins", pfad("Eins.DAT.bak"));
        a.ersetzen(pfad("ZWEI.PNT"), "neu zwei"); // found as "zwei.pnt"
        a.ersetzen(pfad("Drei.PNT"), "neu drei"); // not there yet
        a.entfernen(pfad("Vier.DAT"));
    }

    QTemporaryDir tmp;
    QString ordner;
};

TEST_F(Journal, ASwapReplacesAddsRemovesAndKeepsTheBackupOnlyOnSuccess)
{
    DateiAustausch a(nullptr, QStringLiteral("Probe"));
    planen(a);
    ASSERT_TRUE(a.ausfuehren());
    EXPECT_TRUE(QFile::exists(pfad(JournalName(false)))); // until the change ends
    a.abschliessen();
    const Abbild erwartet{{"Eins.DAT", "neu eins"}, {"Eins.DAT.bak", "alt eins"}, {"zwei.pnt", "neu zwei"},
                          {"Drei.PNT", "neu drei"}};
    EXPECT_EQ(abbild(), erwartet);
}

TEST_F(Journal, AKillAtEveryStepOfASwapIsRecoveredToWhollyOldOrWhollyNew)
{
    const Abbild vorher = abbild();
    Absturz zaehlen;
    {
        DateiAustausch a(&zaehlen, QStringLiteral("Probe"));
        planen(a);
        ASSERT_TRUE(a.ausfuehren());
        a.abschliessen();
    }
    const Abbild nachher = abbild();
    ASSERT_NE(vorher, nachher);
    ASSERT_GT(zaehlen.operationen, 10);

    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        zuruecksetzen(vorher);
        {
            Absturz tod(k);
            DateiAustausch a(&tod, QStringLiteral("Probe"));
            planen(a);
            if (a.ausfuehren())
                a.abschliessen();
        }
        const JournalBericht b = JournalWiederherstellen(ordner);
        const Abbild jetzt = abbild();
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << QStringList(jetzt.keys()).join(", ").toStdString();
        if (b.ergebnis == JournalBericht::Vollendet || b.ergebnis == JournalBericht::Zurueckgenommen) {
            EXPECT_EQ(b.beschreibung, QStringLiteral("Probe"));
            EXPECT_FALSE(JournalMeldung(b, ordner).isEmpty());
        }
        EXPECT_NE(b.ergebnis, JournalBericht::Fehler) << b.fehler.toStdString();
        // A second load finds nothing more to do.
        EXPECT_EQ(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Nichts);
    }
}

TEST_F(Journal, ARecoveryThatIsKilledItselfIsFinishedByTheNextOne)
{
    const Abbild vorher = abbild();
    Absturz zaehlen;
    {
        DateiAustausch a(&zaehlen);
        planen(a);
        ASSERT_TRUE(a.ausfuehren());
    }
    const Abbild nachher = abbild();
    // Stopped in the middle of the swap (forward) and in the middle of taking it back.
    for (const bool zurueck : {false, true}) {
        for (int j = 0;; ++j) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(zurueck).arg(j).toStdString());
            zuruecksetzen(vorher);
            {
                Absturz tod(9); // the second file's old one moved aside
                DateiAustausch a(&tod);
                planen(a);
                a.ausfuehren();
            }
            if (zurueck)
                QFile::rename(pfad(JournalName(false)), pfad(JournalName(true)));
            Absturz wieder(j);
            JournalWiederherstellen(ordner, &wieder);
            EXPECT_NE(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Fehler);
            const Abbild jetzt = abbild();
            EXPECT_EQ(jetzt, zurueck ? vorher : nachher);
            if (!wieder.tot())
                break;
        }
    }
}

TEST_F(Journal, AKillAtEveryStepOfAnInPlaceChangeIsTakenBack)
{
    const Abbild vorher = abbild();
    const auto aendern = [this](Dateizugriff& fs) {
        AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"), &fs);
        if (!k.beginnen({pfad("EINS.DAT"), pfad("zwei.pnt"), pfad("Neu.PNT")}))
            return;
        // The change itself, written in place as record files are.
        fs.schreiben(pfad("Eins.DAT"), "neu eins", nullptr);
        fs.schreiben(pfad("Neu.PNT"), "neu", nullptr);
        fs.schreiben(pfad("zwei.pnt"), "neu zwei", nullptr);
        k.abschliessen();
    };
    Absturz zaehlen;
    aendern(zaehlen);
    const Abbild nachher = abbild();
    ASSERT_NE(vorher, nachher);
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        zuruecksetzen(vorher);
        Absturz tod(k);
        aendern(tod);
        const JournalBericht b = JournalWiederherstellen(ordner);
        EXPECT_NE(b.ergebnis, JournalBericht::Fehler) << b.fehler.toStdString();
        const Abbild jetzt = abbild();
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << QStringList(jetzt.keys()).join(", ").toStdString();
    }

    // Taken back by the program itself.
    zuruecksetzen(vorher);
    {
        AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"));
        ASSERT_TRUE(k.beginnen({pfad("Eins.DAT"), pfad("Neu.PNT")}));
        schreiben("Eins.DAT", "halb");
        schreiben("Neu.PNT", "halb");
        EXPECT_TRUE(k.zuruecknehmen());
    }
    EXPECT_EQ(abbild(), vorher);
}

TEST_F(Journal, AnUnfinishedJournalBlocksTheNextChange)
{
    schreiben(JournalZurueckName, "velto-journal 1\nende\n");
    DateiAustausch a;
    planen(a);
    QString fehler;
    EXPECT_FALSE(a.ausfuehren(&fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("nicht abgeschlossen")));
    AenderungsKlammer k(ordner, QString());
    EXPECT_FALSE(k.beginnen({pfad("Eins.DAT")}));
}

TEST_F(Journal, AJournalNamingPathsOutsideItsFolderOrDataFilesAsSideFilesIsRefused)
{
    QDir(ordner).mkpath(QStringLiteral("innen"));
    const QString innen = pfad(QStringLiteral("innen"));
    const char* faelle[] = {
        "e\tE\t1\t../Eins.DAT\t.velto-tmp-1.neu\t.velto-tmp-1.alt\t",
        "e\tE\t1\t/etc/passwd\t.velto-tmp-1.neu\t.velto-tmp-1.alt\t",
        "e\tE\t1\tX.DAT\t.velto-tmp-1.neu\tY.DAT\t",       // old copy is a data file
        "e\tE\t0\tX.DAT\tY.DAT\t.velto-tmp-1.alt\t",       // new content is a data file
        "e\tE\t1\tX.DAT\t.velto-tmp-1.neu\t.velto-tmp-1.alt\tY.DAT", // backup over a data file
        "e\tE\t1\tX.DAT\t.velto-tmp-1.neu\t..\\.velto-tmp-1.alt\t",
        "o\t..\n",
        "e\tE\t1\tX.DAT\t.velto-tmp-1.neu\t.velto-tmp-1.alt\t\nkaputt",
        // one file twice
        "e\tE\t1\tX.DAT\t\t.velto-tmp-1.alt\t\ne\tE\t1\tx.dat\t\t.velto-tmp-2.alt\t",
    };
    for (const char* fall : faelle) {
        SCOPED_TRACE(fall);
        QFile j(innen + QLatin1Char('/') + JournalZurueckName);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly | QIODevice::Truncate));
        j.write("velto-journal 1\nb\tx\n" + QByteArray(fall) + "\nende\n");
        j.close();
        const Abbild vorher = abbild();
        const JournalBericht b = JournalWiederherstellen(innen);
        EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_TRUE(JournalMeldung(b, innen).contains(QStringLiteral("nicht geöffnet")));
        EXPECT_EQ(abbild(), vorher);
        EXPECT_TRUE(QFile::exists(j.fileName())); // kept for the user to act on
    }
}

// A journal damaged in any one byte, of a swap (finished by the load), of a swap being taken
// back, and of a change in place (taken back): refused with the folder as it lay; the sound
// journal is followed as ever.
TEST_F(Journal, AJournalWithAnyByteFlippedIsRefusedAndTheSoundOneFollowed)
{
    const auto tauschen = [this](Dateizugriff& fs) {
        DateiAustausch a(&fs, QStringLiteral("Probe"));
        planen(a);
        if (a.ausfuehren())
            a.abschliessen();
    };
    const auto vorOrt = [this](Dateizugriff& fs) {
        AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"), &fs);
        if (!k.beginnen({pfad("Eins.DAT"), pfad("zwei.pnt"), pfad("Neu.PNT")}))
            return;
        k.schreiben(pfad("Eins.DAT"), "neu eins");
        k.schreiben(pfad("Neu.PNT"), "neu");
        k.schreibenAn(pfad("zwei.pnt"), 4, "NEU");
        k.abschliessen();
    };
    struct Fall {
        const char* name;
        std::function<void(Dateizugriff&)> aendern;
        bool zurueckGenannt; // the swap's journal renamed as one being taken back
    };
    const Fall faelle[] = {{"Tausch", tauschen, false}, {"Tausch zurück", tauschen, true}, {"vor Ort", vorOrt, false}};
    const test::OrdnerInhalt anfang = test::OrdnerLesen(ordner);
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        test::OrdnerSetzen(ordner, anfang);
        test::Absturz zaehlen;
        fall.aendern(zaehlen);
        const test::OrdnerInhalt nachher = test::OrdnerLesen(ordner);
        ASSERT_NE(nachher, anfang);
        // Killed half-way through the steps that leave a journal.
        QList<int> mitJournal;
        for (int k = 0; k < zaehlen.operationen; ++k) {
            test::OrdnerSetzen(ordner, anfang);
            test::Absturz tod(k);
            fall.aendern(tod);
            if (!AlleJournale(ordner).isEmpty())
                mitJournal << k;
        }
        ASSERT_GT(mitJournal.size(), 2);
        test::OrdnerSetzen(ordner, anfang);
        {
            test::Absturz tod(mitJournal.at(mitJournal.size() / 2));
            fall.aendern(tod);
        }
        QString journal = AlleJournale(ordner).value(0);
        if (fall.zurueckGenannt) {
            ASSERT_TRUE(QFile::rename(pfad(journal), pfad(JournalName(true))));
            journal = JournalName(true);
        }
        const test::OrdnerInhalt lage = test::OrdnerLesen(ordner);
        ASSERT_NE(test::Datendateien(lage), anfang); // the change stands in part
        test::JedesByteKippen(ordner, lage, journal);

        test::OrdnerSetzen(ordner, lage);
        const JournalBericht b = JournalWiederherstellen(ordner);
        const bool zurueck = journal == JournalName(true);
        EXPECT_EQ(b.ergebnis, zurueck ? JournalBericht::Zurueckgenommen : JournalBericht::Vollendet)
            << qPrintable(JournalMeldung(b, ordner));
        EXPECT_EQ(test::OrdnerLesen(ordner), zurueck ? anfang : nachher);
    }
}

// A journal that would remove a data file without showing that its change created it: the
// previous version's journal, which carries no checksum, and a sound one alike.
TEST_F(Journal, AJournalRemovingAFileItDidNotCreateIsRefused)
{
    schreiben("DZSN.DAT", "Schüler");
    JournalPlan plan;
    plan.beschreibung = QStringLiteral("Zeugnis speichern");
    JournalEintrag e;
    e.ziel = QStringLiteral("DZSN.DAT");
    e.alt = AustauschNebenPraefix + QStringLiteral("1-0-DZSN.DAT.alt");
    plan.eintraege << e;
    const QByteArray alt = "velto-journal 1\nb\tZeugnis speichern\ne\tE\t0\tDZSN.DAT\t\t" + e.alt.toUtf8() + "\t\nende\n";
    for (const QByteArray& text : {alt, JournalText(plan)}) {
        schreiben(JournalZurueckName, text);
        const Abbild vorher = abbild();
        const JournalBericht b = JournalWiederherstellen(ordner);
        EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_EQ(abbild(), vorher);
        const QString meldung = JournalMeldung(b, ordner);
        EXPECT_TRUE(meldung.contains(JournalZurueckName) && meldung.contains(ordner) && meldung.contains("DZSN.DAT"))
            << qPrintable(meldung);
    }
    // A file of that name the change created (its number in the journal) goes with it; one put
    // in its place since stays.
    QFile::remove(pfad("DZSN.DAT"));
    QFile::remove(pfad(JournalZurueckName));
    for (const bool ersetzt : {true, false}) {
        SCOPED_TRACE(ersetzt);
        AenderungsKlammer k(ordner, QStringLiteral("Neu"));
        ASSERT_TRUE(k.beginnen(QStringList{pfad("DZSN.DAT")}));
        ASSERT_TRUE(k.schreiben(pfad("DZSN.DAT"), "neu"));
        // Killed here.
        const QString journal = JournalName(true);
        ASSERT_TRUE(QFile::rename(pfad(journal), pfad(JournalZurueckName)));
        if (ersetzt) {
            schreiben("fremd", "fremd");
            ASSERT_EQ(std::rename(QFile::encodeName(pfad("fremd")).constData(), QFile::encodeName(pfad("DZSN.DAT")).constData()), 0);
        }
        const JournalBericht b = JournalWiederherstellen(ordner);
        EXPECT_EQ(b.ergebnis, ersetzt ? JournalBericht::Abgelehnt : JournalBericht::Zurueckgenommen);
        EXPECT_EQ(abbild().value("DZSN.DAT", "<fehlt>"), ersetzt ? QByteArray("fremd") : QByteArray("<fehlt>"));
        QFile::remove(pfad(JournalZurueckName));
        QFile::remove(pfad("DZSN.DAT"));
        for (const QString& n : QDir(ordner).entryList(QDir::Files | QDir::Hidden))
            if (IstAustauschDatei(n))
                QFile::remove(pfad(n));
    }
}

// A journal of the previous version, without checksums, is still taken back where it only
// puts kept copies back; one that would remove a data file is refused (above).
TEST_F(Journal, APreviousVersionsJournalIsTakenBackWhereItOnlyPutsCopiesBack)
{
    schreiben("DZSN.DAT", "AAAAneuBBBB");
    schreiben(".velto-tmp-1-0-DZSN.DAT.alt", "alt");
    schreiben(".velto-tmp-1-1-Eins.DAT.alt", "ganz alt");
    schreiben(JournalZurueckName, "velto-journal 1\nb\tZeugnis speichern\n"
                                  "e\tE\t1\tDZSN.DAT\t\t.velto-tmp-1-0-DZSN.DAT.alt\t\t4\n"
                                  "e\tE\t1\tEins.DAT\t\t.velto-tmp-1-1-Eins.DAT.alt\t\nende\n");
    const JournalBericht b = JournalWiederherstellen(ordner);
    EXPECT_EQ(b.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(JournalMeldung(b, ordner));
    const Abbild erwartet{{"DZSN.DAT", "AAAAaltBBBB"}, {"Eins.DAT", "ganz alt"}, {"zwei.pnt", "alt zwei"},
                          {"Vier.DAT", "alt vier"}, {"Eins.DAT.bak", "noch aelter"}};
    EXPECT_EQ(abbild(), erwartet);
}

TEST_F(Journal, SideFilesWithoutAJournalAreSweptAway)
{
    schreiben(AustauschNebenPraefix + QStringLiteral("1-0-Eins.DAT.neu"), "halb");
    QDir(ordner).mkpath(AustauschNebenPraefix + QStringLiteral("entpacken-1-0/sub"));
    const JournalBericht b = JournalWiederherstellen(ordner);
    EXPECT_EQ(b.ergebnis, JournalBericht::Verworfen);
    const Abbild erwartet{{"Eins.DAT", "alt eins"}, {"zwei.pnt", "alt zwei"}, {"Vier.DAT", "alt vier"},
                          {"Eins.DAT.bak", "noch aelter"}};
    EXPECT_EQ(abbild(), erwartet);
    EXPECT_TRUE(IstAustauschDatei(JournalDateiName));
    EXPECT_TRUE(IstAustauschDatei(QStringLiteral(".VELTO-TMP-x")));
    EXPECT_FALSE(IstAustauschDatei(QStringLiteral("DZSN.DAT")));
}

} // namespace

// A finished change whose tidying a crash lost (the old files moved aside and the journal
// still there, as a disk may keep them when the last steps were not yet written through): the
// next load finishes it again without changing what the change wrote.
TEST_F(Journal, AJournalOutlivingItsFinishedChangeIsFinishedAgainHarmlessly)
{
    // Four files replaced, none with a backup: the plan of a pupil's remark files.
    for (const char* n : {"B_0.RTF", "B_1.RTF", "B_2.RTF", "B_3.RTF"})
        schreiben(n, "alt");
    JournalPlan plan;
    {
        DateiAustausch a(nullptr, QStringLiteral("Bemerkungen"));
        for (const char* n : {"B_0.RTF", "B_1.RTF", "B_2.RTF", "B_3.RTF"})
            a.ersetzen(pfad(n), QByteArray("neu ") + n);
        ASSERT_TRUE(a.ausfuehren());
        QFile j(pfad(JournalName(false)));
        ASSERT_TRUE(j.open(QIODevice::ReadOnly));
        ASSERT_TRUE(JournalLesen(j.readAll(), plan));
        a.abschliessen();
    }
    const Abbild nachher = abbild();
    // The journal back, and one old file back beside its new one.
    schreiben(JournalDateiName, JournalText(plan));
    schreiben(plan.eintraege.first().alt, "alt");
    const JournalBericht b = JournalWiederherstellen(ordner);
    EXPECT_NE(b.ergebnis, JournalBericht::Fehler) << b.fehler.toStdString();
    EXPECT_EQ(abbild(), nachher);
    EXPECT_EQ(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Nichts);
}

// Several programs on one folder: the journal of a change another program is making right now
// is neither finished nor taken back by a load, nor does it block this program's changes; once
// its program is gone it is finished like any left-over.
TEST_F(Journal, AnotherRunningProgramsJournalIsLeftToItUntilItIsGone)
{
    const QString fremd = QStringLiteral("FREMD1");
    schreiben(AustauschNebenPraefix + fremd + QStringLiteral("-0-Eins.DAT.neu"), "fremd neu");
    JournalPlan plan;
    plan.beschreibung = QStringLiteral("fremde Änderung");
    JournalEintrag e;
    e.hatteAlt = true;
    e.ziel = QStringLiteral("Eins.DAT");
    e.neu = AustauschNebenPraefix + fremd + QStringLiteral("-0-Eins.DAT.neu");
    e.alt = AustauschNebenPraefix + fremd + QStringLiteral("-1-Eins.DAT.alt");
    e.neuSumme = JournalPruefsummeVon("fremd neu");
    e.altSumme = JournalPruefsummeVon("alt eins");
    plan.eintraege << e;
    plan.besitzer = {fremd, JournalRechnerName(), qint64(::getppid()), {}};
    schreiben(JournalName(false, fremd), JournalText(plan));
    const Abbild vorher = abbild();

    EXPECT_EQ(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Nichts);
    EXPECT_EQ(abbild(), vorher);
    EXPECT_TRUE(VerwaisteJournale(ordner).isEmpty());
    {
        DateiAustausch a;
        a.ersetzen(pfad("zwei.pnt"), "meins");
        a.ersetzen(pfad("Vier.DAT"), "meins");
        QString fehler;
        EXPECT_TRUE(a.ausfuehren(&fehler)) << fehler.toStdString();
        a.abschliessen();
    }
    EXPECT_EQ(abbild()["zwei.pnt"], "meins");

    // Its process ended: the change is finished by the next load.
    QProcess p;
    p.start(QStringLiteral("true"), {});
    ASSERT_TRUE(p.waitForStarted());
    plan.besitzer.pid = p.processId();
    ASSERT_TRUE(p.waitForFinished());
    schreiben(JournalName(false, fremd), JournalText(plan));
    EXPECT_EQ(VerwaisteJournale(ordner), QStringList{JournalName(false, fremd)});
    const JournalBericht b = JournalWiederherstellen(ordner);
    EXPECT_EQ(b.ergebnis, JournalBericht::Vollendet);
    EXPECT_EQ(b.beschreibung, QStringLiteral("fremde Änderung"));
    EXPECT_EQ(abbild()["Eins.DAT"], "fremd neu");
    EXPECT_TRUE(AlleJournale(ordner).isEmpty());
}

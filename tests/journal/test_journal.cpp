// Changes of several files under the journal: a program killed at any step leaves a folder
// that the next recovery brings to wholly old or wholly new, with no side file left; a
// journal that names anything outside its folder is not followed.
#include "journal/Absturz.h"
#include "journal/Kippen.h"
#include "common/Notbremse.h"
#include "common/Prozessausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Sperre.h"
#include "platform/journal/Verknuepfung.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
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
    // An in-place change whose own code writes files itself: Eins.DAT by its code, the record
    // in DZSN.DAT through the change, then zwei.pnt by its code again.
    void selbstSchreibend(Dateizugriff& fs)
    {
        AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"), &fs);
        if (!k.beginnen(QList<KlammerTeil>{{pfad("DZSN.DAT"), 4, 4}, {pfad("Eins.DAT"), -1, 0}, {pfad("zwei.pnt"), -1, 0}}))
            return;
        if (!fs.schreiben(pfad("Eins.DAT"), "selbst", nullptr) || !k.schreibenAn(pfad("DZSN.DAT"), 4, "NEU!")
            || !fs.schreiben(pfad("zwei.pnt"), "auch selbst", nullptr))
            return;
        k.abschliessen();
    }
    void schreiben(const QString& name, const QByteArray& inhalt) { ASSERT_TRUE(DateiSchreiben(pfad(name), inhalt)); }
    // Written well before any journal naming it (file times are coarser than a test).
    void schreibenVorEinerStunde(const QString& name, const QByteArray& inhalt)
    {
        schreiben(name, inhalt);
        QFile d(pfad(name));
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        ASSERT_TRUE(d.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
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
    // The folder without "sicherungen", where side files without their journal are set aside.
    Abbild daten() const
    {
        Abbild m = abbild();
        m.remove(QStringLiteral("sicherungen"));
        return m;
    }
    // Every file set aside below "sicherungen", by its path there.
    Abbild abgelegt() const
    {
        Abbild m;
        const QString wurzel = pfad(QStringLiteral("sicherungen"));
        QDirIterator it(wurzel, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile f(p);
            m.insert(QDir(wurzel).relativeFilePath(p), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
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
    // The folder as the change `aendern` leaves it when killed at the first (vorn) or the last
    // of its operations that leave its journal there; empty when none does.
    Abbild getoetet(const std::function<void(Dateizugriff&)>& aendern, bool vorn)
    {
        const Abbild anfang = abbild();
        Absturz zaehlen;
        aendern(zaehlen);
        for (int i = 0; i < zaehlen.operationen; ++i) {
            zuruecksetzen(anfang);
            Absturz tod(vorn ? i : zaehlen.operationen - 1 - i);
            aendern(tod);
            if (!AlleJournale(ordner).isEmpty())
                return abbild();
        }
        return {};
    }
    // The swap of planen, through `fs`.
    void tauschen(Dateizugriff& fs)
    {
        DateiAustausch a(&fs, QStringLiteral("Probe"));
        planen(a);
        if (a.ausfuehren())
            a.abschliessen();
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
        const Abbild jetzt = daten();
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

// A swap killed after it moved a file it removes aside, and a file written at that name since:
// the load finishes the change, leaves that file as it is, and says so, naming it, rather than
// that the data are wholly changed. Where nothing stands at the name, it says the data are.
TEST_F(Journal, FinishingAChangeNamesAFileAtANameItRemovedThatItDidNotWrite)
{
    const Abbild vorher = abbild();
    Absturz zaehlen;
    tauschen(zaehlen);
    ASSERT_NE(abbild(), vorher);
    int genannt = 0;
    for (int k = 0; k < zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        zuruecksetzen(vorher);
        Absturz tod(k);
        tauschen(tod);
        const bool vorwaerts = QFile::exists(pfad(JournalName(false)));
        const bool neuGeschrieben = vorwaerts && !QFile::exists(pfad("Vier.DAT"));
        if (neuGeschrieben)
            schreiben("Vier.DAT", "seither neu");
        const JournalBericht b = JournalWiederherstellen(ordner);
        if (!vorwaerts)
            continue;
        ASSERT_EQ(b.ergebnis, JournalBericht::Vollendet) << qPrintable(JournalMeldung(b, ordner));
        const QString meldung = JournalMeldung(b, ordner);
        if (neuGeschrieben) {
            ++genannt;
            EXPECT_EQ(b.stehenGeblieben, QStringList{"Vier.DAT"});
            EXPECT_TRUE(meldung.contains("Vier.DAT") && meldung.contains("steht seither wieder")
                        && !meldung.contains("Die Daten sind vollständig geändert"))
                << qPrintable(meldung);
            EXPECT_EQ(daten().value("Vier.DAT"), "seither neu");
        } else {
            EXPECT_TRUE(b.stehenGeblieben.isEmpty());
            EXPECT_TRUE(meldung.contains("Die Daten sind vollständig geändert")) << qPrintable(meldung);
        }
    }
    EXPECT_GT(genannt, 0);
}

// A damaged journal's refusal says that the journal is the damaged file, not a data file.
TEST_F(Journal, TheRefusalOfADamagedJournalSaysTheJournalIsDamaged)
{
    {
        Absturz tod(12);
        DateiAustausch a(&tod, QStringLiteral("Probe"));
        planen(a);
        a.ausfuehren();
    }
    const QString journal = AlleJournale(ordner).value(0);
    ASSERT_FALSE(journal.isEmpty());
    QFile f(pfad(journal));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    text[3] = char(text.at(3) ^ 0x20);
    f.seek(0);
    f.write(text);
    f.close();
    const JournalBericht b = JournalWiederherstellen(ordner);
    ASSERT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
    EXPECT_TRUE(b.fehler.startsWith(QStringLiteral("Das Protokoll dieser Änderung ist beschädigt")))
        << qPrintable(b.fehler);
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
        // The change itself, written through it.
        if (k.schreiben(pfad("Eins.DAT"), "neu eins") && k.schreiben(pfad("Neu.PNT"), "neu")
            && k.schreibenAn(pfad("zwei.pnt"), 4, "NEU!"))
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
        EXPECT_NE(b.ergebnis, JournalBericht::Abgelehnt) << qPrintable(JournalMeldung(b, ordner));
        const Abbild jetzt = daten();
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

// A change writes the file it found when the file was named, however the caller spells it: a
// file of the caller's spelling put into the folder meanwhile (another case of the same name, on
// a file system that tells cases apart) is neither written over outside the journal's care nor
// taken for the change's file, whether the change stands or is taken back.
TEST_F(Journal, AChangeWritesTheFileItFoundWhenItWasNamed)
{
    struct Fall {
        const char* wie;
        bool abschliessen;
        QByteArray eins;
    };
    for (const Fall& f : {Fall{"stands", true, "neu eins"}, Fall{"taken back", false, "alt eins"}}) {
        SCOPED_TRACE(f.wie);
        schreiben("Eins.DAT", "alt eins");
        {
            AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"));
            ASSERT_TRUE(k.beginnen(QStringList{pfad("EINS.dat")}));
            schreiben("EINS.dat", "fremd");
            QString fehler;
            ASSERT_TRUE(k.schreiben(pfad("EINS.dat"), "neu eins", &fehler)) << qPrintable(fehler);
            ASSERT_TRUE(f.abschliessen ? k.abschliessen() : k.zuruecknehmen(&fehler)) << qPrintable(fehler);
        }
        const Abbild a = abbild();
        EXPECT_EQ(a.value(QStringLiteral("Eins.DAT")), f.eins);
        EXPECT_EQ(a.value(QStringLiteral("EINS.dat")), "fremd");
        ASSERT_TRUE(QFile::remove(pfad("EINS.dat")));
    }
}

// So does a swap of several files: it replaces (or, taken back, puts back) the file it found when
// the file was named, and a file of the caller's spelling put into the folder before the swap is
// carried out is neither replaced, moved aside nor removed.
TEST_F(Journal, ASwapReplacesTheFileItFoundWhenItWasNamed)
{
    for (const bool zurueck : {false, true}) {
        SCOPED_TRACE(zurueck ? "taken back" : "stands");
        {
            DateiAustausch a(nullptr, QStringLiteral("Austausch"));
            a.ersetzen(pfad("EINS.dat"), "neu eins");
            a.ersetzen(pfad("zwei.pnt"), "neu zwei");
            a.entfernen(pfad("VIER.dat"));
            schreiben("EINS.dat", "fremd");
            schreiben("VIER.dat", "fremd vier");
            QString fehler;
            ASSERT_TRUE(a.ausfuehren(&fehler)) << qPrintable(fehler);
            if (zurueck)
                ASSERT_TRUE(a.zuruecknehmen(&fehler)) << qPrintable(fehler);
            else
                a.abschliessen();
        }
        const Abbild a = abbild();
        EXPECT_EQ(a.value(QStringLiteral("Eins.DAT")), zurueck ? "alt eins" : "neu eins");
        EXPECT_EQ(a.value(QStringLiteral("zwei.pnt")), zurueck ? "alt zwei" : "neu zwei");
        EXPECT_EQ(a.value(QStringLiteral("Vier.DAT"), "<weg>"), zurueck ? "alt vier" : "<weg>");
        EXPECT_EQ(a.value(QStringLiteral("EINS.dat")), "fremd");
        EXPECT_EQ(a.value(QStringLiteral("VIER.dat")), "fremd vier");
        EXPECT_TRUE(std::none_of(a.keyBegin(), a.keyEnd(), [](const QString& n) { return IstAustauschDatei(n); }))
            << qPrintable(a.keys().join(QLatin1Char(' ')));
        for (const char* n : {"EINS.dat", "VIER.dat"})
            ASSERT_TRUE(QFile::remove(pfad(n)));
        schreiben("Eins.DAT", "alt eins");
        schreiben("zwei.pnt", "alt zwei");
        schreiben("Vier.DAT", "alt vier");
    }
}

// A pipe put at a file's name in the middle of a change (whoever may write the shared folder
// can) is no file the change can account for: the record written into it is refused at once,
// naming the file, and neither the change's own taking back nor the next load's recovery
// waits for ever on opening it.
TEST_F(Journal, APipeAtAFileOfTheChangeIsRefusedAndNotWaitedOn)
{
    // A wait on the pipe, in the write or at the change's end, ends the test program with a
    // message, not at the suite's timeout.
    const Notbremse bremse("a record written into a pipe, and its change ended");
    AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"));
    ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{pfad("zwei.pnt"), 4, 4}}));
    ASSERT_TRUE(QFile::remove(pfad("zwei.pnt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pfad("zwei.pnt")).constData(), 0600), 0);
    QString fehler;
    EXPECT_FALSE(k.schreibenAn(pfad("zwei.pnt"), 4, "NEU!", &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("zwei.pnt"))) << fehler.toStdString();
}

TEST_F(Journal, APipeAtAFileOfALeftOverChangeIsNotWaitedOnByTheRecovery)
{
    JournalBericht b;
    {
        // A wait on the pipe, at the change's end or in the recovery, ends the test program with
        // a message, not at the suite's timeout.
        const Notbremse bremse("a change with a pipe at one of its files, ended and recovered");
        {
            AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"));
            ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{pfad("zwei.pnt"), 4, 4}}));
            ASSERT_TRUE(QFile::remove(pfad("zwei.pnt")));
            ASSERT_EQ(::mkfifo(QFile::encodeName(pfad("zwei.pnt")).constData(), 0600), 0);
        }
        b = JournalWiederherstellen(ordner);
    }
    // The recorded part cannot go back into a pipe: the change is refused, named, not opened over.
    EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
    EXPECT_TRUE(JournalMeldung(b, ordner).contains(QStringLiteral("zwei.pnt ist keine gewöhnliche Datei mehr")))
        << qPrintable(JournalMeldung(b, ordner));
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
        EXPECT_TRUE(meldung.contains("unterbrochen") && !meldung.contains(JournalZurueckName) && meldung.contains(ordner) && meldung.contains("DZSN.DAT"))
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

// Journals that would still change data without a checksum binding what they touch: each is
// refused by the load with the folder as it lay, DZSN.DAT above all.
TEST_F(Journal, AForgedJournalIsRefusedWithTheFolderAsItLay)
{
    schreibenVorEinerStunde("DZSN.DAT", "Schüler");
    const QString kopie = AustauschNebenPraefix + QStringLiteral("F-0-DZSN.DAT.alt");
    schreiben(kopie, "fremd");
    const auto mitEintrag = [](const JournalEintrag& e) {
        JournalPlan plan;
        plan.beschreibung = QStringLiteral("Zeugnis speichern");
        plan.eintraege << e;
        return JournalText(plan);
    };
    JournalEintrag ohneSumme;
    ohneSumme.hatteAlt = true;
    ohneSumme.ziel = QStringLiteral("DZSN.DAT");
    ohneSumme.alt = kopie;
    JournalEintrag kuerzer;
    kuerzer.ziel = QStringLiteral("DZSN.DAT");
    kuerzer.neu = AustauschNebenPraefix + QStringLiteral("F-1-DZSN.DAT.neu");
    kuerzer.alt = AustauschNebenPraefix + QStringLiteral("F-2-DZSN.DAT.alt");
    kuerzer.angelegt = JournalDateiNummer(pfad("DZSN.DAT"));
    kuerzer.neuSumme = JournalPruefsummeVon("Schüler und noch viel mehr");
    QTemporaryDir draussen;
    const QString fremdesJournal = draussen.path() + QStringLiteral("/journal");

    struct Fall {
        const char* was;
        QByteArray text;
        bool alsLink;
        const char* grund; // what the refusal says
    };
    const QList<Fall> faelle = {
        {"roll-back whose kept copy has no checksum", mitEintrag(ohneSumme), false, "keine Prüfsumme verzeichnet"},
        {"roll-back of the former version", "velto-journal 1\nb\tZeugnis speichern\ne\tE\t1\tDZSN.DAT\t\t"
                                             + kopie.toUtf8() + "\t\nende\n",
         false, "früheren Programmversion"},
        {"created file matched by number, shorter than recorded", mitEintrag(kuerzer), false, "nicht angelegt"},
        {"the journal a link to a sound one", mitEintrag([&] {
             JournalEintrag e = ohneSumme;
             e.altSumme = JournalPruefsummeVon("fremd");
             return e;
         }()),
         true, "eine Verknüpfung"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.alsLink) {
            QFile j(fremdesJournal);
            ASSERT_TRUE(j.open(QIODevice::WriteOnly | QIODevice::Truncate));
            j.write(f.text);
            j.close();
            ASSERT_TRUE(QFile::link(fremdesJournal, pfad(JournalZurueckName)));
        } else {
            schreiben(JournalZurueckName, f.text);
        }
        const Abbild vorher = abbild();
        const JournalBericht b = JournalWiederherstellen(ordner);
        EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt) << qPrintable(JournalMeldung(b, ordner));
        EXPECT_EQ(abbild(), vorher);
        EXPECT_EQ(abbild().value("DZSN.DAT"), QByteArray("Schüler"));
        const QString meldung = JournalMeldung(b, ordner);
        EXPECT_TRUE(meldung.contains("unterbrochen") && !meldung.contains(JournalZurueckName) && meldung.contains(QString::fromUtf8(f.grund)))
            << qPrintable(meldung);
        QFile::remove(pfad(JournalZurueckName));
    }
}

// Side files without a journal are never deleted: a change's are set aside into
// "sicherungen" under readable names (a staging folder whole), and the message says so; a lock
// or presence file a program that is gone was writing is no part of any change and goes.
TEST_F(Journal, SideFilesWithoutAJournalAreSetAsideUnderReadableNames)
{
    schreiben(AustauschNebenPraefix + QStringLiteral("1-0-Eins.DAT.neu"), "halb");
    schreiben(AustauschNebenPraefix + QStringLiteral("1-1-DZSN.DAT@4096.alt"), "satz");
    QDir(ordner).mkpath(AustauschNebenPraefix + QStringLiteral("entpacken-1-0/sub"));
    schreiben(AustauschNebenPraefix + QStringLiteral("entpacken-1-0/sub/X.DAT"), "x");
    schreiben(AustauschNebenPraefix + QStringLiteral("2-4-anw"), "rechner=pc");
    const JournalBericht b = JournalWiederherstellen(ordner);
    EXPECT_EQ(b.ergebnis, JournalBericht::Verworfen);
    const Abbild erwartet{{"Eins.DAT", "alt eins"}, {"zwei.pnt", "alt zwei"}, {"Vier.DAT", "alt vier"},
                          {"Eins.DAT.bak", "noch aelter"}};
    EXPECT_EQ(daten(), erwartet);
    QStringList ablagen;
    for (const JournalBericht& x : QList<JournalBericht>{b} + b.weitere)
        ablagen << QFileInfo(x.ablage).fileName();
    ASSERT_EQ(ablagen.size(), 2) << qPrintable(ablagen.join(' ')); // token "1" and the staging folder's
    Abbild inhalt;
    const Abbild aufbewahrt = abgelegt();
    for (auto it = aufbewahrt.cbegin(); it != aufbewahrt.cend(); ++it)
        inhalt.insert(it.key().section(QLatin1Char('/'), 1), it.value());
    const Abbild lesbar{{"Neuer_Stand/Eins.DAT", "halb"},
                        {"Stand_vor_der_Aenderung/DZSN.DAT_ab_Byte_4096", "satz"},
                        {"Neuer_Stand/entpacken-1-0/sub/X.DAT", "x"}};
    EXPECT_EQ(inhalt, lesbar);
    const QString meldung = JournalMeldung(b, ordner);
    EXPECT_TRUE(meldung.contains(QStringLiteral("nicht gelöscht")) && meldung.contains(QStringLiteral("sicherungen")))
        << qPrintable(meldung);
    EXPECT_EQ(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Nichts);
    EXPECT_TRUE(IstAustauschDatei(JournalDateiName));
    EXPECT_TRUE(IstAustauschDatei(QStringLiteral(".VELTO-TMP-x")));
    EXPECT_TRUE(IstAustauschDatei(JournalSperrName(QStringLiteral("X"))));
    EXPECT_FALSE(IstAustauschDatei(QStringLiteral("DZSN.DAT")));
}

// A side file gone by the time it is to be set aside (its program removed it after the folder
// was listed) fails the setting aside, and no folder made for it stays behind: the folders are
// removed as they were made, also when a link out was put at the name of the first meanwhile,
// and an empty folder where that link leads stays as it is.
TEST_F(Journal, SettingAsideAFileGoneMeanwhileLeavesNoEmptyFolder)
{
    for (const bool getauscht : {false, true}) {
        SCOPED_TRACE(getauscht ? "the folder made swapped for a link out" : "as made");
        const QString ziel = ordner + QStringLiteral("/sicherungen/Hilfsdateien_%1").arg(int(getauscht));
        QTemporaryDir draussen;
        ASSERT_TRUE(QDir().mkpath(draussen.filePath(QStringLiteral("Stand_vor_der_Aenderung"))));
        setAblageOrdnerHaken([&](const QString& o) {
            if (getauscht && o == ziel) {
                ASSERT_TRUE(QDir().rename(o, o + QStringLiteral(".weg")));
                ASSERT_TRUE(QFile::link(draussen.path(), o));
            }
        });
        QString fehler;
        EXPECT_FALSE(JournalAblegen(StandardDateizugriff(), ordner,
                                    {AustauschNebenPraefix + QStringLiteral("1-0-Weg.DAT.alt")}, QString(), nullptr, ziel,
                                    &fehler));
        setAblageOrdnerHaken({});
        EXPECT_FALSE(fehler.isEmpty());
        EXPECT_TRUE(QDir(draussen.filePath(QStringLiteral("Stand_vor_der_Aenderung"))).exists());
        if (!getauscht) {
            EXPECT_FALSE(QFileInfo::exists(ziel));
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral(".weg/Stand_vor_der_Aenderung")));
        QFile::remove(ziel);
    }
}

// The side file of a change of Eins.DAT, and a plan that changes Eins.DAT: what the tests of
// setting aside put aside.
QString abgelegteNebendatei() { return AustauschNebenPraefix + QStringLiteral("1-0-Eins.DAT.alt"); }

JournalPlan einsPlan()
{
    JournalPlan plan;
    JournalEintrag e;
    e.ziel = QStringLiteral("Eins.DAT");
    plan.eintraege << e;
    return plan;
}

// A link put at the backups folder's name is never followed when files are set aside there:
// the setting aside fails, nothing lands where the link leads, and the files stay where they were.
TEST_F(Journal, SettingAsideNeverGoesThroughALinkAtTheBackupsFolder)
{
    const QString neben = abgelegteNebendatei();
    const JournalPlan plan = einsPlan();
    const struct {
        const char* was;
        std::function<bool(QString*)> ablegen;
        QString bleibt;
    } faelle[] = {
        {"side files of a change",
         [&](QString* fehler) {
             return JournalAblegen(StandardDateizugriff(), ordner, {neben}, QString(), nullptr,
                                   pfad("sicherungen/Hilfsdateien_1"), fehler);
         },
         neben},
        {"files changed since",
         [&](QString* fehler) {
             return JournalSeitherGeaenderteAblegen(StandardDateizugriff(), ordner, plan, {QStringLiteral("Eins.DAT")},
                                                    pfad("sicherungen/Abgelehnte_Aenderung_1"), fehler);
         },
         QStringLiteral("Eins.DAT")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        schreiben(neben, "kopie");
        QTemporaryDir draussen;
        QFile::remove(pfad("sicherungen"));
        ASSERT_TRUE(QFile::link(draussen.path(), pfad("sicherungen")));
        QString fehler;
        EXPECT_FALSE(f.ablegen(&fehler));
        EXPECT_FALSE(fehler.isEmpty());
        EXPECT_TRUE(QDir(draussen.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        EXPECT_TRUE(QFileInfo::exists(pfad(f.bleibt)));
    }
}

// The folder made to set files aside into, swapped for a link out of the data folder the moment
// it was made: each file lands in the folder made (now under its other name), whole, and nothing
// lands where the link leads.
TEST_F(Journal, SettingAsideLandsInTheFolderItMadeWhateverIsPutAtItsName)
{
    // The folders it makes durable, as device and node of what was synced.
    struct Sichernd : Dateizugriff {
        QSet<QPair<dev_t, ino_t>> gesichert;
        void merken(int r, const struct stat& st)
        {
            if (r == 0)
                gesichert.insert({st.st_dev, st.st_ino});
        }
        void ordnerSichern(const QString& o) override
        {
            struct stat st {};
            merken(::stat(QFile::encodeName(o).constData(), &st), st);
            Dateizugriff::ordnerSichern(o);
        }
        void ordnerSichernIn(const OffenerOrdner& o) override
        {
            struct stat st {};
            merken(::fstat(o.fd(), &st), st);
            Dateizugriff::ordnerSichernIn(o);
        }
    } fs;
    const auto kennung = [](const QString& o) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(o).constData(), &st), 0) << qPrintable(o);
        return QPair<dev_t, ino_t>{st.st_dev, st.st_ino};
    };
    const QString neben = abgelegteNebendatei();
    JournalPlan plan = einsPlan();
    JournalEintrag teil;
    teil.ziel = QStringLiteral("zwei.pnt");
    teil.ab = 2;
    teil.altSumme.groesse = 3;
    plan.eintraege << teil;
    const struct {
        const char* was;
        std::function<bool(QString*)> ablegen;
        QString quelle;
        QByteArray inhalt; // what lands in the folder made
    } faelle[] = {
        {"side files of a change",
         [&](QString* fehler) {
             return JournalAblegen(fs, ordner, {neben}, QString(), nullptr,
                                   pfad("sicherungen/Hilfsdateien_1"), fehler);
         },
         neben, "kopie"},
        {"a file changed since",
         [&](QString* fehler) {
             return JournalSeitherGeaenderteAblegen(fs, ordner, plan, {QStringLiteral("Eins.DAT")},
                                                    pfad("sicherungen/Abgelehnte_Aenderung_1"), fehler);
         },
         QStringLiteral("Eins.DAT"), "alt eins"},
        {"a part of a file changed since",
         [&](QString* fehler) {
             return JournalSeitherGeaenderteAblegen(fs, ordner, plan, {QStringLiteral("zwei.pnt")},
                                                    pfad("sicherungen/Abgelehnte_Aenderung_2"), fehler);
         },
         QString(), "t z"},
    };
    QDir(pfad("sicherungen")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pfad("sicherungen")));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        schreiben(neben, "kopie");
        QTemporaryDir draussen;
        QStringList gemacht;
        setAblageOrdnerHaken([&](const QString& o) {
            if (!gemacht.isEmpty())
                return;
            gemacht << o;
            ASSERT_TRUE(QDir().rename(o, o + QStringLiteral(".weg")));
            ASSERT_TRUE(QFile::link(draussen.path(), o));
        });
        QString fehler;
        const bool ok = f.ablegen(&fehler);
        setAblageOrdnerHaken({});
        EXPECT_TRUE(ok) << qPrintable(fehler);
        ASSERT_EQ(gemacht.size(), 1);
        EXPECT_TRUE(QDir(draussen.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        // Made durable is the folder made, never the one the link leads to.
        EXPECT_TRUE(fs.gesichert.contains(kennung(gemacht.first() + QStringLiteral(".weg"))));
        EXPECT_FALSE(fs.gesichert.contains(kennung(draussen.path())));
        fs.gesichert.clear();
        QStringList gelandet;
        QDirIterator it(gemacht.first() + QStringLiteral(".weg"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (QFile d(it.next()); d.open(QIODevice::ReadOnly) && d.readAll() == f.inhalt)
                gelandet << it.filePath();
        EXPECT_EQ(gelandet.size(), 1) << qPrintable(gelandet.join(' '));
        if (!f.quelle.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(pfad(f.quelle)));
        QFile::remove(gemacht.first());
        schreiben("Eins.DAT", "alt eins");
    }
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

namespace {

// Another program holding the lock of the changes of `kennung` in `ordner`, a process of its
// own, until it is killed.
class FremdesProgramm {
public:
    FremdesProgramm(const QString& ordner, const QString& kennung)
    {
        p.start(QStringLiteral(VELTO_SPERRE_HELFER), {ordner, kennung});
        gehalten = p.waitForStarted() && test::AusgabeBis(p, "gehalten").contains("gehalten");
    }
    ~FremdesProgramm() { toeten(); }
    void toeten()
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.kill();
        p.waitForFinished(10000);
    }
    QProcess p;
    bool gehalten = false;
};

} // namespace

// Before an archive goes into a folder that no load looks after, what programs that are gone
// were writing there outside a change goes: an archive written beside its place, the zip
// library's temporary file beside that, a probe, and their lock file. A running program's
// files stay, and so does every side file of a change (a load sets those aside, never deletes
// them).
TEST_F(Journal, ArchivePartsOfProgramsThatAreGoneGoAndNothingElse)
{
    FremdesProgramm lebt(ordner, QStringLiteral("LEBT1"));
    ASSERT_TRUE(lebt.gehalten);
    const struct {
        QString name;
        bool bleibt;
    } faelle[] = {
        {AustauschNebenPraefix + QStringLiteral("TOT1-a1-Klasse.zip"), false},
        {AustauschNebenPraefix + QStringLiteral("TOT1-a1-Klasse.zip.Xy12Ab"), false},
        {AustauschNebenPraefix + QStringLiteral("TOT1-b2-probe"), false},
        {AustauschNebenPraefix + QStringLiteral("TOT1-c3-Z26.ZIP.part"), false},
        {JournalSperrName(QStringLiteral("TOT1")), false},
        {AustauschNebenPraefix + QStringLiteral("TOT1-d4-Eins.DAT.alt"), true},
        {AustauschNebenPraefix + QStringLiteral("LEBT1-e5-Klasse.zip"), true},
        {QStringLiteral("Klasse.zip"), true},
    };
    for (const auto& f : faelle)
        schreiben(f.name, "x");
    JournalVerwaisteHilfsdateienEntfernen(ordner);
    for (const auto& f : faelle)
        EXPECT_EQ(QFileInfo::exists(pfad(f.name)), f.bleibt) << f.name.toStdString();
}

// The lock of a folder's changes is one lock however the folder is reached: held through one
// spelling of its path, it is the program's own through a link to it, its path with a "." or
// through an open descriptor of it, and a nested change there shares it; another folder's lock
// is another.
TEST_F(Journal, AFoldersLockIsOneLockHoweverTheFolderIsReached)
{
    const QString verweis = tmp.path() + QStringLiteral("-verweis");
    ASSERT_TRUE(QFile::link(ordner, verweis));
    const auto aufraeumen = qScopeGuard([&] { QFile::remove(verweis); });
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto schliessen = qScopeGuard([fd] { ::close(fd); });
    ASSERT_TRUE(QDir(ordner).mkdir(QStringLiteral("unter")));
    const QString kennung = JournalKennung();
    const JournalSperre sperre(ordner);
    ASSERT_TRUE(sperre.gehalten()) << sperre.fehler().toStdString();
    const struct {
        const char* was;
        QString pfad;
        bool eigene;
    } faelle[] = {
        {"der Pfad", ordner, true},
        {"ein Verweis", verweis, true},
        {"mit Punkt", ordner + QStringLiteral("/."), true},
        {"durch den Deskriptor", QStringLiteral("/proc/self/fd/%1").arg(fd), true},
        {"ein anderer Ordner", ordner + QStringLiteral("/unter"), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const bool eigene = JournalSperreHierGehalten(f.pfad, kennung);
        EXPECT_EQ(eigene, f.eigene);
        if (eigene) {
            const JournalSperre innen(f.pfad, kennung, JournalSperre::Warten);
            EXPECT_TRUE(innen.gehalten());
        }
    }
    // Still held after the nested ones let go.
    EXPECT_TRUE(JournalSperreHierGehalten(verweis, kennung));
}

// A journal is left over exactly when the lock of its change is free, whatever computer and
// process its text names and however old it is: one naming another computer, or a process id
// the system has since given to a running program, is finished at once; one whose lock another
// program (a process of its own) holds is neither finished nor in the way of this program's
// changes, even days old, until that program dies and the system frees its lock.
TEST_F(Journal, AJournalIsLeftOverExactlyWhenTheLockOfItsChangeIsFree)
{
    const QString fremd = QStringLiteral("FREMD1");
    const QString journal = JournalName(false, fremd);
    const Abbild anfang = abbild();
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
    struct Fall {
        const char* was;
        QString rechner;
        qint64 pid;
        qint64 alterSekunden;
    };
    const Fall faelle[] = {
        {"another computer, written just now", QStringLiteral("anderer-pc"), 4242, 0},
        {"another computer, two days old", QStringLiteral("anderer-pc"), 4242, 2 * 24 * 3600},
        {"this computer, its process id now a running program's", JournalRechnerName(), qint64(::getppid()), 0},
        {"this computer, its process gone", JournalRechnerName(), test::BeendeterProzess(), 2 * 24 * 3600},
    };
    for (const Fall& f : faelle) {
        for (const bool gehalten : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, lock %2").arg(QLatin1String(f.was), gehalten ? "held" : "free").toStdString());
            zuruecksetzen(anfang);
            schreiben(e.neu, "fremd neu");
            plan.besitzer = {fremd, f.rechner, f.pid};
            schreiben(journal, JournalText(plan));
            QFile j(pfad(journal));
            ASSERT_TRUE(j.open(QIODevice::ReadWrite));
            ASSERT_TRUE(j.setFileTime(QDateTime::currentDateTime().addSecs(-f.alterSekunden), QFileDevice::FileModificationTime));
            j.close();
            std::unique_ptr<FremdesProgramm> programm;
            if (gehalten) {
                programm = std::make_unique<FremdesProgramm>(ordner, fremd);
                ASSERT_TRUE(programm->gehalten);
                const Abbild vorher = abbild();
                EXPECT_TRUE(VerwaisteJournale(ordner).isEmpty());
                EXPECT_EQ(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Nichts);
                EXPECT_EQ(JournalLiegengebliebeneAufnehmen(ordner).ergebnis, JournalBericht::Nichts);
                EXPECT_EQ(abbild(), vorher);
                {
                    // Its running change is not in the way of this program's.
                    DateiAustausch a;
                    a.ersetzen(pfad("zwei.pnt"), "meins");
                    a.ersetzen(pfad("Vier.DAT"), "meins");
                    QString fehler;
                    EXPECT_TRUE(a.ausfuehren(&fehler)) << fehler.toStdString();
                    a.abschliessen();
                }
                EXPECT_EQ(abbild()["zwei.pnt"], "meins");
                EXPECT_EQ(abbild()["Eins.DAT"], "alt eins");
                programm->toeten();
            }
            EXPECT_EQ(VerwaisteJournale(ordner), QStringList{journal});
            const JournalBericht b = JournalWiederherstellen(ordner);
            EXPECT_EQ(b.ergebnis, JournalBericht::Vollendet) << qPrintable(JournalMeldung(b, ordner));
            EXPECT_EQ(b.beschreibung, QStringLiteral("fremde Änderung"));
            EXPECT_EQ(abbild()["Eins.DAT"], "fremd neu");
            EXPECT_TRUE(AlleJournale(ordner).isEmpty());
            for (const QString& n : abbild().keys())
                EXPECT_FALSE(IstAustauschDatei(n)) << qPrintable(n);
        }
    }
}

namespace {

// The file operations as they happen, for the order of a recovery's steps.
class Mitschrift : public Dateizugriff {
public:
    QStringList schritte; // "<art> <name>"
    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        schritte << QStringLiteral("schreiben ") + QFileInfo(pfad).fileName();
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
    bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
    {
        schritte << QStringLiteral("schreiben ") + QFileInfo(pfad).fileName();
        return Dateizugriff::schreibenAn(pfad, ab, inhalt, fehler);
    }
    bool umbenennen(const QString& von, const QString& nach, QString* fehler) override
    {
        schritte << QStringLiteral("schreiben ") + QFileInfo(nach).fileName();
        return Dateizugriff::umbenennen(von, nach, fehler);
    }
    bool entfernen(const QString& pfad) override
    {
        schritte << QStringLiteral("entfernen ") + QFileInfo(pfad).fileName();
        return Dateizugriff::entfernen(pfad);
    }
};

// A change in place as a save makes it: one record of a record file, a whole file, and a file
// the change creates, each written through the change.
void speichern(const QString& ordner, Dateizugriff& fs)
{
    AenderungsKlammer k(ordner, QStringLiteral("Zeugnis speichern (Kind003)"), &fs);
    const QString d = ordner + QStringLiteral("/DZSN.DAT");
    if (!k.beginnen(QList<KlammerTeil>{{d, 4, 4}, {ordner + QStringLiteral("/Eins.DAT"), -1, 0},
                                        {ordner + QStringLiteral("/J_3a_3_0.RTF"), -1, 0}}))
        return;
    if (!k.schreibenAn(d, 4, "NEU!") || !k.schreiben(ordner + QStringLiteral("/Eins.DAT"), "neu eins")
        || !k.schreiben(ordner + QStringLiteral("/J_3a_3_0.RTF"), "{\\rtf1 neu}"))
        return;
    k.abschliessen();
}

QStringList austauschDateien(const QString& ordner)
{
    QStringList out;
    for (const QString& n : QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (IstAustauschDatei(n))
            out << n;
    return out;
}

// A save of a folder with DZSN.DAT, killed at any of its steps: the folder before it, after
// it, and how many steps it takes.
class GetoeteteSpeicherung : public Journal {
protected:
    void SetUp() override
    {
        Journal::SetUp();
        schreiben("DZSN.DAT", "AAAAaltBBBB");
        vorher = abbild();
        speichern(ordner, zaehlen);
        nachher = abbild();
    }
    // The folder as the save leaves it killed at its step `k` (after its last: not killed).
    void getoetetBei(int k)
    {
        zuruecksetzen(vorher);
        Absturz tod(k);
        speichern(ordner, tod);
    }

    Abbild vorher;
    Abbild nachher;
    Absturz zaehlen; // counts the steps
};

} // namespace

// A folder copied (cp -a: every file a new number) while a killed change's journal stands
// is taken back in the copy: the file the change created is known by what the change wrote.
TEST_F(GetoeteteSpeicherung, ACopiedFolderWithAPendingJournalTakesItsChangeBackInTheCopy)
{
    ASSERT_EQ(nachher.value("J_3a_3_0.RTF"), "{\\rtf1 neu}");
    QTemporaryDir kopien;
    int mitJournal = 0;
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        getoetetBei(k);
        if (AlleJournale(ordner).isEmpty())
            continue;
        ++mitJournal;
        const QString kopie = kopien.path() + QStringLiteral("/k%1").arg(k);
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), ordner, kopie});
        ASSERT_TRUE(cp.waitForFinished() && cp.exitCode() == 0);
        const JournalBericht b = JournalWiederherstellen(kopie);
        EXPECT_EQ(b.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(JournalMeldung(b, kopie));
        const QString bisher = ordner;
        ordner = kopie;
        // The copy of the run's own folder (where the new content waited) is no folder this
        // account made: it is neither entered nor removed; every data file is as before.
        Abbild jetzt = abbild();
        for (const QString& n : jetzt.keys())
            if (n.startsWith(AustauschNebenPraefix) && jetzt.value(n) == "<ordner>")
                jetzt.remove(n);
        EXPECT_EQ(jetzt, vorher);
        ordner = bisher;
    }
    EXPECT_GT(mitJournal, 3);
}

// The refusal's first way out, followed at every step a save can be killed at, the journal
// damaged: every file of the change is back as before it, and no kept copy is deleted before
// the last file stands back. A kept copy that fails its checksum stops the way out with
// nothing changed.
TEST_F(GetoeteteSpeicherung, TheRefusalsWayOutPutsEveryFileBackBeforeAnyCopyGoes)
{
    int gefolgt = 0;
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        getoetetBei(k);
        const QStringList journale = AlleJournale(ordner);
        if (journale.isEmpty())
            continue;
        // Damaged in its text: the description's line.
        QFile j(pfad(journale.first()));
        ASSERT_TRUE(j.open(QIODevice::ReadWrite));
        QByteArray text = j.readAll();
        text[text.indexOf("\nb\t") + 4] ^= 0x04;
        j.seek(0);
        j.write(text);
        j.close();
        const Abbild getoetet = abbild();
        const JournalBericht b = JournalWiederherstellen(ordner);
        ASSERT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_EQ(abbild(), getoetet);
        EXPECT_TRUE(b.dateien.contains(QStringLiteral("DZSN.DAT"))) << qPrintable(b.dateien.join(','));

        Mitschrift m;
        const JournalBericht z = JournalKopienZuruecklegen(ordner, journale.first(), &m);
        EXPECT_EQ(z.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(z.fehler);
        EXPECT_EQ(abbild(), vorher);
        EXPECT_TRUE(austauschDateien(ordner).isEmpty());
        qsizetype letzteDatei = -1, ersteKopieWeg = m.schritte.size();
        for (qsizetype i = 0; i < m.schritte.size(); ++i) {
            const QString& s = m.schritte.at(i);
            if (s.startsWith(QStringLiteral("schreiben ")) && !IstAustauschDatei(s.section(' ', 1)))
                letzteDatei = i;
            if (s.startsWith(QStringLiteral("entfernen ")) && s.endsWith(QStringLiteral(".alt")))
                ersteKopieWeg = std::min(ersteKopieWeg, i);
        }
        EXPECT_LT(letzteDatei, ersteKopieWeg) << qPrintable(m.schritte.join(" | "));
        ++gefolgt;
    }
    EXPECT_GT(gefolgt, 3);

    // A kept copy changed since: the way out refuses and changes nothing.
    QString kopie;
    for (int k = zaehlen.operationen; k >= 0 && kopie.isEmpty(); --k) {
        getoetetBei(k);
        for (const QString& n : austauschDateien(ordner))
            if (n.endsWith(QStringLiteral("Eins.DAT.alt")) && !AlleJournale(ordner).isEmpty())
                kopie = n;
    }
    ASSERT_FALSE(kopie.isEmpty());
    const QString journal = AlleJournale(ordner).value(0);
    schreiben(kopie, "anders");
    const Abbild davor = abbild();
    const JournalBericht z = JournalKopienZuruecklegen(ordner, journal);
    EXPECT_EQ(z.ergebnis, JournalBericht::Abgelehnt);
    EXPECT_EQ(abbild(), davor);
}

// A save killed at any step, its journal then cut at each of its line ends (a torn write keeps
// its first lines only): the load refuses it with nothing changed, and the first way out either
// puts the data back wholly as before the save, or refuses with nothing changed and every kept
// copy still there. It acts only where the cut journal still names every file of the change.
TEST_F(GetoeteteSpeicherung, AJournalCutAtALineEndIsPutBackWhollyOrNotAtAll)
{
    int gefolgt = 0, abgelehnt = 0;
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        getoetetBei(k);
        const QStringList journale = AlleJournale(ordner);
        if (journale.isEmpty())
            continue;
        const Abbild getoetet = abbild();
        const QByteArray text = getoetet.value(journale.first());
        const QList<QByteArray> zeilen = text.split('\n');
        const qsizetype eintraege = std::count_if(zeilen.cbegin(), zeilen.cend(), [](const QByteArray& z) { return z.startsWith("e\t"); });
        ASSERT_EQ(eintraege, 3);
        // Every line end before the end line: the text up to and with line `n`.
        qsizetype bis = 0;
        for (qsizetype n = 1; n + 1 < zeilen.size(); ++n) {
            bis += zeilen.at(n - 1).size() + 1;
            SCOPED_TRACE(QStringLiteral("kill %1, lines %2").arg(k).arg(n).toStdString());
            Abbild geschnitten = getoetet;
            geschnitten[journale.first()] = text.left(bis);
            zuruecksetzen(geschnitten);
            const JournalBericht b = JournalWiederherstellen(ordner);
            ASSERT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
            EXPECT_EQ(abbild(), geschnitten);

            const JournalBericht z = JournalKopienZuruecklegen(ordner, journale.first());
            const bool alleZeilen = n >= 4 + eintraege; // head, description, writer, count, entries
            if (alleZeilen) {
                EXPECT_EQ(z.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(z.fehler);
                EXPECT_EQ(abbild(), vorher);
                EXPECT_TRUE(JournalMeldung(z, ordner).contains(QStringLiteral("wie vor der Änderung")));
                ++gefolgt;
            } else {
                EXPECT_EQ(z.ergebnis, JournalBericht::Abgelehnt);
                EXPECT_EQ(abbild(), geschnitten);
                EXPECT_TRUE(z.fehler.contains(QStringLiteral("Es wurde nichts verändert"))) << qPrintable(z.fehler);
                ++abgelehnt;
            }
        }
    }
    EXPECT_GT(gefolgt, 3);
    EXPECT_GT(abgelehnt, 3 * gefolgt);
}

// The way out stopped half-way says which files it had put back, not that nothing changed;
// run again, it finishes.
TEST_F(GetoeteteSpeicherung, TheWayOutStoppedHalfWayNamesWhatItHadPutBack)
{
    // Killed at the journal's removal: every file written, the journal and the copies there
    // (then a folder sync and the three copies' removal).
    getoetetBei(zaehlen.operationen - 5);
    const QStringList journale = AlleJournale(ordner);
    ASSERT_EQ(journale.size(), 1);
    ASSERT_NE(abbild().value("J_3a_3_0.RTF", "<fehlt>"), QByteArray("<fehlt>"));
    // Its text damaged, so that only the way out takes it back.
    {
        QFile j(pfad(journale.first()));
        ASSERT_TRUE(j.open(QIODevice::ReadWrite));
        QByteArray t = j.readAll();
        t[t.indexOf("\nb\t") + 4] ^= 0x04;
        j.seek(0);
        j.write(t);
    }
    // The entries are taken back last to first: the created file goes first, then the remark
    // file is put back; the kill stops the record.
    Absturz tod(2);
    const JournalBericht halb = JournalKopienZuruecklegen(ordner, journale.first(), &tod);
    EXPECT_EQ(halb.ergebnis, JournalBericht::Fehler);
    EXPECT_FALSE(halb.fehler.contains(QStringLiteral("nichts verändert"))) << qPrintable(halb.fehler);
    EXPECT_TRUE(halb.fehler.contains(QStringLiteral("J_3a_3_0.RTF")) && halb.fehler.contains(QStringLiteral("Eins.DAT"))
                && !halb.fehler.contains(QStringLiteral("DZSN.DAT")))
        << qPrintable(halb.fehler);
    const JournalBericht ganz = JournalKopienZuruecklegen(ordner, journale.first());
    EXPECT_EQ(ganz.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(ganz.fehler);
    EXPECT_EQ(abbild(), vorher);
}

// Stopped half-way through a change of many files, the way out names at most
// JournalDateienGezeigt of those it had put back and how many more, so that its box still fits
// the screen.
TEST_F(Journal, TheWayOutStoppedHalfWayNamesAtMostTwentyOfThePutBackFiles)
{
    JournalPlan plan;
    plan.beschreibung = QStringLiteral("Zeugnisse speichern");
    for (int i = 1; i <= 30; ++i) {
        JournalEintrag e;
        e.hatteAlt = true;
        e.ziel = QStringLiteral("Datei_%1.rtf").arg(i, 2, 10, QLatin1Char('0'));
        e.alt = AustauschNebenPraefix + QStringLiteral("FREMD9-%1-").arg(i) + e.ziel + QStringLiteral(".alt");
        e.altSumme = JournalPruefsummeVon("alt");
        e.neuSumme = JournalPruefsummeVon("neu");
        schreiben(e.ziel, "neu");
        schreiben(e.alt, "alt");
        plan.eintraege << e;
    }
    QByteArray text = JournalText(plan);
    text[text.size() - 2] = text.at(text.size() - 2) == 'a' ? 'b' : 'a'; // refused by the load
    const QString journal = JournalName(true, QStringLiteral("FREMD9"));
    schreiben(journal, text);
    const Abbild lage = abbild();
    for (const int zurueckgelegt : {20, 25}) {
        SCOPED_TRACE(zurueckgelegt);
        zuruecksetzen(lage);
        Absturz tod(zurueckgelegt); // one rename a file, last to first
        const JournalBericht halb = JournalKopienZuruecklegen(ordner, journal, &tod);
        ASSERT_EQ(halb.ergebnis, JournalBericht::Fehler) << qPrintable(halb.fehler);
        int genannt = 0;
        for (int i = 1; i <= 30; ++i)
            genannt += halb.fehler.contains(QStringLiteral("Datei_%1.rtf").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(genannt, 20) << qPrintable(halb.fehler);
        EXPECT_EQ(halb.fehler.contains(QStringLiteral("… und 5 weitere")), zurueckgelegt == 25) << qPrintable(halb.fehler);
    }
}

// Every entry that deletes or replaces a file is bound to the checksum the journal recorded
// of it, sealed journal or not; a file named as created by its number alone is not the
// change's; a kept copy that is a link is refused with or without a checksum.
TEST_F(Journal, EveryDeletingOrReplacingEntryIsBoundToItsRecordedChecksum)
{
    schreibenVorEinerStunde("DZSN.DAT", "Schüler");
    const QString neben = AustauschNebenPraefix + QStringLiteral("F-0-");
    schreiben(neben + "Eins.DAT.neu", "neu eins");
    QTemporaryDir draussen;
    QFile opfer(draussen.path() + QStringLiteral("/opfer.txt"));
    ASSERT_TRUE(opfer.open(QIODevice::WriteOnly));
    opfer.write("opfer");
    opfer.close();
    ASSERT_TRUE(QFile::link(opfer.fileName(), pfad(neben + "zwei.pnt.alt")));

    struct Fall {
        const char* was;
        bool zurueck;
        JournalEintrag e;
        bool folgen; // followed (true) or refused
    };
    const auto eintrag = [&](JournalEintrag::Art art, const char* ziel, QString neu, QString alt) {
        JournalEintrag e;
        e.art = art;
        e.hatteAlt = true;
        e.ziel = QString::fromUtf8(ziel);
        e.neu = neu;
        e.alt = alt;
        return e;
    };
    QList<Fall> faelle;
    JournalEintrag loeschen = eintrag(JournalEintrag::Entfernen, "DZSN.DAT", {}, neben + "DZSN.DAT.alt");
    faelle << Fall{"delete without checksum", false, loeschen, false};
    loeschen.altSumme = JournalPruefsummeVon("anderer");
    faelle << Fall{"delete of another content", false, loeschen, false};
    loeschen.altSumme = JournalPruefsummeVon("Schüler");
    faelle << Fall{"delete of the recorded file", false, loeschen, true};
    JournalEintrag ersetzen = eintrag(JournalEintrag::Ersetzen, "Eins.DAT", neben + "Eins.DAT.neu", neben + "Eins.DAT.alt");
    ersetzen.neuSumme = JournalPruefsummeVon("neu eins");
    faelle << Fall{"replace without checksum of the old", false, ersetzen, false};
    ersetzen.altSumme = JournalPruefsummeVon("alt eins");
    faelle << Fall{"replace of the recorded file", false, ersetzen, true};
    JournalEintrag angelegt = eintrag(JournalEintrag::Ersetzen, "DZSN.DAT", neben + "DZSN.DAT.neu", neben + "DZSN.DAT.alt");
    angelegt.hatteAlt = false;
    angelegt.angelegt = JournalDateiNummer(pfad("DZSN.DAT"));
    angelegt.neuSumme = JournalPruefsummeVon("neu");
    faelle << Fall{"created by its number alone", true, angelegt, false};
    JournalEintrag link = eintrag(JournalEintrag::Ersetzen, "zwei.pnt", {}, neben + "zwei.pnt.alt");
    faelle << Fall{"kept copy a link, no checksum", true, link, false};
    link.altSumme = JournalPruefsummeVon("opfer");
    faelle << Fall{"kept copy a link, its checksum", true, link, false};

    for (const Fall& f : std::as_const(faelle)) {
        SCOPED_TRACE(f.was);
        JournalPlan plan;
        plan.beschreibung = QStringLiteral("x");
        plan.eintraege << f.e;
        const QString name = f.zurueck ? JournalZurueckName : JournalDateiName;
        schreiben(name, JournalText(plan));
        QString grund;
        plan.geschrieben = QFileInfo(pfad(name)).lastModified();
        EXPECT_EQ(JournalPruefen(ordner, plan, f.zurueck, &grund), f.folgen) << qPrintable(grund);
        QFile::remove(pfad(name));
    }
    EXPECT_EQ(QFile::exists(opfer.fileName()), true);
}

// Names resolved with their links (a shared folder lets any teacher plant one): a journal
// naming a file through a link to another folder is refused and the file there unchanged, as
// is its way out; a check of the name's text alone would let "link/opfer.txt" pass.
TEST_F(Journal, AJournalNamingAFileThroughALinkIsRefusedAndTheOutsideFileUnchanged)
{
    QTemporaryDir draussen;
    const QString opfer = draussen.path() + QStringLiteral("/opfer.txt");
    QFile o(opfer);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("opfer");
    o.close();
    ASSERT_TRUE(QFile::link(draussen.path(), pfad("link")));
    const QString alt = AustauschNebenPraefix + QStringLiteral("F-0-opfer.txt.alt");
    schreiben(alt, "boese");
    JournalPlan plan;
    plan.beschreibung = QStringLiteral("Zeugnis speichern");
    JournalEintrag e;
    e.hatteAlt = true;
    e.ziel = QStringLiteral("link/opfer.txt");
    e.alt = alt;
    e.altSumme = JournalPruefsummeVon("boese");
    plan.eintraege << e;
    schreiben(JournalZurueckName, JournalText(plan)); // sealed: its checksum is right
    const Abbild vorher = abbild();
    const JournalBericht b = JournalWiederherstellen(ordner);
    EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
    EXPECT_TRUE(b.fehler.contains(QStringLiteral("Verknüpfung"))) << qPrintable(b.fehler);
    EXPECT_EQ(JournalKopienZuruecklegen(ordner, JournalZurueckName).ergebnis, JournalBericht::Abgelehnt);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), "opfer");
    EXPECT_EQ(abbild(), vorher);
    // The steps themselves never rename through it either.
    QString fehler;
    EXPECT_FALSE(JournalZurueck(StandardDateizugriff(), ordner, plan, &fehler));
    o.close();
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), "opfer");
}

// A change left over is finished or taken back only over files that still hold what it left
// in them (or already what the step makes of them): a file changed since, by the way the data
// set tells who did, is named in the refusal and nothing in the folder changes, not by the load
// and not by the refusal's first way out. A change in place (its journal takes it back) and a
// swap (its journal carries it through) alike.
TEST_F(Journal, ALeftOverChangeNeverOverwritesAFileChangedSince)
{
    schreiben("DZSN.DAT", "AAAAaltBBBB");
    const Abbild vorher = abbild();
    setJournalAufnahme({{}, {}, [](const QString&, const QString& datei) {
                            return datei == QLatin1String("Eins.DAT") ? QStringLiteral("frau.x auf pc2") : QString();
                        }, {}});
    const auto tauschen = [this](Dateizugriff& fs) {
        DateiAustausch a(&fs, QStringLiteral("Probe"));
        planen(a);
        if (a.ausfuehren())
            a.abschliessen();
    };
    const auto vorOrt = [this](Dateizugriff& fs) { speichern(ordner, fs); };
    struct Fall {
        const char* was;
        std::function<void(Dateizugriff&)> aendern;
        std::function<void()> danach; // what happens to the folder after the kill
        const char* geaendert;        // the file named as changed since; nullptr: the change is followed
        bool vorDemErsten;            // killed right after its journal, before its first step
    };
    const Fall faelle[] = {
        {"in place, nothing changed since", vorOrt, [] {}, nullptr, false},
        {"in place, a file already back as before", vorOrt, [this] { schreiben("Eins.DAT", "alt eins"); }, nullptr, false},
        {"in place, a kept whole file changed since", vorOrt, [this] { schreiben("Eins.DAT", "später"); },
         "Eins.DAT (von frau.x auf pc2)", false},
        {"in place, the record's part changed since", vorOrt, [this] { schreiben("DZSN.DAT", "AAAAZZZZBBB"); },
         "DZSN.DAT", false},
        {"in place, a record beside the part changed since", vorOrt, [this] { schreiben("DZSN.DAT", "ZAAANEU!BBB"); },
         nullptr, false},
        {"swap, nothing changed since", tauschen, [] {}, nullptr, false},
        {"swap, a file in place changed since (not touched)", tauschen, [this] { schreiben("zwei.pnt", "später"); },
         nullptr, false},
        {"swap, a file still to be replaced changed since", tauschen, [this] { schreiben("zwei.pnt", "später"); },
         "zwei.pnt", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        zuruecksetzen(vorher);
        ASSERT_FALSE(getoetet(f.aendern, f.vorDemErsten).isEmpty());
        f.danach();
        const Abbild lage = abbild();
        const JournalBericht b = JournalWiederherstellen(ordner);
        if (!f.geaendert) {
            EXPECT_TRUE(b.ergebnis == JournalBericht::Zurueckgenommen || b.ergebnis == JournalBericht::Vollendet)
                << qPrintable(JournalMeldung(b, ordner));
            EXPECT_TRUE(AlleJournale(ordner).isEmpty());
            continue;
        }
        EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_EQ(b.geaendertSeit, QStringList{QString::fromUtf8(f.geaendert)});
        EXPECT_TRUE(b.fehler.contains(QString::fromUtf8(f.geaendert))) << qPrintable(b.fehler);
        EXPECT_EQ(abbild(), lage);
        const JournalBericht z = JournalKopienZuruecklegen(ordner, AlleJournale(ordner).value(0));
        EXPECT_EQ(z.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_EQ(abbild(), lage);
    }
    setJournalAufnahme({});
}

// What a change's own code writes into its files itself (not through the change) is recorded
// when the change ends: killed at any step the change is taken back whole, a file its code may
// still write put back from its copy whatever it holds; from the end on, such a file too is put
// back only while it holds what the change left, and one changed since is refused, named.
TEST_F(Journal, AFileTheChangesCodeWritesItselfIsBoundFromTheChangesEndOn)
{
    schreiben("DZSN.DAT", "AAAAaltBBBB");
    const Abbild vorher = abbild();
    const auto aendern = [this](Dateizugriff& fs) { selbstSchreibend(fs); };
    Absturz zaehlen;
    aendern(zaehlen);
    const Abbild nachher = daten();
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        zuruecksetzen(vorher);
        Absturz tod(k);
        aendern(tod);
        const JournalBericht b = JournalWiederherstellen(ordner);
        EXPECT_TRUE(b.ergebnis != JournalBericht::Fehler && b.ergebnis != JournalBericht::Abgelehnt)
            << qPrintable(JournalMeldung(b, ordner));
        const Abbild jetzt = daten();
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << QStringList(jetzt.keys()).join(", ").toStdString();
    }
    // Killed after the change recorded its end, then a file its code wrote changed by someone:
    // refused. Killed before that: put back from its copy.
    for (const bool amEnde : {true, false}) {
        SCOPED_TRACE(amEnde);
        zuruecksetzen(vorher);
        const Abbild lage = getoetet(aendern, !amEnde);
        ASSERT_FALSE(lage.isEmpty());
        ASSERT_EQ(lage.value("zwei.pnt"), amEnde ? QByteArray("auch selbst") : QByteArray("alt zwei"));
        schreiben("Eins.DAT", "später");
        const JournalBericht b = JournalWiederherstellen(ordner);
        if (amEnde) {
            EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
            EXPECT_EQ(b.geaendertSeit, QStringList{QStringLiteral("Eins.DAT")});
        } else {
            EXPECT_EQ(b.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(JournalMeldung(b, ordner));
            EXPECT_EQ(daten(), vorher);
        }
    }
}

// The first way out acts only on a journal that names every file of its change: one whose end
// line stands but whose entries are fewer than it announced (a line lost inside it, here the
// entry of the file the change created) is refused with nothing changed.
TEST_F(Journal, TheWayOutRefusesAJournalWhoseEntriesDisagreeWithItsCount)
{
    schreiben("DZSN.DAT", "AAAAaltBBBB");
    const Abbild lage0 = getoetet([this](Dateizugriff& fs) { speichern(ordner, fs); }, false);
    ASSERT_FALSE(lage0.isEmpty());
    const QString journal = AlleJournale(ordner).value(0);
    const QByteArray text = lage0.value(journal);
    for (const bool ohneEintrag : {false, true}) {
        SCOPED_TRACE(ohneEintrag);
        zuruecksetzen(lage0);
        QList<QByteArray> zeilen = text.split('\n');
        if (ohneEintrag) {
            zeilen.removeIf([](const QByteArray& z) { return z.startsWith("e\t") && z.contains("J_3a_3_0.RTF"); });
            ASSERT_EQ(zeilen.size() + 1, text.split('\n').size());
        } else {
            // Damaged elsewhere only: the description.
            zeilen[1][4] = char(zeilen[1][4] ^ 0x04);
        }
        schreiben(journal, zeilen.join('\n'));
        ASSERT_TRUE(zeilen.contains(QByteArray("n\t3")));
        ASSERT_TRUE(std::any_of(zeilen.cbegin(), zeilen.cend(), [](const QByteArray& z) { return z.startsWith("ende\t"); }));
        const Abbild lage = abbild();
        ASSERT_EQ(JournalWiederherstellen(ordner).ergebnis, JournalBericht::Abgelehnt);
        const JournalBericht z = JournalKopienZuruecklegen(ordner, journal);
        if (!ohneEintrag) {
            EXPECT_EQ(z.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(z.fehler);
            continue;
        }
        EXPECT_EQ(z.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_TRUE(z.fehler.contains(QStringLiteral("kündigt 3 Dateien an, nennt aber 2"))) << qPrintable(z.fehler);
        EXPECT_EQ(abbild(), lage);
    }
}

// Side files a killed save left without its journal are set aside whole, whichever step the
// kill came at; the message says that the change had not begun (and the data are as before)
// or that it had ended (and the data are wholly new), and says true.
TEST_F(GetoeteteSpeicherung, SideFilesOfAKilledSaveWithoutItsJournalSayWhetherItHadEnded)
{
    int begonnen = 0, beendet = 0;
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        getoetetBei(k);
        const QStringList neben = austauschDateien(ordner);
        if (!AlleJournale(ordner).isEmpty() || neben.isEmpty())
            continue;
        // A side folder (the run's own, where the new content waited) is set aside as the files
        // it holds.
        Abbild nebenInhalt;
        for (const QString& n : neben) {
            if (!QFileInfo(pfad(n)).isDir()) {
                nebenInhalt.insert(n, abbild().value(n));
                continue;
            }
            for (const QFileInfo& fi : QDir(pfad(n)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
                QFile f(fi.filePath());
                nebenInhalt.insert(n + QLatin1Char('/') + fi.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
            }
        }
        const JournalBericht b = JournalWiederherstellen(ordner);
        ASSERT_EQ(b.ergebnis, JournalBericht::Verworfen) << qPrintable(JournalMeldung(b, ordner));
        EXPECT_EQ(daten(), b.abgeschlossen ? nachher : vorher);
        const QString meldung = JournalMeldung(b, ordner);
        EXPECT_TRUE(meldung.contains(b.abgeschlossen ? QStringLiteral("war abgeschlossen") : QStringLiteral("noch nicht begonnen")))
            << qPrintable(meldung);
        // Every side file set aside, none deleted, none hidden.
        QList<QByteArray> abgelegteInhalte = abgelegt().values();
        QList<QByteArray> erwartet = nebenInhalt.values();
        std::sort(abgelegteInhalte.begin(), abgelegteInhalte.end());
        std::sort(erwartet.begin(), erwartet.end());
        EXPECT_EQ(abgelegteInhalte, erwartet);
        for (const QString& n : abgelegt().keys())
            EXPECT_FALSE(QFileInfo(n).fileName().startsWith(QLatin1Char('.'))) << qPrintable(n);
        EXPECT_TRUE(austauschDateien(ordner).isEmpty());
        (b.abgeschlossen ? beendet : begonnen) += 1;
    }
    EXPECT_GT(begonnen, 0);
    EXPECT_GT(beendet, 0);
}

// A change asks whether its journal would be read back before it begins, on the plan itself:
// each plan is judged as its text is read back, for every rule the reader keeps.
TEST(Journalplan, APlanIsWritableExactlyWhenItsTextReadsBack)
{
    const QString p = AustauschNebenPraefix;
    const auto ganz = [&](const char* ziel, const char* alt) {
        JournalEintrag e;
        e.hatteAlt = true;
        e.ziel = QString::fromLatin1(ziel);
        e.neu = p + QString::fromLatin1(ziel) + QStringLiteral(".neu");
        e.alt = p + QString::fromLatin1(alt);
        e.altSumme = JournalPruefsummeVon("alt");
        e.neuSumme = JournalPruefsummeVon("neu");
        return e;
    };
    const auto amOrt = [&](const char* ziel, qint64 ab, const char* alt) {
        JournalEintrag e = ganz(ziel, alt);
        e.neu.clear();
        e.ab = ab;
        return e;
    };
    const auto mit = [](JournalEintrag e, const std::function<void(JournalEintrag&)>& aendern) {
        aendern(e);
        return e;
    };
    const struct {
        const char* was;
        QList<JournalEintrag> eintraege;
        QStringList ordner;
        QString kennung;
        bool lesbar;
    } faelle[] = {
        {"a swap of two files", {ganz("A.DAT", "a"), ganz("B.DAT", "b")}, {}, {}, true},
        {"records in place, a staging folder and an owner",
         {amOrt("A.DAT", 0, "a0"), amOrt("A.DAT", 3, "a3")}, {p + QStringLiteral("staging")}, QStringLiteral("K1"), true},
        {"a name outside the folder", {ganz("../A.DAT", "a")}, {}, {}, false},
        {"an absolute name", {ganz("/etc/passwd", "a")}, {}, {}, false},
        {"a control character in a name", {ganz("A\tB.DAT", "a")}, {}, {}, false},
        {"the copy is a data file", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.alt = QStringLiteral("B.DAT"); })}, {}, {}, false},
        {"the new content is a data file", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.neu = QStringLiteral("B.DAT"); })}, {}, {}, false},
        {"a side file as the file changed", {ganz(".velto-tmp-x", "a")}, {}, {}, false},
        {"a backup that is no .bak", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.sicherung = QStringLiteral("B.DAT"); })}, {}, {}, false},
        {"a backup .bak", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.sicherung = QStringLiteral("A.bak"); })}, {}, {}, true},
        {"one file twice", {ganz("A.DAT", "a"), ganz("a.dat", "b")}, {}, {}, false},
        {"one copy for two files", {ganz("A.DAT", "a"), ganz("B.DAT", "a")}, {}, {}, false},
        {"two records on one byte", {amOrt("A.DAT", 0, "a0"), amOrt("A.DAT", 2, "a2")}, {}, {}, false},
        {"a record of a file also kept whole", {ganz("A.DAT", "a"), amOrt("A.DAT", 0, "a0")}, {}, {}, false},
        {"a file made that stood before",
         {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.angelegt = 7; })}, {}, {}, false},
        {"a file made", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.angelegt = 7; e.hatteAlt = false; })}, {}, {}, true},
        {"an open file with new content waiting", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.offen = true; })}, {}, {}, false},
        {"an open file in place", {mit(amOrt("A.DAT", 0, "a0"), [](JournalEintrag& e) { e.offen = true; })}, {}, {}, true},
        {"a record of a file that did not stand", {mit(amOrt("A.DAT", 0, "a0"), [](JournalEintrag& e) { e.hatteAlt = false; })}, {}, {}, false},
        {"a removal with new content", {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.art = JournalEintrag::Entfernen; })}, {}, {}, false},
        {"a checksum in upper case",
         {mit(ganz("A.DAT", "a"), [](JournalEintrag& e) { e.neuSumme.summe = e.neuSumme.summe.toUpper(); })}, {}, {}, false},
        {"a staging folder below another", {ganz("A.DAT", "a")}, {p + QStringLiteral("x/y")}, {}, false},
        {"a staging folder that is no side file", {ganz("A.DAT", "a")}, {QStringLiteral("daten")}, {}, false},
        {"an owner with a tab", {ganz("A.DAT", "a")}, {}, QStringLiteral("K\t1"), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        JournalPlan plan;
        plan.beschreibung = QStringLiteral("Probe\tmit Tab");
        plan.eintraege = f.eintraege;
        plan.ordner = f.ordner;
        plan.besitzer.kennung = f.kennung;
        plan.besitzer.rechner = QStringLiteral("rechner");
        JournalPlan gelesen;
        EXPECT_EQ(JournalLesen(JournalText(plan), gelesen), f.lesbar);
        EXPECT_EQ(JournalPlanLesbar(plan), f.lesbar);
    }
}

// Where a data file that is a link leads, by whole folder names: the program itself makes
// sibling folders "<folder>_<date>", whose names start with the data folder's, and a file
// there is outside; a file in the folder or below it is inside.
TEST(Verknuepfung, ALinkIntoASiblingFolderWhoseNameStartsWithTheFoldersIsOutside)
{
    QTemporaryDir tmp;
    const QString daten = tmp.path() + QStringLiteral("/Daten");
    struct Fall {
        const char* ziel; // relative to tmp
        bool ausserhalb;
    };
    const Fall faelle[] = {
        {"Daten_20261213/DZSN.DAT", true},
        {"Daten2/DZSN.DAT", true},
        {"DZSN.DAT", true},
        {"Daten/echt.DAT", false},
        {"Daten/unter/DZSN.DAT", false},
    };
    for (const char* o : {"Daten/unter", "Daten_20261213", "Daten2"})
        ASSERT_TRUE(QDir().mkpath(tmp.path() + QLatin1Char('/') + QLatin1String(o)));
    int i = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ziel);
        const QString ziel = tmp.path() + QLatin1Char('/') + QLatin1String(f.ziel);
        QFile z(ziel);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        z.close();
        const QString link = daten + QStringLiteral("/L%1.DAT").arg(i++);
        ASSERT_TRUE(QFile::link(ziel, link));
        EXPECT_EQ(!LinkZielAusserhalb(link).isEmpty(), f.ausserhalb) << qPrintable(LinkZielAusserhalb(link));
    }
}

// A taking back never puts a file's old content over content it cannot account for. Killed at
// every step of an in-place change whose own code writes files itself (what such a file holds
// is known only from the change's end) and of a swap that removes a file, taken back; then one
// file of the change changed by a byte (a removed file's name taken by a new file): that content
// stays in its place or, set aside into "sicherungen/Abgelehnte_Aenderung_<time>/Seither_
// geaendert/" before anything is put back, is kept whole there, and the message names the file.
// "wie vor dieser Änderung" is said only when every file is.
TEST_F(Journal, ATakingBackSetsAsideWhatItCannotAccountForAndNamesIt)
{
    schreiben("DZSN.DAT", "AAAAaltBBBB");
    const Abbild vorher = abbild();
    const auto vorOrt = [this](Dateizugriff& fs) { selbstSchreibend(fs); };
    // A swap carried out, then taken back: killed at step k of the taking back.
    const auto tauschZurueck = [this](Absturz& fs, int k) {
        DateiAustausch a(&fs, QStringLiteral("Tausch"));
        planen(a);
        if (!a.ausfuehren())
            return;
        fs.bei = k < 0 ? -1 : fs.operationen + k;
        a.zuruecknehmen();
    };
    struct Lage {
        QString wie;
        Abbild abbild;
        QStringList dateien; // the files of its change
    };
    QList<Lage> lagen;
    const auto dateienDerAenderung = [this] {
        QStringList out;
        const QString j = AlleJournale(ordner).value(0);
        QFile f(pfad(j));
        JournalPlan plan;
        QList<QByteArray> unlesbar;
        if (f.open(QIODevice::ReadOnly) && JournalLesenTeilweise(f.readAll(), plan, unlesbar))
            for (const JournalEintrag& e : std::as_const(plan.eintraege))
                out << e.ziel;
        return out;
    };
    {
        Absturz zaehlen;
        vorOrt(zaehlen);
        for (int k = 0; k < zaehlen.operationen; ++k) {
            zuruecksetzen(vorher);
            Absturz tod(k);
            vorOrt(tod);
            if (!AlleJournale(ordner).isEmpty())
                lagen << Lage{QStringLiteral("in place, killed at %1").arg(k), abbild(), dateienDerAenderung()};
        }
    }
    {
        zuruecksetzen(vorher);
        Absturz zaehlen;
        tauschZurueck(zaehlen, -1);
        const int schritte = zaehlen.operationen;
        for (int k = 0; k < schritte; ++k) {
            zuruecksetzen(vorher);
            Absturz tod;
            tauschZurueck(tod, k);
            if (!AlleJournale(ordner).isEmpty())
                lagen << Lage{QStringLiteral("swap taken back, killed at %1").arg(k), abbild(), dateienDerAenderung()};
        }
    }
    ASSERT_GT(lagen.size(), 8);
    int beiseite = 0;
    for (const Lage& l : std::as_const(lagen)) {
        for (const QString& datei : l.dateien) {
            SCOPED_TRACE(QStringLiteral("%1; %2 changed since").arg(l.wie, datei).toStdString());
            zuruecksetzen(l.abbild);
            // One byte of the file changed; a removed file's name taken by a new one.
            QByteArray spaeter = l.abbild.contains(datei) ? l.abbild.value(datei) : QByteArray("neu angelegt");
            if (l.abbild.contains(datei)) {
                if (spaeter.isEmpty())
                    spaeter = "x";
                const qsizetype i = datei == QLatin1String("DZSN.DAT") ? 5 : 0;
                spaeter[i] = char(spaeter.at(i) ^ 0x20);
            }
            schreiben(datei, spaeter);
            const Abbild lage = abbild();
            const JournalBericht b = JournalWiederherstellen(ordner);
            const QString meldung = JournalMeldung(b, ordner);
            const Abbild danach = abgelegt();
            // Kept: in its place, or set aside whole (a record's part: its bytes).
            const QByteArray gesucht = datei == QLatin1String("DZSN.DAT") ? spaeter.mid(4, 4) : spaeter;
            bool abgelegtDa = false;
            for (auto it = danach.begin(); it != danach.end(); ++it)
                abgelegtDa = abgelegtDa || (it.key().contains(QStringLiteral("/Seither_geaendert/")) && it.value() == gesucht);
            const bool anOrt = abbild().value(datei) == spaeter;
            EXPECT_TRUE(anOrt || abgelegtDa) << qPrintable(meldung);
            if (!anOrt) {
                ++beiseite;
                EXPECT_EQ(b.ergebnis, JournalBericht::Zurueckgenommen) << qPrintable(meldung);
                EXPECT_TRUE(meldung.contains(datei) && meldung.contains("Seither_geaendert")) << qPrintable(meldung);
            }
            if (b.ergebnis == JournalBericht::Abgelehnt) {
                EXPECT_TRUE(b.fehler.contains(datei)) << qPrintable(meldung);
                EXPECT_EQ(abbild(), lage);
            }
            if (meldung.contains(QStringLiteral("wie vor dieser Änderung")))
                EXPECT_EQ(daten(), vorher) << qPrintable(meldung);
        }
    }
    // Both kinds were met: a file still being written and a removed file's name taken since.
    EXPECT_GT(beiseite, 4);
}

namespace {

// The system call the thread `tid` of this process is in ("-1" running, else its number).
long imSystemaufruf(pid_t tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return -2;
    return f.readAll().split(' ').value(0).trimmed().toLong();
}

} // namespace

// A program's own change waits while another program holds the lock of its changes (taking one
// of them back) and goes on once that program lets it go: the waiter is seen asleep in its wait
// for the lock before the other program lets it go.
TEST_F(Journal, AChangeWaitsWhileAnotherProgramHoldsItsLock)
{
    FremdesProgramm anderes(ordner, JournalKennung());
    ASSERT_TRUE(anderes.gehalten);
    std::atomic<pid_t> tid{0};
    std::atomic<bool> fertig{false};
    bool gehalten = false;
    std::thread warten([&] {
        tid = pid_t(::gettid());
        const JournalSperre sperre(ordner);
        gehalten = sperre.gehalten();
        fertig = true;
    });
    // Asleep between two tries: it has met the lock held at least once.
    bool schlief = false;
    while (!fertig && !schlief) {
        const long nr = tid ? imSystemaufruf(tid) : -1;
        schlief = nr == SYS_clock_nanosleep || nr == SYS_nanosleep;
        if (!schlief)
            std::this_thread::yield();
    }
    anderes.toeten();
    warten.join();
    EXPECT_TRUE(schlief) << "the change did not wait for the lock";
    EXPECT_TRUE(gehalten);
}

// A program killed at the moment its lock file is made leaves nothing at the lock's name that
// another account could not open: a file at the name with the creator's umask (0600) would keep
// every other account from ever taking that lock again.
TEST_F(Journal, AProgramKilledAsItMakesItsLockFileLeavesNoFileOthersCannotOpen)
{
    ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), 02770), 0);
    const QString kennung = QStringLiteral("getoetet");
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        ::umask(077);
        SperrDateiAngelegt = [] { ::_exit(0); };
        const JournalSperre sperre(ordner, kennung);
        ::_exit(sperre.gehalten() ? 2 : 3); // not reached where the file was made
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock file was not made through the step a kill stops at";
    struct stat st {};
    const QByteArray name = QFile::encodeName(QDir(ordner).filePath(JournalSperrName(kennung)));
    if (::lstat(name.constData(), &st) == 0) {
        EXPECT_EQ(st.st_mode & (S_IRGRP | S_IWGRP), mode_t(S_IRGRP | S_IWGRP))
            << "left at the lock's name with mode " << std::oct << (st.st_mode & 07777);
    }
    const JournalSperre danach(ordner, kennung, JournalSperre::Versuchen);
    EXPECT_TRUE(danach.gehalten());
}

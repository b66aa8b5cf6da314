// Loading a data set over a change an interrupted program left: the refusal of a journal that
// cannot be followed, with the ways out its box really offers and what each of them leaves; a
// recovery that fails keeps the data set closed; and a load that cannot finish always says why
// (a lock the user chose to keep, a writer that died while the load waited for it).
#include "AbgelehnteAenderung.h"
#include "common/AndererBenutzer.h"
#include "common/KurzerOrdner.h"
#include "common/Notbremse.h"
#include "common/Prozessausgabe.h"
#include "journal/Absturz.h"
#include "journal/FremdeAenderung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velto;

namespace {

const QString kAenderung = test::kAbgelehnteAenderung;
const QString kKopien = QStringLiteral("Aufbewahrte Fassungen zurücklegen");
const QString kSicherung = QStringLiteral("Letzte Sicherung zurückholen");
const QString kBeiseite = QStringLiteral("Änderung beiseitelegen und Daten öffnen");
const QString kBeenden = QStringLiteral("Beenden");

// Scripted dialogs that run a step of the test when a box comes up (another program dying
// while this one waits), then answer as scripted.
class DialogeMitHandlung : public ScriptedDialogs {
public:
    std::function<void(const MessageRequest&)> beimKasten;
    MsgAnswer message(const MessageRequest& r) override
    {
        if (beimKasten)
            beimKasten(r);
        return ScriptedDialogs::message(r);
    }
};

class Laden : public ::testing::Test {
protected:
    // Some loads act as another account: it reaches the data set whatever folder TMPDIR lies in.
    const test::OrdnerFuerAlle tmp;
    QString dat, prg;
    VlGlobal g;
    DialogeMitHandlung dialoge;
    Dialogs* vorher = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dat = tmp.path() + "/Daten/";
        prg = tmp.path() + "/prg/";
        ASSERT_TRUE(test::datensatzMitAbel(dat, prg));
        g.DatPfad = dat;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        MehrplatzEinstellungen(g).wartezeitMs = 100;
        vorher = installedDialogs();
        setDialogs(&dialoge);
        setSicherungsAusweg({});
    }
    void TearDown() override
    {
        setSicherungsAusweg({});
        AnwesenheitAbmelden(g);
        setDialogs(vorher);
    }

    static bool schreiben(const QString& pfad, const QByteArray& inhalt) { return test::DateiSchreiben(pfad, inhalt); }
    // A save of Abel's remark file ("{\\rtf1 neu}" over "{\\rtf1 alt}") killed after its last
    // step: its journal and side files lie in the folder as the killed program left them.
    void abelsSpeichernAbgebrochen()
    {
        const QString rtf = dat + "J_4a_01_Abel_1.rtf";
        test::Absturz fs;
        AenderungsKlammer k(QDir::cleanPath(dat), kAenderung, &fs);
        ASSERT_TRUE(k.beginnen(QStringList{rtf}));
        ASSERT_TRUE(k.schreiben(rtf, "{\\rtf1 neu}"));
        fs.bei = fs.operationen;
    }
    static QByteArray lesen(const QString& pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // The journal a killed change left, damaged in its checksum: refused at the next load,
    // whatever its files hold.
    void journalBeschaedigen()
    {
        const QString journal = AlleJournale(dat).value(0);
        ASSERT_FALSE(journal.isEmpty());
        QByteArray text = lesen(dat + journal);
        text[text.size() - 2] = text.at(text.size() - 2) == 'a' ? 'b' : 'a';
        ASSERT_TRUE(schreiben(dat + journal, text));
    }
    // Another start's load of the data set, whose refusal of a change is answered with the way
    // `weg`, the load naming remark files by `benenner` (none: by their numbers).
    LadeErgebnis ladenMitAusweg(const QString& weg, const BemerkungsfeldBenenner& benenner)
    {
        dialoge.clear();
        dialoge.answerCaption(weg);
        VlGlobal h;
        h.DatPfad = dat;
        h.PrgPfad = prg;
        h.BasisPfad = prg;
        setBemerkungsfeldBenenner(benenner);
        const LadeErgebnis e = LadeDaten(h);
        setBemerkungsfeldBenenner({});
        AnwesenheitAbmelden(h);
        return e;
    }
    static QString hier() { return QSysInfo::machineHostName(); }

    // A program with the token `kennung` in the middle of a save, as two processes: `schreibsperre`
    // keeps the system's lock on the write lock, whose file names that program, and `aenderung`
    // holds the lock of its change; so either can end first.
    void zweiHalter(const QString& kennung, QProcess& schreibsperre, QProcess& aenderung)
    {
        const QString sperre = dat + mehrplatz::SperrDatei;
        ASSERT_TRUE(schreiben(sperre, QByteArray()));
        schreibsperre.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), "ANDERS9", sperre});
        aenderung.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), kennung});
        for (QProcess* p : {&schreibsperre, &aenderung}) {
            ASSERT_TRUE(p->waitForStarted());
            ASSERT_TRUE(test::AusgabeBis(*p, "gehalten").contains("gehalten"));
        }
        ASSERT_TRUE(schreiben(sperre, QStringLiteral("rechner=%1\nbenutzer=herr.neu\npid=%2\nstart=%3\ntoken=%4\n"
                                                     "systemsperre=1\n")
                                          .arg(hier())
                                          .arg(schreibsperre.processId())
                                          .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), kennung)
                                          .toUtf8()));
    }

    // Another start of the program on the data set, its boxes answered as scripted: what its
    // load ends with. It leaves no registration behind.
    LadeErgebnis nochmalLaden(const QList<MsgAnswer>& antworten)
    {
        dialoge.clear();
        for (const MsgAnswer a : antworten)
            dialoge.answerMessage(a);
        VlGlobal h;
        h.DatPfad = dat;
        h.PrgPfad = prg;
        h.BasisPfad = prg;
        const LadeErgebnis e = LadeDaten(h);
        AnwesenheitAbmelden(h);
        return e;
    }

    QString abgelehnteAenderung(int anzahl, const QString& ordner = QString())
    {
        const QString name = test::abgelehnteAenderung(ordner.isEmpty() ? dat : ordner, anzahl);
        EXPECT_FALSE(name.isEmpty());
        return name;
    }

    // Ways out as the start-up installs them, without archives: the backup named `sicherung`
    // (none when empty) restored or failing as `gelingt` says; set aside by moving the journal.
    int zurueckgeholt = 0;
    int beiseitegelegt = 0;
    void auswegeEinrichten(const QString& sicherung, bool gelingt)
    {
        const auto wegLegen = [](const QString& ordner, const QString& journal) {
            QDir(ordner).mkpath("sicherungen/weg");
            return QFile::rename(QDir(ordner).filePath(journal), QDir(ordner).filePath("sicherungen/weg/" + journal));
        };
        setSicherungsAusweg({[sicherung](const QString&) { return sicherung; },
                             [this, gelingt, wegLegen](const QString& o, const QString& j, QString* m) {
                                 ++zurueckgeholt;
                                 *m = gelingt ? QStringLiteral("Die Sicherung wurde zurückgeholt.")
                                              : QStringLiteral("Die Sicherung wurde nicht zurückgeholt: sie ist beschädigt.");
                                 return gelingt && wegLegen(o, j);
                             },
                             [this, wegLegen](const QString& o, const QString& j, QString* m) {
                                 ++beiseitegelegt;
                                 *m = QStringLiteral("beiseitegelegt");
                                 return wegLegen(o, j);
                             }});
    }
};

} // namespace

// The ways the refusal offers, each only where it can work: putting the kept copies back where
// that way would act (not over a file that holds neither its state before nor what the change
// wrote), the last backup while there is one, setting the change aside only where there is no
// backup to take instead, and ending; the program folder (which has no backup) only the first
// and the last. The buttons are those ways, ending the default. Each box is answered with
// "Beenden": nothing changes.
TEST_F(Laden, TheRefusalOffersTheWaysTheFolderHas)
{
    const QString sicherung = "Z26_1234_151125.ZIP vom 15.11.2025 18:02";
    const struct {
        const char* fall;
        bool eingerichtet;
        QString sicherung;
        bool imProgrammordner;
        bool seitherGeaendert; // a file of the change holds neither state
        QStringList knoepfe;
        MsgButtons buttons;
    } faelle[] = {
        {"backup", true, sicherung, false, false, {kKopien, kSicherung, kBeenden}, MsgButtons::YesNoCancel},
        {"no backup", true, QString(), false, false, {kKopien, kBeiseite, kBeenden}, MsgButtons::YesNoCancel},
        {"no ways installed", false, sicherung, false, false, {kKopien, kBeenden}, MsgButtons::OkCancel},
        {"program folder", true, sicherung, true, false, {kKopien, kBeenden}, MsgButtons::OkCancel},
        {"a file changed since, backup", true, sicherung, false, true, {kSicherung, kBeenden}, MsgButtons::OkCancel},
        {"a file changed since, no backup", true, QString(), false, true, {kBeiseite, kBeenden}, MsgButtons::OkCancel},
        {"a file changed since, program folder", true, sicherung, true, true, {kBeenden}, MsgButtons::Ok},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        if (f.eingerichtet)
            auswegeEinrichten(f.sicherung, true);
        else
            setSicherungsAusweg({});
        const QString ordner = f.imProgrammordner ? prg : dat;
        const QString journal = abgelehnteAenderung(3, ordner);
        if (f.seitherGeaendert)
            ASSERT_TRUE(schreiben(ordner + "Datei_0002.rtf", "{\\rtf1 später}"));
        const QByteArray text = lesen(ordner + journal);
        EXPECT_EQ(nochmalLaden({}), LadeErgebnis::Beenden); // "Beenden", the default
        ASSERT_EQ(dialoge.messages().size(), 1);
        const MessageRequest frage = dialoge.messages().first();
        EXPECT_EQ(frage.captions, f.knoepfe);
        EXPECT_EQ(frage.buttons, f.buttons);
        EXPECT_EQ(frage.defaultButton, f.knoepfe.size());
        EXPECT_EQ(frage.icon, MsgIcon::Critical);
        // The text speaks of the ways the box has, and of no other.
        for (const QString& weg : {kKopien, kSicherung, kBeiseite})
            EXPECT_EQ(frage.text.contains("\"" + weg + "\""), f.knoepfe.contains(weg)) << qPrintable(weg);
        EXPECT_EQ(lesen(ordner + journal), text);
        EXPECT_EQ(zurueckgeholt + beiseitegelegt, 0);
        for (const QString& n : QDir(ordner).entryList(QDir::Files | QDir::Hidden))
            if (IstAustauschDatei(n))
                QFile::remove(ordner + n);
        QFile::remove(ordner + "Datei_0002.rtf");
    }
}

// A backup whose restore failed is not offered again: the box comes back with the ways that
// are left, setting the change aside among them.
TEST_F(Laden, ABackupWhoseRestoreFailedIsNotOfferedAgain)
{
    auswegeEinrichten("Z26_1234_151125.ZIP vom 15.11.2025 18:02", false);
    const QString journal = abgelehnteAenderung(3);
    // "Letzte Sicherung zurückholen", the box of its failure, then "Beenden".
    EXPECT_EQ(nochmalLaden({MsgAnswer::No, MsgAnswer::Ok, MsgAnswer::Cancel}), LadeErgebnis::Beenden);
    EXPECT_EQ(zurueckgeholt, 1);
    const QList<MessageRequest> kaesten = dialoge.messages();
    ASSERT_EQ(kaesten.size(), 3);
    EXPECT_EQ(kaesten.at(0).captions, (QStringList{kKopien, kSicherung, kBeenden}));
    EXPECT_TRUE(kaesten.at(1).text.contains("nicht zurückgeholt")) << qPrintable(kaesten.at(1).text);
    EXPECT_EQ(kaesten.at(2).captions, (QStringList{kKopien, kBeiseite, kBeenden}));
    EXPECT_FALSE(kaesten.at(2).text.contains("Z26_1234_151125.ZIP")) << qPrintable(kaesten.at(2).text);
    EXPECT_TRUE(QFileInfo::exists(dat + journal));
}

// What the refusal tells: the change in the user's words (a save names its pupil) and what
// each way leaves, the backup by its name and time; never the journal's file name with its
// token, nor checksums.
TEST_F(Laden, TheRefusalNamesTheChangeAndWhatEachWayLeaves)
{
    const QString sicherung = "Z26_1234_151125.ZIP vom 15.11.2025 18:02";
    for (const bool mitSicherung : {true, false}) {
        SCOPED_TRACE(mitSicherung);
        auswegeEinrichten(mitSicherung ? sicherung : QString(), true);
        const QString journal = abgelehnteAenderung(2);
        EXPECT_EQ(nochmalLaden({MsgAnswer::Cancel}), LadeErgebnis::Beenden);
        const QString text = dialoge.messages().value(0).text;
        EXPECT_TRUE(text.contains(kAenderung)) << qPrintable(text);
        EXPECT_TRUE(text.contains("\"" + kKopien + "\": der Stand vor dem Speichern")) << qPrintable(text);
        EXPECT_EQ(text.contains("\"" + kSicherung + "\": der Stand der Sicherung " + sicherung), mitSicherung)
            << qPrintable(text);
        EXPECT_EQ(text.contains("\"" + kBeiseite + "\": die Dateien, wie sie liegen"), !mitSicherung) << qPrintable(text);
        EXPECT_TRUE(text.contains("\"" + kBeenden + "\": alles bleibt, wie es ist")) << qPrintable(text);
        // Each file with what it holds now (the save that made them was killed before).
        EXPECT_TRUE(text.contains("So stehen ihre Daten jetzt:\r\nDatei_0001.rtf: fehlt.\r\nDatei_0002.rtf: fehlt.\r\n"))
            << qPrintable(text);
        for (const char* nicht : {"FREMD9", ".velto", "Prüfsumme", "Protokoll .velto"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(nicht))) << nicht << "\n" << qPrintable(text);
        QFile::remove(dat + journal);
    }
}

// The refusal names at most 20 files and says how many more there are; the whole list lies in
// a text file in "sicherungen" that the box names, the same file when the refusal comes again.
TEST_F(Laden, TheRefusalNamesAtMostTwentyFilesAndLaysTheWholeListAside)
{
    auswegeEinrichten(QString(), true);
    for (const int anzahl : {1, 20, 21, 4000}) {
        SCOPED_TRACE(anzahl);
        QDir(dat + "sicherungen").removeRecursively();
        const QString journal = abgelehnteAenderung(anzahl);
        for (int mal = 0; mal < 2; ++mal)
            EXPECT_EQ(nochmalLaden({MsgAnswer::Cancel}), LadeErgebnis::Beenden);
        const QString text = dialoge.messages().value(0).text;
        int genannt = 0;
        for (int i = 1; i <= anzahl; ++i)
            genannt += text.contains(QStringLiteral("Datei_%1.rtf").arg(i, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(genannt, std::min(anzahl, 20));
        const QString weitere = QStringLiteral("… und %1 weitere").arg(anzahl - 20);
        EXPECT_EQ(text.contains(weitere), anzahl > 20) << qPrintable(text.left(3000));
        EXPECT_LT(text.size(), 4000);

        const QStringList listen = QDir(dat + "sicherungen").entryList({"Unterbrochene_Aenderung_*.txt"}, QDir::Files);
        ASSERT_EQ(listen.size(), 1);
        const QString liste = dat + "sicherungen/" + listen.first();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(liste))) << qPrintable(text.left(3000));
        const QStringList zeilen = TextZeilenLesen(lesen(liste));
        EXPECT_TRUE(zeilen.contains("Änderung: " + kAenderung)) << qPrintable(zeilen.mid(0, 8).join('\n'));
        // The journal's own file, for the coordinator, which the box never names.
        EXPECT_TRUE(zeilen.contains("Protokoll: " + QDir::toNativeSeparators(dat + journal)))
            << qPrintable(zeilen.mid(0, 8).join('\n'));
        int gelistet = 0;
        for (int i = 1; i <= anzahl; ++i)
            gelistet += zeilen.contains(QStringLiteral("Datei_%1.rtf").arg(i, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(gelistet, anzahl);
        QFile::remove(dat + journal);
    }
}

// A link put at the name of "sicherungen" is never followed: the list is not laid where it
// leads, and the box says that the whole list could not be laid aside.
TEST_F(Laden, TheWholeListIsNeverLaidThroughALinkAtTheBackupsFolder)
{
    auswegeEinrichten(QString(), true);
    QDir(dat + "sicherungen").removeRecursively();
    QTemporaryDir draussen;
    ASSERT_TRUE(QFile::link(draussen.path(), dat + "sicherungen"));
    const QString journal = abgelehnteAenderung(21);
    EXPECT_EQ(nochmalLaden({MsgAnswer::Cancel}), LadeErgebnis::Beenden);
    const QString text = dialoge.messages().value(0).text;
    EXPECT_TRUE(text.contains("Die ganze Liste ihrer Dateien konnte nicht abgelegt werden")) << qPrintable(text.left(3000));
    EXPECT_TRUE(QDir(draussen.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    QFile::remove(dat + "sicherungen");
    QFile::remove(dat + journal);
}

// The backups folder swapped for a link out of the data folder the moment it was made for the
// whole list: the list lands in the folder made (now under its other name), never where the link
// leads.
TEST_F(Laden, TheWholeListLandsInTheBackupsFolderMadeWhateverIsPutAtItsName)
{
    auswegeEinrichten(QString(), true);
    QDir(dat + "sicherungen").removeRecursively();
    QTemporaryDir draussen;
    const QString sicherungen = QDir::cleanPath(dat + "sicherungen");
    int getauscht = 0;
    setAblageOrdnerHaken([&](const QString& o) {
        if (getauscht || QDir::cleanPath(o) != sicherungen)
            return;
        ++getauscht;
        ASSERT_TRUE(QDir().rename(sicherungen, sicherungen + ".weg"));
        ASSERT_TRUE(QFile::link(draussen.path(), sicherungen));
    });
    const QString journal = abgelehnteAenderung(21);
    EXPECT_EQ(nochmalLaden({MsgAnswer::Cancel}), LadeErgebnis::Beenden);
    setAblageOrdnerHaken({});
    EXPECT_EQ(getauscht, 1);
    const QString text = dialoge.messages().value(0).text;
    EXPECT_TRUE(text.contains("Die ganze Liste ihrer Dateien steht in")) << qPrintable(text.left(3000));
    EXPECT_TRUE(QDir(draussen.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_EQ(QDir(sicherungen + ".weg").entryList({"Unterbrochene_Aenderung_*_Dateien.txt"}, QDir::Files).size(), 1);
    QFile::remove(sicherungen);
    QFile::remove(dat + journal);
}

namespace {

// A save of Abel's remark file killed while its own code wrote the file, before its journal
// went: what the file holds is known to the journal only at the change's end, so the next load
// takes it back from its copy whatever stands there. `scheitert`: what then stands in the file's
// place (a folder) cannot be replaced by its kept copy, so that taking the change back ends in an
// error, every time it is tried.
void getoeteteSpeicherung(const QString& dat, bool scheitert)
{
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    {
        test::Absturz fs;
        AenderungsKlammer k(QDir::cleanPath(dat), kAenderung, &fs);
        ASSERT_TRUE(k.beginnen(QStringList{rtf}));
        ASSERT_TRUE(test::DateiSchreiben(rtf, "{\\rtf1 neu}"));
        fs.bei = fs.operationen;
    }
    ASSERT_EQ(VerwaisteJournale(dat).size(), 1);
    if (scheitert) {
        ASSERT_TRUE(QFile::remove(rtf));
        ASSERT_TRUE(QDir().mkpath(rtf + "/inhalt"));
    }
}

// The boxes shown, in order: each with its icon and a phrase of its text.
struct Kasten {
    MsgIcon icon;
    const char* enthaelt;
};

QString kastenText(const QList<MessageRequest>& kaesten)
{
    QStringList z;
    for (const MessageRequest& m : kaesten)
        z << QStringLiteral("[%1] %2").arg(int(m.icon)).arg(m.text.left(400));
    return z.join("\n");
}

} // namespace

// A recovery that ends in an error (a kept copy cannot go back over what stands in its file's
// place) is reported, and the data set stays closed: nothing may build on files half changed.
TEST_F(Laden, ARecoveryThatEndsInAnErrorKeepsTheDataSetClosed)
{
    ASSERT_NO_FATAL_FAILURE(getoeteteSpeicherung(dat, true));
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Beenden);
    ASSERT_FALSE(dialoge.messages().isEmpty());
    const MessageRequest m = dialoge.messages().last();
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_TRUE(m.text.contains("konnte nicht abgeschlossen werden") && m.text.contains(kAenderung))
        << qPrintable(m.text);
    EXPECT_FALSE(AlleJournale(dat).isEmpty());
}

// What taking the write lock found of a change left over is told once, by whoever took it: the
// load, which takes the lock more than once (to look, for exclusive use) and recovers itself
// after, shows one box for a change that fails on disk, as for one taken back; a save (any change
// taking the lock outside the load) shows its own single box; a refused change shows only its
// refusal. The whole list of boxes is compared.
TEST_F(Laden, WhatTakingTheWriteLockFoundIsToldOnce)
{
    enum class Wer { Laden, LadenAndereOffen, Speichern };
    const struct {
        const char* fall;
        Wer wer;
        bool scheitert;
        bool abgelehnt;
        QList<Kasten> kaesten;
    } faelle[] = {
        {"a failing recovery, at the load", Wer::Laden, true, false,
         {{MsgIcon::Critical, "konnte nicht abgeschlossen werden"}}},
        {"a change taken back, at the load", Wer::Laden, false, false, {{MsgIcon::Information, "zurückgenommen"}}},
        // Exclusive use refused ("Abbrechen"): the failure once, then who holds the set.
        {"a failing recovery, at the load, the set open elsewhere", Wer::LadenAndereOffen, true, false,
         {{MsgIcon::Warning, "für sich allein"},
          {MsgIcon::Critical, "konnte nicht abgeschlossen werden"},
          {MsgIcon::Critical, "Der Datenbestand ist geöffnet von"}}},
        {"a failing recovery, at a save", Wer::Speichern, true, false,
         {{MsgIcon::Critical, "konnte nicht abgeschlossen werden"}}},
        {"a change taken back, at a save", Wer::Speichern, false, false, {{MsgIcon::Information, "zurückgenommen"}}},
        // "Beenden" at the refusal.
        {"a refused change, at the load", Wer::Laden, false, true, {{MsgIcon::Critical, "\"Beenden\": alles bleibt"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        VlGlobal anderes;
        anderes.DatPfad = dat;
        anderes.PrgPfad = prg;
        if (f.wer == Wer::LadenAndereOffen)
            AnwesenheitMelden(anderes);
        const QString rtf = dat + "J_4a_01_Abel_1.rtf";
        if (f.abgelehnt)
            abgelehnteAenderung(1);
        else
            ASSERT_NO_FATAL_FAILURE(getoeteteSpeicherung(dat, f.scheitert));
        dialoge.clear();
        if (f.wer == Wer::Speichern) {
            const Schreibsperre sperre(g);
            EXPECT_TRUE(sperre.gehalten());
        } else {
            const LadeErgebnis e = LadeDaten(g);
            EXPECT_EQ(e, f.scheitert || f.abgelehnt ? LadeErgebnis::Beenden : LadeErgebnis::Geladen);
        }
        const QList<MessageRequest> kaesten = dialoge.messages();
        ASSERT_EQ(kaesten.size(), f.kaesten.size()) << qPrintable(kastenText(kaesten));
        for (qsizetype i = 0; i < kaesten.size(); ++i) {
            EXPECT_EQ(kaesten.at(i).icon, f.kaesten.at(i).icon) << i << "\n" << qPrintable(kastenText(kaesten));
            EXPECT_TRUE(kaesten.at(i).text.contains(QString::fromUtf8(f.kaesten.at(i).enthaelt)))
                << i << "\n" << qPrintable(kastenText(kaesten));
        }
        EXPECT_EQ(AlleJournale(dat).isEmpty(), !f.scheitert && !f.abgelehnt);

        // Clean for the next row: the registration, the change and what stood in the file's place.
        AnwesenheitAbmelden(anderes);
        AnwesenheitAbmelden(g);
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            if (IstAustauschDatei(n))
                QFile::remove(dat + n);
        QDir(rtf).removeRecursively();
        ASSERT_TRUE(schreiben(rtf, "{\\rtf1 alt}"));
    }
}

// "Nein" at the question whether to lift a lock or registration of a program that is gone:
// the load ends with what is true, that the data set stays closed because the user kept it,
// and never asks to end a program that does not run.
TEST_F(Laden, KeepingTheFileOfAProgramThatIsGoneSaysTheDataSetStaysClosed)
{
    const QString journal = abgelehnteAenderung(1);
    const QByteArray eintrag =
        QStringLiteral("rechner=anderer-pc\nbenutzer=frau.alt\npid=4242\nstart=2026-03-16T07:45:00Z\ntoken=ALT7\n").toUtf8();
    const struct {
        const char* fall;
        QString datei;
        qint64 stilleStunden;
        QList<MsgAnswer> antworten;
        const char* wahr;
    } faelle[] = {
        // The lock, one whose holder kept no system lock on it (an earlier version's, judged by
        // its signs): "Nein" at its question, asked once.
        {"lock", mehrplatz::SperrDatei, 3, {MsgAnswer::No}, "Die Sperre des Datenbestands stammt von frau.alt auf anderer-pc"},
        // A registration: "Nein" at its question, then "Abbrechen" where the load asks to have the set alone.
        {"registration", mehrplatz::AnwesenheitPraefix + "ALT7" + mehrplatz::AnwesenheitEndung, 48,
         {MsgAnswer::No, MsgAnswer::Cancel}, "Die Anmeldung von frau.alt auf anderer-pc"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ASSERT_TRUE(schreiben(dat + f.datei, eintrag));
        {
            QFile datei(dat + f.datei);
            ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
            ASSERT_TRUE(datei.setFileTime(QDateTime::currentDateTime().addSecs(-f.stilleStunden * 3600),
                                          QFileDevice::FileModificationTime));
        }
        EXPECT_EQ(nochmalLaden(f.antworten), LadeErgebnis::Beenden);
        const QList<MessageRequest> kaesten = dialoge.messages();
        ASSERT_EQ(kaesten.size(), f.antworten.size() + 1);
        EXPECT_TRUE(kaesten.first().text.contains("nicht mehr läuft")) << qPrintable(kaesten.first().text);
        const QString text = kaesten.last().text;
        EXPECT_EQ(kaesten.last().icon, MsgIcon::Critical);
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.wahr)) && text.contains("nicht mehr läuft")
                    && text.contains("bleibt der Datenbestand geschlossen") && text.contains(kAenderung))
            << qPrintable(text);
        EXPECT_FALSE(text.contains("Beenden Sie dort")) << qPrintable(text);
        EXPECT_FALSE(text.contains("geöffnet von")) << qPrintable(text);
        EXPECT_FALSE(text.contains(journal)) << qPrintable(text);
        EXPECT_TRUE(QFileInfo::exists(dat + f.datei));
        EXPECT_TRUE(QFileInfo::exists(dat + journal));
        QFile::remove(dat + f.datei);
    }
}

// A program that dies in the middle of a save while this one loads (waiting for the write lock
// it held): its change, still its own when the load began (the program held the lock of the
// change), is taken back by this load once the system frees that program's locks; the load says
// so and opens the data set; it never ends without a word.
TEST_F(Laden, AChangeWhoseProgramDiesWhileTheLoadWaitsIsTakenBack)
{
    const QString kennung = "LEBT5";
    // Its save, half done: the remark file written, the journal that takes it back in place.
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    abelsSpeichernAbgebrochen();
    // Made that program's: its token in every name and in the journal's text (whose process
    // id stays this test's, which runs throughout: only the lock of the change tells).
    ASSERT_TRUE(test::AenderungUebergeben(dat, kennung, hier()));
    ASSERT_EQ(AlleJournale(dat).size(), 1);
    ASSERT_EQ(lesen(rtf), "{\\rtf1 neu}");

    // That program, a process of its own, in the middle of its save: it holds the lock of its
    // change and the system's lock on the write lock, whose file names it.
    const QString sperre = dat + mehrplatz::SperrDatei;
    ASSERT_TRUE(schreiben(sperre, QByteArray()));
    QProcess schreiber;
    schreiber.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), kennung, sperre});
    ASSERT_TRUE(schreiber.waitForStarted());
    ASSERT_TRUE(test::AusgabeBis(schreiber, "gehalten").contains("gehalten"));
    // Written by that process, after it started.
    const QByteArray eintrag = QStringLiteral("rechner=%1\nbenutzer=herr.neu\npid=%2\nstart=%4\ntoken=%3\n")
                                   .arg(hier())
                                   .arg(schreiber.processId())
                                   .arg(kennung, QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                   .toUtf8();
    ASSERT_TRUE(schreiben(dat + mehrplatz::AnwesenheitPraefix + kennung + mehrplatz::AnwesenheitEndung, eintrag));
    ASSERT_TRUE(schreiben(sperre, eintrag + "systemsperre=1\n")); // the same file, its lock kept
    ASSERT_TRUE(VerwaisteJournale(dat).isEmpty()) << "its change runs";

    // It dies while this load waits for the write lock.
    dialoge.beimKasten = [&](const MessageRequest& r) {
        if (r.text.contains("gerade von herr.neu")) {
            schreiber.kill();
            schreiber.waitForFinished();
        }
    };
    dialoge.answerMessage(MsgAnswer::Retry); // waiting on
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    EXPECT_EQ(schreiber.state(), QProcess::NotRunning);
    const QList<MessageRequest> kaesten = dialoge.messages();
    ASSERT_EQ(kaesten.size(), 2);
    EXPECT_TRUE(kaesten.at(1).text.contains("zurückgenommen") && kaesten.at(1).text.contains(kAenderung))
        << qPrintable(kaesten.at(1).text);
    EXPECT_EQ(lesen(rtf), "{\\rtf1 alt}");
    EXPECT_TRUE(AlleJournale(dat).isEmpty());
}

// A program killed in the middle of its save: the system frees its locks one after the other as
// it closes its files, so its write lock may be free while the lock of its change is still held
// for a moment, by the dying process alone. The load that finds the write lock's holder gone
// waits for that lock, with the gone program's write lock left in place until then, takes the
// change back and opens; it never takes the dying program for one that hangs. Two processes hold the two locks: the write lock's holder is killed first, and
// the one holding the change's lock is killed only once the load tries to take that lock (a
// descriptor opened on its file for writing is closed), never earlier.
TEST_F(Laden, AKilledSaveWhoseChangesLockIsFreedAfterItsWriteLockIsTakenBack)
{
    const QString kennung = "STIRBT6";
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    abelsSpeichernAbgebrochen();
    ASSERT_TRUE(test::AenderungUebergeben(dat, kennung, hier()));
    ASSERT_EQ(lesen(rtf), "{\\rtf1 neu}");
    const QString sperre = dat + mehrplatz::SperrDatei;
    const QString aenderungsSperre = dat + JournalSperrName(kennung);
    QProcess schreibsperre, aenderung;
    ASSERT_NO_FATAL_FAILURE(zweiHalter(kennung, schreibsperre, aenderung));
    schreibsperre.kill();
    ASSERT_TRUE(schreibsperre.waitForFinished());
    const int wache = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(wache, 0);
    ASSERT_GE(::inotify_add_watch(wache, QFile::encodeName(aenderungsSperre).constData(), IN_CLOSE_WRITE), 0);
    const pid_t halter = pid_t(aenderung.processId());
    // What stands at the write lock's name as the load first tries the change's lock.
    QByteArray sperreDabei;
    std::thread sterben([wache, halter, &sperre, &sperreDabei] {
        alignas(inotify_event) char puffer[4096];
        [[maybe_unused]] const ssize_t n = ::read(wache, puffer, sizeof puffer);
        sperreDabei = lesen(sperre);
        ::kill(halter, SIGKILL);
    });

    const LadeErgebnis e = LadeDaten(g);
    // Woken in any case.
    if (aenderung.state() != QProcess::NotRunning)
        QFile(aenderungsSperre).open(QIODevice::ReadWrite);
    sterben.join();
    ::close(wache);
    aenderung.waitForFinished();
    const QString kaesten = kastenText(dialoge.messages());
    EXPECT_EQ(e, LadeErgebnis::Geladen) << qPrintable(kaesten);
    EXPECT_FALSE(kaesten.contains("nicht festzustellen")) << qPrintable(kaesten);
    EXPECT_TRUE(kaesten.contains("zurückgenommen")) << qPrintable(kaesten);
    EXPECT_EQ(lesen(rtf), "{\\rtf1 alt}");
    EXPECT_TRUE(AlleJournale(dat).isEmpty());
    // The gone program's write lock stays until the lock of its change is free: no program can
    // take the write lock in between and find that change still held.
    EXPECT_TRUE(sperreDabei.contains("token=" + kennung.toUtf8())) << sperreDabei.constData();
}

namespace {

// What the test does as the load looks at the write lock, set for one case.
std::function<void(const QString&, bool)> beimAnsehen;

} // namespace

// A write lock its holder frees the usual way (its name removed, then its file closed) just as
// this load looks at it says nothing of the holder: the holder lives on and may go on holding
// the lock of a change of its own, as an export does. The load takes the write lock and never
// waits for that program's change lock, which only a holder found gone would leave. Freed before
// the load opens the lock file, or once it has it open: the load finds no file, or a file no
// longer under the lock's name.
TEST_F(Laden, AWriteLockFreedAsTheLoadLooksAtItIsNoGoneHolder)
{
    const QString kennung = "LAEUFT7";
    const QString sperre = dat + mehrplatz::SperrDatei;
    const QString aenderungsSperre = dat + JournalSperrName(kennung);
    constexpr int kWartendGeoeffnet = 20;
    for (const bool offen : {false, true}) {
        SCOPED_TRACE(offen ? "freed once the load has the file open" : "freed before the load opens the file");
        dialoge.clear();
        // The holder: the system's lock on the write lock, held by one process, and the lock of
        // its change, by another, that stays.
        QProcess schreibsperre, aenderung;
        ASSERT_NO_FATAL_FAILURE(zweiHalter(kennung, schreibsperre, aenderung));
        int angesehen = 0;
        beimAnsehen = [&](const QString& pfad, bool geoeffnet) {
            if (geoeffnet != offen || ++angesehen > 1)
                return;
            QFile::remove(pfad);
            schreibsperre.closeWriteChannel(); // it ends: its file closes
            schreibsperre.waitForFinished();
        };
        SchreibsperreAnsehen = [](const QString& pfad, bool geoeffnet) { beimAnsehen(pfad, geoeffnet); };
        // A load that waits for the lock of that program's change opens its file again and
        // again; one that only looks whether it is held (as the recovery does) opens it once
        // a look. Opened more often than looks can explain, the program is ended, so that a
        // load that waits for it is not kept waiting.
        const int wache = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(wache, 0);
        ASSERT_GE(::inotify_add_watch(wache, QFile::encodeName(aenderungsSperre).constData(), IN_OPEN), 0);
        std::atomic<int> oeffnungen = 0;
        std::atomic<bool> fertig = false;
        const pid_t pid = pid_t(aenderung.processId());
        std::thread wachen([&] {
            alignas(inotify_event) char puffer[4096];
            while (!fertig) {
                const ssize_t n = ::read(wache, puffer, sizeof puffer);
                for (ssize_t i = 0; i < n;) {
                    const auto* ereignis = reinterpret_cast<const inotify_event*>(puffer + i);
                    if (++oeffnungen == kWartendGeoeffnet)
                        ::kill(pid, SIGKILL);
                    i += ssize_t(sizeof(inotify_event)) + ereignis->len;
                }
                if (n <= 0)
                    QThread::msleep(2);
            }
        });

        VlGlobal h; // another start of the program
        h.DatPfad = dat;
        h.PrgPfad = prg;
        h.BasisPfad = prg;
        const LadeErgebnis e = LadeDaten(h);
        AnwesenheitAbmelden(h);
        fertig = true;
        wachen.join();
        ::close(wache);
        SchreibsperreAnsehen = nullptr;
        const bool lebt = aenderung.state() == QProcess::Running;
        aenderung.kill();
        aenderung.waitForFinished();
        EXPECT_EQ(e, LadeErgebnis::Geladen) << qPrintable(kastenText(dialoge.messages()));
        EXPECT_EQ(angesehen, 1);
        EXPECT_LT(oeffnungen, kWartendGeoeffnet) << "the load waited for the change lock of a program that lives";
        EXPECT_TRUE(lebt);
        EXPECT_TRUE(dialoge.messages().isEmpty()) << qPrintable(kastenText(dialoge.messages()));
    }
}

namespace {

// The test's loads run as another user than the one that made the lock files, so that a file
// only its maker may read is unreadable to the load.
using test::AlsAndererBenutzer;

// Everything below `pfad` readable and writable by every user, as a data folder shared by
// several accounts is.
void fuerAlle(const QString& pfad)
{
    ::chmod(QFile::encodeName(pfad).constData(), QFileInfo(pfad).isDir() ? 0777 : 0666);
    QDirIterator it(pfad, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!QFileInfo(p).isSymLink())
            ::chmod(QFile::encodeName(p).constData(), QFileInfo(p).isDir() ? 0777 : 0666);
    }
}

// Whatever stands at `pfad` removed, a link without what it leads to.
void wegraeumen(const QString& pfad)
{
    const QFileInfo fi(pfad);
    if (fi.isDir() && !fi.isSymLink())
        QDir(pfad).removeRecursively();
    else
        QFile::remove(pfad);
}

} // namespace

// Whether the change of a journal runs is decided from what can be read of its lock file, and
// "cannot be told" is a state of its own, table by the lock file's state and by who holds the
// data set's write lock. Free or missing: the change is left over and taken back (or, while
// another program holds the write lock, waits and the set stays closed). Held: while another
// program holds the write lock, the change runs and the set opens beside it untouched; while
// this load holds the write lock, no change of the data set can run, so the holder hangs. A
// lock file that cannot be tested (unreadable to this user, a link, a folder) and a hanging
// holder: the set is not opened, the box names the lock file and what the coordinator can do,
// and nothing is changed. No load ever opens over a half-done change that is not running.
TEST_F(Laden, AChangeWhoseLockCannotBeToldIsNeitherRunningNorLeftOver)
{
    const QString kennung = "FREMD7";
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    abelsSpeichernAbgebrochen();
    ASSERT_TRUE(test::AenderungUebergeben(dat, kennung, "anderer-pc"));
    // The half-done change as it lies, for every row afresh.
    QMap<QString, QByteArray> aenderung;
    for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
        if (IstAustauschDatei(n) && JournalSperrKennung(n).isEmpty())
            aenderung.insert(n, lesen(dat + n));
    ASSERT_EQ(aenderung.size(), 2) << qPrintable(QStringList(aenderung.keys()).join(", "));
    const QString journal = JournalName(true, kennung);
    const QString sperrDatei = dat + JournalSperrName(kennung);
    const QString sperrName = QDir::toNativeSeparators(QDir::cleanPath(sperrDatei));
    const QByteArray dzsn = lesen(dat + "DZSN.DAT");
    ASSERT_TRUE(schreiben(tmp.path() + "/draussen", "fremd"));
    fuerAlle(tmp.path());

    enum class Lage { Zurueckgenommen, Wartet, Laeuft, Unbestimmt };
    using L = Lage;
    const struct {
        const char* sperre;
        std::function<void()> anlegen;
        bool halter;     // a program of its own holds the lock of the change
        bool angehalten; // ... and is stopped
        Lage ohneFremdeSchreibsperre, beiFremderSchreibsperre;
    } faelle[] = {
        {"missing", [] {}, false, false, L::Zurueckgenommen, L::Wartet},
        {"free", [&] { ASSERT_TRUE(schreiben(sperrDatei, {})); }, false, false, L::Zurueckgenommen, L::Wartet},
        {"held", [] {}, true, false, L::Unbestimmt, L::Laeuft},
        {"held by a stopped process", [] {}, true, true, L::Unbestimmt, L::Laeuft},
        {"unreadable to this user",
         [&] {
             ASSERT_TRUE(schreiben(sperrDatei, {}));
             ::chmod(QFile::encodeName(sperrDatei).constData(), ::geteuid() == 0 ? 0600 : 0);
         },
         false, false, L::Unbestimmt, L::Unbestimmt},
        {"a link out of the folder", [&] { ASSERT_TRUE(QFile::link(tmp.path() + "/draussen", sperrDatei)); }, false,
         false, L::Unbestimmt, L::Unbestimmt},
        {"a link leading nowhere", [&] { ASSERT_TRUE(QFile::link(tmp.path() + "/nirgends", sperrDatei)); }, false,
         false, L::Unbestimmt, L::Unbestimmt},
        {"a link to DZSN.DAT", [&] { ASSERT_EQ(::symlink("DZSN.DAT", QFile::encodeName(sperrDatei).constData()), 0); },
         false, false, L::Unbestimmt, L::Unbestimmt},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(sperrDatei + "/inhalt")); }, false, false, L::Unbestimmt,
         L::Unbestimmt},
    };
    for (const auto& f : faelle) {
        for (const bool fremdeSchreibsperre : {false, true}) {
            SCOPED_TRACE(QStringLiteral("lock file: %1; write lock held by %2")
                             .arg(QLatin1String(f.sperre), fremdeSchreibsperre ? "another program" : "nobody")
                             .toStdString());
            const Lage erwartet = fremdeSchreibsperre ? f.beiFremderSchreibsperre : f.ohneFremdeSchreibsperre;
            // The folder as the killed save left it, the lock file as the row says.
            for (const QString& n : QDir(dat).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (IstAustauschDatei(n) || IstMehrplatzDatei(n) || n == "sicherungen")
                    wegraeumen(dat + n);
            for (auto it = aenderung.begin(); it != aenderung.end(); ++it)
                ASSERT_TRUE(schreiben(dat + it.key(), it.value()));
            ASSERT_TRUE(schreiben(rtf, "{\\rtf1 neu}"));
            ASSERT_NO_FATAL_FAILURE(f.anlegen());
            QProcess halter;
            if (f.halter) {
                halter.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), kennung});
                ASSERT_TRUE(halter.waitForStarted());
                ASSERT_TRUE(test::AusgabeBis(halter, "gehalten").contains("gehalten"));
                if (f.angehalten)
                    ::kill(pid_t(halter.processId()), SIGSTOP);
            }
            // Another program in the middle of a change of its own: its change's lock and the
            // system's lock on the write lock, whose file names it.
            QProcess schreiber;
            if (fremdeSchreibsperre) {
                const QString sperre = dat + mehrplatz::SperrDatei;
                ASSERT_TRUE(schreiben(sperre, QByteArray()));
                schreiber.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), "ANDERS3", sperre});
                ASSERT_TRUE(schreiber.waitForStarted());
                ASSERT_TRUE(test::AusgabeBis(schreiber, "gehalten").contains("gehalten"));
                ASSERT_TRUE(schreiben(sperre, QStringLiteral("rechner=%1\nbenutzer=herr.neu\npid=%2\nstart=%3\ntoken=ANDERS3\n"
                                                             "systemsperre=1\n")
                                                  .arg(hier())
                                                  .arg(schreiber.processId())
                                                  .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                                  .toUtf8()));
            }
            fuerAlle(dat);
            if (f.sperre == QLatin1String("unreadable to this user"))
                ::chmod(QFile::encodeName(sperrDatei).constData(), ::geteuid() == 0 ? 0600 : 0);
            dialoge.clear();
            // Waiting for the write lock another program holds is given up.
            dialoge.beimKasten = [this](const MessageRequest& r) {
                if (r.buttons == MsgButtons::RetryCancel)
                    dialoge.answerMessage(MsgAnswer::Cancel);
            };
            LadeErgebnis e;
            {
                const AlsAndererBenutzer anderer;
                VlGlobal h;
                h.DatPfad = dat;
                h.PrgPfad = prg;
                h.BasisPfad = prg;
                MehrplatzEinstellungen(h).wartezeitMs = 100;
                e = LadeDaten(h);
                AnwesenheitAbmelden(h);
            }
            dialoge.beimKasten = {};
            if (f.halter)
                halter.kill(), halter.waitForFinished();
            if (fremdeSchreibsperre)
                schreiber.kill(), schreiber.waitForFinished();

            const QString kaesten = kastenText(dialoge.messages());
            EXPECT_EQ(e, erwartet == L::Zurueckgenommen || erwartet == L::Laeuft ? LadeErgebnis::Geladen
                                                                                  : LadeErgebnis::Beenden)
                << qPrintable(kaesten);
            EXPECT_EQ(lesen(rtf), erwartet == L::Zurueckgenommen ? "{\\rtf1 alt}" : "{\\rtf1 neu}");
            EXPECT_EQ(QFileInfo::exists(dat + journal), erwartet != L::Zurueckgenommen);
            EXPECT_EQ(lesen(dat + "DZSN.DAT"), dzsn);
            EXPECT_EQ(lesen(tmp.path() + "/draussen"), "fremd");
            bool genannt = false;
            for (const MessageRequest& m : dialoge.messages())
                genannt = genannt
                    || (m.icon == MsgIcon::Critical && m.text.contains(sperrName) && m.text.contains("Koordinator")
                        && m.text.contains(kAenderung) && m.text.contains("nicht geöffnet"));
            EXPECT_EQ(genannt, erwartet == L::Unbestimmt) << qPrintable(kaesten);
            if (erwartet == L::Zurueckgenommen)
                EXPECT_TRUE(kaesten.contains("zurückgenommen")) << qPrintable(kaesten);
            wegraeumen(sperrDatei);
        }
    }
}

// A change whose state cannot be told that appears after the load (another program, gone, left
// it with a folder at its lock's name): the program holding the write lock for a change of its
// own neither takes it over nor writes over it. Its change is refused with the lock file and
// what the coordinator can do named, and the half-done change lies as it was.
TEST_F(Laden, AChangeMetAfterTheLoadWhoseLockCannotBeToldKeepsEveryChangeOffItsFiles)
{
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    const QString kennung = "FREMD8";
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    abelsSpeichernAbgebrochen();
    ASSERT_TRUE(test::AenderungUebergeben(dat, kennung, "anderer-pc"));
    const QString sperrDatei = dat + JournalSperrName(kennung);
    ASSERT_TRUE(QDir().mkpath(sperrDatei + "/inhalt"));
    const QString journal = JournalName(true, kennung);
    ASSERT_TRUE(QFileInfo::exists(dat + journal));
    const QByteArray dzsn = lesen(dat + "DZSN.DAT");

    dialoge.clear();
    {
        const Schreibsperre sperre(g);
        ASSERT_TRUE(sperre.gehalten());
        AenderungsKlammer k(QDir::cleanPath(dat), QStringLiteral("Zeugnis speichern"));
        QString fehler;
        EXPECT_FALSE(k.beginnen(QStringList{dat + "DZSN.DAT", rtf}, &fehler));
        EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(QDir::cleanPath(sperrDatei))) && fehler.contains("Koordinator")
                    && fehler.contains("nicht ausgeführt"))
            << qPrintable(fehler);
    }
    EXPECT_EQ(lesen(rtf), "{\\rtf1 neu}");
    EXPECT_EQ(lesen(dat + "DZSN.DAT"), dzsn);
    EXPECT_TRUE(QFileInfo::exists(dat + journal));
    EXPECT_TRUE(QFileInfo(sperrDatei).isDir());
    EXPECT_TRUE(AlleJournale(dat) == QStringList{journal}) << qPrintable(AlleJournale(dat).join(", "));
    wegraeumen(sperrDatei);
}

// A write lock left by a program that is gone, in a folder where this user cannot remove it (a
// folder that cannot be written, a sticky folder whose lock file belongs to another user): the
// load ends at once, without waiting for the lock, with a box naming the folder and the cause,
// and the lock stays. A
// lock of this version (its holder's system lock free), one of an earlier version whose process
// is gone (after the question, answered "Ja") and an empty one alike.
TEST_F(Laden, AWriteLockThatCannotBeLiftedEndsTheLoadAtOnceNamingTheFolderAndTheCause)
{
    const QString sperre = dat + mehrplatz::SperrDatei;
    const QString ordnerName = QDir::toNativeSeparators(QDir::cleanPath(dat));
    const auto eintrag = [this](bool systemsperre) {
        return QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=ALT4\n%4")
            .arg(hier())
            .arg(test::BeendeterProzess())
            .arg(QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate),
                 systemsperre ? QStringLiteral("systemsperre=1\n") : QString())
            .toUtf8();
    };
    const struct {
        const char* sperre;
        QByteArray inhalt;
        QList<MsgAnswer> antworten;
    } sperren[] = {
        {"this version's, its holder gone", eintrag(true), {}},
        {"an earlier version's, its process gone", eintrag(false), {MsgAnswer::Yes}},
        {"empty", QByteArray(), {}},
    };
    const struct {
        const char* ordner;
        mode_t modus;
        bool andererBesitzer; // the lock file belongs to another user than the load's
        const char* grund;
    } ordner[] = {
        {"a folder this user cannot write", 0555, false, "keine Berechtigung, im Ordner"},
        {"a sticky folder, the lock another user's", 01777, true, "darf nur der Besitzer einer Datei sie löschen"},
    };
    fuerAlle(tmp.path());
    for (const auto& o : ordner) {
        if (o.andererBesitzer && ::geteuid() != 0) {
            std::printf("skipped \"%s\": only root can give a file to another user\n", o.ordner);
            continue;
        }
        for (const auto& s : sperren) {
            SCOPED_TRACE(QStringLiteral("%1; lock %2").arg(QLatin1String(o.ordner), QLatin1String(s.sperre)).toStdString());
            ::chmod(QFile::encodeName(dat).constData(), 0777);
            ASSERT_TRUE(schreiben(sperre, s.inhalt));
            ::chmod(QFile::encodeName(sperre).constData(), 0666);
            if (o.andererBesitzer)
                ASSERT_EQ(::chown(QFile::encodeName(sperre).constData(), 4001, 4001), 0);
            ::chmod(QFile::encodeName(dat).constData(), o.modus);
            dialoge.clear();
            for (const MsgAnswer a : s.antworten)
                dialoge.answerMessage(a);
            LadeErgebnis e;
            {
                const AlsAndererBenutzer anderer;
                VlGlobal h;
                h.DatPfad = dat;
                h.PrgPfad = prg;
                h.BasisPfad = prg;
                // The load does not wait for a lock it can never take: one that does ends the
                // test program with a message.
                const test::Notbremse bremse("the load over a lock it cannot lift");
                e = LadeDaten(h);
            }
            ::chmod(QFile::encodeName(dat).constData(), 0777);
            EXPECT_EQ(e, LadeErgebnis::Beenden);
            ASSERT_FALSE(dialoge.messages().isEmpty());
            // Not waited for: no box offers to try again.
            for (const MessageRequest& w : dialoge.messages())
                EXPECT_NE(int(w.buttons), int(MsgButtons::RetryCancel)) << qPrintable(w.text);
            const MessageRequest m = dialoge.messages().last();
            EXPECT_EQ(m.icon, MsgIcon::Critical);
            EXPECT_TRUE(m.text.contains(ordnerName) && m.text.contains(QString::fromUtf8(o.grund))
                        && m.text.contains("Koordinator"))
                << qPrintable(m.text);
            EXPECT_TRUE(QFileInfo::exists(sperre));
            QFile::remove(sperre);
        }
    }
}

// After "Änderung beiseitelegen und Daten öffnen" the box says per pupil of the change which
// state he now holds, by what the journal recorded of each file and what is on disk (not as a
// list of files): a save of Abel Eva (her record, her remark file) killed before it wrote, after
// it wrote all, between the two, with her remark file changed since, cut short or no rich text,
// and a first save killed after it made her new remark file empty and before it wrote it.
TEST_F(Laden, AfterSettingTheChangeAsideTheBoxSaysWhatStateEachPupilHolds)
{
    auswegeEinrichten(QString(), true);
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    const QByteArray satz = lesen(dat + "DZSN.DAT").left(SchuelerSatz::Laenge);
    QByteArray neuerSatz = satz;
    neuerSatz[SchuelerSatz::Laenge - 1] = neuerSatz.at(SchuelerSatz::Laenge - 1) == 'x' ? 'y' : 'x';
    // The data folder's files, and the folder made to hold them again (side files of an earlier
    // row removed).
    const auto dateien = [this] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            m.insert(n, lesen(dat + n));
        return m;
    };
    const auto setzen = [this](const QMap<QString, QByteArray>& m) {
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            if (!m.contains(n))
                QFile::remove(dat + n);
        for (auto it = m.begin(); it != m.end(); ++it)
            ASSERT_TRUE(schreiben(dat + it.key(), it.value()));
        QDir(dat + "sicherungen").removeRecursively();
    };
    const QMap<QString, QByteArray> anfang = dateien();
    const QString neu = dat + "J_4a_01_Abel_2.rtf"; // her third field, without a file before
    const struct {
        const char* fall;
        int schreiben;       // how many of the two writes the save made before it was killed
        const char* spaeter; // what her remark file holds since (nullptr: as the save left it)
        bool neueDatei;      // the save makes her third field's file too (empty until written)
        const char* stand;   // what the box says of her
        bool fensterNamen = false; // the window's captions known (the transport's port filled)
    } faelle[] = {
        {"killed before it wrote", 0, nullptr, false, "Abel Eva, Klasse 4a: ganz wie vor der Änderung."},
        {"killed after it wrote all", 2, nullptr, false, "Abel Eva, Klasse 4a: ganz wie von der Änderung geschrieben."},
        {"killed between its writes", 1, nullptr, false,
         "Abel Eva, Klasse 4a: Zeugnis- und Stammdaten wie von der Änderung geschrieben; Bemerkungstext 2 wie vor "
         "der Änderung. Prüfen Sie diese Daten."},
        {"her remark file changed since", 2, "{\\rtf1 später}", false,
         "Abel Eva, Klasse 4a: Zeugnis- und Stammdaten wie von der Änderung geschrieben; Bemerkungstext 2 weder wie "
         "vor noch wie nach der Änderung"},
        {"her remark file cut short", 2, "{\\rtf1 {\\b halb", false,
         "Bemerkungstext 2 unvollständig: sie bricht mitten im Text ab (nur zum Teil geschrieben). Prüfen Sie diese "
         "Daten."},
        {"her remark file no rich text", 2, "halb", false,
         "Bemerkungstext 2 nicht zu laden: sie ist kein RTF-Dokument. Prüfen Sie diese Daten."},
        {"a new remark file made empty, killed before it was written", 0, nullptr, true,
         "Abel Eva, Klasse 4a: Zeugnis- und Stammdaten wie vor der Änderung; Bemerkungstext 2 wie vor der Änderung; "
         "Bemerkungstext 3 leer. Prüfen Sie diese Daten."},
        // Her remark files by the captions of her window, as the read-back names them.
        {"killed between its writes, the window's captions known", 1, nullptr, true,
         "Abel Eva, Klasse 4a: Zeugnis- und Stammdaten wie von der Änderung geschrieben; ggf. ergänzende Bemerkungen "
         "wie vor der Änderung; Bemerkungstext 3 leer. Prüfen Sie diese Daten.",
         true},
    };
    // The captions a window gives: her field 1 only, asked with her record as it stands.
    const auto benenner = [](const QString& ordner, const SchuelerSatz* s, const QString& art, int feld) {
        EXPECT_FALSE(ordner.isEmpty());
        if (s && s->text(SchuelerSatz::FAMILIENNAME).trimmed() == "Abel" && art == "J" && feld == 1)
            return QString::fromUtf8("ggf. ergänzende Bemerkungen");
        return QString();
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        setzen(anfang);
        {
            test::Absturz fs;
            AenderungsKlammer k(QDir::cleanPath(dat), kAenderung, &fs);
            QList<KlammerTeil> teile{{dat + "DZSN.DAT", 0, SchuelerSatz::Laenge}, {rtf, -1, 0}};
            if (f.neueDatei)
                teile << KlammerTeil{neu, -1, 0};
            ASSERT_TRUE(k.beginnen(teile));
            if (f.neueDatei)
                ASSERT_EQ(QFileInfo(neu).size(), 0);
            if (f.schreiben >= 1)
                ASSERT_TRUE(k.schreibenAn(dat + "DZSN.DAT", 0, neuerSatz));
            if (f.schreiben >= 2)
                ASSERT_TRUE(k.schreiben(rtf, "{\\rtf1 neu}"));
            fs.bei = fs.operationen;
        }
        if (f.spaeter)
            ASSERT_TRUE(schreiben(rtf, f.spaeter));
        journalBeschaedigen();
        EXPECT_EQ(ladenMitAusweg(kBeiseite, f.fensterNamen ? BemerkungsfeldBenenner(benenner) : BemerkungsfeldBenenner()),
                  LadeErgebnis::Geladen);
        ASSERT_EQ(beiseitegelegt, 1);
        beiseitegelegt = 0;
        QString meldung;
        for (const MessageRequest& m : dialoge.messages())
            if (m.text.contains("beiseitegelegt"))
                meldung = m.text;
        EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.stand))) << qPrintable(meldung);
        for (const char* datei : {"DZSN.DAT", "J_4a_01_Abel_1.rtf"})
            EXPECT_FALSE(meldung.contains(QString::fromUtf8(datei))) << qPrintable(meldung);
    }
}

// "Aufbewahrte Fassungen zurücklegen" tells what it put back as the refusal before it named it:
// each pupil with the parts of his data, a remark file by the caption of its field in his window
// where the window's captions are known, never by the names of the files.
TEST_F(Laden, ThePutBackCopiesAreNamedByThePupilsParts)
{
    const QString rtf = dat + "J_4a_01_Abel_1.rtf";
    const QMap<QString, QByteArray> anfang = [this] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            m.insert(n, lesen(dat + n));
        return m;
    }();
    QByteArray neuerSatz = lesen(dat + "DZSN.DAT").left(SchuelerSatz::Laenge);
    neuerSatz[SchuelerSatz::Laenge - 1] = neuerSatz.at(SchuelerSatz::Laenge - 1) == 'x' ? 'y' : 'x';
    const auto benenner = [](const QString&, const SchuelerSatz* s, const QString& art, int feld) {
        return s && s->text(SchuelerSatz::FAMILIENNAME).trimmed() == "Abel" && art == "J" && feld == 1
            ? QString::fromUtf8("ggf. ergänzende Bemerkungen")
            : QString();
    };
    for (const bool fensterNamen : {false, true}) {
        SCOPED_TRACE(fensterNamen);
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dat + n);
        for (auto it = anfang.begin(); it != anfang.end(); ++it)
            ASSERT_TRUE(schreiben(dat + it.key(), it.value()));
        // Her save killed after it wrote both files, its journal then damaged in its checksum.
        {
            test::Absturz fs;
            AenderungsKlammer k(QDir::cleanPath(dat), kAenderung, &fs);
            ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{dat + "DZSN.DAT", 0, SchuelerSatz::Laenge}, {rtf, -1, 0}}));
            ASSERT_TRUE(k.schreibenAn(dat + "DZSN.DAT", 0, neuerSatz));
            ASSERT_TRUE(k.schreiben(rtf, "{\\rtf1 neu}"));
            fs.bei = fs.operationen;
        }
        journalBeschaedigen();
        EXPECT_EQ(ladenMitAusweg(kKopien, fensterNamen ? BemerkungsfeldBenenner(benenner) : BemerkungsfeldBenenner()),
                  LadeErgebnis::Geladen);
        EXPECT_EQ(lesen(rtf), anfang.value("J_4a_01_Abel_1.rtf"));
        ASSERT_GE(dialoge.messages().size(), 2);
        const QString meldung = dialoge.messages().at(1).text;
        EXPECT_TRUE(meldung.contains(QString::fromUtf8("wurde zurückgenommen.\r\nDiese Daten sind wieder wie vor der Änderung:\r\n"
                                                       "Abel Eva, Klasse 4a: Zeugnis- und Stammdaten, %1.")
                                         .arg(fensterNamen ? QString::fromUtf8("ggf. ergänzende Bemerkungen")
                                                           : QStringLiteral("Bemerkungstext 2"))))
            << qPrintable(meldung);
        for (const char* datei : {"DZSN.DAT", "J_4a_01_Abel_1.rtf"})
            EXPECT_FALSE(meldung.contains(QString::fromUtf8(datei))) << qPrintable(meldung);
    }
}

// A refused change of a pupil's record whose record file is gone by the next load: the box names
// the pupil by his record's number, and the load makes no record file to read him from.
TEST_F(Laden, ARefusedChangeOfAMissingRecordFileMakesNoFile)
{
    auswegeEinrichten(QString(), true);
    QByteArray neuerSatz = lesen(dat + "DZSN.DAT").left(SchuelerSatz::Laenge);
    neuerSatz[SchuelerSatz::Laenge - 1] = neuerSatz.at(SchuelerSatz::Laenge - 1) == 'x' ? 'y' : 'x';
    {
        test::Absturz fs;
        AenderungsKlammer k(QDir::cleanPath(dat), kAenderung, &fs);
        ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{dat + "DZSN.DAT", 0, SchuelerSatz::Laenge}}));
        ASSERT_TRUE(k.schreibenAn(dat + "DZSN.DAT", 0, neuerSatz));
        fs.bei = fs.operationen;
    }
    journalBeschaedigen();
    ASSERT_TRUE(QFile::remove(dat + "DZSN.DAT"));
    EXPECT_EQ(nochmalLaden({MsgAnswer::Cancel}), LadeErgebnis::Beenden);
    EXPECT_FALSE(QFileInfo::exists(dat + "DZSN.DAT"));
    const QString text = dialoge.messages().value(0).text;
    EXPECT_TRUE(text.contains(QString::fromUtf8("Schüler im Satz 1"))) << qPrintable(text.left(3000));
    EXPECT_EQ(dialoge.messages().size(), 1);
}

// A colleague waiting for the write lock is told what its holder does: a backup as a backup,
// whether it runs or is stopped, a change as a change. Stopped, the box says so and that ending
// a backup changes no data, where a change's is taken back.
TEST_F(Laden, AColleagueIsToldABackupRunsWhetherItsProgramIsStoppedOrNot)
{
    const struct {
        bool sichert, angehalten;
        const char* sagt;
    } faelle[] = {
        {true, false, "gesichert: eine Datensicherung läuft, und solange"},
        {true, true, "gesichert: eine Datensicherung läuft, doch dieses Programm ist angehalten"},
        {false, false, "geändert."},
        {false, true, "dieses Programm ist angehalten"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("backup %1, stopped %2").arg(f.sichert).arg(f.angehalten).toStdString());
        const QString sperre = dat + mehrplatz::SperrDatei;
        ASSERT_TRUE(schreiben(sperre, QByteArray()));
        QProcess halter;
        halter.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), "SICHER5", sperre});
        ASSERT_TRUE(halter.waitForStarted());
        ASSERT_TRUE(test::AusgabeBis(halter, "gehalten").contains("gehalten"));
        ASSERT_TRUE(schreiben(sperre, QStringLiteral("rechner=%1\nbenutzer=herr.neu\npid=%2\nstart=%3\ntoken=SICHER5\n"
                                                     "systemsperre=1\n%4")
                                          .arg(hier())
                                          .arg(halter.processId())
                                          .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                                               f.sichert ? "zweck=sichern\n" : "")
                                          .toUtf8()));
        if (f.angehalten) {
            ::kill(pid_t(halter.processId()), SIGSTOP);
            while (!test::Angehalten(halter.processId()))
                QThread::usleep(200);
        }
        dialoge.clear();
        dialoge.answerMessage(MsgAnswer::Cancel);
        {
            VlGlobal h;
            h.DatPfad = dat;
            h.PrgPfad = prg;
            MehrplatzEinstellungen(h).wartezeitMs = 50;
            const Schreibsperre s(h);
            EXPECT_FALSE(s.gehalten());
            AnwesenheitAbmelden(h);
        }
        halter.kill();
        halter.waitForFinished();
        ASSERT_EQ(dialoge.messages().size(), 1);
        const QString text = dialoge.lastMessage().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.sagt))) << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("Datensicherung")), f.sichert) << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("Änderung wird danach zurückgenommen")), !f.sichert && f.angehalten)
            << qPrintable(text);
        QFile::remove(sperre);
    }
}

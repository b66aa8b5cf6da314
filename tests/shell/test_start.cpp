// The main window's start-up without a display: caption, folders, start mode, the data
// folders offered for choice, and the start sequence with scripted windows.
#include "common/Prozessausgabe.h"
#include "journal/Absturz.h"
#include "journal/FremdeAenderung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Austausch.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "shell/Start.h"
#include "shell/ShellFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

TEST(Fenstertitel, VersionTable)
{
    struct Case { int major, minor, rev; const char* titel; };
    const Case cases[] = {
        {1, 8, 0, "Velto 1-08 - Externes Zeugnisprogramm"},
        {1, 8, 1, "Velto 1-08 - Externes Zeugnisprogramm"},
        {1, 12, 2, "Velto 1-012 Rev. 2 - Externes Zeugnisprogramm"},
        {0, 1, 15, "Velto 0-01 Rev. 15 - Externes Zeugnisprogramm"},
        {10, 0, 0, "Velto 10-00 - Externes Zeugnisprogramm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fenstertitel(c.major, c.minor, c.rev), QString::fromUtf8(c.titel)) << c.titel;
    EXPECT_TRUE(ProgrammFenstertitel().startsWith("Velto "));
    EXPECT_TRUE(ProgrammFenstertitel().endsWith(" - Externes Zeugnisprogramm"));
}

TEST(Startpfade, ProgramAndStartFolders)
{
    EXPECT_EQ(PrgPfadAus("/"), "/");
    EXPECT_EQ(PrgPfadAus("/opt/velto"), "/opt/velto/");
    EXPECT_EQ(PrgPfadAus("/opt/velto/"), "/opt/velto/");

    const QString prg = "/opt/velto/";
    EXPECT_EQ(BasisPfadAus({}, prg), prg);
    EXPECT_EQ(BasisPfadAus({""}, prg), prg);
    // Without its trailing separator the argument still names the folder, not files beside it.
    EXPECT_EQ(BasisPfadAus({"/srv/schule"}, prg), "/srv/schule/");
    EXPECT_EQ(BasisPfadAus({"/srv/schule/"}, prg), "/srv/schule/");
    EXPECT_EQ(BasisPfadAus({"/srv/schule", "mehr"}, prg), "/srv/schule/");
    EXPECT_EQ(BasisPfadAus({"rel"}, prg), QDir::currentPath() + "/rel/");
}

TEST(Startpfade, ModeAndDataSet)
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/";
    EXPECT_EQ(StartmodusVon(base), Startmodus::Lokal);
    ASSERT_TRUE(schreibeDatei(base + "tcnetz.txt", ""));
    EXPECT_EQ(StartmodusVon(base), Startmodus::Netz); // found whatever the case of its name

    EXPECT_FALSE(DatensatzVorhanden(""));
    EXPECT_FALSE(DatensatzVorhanden(base + "fehlt/"));
    QDir().mkpath(base + "d");
    EXPECT_FALSE(DatensatzVorhanden(base + "d/"));
    ASSERT_TRUE(schreibeDatei(base + "d/Aldatz.dat", ""));
    EXPECT_FALSE(DatensatzVorhanden(base + "d/")); // empty
    ASSERT_TRUE(schreibeDatei(base + "d/Aldatz.dat", QByteArray(622, ' ')));
    EXPECT_TRUE(DatensatzVorhanden(base + "d/"));
}

TEST(Kandidaten, MarkerFollowsTheReportPeriod)
{
    EXPECT_EQ(DatenMarker(QDate(2025, 11, 15)), "Daten_Z26");
    EXPECT_EQ(DatenMarker(QDate(2026, 6, 15)), "Daten_J26");
    EXPECT_EQ(DatenMarker(QDate(2026, 4, 30)), "Daten_Z26");
    EXPECT_EQ(DatenMarker(QDate(2025, 8, 1)), "Daten_J26");
}

TEST(Kandidaten, SubfoldersOfTheStartFolder)
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/";
    auto ordner = [&](const QString& name, bool mitDatei) {
        QDir().mkpath(base + name);
        if (mitDatei) {
            ASSERT_TRUE(schreibeDatei(base + name + "/ALDATZ.DAT", "x"));
        }
    };
    ordner("Daten_J26_5b", true);         // offered
    ordner("Daten_J26_5a", true);         // offered, before 5b
    ordner("Daten_J26_leer", false);      // no file
    ordner("daten_J26_7c", true);         // marker in other letter case
    ordner("Daten_Z26_9a", true);         // other period
    ordner("Daten_J26_KLASSE4", true);    // the current data folder in other letter case
    ordner("Daten_J26_nurOrdner/sub", true); // only a subfolder holds a file
    ordner("Daten_J26_4a", false);
    ASSERT_TRUE(schreibeDatei(base + "Daten_J26_4a/.versteckt", "x")); // a hidden file counts as none
    ordner("Daten_J26_nurSperre", false);
    // A folder left with only another program's lock and presence files holds no data.
    ASSERT_TRUE(schreibeDatei(base + "Daten_J26_nurSperre/VELTO.LCK", "x"));
    ASSERT_TRUE(schreibeDatei(base + "Daten_J26_nurSperre/VELTO-AB12.ANW", "x"));

    const QString dat = base + "Daten_J26_Klasse4/";
    EXPECT_EQ(KandidatenOrdner(dat, base, "Daten_J26"),
              (QStringList{base + "Daten_J26_Klasse4", base + "Daten_J26_5a", base + "Daten_J26_5b"}));

    // The current data folder is always the first entry, whatever it is.
    EXPECT_EQ(KandidatenOrdner(base + "woanders/", base, "Daten_X99"), QStringList{base + "woanders"});
    EXPECT_EQ(KandidatenOrdner("/", base, "Daten_X99"), QStringList{"/"});
}

TEST(Kandidaten, NetworkFile)
{
    ListenLeser r(QByteArray("/srv/a,/srv/b\r\n\"/srv/c,d\"\r\n\r\n  /srv/e\r\n/srv/a\r\n"));
    EXPECT_EQ(TcNetzOrdner(r), (QStringList{"/srv/a", "/srv/b", "/srv/c,d", "/srv/e", "/srv/a"}));
    ListenLeser leer(QByteArray("\r\n"));
    EXPECT_TRUE(TcNetzOrdner(leer).isEmpty());
}

namespace {

// A start folder (also the program folder) with a data set in "Daten_J26_4a".
class StartTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prg, dat;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    BefehlsRegister befehle;
    FensterRegister fenster;
    QStringList befehlLog;
    QList<QStringList> auswahlLog;
    AuswahlErgebnis auswahlAntwort = AuswahlErgebnis::Gewaehlt;
    int auswahlZeile = 0;
    int passwortAufrufe = 0;
    qint16 passwortAbbruch = 0;
    bool drucker = true;
    QString altCwd;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        prg = tmp.path() + "/prg/";
        dat = prg + "Daten_J26_4a/";
        QDir().mkpath(prg);
        ASSERT_TRUE(datensatzSchreiben(dat, prg));
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.Heute = [] { return QDate(2026, 3, 2); }; // period Z26
        for (const char* name : {"menuRegTxt", "menuRegTrenn", "FspStUmstellung"})
            befehle.anmelden(name, [this, name] { befehlLog << name; });
        // Nothing may land in the working folder.
        altCwd = QDir::currentPath();
        QDir().mkpath(tmp.path() + "/cwd");
        ASSERT_EQ(chdir(QFile::encodeName(tmp.path() + "/cwd").constData()), 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(QDir(tmp.path() + "/cwd").isEmpty()) << "files were created in the working folder";
        ASSERT_EQ(chdir(QFile::encodeName(altCwd).constData()), 0);
    }

    StartFenster startFenster()
    {
        StartFenster f;
        f.auswahl = [this](VlGlobal& gg, const QStringList& k) {
            auswahlLog << k;
            if (auswahlAntwort == AuswahlErgebnis::Gewaehlt)
                AuswahlUebernehmen(gg, k.at(auswahlZeile));
            return auswahlAntwort;
        };
        f.passwort = [this](VlGlobal&) {
            ++passwortAufrufe;
            return passwortAbbruch == 0;
        };
        f.druckerVorhanden = [this] { return drucker; };
        f.befehle = &befehle;
        f.fenster = &fenster;
        return f;
    }
    StartErgebnis starten() { return Startvorgang(g, startFenster()); }
    QStringList meldungen()
    {
        QStringList out;
        for (const MessageRequest& m : dialoge->messages())
            out << m.text;
        return out;
    }
};

} // namespace

TEST_F(StartTest, LocalModeOffersTheDataFolderAndLoadsIt)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, prg + "Dokumente/"));
    QDir().mkpath(prg + "Daten_Z26_5b");
    ASSERT_TRUE(schreibeDatei(prg + "Daten_Z26_5b/ALDATZ.DAT", "x"));
    ASSERT_TRUE(schreibeDatei(prg + "PCLASS", "\r\n 1 \r\n"));

    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    ASSERT_EQ(auswahlLog.size(), 1);
    EXPECT_EQ(auswahlLog.first(), (QStringList{prg + "Daten_J26_4a", prg + "Daten_Z26_5b"}));
    EXPECT_EQ(g.DatPfad, dat);
    EXPECT_EQ(g.DokPfad, prg + "Dokumente/");
    EXPECT_EQ(g.AktSchule.wert(SchulSatz::S_NUMMER), "1234");
    EXPECT_GT(g.DateiNrALDATZ, 0);
    EXPECT_EQ(passwortAufrufe, 1);
    // The program folder's print settings are copied into the data folder.
    EXPECT_EQ(liesDatei(dat + "PCLASS"), liesDatei(prg + "PCLASS"));
    EXPECT_DOUBLE_EQ(g.ZgnRandOben, 1);
    EXPECT_EQ(befehlLog, QStringList{"FspStUmstellung"}); // every index is there
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join("|").toStdString();
}

// The start names the program folder to the file layer: its files are read as a data folder's
// from then on, none through a link out of it. The print settings' master copy a link leads to
// elsewhere is not copied into the data folder; the box names the link and where it leads.
TEST_F(StartTest, AProgramFileThatIsALinkOutIsNotReadAfterTheStart)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, prg + "Dokumente/"));
    const QString fremd = QFileInfo(tmp.path()).canonicalFilePath() + "/fremd/PCLASS";
    QDir().mkpath(QFileInfo(fremd).path());
    ASSERT_TRUE(schreibeDatei(fremd, "\r\n 2 \r\n"));
    ASSERT_TRUE(QFile::link(fremd, prg + "PCLASS"));

    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    EXPECT_FALSE(QFileInfo::exists(dat + "PCLASS"));
    const QString alle = meldungen().join("|");
    EXPECT_TRUE(alle.contains(prg + "PCLASS")) << alle.toStdString();
    EXPECT_TRUE(alle.contains(QString::fromUtf8("Verknüpfung auf ") + fremd)) << alle.toStdString();
    EXPECT_TRUE(QFileInfo(prg + "PCLASS").isSymLink());
}

TEST_F(StartTest, OpeningTellsWhoElseHasTheDataSetOpenAndGoesOn)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    VlGlobal anderes;
    anderes.DatPfad = dat;
    anderes.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(anderes), LadeErgebnis::Geladen);

    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen().first().startsWith("Der Datenbestand ist auch geöffnet von:\r\n  "));
    EXPECT_EQ(passwortAufrufe, 1);
    EXPECT_EQ(AndereTeilnehmer(anderes).size(), 1);
}

TEST_F(StartTest, ExistingPrintSettingsAreKept)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    ASSERT_TRUE(schreibeDatei(prg + "PCLASS", "\r\n 1 \r\n"));
    ASSERT_TRUE(schreibeDatei(dat + "pclass", "\r\n 2 \r\n"));
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    EXPECT_EQ(liesDatei(dat + "pclass"), "\r\n 2 \r\n");
    EXPECT_FALSE(QFileInfo::exists(dat + "PCLASS"));
    EXPECT_DOUBLE_EQ(g.ZgnRandOben, 2);
}

TEST_F(StartTest, StartFolderGivenWithoutSeparatorIsReadInside)
{
    // The start folder holds TCLASSZ; a file "startTCLASSZ" beside it must not be read.
    const QString start = tmp.path() + "/start";
    QDir().mkpath(start);
    ASSERT_TRUE(TclasszSchreiben(start, dat, ""));
    ASSERT_TRUE(schreibeDatei(tmp.path() + "/startTCLASSZ", "/gibt/es/nicht\r\n"));
    g.BasisPfad = BasisPfadAus({start}, prg);
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    EXPECT_EQ(g.DatPfad, dat);
}

TEST_F(StartTest, CloseBoxOfTheChoiceKeepsTheDataFolder)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    auswahlAntwort = AuswahlErgebnis::Geschlossen;
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    EXPECT_EQ(g.DatPfad, dat);
}

TEST_F(StartTest, CancelledChoiceOrPasswordEndsWithFilesClosed)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    auswahlAntwort = AuswahlErgebnis::Abgebrochen;
    EXPECT_EQ(starten(), StartErgebnis::Beenden);
    EXPECT_EQ(passwortAufrufe, 0);

    auswahlAntwort = AuswahlErgebnis::Gewaehlt;
    passwortAbbruch = -1;
    EXPECT_EQ(starten(), StartErgebnis::Beenden);
    EXPECT_EQ(passwortAufrufe, 1);
    EXPECT_EQ(g.DateiNrALDATZ, 0);
    EXPECT_EQ(g.Dateien.FreeFile(), 1); // nothing left open
    EXPECT_TRUE(befehlLog.isEmpty());
}

TEST_F(StartTest, NetworkModeOffersTheListedFoldersAndIgnoresTclassz)
{
    const QString zweiter = tmp.path() + "/netz/Klasse5";
    ASSERT_TRUE(datensatzSchreiben(zweiter + "/"));
    ASSERT_TRUE(schreibeDatei(prg + "TCNetz.TXT", (dat.chopped(1) + "\r\n\"" + zweiter + "\"\r\n").toUtf8()));
    ASSERT_TRUE(TclasszSchreiben(prg, "/gibt/es/nicht/", "/doku/"));
    g.DokPfad = "unberuehrt/";
    auswahlZeile = 1;
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    ASSERT_EQ(auswahlLog.size(), 1);
    EXPECT_EQ(auswahlLog.first(), (QStringList{dat.chopped(1), zweiter}));
    EXPECT_EQ(g.DatPfad, zweiter + "/");
    EXPECT_EQ(g.DokPfad, "unberuehrt/");
}

TEST_F(StartTest, EmptyNetworkFileNeverLeavesTheDataFolderUnset)
{
    ASSERT_TRUE(schreibeDatei(prg + "TCNetz.TXT", ""));
    // No choice is shown; the user is told and may pick a data set, or give up.
    dialoge->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(starten(), StartErgebnis::Beenden);
    EXPECT_TRUE(auswahlLog.isEmpty());
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, "Es wurden keine Zeugnisdaten gefunden.\r\n"
                                           "Bitte wählen Sie die Datei ALDATZ.DAT eines Datensatzes aus.");
    EXPECT_EQ(dialoge->lastMessage().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(passwortAufrufe, 0);

    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Ok);
    dialoge->answerFile(dat + "ALDATZ.DAT");
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    EXPECT_EQ(g.DatPfad, dat);
    ASSERT_EQ(dialoge->fileRequests().size(), 1);
    EXPECT_EQ(dialoge->fileRequests().first().directory, prg);
}

TEST_F(StartTest, ChosenFolderWithoutDataSetIsNotLoaded)
{
    // The period's folder holds a file, but no school file.
    QDir().mkpath(prg + "Daten_Z26_alt");
    ASSERT_TRUE(schreibeDatei(prg + "Daten_Z26_alt/notiz.txt", "x"));
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    auswahlZeile = 1;
    dialoge->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(starten(), StartErgebnis::Beenden);
    EXPECT_EQ(dialoge->lastMessage().text, "Im Ordner " + prg + "Daten_Z26_alt/ wurden keine Zeugnisdaten "
                                           "(Datei ALDATZ.DAT) gefunden.\r\nBitte wählen Sie die Datei ALDATZ.DAT "
                                           "eines Datensatzes aus.");
    EXPECT_FALSE(QFileInfo::exists(prg + "Daten_Z26_alt/KLALISTN.PNT"));
}

TEST_F(StartTest, WithoutTclasszTheTransportDialogIsOpened)
{
    QList<FensterAufruf> aufrufe;
    fenster.anmelden(FensterSichDZS1, [&](VlGlobal& gg, const FensterAufruf& a) {
        aufrufe << a;
        // The user unpacks into the data folder; the dialog records it in the start folder.
        gg.DatPfad = dat;
        TclasszSchreiben(gg.BasisPfad, dat, "");
        return FensterAntwort{};
    });
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe.first().einrichtung, EinrichtungEntpacken);
    EXPECT_EQ(aufrufe.first().werte.value("Caption").toString(), "Zeugnisdaten auf eigenen Computer speichern...");
    EXPECT_EQ(aufrufe.first().werte.value("Command2.Caption").toString(),
              "Speicherort für die mitgebrachten Zeugnisdaten suchen");
    EXPECT_EQ(aufrufe.first().werte.value("Label3.Caption").toString(), "Sicherungsdatei der Zeugnisdaten");
    EXPECT_FALSE(aufrufe.first().werte.value("Befehl1.Visible").toBool());
    EXPECT_TRUE(aufrufe.first().werte.value("Command3.Visible").toBool());
    EXPECT_EQ(g.DatPfad, dat);
}

TEST_F(StartTest, EmptySchoolFileLeadsIntoTheSecondVariantThenTheDataFileDialog)
{
    const QString leer = prg + "Leer/";
    QDir().mkpath(leer);
    ASSERT_TRUE(schreibeDatei(leer + "ALDATZ.DAT", ""));
    ASSERT_TRUE(TclasszSchreiben(prg, leer, ""));
    QStringList captions;
    fenster.anmelden(FensterSichDZS1, [&](VlGlobal&, const FensterAufruf& a) {
        captions << a.werte.value("Caption").toString();
        return FensterAntwort{true}; // cancelled
    });
    dialoge->answerFile(dat + "ALDATZ.DAT");
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    EXPECT_EQ(captions, QStringList{"Zeugnisdaten auf eigenem Computer speichern..."});
    EXPECT_EQ(g.DatPfad, dat);
    // The choice was recorded in the start folder.
    QString d, k;
    ASSERT_TRUE(TclasszLesen(prg, d, k));
    EXPECT_EQ(d, dat);

    // Cancelled dialog and cancelled data-file dialog: the program ends.
    ASSERT_TRUE(TclasszSchreiben(prg, leer, ""));
    EXPECT_EQ(starten(), StartErgebnis::Beenden);
}

TEST_F(StartTest, UntilTheTransportExistsTheUserIsToldPlainly)
{
    // No TCLASSZ and no transport dialog: the notice, then the data-file dialog.
    dialoge->answerMessage(MsgAnswer::Ok);
    dialoge->answerFile(dat + "ALDATZ.DAT");
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().first().text,
              "Es wurden keine Zeugnisdaten gefunden.\r\nBitte wählen Sie die Datei ALDATZ.DAT eines Datensatzes aus.");
    EXPECT_EQ(dialoge->messages().first().title, "Externes Zeugnisprogramm");
    EXPECT_EQ(g.DatPfad, dat);
    EXPECT_TRUE(DateiVorhanden(prg + "TCLASSZ"));

    // A folder named in TCLASSZ that is gone is reported the same way.
    ASSERT_TRUE(TclasszSchreiben(prg, prg + "weg/", ""));
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(starten(), StartErgebnis::Beenden);
    EXPECT_EQ(dialoge->messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(prg + "weg"));
}

TEST_F(StartTest, MissingIndexesAreRebuiltAndMissingFilesReported)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    QFile::remove(dat + "Bemerk.PNT");
    QFile::remove(dat + "Trenn.DAT");
    QFile::remove(dat + "Trenn.PNT");
    drucker = false;
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    // The load creates the missing index empty; both text-module tests see it so.
    EXPECT_EQ(befehlLog, (QStringList{"menuRegTxt", "FspStUmstellung"}));
    const QList<MessageRequest> m = dialoge->messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].text, KeinDruckerText());
    EXPECT_EQ(m[0].text, "Keine Druckerinformationen verfügbar.\r\nStellen Sie sicher, daß der Drucker richtigt "
                         "installiert ist.\r\n\r\nEvtl. wurde noch gar kein Drucker installiert.\r\n\r\nSonst kann "
                         "nicht mit Velto fehlerfrei gearbeitet werden.");
    EXPECT_EQ(m[0].title, "Velto");
    EXPECT_EQ(m[0].icon, MsgIcon::Critical);
    EXPECT_EQ(m[1].text, "Es wurde kein Trenndatei (Datei Trenn.dat) im angegeben Datenpfad " + dat
                             + " gefunden.\r\nAutomatisches Trennen ohne Trenndatei ist nicht möglich.");
    EXPECT_EQ(m[1].title, "Externes Zeugnisprogramm");
}

// What stands at a text-module or hyphenation index's name and is no plain file is named by the
// start-up; no rebuild is started over it (it could not replace it, and would read it).
TEST_F(StartTest, SpecialFilesAtAnIndexAreNamedNotRebuilt)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    for (const char* name : {"Bemerk.PNT", "BemerkSl.PNT", "Trenn.PNT"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::remove(dat + name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dat + name).constData(), 0644), 0);
        befehlLog.clear();
        dialoge->clear();
        ASSERT_EQ(starten(), StartErgebnis::Bereit);
        EXPECT_EQ(befehlLog, QStringList{"FspStUmstellung"});
        EXPECT_TRUE(meldungen().join("|").contains(QStringLiteral("Die Datei %1 im Datenpfad %2 ist keine gewöhnliche "
                                                                  "Datei, sondern eine benannte Pipe").arg(name, dat)))
            << qPrintable(meldungen().join("|"));
        ASSERT_TRUE(QFile::remove(dat + name));
        ASSERT_TRUE(schreibeDatei(dat + name, QByteArray::fromHex("0100")));
        g.Dateien.alleSchliessen();
        AnwesenheitAbmelden(g);
    }
}

// No data set: a missing or empty school file is told as before; something other than a plain
// file at its name is named for what it is.
TEST(KeinDatensatz, TheSchoolFileIsNamedForWhatStandsThere)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/d/";
    QDir().mkpath(d);
    EXPECT_EQ(KeinDatensatzText(d), "Im Ordner " + d + " wurden keine Zeugnisdaten (Datei ALDATZ.DAT) gefunden.\r\n"
                                    "Bitte wählen Sie die Datei ALDATZ.DAT eines Datensatzes aus.");
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "ALDATZ.DAT").constData(), 0644), 0);
    EXPECT_EQ(KeinDatensatzText(d), "Im Ordner " + d + " ist die Datei der Zeugnisdaten (ALDATZ.DAT) keine gewöhnliche "
                                    "Datei, sondern eine benannte Pipe.\r\n"
                                    "Bitte wählen Sie die Datei ALDATZ.DAT eines Datensatzes aus.");
    ASSERT_TRUE(QFile::remove(d + "ALDATZ.DAT"));
    ASSERT_TRUE(QDir().mkdir(d + "aldatz.dat"));
    EXPECT_TRUE(KeinDatensatzText(d).contains("(ALDATZ.DAT) keine gewöhnliche Datei, sondern ein Ordner."))
        << qPrintable(KeinDatensatzText(d));
}

// Without a printer the start tells it; the same steps for a data set opened later in the
// run ("Datendatei wechseln") do not tell it again.
TEST_F(StartTest, MissingPrinterIsToldOnceARun)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    drucker = false;
    ASSERT_EQ(starten(), StartErgebnis::Bereit);
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->messages()[0].text, KeinDruckerText());
    dialoge->clear();
    StartAbschluss(g, startFenster());
    StartAbschluss(g, startFenster());
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

namespace {

// What a save of Abel's remark file and record, killed half-way, leaves in `dat`: both rewritten,
// the journal that takes them back and the kept copies there, sound, written by a program run that
// has ended (token "FREMD9").
void getoeteteSpeicherungHinterlassen(const QString& dat, const QString& beschreibung)
{
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 alt}"));
    {
        test::Absturz fs;
        AenderungsKlammer k(QDir::cleanPath(dat), beschreibung, &fs);
        ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{dat + "J_4a_01_Abel_1.rtf", -1, 0}, {dat + "DZSN.DAT", 0, 10}}));
        ASSERT_TRUE(k.schreiben(dat + "J_4a_01_Abel_1.rtf", QByteArray()));
        ASSERT_TRUE(k.schreibenAn(dat + "DZSN.DAT", 0, "XXXXXXXXXX"));
        fs.bei = fs.operationen; // killed: nothing more is done
    }
    ASSERT_TRUE(test::AenderungUebergeben(dat, QStringLiteral("FREMD9"), QStringLiteral("anderer-rechner")));
}

} // namespace

// A save killed with its journal waiting (its program gone, the journal sound), and the data set
// held by another program: a program there in the middle of a save of its own (a process that
// holds the lock of its change and the system's lock on the write lock; the user stops waiting
// for it), or the lock of another computer kept at the question. The load cannot take the write
// lock, so the change is not touched, nothing opens, no password is asked, and the message names
// the change (never its journal's file name) and who holds the set: the program to end there, or
// the lock of a program that no longer runs that the user kept, with no program to end.
// A last row damages the journal on purpose: refused, it needs the data set to itself for its
// ways out, which another program that has the set open (holding no lock) keeps from it.
TEST_F(StartTest, AWaitingChangeKeepsTheDataSetClosedWhileAnotherProgramHoldsIt)
{
    ASSERT_TRUE(TclasszSchreiben(prg, dat, ""));
    ASSERT_NO_FATAL_FAILURE(getoeteteSpeicherungHinterlassen(dat, QStringLiteral("Zeugnis von Abel, Eva speichern")));
    const QStringList journale = AlleJournale(dat);
    ASSERT_EQ(journale.size(), 1);
    ASSERT_EQ(VerwaisteJournale(dat), journale) << "its program is gone";
    const QByteArray journal = liesDatei(dat + journale.first());
    const QByteArray rtf = liesDatei(dat + "J_4a_01_Abel_1.rtf");
    const QByteArray dzsn = liesDatei(dat + "DZSN.DAT");
    const QString sperre = dat + mehrplatz::SperrDatei;
    const QString hier = QSysInfo::machineHostName();

    enum class Halter { Speichert, AlteSperre, Offen };
    struct Fall {
        const char* was;
        Halter halter;
        bool beschaedigt;         // the journal damaged on purpose: refused
        QList<MsgAnswer> antworten;
        QString genannt;          // how the message names who holds the set
        bool beenden;             // it asks to end the program there
    };
    const Fall faelle[] = {
        // "Abbrechen" at the wait for the write lock.
        {"a program in the middle of a save", Halter::Speichert, false, {MsgAnswer::Cancel},
         "Der Datenbestand ist geöffnet von:\r\n  herr.neu auf " + hier, true},
        {"a stale lock of another computer, kept", Halter::AlteSperre, false, {},
         "Die Sperre des Datenbestands stammt von lehrer auf anderer-rechner", false},
        {"a damaged journal, the set open in another program", Halter::Offen, true, {}, "Der Datenbestand ist geöffnet von:",
         true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.beschaedigt) {
            QByteArray kaputt = journal;
            kaputt[kaputt.size() - 2] = kaputt.at(kaputt.size() - 2) == 'a' ? 'b' : 'a'; // its checksum no longer fits
            ASSERT_TRUE(schreibeDatei(dat + journale.first(), kaputt));
        }
        VlGlobal anderes;
        anderes.DatPfad = dat;
        anderes.PrgPfad = prg;
        QProcess speichert;
        const QString anwesenheit = dat + mehrplatz::AnwesenheitPraefix + "LEBT5" + mehrplatz::AnwesenheitEndung;
        switch (f.halter) {
        case Halter::Speichert: {
            // Its change's lock and the system's lock on the write lock, whose file names it.
            ASSERT_TRUE(schreibeDatei(sperre, QByteArray()));
            speichert.start(QStringLiteral(VELTO_SPERRE_HELFER), {QDir::cleanPath(dat), QStringLiteral("LEBT5"), sperre});
            ASSERT_TRUE(speichert.waitForStarted());
            ASSERT_TRUE(test::AusgabeBis(speichert, "gehalten").contains("gehalten"));
            // Written by that process, after it started.
            const QByteArray eintrag = QStringLiteral("rechner=%1\nbenutzer=herr.neu\npid=%2\nstart=%3\n"
                                                      "token=LEBT5\n")
                                           .arg(hier)
                                           .arg(speichert.processId())
                                           .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                           .toUtf8();
            ASSERT_TRUE(schreibeDatei(anwesenheit, eintrag));
            ASSERT_TRUE(schreibeDatei(sperre, eintrag + "systemsperre=1\n")); // the same file, its lock kept
            break;
        }
        case Halter::AlteSperre: {
            ASSERT_TRUE(schreibeDatei(sperre, "rechner=anderer-rechner\nbenutzer=lehrer\npid=4711\nstart="
                                                  + QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate).toUtf8()
                                                  + "\ntoken=ANDERER1\n"));
            QFile lock(sperre);
            ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
            break;
        }
        case Halter::Offen:
            AnwesenheitMelden(anderes);
            break;
        }
        dialoge->clear();
        for (const MsgAnswer a : f.antworten)
            dialoge->answerMessage(a);
        VlGlobal h;
        h.PrgPfad = prg;
        h.BasisPfad = prg;
        h.Heute = g.Heute;
        MehrplatzEinstellungen(h).wartezeitMs = 100;
        passwortAufrufe = 0;
        EXPECT_EQ(Startvorgang(h, startFenster()), StartErgebnis::Beenden);
        EXPECT_EQ(passwortAufrufe, 0);
        EXPECT_EQ(h.DateiNrALDATZ, 0);
        const QString letzte = dialoge->lastMessage().text;
        EXPECT_TRUE(letzte.contains("wartet eine unterbrochene Änderung") && letzte.contains("Zeugnis von Abel, Eva speichern")
                    && !letzte.contains(journale.first()) && letzte.contains(f.genannt))
            << qPrintable(letzte);
        EXPECT_EQ(letzte.contains("Beenden Sie dort das Programm"), f.beenden) << qPrintable(letzte);
        EXPECT_EQ(AlleJournale(dat), journale);
        EXPECT_EQ(liesDatei(dat + "J_4a_01_Abel_1.rtf"), rtf);
        EXPECT_EQ(liesDatei(dat + "DZSN.DAT"), dzsn);

        AnwesenheitAbmelden(anderes);
        if (speichert.state() != QProcess::NotRunning) {
            speichert.kill();
            speichert.waitForFinished();
        }
        QFile::remove(anwesenheit);
        QFile::remove(sperre);
        ASSERT_TRUE(schreibeDatei(dat + journale.first(), journal));
    }
}

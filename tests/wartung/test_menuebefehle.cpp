// The menu commands with logic of their own: the report-entry loop, the report-card batches,
// the label and list prints, the text-module list and the data-file change. The windows of
// later parts are scripted through a window register.
#include "../common/Heimordner.h"
#include "WartungTest.h"

#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Stapeldruck.h"
#include "shell/menue/Menuebefehle.h"

#include <deque>

using namespace velto;
using namespace velto::test;

namespace {

// Drives the menu commands that carry logic of their own (report entry, report-card batches, label
// and list prints, the text-module list and the data-file change) against a small data set that
// SetUp writes and loads. Each fixture registers a scripted handler for the class-selection window
// in the FensterRegister, and the command reaches it through MenueUmgebung u, whose window pointer
// SetUp sets. The handlers record every FensterAufruf and the state they see, then change state as
// a choice would (pupil position, current class, PDF list). Tests then check both what the window
// was given and what the command did afterwards.
class Befehle : public WartungTest {
protected:
    void SetUp() override
    {
        WartungTest::SetUp();
        // School type "RS" decides the performance-balance font size: 9 here, 10 once a test
        // switches it to "GY".
        bauer.schule().setText(SchulSatz::S_SCHULART, "RS");
        bauer.klasse("7/a", 7);
        // Adam's subject mirror "R07" is what the report-entry loop hands its dispatcher for the
        // first pupil.
        bauer.schueler("7/a", "Adam", "Anna", "W")->setZeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG, "R07");
        bauer.schueler("7/a", "Berg", "Ben", "M");
        // Cem's report kind "X" is unknown, so choosing position 3 ends the report entry with an
        // error box.
        bauer.schueler("7/a", "Cem", "Can", "M")->setZeugnisdaten(SchuelerSatz::Z_ZEUGNISART, "X");
        bauer.baustein("A1", "G", "Er a.", "Sie a.", "", "");
        // The set has to be on disk before laden() reads it; a failed write aborts SetUp before
        // anything loads.
        ASSERT_TRUE(bauer.schreiben(g.DatPfad));
        laden();
        // Only the window register is set; u points at the fixture's own member, so it stays valid
        // for the whole test.
        u.fenster = &fenster;
    }

    DatensatzBauer bauer;
    FensterRegister fenster;
    MenueUmgebung u;
    RecordingPrinterGuard drucker;
};

// --- Report entry --------------------------------------------------------------------------------

class Erfassen : public Befehle {
protected:
    std::deque<int> gewaehlt; // list positions the selection box hands back; empty: cancel
    QList<FensterAufruf> auswahlAufrufe;
    struct Aufruf {
        QString fsp, art;
        // The page value as passed in, before the dispatcher advances it.
        qint16 seite;
    };
    QList<Aufruf> dispatcher;

    void SetUp() override
    {
        Befehle::SetUp();
        // Each showing takes one entry from gewaehlt; once the deque is empty the window answers
        // as cancelled, which ends the loop.
        fenster.anmelden(FensterKlLstZ, [this](VlGlobal& gl, const FensterAufruf& a) {
            auswahlAufrufe << a;
            FensterAntwort antwort;
            if (gewaehlt.empty()) {
                antwort.abgebrochen = true;
                return antwort;
            }
            TextListe liste;
            SchuelerInListe(gl, 1, liste);
            // Positions are 1-based in the order the pupils were added: 1 Adam, 2 Berg, 3 Cem.
            gl.KlSchuelerPos = qint16(gewaehlt.front());
            gewaehlt.pop_front();
            return antwort;
        });
    }
    bool erfassen()
    {
        // The dispatcher raises the page it was given, so a later call shows whether the loop
        // passes the same variable on.
        return ZeugnisseErfassen(g, u, [this](VlGlobal&, const QString& fsp, const QString& art, qint16& seite) {
            dispatcher << Aufruf{fsp, art, seite};
            seite = qint16(seite + 1); // the window leaves its page
        });
    }
};

TEST_F(Erfassen, CancelledAtOnceReloadsTheDataSetAndEnds)
{
    // Both values are set first so the test can see that reloading the data set resets them to 0.
    g.KlSchuelerPos = 3;
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    ASSERT_TRUE(erfassen());
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], 0); // the data set was loaded again
    EXPECT_EQ(g.KlSchuelerPos, 0);
    ASSERT_EQ(auswahlAufrufe.size(), 1);
    EXPECT_EQ(auswahlAufrufe[0].werte.value("Caption").toString(), "Beginn bei Schüler:");
    EXPECT_TRUE(dispatcher.isEmpty());
}

TEST_F(Erfassen, TwoPupilsInARowShareOnePageVariable)
{
    gewaehlt = {1, 2};
    ASSERT_TRUE(erfassen());
    ASSERT_EQ(dispatcher.size(), 2);
    EXPECT_EQ(dispatcher[0].fsp, "R07");
    EXPECT_EQ(dispatcher[0].art, "J");
    EXPECT_EQ(dispatcher[0].seite, 0);
    EXPECT_EQ(dispatcher[1].seite, 1); // the value the first call left
    EXPECT_EQ(g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME), "Berg");
    // Three showings: the two choices, then the cancel from the empty deque.
    EXPECT_EQ(auswahlAufrufe.size(), 3);
}

TEST_F(Erfassen, AnUnknownReportKindEndsTheCommandWithOneBox)
{
    // Cem comes first and ends the command; the 1 is never taken, so the window is shown only
    // once.
    gewaehlt = {3, 1};
    ASSERT_TRUE(erfassen());
    EXPECT_TRUE(dispatcher.isEmpty());
    EXPECT_EQ(auswahlAufrufe.size(), 1);
    ASSERT_EQ(dialogs->messages().size(), 1);
    const MessageRequest m = dialogs->lastMessage();
    EXPECT_EQ(m.text, "Zeugnisdaten wurden vor dem Export aus TARVO nicht vorbereitet!\r\n"
                      "Bearbeitung dieses Schülers nicht möglich");
    EXPECT_EQ(m.title, "Externes Zeugnisprogramm");
    EXPECT_EQ(m.icon, MsgIcon::Critical);
}

// --- Batches -------------------------------------------------------------------------------------

class Stapeldruck : public Befehle {
protected:
    QList<FensterAufruf> aufrufe;
    QStringList gezeigt;
    // What each showing of the class selection does: the class it loads and the cards it saves.
    struct Lauf {
        QString klasse;
        QStringList karten;
        bool abbrechen = false;
    };
    std::deque<Lauf> laeufe;
    QList<qint16> druckLaeuft, zweitschrift;

    void SetUp() override
    {
        Befehle::SetUp();
        fenster.anmelden(FensterKlLstA, [this](VlGlobal& gl, const FensterAufruf& a) {
            aufrufe << a;
            // The print flags are recorded as the window finds them. AlsZweitschrift is then set
            // to -1, so a later 0 proves the command reset it before that showing.
            druckLaeuft << gl.zustand<velto::Stapeldruck>().DruckLaeuft;
            zweitschrift << gl.zustand<velto::Stapeldruck>().AlsZweitschrift;
            gl.zustand<velto::Stapeldruck>().AlsZweitschrift = -1;
            // With no scripted run left, the window cancels, which ends the batch.
            const Lauf l = laeufe.empty() ? Lauf{"", {}, true} : laeufe.front();
            if (!laeufe.empty())
                laeufe.pop_front();
            if (!l.klasse.isEmpty())
                gl.AktKlasse.setText(KlassenSatz::K_NAME, l.klasse);
            for (const QString& k : l.karten)
                gl.zustand<velto::Stapeldruck>().PdfListe += l.klasse + " " + k + "\r\n";
            FensterAntwort antwort;
            antwort.abgebrochen = l.abbrechen;
            return antwort;
        });
    }
    void drucken(Stapel s)
    {
        // Every list the command shows is collected in gezeigt.
        ZeugnisStapelDrucken(g, s, u, [this](VlGlobal&, const QString& t) { gezeigt << t; });
    }
};

TEST_F(Stapeldruck, PdfOverTwoClassesShowsOneListUnderTheFolderOfTheLastClass)
{
    // Old text in PdfListe must not reach the shown list, so the command has to clear it first.
    g.zustand<velto::Stapeldruck>().PdfListe = "von vorher\r\n";
    laeufe = {{"5a", {"Adam"}}, {"7/a", {"Berg", "Cem"}}};
    drucken(Stapel::PdfAlle);
    // Two scripted runs and then the cancel from the empty deque.
    ASSERT_EQ(aufrufe.size(), 3); // two print runs, then the cancel
    EXPECT_EQ(druckLaeuft, QList<qint16>({-1, -1, -1}));
    EXPECT_EQ(zweitschrift, QList<qint16>({0, 0, 0})); // reset before every showing
    ASSERT_EQ(gezeigt.size(), 1);
    // The folder is named after the last class, with "7/a" becoming "7-a".
    EXPECT_EQ(gezeigt[0], "Folgende Schüler wurden in Ordner " + g.DatPfad + "Zeugnisdokument_7-a/ ausgedruckt:\r\n"
                          "5a Adam\r\n7/a Berg\r\n7/a Cem\r\n");

    const FensterAufruf& a = aufrufe[0];
    EXPECT_EQ(a.einrichtung, EinrichtungStapel);
    EXPECT_EQ(a.werte.value("Command1.Caption").toString(), "Druck in PDF-Datei");
    EXPECT_EQ(a.werte.value("AlleSchueler").toString(), "1");
    EXPECT_EQ(a.werte.value("Etik").toString(), "6");
    EXPECT_TRUE(a.werte.value("Frame1.Visible").toBool());
    EXPECT_FALSE(a.werte.value("Frame2.Visible").toBool());
    EXPECT_FALSE(a.werte.value("Command3.Visible").toBool());
}

TEST_F(Stapeldruck, NoCardSavedShowsNoList)
{
    // One run that saves no card, then the cancel: nothing printed, so no list is shown.
    laeufe = {{"5a", {}}};
    drucken(Stapel::PdfEinzelne);
    EXPECT_TRUE(gezeigt.isEmpty());
    EXPECT_EQ(aufrufe[0].werte.value("AlleSchueler").toString(), "0");
}

TEST_F(Stapeldruck, BlankFormsShowThePageChoiceAndNoList)
{
    laeufe = {{"5a", {"Adam"}}};
    drucken(Stapel::BlankoEinzelne);
    EXPECT_TRUE(gezeigt.isEmpty());
    const FensterAufruf& a = aufrufe[0];
    EXPECT_EQ(a.werte.value("Command1.Caption").toString(), "Blankodruck");
    EXPECT_EQ(a.werte.value("Etik").toString(), "7");
    EXPECT_EQ(a.werte.value("AlleSchueler").toString(), "0");
    EXPECT_TRUE(a.werte.value("Frame2.Visible").toBool());
}

// --- Labels and lists ----------------------------------------------------------------------------

class Listen : public Befehle {
protected:
    velto::test::Heimordner heim; // the text files are proposed in ~/Zeugnisse/
    QList<FensterAufruf> aufrufe;
    int gewaehlt = 0;
    void SetUp() override
    {
        Befehle::SetUp();
        fenster.anmelden(FensterKlLstA, [this](VlGlobal&, const FensterAufruf& a) {
            aufrufe << a;
            return FensterAntwort{};
        });
        // The label and list prints check for this font; one test replaces the list to make it
        // missing.
        drucker->fontList << "Courier New";
    }
    // Builds the output-choice callback: it counts calls, sets output unit 1 to einheit and
    // returns rueckgabe. A nonzero return is taken as cancelled, as the wahl(1) cases show.
    AusgabeWahl wahl(qint16 rueckgabe, qint16 einheit = EinheitBildschirm)
    {
        return [this, rueckgabe, einheit](VlGlobal& gl) {
            ++gewaehlt;
            AusgabeZustand(gl).AusgabeGeraet[1] = einheit;
            return rueckgabe;
        };
    }
};

TEST_F(Listen, LabelsTakeTheLabelMarginsAndPrint)
{
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    KlassenListeDrucken(g, KlassenListe::EtikettenAlle, u, wahl(0));
    // Labels never ask for the output unit; the command sets the printer itself.
    EXPECT_EQ(gewaehlt, 0); // always the printer
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], EinheitDrucker);
    // Option 5 is -1 for all labels and 0 for the top-only labels checked below.
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[5], -1);
    EXPECT_EQ(g.ZgnRandOben, g.EtikRandOben);
    EXPECT_EQ(g.ZgnRandLinks, g.EtikRandLinks);
    EXPECT_EQ(AusgabeZustand(g).DruckSchriftGroesse, 9);
    EXPECT_EQ(drucker->fontSize(), 9);
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].einrichtung, EinrichtungListe);
    EXPECT_EQ(aufrufe[0].werte.value("Etik").toString(), "1");
    EXPECT_EQ(aufrufe[0].werte.value("AlleSchueler").toString(), "1");

    KlassenListeDrucken(g, KlassenListe::EtikettenOben, u, wahl(0));
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[5], 0);
}

TEST_F(Listen, PerformanceBalanceFontSizeBySchoolType)
{
    // A top margin of 3 comes out as 0, so the performance balance prints without it.
    g.ZgnRandOben = 3;
    KlassenListeDrucken(g, KlassenListe::Leistungsbilanz, u, wahl(0));
    EXPECT_EQ(AusgabeZustand(g).DruckSchriftGroesse, 9); // "RS"
    EXPECT_EQ(g.ZgnRandOben, 0);
    EXPECT_EQ(aufrufe.last().werte.value("Etik").toString(), "3");
    g.AktSchule.setText(SchulSatz::S_SCHULART, "GY");
    KlassenListeDrucken(g, KlassenListe::Leistungsbilanz, u, wahl(0));
    EXPECT_EQ(AusgabeZustand(g).DruckSchriftGroesse, 10);
    KlassenListeDrucken(g, KlassenListe::Notendurchschnitte, u, wahl(0));
    EXPECT_EQ(aufrufe.last().werte.value("Etik").toString(), "2");
    // Each of the three non-label lists asked for the output unit once.
    EXPECT_EQ(gewaehlt, 3);
}

TEST_F(Listen, ACancelledChoiceOrAMissingFontPrintsNothing)
{
    KlassenListeDrucken(g, KlassenListe::Notendurchschnitte, u, wahl(1));
    EXPECT_TRUE(aufrufe.isEmpty());
    // Only Arial is left, so the label print stops with the font box.
    drucker->fontList = QStringList{"Arial"};
    KlassenListeDrucken(g, KlassenListe::EtikettenOben, u, wahl(0));
    EXPECT_TRUE(aufrufe.isEmpty());
    EXPECT_EQ(dialogs->lastMessage().text, "Druckerschriftart Courier New nicht installiert!\r\nInstallieren!");
}

TEST_F(Listen, RemarksAskForPreviewFirst)
{
    // Remarks ask "Nur Vorschau?" instead of calling the choice: Cancel prints nothing, Yes picks
    // the screen and No the printer.
    dialogs->answerMessage(MsgAnswer::Cancel);
    KlassenListeDrucken(g, KlassenListe::Bemerkungen, u, wahl(0));
    EXPECT_TRUE(aufrufe.isEmpty());
    const MessageRequest m = dialogs->lastMessage();
    EXPECT_EQ(m.text, "Nur Vorschau?");
    EXPECT_EQ(m.title, "Wahl der Ausgabeeinheit!");
    EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);

    dialogs->answerMessage(MsgAnswer::Yes);
    KlassenListeDrucken(g, KlassenListe::Bemerkungen, u, wahl(0));
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], EinheitBildschirm);
    dialogs->answerMessage(MsgAnswer::No);
    KlassenListeDrucken(g, KlassenListe::Bemerkungen, u, wahl(0));
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], EinheitDrucker);
    ASSERT_EQ(aufrufe.size(), 2);
    EXPECT_EQ(aufrufe[0].werte.value("Etik").toString(), "4");
    EXPECT_EQ(gewaehlt, 0);
}

// --- Text-module list ----------------------------------------------------------------------------

TEST_F(Listen, TextModuleListAfterTheOutputChoice)
{
    // A cancelled choice leaves option 4 at 0.
    BausteinListeBefehl(g, true, wahl(1));
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[4], 0); // cancelled: not even the option is set

    const QString ziel = tmp.filePath("liste.txt");
    // The file dialog answer is queued before DrckwahlOk picks file output, so the list is written
    // to ziel.
    BausteinListeBefehl(g, true, [&](VlGlobal& gl) {
        dialogs->answerFile(ziel);
        return DrckwahlOk(gl, EinheitDatei);
    });
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[4], -1);
    const QStringList zeilen = TextZeilenLesen(bytes(ziel));
    // Four lines: the module key A1 on the third and its first form's text on the fourth.
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[2].trimmed(), "A1");
    EXPECT_EQ(zeilen[3].trimmed(), "M1:Er a.");
}

// --- Data-file change ----------------------------------------------------------------------------

class Wechsel : public Befehle {
protected:
    QString andere;
    int passwort = 0;
    int abschluss = 0;
    qint16 passwortAntwort = 0;
    void SetUp() override
    {
        Befehle::SetUp();
        // A second data set in its own folder, told apart by its school name and class 9b.
        andere = tmp.path() + "/andere/";
        QDir().mkpath(andere);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_AMTL_BEZ1, "Andere Schule");
        b.klasse("9b", 9);
        ASSERT_TRUE(b.schreiben(andere));
        // The command copies PCLASS from the program folder into the new data folder; one test
        // compares the two files.
        writeBytes(prg("PCLASS"), bytes(qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/PCLASS"));
    }
    WechselErgebnis wechseln()
    {
        // The password callback counts its calls and accepts only while passwortAntwort is 0; the
        // second callback counts runs of the start-up tail.
        return DatendateiWechselBefehl(
            g,
            [this](VlGlobal&) {
                ++passwort;
                return passwortAntwort == 0;
            },
            [this](VlGlobal&) { ++abschluss; });
    }
};

TEST_F(Wechsel, CancelledDialogLoadsThePreviousDataSetWithoutPassword)
{
    // No file answer means the dialog was cancelled: the old set is loaded again with an open data
    // file, and neither callback runs.
    const QString vorher = g.DatPfad;
    EXPECT_EQ(wechseln(), WechselErgebnis::Zurueck);
    EXPECT_EQ(g.DatPfad, vorher);
    EXPECT_EQ(passwort, 0);
    EXPECT_EQ(abschluss, 0);
    EXPECT_GT(g.DateiNrALDATZ, 0);
    EXPECT_EQ(dialogs->fileRequests().size(), 1);
}

// The dialog opens where data sets are kept: the own report folder ~/Zeugnisse when there is
// one, else the folder holding the current data folder.
TEST_F(Wechsel, TheDialogOpensInTheOwnReportFolder)
{
    // HOME is changed so ~/Zeugnisse can be made to exist or not; the old value is put back
    // afterwards.
    const QByteArray heimVorher = qgetenv("HOME");
    const QString heim = tmp.path() + "/heim";
    QDir().mkpath(heim);
    qputenv("HOME", heim.toUtf8());
    const QString neben = QFileInfo(QDir::cleanPath(g.DatPfad)).absolutePath();
    // Without ~/Zeugnisse the dialog opens in the folder that holds the data folder; the second
    // call runs after it is created.
    EXPECT_EQ(wechseln(), WechselErgebnis::Zurueck);
    QDir().mkpath(heim + "/Zeugnisse");
    EXPECT_EQ(wechseln(), WechselErgebnis::Zurueck);
    // Restored before the assertions, so a failing ASSERT cannot leave HOME changed for later
    // tests.
    qputenv("HOME", heimVorher);
    ASSERT_EQ(dialogs->fileRequests().size(), 2);
    EXPECT_EQ(QDir::cleanPath(dialogs->fileRequests()[0].directory), neben);
    EXPECT_EQ(QDir::cleanPath(dialogs->fileRequests()[1].directory), heim + "/Zeugnisse");
}

TEST_F(Wechsel, AnotherDataSetGetsPrintSettingsPasswordAndTheStartUpTail)
{
    dialogs->answerFile(andere + "ALDATZ.DAT");
    EXPECT_EQ(wechseln(), WechselErgebnis::Gewechselt);
    // Compared as canonical paths, since DatPfad may be spelled differently from the folder that
    // was chosen.
    EXPECT_EQ(QDir(g.DatPfad).canonicalPath(), QDir(andere).canonicalPath());
    EXPECT_EQ(g.AktSchule.wert(SchulSatz::S_AMTL_BEZ1), "Andere Schule");
    EXPECT_EQ(bytes(andere + "PCLASS"), bytes(prg("PCLASS")));
    EXPECT_EQ(passwort, 1);
    EXPECT_EQ(abschluss, 1);
}

TEST_F(Wechsel, ACancelledPasswordEndsTheProgram)
{
    // A refused password ends the program: the start-up tail is skipped and no data file stays
    // open.
    passwortAntwort = -1;
    dialogs->answerFile(andere + "ALDATZ.DAT");
    EXPECT_EQ(wechseln(), WechselErgebnis::Beenden);
    EXPECT_EQ(abschluss, 0);
    EXPECT_EQ(g.DateiNrALDATZ, 0);
}

} // namespace

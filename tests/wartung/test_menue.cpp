// The main menu as data and its routing: every item with its caption and shortcut, and every
// window item routed to its mask section, window, set-up and follow-up through a window
// register the test fills.
#include "WartungTest.h"

#include "records/DateiOeffnen.h"
#include "platform/journal/Datenordner.h"
#include "shell/Start.h"
#include "records/Maske.h"
#include "records/dienste/Zeiger.h"
#include "shell/menue/Menue.h"
#include "shell/menue/Menuebefehle.h"

using namespace velto;
using namespace velto::test;

namespace {

class Menue : public WartungTest {
protected:
    struct Aufruf {
        QString fenster;
        QString einrichtung;
        QString maske; // the mask section loaded when the window opened
    };
    QList<Aufruf> aufrufe;
    QStringList geladeneMasken;
    QString letzteMaske;
    FensterRegister fenster;
    BefehlsRegister befehle;

    MenueUmgebung umgebung()
    {
        MenueUmgebung u;
        u.fenster = &fenster;
        u.befehle = &befehle;
        u.maskeLaden = [this](VlGlobal&, const QString& m) {
            geladeneMasken << m;
            letzteMaske = m;
            return true;
        };
        return u;
    }
    // The ZForm and FTexte indexes in memory as their editors leave them.
    void setList()
    {
        g.ZForm.leeren();
        g.ZForm.platzFuer(3);
        g.ZForm.Index[1] = 2;
        g.ZForm.Index[2] = 1;
        g.ZForm.Index[3] = -3;
        g.ZForm.Max = 3;
        g.ZForm.Anzahl = 2;
        g.FTexte.leeren();
        g.FTexte.platzFuer(1);
        g.FTexte.Index[1] = 1;
        g.FTexte.Max = 1;
        g.FTexte.Anzahl = 1;
    }
    void anmelden(const QString& name, std::function<void()> wasTun = {})
    {
        fenster.anmelden(name, [this, name, wasTun](VlGlobal&, const FensterAufruf& a) {
            aufrufe << Aufruf{name, a.einrichtung, letzteMaske};
            letzteMaske.clear();
            if (wasTun)
                wasTun();
            return FensterAntwort{};
        });
    }
};

TEST_F(Menue, TheMenuBarInOrder)
{
    QStringList menues;
    for (const MenuePunkt& p : MenueTabelle())
        if (p.ebene == 0)
            menues << p.titel;
    EXPECT_EQ(menues, QStringList({"&Datei", "&Bearbeiten", "&Zeugnisse", "D&rucken", "Daten&transport",
                                   "Daten&sicherung", "Re&organisation", "&Hilfe", "&Zeugnisbetreuer"}));
    QStringList namen;
    for (const MenuePunkt& p : MenueTabelle()) {
        EXPECT_FALSE(namen.contains(p.name)) << p.name.toStdString();
        namen << p.name;
        EXPECT_TRUE(p.name.startsWith("menu")) << p.name.toStdString();
        EXPECT_EQ(p.art == MenueArt::Trennstrich, p.titel == "-") << p.name.toStdString();
    }
    EXPECT_EQ(namen.size(), 77);
}

TEST_F(Menue, CaptionsAndShortcuts)
{
    struct Fall {
        const char* name;
        const char* titel;
        const char* kuerzel;
        int ebene;
    };
    const Fall faelle[] = {
        {"menuDateiSchl", "Schlüsseldatei  &bearbeiten", "", 1},
        {"menuDateiPw", "&Paßwort ändern", "", 1},
        {"menuBearbeitenAusschn", "&Ausschneiden", "Shift+Del", 1},
        {"menuBearbeitenKop", "&Kopieren", "Ctrl+Ins", 1},
        {"menuBearbeitenEins", "&Einsetzen", "Shift+Ins", 1},
        {"menuBearbeitenEnt", "Ent&fernen", "Ctrl+X", 1},
        {"menuZeugnTxtdruckE", "&nur erste männliche Form", "", 3},
        {"menuZeugnTxtdruckA", "&alle Formen", "", 3},
        {"menuZeugnDruckenPDF", "Zeugnisse (in PDF-Dateien)", "", 1},
        {"menuZeugnDruckenPDF_E", "&Einzelne Schüler einer Klasse", "", 2},
        {"menuDrEtikettenA", "&Auch untere Bemerkungenzeilen", "", 2},
        {"menuDrLeistBilanz", "&Leistungbilanz", "", 1},
        {"menuRegErz", "Er&zeugen Textbausteine aus Textdatei", "", 1},
        {"menuRegErzT", "Erzeu&gen Textdatei aus Textbausteine", "", 1},
        {"menuSystemBZHolN", "Zurückholen der Zeugnisdaten im Netz", "", 1},
        {"menuSystembetreuer", "&Zeugnisbetreuer", "", 0},
        {"menuZeugnisschr", "&Zeugnisse", "", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const MenuePunkt* p = MenuePunktNamens(f.name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->titel, QString::fromUtf8(f.titel));
        EXPECT_EQ(p->kuerzel, QString::fromUtf8(f.kuerzel));
        EXPECT_EQ(p->ebene, f.ebene);
    }
    // No other item has a shortcut.
    int mitKuerzel = 0;
    for (const MenuePunkt& p : MenueTabelle())
        mitKuerzel += !p.kuerzel.isEmpty();
    EXPECT_EQ(mitKuerzel, 4);
}

TEST_F(Menue, EveryWindowItemIsRoutedToItsMaskAndWindow)
{
    struct Route {
        const char* name;
        const char* maske;
        const char* fenster;
        const char* einrichtung;
    };
    const Route routen[] = {
        {"menuDateiSchule", "MASKSCHU", "F_Schule", ""},
        {"menuDateiKlassen", "", "F_Klassen", ""},
        {"menuDateiSchueler", "", "F_SchueP", ""},
        {"menuDateiSchl", "", "SchlForm", ""},
        {"menuDatei_TX_Control", "", "TxWord", ""},
        {"menuZeugnTxtbearb", "", "BmEd", ""},
        {"menuZeugnschrFaecher", "MASKFACH", "FaecherForm", ""},
        {"menuZeugnschrFaecherspiegel", "MASKKOMB", "FspStForm", ""},
        {"menuZeugnEinstellungen", "MASKEINS", "ZgnFForm", ""},
        {"menuZeugnschrFesteZeugnistexte", "MASKFTXT", "FTexteForm", ""},
        {"menuDatenSan", "", "SichDZS1", "Packen"},
        {"menuDatenSaus", "", "SichDZS1", "Entpacken"},
        {"menuDatenSPDF", "", "frmSichPDF", ""},
        {"menuDatSichAn", "", "SichDZS1", "Sichern"},
        {"menuDatSichVon", "", "SichDZS1", "Zurueckholen"},
        {"menuSystembAus", "", "ZurueckS", ""},
        {"menuSystembRueck", "", "ErzDZS1", ""},
        {"menuSystembVertlN", "", "frmVertN", ""},
        {"menuSystemBZHolN", "", "frmZholN", ""},
    };
    writeBytes(prg("TcNetzSB.TXT"), "\"\\\\server\\klassen\"\r\n");
    int fensterPunkte = 0;
    for (const MenuePunkt& p : MenueTabelle())
        fensterPunkte += p.art == MenueArt::Fenster;
    EXPECT_EQ(fensterPunkte, int(std::size(routen)));

    for (const Route& r : routen) {
        SCOPED_TRACE(r.name);
        const MenuePunkt* p = MenuePunktNamens(r.name);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->art, MenueArt::Fenster);
        // Not registered: not available, and nothing happens.
        aufrufe.clear();
        geladeneMasken.clear();
        EXPECT_FALSE(MenuePunktVerfuegbar(*p, umgebung()));
        EXPECT_EQ(MenueBefehl(g, r.name, umgebung()), MenueErgebnis::NichtVerfuegbar);
        EXPECT_TRUE(aufrufe.isEmpty());
        EXPECT_TRUE(geladeneMasken.isEmpty());

        anmelden(r.fenster);
        EXPECT_TRUE(MenuePunktVerfuegbar(*p, umgebung()));
        EXPECT_EQ(MenueBefehl(g, r.name, umgebung()), MenueErgebnis::Ausgefuehrt);
        ASSERT_EQ(aufrufe.size(), 1);
        EXPECT_EQ(aufrufe[0].fenster, r.fenster);
        EXPECT_EQ(aufrufe[0].einrichtung, r.einrichtung);
        EXPECT_EQ(aufrufe[0].maske, r.maske); // loaded right before the window
        fenster.abmelden(r.fenster);
    }
}

TEST_F(Menue, CommandsOfTheirOwnNeedTheirCommandAndTheWindowTheyUse)
{
    const MenuePunkt* p = MenuePunktNamens("menuZeugnDruckenPDF_A");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->art, MenueArt::Befehl);
    EXPECT_EQ(p->fenster, "KlLstA");
    int gelaufen = 0;
    befehle.anmelden("menuZeugnDruckenPDF_A", [&] { ++gelaufen; });
    EXPECT_FALSE(MenuePunktVerfuegbar(*p, umgebung())); // the class selection does not exist yet
    EXPECT_EQ(MenueBefehl(g, "menuZeugnDruckenPDF_A", umgebung()), MenueErgebnis::NichtVerfuegbar);
    anmelden("KlLstA");
    EXPECT_TRUE(MenuePunktVerfuegbar(*p, umgebung()));
    EXPECT_EQ(MenueBefehl(g, "menuZeugnDruckenPDF_A", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_EQ(gelaufen, 1);

    // Items without an action are always there and do nothing; separators and menus too.
    EXPECT_TRUE(MenuePunktVerfuegbar(*MenuePunktNamens("menuBearbeitenKop"), umgebung()));
    EXPECT_EQ(MenueBefehl(g, "menuBearbeitenKop", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_TRUE(MenuePunktVerfuegbar(*MenuePunktNamens("menuDateiStr1"), umgebung()));
    EXPECT_FALSE(MenuePunktVerfuegbar(*MenuePunktNamens("menuRegTxt"), umgebung()));
}

TEST_F(Menue, AMissingMaskSectionEndsTheProgramBeforeTheWindow)
{
    anmelden("F_Schule");
    MenueUmgebung u = umgebung();
    u.maskeLaden = [](VlGlobal&, const QString&) { return false; };
    EXPECT_EQ(MenueBefehl(g, "menuDateiSchule", u), MenueErgebnis::Beenden);
    EXPECT_TRUE(aufrufe.isEmpty());

    int beendet = 0;
    BefehlsRegister r;
    MenueFensterBefehleAnmelden(g, r, u, [&] { ++beendet; });
    EXPECT_TRUE(r.ausfuehren("menuDateiSchule"));
    EXPECT_EQ(beendet, 1);
}

TEST_F(Menue, AWindowThatCannotOpenTheDataSetAgainEndsTheProgram)
{
    ASSERT_TRUE(klasseMitAdler().schreiben(g.DatPfad, g.PrgPfad));
    laden();
    const QString draussen = tmp.path() + QStringLiteral("/KLALISTN.PNT");
    ASSERT_TRUE(QFile::copy(dat("KLALISTN.PNT"), draussen));

    // A read-back closes the data set, replaces its files and opens it again: once with its
    // class file a link out of the folder, once as it was.
    bool verknuepft = true;
    anmelden("SichDZS1", [&] {
        DatensatzSchliessen(g);
        if (verknuepft) {
            ASSERT_TRUE(QFile::remove(dat("KLALISTN.PNT")));
            ASSERT_TRUE(QFile::link(draussen, dat("KLALISTN.PNT")));
        }
        LadeDaten(g);
    });
    int beendet = 0;
    BefehlsRegister r;
    MenueFensterBefehleAnmelden(g, r, umgebung(), [&] { ++beendet; });
    ASSERT_TRUE(r.ausfuehren("menuDatenSaus"));
    EXPECT_EQ(beendet, 1);
    EXPECT_FALSE(g.DatensatzGeladen);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->messages().at(0).text.contains(QStringLiteral("KLALISTN.PNT")));

    // Opened again (the program started anew), the same window that loads it ends nothing.
    ASSERT_TRUE(QFile::remove(dat("KLALISTN.PNT")));
    ASSERT_TRUE(QFile::copy(draussen, dat("KLALISTN.PNT")));
    laden();
    verknuepft = false;
    EXPECT_EQ(MenueBefehl(g, "menuDatenSaus", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_TRUE(g.DatensatzGeladen);

    // A window after which the data set is no longer there ends it too, and says so.
    anmelden("SichDZS1", [&] {
        DatensatzSchliessen(g);
        ASSERT_TRUE(QFile::rename(dat("ALDATZ.DAT"), dat("ALDATZ.ALT")));
    });
    dialogs->clear();
    EXPECT_EQ(MenueBefehl(g, "menuDatSichVon", umgebung()), MenueErgebnis::Beenden);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->messages().at(0).text.contains(g.DatPfad + QStringLiteral(" wurden keine Zeugnisdaten")))
        << dialogs->messages().at(0).text.toStdString();

    // Nor does a window on a program that has no data set open.
    anmelden("F_Schule");
    g.DatensatzGeladen = false;
    EXPECT_EQ(MenueBefehl(g, "menuDateiSchule", umgebung()), MenueErgebnis::Ausgefuehrt);
}

// A window that closed the data set to replace its files keeps its folder held and loads the
// set again from there. Where that folder's name leads elsewhere by then (moved away, an empty
// folder put at its name), nothing at the name is opened: the menu names the folder in one box
// and offers the data-file dialog; cancelled, the program ends; the folder chosen there (here the
// one moved, at its new place) is loaded with its password.
TEST_F(Menue, AWindowWhoseDataFolderWasMovedNamesItAndOffersAnother)
{
    ASSERT_TRUE(klasseMitAdler().schreiben(g.DatPfad, g.PrgPfad));
    const QString daten = g.DatPfad;
    const QString weg = QDir::cleanPath(daten) + QStringLiteral("_verschoben/");
    QString gefragt;
    anmelden("SichDZS1", [&] {
        DatensatzSchliessenImOrdner(g);
        ASSERT_TRUE(QDir().rename(QDir::cleanPath(daten), QDir::cleanPath(weg)));
        ASSERT_TRUE(QDir().mkpath(daten));
        gefragt = DatensatzWaehlenText(DatenordnerVerschobenText(daten)) + QStringLiteral("\r\n")
            + QStringLiteral("Ohne Datensatz wird das Programm beendet.");
        EXPECT_EQ(LadeDaten(g), LadeErgebnis::Beenden);
    });
    int passwort = 0;
    MenueUmgebung u = umgebung();
    u.passwort = [&](VlGlobal&) { return ++passwort > 0; };
    for (const bool waehlen : {false, true}) {
        SCOPED_TRACE(waehlen ? "another chosen" : "cancelled");
        laden();
        dialogs->clear();
        dialogs->answerMessage(waehlen ? MsgAnswer::Ok : MsgAnswer::Cancel);
        if (waehlen)
            dialogs->answerFile(weg + QStringLiteral("ALDATZ.DAT"));
        EXPECT_EQ(MenueBefehl(g, "menuDatSichVon", u), waehlen ? MenueErgebnis::Ausgefuehrt : MenueErgebnis::Beenden);
        ASSERT_FALSE(dialogs->messages().isEmpty());
        EXPECT_EQ(dialogs->messages().at(0).text, gefragt);
        EXPECT_TRUE(QDir(daten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(g.DatensatzGeladen, waehlen);
        EXPECT_EQ(passwort, waehlen ? 1 : 0);
        if (waehlen)
            EXPECT_EQ(g.DatPfad, weg);
        // Back at its name for the next round.
        DatensatzSchliessen(g);
        g.DatPfad = daten;
        ASSERT_TRUE(QDir(daten).removeRecursively());
        ASSERT_TRUE(QDir().rename(QDir::cleanPath(weg), QDir::cleanPath(daten)));
    }
}

// The class reorganisation rebuilds the class records, the directory and the pupils' file in the
// folder the set holds and loads the set again from there: its name leading elsewhere by then,
// the one box names the folder, and its "Abbrechen" ends the program with nothing at the name
// opened.
TEST_F(Menue, TheClassReorganisationLoadsTheSetAgainFromItsFolderOrSaysWhy)
{
    ASSERT_TRUE(klasseMitAdler().schreiben(g.DatPfad, g.PrgPfad));
    laden();
    const QString daten = g.DatPfad;
    const QString weg = QDir::cleanPath(daten) + QStringLiteral("_verschoben/");
    ASSERT_TRUE(QDir().rename(QDir::cleanPath(daten), QDir::cleanPath(weg)));
    ASSERT_TRUE(QDir().mkpath(daten));
    const QString gefragt = DatensatzWaehlenText(DatenordnerVerschobenText(daten)) + QStringLiteral("\r\n")
        + QStringLiteral("Ohne Datensatz wird das Programm beendet.");
    int beendet = 0;
    BefehlsRegister r;
    WartungsbefehleAnmelden(g, r, WartungsUmgebung{}, [&] { ++beendet; }, umgebung());
    dialogs->clear();
    dialogs->answerMessage(MsgAnswer::Cancel);
    ASSERT_TRUE(r.ausfuehren("menuRegKlV"));
    EXPECT_EQ(beendet, 1);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages().at(0).text, gefragt);
    EXPECT_TRUE(QDir(daten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(g.DatensatzGeladen);
}

TEST_F(Menue, FollowUpsWriteAndReloadTheIndexes)
{
    // The editors leave their indexes in memory; the command writes them and loads them again.
    setList();
    anmelden("ZgnFForm");
    anmelden("FTexteForm");
    ASSERT_EQ(MenueBefehl(g, "menuZeugnEinstellungen", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_EQ(slotsOf(bytes(dat("ZForm.PNT"))), std::vector<int>({2, 1, -3}));
    EXPECT_EQ(g.ZForm.Anzahl, 2);
    ASSERT_EQ(MenueBefehl(g, "menuZeugnschrFesteZeugnistexte", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_EQ(slotsOf(bytes(dat("FTexte.PNT"))), std::vector<int>({1}));

    // The key-file editor saves SCHL.PNT itself; the command loads it again.
    anmelden("SchlForm", [this] { writeBytes(prg("SCHL.PNT"), QByteArray::fromHex("02000100")); });
    ASSERT_EQ(MenueBefehl(g, "menuDateiSchl", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_EQ(g.SCHL.Anzahl, 2);
    EXPECT_EQ(g.SCHL.slot(1), 2);
}

TEST_F(Menue, NetworkCommandsNeedTheirListFile)
{
    anmelden("frmVertN");
    EXPECT_EQ(MenueBefehl(g, "menuSystembVertlN", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_TRUE(aufrufe.isEmpty());
    const MessageRequest m = dialogs->lastMessage();
    EXPECT_EQ(m.text, "TextDatei: TcNetzSB.TXT fehlt!");
    EXPECT_EQ(m.title, "Velto");
    EXPECT_EQ(m.icon, MsgIcon::Critical);

    writeBytes(prg("tcnetzsb.txt"), "\"x\"\r\n"); // found whatever the case of its name
    EXPECT_EQ(MenueBefehl(g, "menuSystembVertlN", umgebung()), MenueErgebnis::Ausgefuehrt);
    EXPECT_EQ(aufrufe.size(), 1);
}

TEST_F(Menue, TheProgramFolderHoldsEveryMaskSectionTheMenuLoads)
{
    g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    for (const MenuePunkt& p : MenueTabelle()) {
        if (p.maske.isEmpty())
            continue;
        SCOPED_TRACE(p.maske.toStdString());
        EXPECT_TRUE(LadeMaske(g, p.maske));
        EXPECT_FALSE(g.MaskenFelder.isEmpty());
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Menue, UpdateNotice)
{
    UpdateHinweis();
    const MessageRequest m = dialogs->lastMessage();
    EXPECT_EQ(m.title, "Velto - Update");
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_TRUE(m.text.startsWith("Bitte laden Sie die Installationsdatei der jeweils aktuellen Vollversion von Velto "
                                  "von der Webseite\r\r"));
    EXPECT_TRUE(m.text.endsWith("\r\rherunter und installieren Sie diese."));
    EXPECT_FALSE(m.text.contains('\n'));
}

TEST_F(Menue, TheMaintenanceCommandsAreRegisteredUnderTheirItemNames)
{
    BefehlsRegister r;
    WartungsUmgebung u;
    const QStringList namen = WartungsbefehleAnmelden(g, r, u, {});
    EXPECT_EQ(namen, QStringList({"menuRegSchl", "menuRegTrenn", "menuRegFach", "menuRegFsp", "menuRegEinst",
                                  "menuRegFTxt", "menuRegTxt", "menuRegKlV", "menuRegErz", "menuRegErzT",
                                  "FspStUmstellung", "menuHilfeUPdwld"}));
    for (const QString& n : namen) {
        const MenuePunkt* p = MenuePunktNamens(n);
        if (n == "FspStUmstellung") {
            EXPECT_FALSE(p);
            continue;
        }
        ASSERT_TRUE(p) << n.toStdString();
        EXPECT_EQ(p->art, MenueArt::Befehl);
        MenueUmgebung mu;
        mu.befehle = &r;
        mu.fenster = &fenster;
        EXPECT_TRUE(MenuePunktVerfuegbar(*p, mu));
    }
    // One of them through the register: the subject file is rebuilt.
    FachSatz f;
    f.setText(FachSatz::F_SORTIERNR, "010");
    FachSatz weg = f;
    weg.setText(FachSatz::F_STATUS, "*");
    writeBytes(dat("Faecher.DAT"), weg.roh() + f.roh());
    EXPECT_TRUE(r.ausfuehren("menuRegFach"));
    EXPECT_EQ(bytes(dat("Faecher.DAT")), f.roh());
}

} // namespace

/*
 * Builds the main menu's table once and routes each item by its kind. Window items go through the
 * window register in a fixed order: the precondition, the mask section, the window itself,
 * recovery of a data set the window closed, then the follow-up. Command items go through the
 * command register, and only when both the command and any window it needs are registered. Both
 * registers come from the MenueUmgebung when it supplies them, else from the running program.
 * Pointers into the table stay valid because it is built once and never changed.
 */
#include "shell/menue/Menue.h"

#include "platform/dialogs/Dialogs.h"
#include "records/Dateinamen.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "shell/Start.h"
#include "shell/menue/Datendateiwechsel.h"

namespace velto {

namespace {

// Sets ebene explicitly because MenuePunkt gives it no default. The other fields keep their
// defaults: no shortcut, no mask, Nachlauf::Keiner, Vorbedingung::Keine.
MenuePunkt menue(const char* name, const char* titel)
{
    MenuePunkt p;
    p.ebene = 0;
    p.name = QString::fromUtf8(name);
    p.titel = QString::fromUtf8(titel);
    p.art = MenueArt::Menue;
    return p;
}

// Defaults to MenueArt::Befehl, so an item built here without an art runs the command registered
// under its own name, e.g. "menuDateiDW".
MenuePunkt punkt(int ebene, const char* name, const char* titel, MenueArt art = MenueArt::Befehl)
{
    MenuePunkt p;
    p.ebene = ebene;
    p.name = QString::fromUtf8(name);
    p.titel = QString::fromUtf8(titel);
    p.art = art;
    return p;
}

// A separator's caption is "-", which marks it as a separator in the header's terms.
MenuePunkt strich(int ebene, const char* name) { return punkt(ebene, name, "-", MenueArt::Trennstrich); }

// A non-empty `maske` is loaded just before the window shows. `einrichtung` travels as
// FensterAufruf::einrichtung, which lets one window serve several items. For example, SichDZS1
// serves four items with "Packen", "Entpacken", "Sichern" and "Zurueckholen".
MenuePunkt fenster(int ebene, const char* name, const char* titel, const char* maske, const char* fensterName,
                   Nachlauf nachlauf = Nachlauf::Keiner, const char* einrichtung = "")
{
    MenuePunkt p = punkt(ebene, name, titel, MenueArt::Fenster);
    p.maske = QString::fromUtf8(maske);
    p.fenster = QString::fromUtf8(fensterName);
    p.nachlauf = nachlauf;
    p.einrichtung = QString::fromUtf8(einrichtung);
    return p;
}

// A command of its own that cannot run without the window it names.
MenuePunkt befehlMit(int ebene, const char* name, const char* titel, const char* braucht)
{
    MenuePunkt p = punkt(ebene, name, titel);
    p.fenster = QString::fromUtf8(braucht);
    return p;
}

// Always level 1. MenueBefehl answers such an item with Ausgefuehrt and does nothing, so its
// shortcut only appears in the menu.
MenuePunkt ohneAktion(const char* name, const char* titel, const char* kuerzel)
{
    MenuePunkt p = punkt(1, name, titel, MenueArt::KeineAktion);
    p.kuerzel = QString::fromUtf8(kuerzel);
    return p;
}

// A level-1 window item with no mask, whose NetzDatei precondition is checked before anything else
// in MenueFensterOeffnen.
MenuePunkt netz(const char* name, const char* titel, const char* fensterName)
{
    MenuePunkt p = fenster(1, name, titel, "", fensterName);
    p.vorbedingung = Vorbedingung::NetzDatei;
    return p;
}

// Entries stand in menu order, and each level nests under the nearest earlier entry one level up.
// For example, "menuZeugnTxtdruckA" (3) sits under "menuZeugnTxtdruck" (2), which sits under
// "menuZeugnschrTextbausteine" (1). Names must stay distinct, because lookup returns only the
// first entry of a name.
QList<MenuePunkt> tabelle()
{
    using A = MenueArt;
    using N = Nachlauf;
    return {
        menue("menuDatei", "&Datei"),
        fenster(1, "menuDateiSchule", "&Schuldaten, Zeugnisdatum", "MASKSCHU", "F_Schule"),
        // The class and pupil commands are loops (pick list, editor, again) that load their
        // editor's mask section before each showing of the editor.
        fenster(1, "menuDateiKlassen", "&Klassen", "", "F_Klassen"),
        fenster(1, "menuDateiSchueler", "Sch&üler", "", "F_SchueP"),
        fenster(1, "menuDateiSchl", "Schlüsseldatei  &bearbeiten", "", "SchlForm", N::SchlLaden),
        punkt(1, "menuDateiDW", "Datendatei &wechseln"),
        punkt(1, "menuDateiPw", "&Paßwort ändern"),
        strich(1, "menuDateiStr1"),
        fenster(1, "menuDatei_TX_Control", "&TxWord-Editor", "", "TxWord"),
        strich(1, "menuDateiStr2"),
        punkt(1, "menuDateiEnde", "&Ende"),

        menue("menuBearbeiten", "&Bearbeiten"),
        ohneAktion("menuBearbeitenAusschn", "&Ausschneiden", "Shift+Del"),
        ohneAktion("menuBearbeitenKop", "&Kopieren", "Ctrl+Ins"),
        ohneAktion("menuBearbeitenEins", "&Einsetzen", "Shift+Ins"),
        ohneAktion("menuBearbeitenEnt", "Ent&fernen", "Ctrl+X"),

        menue("menuZeugnisschr", "&Zeugnisse"),
        befehlMit(1, "menuZeugnschrAlle", "&Erfassen/Ändern", "KlLstZ"),
        strich(1, "menuZeugnschrStr1"),
        punkt(1, "menuZeugnschrTextbausteine", "&Textbausteine für Bemerkungen", A::Untermenue),
        fenster(2, "menuZeugnTxtbearb", "&bearbeiten", "", "BmEd"),
        punkt(2, "menuZeugnTxtdruck", "&drucken", A::Untermenue),
        punkt(3, "menuZeugnTxtdruckE", "&nur erste männliche Form"),
        punkt(3, "menuZeugnTxtdruckA", "&alle Formen"),
        strich(1, "menuZeugnschrStr2"),
        fenster(1, "menuZeugnschrFaecher", "&Fächer", "MASKFACH", "FaecherForm"),
        fenster(1, "menuZeugnschrFaecherspiegel", "Fächer&spiegel", "MASKKOMB", "FspStForm"),
        fenster(1, "menuZeugnEinstellungen", "E&instellungen", "MASKEINS", "ZgnFForm", N::ZFormNeu),
        fenster(1, "menuZeugnschrFesteZeugnistexte", "Feste Zeugniste&xte", "MASKFTXT", "FTexteForm", N::FTexteNeu),

        menue("menuZeugDr", "D&rucken"),
        punkt(1, "menuZeugnDruckenW", "Zeugnisse (&Blanko)", A::Untermenue),
        befehlMit(2, "menuZeugnDruckenWE", "&Einzelne Schüler einer Klasse", "KlLstA"),
        befehlMit(2, "menuZeugnDruckenWA", "&Alle Schüler einer Klasse", "KlLstA"),
        punkt(1, "menuZeugnDruckenPDF", "Zeugnisse (in PDF-Dateien)", A::Untermenue),
        befehlMit(2, "menuZeugnDruckenPDF_E", "&Einzelne Schüler einer Klasse", "KlLstA"),
        befehlMit(2, "menuZeugnDruckenPDF_A", "&Alle Schüler einer Klasse", "KlLstA"),
        punkt(1, "menuDruckenEtiketten", "&Etiketten", A::Untermenue),
        befehlMit(2, "menuDrEtikettenE", "&Obere Bemerkungzeilen", "KlLstA"),
        befehlMit(2, "menuDrEtikettenA", "&Auch untere Bemerkungenzeilen", "KlLstA"),
        befehlMit(1, "menuDrLeistBilanz", "&Leistungbilanz", "KlLstA"),
        befehlMit(1, "menuDrNotenSchnitte", "&Notendurchschnitte", "KlLstA"),
        befehlMit(1, "menuDrBemerkungen", "&Bemerkungen", "KlLstA"),
        befehlMit(1, "menuDrEinst", "&Seiteneinstellungen...", "DrckEstg"),

        menue("menuDatenS", "Daten&transport"),
        fenster(1, "menuDatenSan", "fertige Zeugnisse in die Schule mitnehmen...", "", "SichDZS1", N::Keiner, "Packen"),
        fenster(1, "menuDatenSaus", "Zeugnisdaten auf eigenem Computer speichern...", "", "SichDZS1", N::Keiner,
                "Entpacken"),
        strich(1, "menuDatenSStrich"),
        fenster(1, "menuDatenSPDF", "PDF-Zeugnisdokumente in die Schule mitnehmen...", "", "frmSichPDF"),

        menue("menuDatenSich", "Daten&sicherung"),
        fenster(1, "menuDatSichAn", "Daten sichern...", "", "SichDZS1", N::Keiner, "Sichern"),
        fenster(1, "menuDatSichVon", "Sicherung zurückholen...", "", "SichDZS1", N::Keiner, "Zurueckholen"),
        strich(1, "menuDatSichStrich1"),
        punkt(1, "menuDatSichBausteine", "Bausteine sichern"),
        punkt(1, "menuDatZholenBausteine", "Bausteine zurückholen"),
        strich(1, "menuDatStrich2"),
        punkt(1, "menuDatSichTrenndatei", "Trenndatei sichern"),
        punkt(1, "menuDatZholenTrenndatei", "Trenndatei zurückholen"),

        menue("menuReg", "Re&organisation"),
        punkt(1, "menuRegSchl", "&Schlüsseldatei"),
        punkt(1, "menuRegTxt", "&Textbausteine"),
        punkt(1, "menuRegTrenn", "T&renndatei"),
        punkt(1, "menuRegFach", "&Fächerdatei"),
        punkt(1, "menuRegFsp", "Fächers&piegel"),
        punkt(1, "menuRegEinst", "&Einstellungen"),
        punkt(1, "menuRegFTxt", "Feste Te&xte"),
        punkt(1, "menuRegKlV", "&Klassenverzeichnis"),
        punkt(1, "menuRegErz", "Er&zeugen Textbausteine aus Textdatei"),
        punkt(1, "menuRegErzT", "Erzeu&gen Textdatei aus Textbausteine"),

        menue("menuHilfe", "&Hilfe"),
        punkt(1, "menuHilfeUPdwld", "&Update aus dem Internet herunterladen"),
        punkt(1, "menuHilfeInfo", "&Info..."),

        menue("menuSystembetreuer", "&Zeugnisbetreuer"),
        fenster(1, "menuSystembAus", "Ausspielen von Daten für Klassenleiter", "", "ZurueckS"),
        fenster(1, "menuSystembRueck", "Rückspielung der Daten von ausgelagerten Klassen", "", "ErzDZS1"),
        strich(1, "menuSystembStrich"),
        netz("menuSystembVertlN", "Verteilung der Klassen im Netz", "frmVertN"),
        netz("menuSystemBZHolN", "Zurückholen der Zeugnisdaten im Netz", "frmZholN"),
    };
}

} // namespace

// A function-local static, built on the first call and kept for the program's lifetime. Every
// reference and pointer handed out refers to this one list.
const QList<MenuePunkt>& MenueTabelle()
{
    static const QList<MenuePunkt> t = tabelle();
    return t;
}

// A linear search that returns the first entry with an equal name, or nullptr for an unknown name.
// The pointer stays valid because the table is static and never modified.
const MenuePunkt* MenuePunktNamens(const QString& name)
{
    for (const MenuePunkt& p : MenueTabelle())
        if (p.name == name)
            return &p;
    return nullptr;
}

QString NichtVerfuegbarText() { return QStringLiteral("Diese Funktion ist noch nicht verfügbar."); }

// A Befehl with a non-empty `fenster` needs both registrations. For example, "menuZeugnschrAlle"
// needs its command and the window "KlLstZ". The final return false is reached only for a value
// outside the enum.
bool MenuePunktVerfuegbar(const MenuePunkt& p, const MenueUmgebung& u)
{
    const FensterRegister& fenster = u.fenster ? *u.fenster : fensterRegister();
    const BefehlsRegister& befehl = u.befehle ? *u.befehle : befehle();
    switch (p.art) {
    case MenueArt::Fenster:
        return fenster.angemeldet(p.fenster);
    case MenueArt::Befehl:
        return befehl.angemeldet(p.name) && (p.fenster.isEmpty() || fenster.angemeldet(p.fenster));
    case MenueArt::Menue:
    case MenueArt::Untermenue:
    case MenueArt::Trennstrich:
    case MenueArt::KeineAktion:
        return true;
    }
    return false;
}

// A wrong art or an unregistered window returns NichtVerfuegbar before anything runs, so no mask
// is loaded for a window that cannot open.
MenueErgebnis MenueFensterOeffnen(VlGlobal& g, const MenuePunkt& p, const MenueUmgebung& u)
{
    const FensterRegister& fenster = u.fenster ? *u.fenster : fensterRegister();
    if (p.art != MenueArt::Fenster || !fenster.angemeldet(p.fenster))
        return MenueErgebnis::NichtVerfuegbar;

    // A missing file is reported and counts as Ausgefuehrt, not NichtVerfuegbar: the item exists,
    // its precondition just failed. No mask is loaded and no window opens.
    if (p.vorbedingung == Vorbedingung::NetzDatei && !DateiVorhanden(g.PrgPfad + QStringLiteral("TcNetzSB.TXT"))) {
        msgBox(QStringLiteral("TextDatei: TcNetzSB.TXT fehlt!"), AnwendungsTitel, MsgIcon::Critical);
        return MenueErgebnis::Ausgefuehrt;
    }
    if (!p.maske.isEmpty()) {
        // `maskeLaden` replaces LadeMaske when set. A missing mask section ends the program rather
        // than showing the window without it.
        const bool geladen = u.maskeLaden ? u.maskeLaden(g, p.maske) : LadeMaske(g, p.maske);
        if (!geladen)
            return MenueErgebnis::Beenden;
    }
    FensterAufruf aufruf;
    aufruf.einrichtung = p.einrichtung;
    FensterAntwort antwort;
    // Taken before the window opens, so recovery below runs only when this window itself unloaded
    // the data set. A set that was not loaded beforehand triggers nothing.
    const bool geladen = g.DatensatzGeladen;
    // What an earlier reload found is not this window's (NeuLadenAntwortNehmen).
    NeuLadenAntwortNehmen(g);
    // A register that cannot open the window yields NichtVerfuegbar, and the follow-up is skipped.
    if (!fenster.oeffnen(p.fenster, g, aufruf, antwort))
        return MenueErgebnis::NichtVerfuegbar;
    // A window that closed the data set to replace it (a read-back, a restore) and could not
    // open it again leaves nothing to work on: going on would answer every later command with a
    // file the program no longer has open. What its reload found goes on here, asked no second
    // time: a data folder moved or replaced meanwhile, or a data set no longer there, is named and
    // another offered; else the program ends as a start whose load fails does (the load said why).
    if (geladen && !g.DatensatzGeladen && !DatensatzWiederFinden(g, u))
        return MenueErgebnis::Beenden;

    // Runs only once the window has returned and a data set is loaded again. ZFormNeu and
    // FTexteNeu write the index from memory first, so the reload that follows reads what was just
    // saved.
    switch (p.nachlauf) {
    case Nachlauf::Keiner:
        break;
    case Nachlauf::SchlLaden:
        LadePntSCHL(g);
        break;
    case Nachlauf::ZFormNeu:
        SichPntZForm(g);
        LadePntZForm(g);
        break;
    case Nachlauf::FTexteNeu:
        SichPntFTexte(g);
        LadePntFTexte(g);
        break;
    }
    return MenueErgebnis::Ausgefuehrt;
}

// Window items skip MenuePunktVerfuegbar because MenueFensterOeffnen checks registration itself.
// Menus, submenus and separators fall to default and answer NichtVerfuegbar, although
// MenuePunktVerfuegbar calls them available.
MenueErgebnis MenueBefehl(VlGlobal& g, const QString& name, const MenueUmgebung& u)
{
    const MenuePunkt* p = MenuePunktNamens(name);
    if (!p)
        return MenueErgebnis::NichtVerfuegbar;
    switch (p->art) {
    case MenueArt::Fenster:
        return MenueFensterOeffnen(g, *p, u);
    case MenueArt::Befehl: {
        if (!MenuePunktVerfuegbar(*p, u))
            return MenueErgebnis::NichtVerfuegbar;
        const BefehlsRegister& befehl = u.befehle ? *u.befehle : befehle();
        // Any result of the command is not inspected; reaching this line always counts as
        // Ausgefuehrt.
        befehl.ausfuehren(name);
        return MenueErgebnis::Ausgefuehrt;
    }
    case MenueArt::KeineAktion:
        return MenueErgebnis::Ausgefuehrt;
    default:
        return MenueErgebnis::NichtVerfuegbar;
    }
}

QString UpdateHinweisText()
{
    // Two carriage returns on each side put the download location in a paragraph of its own.
    const QString zweiCr = QStringLiteral("\r\r");
    return QStringLiteral("Bitte laden Sie die Installationsdatei der jeweils aktuellen Vollversion von Velto von der "
                          "Webseite")
        + zweiCr + QStringLiteral("https://www.tarvo.example/download") + zweiCr
        + QStringLiteral("herunter und installieren Sie diese.");
}

// Shown under its own update title instead of AnwendungsTitel, with the information icon.
void UpdateHinweis() { msgBox(UpdateHinweisText(), QStringLiteral("Velto - Update"), MsgIcon::Information); }

} // namespace velto

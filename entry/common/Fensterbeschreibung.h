#pragma once
// What an entry window is, as data: its remark fields (page, design place, caption for the
// spelling check), where its text-module catalogues come from and how its save joins the
// report data. The engine and the thin widgets read this description; a window adds no code
// for what the description can say.
//
// The layout of the remark fields comes from the window's section of F_Einstellung.txt: one
// size line per field (width and space limit in cm). All fields end at one right edge, the
// widest starts at the left; the text wraps at the width of the card's remark box.
#include "entry/common/Eingaberegeln.h"
#include "records/dienste/FEinstellung.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h" // TwipsProCm

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace velto {

enum class ZeugnisFenster;
class ZeugnisFensterRegister;

struct BemerkungsfeldBeschreibung {
    int nr = 0;            // field index (file name, settings line)
    int seite = 0;         // page 0 or 1
    QRect entwurf;         // design place in twips inside its page
    QString ueberschrift;  // caption beside the field
    QString ueberschriftAlternativ; // a caption the window may show instead (room is made for it)
    QString pruefName;     // caption in the spelling-check window
    // Fixed text-module catalogue of the field; nullopt: none of its own (0, all modules);
    // ohneKatalog: the field has no modules, F1 says so.
    std::optional<int> katalog;
    bool ohneKatalog = false;
    // A catalogue of its own for German as a second language (subject table "..Z").
    std::optional<int> katalogDaZ;
    // Exempt from the space check (a field whose space the card does not bound).
    bool ohnePlatzgrenze = false;
    // The caption stands above the field (else to its left).
    bool ueberschriftOben = false;
    // A field the window keeps (its file is loaded and saved) but does not show.
    bool verborgen = false;
};

// A one-character grade box: it edits one position of the grade string (report part 3).
struct NotenfeldBeschreibung {
    int pos = 0;          // index into the grade string, from 0
    int seite = 0;
    QRect ort;            // twips inside its page
    int maskenFeld = 0;   // mask field for the check on leaving and the F1 key list (0: none)
    QString beschriftung; // caption left of the box (empty: the field's caption says it)
};

// What a new key in a coded box puts in front of the sentence field when the old key was "-".
enum class SchluesselSatz { Keiner, Vorrueckung, SportBefreit };

// A one-character key box beside the remark fields (class goal, sport exemption).
struct SchluesselfeldBeschreibung {
    QString name;          // object name ("Klassenziel")
    QString beschriftung;  // caption above the box (empty: none, the frame's heading says it)
    int teil = 0;          // report part it edits
    int maskenFeld = 0;    // mask field for the check on leaving, F1 and the key text
    int seite = 1;
    QRect ort;             // twips inside its page
    // The typed key, upper-cased, or nullopt when the box refuses it (art: the report kind).
    std::function<std::optional<QChar>(const QString& art, QChar c)> zeichen;
    SchluesselSatz satz = SchluesselSatz::Keiner;
    // The sentence is put in front only for this report kind; empty: for every kind.
    QString satzNurBeiArt;
};

// A control of a window's own panel (see TafelBeschreibung): a caption, a box, a check or
// option box, a button or a list the engine makes, or one of the engine's own controls (a
// remark field, its caption, space label or warning picture, by object name) that the panel
// takes in. The window wires them up by name (seiteErgaenzen).
struct ElementBeschreibung {
    enum class Art { Beschriftung, Kurzfeld, Textfeld, Ankreuzfeld, Optionsfeld, Knopf, Liste, Vorhanden };
    // A Knopf takes Return only while it has the focus; no button is the window's default.
    Art art = Art::Beschriftung;
    QString name;          // object name (Vorhanden: the control taken in)
    QString text;          // caption
    // Place in a grid panel; in a row panel `spalte` is the place in the row.
    int zeile = 0;
    int spalte = 0;
    int zeilen = 1;
    int spalten = 1;
    int breite = 0;        // pixels, a fixed width (0: as the layout gives)
    int hoehe = 0;         // twips, a minimum height (0: none)
    int maxLaenge = 0;     // a box takes at most this many characters (0: no bound)
    bool ohneTabStopp = false; // focused by a click only
    bool dreiwertig = false;   // a check box with a third state
    int dehnung = 0;       // stretch in a row panel
};

// A panel of a window's own controls on a page, made in the order of the description (the
// order of the keyboard where the window sets none). A panel inside another one (`in`) takes
// its place in that one's grid.
struct TafelBeschreibung {
    enum class Anordnung { Gitter, Reihe };
    QString name;          // object name
    int seite = 0;
    Anordnung anordnung = Anordnung::Gitter;
    bool ohneRand = false; // no margins around the controls
    QString in;            // the panel it lies in; empty: the page (the window places it)
    int zeile = 0, spalte = 0, zeilen = 1, spalten = 1; // its place in that panel's grid
    QList<ElementBeschreibung> elemente;
};

// What a change of report kind or subject table is judged by.
struct WechselLage {
    QString schulart;      // trimmed
    int jahrgangsstufe = 0;
    const F_Einst_Block* einstellungen = nullptr; // the window's settings section, if any
};
using WechselRegel = std::function<Wechselpruefung(const WechselLage&, const QString& alt, const QString& neu)>;

// --- Keyboard order ---

// A control that takes the keyboard, at its place: object name, page, place in twips inside the
// page; a remark field takes the one-line boxes set a little lower beside it into its row.
struct TabStopp {
    QString name;
    int seite = 0;
    QRect ort;
    bool bemerkungsfeld = false;
};

// Two controls whose tops lie this close (twips) stand in one row.
inline constexpr int ZeilenToleranz = 120;

// The reading order of controls: page by page, rows from top to bottom, each row left to right.
// A control belongs to the row of the topmost one not yet placed when their tops lie within
// ZeilenToleranz, and a one-line box left of a remark field belongs to the field's row when it
// stands beside the field for at least half its own height (a grade box set a little lower
// than its field comes first in the field's row).
QStringList Lesefolge(QList<TabStopp> stopps);

// What a window's keyboard order may depend on: the pupil's school type (trimmed) and report kind.
struct TabLage {
    QString schulart;
    QString art;
};

// A control a window makes beyond the description: it takes its place in the keyboard order
// after the control named `nach`.
struct WeitererTabStopp {
    QString name;
    QString nach;
};

// How the space of a field is given in its settings line.
enum class PlatzMass { Cm, Zeilen };

// The size of a window that opens as a share of the screen (see FensterBeschreibung::groesse):
// `platz` in pixels, `twipsProPixel` from the screen's resolution.
QSize BildschirmanteilGroesse(const QSize& platz, double twipsProPixel);

struct FensterBeschreibung {
    QString name;                          // program name of the window
    // "(" may be typed into a text-module key (key mode after "#").
    bool klammerImSchluessel = false;
    QList<BemerkungsfeldBeschreibung> felder;
    ZeugnisFuegung fuegung = ZeugnisFuegung::Teilweise;
    // The transfer-report extras: average box and school-type recommendation.
    bool mitUebertritt = false;

    // --- Layout ---
    QSize seitenGroesse{12600, 6300};      // twips of one page
    // All fields end at one right edge, captions to their left (the settings-driven windows);
    // otherwise a field stands at its design place with its settings width.
    bool rechtsbuendig = false;
    PlatzMass platzMass = PlatzMass::Cm;
    QList<NotenfeldBeschreibung> noten;
    // The keys its grade boxes take when typed (letters in the case given here).
    QString notenZeichen = StandardNotenZeichen();
    QList<SchluesselfeldBeschreibung> schluessel;
    // The key boxes sit in one frame with this heading (empty: a frame without one);
    // nullopt: no frame.
    std::optional<QString> schluesselRahmen;
    // Panels of the window's own controls, made before the window places them.
    QList<TafelBeschreibung> tafeln;

    // --- Keyboard order (TabFolge) ---
    // The window's order of the controls on its pages by object name, where its kind gives
    // one; empty: the reading order of its remark fields, grade and key boxes as designed.
    std::function<QStringList(const TabLage&)> tabFolge;
    // Controls the window makes beyond the description, each after the one it follows.
    QList<WeitererTabStopp> weitereTabStopps;

    // --- Rules ---
    // Changes of report kind and subject table; an empty rule refuses nothing.
    WechselRegel zeugnisartWechsel;
    WechselRegel faecherspiegelWechsel;
    // The field that class-goal and sport sentences go in front of; -1: the last field.
    int satzFeld = -1;
    // The sentence is followed by one blank when the old text does not begin with one.
    bool satzMitLeerzeichen = true;
    // The grade box that takes the focus after a change to page 2 (the caret of that page's
    // first field still goes to its start); nullopt: the first field of the page.
    std::optional<int> fokusNoteSeite2;
    // The page shown is handed on to the next pupil's window.
    bool seiteMerken = true;
    // A change of subject table keeps the pupil's training direction and religion code.
    bool codesMerken = false;

    // --- Shared commands that differ between windows ---
    bool alleTrennenMitFeld0 = true;   // "hyphenate all" includes field 0
    // A top-level "&Trennen" menu hyphenates the current field, in place of the "&Format"
    // entries that work on all fields (hyphenate all, formats from field 0).
    bool trennenMenue = false;
    // The spelling check works on the current remark field only ("Datei ist leer" for an
    // empty one) instead of every field in turn.
    bool rechtschreibungAktuellesFeld = false;
    // The edit menu: the settings-driven windows use the common captions and shortcuts
    // (Ctrl+X/C/V, "&Einfügen", "Wiederholen"); the others the older set (Shift+Del,
    // Ctrl+Ins, Shift+Ins, "&Einsetzen", "Wiederholung") with "Ent&fernen" on Ctrl+X.
    bool bearbeitenKlassisch = true;
    bool allesMarkierenStrgA = true;   // "&Alles markieren" has Ctrl+A

    // --- Size on opening ---
    // By content: maximised when the content does not fit the screen, else 80 % of it.
    // Screen share: 0.8 x 0.8 of a screen wider than 15000 twips, else 0.98 x 0.95.
    // Either way centred.
    enum class Groesse { NachInhalt, Bildschirmanteil };
    Groesse groesse = Groesse::NachInhalt;

    int feldAnzahl() const { return int(felder.size()); }
    int seitenAnzahl() const;
    // The first field of a page, -1 when the page has none.
    int ersterFeldAufSeite(int seite) const;
    int seiteVon(int feld) const;
};

// The keyboard order of a window's pages, by object name: every control of the description that
// takes input (remark fields shown, grade and key boxes, the panels' boxes, check and option
// boxes, lists and buttons that are tab stops) once, and the window's further controls. Header
// and footer are the engine's and come before (header) and after (footer) in every window;
// a window whose own order names header controls has them where it names them.
// A further stop whose anchor (`nach`) the order lacks goes to its end and is named in
// *ohneAnker: a fault of the description, which the description check reports.
QStringList TabFolge(const FensterBeschreibung& b, const TabLage& lage, QStringList* ohneAnker = nullptr);
// The controls of the description that take input, by object name (TabFolge's names, each
// once, in the order the description makes them).
QStringList Eingabesteuerelemente(const FensterBeschreibung& b);

// Each remark field's name as the window labels it, by its number: the name the spelling
// check gives it, else its caption without the accelerator and the closing colon; fields of
// one name numbered as parts in their order.
std::map<int, QString> BemerkungsfeldNamen(const FensterBeschreibung& b);
// The names of the fields from `erstesFeld` on that the window captions with a subject's
// sub-areas for the pupil shown (`bereiche`, in the fields' order): the field's name with its
// sub-area, "Deutsch (Lesen)"; a field without a sub-area is left out.
std::map<int, QString> TeilbereichsfeldNamen(const FensterBeschreibung& b, int erstesFeld, const QStringList& bereiche);
// The same registered for window f, so that a pupil's remark files are named outside the
// window as in it.
void BemerkungsfeldNamenAnmelden(ZeugnisFensterRegister& r, ZeugnisFenster f, const FensterBeschreibung& b);

// The description of one of the settings-driven primary-school windows; nullptr for others.
const FensterBeschreibung* EinstellungsFensterBeschreibung(ZeugnisFenster f);

// --- Layout from the settings section ---

struct FeldGeometrie {
    int links = 0;        // twips
    int breite = 0;       // twips, the control's width
    int papierBreite = 0; // twips, where the text wraps
    int papierHoehe = 0;  // twips, the space limit
    double grenzeCm = 0;  // the space limit in cm
};

// The places of `anzahl` remark fields from the size lines of a section. Empty, with
// *fehler naming the first field without a complete size line, when the section does not
// describe every field (a window then does not open rather than guess a field's space).
QList<FeldGeometrie> FeldgroessenBerechnen(const F_Einst_Block& block, int anzahl, QString* fehler = nullptr);

// --- Role keys of the settings section ---

// The field a role key names, the value read as a whole number ("09" names field 9 here);
// nullopt without the key or with a value that is no field number.
std::optional<int> RollenFeld(const F_Einst_Block& block, const QString& schluessel);

// The text-module catalogue for F1 in field `feld`: nullopt when the field has none (the
// window tells the user). `bausteinkatalogeVorhanden`: the primary-school catalogues exist.
std::optional<int> KatalogFuerFeld(const FensterBeschreibung& f, const F_Einst_Block& block, int feld,
                                   const QString& faecherspiegel, bool bausteinkatalogeVorhanden);

// The field that sentences put in front of go to: the individual-development field, else the
// supplementary-remarks field, else field 0.
int VoranstellFeld(const F_Einst_Block& block, int feldAnzahl);

} // namespace velto

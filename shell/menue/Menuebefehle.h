#pragma once
// The main-menu commands with logic of their own, apart from their windows: the
// reorganisation menu, the report-entry loop, the report-card batches (PDF and blank forms),
// the class-wide label and list prints, the text-module list, the data-file change and the
// update notice. Windows of other parts are reached through the window register (by program
// name, with their set-up as named values); the few small windows of the record layer come
// in as functions, so that everything here runs without a display.
#include "shell/menue/Menue.h"
#include "shell/wartung/Reorganisation.h"

#include <QStringList>
#include <functional>

namespace velto {

// --- Registering ---

// Registers the reorganisation commands ("menuRegSchl" ... "menuRegErzT"), the start-up's
// subject-table upgrade ("FspStUmstellung") and the update notice ("menuHilfeUPdwld").
// `beenden` is called when the program cannot go on (the data set cannot be opened again
// after the class rebuild, nor another chosen: DatensatzWiederFinden with `menue`). Answers the
// names registered.
QStringList WartungsbefehleAnmelden(VlGlobal& g, BefehlsRegister& r, const WartungsUmgebung& u,
                                    const std::function<void()>& beenden, const MenueUmgebung& menue = {});

// Registers a command for every window item of the menu table (MenueFensterOeffnen), so that
// the main window reaches them by item name. `beenden` is called when a mask section is
// missing. Answers the names registered.
QStringList MenueFensterBefehleAnmelden(VlGlobal& g, BefehlsRegister& r, const MenueUmgebung& u,
                                        const std::function<void()>& beenden);

// --- Report entry ---

// The report-entry dispatcher as the loop calls it: fsp and art of the current pupil, and the
// one page variable of the whole command.
using ZeugnisDispatcher = std::function<void(VlGlobal& g, const QString& fsp, const QString& art, qint16& seite)>;

// The window name and caption of the pupil selection box in report entry.
inline const QString FensterKlLstZ = QStringLiteral("KlLstZ");
inline const QString EinrichtungZeugnisse = QStringLiteral("Zeugnisse");

// "&Erfassen/Ändern": closes all files and loads the data set again (DatensatzWiederLaden), then: the pupil
// selection box "Beginn bei Schüler:" (window KlLstZ; cancelled: the command ends), the
// chosen pupil read (SchuelerLesen at KlSchuelerPos), a report kind outside J, Z, A, E, U, B
// ends the command with its error box, else the dispatcher; and again from the selection
// box. False when the data set could not be loaded nor another chosen (the program ends).
bool ZeugnisseErfassen(VlGlobal& g, const MenueUmgebung& u, const ZeugnisDispatcher& dispatcher);
QString ZeugnisartFehlerText();

// --- Report-card batches ---

enum class Stapel { PdfEinzelne, PdfAlle, BlankoEinzelne, BlankoAlle };

inline const QString FensterKlLstA = QStringLiteral("KlLstA");
inline const QString EinrichtungStapel = QStringLiteral("Stapel"); // discarded after each run
inline const QString EinrichtungListe = QStringLiteral("Liste");   // stays loaded

// The set-up of the class selection window for a batch: "Command1.Caption", "AlleSchueler",
// "Etik", "Frame1.Visible", "Frame2.Visible", "Command3.Visible".
FensterAufruf StapelAufruf(Stapel s);

// Shows a text in the screen page DrckScr (its text box Bild), modally; for the PDF list it
// offers to open the folders of PdfListenOrdner.
using TextZeigen = std::function<void(VlGlobal& g, const QString& text)>;

// The four batch commands: DruckLaeuft -1 (PDF: PdfListe emptied), then the class selection
// window again and again until it answers abgebrochen (Abbruch -1); for PDF a non-empty PdfListe is shown
// under its header line.
void ZeugnisStapelDrucken(VlGlobal& g, Stapel s, const MenueUmgebung& u, const TextZeigen& zeigen);
// The header line of the PDF result list: the folder of the class loaded last.
QString PdfListeKopf(const VlGlobal& g);
// The PDF result list: per folder the cards went to, in the order of the first card, its
// header line and the cards saved there. Without a folder for every card (a list built
// elsewhere) one header of the class loaded last.
QString PdfListeText(const VlGlobal& g);
// The folders of the list's cards, each once, in that order.
QStringList PdfListenOrdner(const VlGlobal& g);

// --- Labels and class lists ---

enum class KlassenListe { EtikettenOben, EtikettenAlle, Leistungsbilanz, Notendurchschnitte, Bemerkungen };

// The menu items of the label and list commands.
struct KlassenListenPunkt {
    const char* name;
    KlassenListe liste;
};
inline constexpr KlassenListenPunkt KlassenListenPunkte[] = {{"menuDrEtikettenE", KlassenListe::EtikettenOben},
                                                            {"menuDrEtikettenA", KlassenListe::EtikettenAlle},
                                                            {"menuDrLeistBilanz", KlassenListe::Leistungsbilanz},
                                                            {"menuDrNotenSchnitte", KlassenListe::Notendurchschnitte},
                                                            {"menuDrBemerkungen", KlassenListe::Bemerkungen}};

// The output-device choice Drckwahl, shown modally; answers its Rueckgabe (1: cancelled).
using AusgabeWahl = std::function<qint16(VlGlobal& g)>;

// The label and list commands: print settings, margins, the list font, its size, the output
// unit, further values, then the class selection window with the job number.
void KlassenListeDrucken(VlGlobal& g, KlassenListe l, const MenueUmgebung& u, const AusgabeWahl& wahl);

// --- Text-module list ---

// "&nur erste männliche Form" / "&alle Formen": the output-device choice, then the list.
void BausteinListeBefehl(VlGlobal& g, bool nurErsteForm, const AusgabeWahl& wahl);

// --- Data-file change ---

enum class WechselErgebnis {
    Gewechselt, // the other data set is loaded, its password given and the start-up's tail run
    Zurueck,    // cancelled: the data set before is loaded again
    Beenden     // the password prompt was cancelled, or no data set can be opened: end at once
};

// "Datendatei &wechseln": the data-file dialog from the start folder, the new data set loaded
// (with the program folder's PCLASS where it has none), its password asked (`passwort` shows
// the prompt; false when it was cancelled), then the tail of the start-up (`abschluss`: printer check,
// print settings, index repairs, subject-table upgrade), as for a data set opened at start.
// The set before keeps its folder held until the new one is loaded; cancelled, it is loaded
// again from there (DatensatzWiederLaden).
WechselErgebnis DatendateiWechselBefehl(VlGlobal& g, const std::function<bool(VlGlobal&)>& passwort,
                                        const std::function<void(VlGlobal&)>& abschluss);

// --- The data set loaded again ---

// Loads the data set of g again after its files were closed with its folder held
// (DatensatzSchliessenImOrdner): from the folder held (LadeDaten). Each question about the set is
// asked once and the reload goes on from its answer: no data set in the folder held, or the
// folder's name leading elsewhere now (moved away, another folder or a link put there), is said in
// one box that names where the folder held stands now, and its "OK" offers the data-file dialog
// (as DatensatzWiederFinden); a load that fails otherwise has said why. True when a data set is
// loaded.
bool DatensatzWiederLaden(VlGlobal& g, const MenueUmgebung& u);
// After the data set could not be loaded again: where the name of the data folder the set held
// leads elsewhere now (moved away, another folder or a link put there) or no data set stands in
// it, one box says so (the folder moved first, naming where it stands now), and its "OK" offers
// the data-file dialog, the data set chosen there loaded with its password and the start-up's
// tail (u.passwort, u.abschluss); nothing at the folder's name is loaded unasked. True when
// another data set is loaded. False, and the program ends, when the box or the dialog was
// cancelled, or the load failed for another reason (its boxes said why).
bool DatensatzWiederFinden(VlGlobal& g, const MenueUmgebung& u);

} // namespace velto

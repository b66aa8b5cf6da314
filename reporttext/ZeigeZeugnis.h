#pragma once
// Which report-entry window fits a pupil, and the one loop that opens them.
//
// The choice (ZeugnisFensterWaehlen) is a pure function of school type, grade level,
// subject-table code, report kind and cohort. The loop (ZeigeZeugnis) opens the chosen
// window modally; a window that moves on to another pupil closes and hands a request back
// to the loop, which reads that pupil and chooses again, so moving from pupil to pupil never
// stacks one modal level per move. Windows register how they are opened in a
// ZeugnisFensterRegister; a window kind nobody has registered yet is reported to the user.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace velto {

struct VlGlobal;

// The report-entry windows, by their program names.
enum class ZeugnisFenster {
    Keins,              // no window fits this pupil
    ZeugnGJ,            // one free assessment text (subject table "000")
    Zeugnis_G_ZZ12_JZ1, // primary school, grades 1 and 2 (settings-driven)
    Zeugnis_G_ZZ3_JZ34, // primary school 3/4, later cohorts (settings-driven)
    Zeugnis_G_UZ4,      // primary school transfer report, later cohorts (settings-driven)
    Info_4,             // grade-4 interim grade information, both cohorts
    ZeugnGJ3,           // primary school 3/4, earlier cohorts
    ZeugnGU4,           // primary school transfer report, earlier cohorts
    ZeugnGJ1,           // learning-support track, grades 1 and 2, verbal
    ZeugnGB,            // special-school track "GB", verbal
    ZeugnGW,            // special-school track "GW", verbal
    ZeugnLB3,           // learning-support track, grades 3 and 4
    ZeugnLB57,          // learning-support track, grades 5 to 9
    ZeugnJ,             // secondary and vocational schools, every other case
    ZeugnGJ2            // grade 2 with marks: never chosen, opened by name only
};

// The program name of a window kind ("ZeugnJ", ...); "" for Keins.
QString ZeugnisFensterName(ZeugnisFenster f);
// True for the three windows laid out from a settings section of F_Einstellung.txt.
bool IstEinstellungsFenster(ZeugnisFenster f);

// The outcome of the choice.
struct ZeugnisWahl {
    ZeugnisFenster fenster = ZeugnisFenster::Keins;
    // Settings-driven windows: the section of F_Einstellung.txt and the page to show
    // (ZeigeForm's F_Einst_Block_ and neueSeiteNr). Empty and 0 for every other window.
    QString abschnitt;
    qint16 seite = 0;
    // ZeugnGJ3 and ZeugnGU4: show the second page (Bem2Pict) and hide the first (BemPict)
    // after loading; false leaves the window as its load handler left it.
    bool zweiteSeite = false;

    bool operator==(const ZeugnisWahl&) const = default;
};

// The cohort rule: true for the later cohort, i.e. the year in which the school year begins
// (the leading number of S_SCHULJAHR) minus the grade level is 2012 or more. A school year
// that does not begin with a number counts as year 0, so the pupil is of the earlier cohort.
bool SchuljahrAb(const QString& schuljahr, int jahrgangsstufe);
// The same from the school record (S_SCHULJAHR of AktSchule).
bool SchuljahrAb(const VlGlobal& g, int jahrgangsstufe);

// The window for a pupil. schulart is the school type with blanks trimmed (compared
// case-sensitively), fsp the subject-table code as stored (its characters 2 and 3 are the
// track), art the report kind letter, spaeterJahrgang the cohort rule's answer (only looked
// at for primary-school grades 3 and 4), seite the page the caller was on.
ZeugnisWahl ZeugnisFensterWaehlen(const QString& schulart, int jahrgangsstufe, const QString& fsp,
                                  const QString& art, bool spaeterJahrgang, qint16 seite);
// The same for the current pupil: school type and school year from AktSchule, grade level
// from AktSchueler; the cohort rule is evaluated only where it matters.
ZeugnisWahl ZeugnisFensterWaehlen(const VlGlobal& g, const QString& fsp, const QString& art, qint16 seite);

// --- Windows and the loop ---

// What a report-entry window hands back to the loop when it has closed.
struct FensterErgebnis {
    // False: the user closed the window; the loop ends. True: the window has saved and wants
    // the pupil at listenPos shown next (another pupil, or the same one after its report kind
    // or subject table changed).
    bool weiter = false;
    int listenPos = 0;
    qint16 seite = 0; // the page the window was on, handed to the next window

    static FensterErgebnis geschlossen() { return {}; }
    static FensterErgebnis wechsel(int pos, qint16 seite) { return {true, pos, seite}; }
};

// Opens a window kind for the current pupil (AktSchueler and the report data are read),
// modally, and returns when it has closed. A window of one lasting instance loads itself
// (reading the pupil again), applies wahl.zweiteSeite where it has two pages and shows
// itself; a settings-driven window is created anew and shown with wahl.abschnitt and
// wahl.seite.
using FensterOeffner = std::function<FensterErgebnis(VlGlobal& g, const ZeugnisWahl& wahl)>;

// How a window writes a field's remark file: the field's paper (where its text wraps and its
// space limit, twips) and the data set's remark font (empty, 0: the control's own).
struct FeldForm {
    int papierBreite = 0;
    int papierHoehe = 0;
    QString schrift;
    double schriftGroesse = 0;
};
// What a window shows the current pupil in its remark fields that depends on him and his data
// set, by the number each field's file carries: the caption of a field it labels for him (a
// subject's sub-area, "Deutsch (Lesen)"), and the text a field without a file begins with (the
// pre-fill, which the window's first save writes into the new file).
struct FeldVorgaben {
    std::map<int, QString> namen;
    std::map<int, QString> vorbelegung;
    // The form of each field, by number; a field without one has its pre-fill written by the
    // window only.
    std::map<int, FeldForm> form;
};
// The remark file a window's first save writes for a field that begins with the pre-fill
// `text` in `form`: a new field of the window takes the font, then the text, without a
// trailing line end. Display-free, so that a pre-fill is written alike outside the window.
QByteArray VorbelegungsDatei(const FeldForm& form, const QString& text);
// Made by the window's own logic for the current pupil (AktSchueler and the report data read),
// as when it shows him; the report data it prepares on the way are the caller's to keep.
using FeldVorgabenLeser = std::function<FeldVorgaben(VlGlobal& g, const ZeugnisWahl& wahl)>;

class ZeugnisFensterRegister {
public:
    void anmelden(ZeugnisFenster f, FensterOeffner oeffner);
    void abmelden(ZeugnisFenster f);
    bool angemeldet(ZeugnisFenster f) const;
    // nullptr when the kind has not been registered.
    const FensterOeffner* oeffner(ZeugnisFenster f) const;
    // The names of a window's remark fields as the window labels them, by the number their
    // files carry; what names a pupil's remark files to a user outside the window.
    void feldNamenAnmelden(ZeugnisFenster f, std::map<int, QString> namen);
    // Empty where the window or its field is not known.
    QString feldName(ZeugnisFenster f, int nr) const;
    // How a window makes its FeldVorgaben, so that the pupil's remark files are named and
    // judged outside the window as in it (a null leser removes it).
    void vorgabenAnmelden(ZeugnisFenster f, FeldVorgabenLeser leser);
    // nullopt where the window has registered none.
    std::optional<FeldVorgaben> vorgaben(VlGlobal& g, const ZeugnisWahl& wahl) const;
    bool vorgabenAngemeldet(ZeugnisFenster f) const { return m_vorgaben.count(f) != 0; }

private:
    std::map<ZeugnisFenster, FensterOeffner> m_oeffner;
    std::map<ZeugnisFenster, std::map<int, QString>> m_feldNamen;
    std::map<ZeugnisFenster, FeldVorgabenLeser> m_vorgaben;
};

// The windows of the running program; the entry-window layers register here at start-up.
ZeugnisFensterRegister& zeugnisFensterRegister();

// Reads the pupil at a class-list position as the current pupil and answers its
// subject-table code and report kind (report-data parts 2 and 1). False when the pupil
// cannot be read; the loop then ends.
struct SchuelerWahl {
    QString fsp;
    QString art;
};
using SchuelerLeser = std::function<bool(VlGlobal& g, int listenPos, SchuelerWahl& wahl)>;

// The reader of the running program: SchuelerLesen at that position of the current pupil
// list, which then becomes the current position (KlSchuelerPos).
bool SchuelerAnPosition(VlGlobal& g, int listenPos, SchuelerWahl& wahl);

// The message shown when the chosen window kind is not registered.
QString NochNichtErfassbarText();

// The dispatcher: chooses the window for the current pupil (whose subject-table code and
// report kind are fsp and art), opens it, and, as long as the window hands back a move to
// another pupil, reads that pupil with `lesen` and chooses again. Returns true when the last
// window has closed, at once when no window fits (nothing is shown then), or after telling
// the user that this report kind cannot be entered yet when the chosen window has not been
// registered. Errors thrown by a window pass to the caller. seite is the page the first
// window opens on; it is left holding the page handed on by the last move.
bool ZeigeZeugnis(VlGlobal& g, const ZeugnisFensterRegister& fenster, const SchuelerLeser& lesen,
                  const QString& fsp, const QString& art, qint16& seite);

// The dispatcher of the running program: the registered windows and SchuelerAnPosition.
// The report-entry command keeps one page number for its whole run: it starts at 0 and
// carries the page the last window moved on from to the next pupil.
bool ZeigeZeugnis(VlGlobal& g, const QString& fsp, const QString& art, qint16& seite);

} // namespace velto

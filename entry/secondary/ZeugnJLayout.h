#pragma once
// The layout of the secondary report-entry window without widgets: the space of its two
// remark blocks in card lines and the number of course rows, from the pupil's report form
// and the school-type rules; the arrangement of its panels and fields for a pupil; and its
// keyboard order. All pure tables, so the window only applies what they answer.
#include "records/Wahlpflichtzeilen.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// What the report form (ZForm.DAT) says of the window.
struct ZFormWerte {
    QString code;          // the form code, trimmed
    int bemOben = 0;       // "Bemerkung oben" (report lines of two card lines)
    int bemUnten = 0;      // "unten"
    int zeichen = 0;       // characters per remark line
    int faecherzeilen = 0; // "Fächerzeilen insgesamt"
    int weitere = 0;       // "weitere Fächer": compulsory-elective rows
};

struct ZeugnJLayout {
    int zeilenObereBem = 0;
    int zeilenUntereBem = 0;
    int zeichenProZeile = 0;
    int faecherzeilenGesamt = 0;
    int wpflAnzahl = 0;
    int wfAnzahl = 4;
    int zeilenDritteBem = 0; // a window with a third block (ZeugnJVariante)
};

// The most lines a block may have: the upper block's key list has 36 reference slots, one
// of which stays for the line after the last; the lower block's space is bounded by the card.
constexpr int ObereBemHoechstZeilen = 35;
constexpr int UntereBemHoechstZeilen = 16;

// The form's values with the defaults of the form codes, then the school-type rules.
// schulart trimmed; ausbildungsr the pupil's training direction (AUSBILDUNGSR).
ZeugnJLayout LayoutBerechnen(const ZFormWerte& form, const QString& schulart, int jahrgangsstufe,
                             const QString& ausbildungsr);

// The message when the pupil's report form is not in ZForm.DAT; the window does not open.
QString FormularFehltText();
QString FormularFehltTitel();

// The caption of the window by report kind.
QString ZeugnJTitel(const QString& art);

// --- Arrangement ---

struct ZeugnJFall {
    QString schulart;  // trimmed
    QString art;       // report kind
    int jahrgangsstufe = 0;
    QString klassenArt; // K_ART trimmed
    int wpflAnzahl = 0;
};

enum class ZeugnJAnordnung {
    Entwurf,      // the panels as designed (upper block, grades, further fields, lower block)
    Beruflich,    // BF, BS, RS: grades and further fields moved up, upper block below them
    Uebertritt,   // kind U: grades, further fields, lower block, then the upper block
    NurNoten      // practice class, kind A: grades only
};

struct ZeugnJAnsicht {
    QString titel;
    ZeugnJAnordnung anordnung = ZeugnJAnordnung::Entwurf;
    QString obereUeberschrift = QStringLiteral("Bemerkungen über Anlage, Mitarbeit und Verhalten:");
    QString untereUeberschrift = QStringLiteral("Bemerkungen  über Wahlunterricht etc.");
    bool bloeckeSichtbar = true;   // both remark blocks and the further fields
    bool eingabeGesperrt = false;  // kind U, VS above grade 5: remarks and further fields disabled
    int wpflZeilen = 0;            // compulsory-elective rows shown
    bool wahlfaecher = true;       // the four elective rows
    bool klassenziel = true;
    QString klassenzielText = QStringLiteral("Klassenziel");
    bool art32 = true;             // "Abweisung "
    bool sportBefr = true;
    bool versaeumnisse = false;    // absences
    bool bgjVermerk = false;       // BGJ/BVJ panel
    bool abschlussPanel = false;   // vocational leaving panel
    bool eignung = false;          // suitability options
    QList<int> eignungsOptionen;   // which of the six are shown (1-based)
    QString eignung1Text;          // a caption other than the designed one for option 1
    QString eignung3Text;          // ... for option 3
    bool schnitt = false;          // average and its hint
    QString schnittHinweis;
    bool schnittDM = false;        // the second average (D and M)
    QList<int> verborgeneNoten;    // grade boxes hidden (0-based)
    bool fokusWeiter = true;       // the focus moves on from the first field after opening
    QString dritteUeberschrift;    // the caption of a third block, in a window that has one
};

ZeugnJAnsicht ZeugnJAnsichtBerechnen(const ZeugnJFall& f, const QString& fachKuerzel = QString());

// --- Keyboard order ---

// The controls of the window in keyboard order, by name ("FSpgl", "eigeneBem",
// "Bemerkung2_1", "StandNum", "N0te_0".., "WPflFName_0", "WPflf_0".., "WFachName_0",
// "WFachN_0".., "SportBefr", "Klassenziel", "Art32", "EditBemrkg2", "Bemerkung2_0", "TZart",
// "Versaemnisse", "Unentschuld", "txtPGN", "txtDSN", "txtEnglN", "txtZBemE"). Name boxes of
// the course rows are in the list although they are no tab stops. The standard order is the
// subject table, the upper block, the grades, the course rows, sport exemption, class goal,
// legal note, the lower block and the report kind; a Realschule or BF school puts the upper
// block after the legal note, a transfer report puts it last; a vocational school has its
// absences after the class goal and the leaving fields before the upper block.
QStringList ZeugnJTabReihenfolge(const QString& schulart, const QString& art);

} // namespace velto

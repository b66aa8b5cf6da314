#pragma once
// What an entry window is, as data: its remark fields (page, design place, caption for the
// spelling check), where its text-module catalogues come from and how its save joins the
// report data. The engine and the thin widgets read this description; a window adds no code
// for what the description can say.
//
// The layout of the remark fields comes from the window's section of F_Einstellung.txt: one
// size line per field (width and space limit in cm). All fields end at one right edge, the
// widest starts at the left; the text wraps at the width of the card's remark box.
#include "records/FEinstellung.h"
#include "records/LadeDaten.h"

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace velto {

enum class ZeugnisFenster;

// Twips per centimetre.
constexpr double TwipsProCm = 567.0;

struct BemerkungsfeldBeschreibung {
    int nr = 0;            // field index (file name, settings line)
    int seite = 0;         // page 0 or 1
    QRect entwurf;         // design place in twips inside its page
    QString ueberschrift;  // caption beside the field
    QString pruefName;     // caption in the spelling-check window
    // Fixed text-module catalogue of the field; nullopt: none of its own (0, all modules);
    // ohneKatalog: the field has no modules, F1 says so.
    std::optional<int> katalog;
    bool ohneKatalog = false;
    // A catalogue of its own for German as a second language (subject table "..Z").
    std::optional<int> katalogDaZ;
    // Exempt from the space check (a field whose space the card does not bound).
    bool ohnePlatzgrenze = false;
};

struct FensterBeschreibung {
    QString name;                          // program name of the window
    QList<BemerkungsfeldBeschreibung> felder;
    ZeugnisFuegung fuegung = ZeugnisFuegung::Teilweise;
    // The transfer-report extras: average box and school-type recommendation.
    bool mitUebertritt = false;

    int feldAnzahl() const { return int(felder.size()); }
    // The first field of a page, -1 when the page has none.
    int ersterFeldAufSeite(int seite) const;
    int seiteVon(int feld) const;
};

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

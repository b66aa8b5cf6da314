#pragma once
// The remark-field windows of the verbal and special-school tracks (ZeugnGJ1, ZeugnGB,
// ZeugnGW here; ZeugnLB3 and ZeugnGJ2 in entry/support) as data: the shared window
// description plus what these windows do differently: their settings section by school
// type, the fields that are never shown, the field that takes the generated remark lines and
// the class-goal and sport sentences, the default texts, the report-kind changes each allows,
// the class-goal keys, the subject-table codes a box takes and the reset of a grade-2 change.
//
// Everything here is without widgets; the windows (ui/) read it.
#include "entry/common/Eingaberegeln.h"
#include "entry/common/Fensterbeschreibung.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// One allowed change of the report kind: from `von` to `nach`, where `bedingung` holds.
struct ArtWechsel {
    enum Bedingung { Immer, SvsOderVsBisStufe2, SvsOderVs };
    QChar von;
    QChar nach;
    Bedingung bedingung = Immer;
};

struct GenBBeschreibung {
    ZeugnisFenster fenster = ZeugnisFenster::Keins;
    FensterBeschreibung beschreibung;
    // The settings section: `abschnittSvs` for school type "SVS", else `abschnitt`.
    QString abschnitt;
    QString abschnittSvs;
    // Fields never shown: loaded and saved like the others, so their files stay.
    QList<int> versteckt;
    // The last field: its default text carries the pupil's generated remark lines, and new
    // class-goal and sport keys put their sentence in front of it.
    int satzFeld = 0;
    // Fields 0 and 1 start with the behaviour sentences ("Das Sozialverhalten ist ...").
    bool verhaltensSaetze = false;
    // Grade boxes N0te(0..n-1) (character i+1 of the grade string) and the keys they take.
    int notenfelder = 0;
    QString notenZeichen = QStringLiteral("123456ki-.");
    // The keys the class-goal box takes, in every kind; empty: by report kind (B/G/S/- in
    // kind Z, N/- in kind J, every key in other kinds).
    QString klassenzielZeichen;
    // The keys the sport box takes when typed (others only through the key list).
    QString sportZeichen = QStringLiteral("VT-");
    // The allowed kind changes; the message names the kind of the first rule for the old
    // kind. Kinds in `artVerboten` are refused with a message of their own, whatever the
    // table says (the dispatcher would have no window for the pupil afterwards).
    QList<ArtWechsel> artWechsel;
    QString artVerboten;
    // Subject-table codes the box takes when it is left with a changed code; `fspNurVs`: only
    // in a "VS" school. Empty: every code goes to the mask check.
    QStringList fspListe;
    bool fspNurVs = false;
    // False: a code typed into the box is not taken (only one picked with F1).
    bool fspEingabe = true;
    // Grade 2, kind Z changed to J: these fields are emptied to " -/-" (after confirmation).
    QList<int> ruecksetzenStufe2;
    // The page handed on to the dispatcher (false: always page 0).
    bool seiteWeitergeben = false;
    // The window size in twips (design).
    QSize entwurf;

    int feldAnzahl() const { return beschreibung.feldAnzahl(); }
    bool sichtbar(int feld) const { return !versteckt.contains(feld); }
};

// The description of ZeugnGJ1, ZeugnGB or ZeugnGW; nullptr for other windows.
const GenBBeschreibung* VerbalBeschreibung(ZeugnisFenster f);

// One remark field of a description: no catalogue means the field has no text modules
// (F1 says so); `pruefName` nullptr names it by its caption in the spelling check.
BemerkungsfeldBeschreibung GenBFeld(int nr, int seite, QRect entwurf, const char* ueberschrift, const char* pruefName,
                                    std::optional<int> katalog, std::optional<int> katalogDaZ = std::nullopt);

// --- Rules of the descriptions ---

// The settings section for a school type (compared trimmed).
QString GenBAbschnitt(const GenBBeschreibung& d, const QString& schulart);

// The default text of a field without a remark file. `generiert`: the pupil's generated
// remark text (GenBGenerierterText); `art` the report kind.
QString GenBStandardText(const GenBBeschreibung& d, int feld, const QString& art, const QString& generiert);

// The generated remark text: every line followed by one blank, then the dyslexia sentence
// (teil25 "1") or the reading and spelling sentence (teil26 "1", which wins over the other).
QString GenBGenerierterText(const QStringList& zeilen, const QString& teil25, const QString& teil26);

// Leaving the report-kind box with `neu` (upper-cased here).
Wechselpruefung GenBZeugnisartPruefen(const GenBBeschreibung& d, const QString& alt, const QString& neu,
                                      const QString& schulart, int jahrgangsstufe);

// The fields a kind change empties: the grade-2 reset of ZeugnGJ1 (Z to J in grade 2).
QList<int> GenBRuecksetzFelder(const GenBBeschreibung& d, const QString& alt, const QString& neu,
                               int jahrgangsstufe);
QString RuecksetzFrage();

// A typed class-goal key: upper-cased, nullopt when the window does not take it.
std::optional<QChar> GenBKlassenzielZeichen(const GenBBeschreibung& d, const QString& art, QChar c);

// A typed sport or grade key: upper-cased (sport) or as typed (grades), nullopt when refused.
std::optional<QChar> GenBSportZeichen(const GenBBeschreibung& d, QChar c);
bool GenBNotenZeichen(const GenBBeschreibung& d, QChar c);

// Leaving the subject-table box. Only a changed code is checked, so a stored code outside the
// list never keeps the focus in the box.
Wechselpruefung GenBFaecherspiegelPruefen(const GenBBeschreibung& d, const QString& schulart, const QString& alt,
                                          const QString& neu);

} // namespace velto

#pragma once
// The remark-field windows of the verbal and special-school tracks (ZeugnGJ1, ZeugnGB,
// ZeugnGW here; ZeugnLB3 and ZeugnGJ2 in entry/support) as data: the shared window
// description (fields, pages, hidden fields, catalogues, grade and key boxes, change rules)
// plus what these windows do beyond it: their settings section by school type, the default
// texts, the report-kind changes each allows, the class-goal and sport keys, the
// subject-table codes a box takes and the reset of a grade-2 change.
//
// Everything here is without widgets; the window (ui/) reads it.
#include "entry/common/EingabeZeugnis.h"
#include "entry/common/Eingaberegeln.h"
#include "entry/common/Fensterbeschreibung.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// One allowed change of the report kind: from `von` to `nach`, where `bedingung` holds.
struct ArtWechsel {
    enum Bedingung { Immer, SvsOderVsBisStufe2, SvsOderVs, AbStufe4 };
    QChar von;
    QChar nach;
    Bedingung bedingung = Immer;
};

struct GenBBeschreibung {
    ZeugnisFenster fenster = ZeugnisFenster::Keins;
    // Fields (with the hidden ones), pages, grade and key boxes, sentence field, page and
    // code keeping; its change rules and key filters are the ones below.
    FensterBeschreibung beschreibung;
    // The settings section: `abschnittSvs` for school type "SVS", else `abschnitt`.
    QString abschnitt;
    QString abschnittSvs;
    // Fields 0 and 1 start with the behaviour sentences ("Das Sozialverhalten ist ...").
    bool verhaltensSaetze = false;
    // The keys the class-goal box takes, in every kind; empty: by report kind (B/G/S/- in
    // kind Z, N/- in kind J, every key in other kinds).
    QString klassenzielZeichen;
    // The keys the sport box takes when typed (others only through the key list).
    QString sportZeichen = QStringLiteral("VT-");
    // The allowed kind changes; a refusal names the kinds of the old one's rules, joined by
    // ", ", or the text `artListe` gives for the old kind. Kinds in `artVerboten` are refused
    // even where a rule admits them (the dispatcher would have no window for the pupil
    // afterwards); that refusal names only the kinds the pupil can really change to.
    QList<ArtWechsel> artWechsel;
    QHash<QChar, QString> artListe;
    QString artVerboten;
    // Subject-table codes the box takes when it is left with a changed code; `fspNurVs`: only
    // in a "VS" school. Empty: every code goes to the mask check.
    QStringList fspListe;
    bool fspNurVs = false;
    // False: the box takes no typed code (a code comes only from its key list).
    bool fspEingabe = true;
    // Grade 2, kind Z changed to J: these fields are emptied to " -/-" (after confirmation).
    QList<int> ruecksetzenStufe2;
    // Where the five German sub-area captions come from: none; the pupil's own subject
    // table; the grade-2 table ("2RZ" for German as a second language, else "2RD"), in every
    // school or only in a primary school ("VS").
    enum class Teilbereiche { Keine, EigenerFaecherspiegel, Stufe2, Stufe2NurVs };
    Teilbereiche teilbereiche = Teilbereiche::Keine;
    // The captions stand beside fields 3 to 7, one each (else stacked beside field 3).
    bool teilbereicheJeFeld = false;
    // Captions of the grade boxes, where no field's caption names the subject (twips).
    struct Beschriftung {
        int seite = 0;
        QPoint ort;
        int breite = 2100;
        QString text;
    };
    QList<Beschriftung> beschriftungen;

    int feldAnzahl() const { return beschreibung.feldAnzahl(); }
    int satzFeld() const { return beschreibung.satzFeld < 0 ? feldAnzahl() - 1 : beschreibung.satzFeld; }
};

// The description of ZeugnGJ1, ZeugnGB or ZeugnGW; nullptr for other windows.
const GenBBeschreibung* VerbalBeschreibung(ZeugnisFenster f);

// --- Building descriptions ---

// One remark field: no catalogue means the field has no text modules (F1 says so);
// `pruefName` nullptr names it by its caption in the spelling check.
BemerkungsfeldBeschreibung GenBFeld(int nr, int seite, QRect entwurf, const char* ueberschrift, const char* pruefName,
                                    std::optional<int> katalog, std::optional<int> katalogDaZ = std::nullopt);
// The class-goal and sport boxes on page 2 at their design places (twips).
void GenBSchluesselfelder(GenBBeschreibung& d, QPoint klassenziel, QPoint sport);
// Binds the description's change rules and key filters to the data of `d`, which must stay
// where it is; GenBGebunden keeps a description for the whole run with its rules bound.
void GenBRegelnBinden(GenBBeschreibung& d);
const GenBBeschreibung& GenBGebunden(GenBBeschreibung d);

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

// Typed class-goal and sport keys, upper-cased; nullopt when the window does not take them.
std::optional<QChar> GenBKlassenzielZeichen(const GenBBeschreibung& d, const QString& art, QChar c);
std::optional<QChar> GenBSportZeichen(const GenBBeschreibung& d, QChar c);

// Leaving the subject-table box. Only a changed code is checked, so a stored code outside the
// list never keeps the focus in the box.
Wechselpruefung GenBFaecherspiegelPruefen(const GenBBeschreibung& d, const QString& schulart, const QString& alt,
                                          const QString& neu);

// The window caption by report kind (the older spelling "Abschlußzeugnis" of these windows).
QString GenBTitel(const QString& art);

// --- The logic of such a window ---

class VerbalZeugnis : public EingabeZeugnis {
public:
    VerbalZeugnis(VlGlobal& g, const GenBBeschreibung& d);
    const GenBBeschreibung& art() const { return m_d; }
    QString fensterTitel() const override;
    QString standardText(int feld) override;
    // The section for the current school.
    QString abschnittFuerSchule() const;
    // The German sub-area captions for the pupil; nullopt: the captions stay empty.
    std::optional<QStringList> teilbereiche();
    // A window that captions each German field with its sub-area names fields 3 to 7 by them.
    std::map<int, QString> feldNamenFuerSchueler() override;

private:
    const GenBBeschreibung& m_d;
};

} // namespace velto

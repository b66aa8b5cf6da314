// The mark-filling steps of the renderer: the card's head, the wording and signatures, and
// the subject and grade lines.
#include "records/Dateinamen.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/FEinstellung.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Fachzeilen.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Bempers.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Stapeldruck.h"
#include "reporttext/Textwerk.h"

#include <QDate>
#include <QTextTable>
#include <cmath>
#include <optional>

namespace velto::render {

using textwerk::rtrim;
using textwerk::trim;
using textwerk::val;

namespace {

QString feld(const ZeugnisKontext& k, SchuelerSatz::Feld f) { return k.g.AktSchueler.text(f); }
int stufe(const ZeugnisKontext& k) { return k.g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE); }
QString klassenart(const ZeugnisKontext& k) { return trim(k.g.AktKlasse.text(KlassenSatz::K_ART)); }
// Compares against a Latin-1 literal, so the card codes tested with it ("SVS", "GY", "M", ...)
// must be plain ASCII.
bool ist(const QString& a, const char* b) { return a == QLatin1String(b); }
// Every literal with umlauts or typographic quotes goes through this, because the source holds
// them as UTF-8 bytes.
QString u(const char* s) { return QString::fromUtf8(s); }

// Forwards to NotenTextAus with the word table and the card kind from part 1, so each grade
// character reads the same on every line of one card; `ziffer` is passed through unchanged.
QString noteText(const ZeugnisKontext& k, const QString& zeichen, bool ziffer)
{
    return NotenTextAus(k.g.NotenWorte, zeichen, k.teil(1), ziffer);
}

// Sets a mark that the template writes between two blanks ("Klasse «Klasse» «MKlasse» – ...");
// left empty, it takes the blank after it along, so that the line reads with one blank.
void markeZwischenBlanks(ZeugnisKontext& k, const QString& name, const QString& text)
{
    // The field is found by its shown text still being the mark's name, so the search must run
    // before TextMarkeSetzen replaces that text.
    richtext::TextFlow& f = k.dok.dokument().body();
    int id = 0;
    for (const richtext::TextFlow::FieldSpan& s : f.fields())
        if (f.FeldText(s.id) == name) {
            id = s.id;
            break;
        }
    k.TextMarkeSetzen(name, text);
    // Only a field that was found, got an empty text and now really shows nothing may lose a
    // blank; a filled mark keeps both blanks around it.
    if (id == 0 || !text.isEmpty() || f.FeldText(id) != QString())
        return;
    const int hinter = f.FeldAnfang(id) - 1; // the first character after an empty field
    // Removes one blank only where two meet, e.g. "Klasse 7a  – ..." becomes "Klasse 7a – ...";
    // with hinter below 1 there is no character before it to test.
    if (hinter >= 1 && f.textRange(hinter - 1, 1) == QLatin1String(" ") && f.textRange(hinter, 1) == QLatin1String(" "))
        f.replaceRange(hinter, 1, QString());
}

} // namespace

// ---------------------------------------------------------------- head

void KopfMarken(ZeugnisKontext& k)
{
    VlGlobal& g = k.g;
    const QString art = k.teil(1);
    const bool svs = ist(k.Schulart, "SVS");

    // Both copies of the note come from one call, so the two places on a card can never differ.
    const QString zusatz = g.zustand<Stapeldruck>().AlsZweitschrift ? Zweitschrift(g) : QString();
    k.TextMarkeSetzen(QStringLiteral("Zusatz"), zusatz);
    k.TextMarkeSetzen(QStringLiteral("Zusatz2"), zusatz);
    k.TextMarkeSetzen(QStringLiteral("Schulname"), k.SchulName1);
    // Only the special-school "A" card names the school type; the first mark takes the nominative
    // form and the second the dative, and a school name without "Förderzentrum" gets the
    // learning-support wording.
    if (svs && ist(art, "A")) {
        const bool fz = k.SchulName1.contains(u("Förderzentrum"));
        k.TextMarkeSetzen(QStringLiteral("SchulTyp1"), fz ? u("das Sonderpädagogische Förderzentrum")
                                                          : u("die Schule zur Lernförderung"));
        k.TextMarkeSetzen(QStringLiteral("SchulTYP2"), fz ? u("dem Sonderpädagogischen Förderzentrum")
                                                          : u("der Schule zur Lernförderung"));
    }
    k.TextMarkeSetzen(QStringLiteral("Schulort"), k.SchulName2);
    if (ist(k.Schulart, "GY"))
        k.TextMarkeSetzen(QStringLiteral("Ausbild_Richt"), k.DenDieSchueler + QStringLiteral("des ")
                                                               + GymZweigText(feld(k, SchuelerSatz::AUSBILDUNGSR)));
    if (ist(k.Schulart, "RS"))
    {
        // A pupil without a group gets no line of dashes under the school's name.
        const QString gruppe = StufenText(feld(k, SchuelerSatz::AUSBILDUNGSR));
        k.TextMarkeSetzen(QStringLiteral("WPF"), gruppe == QLatin1String("--") ? QString() : gruppe);
    }
    // The name, birth date and school year each fill two marks, for templates that print them
    // twice (for instance on a second page).
    const QString name = NamenszeileBilden(g.AktSchueler, k.NurRufname, k.NameGesperrt);
    k.TextMarkeSetzen(QStringLiteral("NameVorname"), name);
    k.TextMarkeSetzen(QStringLiteral("NameVorname2"), name);
    const QString geboren = GeburtsdatumBilden(g.AktSchueler);
    k.TextMarkeSetzen(QStringLiteral("GeburtsDatum"), geboren);
    k.TextMarkeSetzen(QStringLiteral("Geburtsdatum2"), geboren);
    const QString schuljahr = g.AktSchule.text(SchulSatz::S_SCHULJAHR);
    k.TextMarkeSetzen(QStringLiteral("Schuljahr"), schuljahr);
    k.TextMarkeSetzen(QStringLiteral("Schuljahr2"), schuljahr);
    k.TextMarkeSetzen(QStringLiteral("GeburtsOrt"), trim(feld(k, SchuelerSatz::GEBURTSORT)));
    // Only class kind "MK" names the stream; for any other class the empty mark also drops its
    // extra blank through markeZwischenBlanks.
    markeZwischenBlanks(k, QStringLiteral("MKlasse"), ist(klassenart(k), "MK") ? u("Mittlere - Reife - Zug") : QString());
    // A template shared with the special school carries its school stage, empty on other cards.
    markeZwischenBlanks(k, QStringLiteral("SchulStufe"),
                        !svs                                ? QString()
                        : stufe(k) >= 1 && stufe(k) <= 4 ? u("Grundschulstufe")
                                                            : u("Hauptschulstufe"));
    QString legas;
    // Both flags are tested in turn, so when parts 25 and 26 both hold 1, the wording of part 26
    // wins.
    if (val(k.teil(25)) == 1)
        legas = u("Die Rechtschreibleistungen wurden nicht bewertet.");
    if (val(k.teil(26)) == 1)
        legas = u("Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet.");
    k.TextMarkeSetzen(QStringLiteral("Legas"), legas);
    // A set Heute function replaces the system clock, so the printed year can be fixed from
    // outside; the year is padded to four digits.
    const QDate heute = g.Heute ? g.Heute() : QDate::currentDate();
    k.TextMarkeSetzen(QStringLiteral("Jahr"), QStringLiteral("%1").arg(heute.year(), 4, 10, QLatin1Char('0')));

    QString klasse = trim(g.AktKlasse.text(KlassenSatz::K_ZEUGNISNAME));
    // One leading zero is dropped from the class's card name, e.g. "07a" becomes "7a"; "007" would
    // still keep one zero.
    if (klasse.startsWith(QLatin1Char('0')))
        klasse.remove(0, 1);
    if (ist(k.Schulart, "GY") && ist(art, "J"))
        klasse += QStringLiteral(" des ") + GymZweigText(feld(k, SchuelerSatz::AUSBILDUNGSR));
    k.TextMarkeSetzen(QStringLiteral("Klasse"), klasse);
    k.TextMarkeSetzen(QStringLiteral("SBJ"), k.teil(23));

    // A flexible entry class of the Volksschule prints the school-attendance year from part 23
    // under its own caption, in place of the year group.
    if (ist(k.Schulart, "VS") && ist(klassenart(k), "FLEX")) {
        k.TextMarkeSetzen(QStringLiteral("Jahrgangsstufe"), QStringLiteral("Schulbesuchsjahr"));
        k.TextMarkeSetzen(QStringLiteral("Jg"), k.teil(23));
    } else {
        QString jg = QString::number(stufe(k));
        if (jg.startsWith(QLatin1Char('0')) && jg.size() > 1)
            jg.remove(0, 1);
        jg = jg.toLower();
        // A special-school pupil whose training direction is "DFA" prints year group "1A" whatever
        // the stored stage.
        if (svs && ist(trim(feld(k, SchuelerSatz::AUSBILDUNGSR)), "DFA"))
            jg = QStringLiteral("1A");
        // Eingangsstufe is cleared only on this branch; the FLEX branch leaves it unset and sets
        // the Jahrgangsstufe caption instead.
        k.TextMarkeSetzen(QStringLiteral("Eingangsstufe"), QString());
        k.TextMarkeSetzen(QStringLiteral("Jg"), jg);
    }
}

// ---------------------------------------------------------------- wording and signatures

void WortMarken(ZeugnisKontext& k)
{
    VlGlobal& g = k.g;
    // The pupil forms test only "M", so any other value, empty included, gets the female form;
    // Bewerber_in and der_die test only "W", so there unknown values get the male form.
    const QString geschlecht = feld(k, SchuelerSatz::GESCHLECHT);
    const bool m = ist(geschlecht, "M");
    const bool w = ist(geschlecht, "W");
    k.TextMarkeSetzen(QStringLiteral("Die_Der"), m ? u("Der Schüler") : u("Die Schülerin"));
    k.TextMarkeSetzen(QStringLiteral("Die_Der_2"), m ? u("Der Schüler") : u("Die Schülerin"));
    k.TextMarkeSetzen(u("Schüler_in"), m ? u("Schüler") : u("Schülerin"));
    k.TextMarkeSetzen(QStringLiteral("Sie_Er"), m ? u("Er") : u("Sie"));
    k.TextMarkeSetzen(QStringLiteral("die_der_kl"), m ? u("der Schüler") : u("die Schülerin"));
    k.TextMarkeSetzen(QStringLiteral("Bewerber_in"), w ? u("Bewerberin") : u("Bewerber"));
    k.TextMarkeSetzen(QStringLiteral("der_die"), w ? u("die") : u("der"));

    if (ist(klassenart(k), "PK")) {
        QString jahr = feld(k, SchuelerSatz::EIGNUNG6);
        // A single digit 0 to 5 gets a leading "1", e.g. "3" becomes "13"; longer values and other
        // characters pass unchanged.
        if (jahr.size() == 1 && jahr.at(0) >= QLatin1Char('0') && jahr.at(0) <= QLatin1Char('5'))
            jahr.prepend(QLatin1Char('1'));
        k.TextMarkeSetzen(QStringLiteral("S_BES_JAHR"), jahr);
    }
    // Stage 9 prints "1" and stage 10 prints "2"; every other stage leaves the mark empty.
    k.TextMarkeSetzen(QStringLiteral("VBK"), stufe(k) == 9 ? u("1") : stufe(k) == 10 ? u("2") : QString());
    const QString art = k.teil(1);
    // Only J and E cards set ja_nein: goal "N" in part 6 inserts "nicht ", any other goal prints
    // the dashes.
    if (ist(art, "J") || ist(art, "E"))
        k.TextMarkeSetzen(QStringLiteral("ja_nein"), ist(k.teil(6), "N") ? u("nicht ") : u("-----"));
    k.TextMarkeSetzen(QStringLiteral("Z_Datum"), k.ZeugnisDatumText);
    k.TextMarkeSetzen(QStringLiteral("Ort_Datum"), k.Schulort + QStringLiteral(", ") + k.ZeugnisDatumText);

    // The school's signatory chosen by the class record: 0..4 pick signatories 1..5.
    QString slName, slTitel, slGeschlecht;
    // The value is an offset into five consecutive field runs of the school record, e.g. 2 reads
    // S_Z_UNTERZ1+2, the third signatory; outside 0..4 name, title and gender stay empty, and the
    // captions fall back to their "/in" forms.
    const long long wahl = val(g.AktKlasse.text(KlassenSatz::K_UNTERZEICHNER));
    if (wahl >= 0 && wahl <= 4) {
        const int i = int(wahl);
        slName = g.AktSchule.text(SchulSatz::Feld(SchulSatz::S_Z_UNTERZ1 + i));
        slTitel = g.AktSchule.text(SchulSatz::Feld(SchulSatz::S_TITEL_UNTERZ1 + i));
        slGeschlecht = g.AktSchule.text(SchulSatz::Feld(SchulSatz::S_GESCHL_UNTERZ1 + i)).toUpper();
    }
    // Takes the gender already upper-cased for the school's signatory; the class leader's gender
    // is passed as stored, so a lower-case "m" there gets the open form.
    auto nachGeschlecht = [](const QString& gs, const char* mann, const char* frau, const char* offen) {
        return gs == QLatin1String("M") ? u(mann) : gs == QLatin1String("W") ? u(frau) : u(offen);
    };
    k.TextMarkeSetzen(QStringLiteral("SL_ER_IN"), nachGeschlecht(slGeschlecht, "Schulleiter", "Schulleiterin", "Schulleiter/in"));
    k.TextMarkeSetzen(QStringLiteral("Vorsitzende_er"),
                      nachGeschlecht(slGeschlecht, "Der Vorsitzende", "Die Vorsitzende", "Vorsitzende/in"));
    k.TextMarkeSetzen(QStringLiteral("vorsitzende_er"),
                      nachGeschlecht(slGeschlecht, "Vorsitzender", "Vorsitzende", "Vorsitzende/in"));
    k.TextMarkeSetzen(QStringLiteral("KL_ER_IN"), nachGeschlecht(g.AktKlasse.text(KlassenSatz::K_LEITER_GESCHL),
                                                                  "Klassenleiter", "Klassenleiterin", "Klassenleiter/in"));

    // Both flags default to 0, which prints "gez." signatures; they change only when the school
    // record holds a signature code.
    int slFlag = 0, klFlag = 0;
    const QString unterschrift = g.AktSchule.text(SchulSatz::S_UNTERSCHRIFT);
    if (!trim(unterschrift).isEmpty()) {
        // The first character's code carries two digits: the tens give the head's flag and the
        // units the class leader's, e.g. code 21 gives slFlag 2 and klFlag 1.
        const int n = unterschrift.at(0).unicode();
        slFlag = n / 10;
        klFlag = n - 10 * slFlag;
    }
    const richtext::TextFlow& text = k.dok.dokument().body();
    // A template without a gez mark for a signatory always prints that signatory on the signature
    // line, whatever the school record says.
    if (text.find(QStringLiteral("gezSL"), 0, false) < 0)
        slFlag = 1;
    if (text.find(QStringLiteral("gezKL"), 0, false) < 0)
        klFlag = 1;

    // Name and title are joined as "Name, Titel" only when both are present; a title without a
    // name yields an empty signature.
    auto unterschriftText = [](const QString& name, const QString& titel) {
        const QString n = trim(name), t = trim(titel);
        return !n.isEmpty() && !t.isEmpty() ? n + QStringLiteral(", ") + t : n;
    };
    // Exactly one of the two marks gets the text and the other is cleared, so a template holding
    // both never shows the name twice.
    auto signatur = [&](const char* gez, const char* linie, int flag, const QString& text) {
        if (flag <= 0) {
            k.TextMarkeSetzen(QString::fromLatin1(gez), QStringLiteral("gez. ") + text);
            k.TextMarkeSetzen(QString::fromLatin1(linie), QString());
        } else {
            k.TextMarkeSetzen(QString::fromLatin1(linie), text);
            k.TextMarkeSetzen(QString::fromLatin1(gez), QString());
        }
    };
    signatur("gezSL", "SL_UNTERZ", slFlag, unterschriftText(slName, slTitel));
    signatur("gezKL", "KL_UNTERZ", klFlag,
             unterschriftText(g.AktKlasse.text(KlassenSatz::K_LEITUNG), g.AktKlasse.text(KlassenSatz::K_LEITUNG_TITEL)));
}

// ---------------------------------------------------------------- subjects and grades

namespace {

// The notes a template carries for the marks "*" (religion) and "**" (religion on the
// per-field cards, the vocational branches): a mark goes on the card only with its note.
struct Fussnoten {
    // Set by FaecherMarken before any grade text is filled in, and only read afterwards.
    bool eins = false, zwei = false;
};

// The confession in brackets after the religion subject.
QString bekenntnis(const ZeugnisKontext& k)
{
    // The short form comes from the religion/ethics choice and the confession fields, e.g. " (rk)"
    // when RelKuerzel returns "rk".
    return QStringLiteral(" (") + RelKuerzel(feld(k, SchuelerSatz::RELIGION_ETHIK), feld(k, SchuelerSatz::BEKENNTNIS))
           + QLatin1Char(')');
}

// Line i of the template owns the mark pair FachI/NoteI, so a line is always filled as a pair.
void zeile(ZeugnisKontext& k, int i, const QString& fach, const QString& note)
{
    k.TextMarkeSetzen(QStringLiteral("Fach%1").arg(i), fach);
    k.TextMarkeSetzen(QStringLiteral("Note%1").arg(i), note);
}

// A line without a grade prints the dashes of a grade not given ("-"), so that every empty
// grade of a card has the same length whatever the form's grade width.
QString leereNote(const ZeugnisKontext& k) { return noteText(k, QStringLiteral("-"), false); }

// Slots count from 1; positions outside the pupil's subject table give an empty string, which
// never matches the blank code "   ".
QString slot(const ZeugnisKontext& k, int i) { return i >= 1 && i <= k.FspFaecher.size() ? k.FspFaecher.at(i - 1) : QString(); }

// Whether slot 1 of the pupil's table is ethics: its code, or the code for religion or
// ethics while the pupil takes ethics.
bool ethikAufZeile1(const ZeugnisKontext& k)
{
    const QString code = trim(slot(k, 1));
    // A generic "R/E" slot counts as ethics only through the pupil's own choice field.
    return code == QLatin1String("Eth")
           || (code == QLatin1String("R/E") && trim(feld(k, SchuelerSatz::RELIGION_ETHIK)) == QLatin1String("Eth"));
}

// Line 1 of a template names religion around the short-form mark ("Religionslehre («Rel»)"):
// for an ethics grade the cell holds "Ethik" alone, so that the grade stands beside the
// subject it was given in.
void zeile1AlsEthik(ZeugnisKontext& k)
{
    richtext::TextFlow& f = k.dok.dokument().body();
    int id = 0;
    // As in markeZwischenBlanks, the field is found by its placeholder text, so this must run
    // while "Rel" is still unfilled.
    for (const richtext::TextFlow::FieldSpan& sp : f.fields())
        if (f.FeldText(sp.id) == QLatin1String("Rel")) {
            id = sp.id;
            break;
        }
    k.TextMarkeSetzen(QStringLiteral("Rel"), QStringLiteral("Ethik"));
    // A mark outside a table, or missing, only gets the text "Ethik"; the trimming below needs a
    // table cell.
    const int t = id == 0 ? 0 : f.tableAt(f.FeldAnfang(id) - 1);
    if (t == 0)
        return;
    const int anfang = f.FeldAnfang(id) - 1;
    const int ende = f.FeldEnde(id);
    const QTextTableCell zelle = f.table(t)->cellAt(anfang);
    if (!zelle.isValid())
        return;
    const int zellEnde = zelle.lastCursorPosition().position();
    // The cell's tail after the field is cut first; this leaves the positions before the field
    // unchanged, so `anfang` and `zellAnfang` are still right for the second cut.
    if (zellEnde > ende)
        f.replaceRange(ende, zellEnde - ende, QString());
    const int zellAnfang = zelle.firstCursorPosition().position();
    if (anfang > zellAnfang)
        f.replaceRange(zellAnfang, anfang - zellAnfang, QString());
}

// Grade lines 1..n of the Gymnasium and Realschule forms: the subject names stand in the
// template; line 1 carries the religion short form, or names ethics.
void notenzeilenGyRs(ZeugnisKontext& k, int n)
{
    // Part 3 holds one grade character per line, read with Zeichen at position i.
    const QString noten = k.teil(3);
    const QMap<int, int> wahlfaecher = WahlfaecherAufFestenZeilen(k);
    const QMap<int, int> wahlpflicht = WahlpflichtAufFestenZeilen(k);
    // The elective text is read only when some compulsory elective has a named line of its own.
    const QString t4 = wahlpflicht.isEmpty() ? QString() : WpflZeilenGelesen(k.teile[4], ViertesKurs(k.g));
    for (int i = 1; i <= n; ++i) {
        QString note;
        if (wahlfaecher.contains(i)) {
            note = noteText(k, Zeichen(k.teil(5), wahlfaecher.value(i)), false);
        } else if (wahlpflicht.contains(i)) {
            // Each elective place takes four characters, three of code and one of grade, so place
            // v has its grade at index 4v-1, e.g. place 2 at index 7.
            note = noteText(k, t4.mid(4 * wahlpflicht.value(i) - 1, 1), false);
        } else if (slot(k, i) == QLatin1String("   ")) {
            note = leereNote(k);
        } else {
            note = noteText(k, Zeichen(noten, i), false);
            if (i == 1 && ethikAufZeile1(k))
                zeile1AlsEthik(k);
            else if (i == 1)
                k.TextMarkeSetzen(QStringLiteral("Rel"), RelKuerzel(feld(k, SchuelerSatz::RELIGION_ETHIK),
                                                                    feld(k, SchuelerSatz::BEKENNTNIS)));
        }
        k.TextMarkeSetzen(QStringLiteral("Note%1").arg(i), note);
    }
}

// FachUndNote fills `fach` and `note` from the elective text in part 4, beginning at character
// `start` and `breite` wide, for the card kind in part 1.
void wahlpflichtZeile(ZeugnisKontext& k, int zeilenNr, int start, int breite)
{
    QString fach, note;
    FachUndNote(k.g, k.teile[4], k.teil(1), start, breite, fach, note);
    zeile(k, zeilenNr, fach, note);
}

// An elective line of the Gymnasium or Realschule card for row `platz` (1-4): the row's subject,
// or, where it prints on its own named line (WahlpflichtAufFestenZeilen), the filler of an
// empty row.
void gyRsWahlzeile(ZeugnisKontext& k, const QMap<int, int>& aufFesten, int zeilenNr, int platz)
{
    // A place already printed on its own named line prints as dashes here, so its grade never
    // appears twice.
    if (aufFesten.values().contains(platz))
        zeile(k, zeilenNr, StrichFueller(k.ZeichenFaecher), leereNote(k));
    else
        wahlpflichtZeile(k, zeilenNr, 4 * platz - 3, k.ZeichenFaecher);
}

} // namespace

QList<int> GymWahlPlaetze(const ZeugnisKontext& k)
{
    // The optional is dereferenced without a check, so WpflGedruckteZeilen must return a value for
    // part 4 of a Gymnasium card.
    return *WpflGedruckteZeilen(QStringLiteral("GY"), k.teile[4]);
}

namespace {

void gymnasium(ZeugnisKontext& k)
{
    const int n = k.FaecherzeilenGesamt;
    // The last two lines of the table are kept for the electives; the rest take the fixed subject
    // names of the template.
    notenzeilenGyRs(k, n - 2);
    const QList<int> wahl = GymWahlPlaetze(k);
    const QMap<int, int> aufFesten = WahlpflichtAufFestenZeilen(k);
    // Takes the first place unchecked, so the list of printed places must not be empty.
    gyRsWahlzeile(k, aufFesten, n - 1, wahl.first());
    if (wahl.size() > 1)
        gyRsWahlzeile(k, aufFesten, n, wahl.at(1));
    else
        zeile(k, n, StrichFueller(k.ZeichenFaecher), leereNote(k));
    if (ist(k.teil(1), "J")) {
        const QString folge = SprachfolgeBilden({feld(k, SchuelerSatz::FREMDSPRACHE1), feld(k, SchuelerSatz::FREMDSPRACHE2),
                                                 feld(k, SchuelerSatz::FREMDSPRACHE3), feld(k, SchuelerSatz::FREMDSPRACHE4)});
        // The language order is read two characters per language, e.g. F3 takes characters 4 and
        // 5.
        for (int i = 1; i <= 4; ++i)
            k.TextMarkeSetzen(QStringLiteral("F%1").arg(i), folge.mid(2 * i - 2, 2));
    }
    QString reife1, reife2;
    const QString ziel = k.teil(6);
    // Year 10 with any goal but "N" or "P" prints the entitlement to the upper stage; every other
    // card clears both marks.
    if (stufe(k) == 10 && !ist(ziel, "N") && !ist(ziel, "P")) {
        reife1 = (ist(feld(k, SchuelerSatz::GESCHLECHT), "M") ? u("Der Schüler") : u("Die Schülerin"))
                 + u(" ist damit zum Eintritt in die Qualifikationsphase der Oberstufe des Gymnasiums berechtigt;");
        reife2 = u("dies schließt den Nachweis eines mittleren Schulabschlusses ein.");
    }
    k.TextMarkeSetzen(QStringLiteral("Oberstufenreife1"), reife1);
    k.TextMarkeSetzen(QStringLiteral("Oberstufenreife2"), reife2);
}

void realschule(ZeugnisKontext& k)
{
    // The Realschule form has 27 fixed lines and one elective line, number 28, fed from place 1.
    notenzeilenGyRs(k, 27);
    gyRsWahlzeile(k, WahlpflichtAufFestenZeilen(k), 28, 1);
    // Only a J card of year 5 whose first suitability field is "1" prints the transfer sentence.
    const bool eignung = ist(k.teil(1), "J") && stufe(k) == 5 && ist(feld(k, SchuelerSatz::EIGNUNG1), "1");
    k.TextMarkeSetzen(QStringLiteral("EG"), eignung ? u("Die Noten in den Fächern Deutsch, Englisch und Mathematik "
                                                        "berechtigen zum Übertritt an das Gymnasium.")
                                                    : QStringLiteral(" "));
}

// A: religion, German and the primary grade and letter marks of the per-field cards.
void grundschulMarken(ZeugnisKontext& k, const Fussnoten& noten)
{
    const bool ethik = ist(trim(feld(k, SchuelerSatz::RELIGION_ETHIK)), "Eth");
    QString rel = ReligionName(k);
    if (!ethik)
        rel += bekenntnis(k);
    const QString vorlage = trim(k.Vorlagenname());
    // The "**" mark needs the template to carry note 2; primary-school templates ("Z_GS_...") and
    // the two named Volksschule templates never show it beside religion.
    if (noten.zwei && vorlage.left(5) != QLatin1String("Z_GS_") && vorlage != QLatin1String("Z_VS_U4B.rtf")
        && vorlage != QLatin1String("Z_VS_J3B.rtf"))
        rel += QStringLiteral(" **");
    // A field caption and the grade table may both name religion and German: each place gets
    // the pupil's subject (a template without a second place passes the second set over).
    k.TextMarkeSetzen(QStringLiteral("Rel"), rel);
    k.TextMarkeSetzen(QStringLiteral("Rel"), rel);

    const QString deutschName = DeutschName(k);
    k.TextMarkeSetzen(QStringLiteral("Deutsch_Zweit"), deutschName);
    k.TextMarkeSetzen(QStringLiteral("Deutsch_Zweit"), deutschName);

    // Cards without the primary grade marks end here, before the N and A marks and the sub-items
    // are filled.
    if (!k.wahl.notenMarken)
        return;
    // Only "Z_GS" templates print these grades as digits; every other template passes `false`.
    const bool ziffer = NotenTabelleInZiffern(k);
    const QString zeichen = k.teil(3);
    // N1 to N8 take grade characters 1 to 8 of part 3.
    for (int i = 1; i <= 8; ++i)
        k.TextMarkeSetzen(QStringLiteral("N%1").arg(i), noteText(k, Zeichen(zeichen, i), ziffer));
    // A letter mark not given prints as nothing, as a grade not given does; "-" is the dash.
    for (int i = 1; i <= 7; ++i) {
        // A1 to A7 take characters 24 to 30 of part 3.
        const QString a = Zeichen(zeichen, 23 + i);
        k.TextMarkeSetzen(QStringLiteral("A%1").arg(i), a == QLatin1String("-")                                ? u("---")
                                                         : a == QLatin1String(".") || a == QLatin1String("?") ? QString()
                                                                                                                : a);
    }
    UnterpunkteEinfuegen(k, k.Feldlayout);
}

// B: the subject lines of the subject table.
int fachzeilen(ZeugnisKontext& k, const Fussnoten& fussnoten)
{
    // A U card of year 4 always fills eight lines, whatever the size of the pupil's subject table.
    int anzahl = k.FspAnzahl;
    if (ist(k.teil(1), "U") && stufe(k) == 4)
        anzahl = 8;
    const QString fueller = StrichFueller(k.ZeichenFaecher - 3);
    const QString relEth = trim(feld(k, SchuelerSatz::RELIGION_ETHIK));
    const QString noten = k.teil(3);
    bool relOhneNote = true;
    // Lines past `anzahl`, up to the template's line count, get dashes and an empty grade.
    for (int i = 1; i <= k.wahl.fachzeilen; ++i) {
        const QString code = slot(k, i);
        QString fach = fueller, note = leereNote(k);
        if (i <= anzahl && code != QLatin1String("   ")) {
            QString suche = code;
            if (i == 1 && code == QLatin1String("R/E"))
                suche = relEth == QLatin1String("Eth") ? u("Eth") : u("Rel");
            fach = Berichtsname(k, suche);
            if (fach.isEmpty())
                fach = trim(code);
            note = noteText(k, Zeichen(noten, i), false);
        }
        if (i == 1) {
            // The confession and its footnote mark belong beside a subject, never beside the
            // dashes of a line the table leaves empty.
            // The footnote mark only where the card carries its note.
            const QString stern = fussnoten.eins ? u(" *") : QString();
            if (fach != fueller && code == QLatin1String("R/E") && relEth == QLatin1String("Eth"))
                fach += stern;
            else if (fach != fueller)
                fach += bekenntnis(k) + stern;
            // A grade made only of dashes counts as no grade, e.g. "---" leaves relOhneNote true.
            const bool nurStriche = !note.isEmpty() && note.count(QLatin1Char('-')) == note.size();
            if (!note.isEmpty() && !nurStriche)
                relOhneNote = false;
        } else if (trim(code) == QLatin1String("Eth") && !relOhneNote) {
            fach = fueller;
        }
        zeile(k, i, fach, note);
    }
    // Returns the line count used, which the U card's average in FaecherMarken reads.
    return anzahl;
}

// Both tests read only the three code characters of a four-character elective place.
bool kuMu(const QString& s) { return KunstOderMusik(s.left(3)); }
bool leer(const QString& s) { return s.left(3) == QLatin1String("   "); }

bool mitZweigSchnitt(const ZeugnisKontext& k) { return MitZweigSchnitt(k.g); }

} // namespace

bool KunstOderMusik(const QString& code)
{
    const QString c = trim(code);
    // Matches "Ku" and "Mu" in any case after trimming, e.g. " mu" counts as music.
    return c.compare(QLatin1String("Ku"), Qt::CaseInsensitive) == 0 || c.compare(QLatin1String("Mu"), Qt::CaseInsensitive) == 0;
}

WpflKurs ViertesKurs(const VlGlobal& g)
{
    // Pairs the fourth elective's course field with a test that accepts only codes found in the
    // subject file; the lambda holds `g` by reference, so it must not outlive `g`.
    return {WpflKursfeld(g), [&g](const QString& code) { return FachIndex(g, code) >= 1; }};
}

bool MitZweigSchnitt(const VlGlobal& g)
{
    // An average across the branches is shown only below year 10 and when the fifth suitability
    // field is not 1.
    return val(g.AktSchueler.text(SchuelerSatz::EIGNUNG5)) != 1 && g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) < 10;
}

QString ViertesWahlpflichtfachStrittigText(const WpflViertes& v)
{
    if (!v.strittig)
        return QString();
    // Reports all three values only for a disputed fourth elective; otherwise the text is empty.
    return u("die vierte Zeile der Wahlpflichtfächer nennt „%1“ mit der Note „%2“, das Wahlpflichtfach 4 der "
             "Unterrichtsdaten (WAHLPFLICHTF4) nennt „%3“")
        .arg(v.zeilencode, v.note, v.kursfeld);
}

QList<ZweigPlatz> ZweigPlaetze(const ZeugnisKontext& k)
{
    const QString t4 = WpflZeilenGelesen(k.teile[4], ViertesKurs(k.g));
    QList<ZweigPlatz> aus;
    // With the average, art and music places come first and the other graded places follow, e.g.
    // places "Tec3","Ku 2","    ","Soz1" give Ku (2), Tec (1), Soz (4); without it the order stays
    // Tec, Ku, Soz.
    if (mitZweigSchnitt(k)) {
        bool mitKuMu = false;
        for (int s = 0; s < 4; ++s)
            if (kuMu(t4.mid(4 * s, 4))) {
                aus << ZweigPlatz{s + 1, t4.mid(4 * s, 4)};
                mitKuMu = true;
            }
        // When there is no art or music place, a blank place with slot 0 becomes the first entry,
        // except in class kind "UE".
        if (!mitKuMu && klassenart(k) != QLatin1String("UE"))
            aus << ZweigPlatz{0, QStringLiteral("    ")};
        for (int s = 0; s < 4; ++s)
            if (!kuMu(t4.mid(4 * s, 4)) && !leer(t4.mid(4 * s, 4)))
                aus << ZweigPlatz{s + 1, t4.mid(4 * s, 4)};
    } else {
        for (int s = 0; s < 4; ++s)
            if (!leer(t4.mid(4 * s, 4)))
                aus << ZweigPlatz{s + 1, t4.mid(4 * s, 4)};
    }
    return aus;
}

// Compares only the first four characters of the trimmed template name.
bool NotenTabelleInZiffern(const ZeugnisKontext& k) { return trim(k.Vorlagenname()).left(4) == QLatin1String("Z_GS"); }

QList<Wahlplatz> Wahlpflichtplaetze(ZeugnisKontext& k)
{
    QList<Wahlplatz> aus;
    // A place is taken only with a non-empty code other than "G+S"; its grade is the fourth
    // character, or a blank when the text is shorter.
    const auto hinzu = [&](int platz, const QString& text) {
        const QString code = trim(text.left(3));
        if (!code.isEmpty() && code != QLatin1String("G+S"))
            aus << Wahlplatz{platz, code, text.size() >= 4 ? text.at(3) : QChar(u' ')};
    };
    const QString t4 = WpflZeilenGelesen(k.teile[4], ViertesKurs(k.g));
    if ((ist(k.Schulart, "VS") || ist(k.Schulart, "SVS")) && k.wahl.zweigzeilen > 0) {
        // The card's order, each place as the entry window shows it; then the places the
        // card's order leaves out, so that a graded row the card would not print is missed.
        QList<int> plaetze;
        // Slot 0 marks a blank place with no row behind it and is skipped, as is a slot met twice.
        for (const ZweigPlatz& p : ZweigPlaetze(k))
            if (p.slot > 0 && !plaetze.contains(p.slot))
                plaetze << p.slot;
        // Appending every remaining place up to WpflZeilenHoechstens puts each row in the list
        // once, even one the card's order leaves out.
        for (int p = 1; p <= WpflZeilenHoechstens; ++p)
            if (!plaetze.contains(p))
                plaetze << p;
        for (const int p : std::as_const(plaetze))
            hinzu(p, t4.mid(4 * p - 4, 4));
        return aus;
    }
    // Other schools take places 1 to 4 in their stored order.
    for (int p = 1; p <= 4; ++p)
        hinzu(p, t4.mid(4 * p - 4, 4));
    return aus;
}

namespace {

// C: the branch lines of the compulsory electives, with their caption and average grade.
void zweigzeilen(ZeugnisKontext& k, const Fussnoten& fussnoten)
{
    const QString stern = fussnoten.zwei ? u(" **") : QString();
    // Part 4 is replaced below while the lines are filled and is restored from this copy at the
    // end.
    const QString gesichert = k.teile[4];
    const QList<ZweigPlatz> plaetze = ZweigPlaetze(k);
    QString neu;
    for (const ZweigPlatz& p : plaetze)
        neu += p.text;
    // The card holds four places of four characters, 16 in all; places past that are reported
    // below.
    QString t4 = textwerk::aufBreite(neu, 16);
    if (mitZweigSchnitt(k)) {
        // What the new order pushes past the four plaetze does not reach the card; say so.
        for (int p = 16; p + 3 <= neu.size(); p += 4)
            if (!leer(neu.mid(p, 4)))
                k.hinweise << u("Das Wahlpflichtfach %1 findet auf dem Zeugnis keinen Platz und wird nicht gedruckt.")
                                  .arg(trim(neu.mid(p, 3)));

        // A code the subject file lacks prints dashes on its line and counts in no average.
        int n = 0, summe = 0;
        for (int s = 0; s < 4; ++s) {
            const QString sl = t4.mid(4 * s, 4);
            const QChar z = sl.at(3);
            // Only places with a code known to the subject file, no art or music, and a grade
            // digit 1 to 9 count.
            if (!leer(sl) && !kuMu(sl) && z >= QLatin1Char('1') && z <= QLatin1Char('9') && FachIndex(k.g, sl.left(3)) >= 1) {
                ++n;
                summe += z.digitValue();
            }
        }
        QString titel, note;
        if (n == 0) {
            note = leereNote(k);
            titel = u("Berufsorientierende(r) Zweig(e)") + stern;
        } else {
            const double a = double(summe) / n;
            // An exact half rounds down and everything else to the nearest whole, e.g. 2 and 3
            // give 2.5 and so 2, while 2, 3 and 3 give 2.67 and so 3.
            int g = std::floor(a) + 0.5 == a ? int(std::floor(a)) : int(std::lround(a));
            titel = (n > 1 ? u("Berufsorientierende Zweige") : u("Berufsorientierender Zweig")) + stern;
            // Grade characters above 6 can average past the grade words; such a value gets
            // the dash entry rather than a look-up past the table.
            if (g < 0 || g > 8)
                g = 0;
            const QString wort = k.g.NotenWorte[size_t(g)];
            // Z and U cards take the first three characters of the grade word, every other card
            // the rest from index 3.
            note = ist(k.teil(1), "Z") || ist(k.teil(1), "U") ? wort.left(3) : wort.mid(3);
        }
        k.TextMarkeSetzen(QStringLiteral("BoZ_E"), titel);
        k.TextMarkeSetzen(QStringLiteral("BoZ"), note);
    }
    k.teile[4] = t4;
    for (int z = 1; z <= k.wahl.zweigzeilen; ++z)
        wahlpflichtZeile(k, z + 13, 4 * z - 3, k.ZeichenFaecher - 3);
    // Later steps read part 4 in its saved form, not in the reordered form.
    k.teile[4] = gesichert;
}

// D: the additional elective lines of the electives the subject file marks "N".
void zusatzzeilen(ZeugnisKontext& k)
{
    QString codes, noten, kopie = k.teil(5);
    const int zeilen = WahlfachZeilen(k.wahl.zusatzzeilen);
    // PruefeFach fills `codes` and `noten` for `zeilen` lines, working on a copy so part 5 itself
    // stays unchanged.
    PruefeFach(k.g, codes, noten, kopie, zeilen);
    codes = textwerk::aufBreite(codes, 3 * zeilen);
    const QString art = k.teil(1);
    for (int z = 1; z <= zeilen; ++z) {
        const QString code = codes.mid(3 * z - 3, 3);
        QString fach = StrichFueller(k.ZeichenFaecher - 3), note = leereNote(k);
        if (!trim(code).isEmpty()) {
            note = noteText(k, Zeichen(noten, z), false);
            const int pos = FachIndex(k.g, code);
            fach = trim(code);
            // When the subject is found, AktFach supplies the first report line for Z/U or for
            // J/A/E cards; other kinds, or an empty line, keep the trimmed code.
            if (pos >= 1 && SatzAnStelle(k.g, ZeigerArt::Faecher, pos, k.g.AktFach)) {
                if (ist(art, "Z") || ist(art, "U"))
                    fach = trim(k.g.AktFach.text(FachSatz::F_ZZ_ZEILE1));
                else if (ist(art, "J") || ist(art, "A") || ist(art, "E"))
                    fach = trim(k.g.AktFach.text(FachSatz::F_JZ_ZEILE1));
                if (fach.isEmpty())
                    fach = trim(code);
            }
        }
        zeile(k, z + 17, fach, note);
    }
}

} // namespace

std::optional<QStringList> Unterpunkte(ZeugnisKontext& k, const F_Einst_Block& block)
{
    // The name is read before the key test; value gives an empty string for a missing key, so
    // nothing is read that way.
    const QString name = block.Werte.value(QStringLiteral("unterpunkteBlock"));
    if (!block.Werte.contains(QStringLiteral("unterpunkteBlock")))
        return std::nullopt;
    F_Einst_Block unter;
    if (!LiesEinstellungen(k.g, name, unter))
        return std::nullopt;
    // A part 2 ending in "RZ" selects the "DZ_" names, any other value the "D_" names.
    const QString praefix = k.teil(2).right(2) == QLatin1String("RZ") ? u("DZ_") : u("D_");
    QStringList namen;
    // Names are collected from 1 up to the first missing number, so D_1, D_2 and D_4 yield only
    // two names.
    for (int n = 1; unter.Werte.contains(praefix + QString::number(n)); ++n)
        namen << unter.Werte.value(praefix + QString::number(n));
    return namen;
}

void UnterpunkteEinfuegen(ZeugnisKontext& k, const F_Einst_Block& block)
{
    const std::optional<QStringList> namen = Unterpunkte(k, block);
    // No block or no settings leaves every DUP mark untouched; otherwise DUP1 onward get the names
    // in order.
    for (int n = 1; namen && n <= namen->size(); ++n)
        k.TextMarkeSetzen(QStringLiteral("DUP%1").arg(n), namen->at(n - 1));
}

void FaecherMarken(ZeugnisKontext& k)
{
    // Gymnasium and Realschule fill fixed-form grade tables and return here; schools other than VS
    // and SVS set no subject marks at all.
    if (ist(k.Schulart, "GY")) {
        gymnasium(k);
        return;
    }
    if (ist(k.Schulart, "RS")) {
        realschule(k);
        return;
    }
    if (!ist(k.Schulart, "VS") && !ist(k.Schulart, "SVS"))
        return;
    // Which notes the template carries, read before any grade text ("*) keine Note") is in.
    const Fussnoten fussnoten{TraegtFussnote(k.dok.dokument().body(), 1), TraegtFussnote(k.dok.dokument().body(), 2)};
    // Cards with three remark blocks skip the religion, German and primary marks and start with
    // the subject lines.
    if (!k.wahl.dreiBemerkBloecke)
        grundschulMarken(k, fussnoten);
    const int anzahl = fachzeilen(k, fussnoten);
    if (k.wahl.zweigzeilen > 0)
        zweigzeilen(k, fussnoten);
    if (k.wahl.zusatzzeilen > 0)
        zusatzzeilen(k);
    if (ist(k.teil(1), "U")) {
        // The U card's average covers the `anzahl` lines filled in by fachzeilen.
        k.TextMarkeSetzen(QStringLiteral("G_D_S"), SchnittDMHSU(k.FspFaecher, anzahl, k.teil(3)));
        static const char* const ziele[] = {"einer Mittelschule", "einer Mittelschule und einer Realschule",
                                            "einer Mittelschule, einer Realschule und eines Gymnasiums"};
        const long long z = val(feld(k, SchuelerSatz::EIGNUNG1));
        // The first suitability field picks one of three school groups by its value 0 to 2; any
        // other value leaves the mark empty.
        k.TextMarkeSetzen(QStringLiteral("H_R_G"), z >= 0 && z <= 2 ? u(ziele[z]) : QString());
    }
}

} // namespace velto::render

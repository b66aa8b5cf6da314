// The mark-filling steps on documents in memory: the head, the wording and signatures, and
// the subject and grade lines, each against a small data set.
#include "RenderFixture.h"

#include "records/Saetze.h"
#include "records/Texte.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Stapeldruck.h"
#include "reporttext/Textwerk.h"

#include <QRegularExpression>

using namespace velto;
using namespace velto::testing;
using render::ZeugnisKontext;

namespace {

// googletest takes ownership of the GUI environment and sets it up before the first test of the
// program; the returned pointer is kept only so the registration runs at load time.
const auto* gui = ::testing::AddGlobalTestEnvironment(new GuiUmgebung);

// One run on a mark document: the context as the start data leave it, set by hand.
struct Lauf {
    // dok must be constructed before k, because k is handed a reference to it; members are
    // initialised in declaration order, so dok has to stay declared above k.
    Lauf(VlGlobal& g, const QStringList& marken) : dok(marken), k(g, dok)
    {
        // The steps read the report parts from the context's own copy; Zweigzeilen relies on this
        // when it checks afterwards that teile[4] still holds the case's input.
        k.teile = g.ZeugnisTeile;
        k.Schulart = textwerk::trim(g.AktSchule.text(SchulSatz::S_SCHULART));
        k.SchulName1 = textwerk::rtrim(g.AktSchule.text(SchulSatz::S_AMTL_BEZ1));
        k.SchulName2 = textwerk::rtrim(g.AktSchule.text(SchulSatz::S_AMTL_BEZ2));
        k.Schulort = textwerk::rtrim(g.AktSchule.text(SchulSatz::S_ORT));
        // A fixed date text keeps the wording expectations stable, e.g. Ort_Datum becomes
        // "Beispielstadt, 29. Juli 2016" from the fixture's school place.
        k.ZeugnisDatumText = u("29. Juli 2016");
        // Only the code "M" yields the male form; "W", a blank or any other code gives "die
        // Schülerin ".
        k.DenDieSchueler = g.AktSchueler.text(SchuelerSatz::GESCHLECHT) == QLatin1String("M") ? u("den Schüler ")
                                                                                             : u("die Schülerin ");
        k.ZeichenFaecher = 10;
        k.ZeichenNoten = 4;
        // Must come last: it records which fields of the document are marks at this moment, and
        // NurDieFelderDerVorlageSindMarken shows that fields added later are never treated as
        // marks.
        k.MarkenMerken();
    }
    // Reads a mark's current text from the document by name, so a test can write l["Legas"]; a
    // mark no step touched still reads as its own name.
    QString operator[](const char* name) const { return dok.wert(u(name)); }

    MarkenDokument dok;
    ZeugnisKontext k;
};

// One class 8a, led by a woman (Berger, StRin), with one pupil, Anna Maria Ott; each test changes
// the loaded records in g before it builds a Lauf.
class Marken : public RenderFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first; the records below go into its builder b, and laden() loads
        // them into g.
        RenderFixture::SetUp();
        KlassenSatz* kl = b.klasse(u("8a"), 8);
        kl->setText(KlassenSatz::K_ZEUGNISNAME, u("08a"));
        kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        kl->setText(KlassenSatz::K_LEITUNG_TITEL, u("StRin"));
        kl->setText(KlassenSatz::K_LEITER_GESCHL, u("W"));
        SchuelerSatz* s = b.schueler(u("8a"), u("Ott"), u("Anna"), u("W"));
        s->setText(SchuelerSatz::VORNAMEN, u("Anna Maria"));
        // Stored as day, month and year digits; the head test expects "5. März 2002" from it.
        s->setText(SchuelerSatz::GEBURTSDATUM, u("05032002"));
        // The padded place checks that the head prints it without its blanks: GeburtsOrt reads
        // "Neustadt".
        s->setText(SchuelerSatz::GEBURTSORT, u("  Neustadt "));
        s->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        // The class can be chosen only once the data are loaded.
        laden();
        waehlen(u("8a"));
    }

    // These helpers write straight into g's current records, so each case sees its own values; a
    // value a case does not set is left over from the case before.
    void schulart(const char* s) { g.AktSchule.setText(SchulSatz::S_SCHULART, u(s)); }
    void klassenart(const char* a) { g.AktKlasse.setText(KlassenSatz::K_ART, u(a)); }
    // Report part 1 carries the letter the cases name as art: J, Z, A, E or U.
    void art(const char* a) { g.ZeugnisTeile[1] = u(a); }
    void setze(SchuelerSatz::Feld f, const char* w) { g.AktSchueler.setText(f, u(w)); }
};

// Mark names match exactly as spelled, so "SchulTyp1" and "SchulTYP2" are two separate marks; each
// case compares only the marks it lists.
const QStringList kopf = {"Zusatz", "Zusatz2", "Schulname", "SchulTyp1", "SchulTYP2", "Schulort", "Ausbild_Richt",
                          "WPF", "NameVorname", "NameVorname2", "GeburtsDatum", "Geburtsdatum2", "Schuljahr",
                          "Schuljahr2", "GeburtsOrt", "MKlasse", "SchulStufe", "Legas", "Jahr", "Klasse", "SBJ",
                          "Jahrgangsstufe", "Jg", "Eingangsstufe"};

} // namespace

// An expected value equal to the mark's own name, such as "SchulTyp1" or "Jahrgangsstufe", means
// KopfMarken left that mark as it was.
TEST_F(Marken, KopfFuerJedeSchulart)
{
    struct Fall {
        const char *schulart, *klassenart, *art, *ausbildung;
        bool zweitschrift;
        QMap<QString, QString> erwartet;
    };
    const Fall faelle[] = {
        {"VS", "MK", "J", "", false,
         {{"Zusatz", ""}, {"Zusatz2", ""}, {"Schulname", u("Grund- und Mittelschule am Anger")},
          {"SchulTyp1", "SchulTyp1"}, {"Schulort", "Beispielstadt"}, {"Ausbild_Richt", "Ausbild_Richt"},
          {"WPF", "WPF"}, {"NameVorname", "Anna Maria Ott"}, {"NameVorname2", "Anna Maria Ott"},
          {"GeburtsDatum", u("5. März 2002")}, {"Geburtsdatum2", u("5. März 2002")}, {"Schuljahr", "2015/16"},
          {"GeburtsOrt", "Neustadt"}, {"MKlasse", "Mittlere - Reife - Zug"}, {"SchulStufe", ""},
          {"Legas", ""}, {"Jahr", "2016"}, {"Klasse", "8a"}, {"Jahrgangsstufe", "Jahrgangsstufe"}, {"Jg", "8"},
          {"Eingangsstufe", ""}}},
        {"VS", "FLEX", "Z", "", true,
         {{"Zusatz", "*** Zweitschrift ***"}, {"Zusatz2", "*** Zweitschrift ***"}, {"MKlasse", ""},
          {"Jahrgangsstufe", "Schulbesuchsjahr"}, {"Jg", "3"}, {"Eingangsstufe", "Eingangsstufe"}, {"SBJ", "3"}}},
        {"GY", "", "J", "HG", false,
         {{"Ausbild_Richt", u("die Schülerin des Humanistischen Gymnasiums")},
          {"Klasse", "8a des Humanistischen Gymnasiums"}, {"WPF", "WPF"}}},
        {"GY", "", "Z", "XX", false, {{"Ausbild_Richt", u("die Schülerin des Gymnasiums")}, {"Klasse", "8a"}}},
        {"RS", "", "J", "2F", false, {{"WPF", "IIF "}, {"Ausbild_Richt", "Ausbild_Richt"}}},
        {"SVS", "", "A", "DFA", false,
         {{"SchulTyp1", "die Schule zur Lernförderung"}, {"SchulTYP2", "der Schule zur Lernförderung"},
          {"SchulStufe", "Hauptschulstufe"}, {"Jg", "1A"}}},
        {"SVS", "", "J", "", false, {{"SchulTyp1", "SchulTyp1"}, {"SchulTYP2", "SchulTYP2"}}},
    };
    for (const Fall& f : faelle) {
        schulart(f.schulart);
        klassenart(f.klassenart);
        art(f.art);
        setze(SchuelerSatz::AUSBILDUNGSR, f.ausbildung);
        // Part 23 is "3" in every case; the FLEX case shows it in Jg and SBJ, while the MK case
        // prints the class's 8 in Jg.
        g.ZeugnisTeile[23] = u("3");
        // -1 marks a second copy and 0 a normal one; only the FLEX case therefore expects "***
        // Zweitschrift ***" in both Zusatz marks.
        g.zustand<Stapeldruck>().AlsZweitschrift = f.zweitschrift ? -1 : 0;
        // A fresh document and context for each case, so values filled by the previous case cannot
        // be read as results of this one.
        Lauf l(g, kopf);
        render::KopfMarken(l.k);
        for (auto it = f.erwartet.cbegin(); it != f.erwartet.cend(); ++it)
            EXPECT_EQ(l.dok.wert(it.key()), it.value()) << f.schulart << " " << f.klassenart << ": " << it.key().toStdString();
    }
}

TEST_F(Marken, KopfSonderfaelle)
{
    // A special school that is a support centre, grade 3: the mended wording, primary stage.
    schulart("SVS");
    // Art A together with a school name containing "Förderzentrum" swaps the generic
    // special-school wording for the support-centre wording checked below.
    art("A");
    g.AktSchule.setText(SchulSatz::S_AMTL_BEZ1, u("Sonderpädagogisches Förderzentrum Nord"));
    // Grade 3 gives the primary stage; in the first test the same school type and art gave
    // "Hauptschulstufe".
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 3);
    {
        Lauf l(g, kopf);
        render::KopfMarken(l.k);
        EXPECT_EQ(l["SchulTyp1"], u("das Sonderpädagogische Förderzentrum"));
        EXPECT_EQ(l["SchulTYP2"], u("dem Sonderpädagogischen Förderzentrum"));
        EXPECT_EQ(l["SchulStufe"], u("Grundschulstufe"));
    }
    // Reading and spelling: each flag alone, both (the second sentence wins), a blank birth date,
    // the letter-spaced call name from the report form.
    struct L {
        const char *f25, *f26, *legas;
    };
    // Parts 25 and 26 are the two flags; when both are "1", the sentence of part 26 is printed,
    // and both "0" leave Legas empty.
    const L legas[] = {{"1", "0", "Die Rechtschreibleistungen wurden nicht bewertet."},
                       {"0", "1", "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet."},
                       {"1", "1", "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet."},
                       {"0", "0", ""}};
    // Eight blanks as the birth date: the head must print an empty GeburtsDatum, not a formatted
    // date.
    setze(SchuelerSatz::GEBURTSDATUM, "        ");
    for (const L& f : legas) {
        g.ZeugnisTeile[25] = u(f.f25);
        g.ZeugnisTeile[26] = u(f.f26);
        Lauf l(g, kopf);
        // Set after the constructor, so these override whatever the start values were: the call
        // name alone ("Anna", not "Anna Maria") and the surname spaced out, giving "Anna   O t t".
        l.k.NurRufname = 1;
        l.k.NameGesperrt = 1;
        render::KopfMarken(l.k);
        EXPECT_EQ(l["Legas"], u(f.legas)) << f.f25 << f.f26;
        EXPECT_EQ(l["GeburtsDatum"], QString());
        EXPECT_EQ(l["NameVorname"], u("Anna   O t t"));
    }
}

TEST_F(Marken, WortlautUndUnterschriften)
{
    const QStringList marken = {"Die_Der", "Die_Der_2", u("Schüler_in"), "Sie_Er", "die_der_kl", "Bewerber_in",
                                "der_die", "S_BES_JAHR", "VBK", "ja_nein", "Z_Datum", "Ort_Datum", "SL_ER_IN",
                                "Vorsitzende_er", "vorsitzende_er", "KL_ER_IN", "gezSL", "SL_UNTERZ", "gezKL",
                                "KL_UNTERZ"};
    struct Fall {
        const char *geschlecht, *klassenart, *eignung6, *art, *ziel, *unterzeichner;
        int stufe;
        // Stored as the school's signature flag; a null character stands for no flag at all and is
        // written as an empty string.
        QChar unterschrift;
        QMap<QString, QString> erwartet;
    };
    const Fall faelle[] = {
        {"W", "PK", "4", "J", "N", "1", 10, QChar(10),
         {{"Die_Der", u("Die Schülerin")}, {"Die_Der_2", u("Die Schülerin")}, {u("Schüler_in"), u("Schülerin")},
          {"Sie_Er", "Sie"}, {"die_der_kl", u("die Schülerin")}, {"Bewerber_in", "Bewerberin"}, {"der_die", "die"},
          {"S_BES_JAHR", "14"}, {"VBK", "2"}, {"ja_nein", "nicht "}, {"Z_Datum", "29. Juli 2016"},
          {"Ort_Datum", "Beispielstadt, 29. Juli 2016"}, {"SL_ER_IN", "Schulleiterin"},
          {"Vorsitzende_er", "Die Vorsitzende"}, {"vorsitzende_er", "Vorsitzende"}, {"KL_ER_IN", "Klassenleiterin"},
          {"SL_UNTERZ", "Maier, Rektorin"}, {"gezSL", ""}, {"gezKL", "gez. Berger, StRin"}, {"KL_UNTERZ", ""}}},
        {"M", "PK", "7", "Z", "N", "0", 9, QChar(1),
         {{"Die_Der", u("Der Schüler")}, {"Sie_Er", "Er"}, {"Bewerber_in", "Bewerber"}, {"der_die", "der"},
          {"S_BES_JAHR", "7"}, {"VBK", "1"}, {"ja_nein", "ja_nein"}, {"SL_ER_IN", "Schulleiter"},
          {"Vorsitzende_er", "Der Vorsitzende"}, {"vorsitzende_er", "Vorsitzender"},
          {"gezSL", "gez. Huber, Rektor"}, {"SL_UNTERZ", ""}, {"KL_UNTERZ", "Berger, StRin"}, {"gezKL", ""}}},
        // Neither M nor W: the female forms of the first group, the male forms of the second.
        {" ", "", "4", "E", "P", "7", 8, QChar(11),
         {{"Die_Der", u("Die Schülerin")}, {"Sie_Er", "Sie"}, {"Bewerber_in", "Bewerber"}, {"der_die", "der"},
          {"S_BES_JAHR", "S_BES_JAHR"}, {"VBK", ""}, {"ja_nein", "-----"}, {"SL_ER_IN", "Schulleiter/in"},
          {"Vorsitzende_er", "Vorsitzende/in"}, {"SL_UNTERZ", ""}, {"gezSL", ""}, {"KL_UNTERZ", "Berger, StRin"}}},
        // Signatory 4 has no title; signatory 5 ("4") is a woman; a blank flag prints both "gez.".
        {"M", "", "", "J", "-", "3", 8, QChar(' '),
         {{"gezSL", "gez. Wolf"}, {"SL_ER_IN", "Schulleiter/in"}, {"gezKL", "gez. Berger, StRin"}}},
        {"M", "", "", "J", "-", "4", 8, QChar(0),
         {{"gezSL", "gez. Bauer, Lehrerin"}, {"SL_ER_IN", "Schulleiterin"}, {"KL_UNTERZ", ""}}},
    };
    // Every case sets each field the step reads, so nothing carries over between cases; only the
    // marks in erwartet are compared.
    for (const Fall& f : faelle) {
        setze(SchuelerSatz::GESCHLECHT, f.geschlecht);
        klassenart(f.klassenart);
        setze(SchuelerSatz::EIGNUNG6, f.eignung6);
        art(f.art);
        g.ZeugnisTeile[6] = u(f.ziel);
        // The signatory code picks who signs for the school: in these cases "1" gives Maier,
        // Rektorin, "0" Huber, Rektor, "3" Wolf without a title and "4" Bauer, Lehrerin.
        g.AktKlasse.setText(KlassenSatz::K_UNTERZEICHNER, u(f.unterzeichner));
        // Grades 10, 9 and 8 are chosen per case; the first two cases show S_BES_JAHR as 14 and 7,
        // and in the third it is left as its own name.
        g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, f.stufe);
        g.AktSchule.setText(SchulSatz::S_UNTERSCHRIFT, f.unterschrift.isNull() ? QString() : QString(f.unterschrift));
        Lauf l(g, marken);
        render::WortMarken(l.k);
        for (auto it = f.erwartet.cbegin(); it != f.erwartet.cend(); ++it)
            EXPECT_EQ(l.dok.wert(it.key()), it.value()) << f.geschlecht << f.unterzeichner << ": " << it.key().toStdString();
    }
}

TEST_F(Marken, OhneGezFeldDerNameUnterDerLinie)
{
    // With the flag empty and signatory "0", the head's name goes under the line, KL_UNTERZ stays
    // empty, and the class teacher keeps the "gez." form.
    g.AktSchule.setText(SchulSatz::S_UNTERSCHRIFT, QString());
    g.AktKlasse.setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
    Lauf l(g, {"SL_UNTERZ", "KL_UNTERZ", "gezKL"});
    render::WortMarken(l.k);
    EXPECT_EQ(l["SL_UNTERZ"], u("Huber, Rektor"));
    EXPECT_EQ(l["KL_UNTERZ"], QString());
    EXPECT_EQ(l["gezKL"], u("gez. Berger, StRin"));
}

TEST_F(Marken, UnbesetzteMarkenWerdenGeleert)
{
    Lauf l(g, {"Zusatz", "SchulTyp1", "Jahrgangsstufe", "Eingangsstufe", "Fach10", "Rel"});
    // A mark set to an empty text counts as set, so the clean-up does not list it in geleert().
    l.k.TextMarkeSetzen(u("Zusatz"), QString());
    l.k.TextMarkeSetzen(u("Rel"), u("Rel"));
    // The clean-up empties marks still showing their own name; this case shows that Jahrgangsstufe
    // and Eingangsstufe are kept, and so is Rel, which was set to its own name.
    l.k.UnbesetzteLeeren();
    EXPECT_EQ(l["SchulTyp1"], QString());
    EXPECT_EQ(l["Fach10"], QString());
    EXPECT_EQ(l["Jahrgangsstufe"], u("Jahrgangsstufe"));
    EXPECT_EQ(l["Eingangsstufe"], u("Eingangsstufe"));
    EXPECT_EQ(l["Rel"], u("Rel")); // set to its own name: the value stays
    // Only the marks the clean-up itself emptied are listed, in the order the document was given
    // them.
    EXPECT_EQ(l.k.geleert(), (QStringList{"SchulTyp1", "Fach10"}));
}

// Marks that a template line joins into a list: a separator stands only between two with
// text, whether a mark was set empty or left to the clean-up; separators in wording stay.
TEST_F(Marken, ListentrennerNurZwischenMarkenMitText)
{
    const QString unterricht = u("Unterricht in: «Rel»; «Deutsch_Zweit»");
    const QString dup = u("Teilbereiche im Fach Deutsch: «DUP1», «DUP2», «DUP3»");
    const QString rel = u("Religionslehre (rk) **");
    struct Fall {
        QString zeile;
        QList<QPair<QString, QString>> werte;
        QString erwartet;
    };
    // With nothing set, the clean-up empties both marks and the "; " between them goes too,
    // leaving "Unterricht in: ".
    const Fall faelle[] = {
        {unterricht, {}, u("Unterricht in: ")},
        {unterricht, {{u("Rel"), QString()}, {u("Deutsch_Zweit"), QString()}}, u("Unterricht in: ")},
        {unterricht, {{u("Rel"), QString()}, {u("Deutsch_Zweit"), u("Deutsch")}}, u("Unterricht in: Deutsch")},
        {unterricht, {{u("Rel"), rel}, {u("Deutsch_Zweit"), QString()}}, u("Unterricht in: ") + rel},
        {unterricht, {{u("Rel"), rel}}, u("Unterricht in: ") + rel},
        {unterricht, {{u("Rel"), rel}, {u("Deutsch_Zweit"), u("Deutsch als Zweitsprache")}},
         u("Unterricht in: ") + rel + u("; Deutsch als Zweitsprache")},
        {dup, {{u("DUP1"), u("Lesen")}, {u("DUP3"), u("Schreiben")}}, u("Teilbereiche im Fach Deutsch: Lesen, Schreiben")},
        {dup, {{u("DUP1"), u("Lesen")}, {u("DUP2"), u("Schreiben")}}, u("Teilbereiche im Fach Deutsch: Lesen, Schreiben")},
        {dup, {{u("DUP2"), u("Lesen")}}, u("Teilbereiche im Fach Deutsch: Lesen")},
        // Wording between marks is no separator; nor is one across paragraphs.
        {u("«Schulort», den «Datum»"), {{u("Datum"), u("29. Juli 2016")}}, u(", den 29. Juli 2016")},
        {u("«Rel»;\n«Deutsch_Zweit»"), {{u("Rel"), rel}}, rel + u(";\n")},
    };
    for (const Fall& fall : faelle) {
        render::SpeicherDokument dok;
        richtext::TextFlow& f = dok.dokument().body();
        // «Name» in the line is a mark.
        static const QRegularExpression marke(QStringLiteral("«([^»]+)»"));
        QString text = fall.zeile;
        // The guillemets are removed from the text, so each mark starts two characters earlier per
        // mark before it; in the first line, Rel starts at 15 in both forms, while Deutsch_Zweit
        // is at 22 in the line and at 20 in the text, hence weg.
        text.remove(u("«")).remove(u("»"));
        f.setText(text);
        int weg = 0;
        for (const QRegularExpressionMatch& m : marke.globalMatch(fall.zeile)) {
            // Turns the mark's name already in the text into a field covering it; the test needs a
            // positive result before it goes on.
            ASSERT_GT(f.FeldEinfuegen(int(m.capturedStart()) - weg, int(m.capturedLength(1)), QString()), 0);
            weg += 2;
        }
        ZeugnisKontext k(g, dok);
        // Recorded once every template field is in place and before any value is set.
        k.MarkenMerken();
        for (const auto& [name, wert] : fall.werte)
            k.TextMarkeSetzen(name, wert);
        // The clean-up runs before the separators are tidied, so separators next to marks the
        // clean-up emptied are dropped as well as those next to marks set empty.
        k.UnbesetzteLeeren();
        k.ListenTrennerBereinigen();
        EXPECT_EQ(f.text(), fall.erwartet) << fall.zeile.toStdString() << " " << fall.werte.size();
    }
}

// Marks are the template's fields, taken in field order: text the run puts in never counts
// as a mark, neither a value that is a mark name nor a field that came in after loading.
TEST_F(Marken, NurDieFelderDerVorlageSindMarken)
{
    render::SpeicherDokument dok;
    richtext::TextFlow& f = dok.dokument().body();
    f.setText(u("Fach Fach Note"));
    ASSERT_GT(f.FeldEinfuegen(0, 4, QString()), 0);
    ASSERT_GT(f.FeldEinfuegen(5, 4, QString()), 0);
    ASSERT_GT(f.FeldEinfuegen(10, 4, QString()), 0);
    ZeugnisKontext k(g, dok);
    k.MarkenMerken();
    // From here on the document changes after the marks were recorded: a leading blank, then a new
    // field at position 0 whose text is "Note".
    f.replaceRange(0, 0, u(" "));
    ASSERT_GT(f.FeldEinfuegen(0, 0, u("Note")), 0);
    k.TextMarkeSetzen(u("Fach"), u("Note"));
    k.TextMarkeSetzen(u("Note"), u("2"));
    // Traced: the new field still reads "Note", the first Fach field now reads "Note", the second
    // Fach field is untouched, and the template's Note field reads "2"; neither the value "Note"
    // nor the new field was taken as a mark.
    EXPECT_EQ(f.text(), u("Note Note Fach 2"));
    k.TextMarkeSetzen(u("Fach"), u("Fach"));
    // Later sets of Fach change nothing, whatever the value, and the second Fach field keeps its
    // text.
    k.TextMarkeSetzen(u("Fach"), u("3"));
    EXPECT_EQ(f.text(), u("Note Note Fach 2")); // each template field is filled once
}

namespace {
// Bounds are inclusive and each line gives a subject mark and a grade mark: 14 to 17 makes Fach14,
// Note14 through Fach17, Note17.
QStringList zeilenMarken(int von, int bis)
{
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << QStringLiteral("Fach%1").arg(i) << QStringLiteral("Note%1").arg(i);
    return l;
}
} // namespace

TEST_F(Marken, Zweigzeilen)
{
    // Filler shown where a subject line holds nothing; its grade mark then shows a dash entry, as
    // the cases expect.
    const QString f7 = render::StrichFueller(7);
    struct Fall {
        const char *teil4, *wpf4, *klassenart, *art, *eignung5;
        QMap<QString, QString> erwartet;
        const char* hinweis;
    };
    const Fall faelle[] = {
        // 2 and 3 average 2.5: the better grade. No art or music slot, not a UE class: an empty
        // first line.
        {"Tec2Wi 3", "", "", "J", "0",
         {{"BoZ_E", "Berufsorientierende Zweige **"}, {"BoZ", "gut"}, {"Fach14", f7}, {"Note14", "------------"},
          {"Fach15", "Technik"}, {"Note15", "gut"}, {"Fach16", "Wirtschaft"}, {"Note16", "befriedigend"},
          {"Fach17", f7}, {"Note17", "------------"}},
         ""},
        {"Tec2Wi 3Soz3", "", "", "Z", "0", {{"BoZ", " 3 "}, {"Note15", "2"}}, ""},
        // A UE class starts with the first used slot; 3, 4, 4, 4 average 3.75. The fourth row
        // and the course field name one subject.
        {"Tec3Wi 4Soz4Inf4", "Inf", "UE", "J", "0",
         {{"BoZ", "ausreichend"}, {"Fach14", "Technik"}, {"Fach17", "Informatik"}, {"Note17", "ausreichend"}}, ""},
        // Art and music come first and do not count.
        {"Tec1Ku 5", "", "", "J", "0",
         {{"BoZ_E", "Berufsorientierender Zweig **"}, {"BoZ", "sehr gut"}, {"Fach14", "Kunst"}, {"Note14", "mangelhaft"},
          {"Fach15", "Technik"}}, ""},
        {"Ku 2Mu 3", "", "", "J", "0", {{"BoZ_E", "Berufsorientierende(r) Zweig(e) **"}, {"BoZ", "------------"}}, ""},
        // Grade characters above 6 average past the grade words: the dash entry.
        {"Tec9Wi 9", "", "", "J", "0", {{"BoZ", "------------"}}, ""},
        // Four used slots and the empty first line: the fourth is told once, not printed.
        {"Tec2Wi 3Soz4Inf1", "Inf", "", "J", "0",
         {{"Fach15", "Technik"}, {"Fach17", "Soziales"}},
         "Das Wahlpflichtfach Inf findet auf dem Zeugnis keinen Platz und wird nicht gedruckt."},
        // EIGNUNG5 1: the used slots only, no caption or average; the fourth row, which holds
        // nothing, is the branch WAHLPFLICHTF4 names, as the entry window shows it.
        {"    Tec2", "Wi ", "", "J", "1",
         {{"BoZ", "BoZ"}, {"BoZ_E", "BoZ_E"}, {"Fach14", "Technik"}, {"Fach15", "Wirtschaft"}, {"Fach16", f7}}, ""},
        // A fourth row of its own stands beside another course field; without a grade no
        // question arises.
        {"    Tec2    Inf-", "Wi ", "", "J", "1", {{"Fach14", "Technik"}, {"Fach15", "Informatik"}, {"Fach16", f7}}, ""},
    };
    for (const Fall& f : faelle) {
        klassenart(f.klassenart);
        art(f.art);
        setze(SchuelerSatz::WAHLPFLICHTF4, f.wpf4);
        setze(SchuelerSatz::EIGNUNG5, f.eignung5);
        // Part 4 lists the branch subjects with their grade characters, e.g. "Tec2Wi 3" yields
        // Technik with gut and Wirtschaft with befriedigend in the J case, and "2" in the Z case.
        g.ZeugnisTeile[4] = u(f.teil4);
        // The template carries the note the branch caption's mark points to.
        Lauf l(g, QStringList{"**)", "BoZ_E", "BoZ"} + zeilenMarken(14, 17));
        // The branch layout with four lines, Fach14 to Fach17, set after the constructor so it is
        // in effect when FaecherMarken runs.
        l.k.wahl.dreiBemerkBloecke = true;
        l.k.wahl.zweigzeilen = 4;
        render::FaecherMarken(l.k);
        for (auto it = f.erwartet.cbegin(); it != f.erwartet.cend(); ++it)
            EXPECT_EQ(l.dok.wert(it.key()), it.value()) << f.teil4 << ": " << it.key().toStdString();
        // An empty hinweis string means the step must collect no note at all; otherwise exactly
        // that one note.
        EXPECT_EQ(l.k.hinweise, *f.hinweis ? QStringList{u(f.hinweis)} : QStringList()) << f.teil4;
        EXPECT_EQ(l.k.teile[4], u(f.teil4)); // restored
    }
}

TEST_F(Marken, GymnasiumUndRealschule)
{
    // The settings below hold for all four cases; each case changes only the art, part 4, the goal
    // in part 6 and the grade.
    schulart("GY");
    setze(SchuelerSatz::FREMDSPRACHE1, "E");
    setze(SchuelerSatz::FREMDSPRACHE2, "L");
    g.ZeugnisTeile[3] = u("1-k3");
    const QStringList marken = QStringList{"Rel", "Note1", "Note2", "Note3", "Note4", "F1", "F2", "F3", "F4",
                                           "Oberstufenreife1", "Oberstufenreife2"}
                               + zeilenMarken(5, 6);
    struct Fall {
        const char *teil4, *art, *ziel;
        int stufe;
        QMap<QString, QString> erwartet;
    };
    const QString f10 = render::StrichFueller(10);
    // Grade words for J and grade digits for Z, e.g. Informatik "gut" and "2". The qualification
    // sentences appear only in the first case, J with goal "-" in grade 10; the other cases leave
    // both marks empty.
    const Fall faelle[] = {
        {"Inf2Tec3", "J", "-", 10,
         {{"Rel", "rk"}, {"Note1", "sehr gut"}, {"Note2", "------------"}, {"Note3", "*) keine Note"}, {"Note4", "------------"},
          {"Fach5", "Informatik"}, {"Note5", "gut"}, {"Fach6", "Technik"}, {"Note6", "befriedigend"},
          {"F1", ".2"}, {"F2", "--"}, {"F3", ".1"}, {"F4", "--"},
          {"Oberstufenreife1", u("Die Schülerin ist damit zum Eintritt in die Qualifikationsphase der Oberstufe des "
                                 "Gymnasiums berechtigt;")},
          {"Oberstufenreife2", u("dies schließt den Nachweis eines mittleren Schulabschlusses ein.")}}},
        {"G+S1Inf2Tec3", "Z", "N", 10,
         {{"Note2", "---"}, {"Fach5", "Informatik"}, {"Note5", "2"}, {"Fach6", "Technik"}, {"F1", "F1"},
          {"Oberstufenreife1", ""}, {"Oberstufenreife2", ""}}},
        {"Inf2G+S1", "J", "P", 10, {{"Fach5", "Informatik"}, {"Fach6", f10}, {"Note6", "------------"}, {"Oberstufenreife1", ""}}},
        {"G+S1G+S2Tec3", "J", "-", 9,
         {{"Fach5", f10}, {"Note5", "------------"}, {"Fach6", "Technik"}, {"Oberstufenreife1", ""}}},
    };
    for (const Fall& f : faelle) {
        art(f.art);
        g.ZeugnisTeile[4] = u(f.teil4);
        g.ZeugnisTeile[6] = u(f.ziel);
        g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, f.stufe);
        Lauf l(g, marken);
        // Six subject lines in all, so the part-4 subjects go to Fach5 and Fach6 after the four
        // fixed ones.
        l.k.FaecherzeilenGesamt = 6;
        // The fourth subject is blank, so its grade shows the dash entry even though part 3 holds
        // a character for it.
        l.k.FspFaecher = QStringList{"Rel", "D  ", "M  ", "   "};
        render::FaecherMarken(l.k);
        for (auto it = f.erwartet.cbegin(); it != f.erwartet.cend(); ++it)
            EXPECT_EQ(l.dok.wert(it.key()), it.value()) << f.teil4 << ": " << it.key().toStdString();
    }

    schulart("RS");
    // The eligibility sentence appears only for J in grade 5 with EIGNUNG1 "1"; a Z report, grade
    // 6 or "0" gives a single blank. Note27 shows "---" on Z and the long dash entry otherwise.
    for (const auto& [art_, stufe, eignung, eg] :
         QList<std::tuple<const char*, int, const char*, QString>>{
             {"J", 5, "1", u("Die Noten in den Fächern Deutsch, Englisch und Mathematik berechtigen zum Übertritt an das "
                            "Gymnasium.")},
             {"J", 5, "0", u(" ")},
             {"Z", 5, "1", u(" ")},
             {"J", 6, "1", u(" ")}}) {
        art(art_);
        g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, stufe);
        setze(SchuelerSatz::EIGNUNG1, eignung);
        g.ZeugnisTeile[4] = u("Inf2");
        Lauf l(g, QStringList{"EG", "Rel", "Fach28", "Note28", "Note27"});
        l.k.FspFaecher = QStringList{"Rel"};
        render::FaecherMarken(l.k);
        EXPECT_EQ(l["EG"], eg) << art_ << stufe << eignung;
        EXPECT_EQ(l["Fach28"], u("Informatik"));
        EXPECT_EQ(l["Note27"], u(QByteArray(art_) == "Z" ? "---" : "------------"));
    }
}

TEST_F(Marken, UebertrittUndReligionszeile)
{
    art("U");
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 4);
    g.ZeugnisTeile[3] = u("-2132222233");
    const QStringList faecher = {"R/E", "D  ", "M  ", "HSU", "Eth", "Sp ", "Mu ", "Ku ", "E  ", "Inf"};
    // A blank, "1" and "2" widen the list of schools named in H_R_G; "5" leaves it empty.
    for (const auto& [eignung, ziel] : QList<QPair<const char*, const char*>>{
             {" ", "einer Mittelschule"},
             {"1", "einer Mittelschule und einer Realschule"},
             {"2", "einer Mittelschule, einer Realschule und eines Gymnasiums"},
             {"5", ""}}) {
        setze(SchuelerSatz::EIGNUNG1, eignung);
        // "*)" is the template's note that the religion line's "*" points to: Fach1 reads
        // "Religionslehre (rk) *".
        Lauf l(g, QStringList{"*)", "G_D_S", "H_R_G"} + zeilenMarken(1, 10));
        l.k.FspFaecher = faecher;
        l.k.FspAnzahl = 10;
        l.k.wahl.fachzeilen = 10;
        render::FaecherMarken(l.k);
        EXPECT_EQ(l["H_R_G"], u(ziel)) << eignung;
        EXPECT_EQ(l["G_D_S"], u("2,00"));
        // A religion grade "-" counts as none, so the ethics line keeps its name; the slot
        // count of a grade-4 transfer report is 8.
        EXPECT_EQ(l["Fach1"], u("Religionslehre (rk) *"));
        EXPECT_EQ(l["Note1"], u("---"));
        EXPECT_EQ(l["Fach5"], u("Ethik"));
        EXPECT_EQ(l["Fach9"], render::StrichFueller(7));
        EXPECT_EQ(l["Note9"], u("---"));
    }
    // A real religion grade blanks the name of the ethics line, not its grade.
    g.ZeugnisTeile[3] = u("22132");
    Lauf l(g, zeilenMarken(1, 5));
    l.k.FspFaecher = faecher;
    l.k.FspAnzahl = 10;
    l.k.wahl.fachzeilen = 5;
    render::FaecherMarken(l.k);
    EXPECT_EQ(l["Fach5"], render::StrichFueller(7));
    EXPECT_EQ(l["Note5"], u("2"));
}

TEST(Bausteintext, FormNachDemEndeDesVorigen)
{
    // Builds a data set of its own without the fixture: a VS school, class 3a, one boy, and three
    // text modules, each with four forms.
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, u("VS"));
    b.klasse(u("3a"), 3);
    b.schueler(u("3a"), u("Ott"), u("Jonas"), u("M"));
    b.baustein(u("FL"), u("ALL"), u("***** arbeitet fleißig"), u("***** arbeitet fleißig"), u("Er arbeitet fleißig"),
               u("Sie arbeitet fleißig"));
    b.baustein(u("PU"), u("ALL"), u("und pünktlich."), u("und pünktlich."), u(""), u(""));
    b.baustein(u("ZI"), u("ALL"), u("ist zielstrebig"), u("ist zielstrebig"), u("Er ist zielstrebig."),
               u("Sie ist zielstrebig."));
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    // Data and program folders are the same temporary folder, with a trailing slash as the paths
    // are joined by plain concatenation.
    g.DatPfad = dir.path() + u("/");
    g.PrgPfad = g.DatPfad;
    ASSERT_TRUE(b.schreiben(g.DatPfad));
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    // Set on the loaded current pupil: the result uses "Jonas" in place of FL's ***** and the male
    // form "Er ist zielstrebig." for ZI.
    g.AktSchueler.setText(SchuelerSatz::RUFNAME, u("Jonas"));
    g.AktSchueler.setText(SchuelerSatz::GESCHLECHT, u("M"));
    // Modules in list position order: FL 1, PU 2, ZI 3. The third slot follows a module
    // ending in ".", so it takes the second form; slot 4 is empty; slot 5 lies past the count.
    const QString teil10 = IntZuStr(1) + u(" ") + IntZuStr(2) + u(" ") + IntZuStr(3) + u(" ") + IntZuStr(0) + u(" ")
                           + IntZuStr(1) + u("<");
    QString text;
    // Starts at -1 so the checks show that the call itself sets the count.
    int anzahl = -1;
    render::BausteineZuText(g, teil10, 3, text, anzahl);
    EXPECT_EQ(text, u("Jonas arbeitet fleißig und pünktlich. Er ist zielstrebig."));
    EXPECT_EQ(anzahl, 3);
    // A count of 4 takes in the empty fourth slot as well: anzahl is 4.
    render::BausteineZuText(g, teil10, 4, text, anzahl);
    EXPECT_EQ(anzahl, 4);
    // An empty part yields an empty text and a count of 0, replacing the previous call's results.
    render::BausteineZuText(g, QString(), 4, text, anzahl);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(anzahl, 0);
}

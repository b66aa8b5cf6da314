// The mark-filling steps on documents in memory: the head, the wording and signatures, and
// the subject and grade lines, each against a small data set.
#include "RenderFixture.h"

#include "records/Saetze.h"
#include "reporttext/Textwerk.h"

using namespace velto;
using namespace velto::testing;
using render::ZeugnisKontext;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new GuiUmgebung);

// One run on a mark document: the context as the start data leave it, set by hand.
struct Lauf {
    Lauf(VlGlobal& g, const QStringList& marken) : dok(marken), k(g, dok)
    {
        k.teile = g.ZeugnisTeile;
        k.Schulart = textwerk::trim(g.AktSchule.text(SchulSatz::S_SCHULART));
        k.SchulName1 = textwerk::rtrim(g.AktSchule.text(SchulSatz::S_AMTL_BEZ1));
        k.SchulName2 = textwerk::rtrim(g.AktSchule.text(SchulSatz::S_AMTL_BEZ2));
        k.Schulort = textwerk::rtrim(g.AktSchule.text(SchulSatz::S_ORT));
        k.ZeugnisDatumText = u("29. Juli 2016");
        k.DenDieSchueler = g.AktSchueler.text(SchuelerSatz::GESCHLECHT) == QLatin1String("M") ? u("den Schüler ")
                                                                                             : u("die Schülerin ");
        k.ZeichenFaecher = 10;
        k.ZeichenNoten = 4;
        k.MarkenMerken();
    }
    QString operator[](const char* name) const { return dok.wert(u(name)); }

    MarkenDokument dok;
    ZeugnisKontext k;
};

class Marken : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        KlassenSatz* kl = b.klasse(u("8a"), 8);
        kl->setText(KlassenSatz::K_ZEUGNISNAME, u("08a"));
        kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        kl->setText(KlassenSatz::K_LEITUNG_TITEL, u("StRin"));
        kl->setText(KlassenSatz::K_LEITER_GESCHL, u("W"));
        SchuelerSatz* s = b.schueler(u("8a"), u("Ott"), u("Anna"), u("W"));
        s->setText(SchuelerSatz::VORNAMEN, u("Anna Maria"));
        s->setText(SchuelerSatz::GEBURTSDATUM, u("05032002"));
        s->setText(SchuelerSatz::GEBURTSORT, u("  Neustadt "));
        laden();
        waehlen(u("8a"));
    }

    void schulart(const char* s) { g.AktSchule.setText(SchulSatz::S_SCHULART, u(s)); }
    void klassenart(const char* a) { g.AktKlasse.setText(KlassenSatz::K_ART, u(a)); }
    void art(const char* a) { g.ZeugnisTeile[1] = u(a); }
    void setze(SchuelerSatz::Feld f, const char* w) { g.AktSchueler.setText(f, u(w)); }
};

const QStringList kopf = {"Zusatz", "Zusatz2", "Schulname", "SchulTyp1", "SchulTYP2", "Schulort", "Ausbild_Richt",
                          "WPF", "NameVorname", "NameVorname2", "GeburtsDatum", "Geburtsdatum2", "Schuljahr",
                          "Schuljahr2", "GeburtsOrt", "MKlasse", "SchulStufe", "Legas", "Jahr", "Klasse", "SBJ",
                          "Jahrgangsstufe", "Jg", "Eingangsstufe"};

} // namespace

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
          {"GeburtsOrt", "Neustadt"}, {"MKlasse", "Mittlere - Reife - Zug"}, {"SchulStufe", "SchulStufe"},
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
        g.ZeugnisTeile[23] = u("3");
        g.AlsZweitschrift = f.zweitschrift ? -1 : 0;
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
    art("A");
    g.AktSchule.setText(SchulSatz::S_AMTL_BEZ1, u("Sonderpädagogisches Förderzentrum Nord"));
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
    const L legas[] = {{"1", "0", "Die Rechtschreibleistungen wurden nicht bewertet."},
                       {"0", "1", "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet."},
                       {"1", "1", "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet."},
                       {"0", "0", ""}};
    setze(SchuelerSatz::GEBURTSDATUM, "        ");
    for (const L& f : legas) {
        g.ZeugnisTeile[25] = u(f.f25);
        g.ZeugnisTeile[26] = u(f.f26);
        Lauf l(g, kopf);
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
    for (const Fall& f : faelle) {
        setze(SchuelerSatz::GESCHLECHT, f.geschlecht);
        klassenart(f.klassenart);
        setze(SchuelerSatz::EIGNUNG6, f.eignung6);
        art(f.art);
        g.ZeugnisTeile[6] = u(f.ziel);
        g.AktKlasse.setText(KlassenSatz::K_UNTERZEICHNER, u(f.unterzeichner));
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
    g.AktSchule.setText(SchulSatz::S_UNTERSCHRIFT, QString());
    g.AktKlasse.setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
    Lauf l(g, {"SL_UNTERZ", "KL_UNTERZ", "gezKL"});
    render::WortMarken(l.k);
    EXPECT_EQ(l["SL_UNTERZ"], u("Huber, Rektor"));
    EXPECT_EQ(l["KL_UNTERZ"], QString());
    EXPECT_EQ(l["gezKL"], u("gez. Berger, StRin"));
}

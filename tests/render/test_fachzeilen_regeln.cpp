// What a card with grades must hold before it is made, on every template that prints grades:
// every graded subject of the pupil on a line of its own (a transfer report of grade 4 prints
// eight plaetze), every grade beside a name (the German line whatever the school codes German
// as), line codes compared whole, a subject known by its name where the school codes it
// otherwise; and on every card of the demo sets and of a generated set per school type, no
// footnote mark without its note, no empty brackets, no bare dash line, one blank between
// words of the head and one length of dashes for a grade not given.
#include "FesteZeilenFall.h"
#include "records/Wahlpflichtzeilen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "RenderFixture.h"

#include <QRegularExpression>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// Codes of real subject files that are prefixes of each other: a line stands for its codes
// whole, never for a code that begins or ends like one of them.
TEST(Fachcodes, NurGanzeKuerzelPassen)
{
    struct Fall {
        QStringList zeile;
        const char* code;
        bool passt;
    };
    const Fall faelle[] = {
        {{u("G")}, "GEO", false}, {{u("GEO")}, "G", false},   {{u("D")}, "DZ", false},  {{u("DZ")}, "D", false},
        {{u("E")}, "Eth", false}, {{u("Eth")}, "E", false},   {{u("M")}, "M1", false},  {{u("M1")}, "M", false},
        {{u("M")}, "M2", false},  {{u("M2")}, "M1", false},   {{u("S")}, "SPA", false}, {{u("SPA")}, "S", false},
        {{u("M"), u("M1")}, "M2", false}, {{u("GEO"), u("EK")}, "G", false},
        // Whole codes: trimmed, either case, any code of the line.
        {{u("GEO"), u("EK")}, "EK ", true}, {{u("SP")}, "sp", true}, {{u("Rel"), u("Eth"), u("R/E")}, "R/E", true},
        {{u("G")}, "G", true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(render::FachcodePasst(f.zeile, u(f.code)), f.passt) << f.zeile.join(u(",")).toStdString() << " / " << f.code;
}

// A school that codes a subject otherwise than the template table: a slot whose subject the
// subject file names as the line prints it is that line's subject; under another name the
// card is refused, the refusal quotes the line's printed name and, where no other subject of
// the table stands for the line, says that neither the subject file nor the template table
// knows the code for it, without telling the school to take it for the line: the same data
// come from another subject in the line's place ("BIO" named "Bio" on the sport line), whose
// grade would then print beside "Sport". A slot holding another line's subject is an order fault.
TEST(Fachzeilen, EigeneKuerzelDerSchule)
{
    ScriptedDialogsGuard dialoge;
    int geprueft = 0;
    for (const auto& [schluessel, e] : jedeFesteVorlage()) {
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        const KartenOrdnung o0 = inKartenOrdnung(v, *w, e);
        // The sport line of the named subjects and of the grade table.
        const int zeile = int(o0.codes.indexOf(u("SP"))) + 1;
        const bool fest = !v.faecher.isEmpty() || (!w->dreiBemerkBloecke && w->notenMarken);
        if (!fest || zeile < 2 || v.fachcodes.value(zeile - 1).value(0) != u("SP"))
            continue;
        SCOPED_TRACE(schluessel.toStdString());
        ++geprueft;
        const QString gedruckt = u("Sport");
        struct Fall {
            const char *code, *name;
            bool karte, nurKuerzel;
        };
        for (const Fall& f : {Fall{"S", "Sport", true, false}, Fall{"SPO", "sport", true, false},
                              Fall{"SPT", "Sporterziehung", false, true}, Fall{"BIO", "Bio", false, true}}) {
            KartenOrdnung o = o0;
            o.codes[zeile - 1] = u(f.code);
            o.namen.remove(u("SP"));
            o.namen.insert(u(f.code), u(f.name));
            // A code the table holds for another line too ("S", Spanisch's first on the
            // Realschule's cards) is one subject on two lines, whatever names they print: the
            // card is refused naming both. That line takes its other code for the case.
            for (int i = 0; i < o.codes.size(); ++i)
                if (i != zeile - 1 && o.codes.at(i) == u(f.code) && v.fachcodes.value(i).size() > 1) {
                    auto& doppelt = geteilterFall(e, o.codes, o.namen);
                    ASSERT_TRUE(doppelt.bereit);
                    const Ergebnis d = rendern(doppelt.g, 1);
                    EXPECT_EQ(int(d.status), int(render::ZeugnisStatus::FaecherUnpassend));
                    EXPECT_TRUE(d.nichtErstellt.value(0).contains(
                        u("das Fach %1 steht auf zwei Zeilen des Zeugnisses, als „%2“").arg(u(f.code), gedruckt)))
                        << d.nichtErstellt.value(0).toStdString();
                    o.codes[i] = v.fachcodes.at(i).at(1);
                    o.namen.insert(o.codes.at(i), o0.namen.value(u(f.code)));
                }
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            const Ergebnis r = rendern(fall.g, 1);
            if (f.karte) {
                EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << f.code << " " << r.nichtErstellt.join(u(" | ")).toStdString();
                continue;
            }
            EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
            const QString m = r.nichtErstellt.value(0);
            EXPECT_TRUE(m.contains(u("Zeile %1 der Vorlage („%2“").arg(zeile).arg(gedruckt))) << m.toStdString();
            EXPECT_TRUE(m.contains(u("„%1“ (%2)").arg(u(f.name), u(f.code)))) << m.toStdString();
            EXPECT_EQ(m.contains(u("kein Fach des Fächerspiegels steht für diese Zeile, und weder nennt die Fächerdatei "
                                   "„%1“ „Sport“ noch kennt die Vorlagentabelle").arg(u(f.code))),
                      f.nurKuerzel)
                << m.toStdString();
            for (const char* rat : {"nur die Kürzel", "führt das Fach unter", "die Reihenfolge stimmt"})
                EXPECT_FALSE(m.contains(u(rat))) << m.toStdString();
        }
        // Sport and the line before it swapped: the order, not the codes.
        KartenOrdnung o = o0;
        o.codes.swapItemsAt(zeile - 1, zeile - 2);
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        const Ergebnis r = rendern(fall.g, 1);
        EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
        EXPECT_FALSE(r.nichtErstellt.value(0).contains(u("kein Fach des Fächerspiegels steht für diese Zeile")))
            << r.nichtErstellt.value(0).toStdString();
    }
    EXPECT_GT(geprueft, 0);
}

// Line 1 of the Gymnasium and Realschule cards, which the template names "Religionslehre
// («Rel»)": a table whose slot 1 holds ethics (its code, or the code for either while the
// pupil takes ethics) prints that grade beside "Ethik" and names no religion; religion keeps
// the name with the confession's short form.
TEST(Fachzeilen, EthiknoteNebenEthik)
{
    ScriptedDialogsGuard dialoge;
    struct Zeile1 {
        const char *code, *religion, *name, *gedruckt;
    };
    const Zeile1 faelle[] = {
        {"Eth", "Eth", "Ethik", "Ethik"},
        {"R/E", "Eth", "Ethik", "Ethik"},
        {"R/E", "RK", "Religionslehre", "Religionslehre (rk)"},
        {"Rel", "RK", "Religionslehre", "Religionslehre (rk)"},
    };
    QSet<QString> geprueft;
    for (const auto& [schluessel, e] : jedeFesteVorlage()) {
        if (e.schulart != u("GY") && e.schulart != u("RS"))
            continue;
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        for (const Zeile1& f : faelle) {
            if (!render::FachcodePasst(v.fachcodes.value(0), u(f.code)))
                continue;
            SCOPED_TRACE((schluessel + u(" ") + u(f.code) + u(" ") + u(f.religion)).toStdString());
            KartenOrdnung o = inKartenOrdnung(v, *w, e);
            o.codes[0] = u(f.code);
            o.namen.insert(u("Rel"), u("Religionslehre"));
            o.namen.insert(u("R/E"), u("Religionslehre/Ethik"));
            // The table's own ethics line stays without a grade where line 1 gives ethics its
            // grade: one subject, one grade.
            QString noten;
            for (int i = 0; i < o.codes.size(); ++i)
                noten += i > 0 && o.codes.at(i) == u("Eth") && u(f.name) == u("Ethik") ? QChar(u'-') : QChar(u'1' + i % 6);
            auto& fall = geteilterFall(e, o.codes, o.namen, noten, u(f.religion));
            ASSERT_TRUE(fall.bereit);
            const Ergebnis r = rendern(fall.g, 1);
            ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
            geprueft.insert(e.schulart + u(" ") + u(f.code) + u(" ") + u(f.religion));
            EXPECT_TRUE(r.paare.contains(qMakePair(u(f.name), notenWort(QChar(u'1'))))
                        || r.paare.contains(qMakePair(u(f.name), u("1"))))
                << r.text.toStdString();
            EXPECT_TRUE(r.text.contains(u(f.gedruckt))) << r.text.toStdString();
            EXPECT_EQ(r.text.contains(u("Religionslehre")), u(f.name) != u("Ethik")) << r.text.toStdString();
        }
    }
    for (const char* fall : {"GY Eth Eth", "GY R/E Eth", "RS R/E Eth", "RS Rel RK"})
        EXPECT_TRUE(geprueft.contains(u(fall))) << fall;
}

// The graded subjects a refusal names: each extra slot's subject by name and slot.
QString extraName(int slot) { return QStringLiteral("Zusatzfach %1").arg(slot); }
QString extraCode(int slot) { return QStringLiteral("X%1").arg(slot); }

// A graded subject in a slot beyond the card's lines keeps the card from being made, on every
// template that prints grades and every kind of row leading to it (the transfer report of
// grade 4 included), and the refusal names the subject, its slot and why; the same subjects
// without a grade leave the card as it is.
TEST(Fachzeilen, BenotetesFachJenseitsDerZeilenGibtKeinZeugnis)
{
    ScriptedDialogsGuard dialoge;
    const auto faelle = jedeFesteVorlage();
    bool uebertritt4 = false;
    for (const auto& [schluessel, e] : faelle) {
        SCOPED_TRACE(schluessel.toStdString());
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        const bool u4 = e.art == u("U") && e.stufe == 4;
        uebertritt4 = uebertritt4 || (u4 && !w->dreiBemerkBloecke);
        // A primary school's table has 23 plaetze; its grade characters 24 to 30 are letter marks.
        const int plaetze = e.schulart == u("VS") ? 23 : 30;
        QString noten;
        for (int i = 1; i <= o.zeilen; ++i)
            noten += QChar(u'1' + i % 6);
        for (int i = o.zeilen + 1; i <= plaetze; ++i) {
            o.codes << extraCode(i);
            o.namen.insert(extraCode(i), extraName(i));
        }
        const auto mitNoten = [&](const QString& extra) { return noten + extra; };
        const QString ohne(plaetze - o.zeilen, QLatin1Char('-'));

        {   // Beyond the lines without grades: the card is made.
            auto& fall = geteilterFall(e, o.codes, o.namen, mitNoten(ohne));
            ASSERT_TRUE(fall.bereit);
            const Ergebnis ok = rendern(fall.g, 1);
            EXPECT_EQ(int(ok.status), int(render::ZeugnisStatus::Gefuellt)) << ok.nichtErstellt.join(u(" | ")).toStdString();
        }
        {   // Every slot beyond graded: every one named.
            auto& fall = geteilterFall(e, o.codes, o.namen, mitNoten(QString(plaetze - o.zeilen, QLatin1Char('2'))));
            ASSERT_TRUE(fall.bereit);
            const Ergebnis nein = rendern(fall.g, 1);
            EXPECT_EQ(int(nein.status), int(render::ZeugnisStatus::FaecherUnpassend));
            ASSERT_EQ(nein.nichtErstellt.size(), 1);
            const QString m = nein.nichtErstellt.first();
            for (int i = o.zeilen + 1; i <= plaetze; ++i)
                EXPECT_TRUE(m.contains(u("„%1“ (%2)").arg(extraName(i), extraCode(i))) && m.contains(u("Platz %1 ").arg(i)))
                    << i << ": " << m.toStdString();
            EXPECT_TRUE(m.contains(u4 ? u("nur die ersten 8 Plätze") : u("die Vorlage hat %1 Fächerzeilen").arg(o.zeilen)))
                << m.toStdString();
        }
        {   // Only the first slot beyond the lines graded: named alone.
            QString eins = ohne;
            eins[0] = QLatin1Char('k');
            auto& fall = geteilterFall(e, o.codes, o.namen, mitNoten(eins));
            ASSERT_TRUE(fall.bereit);
            const Ergebnis nein = rendern(fall.g, 1);
            EXPECT_EQ(int(nein.status), int(render::ZeugnisStatus::FaecherUnpassend));
            const QString m = nein.nichtErstellt.value(0);
            EXPECT_TRUE(m.contains(extraName(o.zeilen + 1)) && !m.contains(extraName(o.zeilen + 2))) << m.toStdString();
        }
    }
    // The grade-4 transfer report with its grade table is among the cases.
    EXPECT_TRUE(uebertritt4);
}

// The elective and branch lines filled from the pupil's elective grades: a graded elective
// whose code the subject file lacks, and a graded branch subject past the template's branch
// lines, give no card and a refusal naming code, slot and why; the same subjects without a
// grade leave the card as it is (a branch past the lines is then only mentioned).
TEST(Fachzeilen, WahlUndZweigfaecherMitNoteNieVerloren)
{
    ScriptedDialogsGuard dialoge;
    struct Teil4 {
        const char *schulart, *teil4, *wpf4;
        bool karte;
        const char* grund;             // what the refusal must hold
        const char* wahlfaecher = "";  // WAHLFACH1 to 4, three characters each
        const char* wfNoten = "";      // their grades (report part 5)
    };
    const Teil4 faelle[] = {
        // A fourth branch behind the line kept free for art or music.
        {"VS", "Tec2Wi 3Soz4Inf1", "Inf", false, "„Informatik“ (Inf) hat eine Note, aber keine Zeile auf der Vorlage: das Fach steht auf Platz 4 der berufsorientierenden Zweige"},
        {"VS", "Tec2Wi 3Soz4Inf-", "Inf", true, ""},
        {"VS", "Ku 2Wi 3Soz4Inf1", "Inf", true, ""},
        // A branch the subject file does not know.
        {"VS", "Tec2Xyz3", "", false, "„Xyz“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: der berufsorientierende Zweig auf Platz 2"},
        {"VS", "Tec2Xyz-", "", true, ""},
        // The elective lines of the Gymnasium and Realschule cards.
        {"GY", "Inf2Xyz3", "", false, "„Xyz“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: das Wahlfach auf Platz 2"},
        {"GY", "G+S1Xyz2", "", false, "das Wahlfach auf Platz 2"},
        {"GY", "Inf2Xyz-", "", true, ""},
        {"GY", "Inf2G+S1", "", true, ""},
        {"RS", "Xyz2", "", false, "„Xyz“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: das Wahlfach auf Platz 1"},
        {"RS", "Xyz-", "", true, ""},
        {"RS", "Inf2", "", true, ""},
        // Elective slots the card does not print: the Realschule card prints the first, the
        // Gymnasium card two (after or before "G+S").
        {"GY", "Inf2Wi 3Soz4", "", false, "„Soziales“ (Soz) hat eine Note, aber keine Zeile auf der Vorlage: das Wahlfach steht auf Platz 3"},
        {"GY", "Inf2G+S1Wi 3", "", false, "„Wirtschaft“ (Wi) hat eine Note, aber keine Zeile auf der Vorlage: das Wahlfach steht auf Platz 3"},
        {"GY", "G+S1Inf2Wi 3Soz4", "", false, "das Wahlfach steht auf Platz 4"},
        {"GY", "Inf2G+S1Wi -", "", true, ""},
        {"GY", "G+S1Inf2Wi 3Soz-", "", true, ""},
        {"RS", "Inf2Wi 3", "", false, "„Wirtschaft“ (Wi) hat eine Note, aber keine Zeile auf der Vorlage: das Wahlfach steht auf Platz 2"},
        {"RS", "Inf2Wi k", "", false, "das Wahlfach steht auf Platz 2"},
        {"RS", "Inf2Wi -", "", true, ""},
        // The additional electives with a line of their own: two lines; a graded code the
        // subject file lacks would not reach the card.
        {"VS", "", "", true, "", "ChrSchRob", "123"}, // the third goes into the computed remark
        {"VS", "", "", true, "", "ChrSchRob", "12-"},
        {"VS", "", "", true, "", "ChrSch", "12"},
        {"VS", "", "", false, "„Xyz“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: das Wahlfach 2", "ChrXyz", "12"},
        {"VS", "", "", false, "das Wahlfach 2", "ChrXyz", "1i"},
    };
    QMap<QString, int> geprueft;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        // The branch cases assume four branch lines with the first kept free for art or music.
        const bool zweige = e.schulart == u("VS") && w->zweigzeilen == 4 && e.eignung5 == u("0") && e.stufe < 10
                            && e.klassenart != u("UE");
        // The additional elective cases assume two lines for them.
        const bool zusatz = e.schulart == u("VS") && w->zusatzzeilen == 2;
        if (e.schulart == u("VS") && !zweige && !zusatz)
            continue;
        if (e.schulart == u("SVS"))
            continue;
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        for (const auto& [code, name] : {std::pair{"Tec", "Technik"}, std::pair{"Wi", "Wirtschaft"},
                                         std::pair{"Soz", "Soziales"}, std::pair{"Inf", "Informatik"},
                                         std::pair{"Ku", "Kunst"}, std::pair{"Chr", "Chor"},
                                         std::pair{"Sch", "Schach"}, std::pair{"Rob", "Robotik"}})
            o.namen.insert(u(code), u(name));
        static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                       SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
        for (const Teil4& f : faelle) {
            const bool mitWahlfaechern = *f.wahlfaecher != '\0';
            if (e.schulart != u(f.schulart) || (e.schulart == u("VS") && (mitWahlfaechern ? !zusatz : !zweige)))
                continue;
            SCOPED_TRACE((schluessel + u(" ") + u(f.teil4) + u(f.wahlfaecher)).toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen, QString(), u("RK"), {u("Chr"), u("Sch"), u("Rob")});
            ASSERT_TRUE(fall.bereit);
            fall.g.ZeugnisTeile[4] = u(f.teil4);
            fall.g.AktSchueler.setText(SchuelerSatz::WAHLPFLICHTF4, u(f.wpf4));
            for (int i = 0; i < 4; ++i)
                fall.g.AktSchueler.setText(wahlfach[i], u(f.wahlfaecher).mid(3 * i, 3));
            if (mitWahlfaechern)
                fall.g.ZeugnisTeile[5] = u(f.wfNoten);
            const Ergebnis r = rendern(fall.g, 1, mitWahlfaechern);
            ++geprueft[mitWahlfaechern ? u("VS-Wahlfach") : e.schulart];
            if (f.karte) {
                EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
                continue;
            }
            EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
            EXPECT_TRUE(r.nichtErstellt.value(0).contains(u(f.grund))) << r.nichtErstellt.value(0).toStdString();
        }
    }
    EXPECT_GT(geprueft.value(u("VS")), 0);
    EXPECT_GT(geprueft.value(u("GY")), 0);
    EXPECT_GT(geprueft.value(u("RS")), 0);
    EXPECT_GT(geprueft.value(u("VS-Wahlfach")), 0);
}

// The fourth compulsory-elective row, whose code lies on the dyslexia and reading-weakness
// flags (positions 48, 49): the card uses the code the entry window shows (WpflZeileGelesen), a
// "0" or "1" there being a flag, never part of the code; so "NT05" and "E005", as older versions
// saved them, are "NT" and "E" on the card, and the card is made or refused for that subject.
// Branch lines in the order of the used places (EIGNUNG5 1), and the Gymnasium and Realschule
// cards, whose lines leave the fourth place out.
TEST(Fachzeilen, ViertesWahlpflichtfachNebenDenKennzeichen)
{
    ScriptedDialogsGuard dialoge;
    struct Zeile {
        const char* schulart;
        const char* teil4;
        const char* code;  // the fourth place's code as the window shows it
        bool karte;
        const char* grund; // what the refusal must hold
    };
    const Zeile faelle[] = {
        {"VS", "Tec2Wi 3    NT 5", "NT", true, ""},
        {"VS", "Tec2Wi 3    NT05", "NT", true, ""},
        {"VS", "Tec2Wi 3    NT15", "NT", true, ""},   // reading weakness set
        {"VS", "Tec2Wi 3    E  5", "E", true, ""},
        {"VS", "Tec2Wi 3    E005", "E", true, ""},
        {"VS", "Tec2Wi 3    E105", "E", true, ""},    // dyslexia set
        {"VS", "Tec2Wi 3     01 ", "", true, ""},     // no code at 47: the flags alone
        {"VS", "Tec2Wi 3     T05", "", true, ""},
        {"VS", "Tec2Wi 3        ", "", true, ""},
        {"VS", "Tec2Wi 3    Xy05", "Xy", false, "„Xy“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: der "
                                                   "berufsorientierende Zweig auf Platz 4"},
        {"VS", "Tec2Wi 3    N115", "N", false, "„N“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht"},
        {"GY", "Inf2Wi -    NT05", "NT", false, "„Natur und Technik“ (NT) hat eine Note, aber keine Zeile auf der Vorlage: "
                                                   "das Wahlfach steht auf Platz 4"},
        {"GY", "Inf2Wi -    E00-", "E", true, ""},
        {"GY", "Inf2Wi -     00 ", "", true, ""},
        {"RS", "Inf2        E005", "E", false, "„Englisch“ (E) hat eine Note, aber keine Zeile auf der Vorlage: das "
                                                  "Wahlfach steht auf Platz 4"},
        {"RS", "Inf2         10-", "", true, ""},
    };
    QMap<QString, int> geprueft;
    for (const auto& [schluessel, e0] : jedeFesteVorlage(false)) {
        render::VorlagenEingabe e = e0;
        if (e.schulart == u("VS")) {
            // Branch lines in the order of the used places: the fifth aptitude 1, below grade 10.
            e.eignung5 = u("1");
            const auto w = render::VorlagenWahl(e);
            if (!w || w->zweigzeilen != 4 || e.stufe >= 10 || e.klassenart == u("UE"))
                continue;
        } else if (e.schulart != u("GY") && e.schulart != u("RS")) {
            continue;
        }
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        // The branch subjects of the cases are no subjects of the table's own lines.
        if (e.schulart == u("VS"))
            for (QString& c : o.codes)
                if (c == u("E") || c == u("NT")) {
                    c = c == u("E") ? u("FR2") : u("PHY");
                    o.namen.insert(c, u("Fach ") + c);
                }
        for (const auto& [code, name] : {std::pair{"Tec", "Technik"}, std::pair{"Wi", "Wirtschaft"},
                                         std::pair{"Inf", "Informatik"}, std::pair{"NT", "Natur und Technik"},
                                         std::pair{"E", "Englisch"}})
            o.namen.insert(u(code), u(name));
        for (const Zeile& f : faelle) {
            if (e.schulart != u(f.schulart))
                continue;
            SCOPED_TRACE((schluessel + u(" | ") + u(f.teil4)).toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            const QString teil4 = u(f.teil4);
            ASSERT_EQ(WpflZeileGelesen(teil4, 3).code, u(f.code)); // what the window shows
            fall.g.ZeugnisTeile[4] = teil4;

            // The places the card reads, on which it prints and checks its lines.
            {
                render::SpeicherDokument dok;
                render::ZeugnisKontext k(fall.g, dok);
                k.teile = fall.g.ZeugnisTeile;
                k.Schulart = e.schulart;
                k.wahl = *w;
                QString vierter;
                for (const render::Wahlplatz& p : render::Wahlpflichtplaetze(k))
                    if (p.platz == 4)
                        vierter = p.code;
                EXPECT_EQ(vierter, u(f.code)) << "the card's fourth place";
            }
            // A branch card of a code stored beside "0" flags is kept to look at (VELTO_BILDER).
            const QString pdf = e.schulart == u("VS") && teil4.endsWith(u("05"))
                                    ? u("viertes_%1_%2.pdf").arg(QString(w->vorlagenname).remove(u(".rtf")), u(f.code))
                                    : QString();
            const Ergebnis r = rendern(fall.g, 1, false, pdf);
            ++geprueft[e.schulart];
            if (!f.karte) {
                EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
                EXPECT_TRUE(r.nichtErstellt.value(0).contains(u(f.grund))) << r.nichtErstellt.value(0).toStdString();
                continue;
            }
            EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
            // A branch line of the fourth subject, with its grade.
            if (e.schulart == u("VS") && *f.code)
                EXPECT_TRUE(r.text.contains(o.namen.value(u(f.code)))) << r.text.toStdString();
        }
    }
    EXPECT_GT(geprueft.value(u("VS")), 0);
    EXPECT_GT(geprueft.value(u("GY")), 0);
    EXPECT_GT(geprueft.value(u("RS")), 0);
}

// The German line of a grade table names the subject of the table's German slot whatever the
// school codes it as and whatever the table's key says; a code the subject file does not know
// under a German name gives no card and a refusal naming it. No grade stands beside an empty
// name and no caption of the German field is left without its name.
TEST(Fachzeilen, DeutschNieOhneNamen)
{
    ScriptedDialogsGuard dialoge;
    struct Deutsch {
        const char *code, *name;
        bool karte;
    };
    const Deutsch arten[] = {
        {"D", "Deutsch", true},
        {"DZ", "Deutsch als Zweitsprache", true},
        {"DaZ", "Deutsch als Zweitsprache", true}, // a school's own code, known by its name
        {"DE", "Deutsch", true},
        {"DX", "Sprachförderung", false},
    };
    int karten = 0;
    for (const auto& [schluessel, e0] : jedeFesteVorlage()) {
        const auto w = render::VorlagenWahl(e0);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        if (w->dreiBemerkBloecke || !w->notenMarken || v.ohneNoten)
            continue;
        for (const char* schluesselCode : {"G34", "3RD"}) {
            render::VorlagenEingabe e = e0;
            e.code = u(schluesselCode); // "G34": the key's third character names no German subject
            if (!render::VorlagenWahl(e) || render::VorlagenWahl(e)->vorlagenname != w->vorlagenname)
                continue;
            for (const Deutsch& d : arten) {
                SCOPED_TRACE((schluessel + u(" ") + e.code + u(" ") + u(d.code)).toStdString());
                KartenOrdnung o = inKartenOrdnung(v, *w, e);
                o.codes[1] = u(d.code);
                o.namen.insert(u(d.code), u(d.name));
                auto& fall = geteilterFall(e, o.codes, o.namen);
                ASSERT_TRUE(fall.bereit);
                const Ergebnis r = rendern(fall.g, 1);
                if (!d.karte) {
                    EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
                    EXPECT_TRUE(r.nichtErstellt.value(0).contains(u("„%1“ (%2)").arg(u(d.name), u(d.code))))
                        << r.nichtErstellt.value(0).toStdString();
                    continue;
                }
                ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
                ++karten;
                const QString note = notenWort(QChar(u'2')); // slot 2's grade in the generated set
                bool gefunden = false;
                for (const auto& [name, n] : r.paare) {
                    EXPECT_FALSE(name.isEmpty() && !n.isEmpty()) << "a grade beside no name: " << n.toStdString();
                    gefunden = gefunden || (name == u(d.name) && (n == u("2") || n == note));
                }
                EXPECT_TRUE(gefunden) << r.text.toStdString();
                static const QRegularExpression leereBeschriftung(u("(^|\\n)[ \\t]*:"));
                EXPECT_FALSE(r.text.contains(leereBeschriftung)) << r.text.toStdString();
            }
        }
    }
    EXPECT_GT(karten, 0);
}

// The lines of a card's text that break one of the rules of its marks: a footnote mark ("*",
// "**") without a paragraph of its note ("*) ...", "**) ..."; a grade "*) keine Note" is no
// note), empty brackets, a line of two dashes alone, two blanks in the class line, and
// grades not given printed as dashes of more than one length (a grade cell holds nothing else).
QStringList markenFehler(const QString& text)
{
    QStringList fehler;
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    static const QRegularExpression stern(u("(?<![*\\S])(\\*{1,2})(?![*)\\S])"));
    for (auto it = stern.globalMatch(text); it.hasNext();) {
        const QString sterne = it.next().captured(1);
        bool note = false;
        for (const QString& z : zeilen) {
            const QString t = z.trimmed();
            note = note || (t.startsWith(sterne + u(")")) && !t.startsWith(sterne + u("*"))
                            && !t.contains(u("keine Note")));
        }
        if (!note)
            fehler << u("„%1“ ohne Anmerkung").arg(sterne);
    }
    if (text.contains(u("()")))
        fehler << u("leere Klammern");
    QMap<int, QString> laengen; // length -> a line that shows it
    for (const QString& z : zeilen) {
        if (z.trimmed() == u("--"))
            fehler << u("eine Zeile „--“");
        if (z.startsWith(u("Klasse ")) && z.contains(u("  ")))
            fehler << u("zwei Leerzeichen: ") + z;
        if (z.trimmed().size() >= 3 && z.trimmed().count(QLatin1Char('-')) == z.trimmed().size())
            laengen.insert(int(z.trimmed().size()), z); // a grade cell of dashes
    }
    if (laengen.size() > 1)
        fehler << u("Striche verschiedener Länge: ") + QStringList(laengen.values()).join(u(" | "));
    return fehler;
}

TEST(Fussnoten, MarkenFehlerErkennt)
{
    EXPECT_EQ(markenFehler(u("Religionslehre (rk) *\nDeutsch\n*) Ethik statt Religionslehre")), QStringList());
    EXPECT_EQ(markenFehler(u("Religionslehre (rk) *\nkeine Note:\n*) keine Note")).size(), 1);
    EXPECT_EQ(markenFehler(u("Zweige **\n*) nur eine")).size(), 1);
    EXPECT_EQ(markenFehler(u("*** Zweitschrift ***\n---\n---")), QStringList());
    EXPECT_EQ(markenFehler(u("Religionslehre ()")).size(), 1);
    EXPECT_EQ(markenFehler(u("der Realschule\n--")).size(), 1);
    EXPECT_EQ(markenFehler(u("Klasse 9a  – Jahrgangsstufe 9")).size(), 1);
    EXPECT_EQ(markenFehler(u("Sport\n---\nKunst\n------------")).size(), 1);
}

// Every card of a generated data set for every template of each school type: a pupil with no
// religion or confession recorded, no group, one grade not given.
TEST(Fussnoten, ErzeugteSaetzeJederSchulart)
{
    ScriptedDialogsGuard dialoge;
    QSet<QString> schularten;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        SCOPED_TRACE(schluessel.toStdString());
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        const KartenOrdnung o = inKartenOrdnung(v, *w, e);
        QString noten;
        for (int i = 1; i <= o.codes.size(); ++i)
            noten += i == 3 ? QChar(u'-') : QChar(u'1' + i % 6);
        auto& fall = geteilterFall(e, o.codes, o.namen, noten, QString());
        ASSERT_TRUE(fall.bereit);
        const Ergebnis r = rendern(fall.g, 1);
        if (r.status != render::ZeugnisStatus::Gefuellt)
            continue;
        schularten.insert(e.schulart);
        const QStringList f = markenFehler(r.text);
        EXPECT_TRUE(f.isEmpty()) << f.join(u("; ")).toStdString() << "\n" << r.text.toStdString();
    }
    EXPECT_EQ(schularten, (QSet<QString>{u("GY"), u("RS"), u("VS"), u("SVS")}));
}

class DemoMarken : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoMarken, JedesZeugnis)
{
    velto::testing::DemoUmgebung d(u(GetParam()));
    ASSERT_TRUE(d.bereit);
    VlGlobal& g = d.g;
    ASSERT_NO_FATAL_FAILURE(vorlagenKopieren(g));
    int karten = 0;
    jederSchuelerMitKarte(d, [&](qint16 pos) {
        const Ergebnis r = rendern(g, pos);
        if (r.status != render::ZeugnisStatus::Gefuellt)
            return;
        ++karten;
        const QStringList f = markenFehler(r.text);
        EXPECT_TRUE(f.isEmpty()) << r.wahl.vorlagenname.toStdString() << ": " << f.join(u("; ")).toStdString();
        for (const auto& [name, n] : r.paare)
            EXPECT_FALSE(name.isEmpty() && !n.isEmpty()) << r.wahl.vorlagenname.toStdString() << ": " << n.toStdString();
    });
    if (HasFatalFailure())
        return;
    EXPECT_GT(karten, 0);
}

INSTANTIATE_TEST_SUITE_P(Demodaten, DemoMarken, demoSaetze(), satzName);

// The marks themselves on a document in memory: the religion line and the branch caption
// carry their footnote mark exactly when the template carries its note; a religion without
// a recorded confession gets the short form of none; a letter mark not given prints nothing.
class MarkenMitAnmerkung : public velto::testing::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        b.klasse(velto::testing::u("7a"), 7);
        SchuelerSatz* s = b.schueler(velto::testing::u("7a"), velto::testing::u("Ott"), velto::testing::u("Anna"),
                                     velto::testing::u("W"));
        s->setText(SchuelerSatz::RELIGION_ETHIK, QString());
        s->setText(SchuelerSatz::BEKENNTNIS, QString());
        laden();
        waehlen(velto::testing::u("7a"));
    }

    // FaecherMarken on a document of the marks, followed by a paragraph for each note.
    QMap<QString, QString> lauf(const QStringList& marken, const QStringList& anmerkungen, bool bloecke)
    {
        velto::testing::MarkenDokument dok(marken);
        richtext::TextFlow& f = dok.dokument().body();
        for (const QString& a : anmerkungen)
            f.replaceRange(f.length(), 0, u("\n") + a + u(" Anmerkung"));
        render::ZeugnisKontext k(g, dok);
        k.teile = g.ZeugnisTeile;
        k.Schulart = u("VS");
        k.ZeichenFaecher = 10;
        k.ZeichenNoten = 4;
        k.FspFaecher = QStringList{u("R/E"), u("D  "), u("M  ")};
        k.FspAnzahl = 3;
        k.wahl.dreiBemerkBloecke = bloecke;
        k.wahl.notenMarken = !bloecke;
        k.wahl.fachzeilen = 3;
        k.wahl.zweigzeilen = bloecke ? 1 : 0;
        k.wahl.vorlagenname = u("Z_VS_Z3B.rtf");
        k.MarkenMerken();
        render::FaecherMarken(k);
        QMap<QString, QString> werte;
        for (const QString& m : marken)
            werte.insert(m, dok.wert(m));
        return werte;
    }
};

TEST_F(MarkenMitAnmerkung, SternNurMitSeinerAnmerkung)
{
    g.ZeugnisTeile[1] = u("J");
    g.ZeugnisTeile[3] = u("223").leftJustified(23, QLatin1Char(' ')) + u("A.?-B  ");
    g.ZeugnisTeile[4] = u("Tec2");
    const QStringList bloecke = {u("Fach1"), u("Note1"), u("Fach2"), u("Note2"), u("Fach3"), u("Note3"), u("BoZ_E"),
                                 u("Fach14"), u("Note14")};
    const QStringList felder = {u("Rel"), u("Deutsch_Zweit"), u("N1"), u("A1"), u("A2"), u("A3"), u("A4")};
    struct Fall {
        QStringList anmerkungen;
        const char *fach1, *zweig, *rel;
    };
    const Fall faelle[] = {
        {{}, "Religionslehre (--)", "Berufsorientierender Zweig", "Religionslehre (--)"},
        {{u("*)")}, "Religionslehre (--) *", "Berufsorientierender Zweig", "Religionslehre (--)"},
        {{u("**)")}, "Religionslehre (--)", "Berufsorientierender Zweig **", "Religionslehre (--) **"},
        {{u("**)"), u("*)")}, "Religionslehre (--) *", "Berufsorientierender Zweig **", "Religionslehre (--) **"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anmerkungen.join(u(" ")).toStdString());
        const QMap<QString, QString> b = lauf(bloecke, f.anmerkungen, true);
        EXPECT_EQ(b.value(u("Fach1")), u(f.fach1));
        EXPECT_EQ(b.value(u("BoZ_E")), u(f.zweig));
        EXPECT_EQ(b.value(u("Note2")), u("gut"));
        // A line without a grade prints the dashes of a grade not given.
        EXPECT_EQ(b.value(u("Note14")).size(), u("------------").size());
        const QMap<QString, QString> fe = lauf(felder, f.anmerkungen, false);
        EXPECT_EQ(fe.value(u("Rel")), u(f.rel));
        EXPECT_EQ(fe.value(u("Deutsch_Zweit")), u("Deutsch"));
        EXPECT_EQ(fe.value(u("A1")), u("A"));
        EXPECT_EQ(fe.value(u("A2")), QString());
        EXPECT_EQ(fe.value(u("A3")), QString());
        EXPECT_EQ(fe.value(u("A4")), u("---"));
    }
}

TEST(Religionskuerzel, OhneAngabeNieLeer)
{
    for (const auto& [rel, bek] : QList<QPair<const char*, const char*>>{{"", ""}, {"   ", "  "}, {"XX", ""}, {"-", ""}})
        EXPECT_EQ(render::RelKuerzel(u(rel), u(bek)), u("--")) << rel << "/" << bek;
    EXPECT_EQ(render::RelKuerzel(u(""), u("RK")), u("rk"));
}

} // namespace


// The computed sentence of an elective lesson on a card of the kind, white space made single.
QString satzFuer(const QString& name, QChar note, const QString& art)
{
    return art == u("Z") ? u("Wahlunterricht %1 : Note %2 .").arg(name, QString(note))
                         : u("Wahlunterricht %1 : Note %2.").arg(name, notenWort(note));
}

// A card's text with the hyphenation's optional hyphens out and white space made single.
QString vergleichbar(QString text)
{
    text.remove(QChar(31));
    text.remove(QChar(0x00AD));
    return text.simplified();
}

// The additional electives the subject file marks "N" (a line of their own), on one template of
// every kind: a card prints as many as it has lines for and puts every further graded one into
// its computed lower remark with its grade; where the lower remark is the teacher's own text,
// the card gives it the computed sentence unless the text holds it word for word. A card with
// remark fields computes no remark: one of its fields has to hold the sentence, or there is no
// card. A graded code the subject file lacks gives no card on any template.
TEST(Fachzeilen, WahlfaecherMitEigenerZeileNieVerloren)
{
    ScriptedDialogsGuard dialoge;
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    struct Zusatz {
        const char* wahlfaecher; // WAHLFACH1 to 4, three characters each
        const char* noten;       // report part 5
        bool eigeneBemerkung;    // the remarks are the teacher's own texts
        const char* bemerkung;   // their text ("": no files)
        bool karteBloecke;       // a card is made: with remark blocks,
        bool karteFelder;        // with per-field remarks (they compute no remark)
        const char* grund;       // what the refusal holds
    };
    const char* ohneZeile = "„Robotik“ (Rob) hat eine Note, aber keine Zeile auf der Vorlage";
    // The teacher's text that holds the computed sentences of all three word for word.
    const char* wortlaut = "<die drei Saetze>";
    const Zusatz faelle[] = {
        {"ChrSchRob", "123", false, "", true, false, ohneZeile},
        {"ChrSchRob", "12-", false, "", true, false, "„Schach“ (Sch) hat eine Note"},
        {"ChrSchRob", "---", false, "", true, true, ""},
        {"ChrSchRob", "123", true, "Jonas singt gern.", true, false, ohneZeile},
        {"ChrSchRob", "123", true, "Wahlunterricht Chor: sehr gut, Schach: gut, ROBOTIK: befriedigend.", true, false, ohneZeile},
        {"ChrSchRob", "123", true, wortlaut, true, true, ""},
        {"ChrSchRob", "---", true, "", true, true, ""},
        {"ChrXyz", "--", false, "", true, true, ""},
        {"ChrXyz", "-2", false, "", false, false, "„Xyz“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht"},
    };
    const QMap<QString, QString> namen{{u("Chr"), u("Chor")}, {u("Sch"), u("Schach")}, {u("Rob"), u("Robotik")}};
    QSet<QString> arten;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        // One template of each school type, number of elective lines and remark kind.
        const QString art = u("%1 %2 %3").arg(e.schulart).arg(w->zusatzzeilen).arg(w->dreiBemerkBloecke ? u("Bloecke") : u("Felder"));
        if (arten.contains(art))
            continue;
        arten.insert(art);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        for (auto it = namen.cbegin(); it != namen.cend(); ++it)
            o.namen.insert(it.key(), it.value());
        for (const Zusatz& f : faelle) {
            SCOPED_TRACE((art + u(" ") + w->vorlagenname + u(" ") + u(f.wahlfaecher) + u(" ") + u(f.noten) + u(" ")
                          + u(f.bemerkung))
                             .toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen, QString(), u("RK"), {u("Chr"), u("Sch"), u("Rob")});
            ASSERT_TRUE(fall.bereit);
            for (int i = 0; i < 4; ++i)
                fall.g.AktSchueler.setText(wahlfach[i], u(f.wahlfaecher).mid(3 * i, 3));
            fall.g.ZeugnisTeile[5] = u(f.noten);
            fall.g.ZeugnisTeile[8] = f.eigeneBemerkung ? u("J") : u("N");
            fall.g.ZeugnisTeile[14] = f.eigeneBemerkung ? u("J") : u("N");
            QString bemerkung = u(f.bemerkung);
            if (f.bemerkung == wortlaut)
                bemerkung = QStringList{satzFuer(u("Chor"), u'1', e.art), satzFuer(u("Schach"), u'2', e.art),
                                        satzFuer(u("Robotik"), u'3', e.art)}
                                .join(u(" "));
            if (!bemerkung.isEmpty()) {
                const QString stamm = BemerkungsdateiStamm(fall.g, 1);
                QDir().mkpath(QFileInfo(stamm).path());
                for (int i = 0; i < 16; ++i) {
                    QFile datei(stamm + QString::number(i) + u(".RTF"));
                    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
                    datei.write("{\\rtf1\\ansi " + bemerkung.toLatin1() + "}");
                }
            }
            const Ergebnis r = rendern(fall.g, 1, true);
            if (!(w->dreiBemerkBloecke ? f.karteBloecke : f.karteFelder)) {
                EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << r.text.toStdString();
                const QString m = r.nichtErstellt.join(u(" | "));
                EXPECT_TRUE(m.contains(u(f.grund))) << m.toStdString();
                if (u(f.grund) == u(ohneZeile)) {
                    EXPECT_TRUE(m.contains(u("und keine Bemerkung des Zeugnisses enthält „%1“")
                                               .arg(satzFuer(u("Robotik"), u'3', e.art))))
                        << m.toStdString();
                }
                continue;
            }
            ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
            if (!w->dreiBemerkBloecke)
                continue;
            // Each graded one is on the card: on its own line or in the remark's sentence with its
            // grade, the computed one or the teacher's word for word, and in no sentence of that
            // wording with another grade; the computed remark names it once.
            const QString text = vergleichbar(r.text);
            for (int i = 0; i < u(f.noten).size(); ++i) {
                const QString code = u(f.wahlfaecher).mid(3 * i, 3);
                const QChar note = u(f.noten).at(i);
                if (!namen.contains(code) || note == u'-')
                    continue;
                const bool eigeneZeile = i < w->zusatzzeilen;
                const QString imText = u("Wahlunterricht %1 : ").arg(namen.value(code));
                const QString satz = satzFuer(namen.value(code), note, e.art);
                EXPECT_EQ(text.count(imText), text.count(satz)) << text.toStdString();
                if (!f.eigeneBemerkung) {
                    EXPECT_EQ(text.count(satz), eigeneZeile ? 0 : 1) << text.toStdString();
                }
                if (eigeneZeile)
                    EXPECT_TRUE(text.contains(namen.value(code))) << text.toStdString();
                else
                    EXPECT_GE(text.count(satz), 1) << text.toStdString();
            }
        }
    }
    for (const char* art : {"GY 0 Bloecke", "RS 0 Bloecke", "VS 0 Bloecke", "VS 2 Bloecke", "VS 0 Felder", "SVS 0 Felder"})
        EXPECT_TRUE(arten.contains(u(art))) << art;
}

// A pupil of grades 1 or 2 whom the choice gives a card with subject lines (a leaving report,
// a practice class) has his subject table on it: every subject of a line by its name with
// its grade, never a card of dashes.
TEST(Fachzeilen, UntereStufenAufKartenMitFachzeilen)
{
    ScriptedDialogsGuard dialoge;
    int karten = 0;
    for (const auto& [art, klassenart] : {std::pair{"E", ""}, std::pair{"J", "PK"}, std::pair{"Z", "PK"}})
        for (const int stufe : {1, 2}) {
            const render::VorlagenEingabe e{u("VS"), u("FORM_"), u(art), u("SLB"), stufe, u("0"), u(klassenart), u("2024/25")};
            const auto w = render::VorlagenWahl(e);
            if (!w || w->fachzeilen == 0)
                continue;
            SCOPED_TRACE((w->vorlagenname + u(" ") + u(art) + QString::number(stufe)).toStdString());
            const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
            const KartenOrdnung o = inKartenOrdnung(v, *w, e);
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            const Ergebnis r = rendern(fall.g, 1);
            ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
            ++karten;
            // Line 1 is religion; the others name the table's subjects.
            for (int i = 2; i <= std::min(w->fachzeilen, int(o.codes.size())); ++i) {
                const QString name = o.namen.value(o.codes.at(i - 1));
                EXPECT_TRUE(r.text.contains(name)) << name.toStdString() << " in\n" << r.text.toStdString();
            }
        }
    EXPECT_GT(karten, 0);
}

// A card without branch lines prints none of the compulsory electives and branches of report
// part 4: a graded one gives no card and a refusal naming it; without grades the card is made.
TEST(Fachzeilen, ZweigfaecherOhneZweigzeilen)
{
    ScriptedDialogsGuard dialoge;
    struct Teil4 {
        const char* teil4;
        bool karte;
        const char* grund;
    };
    const Teil4 faelle[] = {
        {"Tec2Wi 3", false, "„Technik“ (Tec) hat eine Note, aber keine Zeile auf der Vorlage: das Fach steht auf Platz 1 der "
                            "Wahlpflichtfächer und berufsorientierenden Zweige, die Vorlage hat keine Zeilen dafür"},
        {"    Inf1", false, "„Informatik“ (Inf) hat eine Note, aber keine Zeile auf der Vorlage: das Fach steht auf Platz 2"},
        {"Tec-Wi k", false, "„Wirtschaft“ (Wi) hat eine Note"},
        {"Tec-Wi  ", true, ""},
        {"", true, ""},
    };
    QSet<QString> vorlagen;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        if ((e.schulart != u("VS") && e.schulart != u("SVS")) || w->zweigzeilen > 0 || vorlagen.contains(w->vorlagenname))
            continue;
        vorlagen.insert(w->vorlagenname);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        for (const auto& [code, name] : {std::pair{"Tec", "Technik"}, std::pair{"Wi", "Wirtschaft"}, std::pair{"Inf", "Informatik"}})
            o.namen.insert(u(code), u(name));
        for (const Teil4& f : faelle) {
            SCOPED_TRACE((schluessel + u(" [") + u(f.teil4) + u("]")).toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            fall.g.ZeugnisTeile[4] = u(f.teil4);
            const Ergebnis r = rendern(fall.g, 1);
            if (f.karte) {
                EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
                continue;
            }
            EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
            EXPECT_TRUE(r.nichtErstellt.value(0).contains(u(f.grund))) << r.nichtErstellt.value(0).toStdString();
        }
    }
    EXPECT_GT(vorlagen.size(), 5);
}

// The German subject a card without a grade table names in its captions («Deutsch_Zweit»)
// outside the primary school: a track of two characters is German, of three German as a
// second language, whatever the table holds; a track of one character or none (the field
// holds three) leaves it to the German subject the table holds. Rows for each track length.
TEST(Fachzeilen, DeutschzeileNachLaengeDesZweigs)
{
    ScriptedDialogsGuard dialoge;
    struct Zweig {
        const char *zweig, *tabelle, *name;
    };
    const Zweig faelle[] = {
        {"GB", "D", "Deutsch"},
        {"GB", "DZ", "Deutsch"},
        {"GBZ", "DZ", "Deutsch als Zweitsprache"},
        {"GBZ", "D", "Deutsch als Zweitsprache"},
        {"G", "DZ", "Deutsch als Zweitsprache"},
        {"G", "D", "Deutsch"},
        {"", "DZ", "Deutsch als Zweitsprache"},
    };
    const render::VorlagenEingabe e{u("SVS"), u("FORM_"), u("Z"), u("SGB"), 5, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    ASSERT_TRUE(w && !w->dreiBemerkBloecke && !w->notenMarken);
    for (const Zweig& f : faelle) {
        SCOPED_TRACE((u(f.zweig) + u(" / ") + u(f.tabelle)).toStdString());
        const QStringList codes{u("Rel"), u(f.tabelle), u("M")};
        const QMap<QString, QString> namen{{u("Rel"), u("Religionslehre")}, {u("D"), u("Deutsch")},
                                           {u("DZ"), u("Deutsch als Zweitsprache")}, {u("M"), u("Mathematik")}};
        auto& fall = geteilterFall(e, codes, namen, u("---"));
        ASSERT_TRUE(fall.bereit);
        fall.g.AktSchueler.setText(SchuelerSatz::AUSBILDUNGSR, u(f.zweig));
        const Ergebnis r = rendern(fall.g, 1);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_TRUE(r.text.contains(u("Kommunikation und Sprache / %1 / Mathematik").arg(u(f.name)))) << r.text.toStdString();
    }
}

// On a card with two lines for the additional electives marked "N", the teacher's own lower
// remark gets the computed sentence of the third, and only of the third, unless it holds that
// sentence word for word: before the empty-field mark that closes it, or in place of the mark
// where there is no text. A teacher's sentence naming the elective with a grade does not count.
TEST(Fachzeilen, EigeneBemerkungBekommtDenSatzDesWahlfachsJenseitsDerZeilen)
{
    ScriptedDialogsGuard dialoge;
    const render::VorlagenEingabe e{u("VS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    ASSERT_TRUE(w && w->dreiBemerkBloecke && w->zusatzzeilen == 2) << w->vorlagenname.toStdString();
    const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
    KartenOrdnung o = inKartenOrdnung(v, *w, e);
    o.namen.insert(u("Chr"), u("Chor"));
    o.namen.insert(u("Sch"), u("Schach"));
    o.namen.insert(u("Rob"), u("Robotik"));
    const QString satz = u("Wahlunterricht Robotik : Note befriedigend.");
    struct Bemerkung {
        const char* text; // "": no remark file
        QString karte;    // what the card's lower remark reads
    };
    const Bemerkung faelle[] = {
        {"Wahlunterricht Robotik: befriedigend.", u("Wahlunterricht Robotik: befriedigend. ") + satz},
        {"ROBOTIK befriedigend; Schach gut.", u("ROBOTIK befriedigend; Schach gut. ") + satz},
        {"", satz + u(" -/-")},
        {"-/-", satz + u(" -/-")},
        {"Die Arbeit in Robotik macht Freude.", u("Die Arbeit in Robotik macht Freude. ") + satz},
        {"Robotik: gut.", u("Robotik: gut. ") + satz},
        {"Chor: sehr gut, Schach: gut.", u("Chor: sehr gut, Schach: gut. ") + satz},
        {"Jonas \\'fcbt flei\\'dfig. -/-", u("Jonas übt fleißig. ") + satz + u(" -/-")},
        {"Er hat Wahlunterricht Robotik : Note befriedigend. -/-", u("Er hat ") + satz + u(" -/-")},
    };
    for (const Bemerkung& f : faelle) {
        SCOPED_TRACE(f.text);
        auto& fall = geteilterFall(e, o.codes, o.namen, QString(), u("RK"), {u("Chr"), u("Sch"), u("Rob")});
        ASSERT_TRUE(fall.bereit);
        fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("Chr"));
        fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH2, u("Sch"));
        fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH3, u("Rob"));
        fall.g.ZeugnisTeile[5] = u("123");
        fall.g.ZeugnisTeile[8] = u("J");
        fall.g.ZeugnisTeile[14] = u("J");
        if (*f.text) {
            const QString stamm = BemerkungsdateiStamm(fall.g, 1);
            QDir().mkpath(QFileInfo(stamm).path());
            QFile datei(stamm + u("0.RTF"));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write("{\\rtf1\\ansi " + QByteArray(f.text) + "}");
        }
        const Ergebnis r = rendern(fall.g, 1, true);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_TRUE(r.text.contains(f.karte)) << r.text.toStdString();
        EXPECT_EQ(r.text.count(satz), 1) << r.text.toStdString();
        EXPECT_FALSE(r.text.contains(u("Wahlunterricht Chor")) || r.text.contains(u("Wahlunterricht Schach")))
            << r.text.toStdString();
    }
}

// The computed lower remark of a card whose template gave three lines for the electives
// marked "N": two have lines of their own, so the third is in the remark with its grade.
TEST(Fachzeilen, HoechstensZweiWahlfachzeilen)
{
    ScriptedDialogsGuard dialoge;
    const render::VorlagenEingabe e{u("VS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
    KartenOrdnung o = inKartenOrdnung(v, *w, e);
    o.namen.insert(u("Chr"), u("Chor"));
    o.namen.insert(u("Sch"), u("Schach"));
    o.namen.insert(u("Rob"), u("Robotik"));
    auto& fall = geteilterFall(e, o.codes, o.namen, QString(), u("RK"), {u("Chr"), u("Sch"), u("Rob")});
    ASSERT_TRUE(fall.bereit);
    fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("Chr"));
    fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH2, u("Sch"));
    fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH3, u("Rob"));
    for (const int zeilen : {2, 3, 7}) {
        const QString text = render::BerechneteUntereBemerkung(fall.g, u("123"), zeilen);
        EXPECT_TRUE(text.contains(u("Wahlunterricht Robotik : Note befriedigend."))) << zeilen << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(u("Schach"))) << zeilen << ": " << text.toStdString();
    }
}

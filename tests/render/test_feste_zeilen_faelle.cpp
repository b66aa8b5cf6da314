// The named lines of the Realschule card, 1 to 27, and the compulsory elective printed on line
// 28 (a template with another count of named lines the template table refuses, test_vorlagen):
// which named line stands for the elective's subject (the line's first code or the table's code
// on it; codes differing only by case are one subject where the subject file holds one
// spelling, two where it holds both), and a line an additional elective already took. Each case
// is one pupil's card, read back: a graded subject stands once, beside its grade; no grade is
// lost.
#include "FesteZeilenFall.h"

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// How often the card prints `name` beside `note` (a grade word, or "" for a line with no grade).
int paare(const Ergebnis& r, const QString& name, const QString& note)
{
    int n = 0;
    for (const auto& [fach, wort] : r.paare)
        n += fach == name && (note.isEmpty() ? !wort.contains(QRegularExpression(u("[a-z]"))) : wort == note) ? 1 : 0;
    return n;
}

TEST(FesteZeilen, WahlpflichtfachUndSeineBenannteZeile)
{
    ScriptedDialogsGuard dialoge;
    const render::VorlagenEingabe e{u("RS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    ASSERT_TRUE(w);
    const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
    ASSERT_EQ(v.faecher.size(), 27);
    const KartenOrdnung o0 = inKartenOrdnung(v, *w, e);
    const int musik = int(o0.codes.indexOf(u("MU"))) + 1;
    const int italienisch = int(o0.codes.indexOf(u("I"))) + 1;
    const int letzte = int(v.faecher.size()); // line 28 is the compulsory elective's own
    ASSERT_EQ(ohneZusatz(v.faecher.value(letzte - 1)), u("Technisches Zeichnen"));
    ASSERT_EQ(ohneZusatz(v.faecher.value(musik - 1)), u("Musik"));
    ASSERT_EQ(ohneZusatz(v.faecher.value(italienisch - 1)), u("Italienisch"));

    struct Fall {
        const char* was;
        int zeile;            // the named line the case is about
        const char* slot;     // the table's code on it ("": none), which leaves it without a grade
        QList<QPair<const char*, const char*>> faecher; // the subject file's codes and names there
        const char* wahlfach; // an additional elective marked "N" with the grade 6 ("": none)
        const char* reihe;    // the compulsory elective on row 1, with the grade 2
        // The card: the grade 2 beside the named line's name, else beside the elective's name
        // on its own line; the additional elective's grade 6 on the named line.
        bool aufDerZeile;
        const char* wahlName; // the elective line's name where it prints there
    };
    const Fall faelle[] = {
        {"the line's own code", musik, "MU", {{"MU", "Musik"}}, "", "MU", true, ""},
        {"the last named line", letzte, "TZ", {{"TZ", "Technisches Zeichnen"}}, "", "TZ", true, ""},
        // The table's code on the line stands for the line, though the template knows it not.
        {"the table's code on the line", italienisch, "ITL", {{"ITL", "Italienisch"}}, "", "ITL", true, ""},
        {"a code the line does not know, of another subject", italienisch, "",
         {{"ITL", "Italienische Konversation"}}, "", "ITL", false, "Italienische Konversation"},
        // Case alone tells no subject apart where the subject file holds one spelling ...
        {"one spelling, the line's code in another case", musik, "", {{"Mu", "Musik"}}, "", "Mu", true, ""},
        // ... and two where it holds both: "Mu" Musikpraxis is not the line "Musik" ("MU").
        {"both spellings", musik, "MU", {{"MU", "Musik"}, {"Mu", "Musikpraxis"}}, "", "Mu", false, "Musikpraxis"},
        {"both spellings, no code on the line", musik, "", {{"MU", "Musik"}, {"Mu", "Musikpraxis"}}, "", "Mu", false,
         "Musikpraxis"},
        // An additional elective already has the line: the compulsory elective keeps its own.
        {"the line taken by an additional elective", italienisch, "",
         {{"I", "Italienisch spätbeginnend"}, {"ITA", "Italienisch"}}, "ITA", "I", false, "Italienisch spätbeginnend"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        KartenOrdnung o = o0;
        o.codes[f.zeile - 1] = u(f.slot);
        const QString zeilenName = ohneZusatz(v.faecher.value(f.zeile - 1));
        o.namen.remove(o0.codes.at(f.zeile - 1));
        for (const auto& [code, name] : f.faecher)
            o.namen.insert(u(code), u(name));
        QString noten;
        for (int i = 1; i <= o.codes.size(); ++i)
            noten += i == f.zeile ? QChar(u'-') : QChar(u'1' + i % 6);
        const QSet<QString> wahl = *f.wahlfach ? QSet<QString>{u(f.wahlfach)} : QSet<QString>{};
        auto& fall = geteilterFall(e, o.codes, o.namen, noten, u("RK"), wahl);
        ASSERT_TRUE(fall.bereit);
        fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u(f.wahlfach));
        fall.g.ZeugnisTeile[5] = *f.wahlfach ? u("6") : QString();
        fall.g.ZeugnisTeile[4] = u(f.reihe).leftJustified(3, u' ') + u("2            ");
        const Ergebnis r = rendern(fall.g, 1, true);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
        const QString text = r.text;
        if (f.aufDerZeile) {
            // Once, on its named line, and nowhere else.
            EXPECT_EQ(paare(r, zeilenName, u("gut")), 1) << text.toStdString();
            EXPECT_EQ(text.count(zeilenName), 1) << text.toStdString();
            continue;
        }
        // On the elective line under its own name, and the named line without its grade (or
        // with the additional elective's).
        EXPECT_EQ(paare(r, u(f.wahlName), u("gut")), 1) << text.toStdString();
        EXPECT_EQ(paare(r, zeilenName, *f.wahlfach ? u("ungenügend") : QString()), 1) << text.toStdString();
        EXPECT_EQ(paare(r, zeilenName, u("gut")), u(f.wahlName) == zeilenName ? 1 : 0) << text.toStdString();
    }
}

} // namespace

/*
 * Chooses the template file and the working values for one pupil's report. School types outside
 * `EigeneSchularten`, when a template table is passed, take the first fitting row of that table
 * through `VorlagenTabelle::zeileFuer`. All other cases use the built-in decision table. That
 * table is a list of school types, each holding ordered groups of a test and ordered rows, where
 * each row pairs a test with a result. Within a school type, the first group whose test holds
 * decides alone, and its first holding row gives the result. `VorlagenWahlDateien` walks the same
 * built-in table to list every file it can choose.
 */
#include "render/VorlagenWahl.h"

#include "render/Vorlagen.h"
#include "reporttext/Textwerk.h"
#include "reporttext/ZeigeZeugnis.h"

#include <vector>

namespace velto::render {

// A template table's row for a pupil belongs to the choice: the table itself is read and
// checked below it, and the check of the program folder asks the choice for its files.
const VorlagenZeile* VorlagenTabelle::zeileFuer(const QString& schulart, const QString& art, const QString& klassenart,
                                                int stufe, const Vorlage** vorlage) const
{
    // Only a one-letter kind can fit. Rows are tried template by template in table order and the
    // first fit wins. The grade range is inclusive. An empty class kind on a row fits any class
    // kind, and otherwise it must equal the pupil's trimmed class kind.
    if (art.size() != 1)
        return nullptr;
    for (const Vorlage& v : vorlagen)
        for (const VorlagenZeile& z : v.zeilen)
            if (z.schulart == schulart && z.arten.contains(art) && stufe >= z.stufeVon && stufe <= z.stufeBis
                && (z.klassenart.isEmpty() || z.klassenart == klassenart.trimmed())) {
                // The template is only handed out when the caller asks for it.
                if (vorlage)
                    *vorlage = &v;
                return &z;
            }
    return nullptr;
}

namespace {

using Test = bool (*)(const VorlagenEingabe&);

// One choice: its test and the working values it returns.
struct Zeile {
    Test test;
    VorlagenWahlErgebnis werte;
};

// A group's test gates all of its rows; inside, the rows are tried top-down.
struct Gruppe {
    Test test;
    std::vector<Zeile> zeilen;
};

// The groups of one school type, compared exactly with `VorlagenEingabe::schulart`.
struct Tabelle {
    const char* schulart;
    std::vector<Gruppe> gruppen;
};

bool art(const VorlagenEingabe& e, const char* a) { return e.art == QLatin1String(a); }
// Characters two and three of the subject-table code, e.g. "0LB" gives "LB".
QString code23(const VorlagenEingabe& e) { return e.code.mid(1, 2); }
bool c23(const VorlagenEingabe& e, const char* c) { return code23(e) == QLatin1String(c); }
QString kart(const VorlagenEingabe& e) { return textwerk::trim(e.klassenart); }
// Tells the two cohorts of grades 3 and 4 apart. When it holds, the Z_GS rows are taken, and
// otherwise the older Z_VS rows.
bool spaeter(const VorlagenEingabe& e) { return SchuljahrAb(e.schuljahr, e.stufe); }
// EIGNUNG5 read as a number: a blank or any other mark reads as 0.
bool v1(const VorlagenEingabe& e) { return textwerk::val(e.eignung5) == 1; }

// Arguments follow the member order of `VorlagenWahlErgebnis`: file, section, three blocks, grade
// marks, subject rows, branch rows, extra rows.
VorlagenWahlErgebnis w(const char* datei, const char* abschnitt, bool bloecke, bool noten, int f, int z, int zu)
{
    return {QString::fromLatin1(datei), QString::fromLatin1(abschnitt), bloecke, noten, f, z, zu};
}
// Three remark blocks, no grade marks and no section.
VorlagenWahlErgebnis b(const char* datei, int f = 0, int z = 0, int zu = 0) { return w(datei, "", true, false, f, z, zu); }

// A lambda without captures, so it converts to the plain function pointer `Test`. `(void)e` keeps
// tests that ignore the pupil, such as `T(true)`, free of unused warnings.
#define T(expr) [](const VorlagenEingabe& e) { (void)e; return bool(expr); }

// Built once on first call and kept for the program's run. Rows are tried in order, so a narrower
// row must stand before a wider one. Example: in the SVS group of code GB, a grade-8 J report gets
// Z_SV_JG1 and a grade-9 one falls through to Z_SV_JG9. In the VS grades 8 and 9 group, a grade-9
// Z report skips the grade-8 row and gets Z_VSNZ9B.
const std::vector<Tabelle>& tabellen()
{
    // Group order decides too. A VS pupil of grade 9 with EIGNUNG5 "1" and class kind MK enters
    // the EIGNUNG5 group, and the MK group is never tried. A VS grade-4 Z report takes
    // Noteninfo_GS4 before the cohort test is reached. A VS kind E report outside the earlier
    // groups lands in the kind-E group, so grade 10 there finds no row and gets nothing.
    static const std::vector<Tabelle> t = {
        {"GY",
         {{T(true),
           {{T(e.formular == QLatin1String("GYNJ_")), b("JZGYMNEU.rtf")},
            {T(e.formular == QLatin1String("GYNZ_")), b("ZZGYMNEU.rtf")},
            {T(e.formular == QLatin1String("GY_Z_")), b("ZZGYMALT.rtf")},
            {T(e.formular == QLatin1String("GY_J_")), b("JZGYMALT.rtf")}}}}},
        {"RS",
         {{T(true),
           {{T(art(e, "Z")), b("Z_RS_Z_B.rtf")},
            {T(art(e, "J")), b("Z_RS_J_B.rtf")},
            {T(art(e, "E")), b("Z_RS_AAB.rtf")},
            {T(art(e, "A")), b("Z_RS_A_B.rtf")}}}}},
        {"SVS",
         {{T(e.code == QLatin1String("000")),
           {{T(art(e, "Z")), w("Z_VS_ZWG.rtf", "ZeugnGJ", false, true, 0, 0, 0)},
            {T(art(e, "J")), w("Z_VS_JWG.rtf", "ZeugnGJ", false, true, 0, 0, 0)}}},
          {T(c23(e, "GB")),
           {{T(art(e, "Z")), w("Z_SV_ZG1.rtf", "ZeugnGB", false, false, 0, 0, 0)},
            {T(art(e, "J") && e.stufe < 9), w("Z_SV_JG1.rtf", "ZeugnGB", false, false, 0, 0, 0)},
            {T(art(e, "J")), w("Z_SV_JG9.rtf", "ZeugnGB", false, false, 0, 0, 0)}}},
          {T(c23(e, "GW")),
           {{T(art(e, "Z")), w("Z_SV_ZB0.rtf", "ZeugnGW", false, false, 0, 0, 0)},
            {T(art(e, "J")), w("Z_SV_JB9.rtf", "ZeugnGW", false, false, 0, 0, 0)},
            {T(art(e, "A")), w("Z_SV_JBA.rtf", "ZeugnGW", false, false, 0, 0, 0)}}},
          // Grades 1 and 2 alike: ZeugnGJ1 writes these remarks, its nine fields laid out by
          // [ZeugnLB1] in both grades, so the card's places follow that section too ([ZeugnLB2]
          // holds the thirteen fields of the grade-2 window with marks, which no pupil of the
          // track is opened in).
          {T(e.stufe == 1 || e.stufe == 2),
           {{T(art(e, "Z") && c23(e, "LB")), w("Z_SV_ZD1.rtf", "ZeugnLB1", false, false, 10, 0, 0)},
            {T(art(e, "J")), w("Z_SV_JD1.rtf", "ZeugnLB1", false, false, 10, 0, 0)}}},
          {T(e.stufe == 3 || e.stufe == 4),
           {{T(art(e, "Z") && c23(e, "LB")), w("Z_SV_ZL3.rtf", "ZeugnLB3", false, true, 10, 0, 0)},
            {T(art(e, "J")), w("Z_SV_JL3.rtf", "ZeugnLB3", false, true, 10, 0, 0)},
            {T(art(e, "U") && e.stufe == 4), w("Z_VS_U4B.rtf", "", true, true, 12, 0, 0)}}},
          {T(e.stufe == 5 || e.stufe == 6),
           {{T(art(e, "Z") && c23(e, "SB")), b("Z_SV_03A.rtf", 12)},
            {T(art(e, "Z") && c23(e, "SH")), b("Z_SV_03B.rtf", 12)},
            {T(art(e, "Z") && c23(e, "KB")), b("Z_SV_03C.rtf", 12)},
            {T(art(e, "Z") && c23(e, "LB")), b("Z_SV_ZL5.rtf", 12)},
            {T(art(e, "J") && c23(e, "SB")), b("Z_SV_03A.rtf", 12)},
            {T(art(e, "J") && c23(e, "SH")), b("Z_SV_03B.rtf", 12)},
            {T(art(e, "J") && c23(e, "KB")), b("Z_SV_03C.rtf", 12)},
            {T(art(e, "J") && c23(e, "LB")), b("Z_SV_JL5.rtf", 12)}}},
          {T(e.stufe >= 7 && e.stufe <= 9),
           {{T(art(e, "Z") && c23(e, "SB")), b("Z_SV_03A.rtf", 12)},
            {T(art(e, "Z") && c23(e, "SH")), b("Z_SV_03B.rtf", 12)},
            {T(art(e, "Z") && c23(e, "KB")), b("Z_SV_03C.rtf", 12)},
            {T(art(e, "Z") && c23(e, "LB")), b("Z_SV_ZL7.rtf", 12)},
            {T(art(e, "J") && c23(e, "SB")), b("Z_SV_03A.rtf", 12)},
            {T(art(e, "J") && c23(e, "SH")), b("Z_SV_03B.rtf", 12)},
            {T(art(e, "J") && c23(e, "KB")), b("Z_SV_03C.rtf", 12)},
            {T(art(e, "J") && c23(e, "LB")), b("Z_SV_JL7.rtf", 12)},
            {T(art(e, "A")), b("Z_SV_A_L.rtf", 12)}}}}},
        {"VS",
         {{T(e.code == QLatin1String("000")),
           {{T(art(e, "Z")), w("Z_VS_ZWG.rtf", "ZeugnGJ", false, true, 0, 0, 0)},
            {T(art(e, "J")), w("Z_VS_JWG.rtf", "ZeugnGJ", false, true, 0, 0, 0)}}},
          {T(v1(e) && (e.stufe == 9 || e.stufe == 10)),
           {{T(art(e, "Z")), b("Z_VS_ZVB.rtf", 9, 4, 2)},
            {T(art(e, "J") && e.stufe == 10), b("Z_VS_JV2.rtf", 9, 4, 2)},
            {T(art(e, "J")), b("Z_VS_JVB.rtf", 9, 4, 2)},
            {T(art(e, "E")), b("Z_VS_JV2.rtf", 9, 4, 2)},
            {T(art(e, "A")), b("Z_VS_AVB.rtf", 9, 4, 2)}}},
          {T(kart(e) == QLatin1String("MK")),
           {{T(e.stufe == 7 && art(e, "Z")), b("Z_VSNZ7B.rtf", 11, 2, 2)},
            {T(e.stufe == 7 && art(e, "J")), b("Z_VSNJ7B.rtf", 11, 2, 2)},
            {T(e.stufe == 7 && art(e, "U")), b("Z_VS_U_B.rtf", 14, 2, 2)},
            {T(e.stufe == 8 && art(e, "Z")), b("Z_VSNZ8B.rtf", 9, 4, 2)},
            {T(e.stufe == 8 && art(e, "J")), b("Z_VSNJ8B.rtf", 9, 4, 2)},
            {T(e.stufe == 8 && art(e, "A")), b("Z_VSNA_B.rtf", 9, 4, 2)},
            {T(e.stufe == 8 && art(e, "U")), b("Z_VS_U_B.rtf", 14, 4, 2)},
            {T(e.stufe == 9 && art(e, "Z")), b("Z_VSNZ9B.rtf", 9, 4, 2)},
            {T(e.stufe == 9 && art(e, "J")), b("Z_VSNJ9B.rtf", 9, 4, 2)},
            {T(e.stufe == 9 && art(e, "A")), b("Z_VSNA_B.rtf", 9, 4, 2)},
            {T(e.stufe == 9 && art(e, "U")), b("Z_VS_U_B.rtf", 14, 4, 2)},
            {T(e.stufe == 10 && art(e, "Z")), b("Z_VS_Z0B.rtf", 9, 4, 2)},
            {T(e.stufe == 10 && art(e, "J")), b("Z_VS_J0B.rtf", 9, 4, 2)},
            {T(e.stufe == 10 && art(e, "E")), b("Z_VS_J0B.rtf", 9, 4, 2)},
            {T(e.stufe == 10 && art(e, "A")), b("Z_VS_A0B.rtf", 9, 4, 2)}}},
          {T(kart(e) == QLatin1String("PK")),
           {{T(art(e, "Z")), b("Z_VS_ZPB.rtf", 5)},
            {T(art(e, "J")), b("Z_VS_JPB.rtf", 5)},
            {T(art(e, "A")), b("Z_VS_APB.rtf", 6)}}},
          {T(kart(e) == QLatin1String("UE") && e.stufe >= 5 && e.stufe <= 9),
           {{T(art(e, "Z")), b("Z_VS_ZUB.rtf", 11, 3, 0)},
            {T(art(e, "J")), b("Z_VS_JUB.rtf", 11, 3, 0)},
            {T(art(e, "E")), b("Z_VS_EUB.rtf", 11, 3, 0)}}},
          {T(kart(e) == QLatin1String("EX")), {{T(e.stufe == 10 && art(e, "A")), b("Z_VS_AXB.rtf", 7, 1, 0)}}},
          {T(art(e, "E")),
           {{T(e.stufe < 9), b("Z_VSNE_B.rtf", 11, 4, 2)}, {T(e.stufe == 9), b("Z_VSNE9B.rtf", 11, 3, 2)}}},
          {T(e.stufe == 1 || e.stufe == 2),
           {{T(art(e, "Z")), w("Z_GS_Z12.rtf", "Zeugnis_G_ZZ12_JZ1", false, false, 0, 0, 0)},
            {T(art(e, "J") && e.stufe == 1), w("Z_GS_J1.rtf", "Zeugnis_G_ZZ12_JZ1", false, false, 0, 0, 0)},
            {T(art(e, "J") && e.stufe == 2), w("Z_GS_J2.rtf", "Zeugnis_G_JZ2", false, true, 0, 0, 0)}}},
          {T(e.stufe == 3 || e.stufe == 4),
           {{T(art(e, "Z") && e.stufe == 4), w("Noteninfo_GS4.rtf", "Info_4", false, true, 8, 0, 0)},
            {T(spaeter(e) && art(e, "Z")), w("Z_GS_Z3.rtf", "Zeugnis_G_ZZ3_JZ34", false, true, 0, 0, 0)},
            {T(spaeter(e) && art(e, "J")), w("Z_GS_J34.rtf", "Zeugnis_G_ZZ3_JZ34", false, true, 0, 0, 0)},
            {T(spaeter(e) && art(e, "U") && e.stufe == 4), w("Z_GS_U4.rtf", "Zeugnis_G_UZ4", false, true, 0, 0, 0)},
            {T(!spaeter(e) && art(e, "Z") && e.stufe == 3), w("Z_VS_Z3B.rtf", "ZeugnGJ3", false, true, 0, 0, 0)},
            {T(!spaeter(e) && art(e, "J")), w("Z_VS_J3B.rtf", "ZeugnGJ3", false, true, 0, 0, 0)},
            {T(!spaeter(e) && art(e, "U") && e.stufe == 4), w("Z_VS_U4B.rtf", "ZeugnGU4", false, true, 0, 0, 0)}}},
          {T(e.stufe == 5 || e.stufe == 6),
           {{T(art(e, "Z")), b("Z_VSNZ5B.rtf", 11)}, {T(art(e, "J")), b("Z_VSNJ5B.rtf", 11)}}},
          {T(e.stufe == 7),
           {{T(art(e, "Z")), b("Z_VSNZ7B.rtf", 11, 2, 2)}, {T(art(e, "J")), b("Z_VSNJ7B.rtf", 11, 2, 2)}}},
          {T(e.stufe == 8 || e.stufe == 9),
           {{T(art(e, "Z") && e.stufe == 8), b("Z_VSNZ8B.rtf", 11, 4, 2)},
            {T(art(e, "Z")), b("Z_VSNZ9B.rtf", 11, 4, 2)},
            {T(art(e, "J") && e.stufe == 8), b("Z_VSNJ8B.rtf", 11, 4, 2)},
            {T(art(e, "J")), b("Z_VSNE9B.rtf", 11, 4, 2)},
            {T(art(e, "A")), b("Z_VSNA_B.rtf", 11, 4, 2)},
            {T(art(e, "U")), b("Z_VS_U_B.rtf", 14, 4, 2)}}},
          {T(e.stufe == 10),
           {{T(art(e, "Z")), b("Z_VS_Z0B.rtf", 8, 4, 2)}, {T(art(e, "J")), b("Z_VS_J0B.rtf", 8, 4, 2)}}}}},
    };
    return t;
}

#undef T

} // namespace

std::optional<VorlagenWahlErgebnis> VorlagenWahl(const VorlagenEingabe& e, const VorlagenTabelle* tabelle)
{
    // Without a template table, every school type goes to the built-in table, even one it does not
    // hold, which then gives nothing.
    if (tabelle && !EigeneSchularten().contains(e.schulart)) {
        const Vorlage* v = nullptr;
        const VorlagenZeile* z = tabelle->zeileFuer(e.schulart, e.art, e.klassenart, e.stufe, &v);
        if (!z)
            return std::nullopt;
        // The file comes from the template, and everything else from its fitting row.
        return VorlagenWahlErgebnis{v->datei, z->abschnitt, z->dreiBloecke, z->notenMarken,
                                    z->fachzeilen, z->zweigzeilen, z->zusatzzeilen};
    }
    for (const Tabelle& t : tabellen()) {
        if (e.schulart != QLatin1String(t.schulart))
            continue;
        for (const Gruppe& g : t.gruppen) {
            if (!g.test(e))
                continue;
            // The first group that holds decides; no later group is tried.
            for (const Zeile& z : g.zeilen)
                if (z.test(e))
                    return z.werte;
            // A group that held but whose rows all failed ends the choice with nothing. No later
            // group is tried.
            return std::nullopt;
        }
        // Each school type has one entry, so once it is found and no group holds, there is nothing
        // to choose.
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList VorlagenWahlDateien()
{
    QStringList l;
    for (const Tabelle& t : tabellen())
        for (const Gruppe& g : t.gruppen)
            for (const Zeile& z : g.zeilen)
                if (!l.contains(z.werte.vorlagenname))
                    l << z.werte.vorlagenname;
    return l;
}

} // namespace velto::render

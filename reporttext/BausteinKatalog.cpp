/*
 * Builds, once and for the whole program, the fixed frames of option buttons the text-module
 * picker shows, and maps each catalogue number to its frame and its preselected option. A caller
 * takes the frame from KatalogRahmenFuer and the starting selection from KatalogVorwahl and
 * KatalogKategorieVorwahl. It joins the selected option's code and category's code into a filter
 * with KatalogFilter, and passes that filter to SuchBausteinbereich, which tests each module's
 * group with GruppePasst. SeiteFuer then gives the page of twenty on which a found position
 * starts.
 */
#include "reporttext/BausteinKatalog.h"

#include <map>

namespace velto {

namespace {

// Frame captions: the Sozialverhalten, Lernverhalten and Deutsch frames use the first, every other
// frame the second.
const QString kNurFuer = QStringLiteral("Bemerkungsbausteine nur für");
const QString kTextNurFuer = QStringLiteral("Bemerkungstextbausteine nur für");

// Five category options. The four grade options carry codes "_A" to "_D", which KatalogFilter
// appends after the option's code, so option "SOV" with "gut" gives the filter "SOV_B". "Alle"
// carries an empty code, so the filter is the option's code alone. "Alle" must stay last:
// KatalogKategorieVorwahl selects it as index size - 1, which is 4.
QList<KatalogOption> kategorien(const QString& praefix)
{
    // Catalogue 1 names its category buttons OptKA.., catalogue 2 Opt2KA..
    return {
        {praefix + QStringLiteral("KA"), QStringLiteral("sehr gut"), QStringLiteral("_A"), 0},
        {praefix + QStringLiteral("KB"), QStringLiteral("gut"), QStringLiteral("_B"), 0},
        {praefix + QStringLiteral("KC"), QStringLiteral("befriedigend"), QStringLiteral("_C"), 0},
        {praefix + QStringLiteral("KD"), QStringLiteral("nicht befriedigend"), QStringLiteral("_D"), 0},
        {praefix == QLatin1String("Opt") ? QStringLiteral("optKAlle") : QStringLiteral("Opt2KAlle"),
         QStringLiteral("Alle"), QString(), 0},
    };
}

// The only frame besides lernverhalten with an inner category frame; all its options sit in row 0.
KatalogRahmen sozialverhalten()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmSVerh");
    r.titel = kNurFuer;
    r.optionen = {
        {QStringLiteral("optSOV"), QStringLiteral("Soziale Verantwortung"), QStringLiteral("SOV"), 0},
        {QStringLiteral("OptKOP"), QStringLiteral("Kooperation"), QStringLiteral("KOP"), 0},
        {QStringLiteral("OptKOM"), QStringLiteral("Kommunikation"), QStringLiteral("KOM"), 0},
        {QStringLiteral("OptKON"), QStringLiteral("Konfliktverhalten"), QStringLiteral("KON"), 0},
    };
    r.kategorienName = QStringLiteral("Frame1");
    r.kategorienTitel = QStringLiteral("Kategorien");
    r.kategorien = kategorien(QStringLiteral("Opt"));
    return r;
}

KatalogRahmen lernverhalten()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmLuAVerh");
    r.titel = kNurFuer;
    r.optionen = {
        {QStringLiteral("OptIUM"), QStringLiteral("Interesse und Motivation"), QStringLiteral("IUM"), 0},
        {QStringLiteral("OptKUA"), QStringLiteral("Konzentration und Ausdauer"), QStringLiteral("KUA"), 0},
        {QStringLiteral("OptLUA"), QStringLiteral("Lern- und Arbeitsweise"), QStringLiteral("LUA"), 0},
    };
    r.kategorienName = QStringLiteral("Frame2");
    r.kategorienTitel = QStringLiteral("Kategorien");
    r.kategorien = kategorien(QStringLiteral("Opt2"));
    return r;
}

KatalogRahmen deutsch()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmD_R");
    r.titel = kNurFuer;
    // Six section captions; each option's zeile below indexes into this list, 0 to 5.
    r.zeilen = {QStringLiteral("Sprechen und Gepräche führen"), QStringLiteral("Texte verfassen"),
                QStringLiteral("Richtig schreiben"), QStringLiteral("Sprache untersuchen"),
                QStringLiteral("Lesen und mit Literatur umgehen"), QStringLiteral("Schriftsprache erwerben")};
    // Codes have no common prefix: in GruppePasst, "04DSE" and "14DSE" differ in their first two
    // characters, so neither filter matches the other's groups.
    r.optionen = {
        {QStringLiteral("optErz"), QStringLiteral("erzählen"), QStringLiteral("04DSE"), 0},
        {QStringLiteral("optInf"), QStringLiteral("informieren"), QStringLiteral("05DSI"), 0},
        {QStringLiteral("optZuh"), QStringLiteral("zuhören"), QStringLiteral("06DSZ"), 0},
        {QStringLiteral("OptArt"), QStringLiteral("artikulieren"), QStringLiteral("07DSA"), 0},
        {QStringLiteral("optTve"), QStringLiteral("Texte vorbereiten - entwerfen - überarbeiten"), QStringLiteral("08DTT"), 1},
        {QStringLiteral("OptTIuA"), QStringLiteral("Inhalt und Aufbau"), QStringLiteral("09DTI"), 1},
        {QStringLiteral("optTSuS"), QStringLiteral("Sprache und Stil"), QStringLiteral("10DTS"), 1},
        {QStringLiteral("OptRSWs"), QStringLiteral("Wahrnehmung schulen - Strukturen erkennen"), QStringLiteral("11DRW"), 2},
        {QStringLiteral("OptRSRa"), QStringLiteral("Rechtschreibstrategien aufbauen und sichern"), QStringLiteral("12DRS"), 2},
        {QStringLiteral("OptRSAa"), QStringLiteral("Arbeitstechniken anwenden - sichern"), QStringLiteral("13DAA"), 2},
        {QStringLiteral("OptEuV"), QStringLiteral("Erproben und vergleichen"), QStringLiteral("14DSE"), 3},
        {QStringLiteral("OptEuU"), QStringLiteral("Erkennen und unterscheiden"), QStringLiteral("15DSU"), 3},
        {QStringLiteral("OptNuA"), QStringLiteral("Nutzen und anwenden"), QStringLiteral("16DSN"), 3},
        {QStringLiteral("OptLI"), QStringLiteral("Leseinteresse"), QStringLiteral("17DLL"), 4},
        {QStringLiteral("optLT"), QStringLiteral("Lesetechnik"), QStringLiteral("18DLT"), 4},
        {QStringLiteral("OptSE"), QStringLiteral("Sinnentnahme"), QStringLiteral("19DLS"), 4},
        {QStringLiteral("OptLuB"), QStringLiteral("Laute und Buchstaben kennen und in Wörtern verwenden"), QStringLiteral("01DSL"), 5},
        {QStringLiteral("OptWST"), QStringLiteral("Wörter, Sätze und Texte erlesen und verschriften"), QStringLiteral("02DSW"), 5},
        {QStringLiteral("OptLuS"), QStringLiteral("Lese- und Schreibfähigkeit anwenden"), QStringLiteral("03DSA"), 5},
    };
    return r;
}

KatalogRahmen mathematik()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmM");
    r.titel = kTextNurFuer;
    // Three sections; options use zeile 0 to 2, two options per section.
    r.zeilen = {QStringLiteral("Geometrie"), QStringLiteral("Zahlen und Rechnen"), QStringLiteral("Sachbezogene Mathematik")};
    r.optionen = {
        {QStringLiteral("Opt01MGR"), QStringLiteral("Raumvorstellung"), QStringLiteral("01MGR"), 0},
        {QStringLiteral("Opt02MGF"), QStringLiteral("Flächen- und Körperformen"), QStringLiteral("02MGF"), 0},
        {QStringLiteral("Opt03MZZ"), QStringLiteral("Zahlen- und Rechenausdrücke"), QStringLiteral("03MZZ"), 1},
        {QStringLiteral("Opt04MZA"), QStringLiteral("Addition, Subtraktion, Multiplikation, Division"), QStringLiteral("04MZA"), 1},
        {QStringLiteral("Opt05MSG"), QStringLiteral("Größen"), QStringLiteral("05MSG"), 2},
        {QStringLiteral("Opt06MSA"), QStringLiteral("Arbeit an Sachsituationen"), QStringLiteral("06MSA"), 2},
    };
    return r;
}

KatalogRahmen heimat()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmHSU");
    r.titel = kTextNurFuer;
    r.optionen = {
        {QStringLiteral("Opt01HSV"), QStringLiteral("Vorkenntnisse -Sachwissen - Allgemeinwissen"), QStringLiteral("01HSV"), 0},
        {QStringLiteral("Opt02HSI"), QStringLiteral("Interesse - Neugierde - Mitarbeit"), QStringLiteral("02HSI"), 0},
        {QStringLiteral("Opt03HSL"), QStringLiteral("Lernformen und -weisen"), QStringLiteral("03HSL"), 0},
        {QStringLiteral("Opt04HSA"), QStringLiteral("Arbeitsweisen und -techniken"), QStringLiteral("04HSA"), 0},
        {QStringLiteral("Opt05HSE"), QStringLiteral("Erwerb - Speichern - Anwenden von Wissen"), QStringLiteral("05HSE"), 0},
    };
    return r;
}

KatalogRahmen fremdsprache()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmFS");
    r.titel = kTextNurFuer;
    r.optionen = {
        {QStringLiteral("Opt01FRH"), QStringLiteral("Hören und Verstehen"), QStringLiteral("01FRH"), 0},
        {QStringLiteral("Opt02FRS"), QStringLiteral("Sprechen und Kommunikation"), QStringLiteral("02FRS"), 0},
        {QStringLiteral("Opt03FRL"), QStringLiteral("Lesen und Schreiben"), QStringLiteral("03FRL"), 0},
        {QStringLiteral("Opt04FRI"), QStringLiteral("Interkulturelles Lernen"), QStringLiteral("04FRI"), 0},
    };
    return r;
}

KatalogRahmen deutschZweitsprache()
{
    KatalogRahmen r;
    r.name = QStringLiteral("FrmD_Z");
    r.titel = kTextNurFuer;
    r.optionen = {
        {QStringLiteral("Opt01DZS"), QStringLiteral("Sprechen und Gespräche führen"), QStringLiteral("01DZS"), 0},
        {QStringLiteral("Opt02DZV"), QStringLiteral("Verfassen von Texten"), QStringLiteral("02DZV"), 0},
        {QStringLiteral("Opt03DZZ"), QStringLiteral("Zuhören und Hörverstehen"), QStringLiteral("03DZZ"), 0},
        {QStringLiteral("Opt04DZL"), QStringLiteral("Lesen und Leseverstehen"), QStringLiteral("04DZL"), 0},
        {QStringLiteral("Opt05DZI"), QStringLiteral("Interesse an der Sprache"), QStringLiteral("05DZI"), 0},
    };
    return r;
}

KatalogRahmen lernfortschritte()
{
    KatalogRahmen r;
    r.name = QStringLiteral("frmILF");
    r.titel = kTextNurFuer;
    // Three sections; the options below use zeile 0 to 2, and the last one's code "_ALLG" shares
    // no digit prefix with the others.
    r.zeilen = {QStringLiteral("Individuelle Lernfortschritte"), QStringLiteral("Förderansätze"),
                QStringLiteral("Übrige Fächer kommentieren und besondere Leistungen würdigen")};
    r.optionen = {
        {QStringLiteral("Opt01ILS"), QStringLiteral("Sozial-, Lern- und Arbeisverhalten"), QStringLiteral("01ILS"), 0},
        {QStringLiteral("Opt02ILD"), QStringLiteral("Deutsch"), QStringLiteral("02ILD"), 0},
        {QStringLiteral("Opt03ILM"), QStringLiteral("Mathematik"), QStringLiteral("03ILM"), 0},
        {QStringLiteral("Opt04ILH"), QStringLiteral("Heimat- und Sachunterricht"), QStringLiteral("04ILH"), 0},
        {QStringLiteral("Opt01FSA"), QStringLiteral("Sozial-, Lern- und Arbeitsverhalten"), QStringLiteral("01FSA"), 1},
        {QStringLiteral("Opt02FDE"), QStringLiteral("Deutsch - Schriftsprache erwerben"), QStringLiteral("02FDE"), 1},
        {QStringLiteral("Opt03FDG"), QStringLiteral("Deutsch - Sprechen und Gespräche führen"), QStringLiteral("03FDG"), 1},
        {QStringLiteral("Opt04FDT"), QStringLiteral("Deutsch - Texte verfassen"), QStringLiteral("04FDT"), 1},
        {QStringLiteral("Opt05FDR"), QStringLiteral("Deutsch - Richtig schreiben"), QStringLiteral("05FDR"), 1},
        {QStringLiteral("Opt06FDU"), QStringLiteral("Deutsch - Sprache untersuchen"), QStringLiteral("06FDU"), 1},
        {QStringLiteral("Opt07FDL"), QStringLiteral("Deutsch - Lesen"), QStringLiteral("07FDL"), 1},
        {QStringLiteral("Opt08FMA"), QStringLiteral("Mathematik"), QStringLiteral("08FMA"), 1},
        {QStringLiteral("Opt09FHS"), QStringLiteral("Heimat- und Sachunterricht"), QStringLiteral("09FHS"), 1},
        {QStringLiteral("Opt01ÜLF"), QStringLiteral("Weitere (bisher nicht kommentierte) Fächer"), QStringLiteral("01ÜLF"), 2},
        {QStringLiteral("Opt02ÜLS"), QStringLiteral("Schulleben, Projekte und Arbeitsgemeinschaften"), QStringLiteral("02ÜLS"), 2},
        {QStringLiteral("OptALLG"), QStringLiteral("Allgemeine Bemerkungen zum Zeugnis"), QStringLiteral("_ALLG"), 2},
    };
    return r;
}

// Each frame is built by its function through a default member initializer when the one Tabelle is
// constructed.
struct Tabelle {
    KatalogRahmen sv = sozialverhalten();
    KatalogRahmen lav = lernverhalten();
    KatalogRahmen d = deutsch();
    KatalogRahmen m = mathematik();
    KatalogRahmen hsu = heimat();
    KatalogRahmen fs = fremdsprache();
    KatalogRahmen dz = deutschZweitsprache();
    KatalogRahmen ilf = lernfortschritte();
};

// Function-local static: built on the first call only, and it lives until the program ends. That
// lifetime is why KatalogRahmenFuer may hand out plain pointers into it.
const Tabelle& tabelle()
{
    static const Tabelle t;
    return t;
}

// Linear search by button name, compared as Latin-1; -1 when no option of the frame has that name.
int optionIndex(const KatalogRahmen& r, const char* name)
{
    for (int i = 0; i < r.optionen.size(); ++i) {
        if (r.optionen[i].name == QLatin1String(name))
            return i;
    }
    return -1;
}

} // namespace

// Several catalogue numbers share one frame: 4 to 8 Deutsch, 9 to 11 Mathematik, 14 to 18 Deutsch
// als Zweitsprache. Within a shared frame they differ only in the option preselected by
// KatalogVorwahl. Catalogue 3, 0, negatives and numbers above 19 get nullptr.
const KatalogRahmen* KatalogRahmenFuer(int k)
{
    const Tabelle& t = tabelle();
    if (k == 1)
        return &t.sv;
    if (k == 2)
        return &t.lav;
    if (k >= 4 && k <= 8)
        return &t.d;
    if (k >= 9 && k <= 11)
        return &t.m;
    if (k == 12)
        return &t.hsu;
    if (k == 13)
        return &t.fs;
    if (k >= 14 && k <= 18)
        return &t.dz;
    if (k == 19)
        return &t.ilf;
    return nullptr;
}

int KatalogVorwahl(int k)
{
    const KatalogRahmen* r = KatalogRahmenFuer(k);
    if (!r)
        return -1;
    // Each catalogue number that has a frame has an entry. For shared frames the entry is the
    // first option of the section the number stands for. For example, 10 names "Opt03MZZ", index 2
    // of the Mathematik options, and 5 names "optTve", index 4 of the Deutsch options.
    static const std::map<int, const char*> vorwahl = {
        {1, "optSOV"},    {2, "OptIUM"},    {4, "optErz"},    {5, "optTve"},    {6, "OptRSWs"},
        {7, "OptEuV"},    {8, "OptLI"},     {9, "Opt01MGR"},  {10, "Opt03MZZ"}, {11, "Opt05MSG"},
        {12, "Opt01HSV"}, {13, "Opt01FRH"}, {14, "Opt01DZS"}, {15, "Opt02DZV"}, {16, "Opt03DZZ"},
        {17, "Opt04DZL"}, {18, "Opt05DZI"}, {19, "Opt01ILS"},
    };
    const auto it = vorwahl.find(k);
    // -1 when the number has no entry or the named button is not among the frame's options.
    return it == vorwahl.end() ? -1 : optionIndex(*r, it->second);
}

// Only the Sozialverhalten and Lernverhalten frames have categories, so every other catalogue
// yields -1 here.
int KatalogKategorieVorwahl(int k)
{
    const KatalogRahmen* r = KatalogRahmenFuer(k);
    if (!r || r->kategorien.isEmpty())
        return -1;
    return int(r->kategorien.size()) - 1; // "Alle"
}

// Each part is added only when its index is in range, so -1 for either one leaves that part out.
// For example, Sozialverhalten with option 1 ("KOP") and category 1 ("_B") gives "KOP_B", and with
// category 4 ("Alle") gives "KOP". No frame gives the empty filter, which matches every module.
QString KatalogFilter(const KatalogRahmen* rahmen, int option, int kategorie)
{
    if (!rahmen)
        return QString();
    QString f;
    if (option >= 0 && option < rahmen->optionen.size())
        f = rahmen->optionen[option].code;
    if (!rahmen->kategorien.isEmpty() && kategorie >= 0 && kategorie < rahmen->kategorien.size())
        f += rahmen->kategorien[kategorie].code;
    return f;
}

bool GruppePasst(const QString& gruppe, const QString& filter)
{
    // The group's first character is skipped and the rest must begin with the filter, case
    // included. For example, "XSOV_B" matches "SOV" and "SOV_B" but not "SOV_A" or "sov". A group
    // of one character or none matches only the empty filter.
    return filter.isEmpty() || gruppe.mid(1).startsWith(filter, Qt::CaseSensitive);
}

// Positions run from 1. Without a filter the whole list is the range, and anzahl 0 then gives 1 to
// 0, which is empty.
BausteinBereich SuchBausteinbereich(int anzahl, const QString& filter, const std::function<QString(int)>& gruppeAn)
{
    BausteinBereich b;
    if (filter.isEmpty()) {
        b.anfang = 1;
        b.ende = anzahl;
        return b;
    }
    // Scans for the first match, then extends while the next position matches; matches after a gap
    // are ignored. For example, with anzahl 5 and matches at 2, 3 and 5, the range is 2 to 3.
    // gruppeAn is called only up to one position past the run.
    int p = 1;
    while (p <= anzahl && !GruppePasst(gruppeAn(p), filter))
        ++p;
    // b still holds its defaults, anfang 1 and ende 0, which leer() reports as empty.
    if (p > anzahl)
        return b; // 1 to 0: nothing matches
    b.anfang = p;
    while (p + 1 <= anzahl && GruppePasst(gruppeAn(p + 1), filter))
        ++p;
    b.ende = p;
    return b;
}

// Pages hold twenty positions each, starting at 1, 21, 41 and so on. For example, 20 gives 1, 21
// gives 21 and 45 gives 41; 0 and negative positions give the first page.
int SeiteFuer(int position)
{
    if (position < 1)
        return 1;
    return ((position - 1) / 20) * 20 + 1;
}

} // namespace velto

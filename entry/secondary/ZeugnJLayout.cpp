/*
 * Pure functions that turn form values and school data into the secondary report window's layout.
 * LayoutBerechnen yields block line counts and row counts, ZeugnJAnsichtBerechnen the title,
 * arrangement, switches and options for one case, and ZeugnJTabReihenfolge the tab order as widget
 * names. Each applies its rules in a fixed order in which a later rule overrides an earlier one,
 * and the limits come last.
 */
#include "entry/secondary/ZeugnJLayout.h"

#include <algorithm>

namespace velto {

namespace {

// Exact, case-sensitive comparison with each listed code.
bool einerVon(const QString& s, std::initializer_list<const char*> liste)
{
    return std::any_of(liste.begin(), liste.end(), [&](const char* c) { return s == QLatin1String(c); });
}

} // namespace

ZeugnJLayout LayoutBerechnen(const ZFormWerte& form, const QString& schulart, int jahrgangsstufe,
                             const QString& ausbildungsr)
{
    ZeugnJLayout l;
    // Both blocks start at twice the form's value, e.g. bemOben 3 gives 6 lines.
    l.zeilenObereBem = 2 * form.bemOben;
    l.zeilenUntereBem = 2 * form.bemUnten;
    l.zeichenProZeile = form.zeichen;
    l.faecherzeilenGesamt = form.faecherzeilen;
    l.wpflAnzahl = form.weitere;
    l.wfAnzahl = 4;

    // Defaults by form code, top to bottom (a later row wins).
    const QString& c = form.code;
    // The code defaults below replace both block sizes together, and only when the form leaves at
    // least one block at zero.
    const bool eineNull = form.bemOben == 0 || form.bemUnten == 0;
    if (einerVon(c, {"RS_J_", "RS_Z_", "BF_Z_", "VSXA0"}) && eineNull) {
        l.zeilenObereBem = 4;
        l.zeilenUntereBem = 8;
    }
    if (einerVon(c, {"BF_A_", "RS_A_"}) && eineNull) {
        l.zeilenObereBem = 9;
        l.zeilenUntereBem = 9;
    }
    // "VSNA_" is in this row and the next one; with weitere 0 it first gets 3, then 4 from the
    // next row.
    if (einerVon(c, {"VS_J5", "VS_Z5", "VSNZ5", "VSNJ5", "VSNA_", "VS_A_", "VS_U_"}) && l.wpflAnzahl == 0)
        l.wpflAnzahl = 3;
    // This row sets 4 whatever the form asked for.
    if (einerVon(c, {"VSNJ8", "VSNZ8", "VSNE_", "VSNA_"}))
        l.wpflAnzahl = 4;
    if (einerVon(c, {"SV_J5", "SV_Z5", "SVIZ5", "SVIJ5", "SVIA_", "SVIE_", "SV_A_", "SV_E_", "SV_U_"})
        && l.wpflAnzahl == 0)
        l.wpflAnzahl = 3;
    // Only whole codes match, so "BS_Z" and "BS_Z_" are both listed.
    if (einerVon(c, {"BS_Z", "BS_J", "BS_A", "BS_E", "BS_B", "BS_J_", "BS_Z_", "BS_A_", "BS_E_", "BS_B_"}) && eineNull) {
        l.zeilenObereBem = 5;
        l.zeilenUntereBem = 5;
    }
    // Only the lower block changes, and only when the form leaves it at zero.
    if (einerVon(c, {"VS_J3", "VS_Z3"}) && form.bemUnten == 0)
        l.zeilenUntereBem = 4;

    // School-type rules.
    l.wfAnzahl = 4;
    // These rules fill only a count still at zero, except the GY grade-10 rule.
    if (schulart == QLatin1String("VS") && jahrgangsstufe >= 5 && l.wpflAnzahl == 0)
        l.wpflAnzahl = 3;
    if (schulart == QLatin1String("WS") && l.wpflAnzahl == 0)
        l.wpflAnzahl = 1;
    // GY grade 10 gets 3 even when the form asked for 4, unless the training direction is WSS.
    if (ausbildungsr.trimmed() != QLatin1String("WSS") && schulart == QLatin1String("GY") && jahrgangsstufe == 10)
        l.wpflAnzahl = 3;
    // Only an upper limit here; the lower block is not raised from a negative value.
    l.zeilenUntereBem = std::min(l.zeilenUntereBem, UntereBemHoechstZeilen);
    // The key list holds one line more than the block's space, and the stored list has 36
    // slots; a form asking for more is held to what can be stored.
    l.zeilenObereBem = std::clamp(l.zeilenObereBem, 0, ObereBemHoechstZeilen);
    // The report data hold four compulsory-elective rows; a form asking for more gets those.
    l.wpflAnzahl = std::clamp(l.wpflAnzahl, 0, WpflZeilenHoechstens);
    return l;
}

QString FormularFehltText()
{
    return QStringLiteral("Zeugnisdaten wurden vor dem Export aus TARVO nicht vorbereitet!") + QStringLiteral("\r\n")
        + QString::fromUtf8("Bearbeitung dieses Schülers nicht möglich");
}

QString FormularFehltTitel() { return QStringLiteral("Externes Zeugnisprogramm"); }

QString ZeugnJTitel(const QString& art)
{
    if (art == QLatin1String("Z"))
        return QStringLiteral("Zwischenzeugnis");
    if (art == QLatin1String("U"))
        return QString::fromUtf8("Übertrittszeugnis");
    if (art == QLatin1String("J"))
        return QStringLiteral("Jahreszeugnis");
    if (art == QLatin1String("A"))
        return QString::fromUtf8("Abschlußzeugnis");
    if (art == QLatin1String("E"))
        return QStringLiteral("Entlassungszeugnis");
    if (art == QLatin1String("B"))
        return QStringLiteral("Beschneinigung");
    return QStringLiteral("Zeugnis");
}

ZeugnJAnsicht ZeugnJAnsichtBerechnen(const ZeugnJFall& f, const QString& fachKuerzel)
{
    ZeugnJAnsicht a;
    const QString& s = f.schulart;
    // vs covers SVS as well as VS.
    const bool vs = s == QLatin1String("VS") || s == QLatin1String("SVS");
    const bool bs = s == QLatin1String("BS");
    const bool pk = f.klassenArt == QLatin1String("PK");
    const bool bgj = f.klassenArt == QLatin1String("BVJ") || f.klassenArt == QLatin1String("BGJ");
    a.titel = ZeugnJTitel(f.art);
    a.wpflZeilen = std::clamp(f.wpflAnzahl, 0, WpflZeilenHoechstens);

    // What the opening does before the display.
    if (s.startsWith(QLatin1String("BF")) || bs || s == QLatin1String("RS"))
        a.anordnung = ZeugnJAnordnung::Beruflich;
    // At BS the class goal is shown only for BVJ or BGJ classes.
    if (bs) {
        a.klassenziel = bgj;
        if (bgj) {
            a.klassenzielText = QString::fromUtf8("Abschluß des BGJ/BVJ");
            a.bgjVermerk = true;
        }
        a.art32 = false;
        a.sportBefr = false;
        // Annual and interim reports show absences; every other kind shows the leaving panel.
        if (f.art == QLatin1String("J") || f.art == QLatin1String("Z"))
            a.versaeumnisse = true;
        else
            a.abschlussPanel = true;
    }
    // A VS transfer report above grade 5 locks entry.
    if (f.art == QLatin1String("U") && s == QLatin1String("VS") && f.jahrgangsstufe > 5)
        a.eingabeGesperrt = true;

    // The display.
    if (vs && f.jahrgangsstufe >= 3)
        a.art32 = false;
    // The transfer settings come after the BS ones, so a BS transfer report takes the transfer
    // arrangement.
    if (f.art == QLatin1String("U")) {
        a.anordnung = ZeugnJAnordnung::Uebertritt;
        a.klassenziel = false;
        a.art32 = false;
        a.sportBefr = false;
        a.eignung = true;
        a.schnitt = true;
        a.obereUeberschrift = QString::fromUtf8("Pädagogisches Wortgutachten");
        // Grade 4 offers options 1, 3, 4, 5 and 6; grade 5 offers 1, 3 and 4; every other grade
        // offers 3 and 4 with option 3 titled "Wirtschaftsschule".
        if (f.jahrgangsstufe == 4) {
            a.schnittHinweis = QStringLiteral("Durchschnittsnote aus D, M u. HSU");
            a.eignungsOptionen = {1, 3, 4, 5, 6};
            a.schnittDM = true;
        } else if (f.jahrgangsstufe == 5) {
            a.schnittHinweis = QStringLiteral("Durchschnittsnote aus D und M ");
            a.eignungsOptionen = {1, 3, 4};
        } else {
            // Grades below 4 average D, M and E; grades above 5 append fachKuerzel, e.g. grade 7
            // with "E" reads "aus D, M u. E".
            a.schnittHinweis = f.jahrgangsstufe < 4 ? QStringLiteral("Durchschnittsnote aus D, M u. E")
                                                    : QStringLiteral("Durchschnittsnote aus D, M u. ") + fachKuerzel;
            a.eignungsOptionen = {3, 4};
            a.eignung3Text = QStringLiteral("Wirtschaftsschule");
        }
        if (f.jahrgangsstufe < 4)
            a.schnittHinweis = QStringLiteral("Durchschnittsnote aus D, M u. E");
    } else if (s == QLatin1String("SVS") || (s == QLatin1String("VS") && f.jahrgangsstufe >= 3)) {
        // SVS at any grade, and VS from grade 3, use the design arrangement with class goal and
        // sports exemption.
        a.anordnung = ZeugnJAnordnung::Entwurf;
        a.klassenziel = true;
        a.klassenzielText = QStringLiteral("Klassenziel");
        a.sportBefr = true;
    }
    // RS grade 5 annual report offers only option 1, with its own text.
    if (s == QLatin1String("RS") && f.art == QLatin1String("J") && f.jahrgangsstufe == 5) {
        a.eignung = true;
        a.eignungsOptionen = {1};
        a.eignung1Text = QString::fromUtf8(
            "Die Noten in den Fächern Deutsch, Englisch und Mathematik berechtigen zum Übertritt an das Gymnasium.");
    }
    // Applied after the transfer block, so a BS report of a kind other than Z or J loses the BGJ
    // mark even where the class goal is still shown.
    if (bs && f.art != QLatin1String("Z") && f.art != QLatin1String("J")) {
        a.bgjVermerk = false;
        a.versaeumnisse = false;
        a.abschlussPanel = true;
    }
    // PK reports other than leaving reports split the blocks into school and practice and hide
    // grade box 5.
    if (pk && f.art != QLatin1String("A")) {
        a.obereUeberschrift = QStringLiteral("im Unterricht der Schule:");
        a.untereUeberschrift = QStringLiteral("in der Praxis:");
        a.verborgeneNoten = {5};
    }
    // A PK leaving report shows only grades, with boxes 0 and 4 hidden.
    if (pk && f.art == QLatin1String("A")) {
        a.anordnung = ZeugnJAnordnung::NurNoten;
        a.bloeckeSichtbar = false;
        a.verborgeneNoten = {0, 4};
    }
    // Focus stays put for PK leaving reports and for RS.
    a.fokusWeiter = !((f.art == QLatin1String("A") && pk) || s == QLatin1String("RS"));
    return a;
}

QStringList ZeugnJTabReihenfolge(const QString& s, const QString& k)
{
    const bool bf = s.startsWith(QLatin1String("BF"));
    const bool bs = s == QLatin1String("BS");
    const bool rs = s == QLatin1String("RS");
    const bool u = k == QLatin1String("U");
    // The key list's button and list follow its key box.
    const QStringList oben = {QStringLiteral("eigeneBem"), QStringLiteral("Bemerkung2_1"), QStringLiteral("StandNum"),
                              QStringLiteral("anschauButton"), QStringLiteral("StNumBemList")};
    const QStringList eignung = {QStringLiteral("T_Z_Ankreuz1"), QStringLiteral("T_Z_Ankreuz2"),
                                 QStringLiteral("T_Z_Ankreuz3"), QStringLiteral("T_Z_Ankreuz4"),
                                 QStringLiteral("T_Z_Ankreuz5"), QStringLiteral("T_Z_Ankreuz6")};
    // The special school's third block (only there) stands above the lower one.
    const QStringList unten = {QStringLiteral("Bemerkung2_2"), QStringLiteral("EditBemrkg2"), QStringLiteral("Bemerkung2_0")};

    // FSpgl always comes first.
    QStringList l = {QStringLiteral("FSpgl")};
    // The upper block goes first only where it is neither BF, BS, RS nor a transfer report; those
    // place it further down.
    if (!bf && !u && !bs && !rs)
        l << oben;
    // The 30 grade boxes, then four name and grade pairs for compulsory electives and four for
    // electives.
    for (int i = 0; i < 30; ++i)
        l << QStringLiteral("N0te_%1").arg(i);
    for (int r = 0; r < 4; ++r)
        l << QStringLiteral("WPflFName_%1").arg(r) << QStringLiteral("WPflf_%1").arg(r);
    for (int r = 0; r < 4; ++r)
        l << QStringLiteral("WFachName_%1").arg(r) << QStringLiteral("WFachN_%1").arg(r);
    if (bs) {
        // The BGJ/BVJ marks beside the class goal, each box of the leaving fields after the one
        // it belongs to.
        l << QStringLiteral("Klassenziel") << QStringLiteral("ckZhs") << QStringLiteral("ckZvrk")
          << QStringLiteral("Versaemnisse") << QStringLiteral("Unentschuld") << QStringLiteral("txtPGN")
          << QStringLiteral("CkPN") << QStringLiteral("txtDSN") << QStringLiteral("Vermerk_0")
          << QStringLiteral("Vermerk_1") << QStringLiteral("Vermerk_2") << QStringLiteral("txtEnglN")
          << QStringLiteral("txtZBemE") << oben << QStringLiteral("TZart");
    } else {
        // Non-BS types continue with sports exemption, class goal and Art32.
        l << QStringLiteral("SportBefr") << QStringLiteral("Klassenziel") << QStringLiteral("Art32");
        if (u) {
            // The transfer report: the lower block after the decisions, the upper one last.
            // The suitability options stand last on the page.
            l << unten << QStringLiteral("TZart") << oben << eignung;
        } else {
            // BF and RS place the upper block after the decisions.
            if (bf || rs)
                l << oben;
            l << unten << QStringLiteral("TZart");
        }
    }
    // Fields this school type does not show keep their places behind the others.
    const QStringList rest = QStringList{QStringLiteral("SportBefr"), QStringLiteral("Art32"), QStringLiteral("EditBemrkg2"),
                                         QStringLiteral("Bemerkung2_0"), QStringLiteral("ckZhs"), QStringLiteral("ckZvrk"),
                                         QStringLiteral("Versaemnisse"), QStringLiteral("Unentschuld"),
                                         QStringLiteral("txtPGN"), QStringLiteral("CkPN"), QStringLiteral("txtDSN"),
                                         QStringLiteral("Vermerk_0"), QStringLiteral("Vermerk_1"),
                                         QStringLiteral("Vermerk_2"), QStringLiteral("txtEnglN"), QStringLiteral("txtZBemE")}
        + oben + eignung + unten;
    // Names already placed are skipped, so each name in rest ends up in the list only once.
    for (const QString& r : rest)
        if (!l.contains(r))
            l << r;
    return l;
}

} // namespace velto

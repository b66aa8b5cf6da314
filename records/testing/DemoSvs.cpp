// Demo data set of a special school (SVS): the learning-support track, the verbal reports and
// the further tracks.
#include "records/testing/DemoDatensatz.h"
#include "records/testing/DemoSekundar.h"

namespace velto {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct SvsSchueler {
    const char* klasse;
    const char* familienname;
    const char* rufname;
    const char* geschlecht;
    const char* religion; // RELIGION_ETHIK
    char art;
    const char* fsp;
    const char* noten; // grade string from position 5
};

} // namespace

// The dispatcher takes the track from characters 2-3 of the subject-table code: "SLB" is the
// learning-support track (ZeugnGJ1 in grades 1-2, ZeugnLB3 in grades 3-4), "SGB" and "SGW"
// the two further tracks (ZeugnGB, ZeugnGW in every grade).
void DemoSvsFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("SVS"), QStringLiteral("2024/25"));
    b.faecherspiegel("000", "ohne Noten", {});
    // The first eight slots of the learning-support table follow the grade boxes of the grades
    // 3-4 window and card (one line for religion or ethics); the German sub-areas stand in
    // slots 9 to 13: the window captions its German field with them.
    const char* teilbereiche[][3] = {{"021", "DLE", "Lesen"},
                                     {"022", "DSC", "Schreiben"},
                                     {"023", "DSP", "Sprechen und Zuhören"},
                                     {"024", "DRS", "Rechtschreiben"},
                                     {"025", "DUS", "Sprache untersuchen"}};
    QStringList lb = {"Rel", "D", "M", "HSU", "WTG", "KU", "MU", "SP"};
    for (const auto& t : teilbereiche) {
        b.fach(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]), u(t[2])).setText(FachSatz::F_STATUS, " ");
        lb << QString::fromLatin1(t[1]);
    }
    b.faecherspiegel("SLB", u("Förderschwerpunkt Lernen"), lb);
    b.faecherspiegel("SGB", u("Förderschwerpunkt geistige Entwicklung"), {});
    b.faecherspiegel("SGW", u("Förderschwerpunkt geistige Entwicklung, Werkstufe"), {});

    const struct {
        const char* name;
        int stufe;
        const char* leitung;
        const char* geschlecht;
    } klassen[] = {{"1L", 1, "Eva Brandt", "W"},      {"2L", 2, "Karl Seidel", "M"}, {"3L", 3, "Petra Lorenz", "W"},
                   {"G5", 5, "Miriam Albrecht", "W"}, {"W9", 9, "Stefan Kraus", "M"}};
    for (const auto& k : klassen)
        if (KlassenSatz* r = b.klasse(u(k.name), k.stufe)) {
            r->setText(KlassenSatz::K_LEITUNG, u(k.leitung));
            r->setText(KlassenSatz::K_LEITER_GESCHL, k.geschlecht);
        }

    // Within a class in alphabetical order, so the list positions of the remark files below
    // are the order written here.
    const SvsSchueler schueler[] = {
        {"1L", "Bergmann", "Ida", "W", "RK", 'J', "SLB", ""},
        {"1L", "Kaya", "Elif", "W", "Eth", 'Z', "SLB", ""},
        {"2L", "Brandl", "Max", "M", "RK", 'Z', "SLB", ""},
        {"2L", "Roth", "Lea", "W", "EV", 'J', "SLB", ""},
        {"3L", "Vogel", "Jan", "M", "RK", 'J', "SLB", "23344333"},
        {"3L", "Wolf", "Mira", "W", "EV", 'Z', "SLB", "22333223"},
        {"G5", "Fuchs", "Nina", "W", "RK", 'Z', "SGB", ""},
        {"G5", "Sommer", "Lukas", "M", "RK", 'J', "SGB", ""},
        {"W9", "Engel", "Sara", "W", "RK", 'A', "SGW", ""},
        {"W9", "Hahn", "Tobias", "M", "Eth", 'J', "SGW", ""},
    };
    for (const SvsSchueler& p : schueler) {
        SchuelerSatz* s = b.schueler(u(p.klasse), u(p.familienname), u(p.rufname), u(p.geschlecht));
        if (!s)
            continue;
        s->setText(SchuelerSatz::RELIGION_ETHIK, QString::fromLatin1(p.religion));
        DemoGeburt(*s, 2024);
        // The track as training direction: its two letters make the cards name the German
        // subject "Deutsch" (three letters would name German as a second language).
        s->setText(SchuelerSatz::AUSBILDUNGSR, QString::fromLatin1(p.fsp).mid(1, 2));
        QString z = DatensatzBauer::leereZeugnisdaten(QLatin1Char(p.art), QString::fromLatin1(p.fsp));
        const QString noten = QString::fromLatin1(p.noten);
        z.replace(4, noten.size(), noten);
        z[54] = QLatin1Char('-'); // no class-goal note
        z[55] = QLatin1Char('-'); // no sport exemption
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    }

    // ---- ZeugnLB57: the learning-support track in grades 5 to 9 ----
    // Subject table "HLB" (track "LB" in characters 2-3), one report form per kind; grade 5
    // with an annual, an interim and a leaving report (no card template for kind A below
    // grade 7), grade 8 with the upper block as own text and a discharge report.
    DemoSpiegel(b, "HLB", u("Förderschwerpunkt Lernen, Jahrgangsstufen 5 bis 9"),
                {"Rel", "Eth", "D", "M", "E", "GPG", "WIB", "SP", "MU", "KU"});
    // The forms give the card the remark lines the window lets a teacher fill: ten upper lines
    // (4.2 cm, eleven modules) and four lower ones (1.7 cm).
    DemoFormular(b, "SV_LJ", u("Jahreszeugnis Förderschwerpunkt Lernen"), 'J', 74, 5, 2, 12);
    DemoFormular(b, "SV_LZ", u("Zwischenzeugnis Förderschwerpunkt Lernen"), 'Z', 74, 5, 2, 12);
    DemoFormular(b, "SV_LA", u("Abschlusszeugnis Förderschwerpunkt Lernen"), 'A', 74, 5, 2, 12);
    DemoFormular(b, "SV_LE", u("Entlassungszeugnis Förderschwerpunkt Lernen"), 'E', 74, 5, 2, 12);
    for (const auto& k : {std::pair{"L5", 5}, std::pair{"L8", 8}})
        if (KlassenSatz* r = b.klasse(u(k.first), k.second)) {
            r->setText(KlassenSatz::K_LEITUNG, k.second == 5 ? u("Jonas Berger") : u("Sabine Haas"));
            r->setText(KlassenSatz::K_LEITER_GESCHL, k.second == 5 ? "M" : "W");
        }
    const DemoSchueler lb57[] = {
        {"L5", "Arnold", "Finn", "M", "RK", 'J', "HLB", "3-3443323", "SV_LJ"},
        {"L5", "Busch", "Lena", "W", "EV", 'Z', "HLB", "2-3334222", "SV_LZ"},
        {"L5", "Ernst", "Timo", "M", "Eth", 'A', "HLB", "-44454433", "SV_LA"},
        {"L8", "Keller", "Mia", "W", "RK", 'J', "HLB", "2-3333212", "SV_LJ"},
        {"L8", "Lang", "Noah", "M", "RK", 'E', "HLB", "3-4544333", "SV_LE"},
    };
    for (const DemoSchueler& p : lb57) {
        SchuelerSatz* s = DemoSchuelerAnlegen(b, p);
        if (!s)
            continue;
        if (QString::fromUtf8(p.familienname) == QLatin1String("Arnold"))
            DemoBausteinVerweise(*s, {{4, QLatin1Char('<')}, {1, QLatin1Char('0')}});
        if (QString::fromUtf8(p.familienname) == QLatin1String("Keller"))
            DemoEigeneBemerkung(*s);
    }
}

QList<DemoBemerkung> DemoSvsBemerkungen()
{
    return {
        {QStringLiteral("J"), QStringLiteral("1L"), 1, QStringLiteral("Bergmann"), 0,
         u("Ida geht freundlich auf andere Kinder zu und hält sich an die Regeln der Klasse.")},
        {QStringLiteral("J"), QStringLiteral("3L"), 1, QStringLiteral("Vogel"), 3,
         u("Jan liest kurze Texte sicher und schreibt einfache Sätze lautgetreu.")},
        {QStringLiteral("J"), QStringLiteral("G5"), 2, QStringLiteral("Sommer"), 0,
         u("Lukas versorgt sich beim Frühstück selbstständig und hilft beim Aufräumen.")},
        {QStringLiteral("J"), QStringLiteral("W9"), 2, QStringLiteral("Hahn"), 0,
         u("Tobias arbeitet im Praxistag zuverlässig und fragt nach, wenn er etwas nicht versteht.")},
        // ZeugnLB57: Keller's own upper remark and the third blocks of Arnold and Keller.
        {QStringLiteral("J"), QStringLiteral("L8"), 1, QStringLiteral("Keller"), 1,
         u("Mia arbeitet im Unterricht aufmerksam mit und hilft anderen gern.")},
        {QStringLiteral("J"), QStringLiteral("L8"), 1, QStringLiteral("Keller"), 2,
         u("Mia erkundete im Praktikum die Arbeit in einer Gärtnerei.")},
        {QStringLiteral("J"), QStringLiteral("L5"), 1, QStringLiteral("Arnold"), 2,
         u("Finn übte im Förderunterricht das Lesen kurzer Sachtexte.")},
    };
}

} // namespace velto

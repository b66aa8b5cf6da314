// Demo data set of a special school (SVS): the learning-support track, the verbal reports and
// the further tracks.
#include "records/testing/DemoDatensatz.h"

namespace velto {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct SvsSchueler {
    const char* klasse;
    const char* familienname;
    const char* rufname;
    const char* geschlecht;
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
    b.faecherspiegel("SLB", u("Förderschwerpunkt Lernen"), {"K", "EV", "ETH", "D", "M", "HSU", "SP", "MU", "KU"});
    b.faecherspiegel("SGB", u("Förderschwerpunkt geistige Entwicklung"), {});
    b.faecherspiegel("SGW", u("Förderschwerpunkt geistige Entwicklung, Werkstufe"), {});

    const struct {
        const char* name;
        int stufe;
        const char* leitung;
    } klassen[] = {{"1L", 1, "Eva Brandt"},      {"2L", 2, "Karl Seidel"}, {"3L", 3, "Petra Lorenz"},
                   {"G5", 5, "Miriam Albrecht"}, {"W9", 9, "Stefan Kraus"}};
    for (const auto& k : klassen)
        if (KlassenSatz* r = b.klasse(u(k.name), k.stufe))
            r->setText(KlassenSatz::K_LEITUNG, u(k.leitung));

    // Within a class in alphabetical order, so the list positions of the remark files below
    // are the order written here.
    const SvsSchueler schueler[] = {
        {"1L", "Bergmann", "Ida", "W", 'J', "SLB", ""},
        {"1L", "Kaya", "Elif", "W", 'Z', "SLB", ""},
        {"2L", "Brandl", "Max", "M", 'Z', "SLB", ""},
        {"2L", "Roth", "Lea", "W", 'J', "SLB", ""},
        {"3L", "Vogel", "Jan", "M", 'J', "SLB", "23344333"},
        {"3L", "Wolf", "Mira", "W", 'Z', "SLB", "22333223"},
        {"G5", "Fuchs", "Nina", "W", 'Z', "SGB", ""},
        {"G5", "Sommer", "Lukas", "M", 'J', "SGB", ""},
        {"W9", "Engel", "Sara", "W", 'A', "SGW", ""},
        {"W9", "Hahn", "Tobias", "M", 'J', "SGW", ""},
    };
    for (const SvsSchueler& p : schueler) {
        SchuelerSatz* s = b.schueler(u(p.klasse), u(p.familienname), u(p.rufname), u(p.geschlecht));
        if (!s)
            continue;
        s->setText(SchuelerSatz::RELIGION_ETHIK, QStringLiteral("K"));
        QString z = DatensatzBauer::leereZeugnisdaten(QLatin1Char(p.art), QString::fromLatin1(p.fsp));
        const QString noten = QString::fromLatin1(p.noten);
        z.replace(4, noten.size(), noten);
        z[54] = QLatin1Char('-'); // no class-goal note
        z[55] = QLatin1Char('-'); // no sport exemption
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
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
    };
}

} // namespace velto

// Demo data set of a vocational school (BS): a pre-vocational class (BGJ) with annual and
// interim reports, and specialist classes with interim, leaving, discharge and attendance
// reports; the report form follows the report kind ("BS_" and the kind).
#include "records/testing/DemoDatensatz.h"
#include "records/testing/DemoSekundar.h"

namespace velto {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

void DemoBsFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("BS"), QStringLiteral("2024/25"));
    b.faecherspiegel("000", "ohne Noten", {});
    DemoSpiegel(b, "B10", u("Berufsschule, Jahrgangsstufe 10"), {"Rel", "Eth", "D", "SP"});
    FspSatz& fachklassen =
        DemoSpiegel(b, "B11", u("Berufsschule, Fachklassen"), {"Rel", "Eth", "D", "E", "WIB", "INF", "SP"});
    // Every subject weighs once, informatics (slot 6) not at all in the leaving average.
    for (int k = 1; k <= 7; ++k)
        fachklassen.setGewicht(k, k == 6 ? QStringLiteral("0  ") : QStringLiteral("1  "));

    // One form per report kind, the kind changes included (an interim report may become U).
    for (const char* art : {"J", "Z", "A", "E", "B", "U"})
        DemoFormular(b, QStringLiteral("BS_") + QLatin1String(art), u("Berufsschule"), QLatin1Char(art[0]), 74, 0, 0, 8);

    const struct {
        const char* name;
        int stufe;
        const char* art;
    } klassen[] = {{"10K", 10, "BGJ"}, {"11E", 11, "F"}, {"12E", 12, "F"}};
    for (const auto& k : klassen) {
        KlassenSatz* r = b.klasse(u(k.name), k.stufe);
        r->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
        r->setText(KlassenSatz::K_LEITER_GESCHL, QStringLiteral("W"));
        r->setText(KlassenSatz::K_ART, k.art);
    }

    const DemoSchueler schueler[] = {
        {"10K", "Ebert", "Nina", "W", "RK", 'J', "B10", "2-23", "BS_J"},
        {"10K", "Kaya", "Emir", "M", "Eth", 'Z', "B10", "-332", "BS_Z"},
        {"11E", "Lorenz", "Finn", "M", "EV", 'Z', "B11", "2-22312", "BS_Z"},
        {"12E", "Maier", "Julia", "W", "RK", 'A', "B11", "2-12212", "BS_A"},
        {"12E", "Nowak", "Tim", "M", "RK", 'E', "B11", "4-44534", "BS_E"},
        {"12E", "Ott", "Lara", "W", "EV", 'B', "B11", "3-33323", "BS_B"}};
    for (const DemoSchueler& p : schueler) {
        SchuelerSatz* s = DemoSchuelerAnlegen(b, p);
        if (!s)
            continue;
        const QString name = u(p.familienname);
        if (name == u("Ebert"))
            DemoBausteinVerweise(*s, {{1, QLatin1Char('0')}, {3, QLatin1Char('0')}});
        if (name == u("Ebert") || name == u("Kaya")) {
            s->setZahl(SchuelerSatz::VERMERK, 1);
            s->setText(SchuelerSatz::EIGNUNG1, "1");
        }
        if (name == u("Maier")) {
            s->setZahl(SchuelerSatz::VERMERK, 2);
            s->setText(SchuelerSatz::PRUEFGESAMTNOTE, "2");
            s->setText(SchuelerSatz::EIGNUNG1, "1");
            s->setText(SchuelerSatz::DURCHSCHNITT, "1,83");
            s->setText(SchuelerSatz::ENGLISCHNOTE, "2");
        }
        if (name == u("Nowak"))
            s->setZahl(SchuelerSatz::VERMERK, 0);
    }
}

QList<DemoBemerkung> DemoBsBemerkungen()
{
    return {};
}

} // namespace velto

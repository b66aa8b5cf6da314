// Demo data set of a Gymnasium (GY): pupils of grades 6, 8 and 10 with annual, interim and
// discharge reports; grade 10 shows three compulsory-elective rows; a grade-8 pupil sings in
// the choir, an elective whose grade the card puts into the lower remark.
#include "records/testing/DemoDatensatz.h"
#include "records/testing/DemoSekundar.h"

namespace velto {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

void DemoGyFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("GY"), QStringLiteral("2024/25"));
    DemoSekundarFaecher(b);
    // An elective with a line of its own where a card has one; the Gymnasium cards have none,
    // so its grade goes into the computed lower remark.
    DemoFach(b, "150", "Chr", u("Chor")).setText(FachSatz::F_BESONDERHEIT, "N");
    b.faecherspiegel("000", "ohne Noten", {});
    // The tables follow the 16 fixed subject lines of the cards:
    // Rel D L E F M PH C B G GEO WR SK KU MU SP; lines 17 and 18 are the elective rows.
    DemoZeilenSpiegel(b, "Y06", u("Gymnasium, Jahrgangsstufe 6"),
                      {"Rel", "D", "", "E", "", "M", "", "", "B", "G", "GEO", "", "", "KU", "MU", "SP"});
    DemoZeilenSpiegel(b, "Y08", u("Gymnasium, Jahrgangsstufe 8"),
                      {"Rel", "D", "", "E", "F", "M", "PH", "", "B", "G", "GEO", "", "", "KU", "MU", "SP"});
    DemoZeilenSpiegel(b, "Y10", u("Gymnasium, Jahrgangsstufe 10"),
                      {"Rel", "D", "", "E", "F", "M", "PH", "C", "B", "G", "", "WR", "SK", "", "", "SP"});

    DemoFormular(b, "GY_J_", u("Jahreszeugnis Gymnasium"), QLatin1Char('J'), 74, 3, 3, 18);
    DemoFormular(b, "GY_Z_", u("Zwischenzeugnis Gymnasium"), QLatin1Char('Z'), 74, 2, 2, 18);
    DemoFormular(b, "GY_E_", u("Entlassungszeugnis Gymnasium"), QLatin1Char('E'), 80, 3, 4, 18);

    const struct {
        const char* name;
        int stufe;
        const char* leitung;
        const char* geschlecht;
    } klassen[] = {{"6c", 6, "Eva Brandt", "W"}, {"8b", 8, "Dr. Karl Vogt", "M"}, {"10a", 10, "Sabine Roth", "W"}};
    for (const auto& k : klassen) {
        KlassenSatz* r = b.klasse(u(k.name), k.stufe);
        r->setText(KlassenSatz::K_LEITUNG, u(k.leitung));
        r->setText(KlassenSatz::K_LEITER_GESCHL, k.geschlecht);
        r->setText(KlassenSatz::K_ART, "SG");
    }

    // The ethics pupil (Eder) has no religion grade: the cards have no ethics line.
    const DemoSchueler schueler[] = {
        {"6c", "Arnold", "Mia", "W", "RK", 'J', "Y06", "11-1-2--122--121", "GY_J_"},
        {"6c", "Berger", "Luis", "M", "EV", 'Z', "Y06", "33-3-2--433--233", "GY_Z_"},
        {"8b", "Dietrich", "Lea", "W", "RK", 'J', "Y08", "22-2322-123--321", "GY_J_"},
        {"8b", "Eder", "Max", "M", "Eth", 'J', "Y08", "-3-4343-343--343", "GY_J_"},
        {"10a", "Frank", "Sara", "W", "EV", 'J', "Y10", "22-3212322-12--2", "GY_J_"},
        {"10a", "Gruber", "Ben", "M", "RK", 'E', "Y10", "45-4445444-34--3", "GY_E_"}};
    for (const DemoSchueler& p : schueler) {
        SchuelerSatz* s = DemoSchuelerAnlegen(b, p);
        if (!s)
            continue;
        const QString name = u(p.familienname);
        s->setText(SchuelerSatz::AUSBILDUNGSR, "SG");
        s->setText(SchuelerSatz::FREMDSPRACHE2, "F");
        if (name == u("Arnold") || name == u("Dietrich"))
            DemoBausteinVerweise(*s, {{3, QLatin1Char('0')}, {4, QLatin1Char('0')}});
        if (name == u("Dietrich")) {
            s->setText(SchuelerSatz::WAHLFACH1, "Chr");
            QString z = s->text(SchuelerSatz::ZEUGNISDATEN);
            z[50] = QLatin1Char('1');
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        }
        if (name == u("Berger"))
            DemoEigeneBemerkung(*s);
        if (name == u("Frank")) {
            s->setText(SchuelerSatz::WAHLFACH1, "INF");
            QString z = s->text(SchuelerSatz::ZEUGNISDATEN);
            z[50] = QLatin1Char('2');
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        }
    }
}

QList<DemoBemerkung> DemoGyBemerkungen()
{
    return {{QStringLiteral("Z"), QStringLiteral("6c"), 2, QStringLiteral("Berger"), 1,
             u("Luis beteiligte sich rege am Unterricht und war seinen Mitschülern ein verlässlicher Partner.")}};
}

} // namespace velto

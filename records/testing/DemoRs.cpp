// Demo data set of a Realschule (RS): pupils of grades 5, 7 and 10 with annual, interim,
// leaving and discharge reports, whose upper remarks are text modules, own text or the
// personal-remark lines of the older format.
#include "records/testing/DemoDatensatz.h"
#include "records/testing/DemoSekundar.h"

#include "records/Texte.h"

namespace velto {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

void DemoRsFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("RS"), QStringLiteral("2024/25"));
    DemoSekundarFaecher(b);
    b.faecherspiegel("000", "ohne Noten", {});
    // The tables follow the 27 fixed subject lines of the cards, up to Ethik (line 23):
    // Rel D E F M(I) M(II/III) PH C B G GEO SK WR BwR IT HE Sw Werken TG KU MU SP Eth; line 28
    // is the elective row.
    DemoZeilenSpiegel(b, "R05", u("Realschule, Jahrgangsstufen 5 und 6"),
                      {"Rel", "D", "E", "", "M", "", "", "", "B", "G", "GEO", "", "", "", "", "", "", "", "", "KU",
                       "MU", "SP", "Eth"});
    DemoZeilenSpiegel(b, "R07", u("Realschule, Jahrgangsstufe 7"),
                      {"Rel", "D", "E", "F", "M", "", "PH", "", "B", "G", "GEO", "", "WR", "", "", "", "", "", "",
                       "KU", "MU", "SP", "Eth"});
    DemoZeilenSpiegel(b, "R10", u("Realschule, Jahrgangsstufe 10"),
                      {"Rel", "D", "E", "", "M", "", "PH", "C", "B", "G", "GEO", "SK", "WR", "", "IT", "", "", "", "",
                       "", "", "SP", "Eth"});

    // The forms of annual and leaving reports leave the remark lines to the form code's
    // defaults (0), the others give them.
    DemoFormular(b, "RS_J_", u("Jahreszeugnis Realschule"), 'J', 74, 0, 0, 28);
    DemoFormular(b, "RS_Z_", u("Zwischenzeugnis Realschule"), 'Z', 74, 2, 3, 28);
    DemoFormular(b, "RS_A_", u("Abschlusszeugnis Realschule"), 'A', 74, 0, 0, 28);
    DemoFormular(b, "RS_E_", u("Entlassungszeugnis Realschule"), 'E', 74, 3, 3, 28);

    const struct {
        const char* name;
        int stufe;
        const char* leitung;
        const char* geschlecht;
    } klassen[] = {{"5a", 5, "Eva Brandt", "W"}, {"7a", 7, "Markus Seidl", "M"}, {"10b", 10, "Ute Kern", "W"}};
    for (const auto& k : klassen) {
        KlassenSatz* r = b.klasse(u(k.name), k.stufe);
        r->setText(KlassenSatz::K_LEITUNG, u(k.leitung));
        r->setText(KlassenSatz::K_LEITER_GESCHL, k.geschlecht);
        r->setText(KlassenSatz::K_ART, "R");
    }

    // Religion on line 1, ethics on line 23: each pupil has a grade on one of them.
    const DemoSchueler schueler[] = {
        {"5a", "Conrad", "Jana", "W", "RK", 'J', "R05", "221-3---222--------213-", "RS_J_"},
        {"5a", "Albrecht", "Tom", "M", "EV", 'Z', "R05", "232-2---333--------124-", "RS_Z_"},
        {"7a", "Brandl", "Lisa", "W", "RK", 'J', "R07", "22122-2-322-1------222-", "RS_J_"},
        {"7a", "Demir", "Can", "M", "Eth", 'Z', "R07", "-3433-4-433-4------3323", "RS_Z_"},
        {"7a", "Fuchs", "Paul", "M", "RK", 'J', "R07", "33243-3-333-3------232-", "RS_J_"},
        {"10b", "Graf", "Nele", "W", "EV", 'A', "R10", "221-2-2322223-2------1-", "RS_A_"},
        {"10b", "Hahn", "Jonas", "M", "RK", 'E', "R10", "444-5-4544444-3------4-", "RS_E_"}};
    for (const DemoSchueler& p : schueler) {
        SchuelerSatz* s = DemoSchuelerAnlegen(b, p);
        if (!s)
            continue;
        const QString name = u(p.familienname);
        if (name == u("Brandl") || name == u("Conrad"))
            // Interest, homework (list positions of LA1 and LA2) and a social module.
            DemoBausteinVerweise(*s, {{4, QLatin1Char('<')}, {5, QLatin1Char('0')}, {1, QLatin1Char('0')}});
        if (name == u("Albrecht"))
            DemoEigeneBemerkung(*s);
        if (name == u("Fuchs")) {
            // Own text kept in the older way, as personal-remark lines.
            DemoEigeneBemerkung(*s);
            const qint32 nr = s->zahl(SchuelerSatz::SCHUELERNR);
            b.bempersZeile(nr, 1, u("Paul arbeitete im Unterricht meist aufmerksam mit."));
            b.bempersZeile(nr, 2, u("Seine Hausaufgaben erledigte er zuverlässig."));
            QString z = s->text(SchuelerSatz::ZEUGNISDATEN);
            z[57] = QChar(2);
            z.replace(58, 6, IntZuStr(2) + QLatin1Char('0') + IntZuStr(3) + QLatin1Char('0'));
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        }
        if (p.art == QLatin1Char('A')) {
            s->setZahl(SchuelerSatz::VERMERK, 2);
            s->setText(SchuelerSatz::PRUEFGESAMTNOTE, "2");
            s->setText(SchuelerSatz::DURCHSCHNITT, "2,10");
        }
    }
}

QList<DemoBemerkung> DemoRsBemerkungen()
{
    return {{QStringLiteral("Z"), QStringLiteral("5a"), 2, QStringLiteral("Albrecht"), 1,
             u("Tom fand sich in der neuen Schule rasch zurecht und arbeitete im Unterricht gern mit.")}};
}

} // namespace velto

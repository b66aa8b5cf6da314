// Demo data set of a primary and middle school in the school year 2013/14: the earlier cohort,
// whose grades 3 and 4 have entry windows of their own. Class 3a has an annual and an interim
// report of grade 3 (ZeugnGJ3); class 4a an annual report, a transfer report (ZeugnGU4), a
// grade information (Info_4) and a pupil whose report is one free text (subject table "000",
// ZeugnGJ).
#include "records/testing/DemoDatensatz.h"
#include "records/testing/DemoSekundar.h"

namespace velto {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

void DemoVsFruehFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("VS"), QStringLiteral("2013/14"));
    // The first eight slots of the grade 3-4 tables follow the eight grade boxes of their windows
    // and cards: one line for religion or ethics (the pupil's religion field tells which),
    // German, mathematics, HSU, crafts, art, music, sport. The five sub-areas of German stand
    // in slots 9 to 13; the transfer report captions its German fields with their names.
    const char* teilbereiche[][3] = {{"021", "DSZ", "Sprechen und Zuhören"}, {"022", "DLE", "Lesen"},
                                     {"023", "DSC", "Schreiben"},            {"024", "DRS", "Rechtschreiben"},
                                     {"025", "DSU", "Sprache untersuchen"},  {"026", "DHS", "Hörverstehen und Sprechen"},
                                     // German as a second language: the "Z" tables' cards name it.
                                     {"029", "DZ", "Deutsch als Zweitsprache"}};
    for (const auto& t : teilbereiche) {
        FachSatz& f = b.fach(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]), u(t[2]));
        f.setText(FachSatz::F_STATUS, QStringLiteral(" "));
    }
    const QStringList kern = {"Rel", "D", "M", "HSU", "WTG", "KU", "MU", "SP"};
    const QStringList rest = {"E"};
    const QStringList deutsch = {"DSZ", "DLE", "DSC", "DRS", "DSU"};
    const QStringList daz = {"DHS", "DLE", "DSC", "DSU", "   "};
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("G34", u("Grundschule, Jahrgangsstufen 3 und 4"), kern + rest);
    b.faecherspiegel("3RD", u("Grundschule 3, Regelklasse Deutsch"), kern + deutsch + rest);
    b.faecherspiegel("3RZ", u("Grundschule 3, Deutsch als Zweitsprache"), kern + daz + rest);
    b.faecherspiegel("4RD", u("Grundschule 4, Regelklasse Deutsch"), kern + deutsch + rest);
    b.faecherspiegel("4RZ", u("Grundschule 4, Deutsch als Zweitsprache"), kern + daz + rest);

    // The form a change to the transfer report stores in grade 4: every admitted kind change of
    // a demo pupil leads to a window.
    DemoFormular(b, QStringLiteral("VS_U4"), u("Übertrittszeugnis 4. Jahrgangsstufe"), QLatin1Char('U'), 90, 8, 3, 11);

    KlassenSatz* k3 = b.klasse(QStringLiteral("3a"), 3);
    k3->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
    k3->setText(KlassenSatz::K_LEITER_GESCHL, QStringLiteral("W"));
    KlassenSatz* k4 = b.klasse(QStringLiteral("4a"), 4);
    k4->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Jonas Keller"));
    k4->setText(KlassenSatz::K_LEITER_GESCHL, QStringLiteral("M"));

    const struct {
        const char* klasse;
        const char* name;
        const char* rufname;
        const char* geschlecht;
        const char* religion;    // RELIGION_ETHIK
        char art;
        const char* fsp;
        const char* noten;       // grade string from its first position
        const char* eignung;     // EIGNUNG1
        const char* schnitt;     // DURCHSCHNITT
    } schueler[] = {
        {"3a", "Albrecht", "Clara", "W", "RK", 'J', "3RD", "12212.2.", " ", "    "},
        {"3a", "Brunner", "Lukas", "M", "Eth", 'Z', "3RZ", "2323..3.", " ", "    "},
        {"4a", "Christ", "Marie", "W", "EV", 'J', "4RD", "11212121", " ", "    "},
        {"4a", "Dietrich", "Paul", "M", "RK", 'U', "4RD", "22321222", "1", "2,33"},
        {"4a", "Engel", "Sophie", "W", "RK", 'Z', "4RZ", "1222.1.2", " ", "    "},
        {"4a", "Fuchs", "Noah", "M", "RK", 'J', "000", "", " ", "    "},
    };
    for (const auto& p : schueler) {
        SchuelerSatz* s = b.schueler(u(p.klasse), u(p.name), u(p.rufname), QString::fromLatin1(p.geschlecht));
        if (!s)
            continue;
        QString z = DatensatzBauer::leereZeugnisdaten(QLatin1Char(p.art), QString::fromLatin1(p.fsp));
        const QString noten = QString::fromLatin1(p.noten);
        for (int i = 0; i < noten.size(); ++i)
            z[4 + i] = noten.at(i);
        // The letter marks at the end of the grade string travel through every window unchanged.
        z.replace(27, 7, QStringLiteral("ABCD..."));
        z[54] = QLatin1Char('-'); // class goal
        z[55] = QLatin1Char('-'); // sport exemption
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        s->setText(SchuelerSatz::RELIGION_ETHIK, QString::fromLatin1(p.religion));
        DemoGeburt(*s, 2013);
        s->setText(SchuelerSatz::EIGNUNG1, QString::fromLatin1(p.eignung));
        s->setText(SchuelerSatz::DURCHSCHNITT, QString::fromLatin1(p.schnitt));
        s->setText(SchuelerSatz::VERSAEUMNISSE, QStringLiteral("   3"));
        s->setText(SchuelerSatz::UNENTSCHULDIGT, QStringLiteral("   0"));
    }
}

QList<DemoBemerkung> DemoVsFruehBemerkungen()
{
    return {
        {QStringLiteral("J"), QStringLiteral("3a"), 1, QStringLiteral("Albrecht"), 0,
         u("Clara geht freundlich mit ihren Mitschülern um und hält sich an Regeln.")},
        {QStringLiteral("U"), QStringLiteral("4a"), 2, QStringLiteral("Dietrich"), 0, QStringLiteral(" -/- ")},
        {QStringLiteral("U"), QStringLiteral("4a"), 2, QStringLiteral("Dietrich"), 13,
         u("Paul hat sich im Schuljahr sehr gut entwickelt.")},
        {QStringLiteral("J"), QStringLiteral("4a"), 4, QStringLiteral("Fuchs"), 0,
         u("Noah hat im vergangenen Schuljahr große Fortschritte gemacht.")},
    };
}

} // namespace velto

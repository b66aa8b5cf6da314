#include "entry/support/FoerderBeschreibung.h"

namespace velto {

namespace {

GenBBeschreibung lb3()
{
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnLB3;
    d.beschreibung.name = QStringLiteral("ZeugnLB3");
    auto& f = d.beschreibung.felder;
    f << GenBFeld(0, 0, {240, 840, 8835, 1455}, "Sozialverhalten", nullptr, 1);
    f << GenBFeld(1, 0, {240, 2640, 8850, 1095}, "Lern- und Arbeitsverhalten", nullptr, 2);
    // Never shown: its file is loaded and saved, and the card does not bound it.
    f << GenBFeld(2, 0, {2880, 3720, 6210, 495}, "Religionslehre/Ethik", "Religionslehre", std::nullopt);
    f.last().ohnePlatzgrenze = true;
    f << GenBFeld(3, 0, {2880, 4200, 6210, 2295}, "Deutsch", nullptr, 4);
    f << GenBFeld(4, 1, {2400, 600, 6210, 1455}, "Mathematik", nullptr, 9);
    f << GenBFeld(5, 1, {2400, 2280, 6210, 855}, "Heimat- und Sachunterricht", nullptr, 12);
    f << GenBFeld(6, 1, {2400, 4080, 6210, 495}, "Fremdsprache", nullptr, std::nullopt);
    f << GenBFeld(7, 1, {120, 5160, 8610, 1455}, "Individuelle Lernfortschritte/Förderansätze",
              "Individuelle Lernfortschritte...", 19);
    d.abschnitt = d.abschnittSvs = QStringLiteral("ZeugnLB3");
    d.versteckt = {2};
    d.satzFeld = 7;
    d.notenfelder = 8;
    d.notenZeichen = QStringLiteral("123456k-.");
    d.klassenzielZeichen = QStringLiteral("NG-");
    d.sportZeichen = QStringLiteral("V-");
    d.artWechsel = {{QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::Immer},
                    {QLatin1Char('J'), QLatin1Char('Z'), ArtWechsel::Immer},
                    {QLatin1Char('U'), QLatin1Char('Z'), ArtWechsel::Immer},
                    {QLatin1Char('U'), QLatin1Char('J'), ArtWechsel::Immer}};
    // No window takes a learning-support pupil of grade 3 or 4 with kind U.
    d.artVerboten = QStringLiteral("U");
    d.fspEingabe = false;
    d.entwurf = QSize(13815, 8640);
    return d;
}

GenBBeschreibung gj2()
{
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnGJ2;
    d.beschreibung.name = QStringLiteral("ZeugnGJ2");
    auto& f = d.beschreibung.felder;
    f << GenBFeld(0, 0, {0, 840, 8235, 975}, "Sozialverhalten", nullptr, 1);
    f << GenBFeld(1, 0, {0, 2040, 8235, 975}, "Lern- und Arbeitsverhalten", nullptr, 2);
    f << GenBFeld(2, 0, {2880, 3120, 6210, 495}, "Religionslehre/Ethik", "Religionslehre", 0);
    f.last().ohnePlatzgrenze = true;
    const char* deutsch[] = {"Deutsch 1", "Deutsch 2", "Deutsch 3", "Deutsch 4", "Deutsch 5"};
    for (int k = 0; k < 5; ++k) {
        f << GenBFeld(3 + k, 0, {2880, 3240 + k * 720, 6210, 615}, deutsch[k], "Deutsch", 4 + k, 14 + k);
        f.last().ueberschrift = k == 0 ? QStringLiteral("Deutsch") : QString();
    }
    f << GenBFeld(8, 1, {2400, 600, 6210, 855}, "Mathematik", "Mathematik/Geometrie", 9);
    f << GenBFeld(9, 1, {2400, 1560, 6210, 855}, "", "Mathematik/Zahlen und Rechnen", 10);
    f << GenBFeld(10, 1, {2400, 2520, 6210, 855}, "", "Mathematik/Sachbezogene Mathematik", 11);
    f << GenBFeld(11, 1, {2400, 3480, 6210, 615}, "Heimat- und Sachunterricht", nullptr, 12);
    f << GenBFeld(12, 1, {120, 5040, 8610, 1455}, "Individuelle Lernfortschritte/Förderansätze",
              "Individuelle Lernfortschritte...", 19);
    d.abschnitt = QStringLiteral("ZeugnGJ2");
    d.abschnittSvs = QStringLiteral("ZeugnLB2");
    d.versteckt = {2, 11};
    d.satzFeld = 12;
    d.verhaltensSaetze = true;
    d.notenfelder = 8;
    d.artWechsel = {{QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::SvsOderVsBisStufe2},
                    {QLatin1Char('J'), QLatin1Char('Z'), ArtWechsel::Immer}};
    d.fspListe = {QStringLiteral("2RD"), QStringLiteral("2RZ"), QStringLiteral("000")};
    d.seiteWeitergeben = true;
    d.entwurf = QSize(12180, 8640);
    return d;
}

} // namespace

const GenBBeschreibung* FoerderBeschreibung(ZeugnisFenster f)
{
    static const GenBBeschreibung a = lb3();
    static const GenBBeschreibung b = gj2();
    switch (f) {
    case ZeugnisFenster::ZeugnLB3:
        return &a;
    case ZeugnisFenster::ZeugnGJ2:
        return &b;
    default:
        return nullptr;
    }
}

} // namespace velto

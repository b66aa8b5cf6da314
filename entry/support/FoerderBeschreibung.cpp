/*
 * Builds the descriptions of two learning-support windows, ZeugnLB3 and ZeugnGJ2, as data for the
 * generic GenB window. Each lists remark fields with page, design rectangle in twips, captions and
 * numbers, then grade boxes, extra captions, key boxes, allowed changes of report kind and grade
 * settings. FoerderBeschreibung returns each description, built once through GenBGebunden, and
 * returns nullptr for any other window kind.
 */
#include "entry/support/FoerderBeschreibung.h"

namespace velto {

namespace {

// Grade box k edits character k + 1 of the grade string; its mask field is k + 3.
NotenfeldBeschreibung note(int k, int seite, QPoint ort)
{
    // Every grade box is 495 by 285 twips at the given corner; for example, k = 2 edits character
    // 3 of the grade string and is mask field 5.
    NotenfeldBeschreibung n;
    n.pos = k;
    n.seite = seite;
    n.ort = QRect(ort, QSize(495, 285));
    n.maskenFeld = k + 3;
    return n;
}

GenBBeschreibung lb3()
{
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnLB3;
    FensterBeschreibung& b = d.beschreibung;
    b.name = QStringLiteral("ZeugnLB3");
    b.klammerImSchluessel = true;
    b.allesMarkierenStrgA = false;
    auto& f = b.felder;
    f << GenBFeld(0, 0, {240, 840, 8835, 1455},
                  "Sozialverhalten (Soziale Verantwortung, Kooperation, Kommunikation, Konfliktverhalten)",
                  "Sozialverhalten", 1);
    f << GenBFeld(1, 0, {240, 2640, 8850, 1095},
                  "Lern- und Arbeitsverhalten (Interesse und Motivation, Konzentration und Ausdauer, "
                  "Lern- und Arbeitsweise)",
                  "Lern- und Arbeitsverhalten", 2);
    // Never shown: its file is loaded and saved, and the card does not bound it.
    f << GenBFeld(2, 0, {2880, 3720, 6210, 495}, "Religionslehre/Ethik", "Religionslehre", std::nullopt);
    f.last().verborgen = true;
    f.last().ohnePlatzgrenze = true;
    f << GenBFeld(3, 0, {2880, 4200, 6210, 2295}, "Deutsch", nullptr, 4);
    f << GenBFeld(4, 1, {2400, 600, 6210, 1455}, "Mathematik", nullptr, 9);
    f << GenBFeld(5, 1, {2400, 2280, 6210, 855}, "Heimat- und Sachunterricht", nullptr, 12);
    f << GenBFeld(6, 1, {2400, 4080, 6210, 495}, "Fremdsprache", nullptr, std::nullopt);
    f << GenBFeld(7, 1, {120, 5160, 8610, 1455}, "Individuelle Lernfortschritte/Förderansätze",
                  "Individuelle Lernfortschritte...", 19);
    // Fields 0, 1 and 7 span nearly the full width from the left edge and carry their captions
    // above the text.
    for (int i : {0, 1, 7})
        f[i].ueberschriftOben = true;
    // The grades of page 2 stand under their captions; the key boxes right of the space
    // labels (the settings widths reach past the design widths).
    b.noten = {note(0, 0, {2280, 3840}), note(1, 0, {2280, 4200}), note(2, 1, {1800, 960}),
               note(3, 1, {1800, 2640}), note(4, 1, {1560, 3600}), note(5, 1, {3720, 3600}),
               note(6, 1, {5880, 3600}), note(7, 1, {8040, 3600})};
    // Captions for grade boxes without a remark field: Religionslehre/Ethik just left of box 0 on
    // page 0, and the four subjects 240 twips above boxes 4 to 7 on page 1 (3360 against 3600).
    d.beschriftungen = {{0, {120, 3840}, 2100, QStringLiteral("Religionslehre/Ethik")},
                        {1, {1560, 3360}, 2100, QStringLiteral("Werken/Textiles Gestalten")},
                        {1, {3720, 3360}, 2100, QStringLiteral("Kunsterziehung")},
                        {1, {5880, 3360}, 2100, QStringLiteral("Musikerziehung")},
                        {1, {8040, 3360}, 2100, QStringLiteral("Sporterziehung")}};
    GenBSchluesselfelder(d, {10300, 3720}, {10300, 3120});
    // The window's own order: the grades, then the two keys and the remark fields shown.
    QStringList folge;
    // The tab order lists Note0 to Note7, then the two key boxes, then the Bemerkung2_ name of
    // each field not hidden, so field 2 is left out.
    for (int k = 0; k < b.noten.size(); ++k)
        folge << QStringLiteral("Note%1").arg(k);
    folge << QStringLiteral("SportBefr") << QStringLiteral("Klassenziel");
    for (const BemerkungsfeldBeschreibung& fb : b.felder)
        if (!fb.verborgen)
            folge << QStringLiteral("Bemerkung2_%1").arg(fb.nr);
    // The order is fixed and ignores the tab position it is given.
    b.tabFolge = [folge](const TabLage&) { return folge; };
    b.seiteMerken = false;
    d.abschnitt = d.abschnittSvs = QStringLiteral("ZeugnLB3");
    d.klassenzielZeichen = QStringLiteral("NG-");
    d.sportZeichen = QStringLiteral("V-");
    // Each entry names a change of report kind from the first letter to the second, with its
    // condition: Z to J, U to Z, U to J and J to Z are Immer, while Z to U and J to U are
    // AbStufe4.
    d.artWechsel = {{QLatin1Char('Z'), QLatin1Char('U'), ArtWechsel::AbStufe4},
                    {QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::Immer},
                    {QLatin1Char('U'), QLatin1Char('Z'), ArtWechsel::Immer},
                    {QLatin1Char('U'), QLatin1Char('J'), ArtWechsel::Immer},
                    {QLatin1Char('J'), QLatin1Char('U'), ArtWechsel::AbStufe4},
                    {QLatin1Char('J'), QLatin1Char('Z'), ArtWechsel::Immer}};
    d.artListe = {{QLatin1Char('Z'), QStringLiteral("U,J")}};
    // No window takes a learning-support pupil of grade 3 or 4 with kind U: grade 4 refuses
    // it too.
    d.artVerboten = QStringLiteral("U");
    // Lower-case "k" only, and no "i".
    b.notenZeichen = QStringLiteral("123456k-.");
    d.fspEingabe = false;
    d.teilbereiche = GenBBeschreibung::Teilbereiche::EigenerFaecherspiegel;
    return d;
}

GenBBeschreibung gj2()
{
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnGJ2;
    FensterBeschreibung& b = d.beschreibung;
    b.name = QStringLiteral("ZeugnGJ2");
    auto& f = b.felder;
    f << GenBFeld(0, 0, {0, 840, 8235, 855}, "Sozialverhalten", nullptr, 1);
    f << GenBFeld(1, 0, {0, 1920, 8235, 855}, "Lern- und Arbeitsverhalten", nullptr, 2);
    f << GenBFeld(2, 0, {2880, 2880, 6210, 495}, "Religionslehre/Ethik", "Religionslehre", 0);
    f.last().verborgen = true;
    f.last().ohnePlatzgrenze = true;
    // Five stacked Deutsch fields 3 to 7 on page 0, 720 twips apart. Only the first shows the
    // caption, all use "Deutsch" as the second caption, and field 3 + k gets 4 + k and 14 + k, so
    // field 5 gets 6 and 16.
    for (int k = 0; k < 5; ++k)
        f << GenBFeld(3 + k, 0, {2880, 3360 + k * 720, 6210, 615}, k == 0 ? "Deutsch" : "", "Deutsch", 4 + k, 14 + k);
    // Fields 8 to 10 are the three Mathematik parts; only field 8 carries the caption, and each
    // has its own second caption.
    f << GenBFeld(8, 1, {2400, 600, 6210, 855}, "Mathematik", "Mathematik/Geometrie", 9);
    f << GenBFeld(9, 1, {2400, 1560, 6210, 855}, "", "Mathematik/Zahlen und Rechnen", 10);
    f << GenBFeld(10, 1, {2400, 2520, 6210, 855}, "", "Mathematik/Sachbezogene Mathematik", 11);
    // Hidden, but bounded by the card like the others.
    f << GenBFeld(11, 1, {2400, 3480, 6210, 615}, "Heimat- und Sachunterricht", nullptr, 12);
    f.last().verborgen = true;
    f << GenBFeld(12, 1, {120, 5040, 8610, 1455}, "Individuelle Lernfortschritte/Förderansätze",
                  "Individuelle Lernfortschritte...", 19);
    for (int i : {0, 1, 12})
        f[i].ueberschriftOben = true;
    // On page 1, grade boxes 3 to 7 stand in one row at y 4080, 2160 twips apart, with their
    // captions 240 twips above at y 3840.
    b.noten = {note(0, 0, {2280, 2880}), note(1, 0, {2280, 3360}), note(2, 1, {1800, 960}),
               note(3, 1, {120, 4080}), note(4, 1, {2280, 4080}), note(5, 1, {4440, 4080}),
               note(6, 1, {6600, 4080}), note(7, 1, {8760, 4080})};
    d.beschriftungen = {{0, {120, 2880}, 2100, QStringLiteral("Religionslehre/Ethik")},
                        {1, {120, 3840}, 2100, QStringLiteral("Heimat- und Sachunterricht")},
                        {1, {2280, 3840}, 2100, QStringLiteral("Werken/Textiles Gestalten")},
                        {1, {4440, 3840}, 2100, QStringLiteral("Kunsterziehung")},
                        {1, {6600, 3840}, 2100, QStringLiteral("Musikerziehung")},
                        {1, {8760, 3840}, 1500, QStringLiteral("Sporterziehung")}};
    GenBSchluesselfelder(d, {10300, 6300}, {10300, 5700});
    d.abschnitt = QStringLiteral("ZeugnGJ2");
    // abschnittSvs differs from abschnitt here, whereas ZeugnLB3 sets both to its own name.
    d.abschnittSvs = QStringLiteral("ZeugnLB2");
    d.verhaltensSaetze = true;
    d.artWechsel = {{QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::SvsOderVsBisStufe2},
                    {QLatin1Char('J'), QLatin1Char('Z'), ArtWechsel::Immer}};
    d.fspListe = {QStringLiteral("2RD"), QStringLiteral("2RZ"), QStringLiteral("000")};
    d.teilbereiche = GenBBeschreibung::Teilbereiche::Stufe2;
    d.teilbereicheJeFeld = true;
    return d;
}

} // namespace

const GenBBeschreibung* FoerderBeschreibung(ZeugnisFenster f)
{
    // Function-local statics: each description is built and passed to GenBGebunden once, on the
    // first call, and later calls return the same address.
    static const GenBBeschreibung& a = GenBGebunden(lb3());
    static const GenBBeschreibung& b = GenBGebunden(gj2());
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

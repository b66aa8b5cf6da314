// The panels of ZeugnJ's own controls as data: the upper block with its key list, the grade
// grid, the course rows with decisions and absences, the vocational panels, the suitability
// options and the lower block. ZeugnJFenster wires them up and arranges them for the pupil.
#include "entry/secondary/ZeugnJZeugnis.h"

namespace velto {

namespace {

using A = ElementBeschreibung::Art;
using Anordnung = TafelBeschreibung::Anordnung;

ElementBeschreibung element(A art, const QString& name, const QString& text, int zeile, int spalte, int zeilen = 1,
                            int spalten = 1)
{
    ElementBeschreibung e;
    e.art = art;
    e.name = name;
    e.text = text;
    e.zeile = zeile;
    e.spalte = spalte;
    e.zeilen = zeilen;
    e.spalten = spalten;
    return e;
}

ElementBeschreibung beschriftung(const QString& name, const QString& text, int zeile, int spalte, int zeilen = 1,
                                 int spalten = 1)
{
    return element(A::Beschriftung, name, text, zeile, spalte, zeilen, spalten);
}

// A short box of fixed width.
ElementBeschreibung kurzfeld(const QString& name, int breite, int zeile, int spalte, int maxLaenge = 0)
{
    ElementBeschreibung e = element(A::Kurzfeld, name, QString(), zeile, spalte);
    e.breite = breite;
    e.maxLaenge = maxLaenge;
    return e;
}

// One of the engine's controls, taken into the panel.
ElementBeschreibung vorhanden(const QString& name, int zeile, int spalte, int zeilen = 1, int spalten = 1, int hoehe = 0)
{
    ElementBeschreibung e = element(A::Vorhanden, name, QString(), zeile, spalte, zeilen, spalten);
    e.hoehe = hoehe;
    return e;
}

TafelBeschreibung tafel(const QString& name, Anordnung anordnung = Anordnung::Gitter)
{
    TafelBeschreibung t;
    t.name = name;
    t.anordnung = anordnung;
    return t;
}

// Upper block: caption, mode, key box and list, or the engine's remark field 1.
TafelBeschreibung obererBlock()
{
    TafelBeschreibung t = tafel(QStringLiteral("BemPict"));
    ElementBeschreibung liste = element(A::Liste, QStringLiteral("StNumBemList"), QString(), 2, 0, 1, 4);
    liste.hoehe = 1400;
    t.elemente = {
        element(A::Ankreuzfeld, QStringLiteral("eigeneBem"), QStringLiteral("eigene Bemerkungen"), 0, 3),
        beschriftung(QStringLiteral("StandNumLbl"), QString::fromUtf8("Schlüssel:"), 1, 0),
        kurzfeld(QStringLiteral("StandNum"), 60, 1, 1),
        liste,
        element(A::Knopf, QStringLiteral("anschauButton"), QStringLiteral("anschauen"), 1, 2),
        vorhanden(QStringLiteral("Ueberschrift1"), 0, 0, 1, 3),
        vorhanden(QStringLiteral("Label1"), 1, 3),
        vorhanden(QStringLiteral("PicZBZ1"), 1, 4),
        vorhanden(QStringLiteral("Bemerkung2_1"), 3, 0, 1, 4, 1400),
    };
    return t;
}

// Grade grid: one box per boxed slot of the subject list, under its subject's name, and the
// averages.
TafelBeschreibung notengitter()
{
    TafelBeschreibung t = tafel(QStringLiteral("NotenPict"));
    for (int i = 0; i < 30; ++i) {
        t.elemente << beschriftung(QStringLiteral("N0tName_%1").arg(i), QString(), (i / 10) * 2, i % 10);
        t.elemente << kurzfeld(QStringLiteral("N0te_%1").arg(i), 28, (i / 10) * 2 + 1, i % 10);
    }
    t.elemente << beschriftung(QStringLiteral("LHinweisS"), QString(), 6, 0, 1, 4)
               << beschriftung(QStringLiteral("LSchnitt"), QString(), 6, 4)
               << beschriftung(QStringLiteral("LHinweisSDM"), QStringLiteral("                D und M"), 6, 5, 1, 3)
               << beschriftung(QStringLiteral("LSchnittDM"), QString(), 6, 8);
    return t;
}

// Further fields: course rows (a subject code, no tab stop, and its grade), the one-key
// decision boxes with their key texts below, absences.
TafelBeschreibung weitereFelder()
{
    TafelBeschreibung t = tafel(QStringLiteral("WeitFPict"));
    auto kursZeile = [&t](int zeile, int reihen, const QString& namePrefix, const QString& notePrefix) {
        for (int r = 0; r < reihen; ++r) {
            ElementBeschreibung name = kurzfeld(namePrefix + QString::number(r), 40, zeile, 1 + 2 * r, 3);
            name.ohneTabStopp = true;
            t.elemente << name << kurzfeld(notePrefix + QString::number(r), 28, zeile, 2 + 2 * r);
        }
    };
    t.elemente << beschriftung(QStringLiteral("Label6"), QString::fromUtf8("Wahlpflichtfächer"), 0, 0);
    kursZeile(0, WpflZeilenHoechstens, QStringLiteral("WPflFName_"), QStringLiteral("WPflf_"));
    t.elemente << beschriftung(QStringLiteral("Label5"), QString::fromUtf8("Wahlfächer"), 1, 0);
    kursZeile(1, 4, QStringLiteral("WFachName_"), QStringLiteral("WFachN_"));
    const struct {
        const char* name;
        const char* text;
    } entscheidungen[] = {{"Klassenziel", "Klassenziel"}, {"Art32", "Abweisung "}, {"SportBefr", "Sportbefreiung"}};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(entscheidungen[i].name);
        t.elemente << beschriftung(name + QStringLiteral("Titel"), QString::fromLatin1(entscheidungen[i].text), 2, 2 * i)
                   << kurzfeld(name, 40, 2, 2 * i + 1)
                   << beschriftung(QStringLiteral("EntSchlLbl_%1").arg(i), QString(), 3, 2 * i, 1, 2);
    }
    t.elemente << beschriftung(QStringLiteral("Label4"), QString::fromUtf8("      Versäumisse davon untentsch."), 4, 0, 1, 2)
               << kurzfeld(QStringLiteral("Versaemnisse"), 50, 4, 2, 4) << kurzfeld(QStringLiteral("Unentschuld"), 50, 4, 3, 4);
    return t;
}

// Vocational panels: the BGJ/BVJ marks, and the leaving fields with the English grade and its
// remark, which belong to the intermediate school certificate.
QList<TafelBeschreibung> beruflich()
{
    TafelBeschreibung bgj = tafel(QStringLiteral("BSVrkBGJ"), Anordnung::Reihe);
    ElementBeschreibung zhs = element(A::Ankreuzfeld, QStringLiteral("ckZhs"), QString::fromUtf8("HS-Abschluß"), 0, 0);
    zhs.dreiwertig = true;
    bgj.elemente = {zhs, element(A::Ankreuzfeld, QStringLiteral("ckZvrk"), QStringLiteral("Anrechnungsvermerk drucken"), 0, 1)};

    TafelBeschreibung verm = tafel(QStringLiteral("BSVermPct"));
    verm.elemente = {
        kurzfeld(QStringLiteral("txtPGN"), 28, 0, 1, 1),
        element(A::Ankreuzfeld, QStringLiteral("CkPN"), QStringLiteral("P.-Ges.-Note einrechnen"), 0, 2),
        kurzfeld(QStringLiteral("txtDSN"), 50, 0, 4, 6),
        beschriftung(QString(), QString::fromUtf8("Prüfungsgesamtnote"), 0, 0),
        beschriftung(QString(), QStringLiteral("Durchnittsnote"), 0, 3),
    };
    const char* vermerke[] = {"kein Vermerk", "erfolgreicher HS-Abschluß", "mittlerer Schulabschluß"};
    for (int i = 0; i < 3; ++i)
        verm.elemente << element(A::Optionsfeld, QStringLiteral("Vermerk_%1").arg(i), QString::fromUtf8(vermerke[i]), 1, i);

    TafelBeschreibung englisch = tafel(QStringLiteral("pctEnglBSA"), Anordnung::Reihe);
    englisch.ohneRand = true;
    englisch.in = verm.name;
    englisch.zeile = 2;
    englisch.spalten = 5;
    ElementBeschreibung bemerkung = element(A::Textfeld, QStringLiteral("txtZBemE"), QString(), 0, 2);
    bemerkung.dehnung = 1;
    englisch.elemente = {kurzfeld(QStringLiteral("txtEnglN"), 28, 0, 1, 1), bemerkung,
                         beschriftung(QString(), QStringLiteral("ggf. Engl.-Note und Bemerk."), 0, 0)};
    return {bgj, verm, englisch};
}

// Suitability options of transfer reports.
TafelBeschreibung eignung()
{
    TafelBeschreibung t = tafel(QStringLiteral("UberPict"), Anordnung::Reihe);
    t.elemente << beschriftung(QString(), QStringLiteral("Eignung:"), 0, 0);
    const char* texte[] = {"Gymnasium", "auch mus. Gym.", "Realschule", "Hauptschule",
                           "bedingt geeignet für Gymnasium", "bedingt geeignet für Realschule"};
    for (int i = 0; i < 6; ++i)
        t.elemente << element(A::Ankreuzfeld, QStringLiteral("T_Z_Ankreuz%1").arg(i + 1), QString::fromUtf8(texte[i]), 0, i + 1);
    return t;
}

// Lower block: caption, "selber erstellen", the engine's remark field 0; with a third block
// above it (free text, no switch).
TafelBeschreibung untererBlock(bool dritterBlock)
{
    TafelBeschreibung t = tafel(QStringLiteral("Bem2Pict"));
    const int zeile = dritterBlock ? 2 : 0;
    t.elemente << element(A::Ankreuzfeld, QStringLiteral("EditBemrkg2"), QStringLiteral("selber erstellen"), zeile, 1);
    if (dritterBlock)
        t.elemente << vorhanden(QStringLiteral("Ueberschrift2"), 0, 0, 1, 2) << vorhanden(QStringLiteral("Label2"), 0, 2)
                   << vorhanden(QStringLiteral("PicZBZ2"), 0, 3) << vorhanden(QStringLiteral("Bemerkung2_2"), 1, 0, 1, 3, 600);
    t.elemente << vorhanden(QStringLiteral("Ueberschrift0"), zeile, 0) << vorhanden(QStringLiteral("Label0"), zeile, 2)
               << vorhanden(QStringLiteral("PicZBZ0"), zeile, 3)
               << vorhanden(QStringLiteral("Bemerkung2_0"), zeile + 1, 0, 1, 3, 1400);
    return t;
}

} // namespace

QList<TafelBeschreibung> ZeugnJTafeln(bool dritterBlock)
{
    return QList<TafelBeschreibung>{obererBlock(), notengitter(), weitereFelder()} + beruflich()
        + QList<TafelBeschreibung>{eignung(), untererBlock(dritterBlock)};
}

} // namespace velto

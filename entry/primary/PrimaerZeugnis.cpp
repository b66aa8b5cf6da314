/*
 * Builds the four window descriptions from helper functions and hands one to the shared engine by
 * window. PrimaerZeugnis then supplies the per-window behaviour that the engine calls back. It
 * reads the pupil's report parts in m_g.ZeugnisTeile: index 1 the kind, 2 the subject table, 5 the
 * report form, 15 to 26 the transfer and note parts. zeugnisartGewechselt records the form that
 * the save later stores in gemerktesFormular, and teileVorbereiten clears it again for the next
 * pupil.
 */
#include "entry/primary/PrimaerZeugnis.h"

#include "entry/primary/PrimaerRegeln.h"
#include "records/dienste/FEinstellung.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/BemerkZeilen.h"

namespace velto {

namespace {

using F = ZeugnisFenster;

// Collects one remark field's number, page, design rectangle, captions, catalogue and
// caption-on-top flag into a description; the captions are read as UTF-8.
BemerkungsfeldBeschreibung feld(int nr, int seite, QRect entwurf, const char* ueberschrift, const char* pruefName,
                                int katalog, bool oben = false)
{
    BemerkungsfeldBeschreibung b;
    b.nr = nr;
    b.seite = seite;
    b.entwurf = entwurf;
    b.ueberschrift = QString::fromUtf8(ueberschrift);
    b.pruefName = QString::fromUtf8(pruefName);
    b.katalog = katalog;
    b.ueberschriftOben = oben;
    return b;
}

// The fourteen remark fields of the grade 3-4 windows; the transfer report moves the German
// fields up and fields 8 to 13 to places of their own and names fields 12 and 13 otherwise.
QList<BemerkungsfeldBeschreibung> vierzehnFelder(bool uebertritt)
{
    QList<BemerkungsfeldBeschreibung> f;
    f << feld(0, 0, {120, 840, 9075, 1335}, "Sozialverhalten", "Sozialverhalten", 1, true);
    f << feld(1, 0, {120, 2400, 9090, 1095}, "Lern- und Arbeitsverhalten ", "Lern- und Arbeitsverhalten", 2, true);
    // Religion opens the picker on all modules.
    f << feld(2, 0, {2880, 3480, 6210, 255}, "Religionslehre/Ethik", "Religionslehre", 0);
    f.last().ohnePlatzgrenze = true; // the card does not bound it: it never stops an exit
    // The transfer report's design moves the German fields 120 twips up, into the room the
    // religion field needs to show its line; both windows keep them where the grade 3-4 window
    // has them.
    const int deutschOben[] = {3960, 4560, 5160, 5760, 6360};
    for (int i = 0; i < 5; ++i) {
        const int top = deutschOben[i];
        // The fifth German field is 255 high in the grade 3-4 window and 615 in the transfer
        // report; the other four are 615 in both.
        const int hoehe = !uebertritt && i == 4 ? 255 : 615;
        // Fields 3 to 7 take catalogues 4 to 8 and, for German as a second language, 14 to 18. For
        // example, i = 2 gives field 5 with catalogue 6 and DaZ catalogue 16. Only field 3 carries
        // the caption "Deutsch".
        f << feld(3 + i, 0, {2880, top, 6210, hoehe}, i == 0 ? "Deutsch" : "", "Deutsch", 4 + i);
        f.last().katalogDaZ = 14 + i;
    }
    if (uebertritt) {
        const int oben[] = {720, 1320, 2040, 2760, 3360};
        const int hoehe[] = {615, 735, 735, 255, 975};
        const char* titel[] = {"Geometrie", "Zahlen und Rechnen", "Sachbezogene Mathematik",
                               "Heimat- und Sachunterricht", "Fremdsprache"};
        const char* pruef[] = {"Mathematik/Geometrie", "Mathematik/Zahlen und Rechnen",
                               "Mathematik/Sachbezogene Mathematik", "Heimat- und Sachunterricht", "Fremdsprache"};
        for (int i = 0; i < 5; ++i)
            f << feld(8 + i, 1, {2400, oben[i], 6435, hoehe[i]}, titel[i], pruef[i], 9 + i);
        f << feld(13, 1, {0, 5880, 9795, 735}, "ggf. ergänzende Bemerkungen", "ggf. ergänzende Bemerkungen", 19, true);
    } else {
        f << feld(8, 1, {2400, 840, 6435, 615}, "Geometrie", "Mathematik/Geometrie", 9);
        f << feld(9, 1, {2400, 1440, 6435, 735}, "Zahlen und Rechnen", "Mathematik/Zahlen und Rechnen", 10);
        f << feld(10, 1, {2400, 2160, 6435, 735}, "Sachbezogene Mathematik", "Mathematik/Sachbezogene Mathematik", 11);
        f << feld(11, 1, {2400, 2880, 6435, 255}, "Heimat- und Sachunterricht", "Heimat- und Sachunterricht", 12);
        f << feld(12, 1, {2400, 3960, 6435, 855}, "Englisch", "Fremdsprache", 13);
        f << feld(13, 1, {120, 5160, 9795, 1575}, "Individuelle Lernfortschritte/Förderansätze",
                  "Individuelle Lernfortschritte", 19, true);
    }
    return f;
}

NotenfeldBeschreibung note(int pos, int seite, QRect ort)
{
    // The fourth member follows the position: grade 0 gets 3 and grade 7 gets 10.
    return {pos, seite, ort, 3 + pos, {}};
}

QList<NotenfeldBeschreibung> grundschulNoten()
{
    // Eight grade boxes: the first two on page 0, the other six on page 1. Grades 3 to 7 share the
    // row at top 3480 with the key boxes of gj3.
    return {note(0, 0, {2280, 3600, 495, 285}), note(1, 0, {2280, 3960, 495, 345}),
            note(2, 1, {1680, 600, 615, 285}),  note(3, 1, {1560, 3000, 615, 285}),
            note(4, 1, {1560, 3480, 615, 285}), note(5, 1, {2880, 3480, 615, 285}),
            note(6, 1, {4560, 3480, 615, 285}), note(7, 1, {6360, 3480, 615, 285})};
}

SchluesselfeldBeschreibung schluessel(F f, const char* name, const char* beschriftung, int teil, int maske, int seite,
                                      QRect ort, SchluesselSatz satz)
{
    SchluesselfeldBeschreibung s;
    s.name = QString::fromLatin1(name);
    s.beschriftung = QString::fromUtf8(beschriftung);
    s.teil = teil;
    s.maskenFeld = maske;
    s.seite = seite;
    s.ort = ort;
    s.satz = satz;
    // Part 6 is the class goal, whose accepted keys depend on the window f captured here. Every
    // other part, here only part 7 (sport exemption), goes through SportZeichen.
    if (teil == 6)
        s.zeichen = [f](const QString& art, QChar c) { return PrimaerKlassenzielZeichen(f, art, c); };
    else
        s.zeichen = [](const QString&, QChar c) { return SportZeichen(c); };
    return s;
}

void regeln(FensterBeschreibung& b, F f)
{
    // The kind check takes the grade from the WechselLage it is given at change time, so the same
    // description serves every grade.
    b.zeugnisartWechsel = [f](const WechselLage& l, const QString& alt, const QString& neu) {
        return PrimaerZeugnisartPruefen(f, alt, neu, l.jahrgangsstufe);
    };
    b.faecherspiegelWechsel = [](const WechselLage&, const QString& alt, const QString& neu) {
        return PrimaerFaecherspiegelPruefen(alt, neu);
    };
    b.codesMerken = true;
}

// The grade 3-4 window: fourteen fields over two pages, the two keys on page 1, and the sentence
// field 13.
FensterBeschreibung gj3()
{
    FensterBeschreibung b;
    b.name = QStringLiteral("ZeugnGJ3");
    // "(" is a key character here, as in the transfer report that copies this window.
    b.klammerImSchluessel = true;
    b.felder = vierzehnFelder(false);
    b.seitenGroesse = {13095, 7215};
    b.noten = grundschulNoten();
    b.schluessel << schluessel(F::ZeugnGJ3, "SportBefr", "Sportbefreiung", 7, 51, 1, {7320, 3480, 255, 285},
                               SchluesselSatz::SportBefreit);
    b.schluessel << schluessel(F::ZeugnGJ3, "Klassenziel", "Klassenziel", 6, 49, 1, {9480, 3480, 255, 285},
                               SchluesselSatz::Vorrueckung);
    // Only kind Z puts the promotion sentence in front, matching KlassenzielSatz for ZeugnGJ3.
    b.schluessel.last().satzNurBeiArt = QStringLiteral("Z");
    b.satzFeld = 13;
    b.fokusNoteSeite2 = 2; // Mathematik heads page 2
    // 0.98 x 0.95 of a narrow screen, 0.8 x 0.8 of a wide one, as the transfer report's.
    b.groesse = FensterBeschreibung::Groesse::Bildschirmanteil;
    regeln(b, F::ZeugnGJ3);
    return b;
}

FensterBeschreibung gu4()
{
    // Starts from the grade 3-4 window; every member not reset below keeps gj3's value.
    FensterBeschreibung b = gj3();
    b.name = QStringLiteral("ZeugnGU4");
    b.felder = vierzehnFelder(true);
    b.mitUebertritt = true;
    // The class-goal box is editable here as in the other grade-4 window; a class-goal key
    // puts no sentence in front (that belongs to the interim report).
    b.schluessel.clear();
    b.schluessel << schluessel(F::ZeugnGU4, "SportBefr", "Sportbefreiung", 7, 51, 1, {7320, 4830, 255, 285},
                               SchluesselSatz::SportBefreit);
    b.schluessel << schluessel(F::ZeugnGU4, "Klassenziel", "Klassenziel", 6, 49, 1, {9480, 4830, 255, 285},
                               SchluesselSatz::Keiner);
    // Page 2 holds more than the grade 3-4 window's: "Mathematik" with its grade goes above
    // field 8, which starts higher here, and the row of grades and the key boxes below field 12,
    // the window places them in rows of their own (the design had them on top of field 12).
    b.noten[2].ort.moveTop(300);
    // Grades 4 to 7 move from 3480 down to 4440, above the key boxes, which sit at 4830.
    for (int k = 4; k < 8; ++k)
        b.noten[k].ort.moveTop(4440);
    // The suitability options the window sets below the key boxes, before the last field.
    b.weitereTabStopps = {{QStringLiteral("OptEignung0"), QStringLiteral("Klassenziel")},
                          {QStringLiteral("OptEignung1"), QStringLiteral("OptEignung0")},
                          {QStringLiteral("OptEignung2"), QStringLiteral("OptEignung1")}};
    // This must run again: the hooks copied from gj3 captured ZeugnGJ3 and would otherwise judge
    // this window's kind changes by gj3's rules.
    regeln(b, F::ZeugnGU4);
    return b;
}

FensterBeschreibung info4()
{
    FensterBeschreibung b;
    b.name = QStringLiteral("Info_4");
    b.klammerImSchluessel = true;
    b.allesMarkierenStrgA = false;
    b.felder << feld(0, 0, {120, 4800, 9075, 1575}, "ggf. ergänzende Bemerkungen", "ggf. ergänzende Bemerkungen", 19,
                     true);
    b.seitenGroesse = {13095, 6495};
    for (int i = 0; i < 8; ++i)
        b.noten << note(i, 0, {3000, 120 + 480 * i, 615, i == 1 ? 315 : 285});
    b.schluessel << schluessel(F::Info_4, "Klassenziel", "Klassenziel", 6, 49, 0, {9240, 2520, 255, 285},
                               SchluesselSatz::Vorrueckung);
    b.schluessel << schluessel(F::Info_4, "SportBefr", "Sportbefreiung", 7, 51, 0, {9240, 3240, 255, 285},
                               SchluesselSatz::SportBefreit);
    // Field 0 is the one field here, and standardText fills it with the standard sentences.
    b.satzFeld = 0;
    b.seiteMerken = false;
    regeln(b, F::Info_4);
    return b;
}

FensterBeschreibung gj()
{
    FensterBeschreibung b;
    b.name = QStringLiteral("ZeugnGJ");
    b.felder << feld(0, 0, {240, 1320, 9675, 5415}, "Wortgutachten", "Wortgutachten", 0, true);
    b.seitenGroesse = {12975, 6855};
    b.seiteMerken = false;
    b.codesMerken = true;
    // The report kind is shown only; nothing typed there is used.
    b.zeugnisartWechsel = [](const WechselLage&, const QString&, const QString&) { return Wechselpruefung{}; };
    return b;
}

} // namespace

// All four statics are built together on the first call, whatever f is, because each declaration
// is passed before the switch. Each one then lives for the rest of the program, so the returned
// pointers never dangle.
const FensterBeschreibung* PrimaerBeschreibung(ZeugnisFenster f)
{
    static const FensterBeschreibung a = gj3();
    static const FensterBeschreibung b = gu4();
    static const FensterBeschreibung c = info4();
    static const FensterBeschreibung d = gj();
    switch (f) {
    case F::ZeugnGJ3:
        return &a;
    case F::ZeugnGU4:
        return &b;
    case F::Info_4:
        return &c;
    case F::ZeugnGJ:
        return &d;
    default:
        return nullptr;
    }
}

PrimaerZeugnis::PrimaerZeugnis(VlGlobal& g, ZeugnisFenster fenster)
    : EingabeZeugnis(g, *PrimaerBeschreibung(fenster)), m_fenster(fenster)
{
}

QString PrimaerZeugnis::fensterTitel() const
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("Z"), QStringLiteral("Zwischenzeugnis")},
        {QStringLiteral("U"), QStringLiteral("Übertrittszeugnis")},
        {QStringLiteral("J"), QStringLiteral("Jahreszeugnis")},
        {QStringLiteral("A"), QStringLiteral("Abschlußzeugnis")},
        {QStringLiteral("E"), QStringLiteral("Entlassungszeugnis")},
        {QStringLiteral("B"), QStringLiteral("Bescheinigung")},
    };
    // Looks up report part 1, the kind. An empty or unlisted kind falls back to "Zeugnis".
    return titel.value(m_g.ZeugnisTeile[1], QStringLiteral("Zeugnis"));
}

void PrimaerZeugnis::teileVorbereiten()
{
    EingabeZeugnis::teileVorbereiten();
    // Any form left pending by an earlier kind change is dropped, so it cannot be saved with the
    // parts now prepared.
    gemerktesFormular.reset();
}

QString PrimaerZeugnis::standardText(int feld)
{
    auto& t = m_g.ZeugnisTeile;
    // The standard sentences go into field 0 of Info_4 and field 13 of the other windows. ZeugnGJ
    // and every other field above 1 get the bare dash.
    const bool mitSaetzen = (m_fenster == F::Info_4 && feld == 0) || (m_fenster != F::Info_4 && feld == 13);
    if (m_fenster == F::ZeugnGJ || (!mitSaetzen && feld > 1))
        return QStringLiteral(" -/-");
    QString saetze;
    if (mitSaetzen) {
        QString wf = t[5];
        QStringList zeilen;
        for (int i = 0; i < 21; ++i)
            zeilen << QString();
        int anzahl = 0;
        BemerkZeilen(m_g, wf, zeilen, anzahl, true, true);
        saetze = StandardSaetze(zeilen.mid(1, anzahl), t[25], t[26]);
        // Info_4 adds the dash itself; PrimaerStandardText gives sentences only for fields 0, 1
        // and 13 and would return a bare dash for its field 0.
        if (m_fenster == F::Info_4)
            return saetze + QStringLiteral(" -/-");
    }
    return PrimaerStandardText(m_fenster, t[1], feld, saetze);
}

std::optional<QStringList> PrimaerZeugnis::teilbereiche()
{
    const QString fsp = m_g.ZeugnisTeile[2];
    if (m_fenster == F::ZeugnGU4)
        return FaecherspiegelTeilbereiche(m_g, fsp);
    if (m_fenster != F::ZeugnGJ3)
        return std::nullopt;
    // ZeugnGJ3 takes the first list of five sub-points under "D". If none can be read, the
    // captions stay as designed.
    const auto listen = unterpunkteLesen({QStringLiteral("D")}, 5);
    if (!listen)
        return std::nullopt;
    return listen->first();
}

std::map<int, QString> PrimaerZeugnis::feldNamenFuerSchueler()
{
    const std::optional<QStringList> t = teilbereiche();
    // With no sub-area captions the map is empty, leaving every field under its design name.
    return t ? TeilbereichsfeldNamen(beschreibung(), 3, *t) : std::map<int, QString>{};
}

void PrimaerZeugnis::uebertrittSetzen(SchuelerSatz& satz, const QString& durchschnitt, int option) const
{
    const auto& t = m_g.ZeugnisTeile;
    using S = SchuelerSatz;
    satz.setText(S::VERSAEUMNISSE, t[15]);
    satz.setText(S::UNENTSCHULDIGT, t[16]);
    // EIGNUNG1 comes from the option buttons; the other recommendation fields are copied from the
    // parts as read.
    satz.setText(S::EIGNUNG1, EignungZumSpeichern(option, t[17]));
    const S::Feld eignung[] = {S::EIGNUNG2, S::EIGNUNG3, S::EIGNUNG4, S::EIGNUNG5, S::EIGNUNG6, S::EIGNUNG7};
    // EIGNUNG2 to EIGNUNG7 come from parts 18, 19, 20, 22, 23 and 24; part 21 is passed over.
    const int teil[] = {18, 19, 20, 22, 23, 24};
    for (int i = 0; i < 6; ++i)
        satz.setText(eignung[i], t[size_t(teil[i])]);
    satz.setText(S::DURCHSCHNITT, DurchschnittZumSpeichern(durchschnitt));
}

std::optional<QString> PrimaerZeugnis::formularNachWechsel(const QString& art, const QString&) const
{
    // Only a change into U from another stored kind gives a form. Below grade 4
    // UebertrittsFormular yields nullopt, so nothing is stored.
    if (art == QLatin1String("U") && m_g.ZeugnisTeile[1] != art)
        return UebertrittsFormular(jahrgangsstufe());
    return std::nullopt;
}

void PrimaerZeugnis::zeugnisartGewechselt(const QString& neu)
{
    // A change to U below grade 4, or to any other kind, leaves gemerktesFormular as it was.
    if (neu == QLatin1String("U"))
        if (const std::optional<QString> f = UebertrittsFormular(jahrgangsstufe()))
            gemerktesFormular = *f;
}

} // namespace velto

/*
 * Builds the descriptions of ZeugnGJ1, ZeugnGB and ZeugnGW and implements the rules every such
 * description shares: settings section by school type, generated and default texts, report-kind
 * and subject-table checks, key filters and the grade-2 reset. Each builder fills a
 * GenBBeschreibung, adds the key boxes with GenBSchluesselfelder, and hands it to GenBGebunden,
 * which moves it to a lasting place and binds the change rules and key filters to that address.
 * VerbalBeschreibung hands out pointers to these bound descriptions. VerbalZeugnis reads the
 * pupil's report parts from the globals and feeds them to the free rule functions.
 */
#include "entry/verbal/VerbalBeschreibung.h"

#include "records/VlGlobal.h"
#include "reporttext/BemerkZeilen.h"

namespace velto {

// A null `pruefName` falls back to the caption. Any catalogue number, 0 included, counts as a
// catalogue; only a missing one sets `ohneKatalog`.
BemerkungsfeldBeschreibung GenBFeld(int nr, int seite, QRect entwurf, const char* ueberschrift, const char* pruefName,
                                std::optional<int> katalog, std::optional<int> katalogDaZ)
{
    BemerkungsfeldBeschreibung b;
    b.nr = nr;
    b.seite = seite;
    b.entwurf = entwurf;
    b.ueberschrift = QString::fromUtf8(ueberschrift);
    b.pruefName = QString::fromUtf8(pruefName ? pruefName : ueberschrift);
    b.katalog = katalog;
    b.ohneKatalog = !katalog;
    b.katalogDaZ = katalogDaZ;
    return b;
}


namespace {

// Shorthand for "no catalogue" in the field lists below.
constexpr std::nullopt_t kein = std::nullopt;

// Nine fields: 0 to 4 on the first page, 5 to 8 on the second. Field 3 has a second catalogue (14)
// next to its own (4).
GenBBeschreibung gj1()
{
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnGJ1;
    d.beschreibung.name = QStringLiteral("ZeugnGJ1");
    auto& f = d.beschreibung.felder;
    f << GenBFeld(0, 0, {0, 840, 8235, 1215},
                  "Sozialverhalten (Soziale Verantwortung, Kooperation, Konfliktverhalten, Kommunikation)",
                  "Sozialverhalten", 1);
    f << GenBFeld(1, 0, {0, 2280, 8250, 1095},
                  "Lern- und Arbeitsverhalten (Interesse und Motivation, Lern- und Arbeitsweise, "
                  "Konzentration und Ausdauer)",
                  "Lern- und Arbeitsverhalten", 2);
    f << GenBFeld(2, 0, {2040, 3480, 6210, 495}, "Religionslehre/Ethik", "Religionslehre", kein);
    f << GenBFeld(3, 0, {2040, 4080, 6210, 1695}, "Deutsch", "Deutsch bzw. Deutsch als Zweitsprache", 4, 14);
    f << GenBFeld(4, 0, {2040, 5880, 6210, 975}, "Mathematik", nullptr, 9);
    f << GenBFeld(5, 1, {2520, 720, 6090, 1095}, "Heimat- und Sachunterricht", nullptr, 12);
    f << GenBFeld(6, 1, {2520, 1920, 6090, 975}, "Werken/Textiles Gestalten", nullptr, kein);
    // Three subjects, one caption line each.
    f << GenBFeld(7, 1, {2520, 3000, 6090, 1455}, "Kunsterziehung\nMusikerziehung\nSporterziehung",
              "Kunsterziehung/Musikerziehung/Sporterziehung", kein);
    f << GenBFeld(8, 1, {0, 4800, 9015, 1815}, "Individuelle Lernfortschritte/Förderansätze",
              "Individuelle Lernfortschritte...", 19);
    // Indexing by position matches `nr` here only because the fields were appended in order 0 to
    // 8.
    for (int i : {0, 1, 8})
        f[i].ueberschriftOben = true;
    // Right of the space labels of fields 5 to 7, whose settings width reaches past the
    // design width.
    GenBSchluesselfelder(d, {10500, 4440}, {10500, 3840});
    d.abschnitt = QStringLiteral("ZeugnGJ1");
    d.abschnittSvs = QStringLiteral("ZeugnLB1");
    // J to Z is always open; Z back to J only in an "SVS" or "VS" school up to grade 2.
    d.artWechsel = {{QLatin1Char('J'), QLatin1Char('Z'), ArtWechsel::Immer},
                    {QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::SvsOderVsBisStufe2}};
    // Checked only in a "VS" school (fspNurVs); in other school types every code is accepted.
    d.fspListe = {QStringLiteral("1RD"), QStringLiteral("1RZ"), QStringLiteral("2RD"), QStringLiteral("2RZ"),
                  QStringLiteral("000")};
    d.fspNurVs = true;
    // Every field from Religionslehre/Ethik (field 2) on, as RuecksetzFrage announces.
    d.ruecksetzenStufe2 = {2, 3, 4, 5, 6, 7, 8};
    d.teilbereiche = GenBBeschreibung::Teilbereiche::Stufe2NurVs;
    return d;
}

// The two further tracks name each field by the caption above it.
GenBBeschreibung gb()
{
    // Every caption stands above its field, and both school types read the same section. The
    // class-goal box takes only N and -, in every kind.
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnGB;
    d.beschreibung.name = QStringLiteral("ZeugnGB");
    d.beschreibung.allesMarkierenStrgA = false;
    auto& f = d.beschreibung.felder;
    f << GenBFeld(0, 0, {0, 840, 8235, 1215},
              "Persönlichkeit und soziale Beziehungen / Selbstversorgung / Denken und Lernen / Gemeinsam Lernen",
              nullptr, 1);
    f << GenBFeld(1, 0, {0, 2280, 8250, 975}, "Übergreifendes Lernvorhaben", nullptr, 2);
    f << GenBFeld(2, 0, {0, 3480, 8250, 495}, "Religionslehre/Ethik", nullptr, kein);
    f << GenBFeld(3, 0, {0, 4200, 8250, 1575}, "Kommunikation und Sprache / Deutsch / Mathematik", nullptr, 4);
    f << GenBFeld(4, 0, {0, 6000, 8250, 975}, "Heimat /Medien / Natur / Spiel / Verkehr / Zeit und Freizeit", nullptr, 9);
    f << GenBFeld(5, 1, {120, 840, 8610, 1095}, "Werken / Textiles Gestalten / Hauswirtschaft", nullptr, 12);
    f << GenBFeld(6, 1, {120, 2160, 8610, 975}, "Kunst / Musik", nullptr, kein);
    f << GenBFeld(7, 1, {120, 3360, 8610, 1095}, "Wahrnehmung und Bewegung / Sport", nullptr, kein);
    f << GenBFeld(8, 1, {120, 4800, 8655, 1815}, "Empfehlung zu Schwerpunkten weiterer Förderung", nullptr, 19);
    for (BemerkungsfeldBeschreibung& b : f)
        b.ueberschriftOben = true;
    GenBSchluesselfelder(d, {9840, 5880}, {9840, 4080});
    d.beschreibung.seiteMerken = false;
    d.abschnitt = d.abschnittSvs = QStringLiteral("ZeugnGB");
    d.klassenzielZeichen = QStringLiteral("N-");
    d.artWechsel = {{QLatin1Char('J'), QLatin1Char('Z'), ArtWechsel::Immer},
                    {QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::SvsOderVsBisStufe2}};
    return d;
}

GenBBeschreibung gw()
{
    // Seven fields: 0 to 3 on the first page, 4 to 6 on the second. Unlike ZeugnGB, J changes to
    // A, and Z goes back to J in any grade of an "SVS" or "VS" school.
    GenBBeschreibung d;
    d.fenster = ZeugnisFenster::ZeugnGW;
    d.beschreibung.name = QStringLiteral("ZeugnGW");
    d.beschreibung.allesMarkierenStrgA = false;
    auto& f = d.beschreibung.felder;
    f << GenBFeld(0, 0, {0, 720, 8235, 1575},
              "Persönlichkeit und soziale Beziehungen / Selbstversorgung / Denken und Lernen / Gemeinsam Lernen",
              nullptr, 1);
    f << GenBFeld(1, 0, {0, 2640, 8250, 735}, "Religionslehre/Ethik", nullptr, 2);
    f << GenBFeld(2, 0, {0, 3720, 8250, 1215}, "Kommunikation und Sprache/Kulturtechniken", nullptr, kein);
    f << GenBFeld(3, 0, {0, 5280, 8250, 1695},
              "Unterricht zur Vorbereitung auf Arbeit und Beruf (Praxistag, Praktikum)", nullptr, 4);
    f << GenBFeld(4, 1, {0, 720, 8610, 1695}, "Wohnen/Wohntraining", nullptr, 9);
    f << GenBFeld(5, 1, {0, 2760, 8610, 1815}, "Mobilität/Freizeit/Öffentlichkeit", nullptr, 12);
    f << GenBFeld(6, 1, {0, 4800, 8610, 1935}, "Empfehlung zu Schwerpunkten weiterer Förderung", nullptr, kein);
    for (BemerkungsfeldBeschreibung& b : f)
        b.ueberschriftOben = true;
    GenBSchluesselfelder(d, {9720, 5880}, {9720, 4080});
    d.beschreibung.seiteMerken = false;
    d.abschnitt = d.abschnittSvs = QStringLiteral("ZeugnGW");
    d.klassenzielZeichen = QStringLiteral("N-");
    d.artWechsel = {{QLatin1Char('J'), QLatin1Char('A'), ArtWechsel::Immer},
                    {QLatin1Char('Z'), QLatin1Char('J'), ArtWechsel::SvsOderVs}};
    return d;
}

// The school type is compared trimmed and case-sensitively. For example, " VS " with grade 3
// passes SvsOderVs but fails SvsOderVsBisStufe2. The final return covers a value outside the
// enumeration.
bool bedingungErfuellt(ArtWechsel::Bedingung b, const QString& schulart, int stufe)
{
    const QString s = schulart.trimmed();
    const bool svsVs = s == QLatin1String("SVS") || s == QLatin1String("VS");
    switch (b) {
    case ArtWechsel::Immer:
        return true;
    case ArtWechsel::SvsOderVs:
        return svsVs;
    case ArtWechsel::SvsOderVsBisStufe2:
        return svsVs && stufe <= 2;
    case ArtWechsel::AbStufe4:
        return stufe >= 4;
    }
    return false;
}

} // namespace

// The object is never freed. The bound lambdas capture its address, so the description must not
// move after GenBRegelnBinden. Copies of its FensterBeschreibung still call into this object.
const GenBBeschreibung& GenBGebunden(GenBBeschreibung d)
{
    // Kept for the whole run: the rules bound to it refer to it.
    auto* bleibend = new GenBBeschreibung(std::move(d));
    GenBRegelnBinden(*bleibend);
    return *bleibend;
}

// All three descriptions are built and bound on the first call, whatever `f` is. Later calls
// return the same objects.
const GenBBeschreibung* VerbalBeschreibung(ZeugnisFenster f)
{
    static const GenBBeschreibung& a = GenBGebunden(gj1());
    static const GenBBeschreibung& b = GenBGebunden(gb());
    static const GenBBeschreibung& c = GenBGebunden(gw());
    switch (f) {
    case ZeugnisFenster::ZeugnGJ1:
        return &a;
    case ZeugnisFenster::ZeugnGB:
        return &b;
    case ZeugnisFenster::ZeugnGW:
        return &c;
    default:
        return nullptr;
    }
}

// Both boxes go on the second page (seite 1), each 255 by 285. The class-goal box copies the sport
// box and changes only its name, caption, part, mask field, place and sentence. The key list is
// replaced, not extended. This must run before GenBRegelnBinden, which attaches the filters by
// part number (6 and 7).
void GenBSchluesselfelder(GenBBeschreibung& d, QPoint klassenziel, QPoint sport)
{
    SchluesselfeldBeschreibung s;
    s.name = QStringLiteral("SportBefr");
    s.beschriftung = QStringLiteral("Sportbefreiung");
    s.teil = 7;
    s.maskenFeld = 51;
    s.seite = 1;
    s.ort = QRect(sport, QSize(255, 285));
    s.satz = SchluesselSatz::SportBefreit;
    SchluesselfeldBeschreibung k = s;
    k.name = QStringLiteral("Klassenziel");
    k.beschriftung = QStringLiteral("Klassenziel");
    k.teil = 6;
    k.maskenFeld = 49;
    k.ort = QRect(klassenziel, QSize(255, 285));
    k.satz = SchluesselSatz::Vorrueckung;
    d.beschreibung.schluessel = {s, k};
}

// Sets the same page size and the kind, subject-table and key callbacks on every description bound
// here. Each callback reads the description through `p`, so it sees any later change to `d`'s
// fields.
void GenBRegelnBinden(GenBBeschreibung& d)
{
    const GenBBeschreibung* p = &d;
    FensterBeschreibung& b = d.beschreibung;
    // The class-goal and sport sentences go in front of the last field as they are.
    b.satzMitLeerzeichen = false;
    b.codesMerken = true;
    b.seitenGroesse = QSize(12975, 7095);
    b.zeugnisartWechsel = [p](const WechselLage& l, const QString& alt, const QString& neu) {
        return GenBZeugnisartPruefen(*p, alt, neu, l.schulart, l.jahrgangsstufe);
    };
    b.faecherspiegelWechsel = [p](const WechselLage& l, const QString& alt, const QString& neu) {
        return GenBFaecherspiegelPruefen(*p, l.schulart, alt, neu);
    };
    for (SchluesselfeldBeschreibung& s : b.schluessel) {
        if (s.teil == 6)
            s.zeichen = [p](const QString& art, QChar c) { return GenBKlassenzielZeichen(*p, art, c); };
        else if (s.teil == 7)
            s.zeichen = [p](const QString&, QChar c) { return GenBSportZeichen(*p, c); };
    }
}

// Only an exact "SVS" after trimming picks `abschnittSvs`. Anything else, including an empty type,
// gets `abschnitt`.
QString GenBAbschnitt(const GenBBeschreibung& d, const QString& schulart)
{
    return schulart.trimmed() == QLatin1String("SVS") ? d.abschnittSvs : d.abschnitt;
}

// Every line is followed by one blank, so the sentence comes after the last line's blank. A value
// that is not a number counts as 0. For example, teil26 "1" with teil25 "1" adds only the reading
// and spelling sentence.
QString GenBGenerierterText(const QStringList& zeilen, const QString& teil25, const QString& teil26)
{
    QString g;
    for (const QString& z : zeilen)
        g += z + QLatin1Char(' ');
    // A blank flag counts as "0".
    if (teil26.trimmed().toInt() == 1)
        g += QStringLiteral("Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet.");
    else if (teil25.trimmed().toInt() == 1)
        g += QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet.");
    return g;
}

// For kind "Z", field 0 gives "Das Sozialverhalten ist insgesamt  . -/-", and every other kind
// gives "war". The behaviour sentences win over the sentence field if that field is 0 or 1. Every
// other field gets just " -/-".
QString GenBStandardText(const GenBBeschreibung& d, int feld, const QString& art, const QString& generiert)
{
    const QString ende = QStringLiteral(" -/-");
    if (d.verhaltensSaetze && (feld == 0 || feld == 1)) {
        const QString w = art == QLatin1String("Z") ? QStringLiteral("ist") : QStringLiteral("war");
        const QString bereich = feld == 0 ? QStringLiteral("Das Sozialverhalten ")
                                          : QStringLiteral("Das Lern- und Arbeitsverhalten ");
        return bereich + w + QStringLiteral(" insgesamt  .") + ende;
    }
    if (feld == d.satzFeld())
        return generiert + ende;
    return ende;
}

// Only `neu` is upper-cased, so a lower-case `alt` matches no rule. Rules apply only to a
// one-character `alt`. `genannt` collects every target of `alt`'s rules, whatever their condition,
// for the refusal text. `moeglich` holds the targets whose condition holds and which are not
// forbidden.
Wechselpruefung GenBZeugnisartPruefen(const GenBBeschreibung& d, const QString& alt, const QString& neu,
                                      const QString& schulart, int jahrgangsstufe)
{
    Wechselpruefung w;
    const QString n = neu.toUpper();
    // An unchanged kind returns the default-constructed result, without a title.
    if (n == alt)
        return w;
    w.titel = QStringLiteral("Ändern der Zeugnisart");
    QStringList genannt, moeglich;
    bool erlaubt = false;
    for (const ArtWechsel& r : d.artWechsel) {
        if (alt.size() != 1 || r.von != alt.at(0))
            continue;
        genannt << QString(r.nach);
        if (!bedingungErfuellt(r.bedingung, schulart, jahrgangsstufe))
            continue;
        if (!d.artVerboten.contains(r.nach))
            moeglich << QString(r.nach);
        if (n.size() == 1 && n.at(0) == r.nach)
            erlaubt = true;
    }
    QString liste = genannt.join(QStringLiteral(", "));
    if (alt.size() == 1 && d.artListe.contains(alt.at(0)))
        liste = d.artListe.value(alt.at(0));
    // `erlaubt` was set even for a forbidden target, so the forbidden kinds are checked again
    // here. Example: ZeugnGJ1, VS, grade 2, Z to "j" is allowed. In grade 3 it is refused, naming
    // "J".
    if (erlaubt && !(n.size() == 1 && d.artVerboten.contains(n.at(0)))) {
        w.ergebnis = Wechselpruefung::Erlaubt;
        return w;
    }
    // A kind the rules admit but no window takes: the message names what is really open.
    if (erlaubt)
        liste = moeglich.join(QStringLiteral(", "));
    return ZeugnisartAbgelehnt(QStringLiteral("von Zeugnisart: "), alt, liste);
}

// Compares `alt` exactly and `neu` upper-cased, in grade 2 only. ZeugnGB and ZeugnGW leave
// `ruecksetzenStufe2` empty, so they never reset.
QList<int> GenBRuecksetzFelder(const GenBBeschreibung& d, const QString& alt, const QString& neu,
                               int jahrgangsstufe)
{
    if (alt == QLatin1String("Z") && neu.toUpper() == QLatin1String("J") && jahrgangsstufe == 2)
        return d.ruecksetzenStufe2;
    return {};
}

// "\r\n" breaks the question into two lines in the message box.
QString RuecksetzFrage()
{
    return QStringLiteral("Beim Wechsel zum Jahreszeugnis werden die Bemerkungen ab Religionslehre/Ethik "
                          "geleert.\r\nFortfahren?");
}

// An empty key set defers to the kind-based rule. Otherwise the typed key is upper-cased and must
// be in the set, so "n" becomes 'N' for ZeugnGB.
std::optional<QChar> GenBKlassenzielZeichen(const GenBBeschreibung& d, const QString& art, QChar c)
{
    if (d.klassenzielZeichen.isEmpty())
        return KlassenzielZeichen(art, c);
    const QChar g = c.toUpper();
    if (d.klassenzielZeichen.contains(g))
        return g;
    return std::nullopt;
}

// Upper-cased against `sportZeichen`, "VT-" by default.
std::optional<QChar> GenBSportZeichen(const GenBBeschreibung& d, QChar c)
{
    const QChar g = c.toUpper();
    if (d.sportZeichen.contains(g))
        return g;
    return std::nullopt;
}



// An unchanged code, or a box without typed input, returns the default result. Codes are compared
// exactly. Example: ZeugnGJ1 in a VS school refuses "3RD", listing "1RD oder 1RZ oder 2RD oder 2RZ
// oder 000". In an SVS school the same code is allowed.
Wechselpruefung GenBFaecherspiegelPruefen(const GenBBeschreibung& d, const QString& schulart, const QString& alt,
                                          const QString& neu)
{
    Wechselpruefung w;
    if (neu == alt || !d.fspEingabe)
        return w;
    const bool pruefen = !d.fspListe.isEmpty() && (!d.fspNurVs || schulart.trimmed() == QLatin1String("VS"));
    if (pruefen && !d.fspListe.contains(neu))
        return FaecherspiegelAbgelehnt(d.fspListe.join(QStringLiteral(" oder ")));
    w.ergebnis = Wechselpruefung::Erlaubt;
    return w;
}

// Keeps a reference only, so `d` must outlive the logic. The descriptions from GenBGebunden last
// for the whole run.
VerbalZeugnis::VerbalZeugnis(VlGlobal& g, const GenBBeschreibung& d) : EingabeZeugnis(g, d.beschreibung), m_d(d) {}

// "A" and "B" get this track's own captions. Every other kind goes to the shared ZeugnisartTitel.
QString GenBTitel(const QString& art)
{
    if (art == QLatin1String("A"))
        return QStringLiteral("Abschlußzeugnis");
    if (art == QLatin1String("B"))
        return QStringLiteral("Beschneinigung");
    return ZeugnisartTitel(art);
}

QString VerbalZeugnis::fensterTitel() const { return GenBTitel(m_g.ZeugnisTeile[1]); }

QString VerbalZeugnis::abschnittFuerSchule() const { return GenBAbschnitt(m_d, schulart()); }

// The third character of the subject-table code picks the grade-2 table. "1RZ" gives "2RZ", while
// "1RD" or a code shorter than three characters gives "2RD".
std::optional<QStringList> VerbalZeugnis::teilbereiche()
{
    using T = GenBBeschreibung::Teilbereiche;
    const QString fsp = m_g.ZeugnisTeile[2];
    const QString stufe2 = fsp.mid(2, 1) == QLatin1String("Z") ? QStringLiteral("2RZ") : QStringLiteral("2RD");
    switch (m_d.teilbereiche) {
    case T::Keine:
        return std::nullopt;
    case T::EigenerFaecherspiegel:
        return FaecherspiegelTeilbereiche(m_g, fsp);
    // Outside a "VS" school no captions are given. Otherwise it falls through to the grade-2
    // table.
    case T::Stufe2NurVs:
        if (schulart() != QLatin1String("VS"))
            return std::nullopt;
        [[fallthrough]];
    case T::Stufe2:
        return FaecherspiegelTeilbereiche(m_g, stufe2);
    }
    return std::nullopt;
}

// Fields are named by their sub-area, starting at field 3, only in windows with one caption per
// field. Otherwise the map is empty.
std::map<int, QString> VerbalZeugnis::feldNamenFuerSchueler()
{
    const std::optional<QStringList> t = m_d.teilbereicheJeFeld ? teilbereiche() : std::nullopt;
    return t ? TeilbereichsfeldNamen(beschreibung(), 3, *t) : std::map<int, QString>{};
}

// Only the sentence field gets the generated text. Every other field passes an empty `generiert`.
QString VerbalZeugnis::standardText(int feld)
{
    auto& t = m_g.ZeugnisTeile;
    QString generiert;
    if (feld == m_d.satzFeld()) {
        // 21 empty lines are prepared for BemerkZeilen to fill. It reports the count in `anzahl`,
        // and the lines from index 1 up to `anzahl` are used, so index 0 is left out.
        QStringList zeilen;
        for (int i = 0; i < 21; ++i)
            zeilen << QString();
        int anzahl = 0;
        QString wf = t[5];
        BemerkZeilen(m_g, wf, zeilen, anzahl, true, true);
        generiert = GenBGenerierterText(zeilen.mid(1, anzahl), t[25], t[26]);
    }
    return GenBStandardText(m_d, feld, t[1], generiert);
}

} // namespace velto

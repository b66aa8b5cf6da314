/*
 * Answers the questions the engine asks of a window description: how many pages it has and where
 * its fields are, the keyboard order of its controls, and the names of its remark fields. Those
 * names are used in the spelling check and in the registry. It builds the descriptions of the
 * three settings-driven primary-school windows once, from a shared base, and hands them out by
 * window. It turns a settings section into field geometry, and reads role keys to choose a field's
 * text-module catalogue and the field that sentences go in front of.
 */
#include "entry/common/Fensterbeschreibung.h"

#include "reporttext/ZeigeZeugnis.h"

#include <QMap>
#include <QtMath>
#include <algorithm>

namespace velto {

// Highest page number of any field plus one, and at least 1, so a description without fields still
// has one page; fields on pages 0 and 1 give 2.
int FensterBeschreibung::seitenAnzahl() const
{
    int n = 1;
    for (const BemerkungsfeldBeschreibung& b : felder)
        n = std::max(n, b.seite + 1);
    return n;
}

// Goes by the order of `felder`, not by the lowest number, so a field listed earlier wins.
int FensterBeschreibung::ersterFeldAufSeite(int seite) const
{
    for (const BemerkungsfeldBeschreibung& b : felder)
        if (b.seite == seite)
            return b.nr;
    return -1;
}

// A number that no field has gives page 0, the same as a real field on the first page.
int FensterBeschreibung::seiteVon(int feld) const
{
    for (const BemerkungsfeldBeschreibung& b : felder)
        if (b.nr == feld)
            return b.seite;
    return 0;
}

QStringList Lesefolge(QList<TabStopp> l)
{
    // Stable, so stops with equal page and top keep the order in which they were listed.
    std::stable_sort(l.begin(), l.end(), [](const TabStopp& a, const TabStopp& b) {
        return a.seite != b.seite ? a.seite < b.seite : a.ort.top() < b.ort.top();
    });
    // Membership is always judged against the row's first (topmost) stop, never against the stop
    // just before.
    auto inZeile = [](const TabStopp& erster, const TabStopp& w) {
        if (w.seite != erster.seite)
            return false;
        if (w.ort.top() - erster.ort.top() <= ZeilenToleranz)
            return true;
        // The second test applies only to a non-remark box lying left of a remark field. Field 3
        // of the primary windows has top 3600 and height 1455, and its grade box has top 3900,
        // height 285 and left 1500. The box is 300 lower, beyond the tolerance, but its overlap is
        // min(5055, 4185) - 3900 = 285, and 2 * 285 >= 285, so it joins the row. The sort by left
        // then puts it first.
        if (!erster.bemerkungsfeld || w.bemerkungsfeld || w.ort.left() >= erster.ort.left())
            return false;
        const int ueberlappung = std::min(erster.ort.top() + erster.ort.height(), w.ort.top() + w.ort.height()) - w.ort.top();
        return 2 * ueberlappung >= w.ort.height();
    };
    QStringList namen;
    for (qsizetype i = 0; i < l.size();) {
        qsizetype j = i + 1;
        // A row ends at the first stop that does not belong to it, even if a later stop would pass
        // the test.
        while (j < l.size() && inZeile(l.at(i), l.at(j)))
            ++j;
        std::stable_sort(l.begin() + i, l.begin() + j,
                         [](const TabStopp& a, const TabStopp& b) { return a.ort.left() < b.ort.left(); });
        for (; i < j; ++i)
            namen << l.at(i).name;
    }
    return namen;
}

QStringList TabFolge(const FensterBeschreibung& b, const TabLage& lage, QStringList* ohneAnker)
{
    QStringList l;
    // With an order from the window kind, only names the window really has are kept, in that
    // order. Without one, the reading order of the designed places is used.
    if (b.tabFolge) {
        // A kind's order may name controls a window of the kind lacks (a third block, a fourth
        // course row): only the window's own ones and the header's boxes count.
        QStringList eigene = Eingabesteuerelemente(b) << QStringLiteral("FSpgl") << QStringLiteral("TZart");
        // Panel controls marked ohneTabStopp are kept here when the kind's order names them,
        // although Eingabesteuerelemente leaves them out.
        for (const TafelBeschreibung& t : b.tafeln)
            for (const ElementBeschreibung& e : t.elemente)
                if (e.ohneTabStopp)
                    eigene << e.name;
        for (const QString& n : b.tabFolge(lage))
            if (eigene.contains(n))
                l << n;
    } else {
        QList<TabStopp> stopps;
        // Hidden fields take no stop. Each field uses its design place, not the place computed
        // from the settings.
        for (const BemerkungsfeldBeschreibung& fb : b.felder)
            if (!fb.verborgen)
                stopps << TabStopp{QStringLiteral("Bemerkung2_%1").arg(fb.nr), fb.seite, fb.entwurf, true};
        for (int k = 0; k < b.noten.size(); ++k)
            stopps << TabStopp{QStringLiteral("Note%1").arg(k), b.noten.at(k).seite, b.noten.at(k).ort, false};
        for (const SchluesselfeldBeschreibung& sb : b.schluessel)
            stopps << TabStopp{sb.name, sb.seite, sb.ort, false};
        l = Lesefolge(stopps);
    }
    // Stops are inserted one by one, so a stop may be anchored to one inserted before it. In uz4,
    // DurchschnittsNote goes right after Bemerkung2_8, then Zielschulen right after
    // DurchschnittsNote.
    for (const WeitererTabStopp& w : b.weitereTabStopps) {
        const qsizetype nach = l.indexOf(w.nach);
        if (nach < 0 && ohneAnker)
            *ohneAnker << w.name;
        l.insert(nach < 0 ? l.size() : nach + 1, w.name);
    }
    return l;
}

namespace {

// A field's name before fields of one name are told apart.
QString feldName(const BemerkungsfeldBeschreibung& f)
{
    // A non-empty spelling-check name wins. Otherwise the caption loses its '&' accelerator and
    // any trailing colons, so "Englisch:" gives "Englisch".
    QString n = f.pruefName.simplified();
    if (n.isEmpty()) {
        n = f.ueberschrift;
        n.remove(QLatin1Char('&'));
        n = n.simplified();
        while (n.endsWith(QLatin1Char(':')))
            n = n.chopped(1).trimmed();
    }
    return n;
}

} // namespace

std::map<int, QString> BemerkungsfeldNamen(const FensterBeschreibung& b)
{
    // Keyed by field number, so emplace keeps only the first of two fields with one number. A
    // field whose name comes out empty gets no entry.
    std::map<int, QString> namen;
    for (const BemerkungsfeldBeschreibung& f : b.felder) {
        const QString n = feldName(f);
        if (!n.isEmpty())
            namen.emplace(f.nr, n);
    }
    // Fields of one name (the parts of a subject) stay apart by their order.
    QMap<QString, int> anzahl, schon;
    for (const auto& [nr, n] : namen)
        ++anzahl[n];
    // The map runs in ascending field number, so parts are numbered in that order: two fields
    // named "Deutsch", numbered 3 and 4, become "Deutsch (Teil 1)" and "Deutsch (Teil 2)".
    for (auto& [nr, n] : namen)
        if (anzahl.value(n) > 1)
            n = QStringLiteral("%1 (Teil %2)").arg(n).arg(++schon[n]);
    return namen;
}

std::map<int, QString> TeilbereichsfeldNamen(const FensterBeschreibung& b, int erstesFeld, const QStringList& bereiche)
{
    std::map<int, QString> namen;
    for (const BemerkungsfeldBeschreibung& f : b.felder) {
        // For a field before `erstesFeld` the index is negative, and value() then gives an empty
        // string. With erstesFeld 3 and bereiche {"Lesen"}, field 3 gets "(Lesen)" and field 4 is
        // left out.
        const QString bereich = bereiche.value(f.nr - erstesFeld).simplified();
        const QString n = feldName(f);
        if (f.nr >= erstesFeld && !bereich.isEmpty() && !n.isEmpty())
            namen.emplace(f.nr, QStringLiteral("%1 (%2)").arg(n, bereich));
    }
    return namen;
}

void BemerkungsfeldNamenAnmelden(ZeugnisFensterRegister& r, ZeugnisFenster f, const FensterBeschreibung& b)
{
    r.feldNamenAnmelden(f, BemerkungsfeldNamen(b));
}

// The same sources as TabFolge, in description order: visible fields, grade boxes, key boxes,
// named panel controls that take input, then further stops.
QStringList Eingabesteuerelemente(const FensterBeschreibung& b)
{
    QStringList l;
    for (const BemerkungsfeldBeschreibung& fb : b.felder)
        if (!fb.verborgen)
            l << QStringLiteral("Bemerkung2_%1").arg(fb.nr);
    for (int k = 0; k < b.noten.size(); ++k)
        l << QStringLiteral("Note%1").arg(k);
    for (const SchluesselfeldBeschreibung& sb : b.schluessel)
        l << sb.name;
    using A = ElementBeschreibung::Art;
    for (const TafelBeschreibung& t : b.tafeln)
        for (const ElementBeschreibung& e : t.elemente)
            if (e.art != A::Beschriftung && e.art != A::Vorhanden && !e.ohneTabStopp && !e.name.isEmpty())
                l << e.name;
    for (const WeitererTabStopp& w : b.weitereTabStopps)
        l << w.name;
    // Keeps the first occurrence, so a name given by a key box and a panel stays at its first
    // place.
    l.removeDuplicates();
    return l;
}

namespace {

BemerkungsfeldBeschreibung feld(int nr, QRect entwurf, const char* ueberschrift, const char* pruefName,
                                std::optional<int> katalog = std::nullopt, bool ohneKatalog = false)
{
    BemerkungsfeldBeschreibung b;
    b.nr = nr;
    // The page is derived from the number alone: fields 5 and up are on the second page, where
    // field 5 starts at top 0.
    b.seite = nr >= 5 ? 1 : 0;
    b.entwurf = entwurf;
    b.ueberschrift = QString::fromUtf8(ueberschrift);
    b.pruefName = QString::fromUtf8(pruefName);
    b.katalog = katalog;
    b.ohneKatalog = ohneKatalog;
    return b;
}

// Fields 0 to 7 are the same in the three primary-school windows.
QList<BemerkungsfeldBeschreibung> grundschulFelder()
{
    QList<BemerkungsfeldBeschreibung> f;
    f << feld(0, {0, 240, 10395, 1215}, "Sozialverhalten:", "Sozialverhalten", 1);
    f << feld(1, {0, 1800, 10410, 1095}, "Lern- und Arbeitsverhalten:", "Lern- und Arbeitsverhalten", 2);
    f << feld(2, {2640, 3000, 7770, 495}, "Religionslehre/Ethik", "Religionslehre", std::nullopt, true);
    f << feld(3, {2640, 3600, 7770, 1455}, "Deutsch", "Deutsch bzw. Deutsch als Zweitsprache", 4);
    f.last().katalogDaZ = 14;
    f.last().ueberschriftAlternativ = QStringLiteral("Deutsch als Zweitsprache");
    // A little lower than designed: the five German sub-points take that room beside Deutsch.
    f << feld(4, {2640, 5400, 7770, 1455}, "Mathematik", "Mathematik", 9);
    f << feld(5, {2640, 0, 7770, 1455}, "Heimat- und Sachunterricht", "Heimat- und Sachunterricht", 12);
    f << feld(6, {2640, 1560, 7770, 615}, "Werken und Gestalten", "Werken/Textiles Gestalten", std::nullopt, true);
    f << feld(7, {2640, 2280, 7770, 1095}, "Kunst, Musik, Sport", "Kunsterziehung/Musikerziehung/Sporterziehung",
              std::nullopt, true);
    return f;
}

// What the three windows share beyond their fields: grade boxes beside fields 2 to 7 (three
// beside field 7), class goal and sport exemption on page 2, and their change rules.
FensterBeschreibung grundschulFenster()
{
    FensterBeschreibung f;
    f.rechtsbuendig = true;
    f.bearbeitenKlassisch = false;
    f.felder = grundschulFelder();
    // Grade position k goes beside field notenFeld[k]. Positions 0 to 4 belong to fields 2 to 6,
    // and positions 5 to 7 all belong to field 7.
    const int notenFeld[8] = {2, 3, 4, 5, 6, 7, 7, 7};
    for (int k = 0; k < 8; ++k) {
        const BemerkungsfeldBeschreibung& fb = f.felder.at(notenFeld[k]);
        // Below the field's caption; the three boxes beside field 7 one under the other, each
        // with its subject.
        const int versatz = k >= 5 ? (k - 5) * 300 : 0;
        // Each grade box's mask field is 3 + k. Box 6, for example, has top 2280 + 300 + 300 =
        // 2880 below field 7's top.
        f.noten << NotenfeldBeschreibung{k, fb.seite, QRect(1500, fb.entwurf.top() + 300 + versatz, 495, 285), 3 + k, {}};
    }
    f.noten[5].beschriftung = QStringLiteral("Kunst");
    f.noten[6].beschriftung = QStringLiteral("Musik");
    f.noten[7].beschriftung = QStringLiteral("Sport");
    SchluesselfeldBeschreibung ziel;
    ziel.name = QStringLiteral("Klassenziel");
    ziel.beschriftung = QStringLiteral("Klassenziel");
    ziel.teil = 6;
    ziel.maskenFeld = 49;
    ziel.ort = QRect(2000, 6900, 400, 285);
    ziel.zeichen = [](const QString& art, QChar c) { return KlassenzielZeichen(art, c); };
    ziel.satz = SchluesselSatz::Vorrueckung;
    SchluesselfeldBeschreibung sport;
    sport.name = QStringLiteral("SportBefr");
    sport.beschriftung = QStringLiteral("Sportbefreiung");
    sport.teil = 7;
    sport.maskenFeld = 51;
    sport.ort = QRect(6500, 6900, 400, 285);
    sport.zeichen = [](const QString&, QChar c) { return SportZeichen(c); };
    sport.satz = SchluesselSatz::SportBefreit;
    f.schluessel << ziel << sport;
    // An empty heading, not nullopt: the key boxes get a frame without a heading unless
    // einRahmentitel sets one.
    f.schluesselRahmen = QString();
    // Taller than the default 6300 twips, so that the second page holds the key boxes at top 6900.
    f.seitenGroesse = QSize(12600, 7400);
    f.zeugnisartWechsel = [](const WechselLage& l, const QString& alt, const QString& neu) {
        return ZeugnisartPruefen(alt, neu, l.jahrgangsstufe);
    };
    f.faecherspiegelWechsel = [](const WechselLage& l, const QString& alt, const QString& neu) {
        // Without a settings section or without the key, `erlaubt` stays nullopt. A present key is
        // passed on as written, even when it is empty.
        std::optional<QString> erlaubt;
        if (l.einstellungen) {
            const auto it = l.einstellungen->Werte.constFind(QStringLiteral("erlaubteFächerspiegel"));
            if (it != l.einstellungen->Werte.cend())
                erlaubt = it.value();
        }
        return FaecherspiegelPruefen(l.schulart, erlaubt, alt, neu);
    };
    return f;
}

// The class-goal and sport boxes under one heading; each box keeps its caption beside it.
void einRahmentitel(FensterBeschreibung& f)
{
    f.schluesselRahmen = QStringLiteral("Klassenziel/Sportbefr.");
}

// The spelling-check window names the field being checked by its own caption.
FensterBeschreibung zz3()
{
    FensterBeschreibung f = grundschulFenster();
    f.name = QStringLiteral("Zeugnis_G_ZZ3_JZ34");
    einRahmentitel(f);
    f.felder << feld(8, {2040, 3720, 8370, 735}, "Englisch:", "Englisch");
    f.felder << feld(9, {0, 4800, 10410, 855}, "Individuelle Lernentwicklung:", "Individuelle Lernentwicklung");
    f.felder << feld(10, {2040, 5760, 8370, 855}, "Zusätzliches Engagement", "Zusätzliches Engagement");
    return f;
}

FensterBeschreibung zz12()
{
    FensterBeschreibung f = grundschulFenster();
    f.name = QStringLiteral("Zeugnis_G_ZZ12_JZ1");
    f.felder << feld(8, {0, 3720, 10410, 1935}, "Individuelle Lernentwicklung:", "Individuelle Lernfortschritte...");
    f.felder << feld(9, {2040, 5760, 8370, 855}, "Zusätzliches Engagement", "Zusätzliches Engagement");
    return f;
}

FensterBeschreibung uz4()
{
    FensterBeschreibung f = grundschulFenster();
    f.name = QStringLiteral("Zeugnis_G_UZ4");
    einRahmentitel(f);
    f.felder << feld(8, {2040, 3720, 8370, 735}, "Englisch:", "Englisch");
    f.felder << feld(9, {120, 5760, 10290, 855}, "ggf. ergänzende Bemerkungen", "ggf. ergänzende Bemerkungen");
    // Turns on the average box and the recommendation list, whose stops are anchored below.
    f.mitUebertritt = true;
    // The average and the recommendation list the window sets between fields 8 and 9.
    f.weitereTabStopps = {{QStringLiteral("DurchschnittsNote"), QStringLiteral("Bemerkung2_8")},
                          {QStringLiteral("Zielschulen"), QStringLiteral("DurchschnittsNote")}};
    return f;
}

} // namespace

QSize BildschirmanteilGroesse(const QSize& platz, double twipsProPixel)
{
    // For example, 1920 x 1080 pixels at 15 twips per pixel is 28800 twips wide, which gives 1536
    // x 864. At 800 x 600 it is 12000 twips wide, which gives 784 x 570.
    if (platz.width() * twipsProPixel > 15000)
        return QSize(qRound(platz.width() * 0.8), qRound(platz.height() * 0.8));
    return QSize(qRound(platz.width() * 0.98), qRound(platz.height() * 0.95));
}

const FensterBeschreibung* EinstellungsFensterBeschreibung(ZeugnisFenster f)
{
    // Built once, on the first call, and alive for the rest of the program, so the returned
    // pointers stay valid.
    static const FensterBeschreibung a = zz3();
    static const FensterBeschreibung b = zz12();
    static const FensterBeschreibung c = uz4();
    switch (f) {
    case ZeugnisFenster::Zeugnis_G_ZZ3_JZ34:
        return &a;
    case ZeugnisFenster::Zeugnis_G_ZZ12_JZ1:
        return &b;
    case ZeugnisFenster::Zeugnis_G_UZ4:
        return &c;
    default:
        return nullptr;
    }
}

QList<FeldGeometrie> FeldgroessenBerechnen(const F_Einst_Block& block, int anzahl, QString* fehler)
{
    QList<FeldGeometrie> g;
    // Every field is checked before any geometry is made: one incomplete or non-positive size line
    // fails the whole section. The message counts fields from 0. If anzahl is 0, the result is an
    // empty list and *fehler is left unset.
    for (int i = 0; i < anzahl; ++i) {
        if (i >= block.Breiten.size() || i >= block.Hoehen.size() || block.Breiten.at(i) <= 0
            || block.Hoehen.at(i) <= 0) {
            if (fehler)
                *fehler = QStringLiteral("Keine Größenangabe für Bemerkungsfeld %1.").arg(i);
            return {};
        }
    }
    double groesste = 0;
    for (int i = 0; i < anzahl; ++i)
        groesste = std::max(groesste, block.Breiten.at(i));
    // The right edge is the widest paper width plus a 300-twip margin. Each control is its paper
    // width plus 300 wide, so its left is the widest paper width minus its own. The widest field
    // starts at 0, and every field ends at `rechts`.
    const int rechts = qRound(groesste * TwipsProCm) + 300;
    for (int i = 0; i < anzahl; ++i) {
        FeldGeometrie f;
        f.papierBreite = qRound(block.Breiten.at(i) * TwipsProCm);
        f.papierHoehe = qRound(block.Hoehen.at(i) * TwipsProCm);
        f.breite = f.papierBreite + 300;
        f.links = rechts - f.breite;
        f.grenzeCm = block.Hoehen.at(i);
        g << f;
    }
    return g;
}

namespace {

// A role key names a field when its value is the field number written in decimal.
std::optional<int> rolle(const F_Einst_Block& block, const QString& schluessel, bool alsZahl)
{
    const auto it = block.Werte.constFind(schluessel);
    if (it == block.Werte.cend())
        return std::nullopt;
    bool ok = false;
    const int n = it.value().trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    // In the strict form, the untrimmed value must equal the number's decimal form, so "09" and "
    // 9" name no field. In the numeric form (alsZahl), both give 9. Negative values are refused
    // either way.
    if (!alsZahl && it.value() != QString::number(n))
        return std::nullopt;
    return n;
}

} // namespace

std::optional<int> RollenFeld(const F_Einst_Block& block, const QString& schluessel)
{
    return rolle(block, schluessel, false);
}

std::optional<int> KatalogFuerFeld(const FensterBeschreibung& f, const F_Einst_Block& block, int feld,
                                   const QString& faecherspiegel, bool bausteinkatalogeVorhanden)
{
    // Without the primary-school catalogues, every field gets catalogue 0, even a field marked
    // ohneKatalog.
    if (!bausteinkatalogeVorhanden)
        return 0;
    // Role keys win over the field's own catalogue. An absent or invalid key compares as nullopt
    // and matches no field.
    if (RollenFeld(block, QStringLiteral("indivLernentwicklungIndex")) == feld)
        return 19;
    if (RollenFeld(block, QStringLiteral("englischIndex")) == feld)
        return 13;
    for (const BemerkungsfeldBeschreibung& b : f.felder) {
        if (b.nr != feld)
            continue;
        if (b.ohneKatalog)
            return std::nullopt;
        // The German-as-a-second-language catalogue is chosen only when the subject table's third
        // character is 'Z'.
        if (b.katalogDaZ && faecherspiegel.size() >= 3 && faecherspiegel.at(2) == QLatin1Char('Z'))
            return b.katalogDaZ;
        return b.katalog.value_or(0);
    }
    // A number that no field of the description has also gets catalogue 0.
    return 0;
}

int VoranstellFeld(const F_Einst_Block& block, int feldAnzahl)
{
    // The first key present decides, even when its value is invalid; the supplementary-remarks key
    // is read only when the individual-development key is absent. For example,
    // indivLernentwicklungIndex "12" in a window of 11 fields gives 0.
    for (const char* schluessel : {"indivLernentwicklungIndex", "ggfErgänzendeBemerkungenIndex"}) {
        if (!block.Werte.contains(QString::fromUtf8(schluessel)))
            continue;
        const std::optional<int> n = rolle(block, QString::fromUtf8(schluessel), true);
        // A value that names no field of the window falls back to the first field.
        return n && *n < feldAnzahl ? *n : 0;
    }
    return 0;
}

} // namespace velto

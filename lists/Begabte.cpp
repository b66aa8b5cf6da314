/*
 * Ranks the pupils of one grade level by grade average and writes the gifted-pupil list.
 * BegabtenLauf finds the class range with KlassenbereichSuchen and reads each pupil who has not
 * left. It computes each average with DurchschnittBerechnen and keeps it in a bounded Rangliste
 * through SchnittEinsortieren. GrenzeBerechnen then sets the fifth-mark and its tie extension, and
 * BegabtenListe prints the totals and the ranked lines from that same Rangliste.
 */
#include "lists/Begabte.h"

#include "lists/Listenformat.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/Texte.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Durchschnitt.h"

#include <cmath>

namespace velto {

namespace {

// Reads the number a class name starts with, from its first two characters only: blanks are
// skipped, then digits are read. "10a" gives 10, " 9b" gives 9 and "123" gives 12; a name without
// a leading digit gives 0.
int fuehrendeZahl(const QString& name)
{
    const QString zwei = name.left(2);
    int i = 0;
    while (i < zwei.size() && zwei.at(i) == QLatin1Char(' '))
        ++i;
    int z = 0;
    bool ziffer = false;
    for (; i < zwei.size() && zwei.at(i).isDigit(); ++i) {
        z = z * 10 + zwei.at(i).digitValue();
        ziffer = true;
    }
    return ziffer ? z : 0;
}

// Where a ranked pupil's line puts its figures: place, name, average and the line to sign on.
constexpr int kNameSpalte = 5;
constexpr int kNameBreite = 23;
constexpr int kSchnittSpalte = 30;
constexpr int kStrichSpalte = 40;
constexpr int kStrichLaenge = 30;

} // namespace

// The first 17 grade characters and the grade after each of three 4-character elective groups go
// to the Notenschnitt counter, which decides what counts. For "ABC2 DEF3", group 0 gives grade '2'
// at index 3, group 1 gives '3' at index 7, and group 2 has no code and is skipped.
double DurchschnittBerechnen(const QString& noten, const QString& wahlpflicht)
{
    Notenschnitt s;
    for (int i = 0; i < 17 && i < noten.size(); ++i)
        s.zaehle(noten.at(i));
    for (int k = 0; k < 3; ++k) {
        const QString code = wahlpflicht.mid(4 * k, 3);
        if (code.size() < 3 || code == QLatin1String("   ") || 4 * k + 3 >= wahlpflicht.size())
            continue;
        s.zaehle(wahlpflicht.at(4 * k + 3));
    }
    return s.wert();
}

void SchnittEinsortieren(Rangliste& r, double schnitt, int satzNr, const QString& name)
{
    // p stops at the first entry that is strictly worse, so an equal average goes behind those
    // already kept and ties stay in reading order. With grenze 30 and 30 entries, an average no
    // better than the last gives p = 30 and is dropped.
    int p = 0;
    while (p < r.eintraege.size() && r.eintraege.at(p).schnitt <= schnitt)
        ++p;
    if (p >= r.grenze)
        return;
    r.eintraege.insert(p, Rangliste::Eintrag{schnitt, satzNr, name});
    while (r.eintraege.size() > r.grenze)
        r.eintraege.removeLast();
}

Klassenbereich KlassenbereichSuchen(const VlGlobal& g, int stufe)
{
    Klassenbereich b;
    const int n = g.KlVerzAnzahl;
    auto name = [&g](int p) { return size_t(p) < g.KlVerzName.size() ? g.KlVerzName[size_t(p)] : QString(); };
    for (int p = 1; p <= n; ++p) {
        if (fuehrendeZahl(name(p)) == stufe) {
            b.erste = p;
            break;
        }
    }
    if (b.erste == 0)
        return b;
    // The range is contiguous: a class between the level's first class and the next level's first
    // class belongs to it, whatever its own number.
    b.letzte = n;
    for (int p = b.erste + 1; p <= n; ++p) {
        if (fuehrendeZahl(name(p)) == stufe + 1) {
            b.letzte = p - 1;
            break;
        }
    }
    return b;
}

Grenze GrenzeBerechnen(const Rangliste& r, int gesamt)
{
    Grenze e;
    // A fifth rounded up, in whole numbers (no rounding of binary fractions involved).
    e.marke = (gesamt + 4) / 5;
    const int anzahl = int(r.eintraege.size());
    if (e.marke < 1 || e.marke > anzahl) {
        // Nobody at the mark (no ranked pupil, or the mark lies beyond the kept entries):
        // every kept entry is listed.
        e.mitGleichen = anzahl;
        return e;
    }
    // Example: gesamt 23 gives marke 5; with averages 1.2, 1.5, 1.8, 2.0, 2.0, 2.0, 2.3 the fifth
    // entry is 2.0 and the sixth ties with it, so mitGleichen is 6.
    const double grenzSchnitt = r.eintraege.at(e.marke - 1).schnitt;
    e.mitGleichen = e.marke;
    while (e.mitGleichen < anzahl && r.eintraege.at(e.mitGleichen).schnitt == grenzSchnitt)
        ++e.mitGleichen;
    return e;
}

bool BegabtenListe(VlGlobal& g, const Klassenbereich& b, const Rangliste& r, int gesamt, int stufe)
{
    QString zeile(80, QLatin1Char(' '));
    auto aus = [&g, &zeile]() {
        return ListenZeileAusgeben(g, zeile) == 0;
    };
    auto text = [&zeile, &aus](const QString& t) {
        Setzen(zeile, 1, t);
        return aus();
    };
    const Grenze e = GrenzeBerechnen(r, gesamt);
    // This is the same test GrenzeBerechnen uses. The limit average and the tie difference are
    // shown only when the mark falls on a kept entry; otherwise the placeholder and 0 are shown.
    const bool amStrich = e.marke >= 1 && e.marke <= r.eintraege.size();
    if (!aus()
        || !text(QString::fromUtf8("Schülerbegabtenförderung in Norland für Jahrgangsstufe ") + QString::number(stufe + 1))
        || !text(QString(75, QLatin1Char('-'))) || !aus()
        || !text(QStringLiteral("Gesamtzahl ........................: ") + QString::number(gesamt))
        || !text(QStringLiteral("   davon 20 v.H. (rechnerisch) ....: ") + QString::number(e.marke) + QStringLiteral(" (aufgerundet)"))
        || !text(QStringLiteral("   Grenz-Notendurchnitt ...........: ")
                 + (amStrich ? SchnittGerundet(r.eintraege.at(e.marke - 1).schnitt) : QStringLiteral("---- ")))
        || !text(QString::fromUtf8("   erste 20 v.H. (Berücks.v.Ranggl): ") + QString::number(e.mitGleichen))
        || !text(QStringLiteral("   Differenz wegen Ranggleichheit .: ") + QString::number(amStrich ? e.mitGleichen - e.marke : 0))
        || !aus() || !aus() || !aus())
        return false;
    auto klasse = [&g](int p) {
        return p >= 1 && size_t(p) < g.KlVerzName.size() ? g.KlVerzName[size_t(p)].trimmed() : QStringLiteral("---");
    };
    if (!text(QStringLiteral("Klasse ") + klasse(b.erste) + QStringLiteral(" bis Klasse ") + klasse(b.letzte))
        || !text(QString(80, QLatin1Char('-'))))
        return false;
    // Places are numbered by position, so tied pupils get consecutive numbers; an entry with
    // record number 0 or less is passed over but still uses up its number.
    for (int i = 1; i <= e.mitGleichen; ++i) {
        const Rangliste::Eintrag& en = r.eintraege.at(i - 1);
        if (en.satzNr <= 0)
            continue;
        if (!aus())
            return false;
        Setzen(zeile, 1, QStringLiteral("%1").arg(i, 2));
        Setzen(zeile, kNameSpalte, NameKuerzen(en.name, kNameBreite));
        Setzen(zeile, kSchnittSpalte, SchnittGerundet(en.schnitt));
        Setzen(zeile, kStrichSpalte, QString(kStrichLaenge, QLatin1Char('_')));
        if (!aus())
            return false;
    }
    Setzen(zeile, 1, QString(Seitenende));
    return aus();
}

bool BegabtenLauf(VlGlobal& g, int stufe, const std::function<void(const QString&)>& fortschritt)
{
    Rangliste r;
    int gesamt = 0;
    bool ok = true;
    const Klassenbereich b = KlassenbereichSuchen(g, stufe);
    // Without a class of the level, b.erste is 0 and the loop never runs, so the list is written
    // with a total of 0. A read failure ends both loops through ok.
    for (int p = b.erste; p >= 1 && p <= b.letzte && ok; ++p) {
        qint16 anzahl = 0;
        KlOrdnung ordnung;
        if (size_t(p) >= g.KlVerzSatzNr.size()
            || !KlListeLesen(g, g.KlVerzSatzNr[size_t(p)], anzahl, ordnung, g.KlListeCodes)) {
            ok = false;
            break;
        }
        g.KlSchuelerAnz = anzahl;
        for (int j = 1; j <= anzahl; ++j)
            g.KlSchuelerSatzNr[size_t(j)] = qint16(g.KlListeCodes[size_t(j)]);
        for (int j = 1; j <= anzahl; ++j) {
            if (!SchuelerLesen(g, qint16(j))) {
                ok = false;
                break;
            }
            const SchuelerSatz& s = g.AktSchueler;
            if (s.zahl(SchuelerSatz::AUSTRITT) != 0)
                continue;
            // Every pupil who has not left is counted, also one whose average is 0 and who is not
            // ranked, so the mark is a fifth of all of them.
            ++gesamt;
            // Names are stored in the Windows code page already; no DOS conversion on top.
            const QString name = (s.text(SchuelerSatz::FAMILIENNAME).trimmed() + QLatin1Char(' ')
                                  + s.text(SchuelerSatz::RUFNAME).trimmed()).trimmed();
            if (fortschritt)
                fortschritt(s.text(SchuelerSatz::KLASSE) + name);
            const double schnitt = DurchschnittBerechnen(g.ZeugnisTeile[3], g.ZeugnisTeile[4]);
            if (schnitt > 0)
                SchnittEinsortieren(r, schnitt, g.KlSchuelerSatzNr[size_t(j)], name);
            if (fortschritt)
                fortschritt(QString());
        }
    }
    // The widest line is a ranked pupil's; the dashed rules run to the paper's edge.
    const double schrift = ok ? ListenSchriftEinpassen(g, kStrichSpalte + kStrichLaenge - 1) : 0;
    if (ok)
        BegabtenListe(g, b, r, gesamt, stufe);
    // The output is ended and the font handed back even after a read failure, with 0 when no
    // fitting was done. A cancel inside BegabtenListe does not change the result.
    AusgabeAbschliessen(g);
    ListenSchriftZurueck(schrift);
    return ok;
}

} // namespace velto

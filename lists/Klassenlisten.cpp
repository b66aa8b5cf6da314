#include "lists/Klassenlisten.h"

#include "lists/Listenformat.h"
#include "lists/Listenkopf.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Durchschnitt.h"

#include <algorithm>

namespace velto {

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The name column and its ":" (notenSpalten).
constexpr int kNamensBreite = 15;

QChar zeichen(const QString& t, int i) { return i >= 1 && i <= t.size() ? t.at(i - 1) : QLatin1Char(' '); }

bool istNote(QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('6'); }

QString schulartVon(const VlGlobal& g) { return g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(); }

// Name column of both lists: the name and, for the balance, a name part put in front.
QString namensSpalte(const SchuelerSatz& s, bool mitVorangestellt)
{
    QString name = s.text(SchuelerSatz::FAMILIENNAME).trimmed() + QLatin1Char(' ') + s.text(SchuelerSatz::RUFNAME).trimmed();
    if (mitVorangestellt) {
        const QString vor = s.text(SchuelerSatz::VORANGESTELLT);
        if (vor != blanks(12) && !vor.trimmed().isEmpty())
            name = vor.trimmed() + QLatin1Char(' ') + name;
    }
    return NameKuerzen(name, 15);
}

// Name, ":" and the grade columns with their separators; used by both lists.
void notenSpalten(QString& zeile, const VlGlobal& g, int n, bool mitVorangestellt)
{
    Setzen(zeile, 1, namensSpalte(g.AktSchueler, mitVorangestellt));
    Setzen(zeile, 16, QStringLiteral(":"));
    const QString& noten = g.ZeugnisTeile[3];
    for (int i = 1; i <= n; ++i) {
        Setzen(zeile, 2 * i + 15, QString(zeichen(noten, i)));
        Setzen(zeile, 2 * i + 16, (i % 3 == 0 || i == n) ? QStringLiteral(":") : QStringLiteral(" "));
    }
}

bool ausgeben(VlGlobal& g, QString& zeile, qint16& abbruch)
{
    if (ListenZeileAusgeben(g, zeile) != 0) {
        abbruch = -1;
        return false;
    }
    return true;
}

QString klassenziel(const QString& art, const QString& code)
{
    if (art == QLatin1String("Z")) {
        if (code == QLatin1String("-"))
            return blanks(4);
        if (code == QLatin1String("G"))
            return QStringLiteral("gefd.");
        if (code == QLatin1String("S"))
            return QStringLiteral("sgfd.");
        if (code == QLatin1String("B"))
            return QStringLiteral("aLgf.");
    } else {
        if (code == QLatin1String("N"))
            return QStringLiteral("nein");
        if (code == QLatin1String("-"))
            return QStringLiteral("ja   ");
        if (code == QLatin1String("A"))
            return QStringLiteral("N.agl");
        if (code == QLatin1String("P"))
            return QStringLiteral("Probe");
    }
    // A code not entered yet: blanks rather than a stray separator.
    return blanks(5);
}

// The separators of the balance's second line.
QString bilanzMuster(const QString& schulart, const QString& art)
{
    if (schulart == QLatin1String("GY") || schulart == QLatin1String("VS") || schulart == QLatin1String("SVS")
        || schulart == QLatin1String("BS"))
        return QStringLiteral("      :     :     :     :     :     :     :        : :      :    ");
    if (schulart == QLatin1String("RS") && art == QLatin1String("A"))
        return QStringLiteral("      :     :     :     :     :     :     :     :     : :        : :      :    ");
    if (schulart == QLatin1String("RS"))
        return QStringLiteral("      :     :     :     :     :     :     :     :     :     :        : :      :    ");
    return QString();
}

// Where the balance's figures stand: after the grades (a = 2n + 17) the class goal, the
// legal-note key, the sport exemption, the remark kind and the compulsory electives; the
// electives of the second line.
constexpr int kBilanzWpfSpalte = 19;       // a + 19
constexpr int kBilanzWpfLaenge = 12;
constexpr int kBilanzWahlSpalte = 23;
const QString kBilanzWahlText = QStringLiteral("Wahlf: ");
constexpr int kBilanzWahlLaenge = 4 * 5;   // four electives of code, grade and a blank
constexpr int kMusterSpalte = 10;          // the second line: nine blanks, then the pattern
// The grade averages: the electives' block from 2n + 17, the average from 2n + 33.
constexpr int kSchnittSpalte = 33;
constexpr int kSchnittLaenge = 4;          // "#,##": an average of grades 1 to 6

int ohneBlanks(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    return int(n);
}

} // namespace

int ListenBreite(const QString& schulart, ListenJob job)
{
    int breite = KopfBreite(schulart, job);
    // A Realschule's leaving reports have fewer grade columns than its other reports.
    for (const QString art : {QStringLiteral("A"), QStringLiteral("J")}) {
        const int n = NotenSpalten(schulart, art);
        if (job == ListenJob::Notendurchschnitte) {
            breite = std::max(breite, 2 * n + kSchnittSpalte + kSchnittLaenge - 1);
            continue;
        }
        breite = std::max({breite, 2 * n + 17 + kBilanzWpfSpalte + kBilanzWpfLaenge - 1,
                           kMusterSpalte + ohneBlanks(bilanzMuster(schulart, art)) - 1,
                           kBilanzWahlSpalte + int(kBilanzWahlText.size()) + kBilanzWahlLaenge - 1});
    }
    return breite;
}

void LeistungsBilanz(VlGlobal& g, bool& erster, qint16& abbruch)
{
    if (erster) {
        ZeugnisDatenListe(g, ListenJob::Leistungsbilanz, abbruch);
        erster = false;
        if (abbruch != 0) {
            abbruch = -1;
            return;
        }
    }
    const QString schulart = schulartVon(g);
    const QString& art = g.ZeugnisTeile[1];
    const int n = NotenSpalten(schulart, art);
    const QString muster = bilanzMuster(schulart, art);

    const int a = 2 * n + 17;
    QString zeile = blanks(120);
    notenSpalten(zeile, g, n, true);
    Setzen(zeile, a, klassenziel(art, g.ZeugnisTeile[6]));
    Setzen(zeile, a + 5, QStringLiteral(":") + (blanks(3) + g.ZeugnisTeile[13].trimmed()).right(3));
    Setzen(zeile, a + 9, QStringLiteral(":") + zeichen(g.ZeugnisTeile[7], 1));
    Setzen(zeile, a + 11, g.ZeugnisTeile[8] == QLatin1String("J") ? QStringLiteral("eigene") : QStringLiteral("Stand."));
    Setzen(zeile, a + 17, QStringLiteral(":"));
    const QString wpf = g.ZeugnisTeile[4];
    if (wpf.mid(0, 3) != blanks(3) || wpf.mid(4, 3) != blanks(3))
        Setzen(zeile, a + kBilanzWpfSpalte, wpf.left(kBilanzWpfLaenge));
    if (!ausgeben(g, zeile, abbruch))
        return;

    QString zweite = blanks(kMusterSpalte - 1) + muster + blanks(30);
    // Each elective with the grade of its own slot, as the card reads it: an elective after
    // an empty slot keeps its grade.
    QString wahl;
    const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2, SchuelerSatz::WAHLFACH3,
                                            SchuelerSatz::WAHLFACH4};
    for (int k = 1; k <= 4; ++k) {
        const QString code = g.AktSchueler.text(wahlfach[k - 1]);
        if (code == blanks(3))
            continue;
        wahl += code.left(3) + zeichen(g.ZeugnisTeile[5], k) + QLatin1Char(' ');
    }
    if (!wahl.isEmpty())
        Setzen(zweite, kBilanzWahlSpalte, kBilanzWahlText + wahl);
    Setzen(zweite, a + 11, QStringLiteral("Bem. "));
    Setzen(zeile, 1, zweite);
    ausgeben(g, zeile, abbruch);
}

void NotenschnittListe(VlGlobal& g, bool& erster, qint16& abbruch, double& schnitt)
{
    if (erster) {
        ZeugnisDatenListe(g, ListenJob::Notendurchschnitte, abbruch);
        erster = false;
        if (abbruch != 0) {
            abbruch = -1;
            return;
        }
    }
    const QString schulart = schulartVon(g);
    const int n = NotenSpalten(schulart, g.ZeugnisTeile[1]);
    // Each pupil is measured against his own subject table: the weights and, for primary and
    // special schools, the Sport slot. A grade on a slot where his table names no subject (or
    // with his table missing) stands on no card, which refuses it: it is not averaged either,
    // and a line under his says so.
    bool ersatz = false;
    const bool tabelle = ListenFaecherspiegel(g, MsgIcon::Warning, &ersatz);
    // The list's head may have put "000" in for his missing table already: his record keeps
    // the code he has.
    ersatz = ersatz
             || g.AktSchueler.zeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG).trimmed() != g.ZeugnisTeile[2].trimmed();
    const bool ohneSport = schulart == QLatin1String("VS") || schulart == QLatin1String("SVS");
    const int sport = tabelle ? ListenSportSlot(g) : 0;
    const ListenPlaetze belegung = ListenTabellenPlaetze(g);

    QString zeile = blanks(120);
    notenSpalten(zeile, g, n, false);
    const QString& noten = g.ZeugnisTeile[3];
    Notenschnitt s;
    QList<int> ohneFach;
    for (int i = 1; i <= n; ++i) {
        const QChar c = zeichen(noten, i);
        if (!(i < n || schulart == QLatin1String("GY")) || !istNote(c))
            continue;
        if (!tabelle || ersatz || !belegung.mitFach[i]) {
            ohneFach << i;
            continue;
        }
        if (ohneSport ? i == sport : belegung.gewichtNull[i])
            continue;
        s.zaehle(c);
    }
    QString block = QStringLiteral("....:....:....:");
    const QString& wpf = g.ZeugnisTeile[4];
    for (int k = 1; k <= 3; ++k) {
        const QString code = wpf.mid(4 * k - 4, 3);
        const QChar note = zeichen(wpf, 4 * k);
        if (code.size() < 3 || code == blanks(3) || !istNote(note))
            continue;
        s.zaehle(note);
        Setzen(block, 5 * k - 4, code + note);
    }
    Setzen(zeile, 2 * n + 17, block);
    if (!s.leer()) {
        schnitt = s.wert();
        Setzen(zeile, 2 * n + kSchnittSpalte, SchnittGerundet(schnitt));
    } else {
        Setzen(zeile, 2 * n + kSchnittSpalte, QStringLiteral("---- "));
    }
    if (!ausgeben(g, zeile, abbruch) || ohneFach.isEmpty())
        return;
    // The slots, runs of three or more as "from-to", so that the line keeps within the list's
    // width for any slots.
    QStringList plaetze;
    for (qsizetype i = 0; i < ohneFach.size();) {
        qsizetype j = i;
        while (j + 1 < ohneFach.size() && ohneFach.at(j + 1) == ohneFach.at(j) + 1)
            ++j;
        if (j - i >= 2)
            plaetze << QStringLiteral("%1-%2").arg(ohneFach.at(i)).arg(ohneFach.at(j));
        else
            for (qsizetype k = i; k <= j; ++k)
                plaetze << QString::number(ohneFach.at(k));
        i = j + 1;
    }
    QString hinweis = blanks(120);
    Setzen(hinweis, kNamensBreite + 2, QString::fromUtf8("ohne Fach, nicht gezählt: Platz ") + plaetze.join(QLatin1Char(',')));
    ausgeben(g, hinweis, abbruch);
}

} // namespace velto

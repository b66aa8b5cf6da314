/*
 * Implements the secondary window's rules without widgets: the overall, D-and-M and core-subject
 * averages built through Notenschnitt and SchnittAbgeschnitten; the check of a typed overall
 * average; which report kinds the stored kind may change to, and the form code a change brings;
 * moving grades to a new subject table by three-character code; and writing the
 * compulsory-elective rows back into their 16 stored characters. Each function takes plain values
 * and returns its answer, so they share no state and may be called in any order.
 */
#include "entry/secondary/ZeugnJRegeln.h"

#include "records/Texte.h"

#include <QRegularExpression>

namespace velto {

std::optional<int> NotenWert(const QString& wert) { return Notenziffer(wert); }

QString Gesamtschnitt(const QStringList& noten, const QStringList& gewichte, bool mitPruefung,
                      const QString& pruefungsnote)
{
    Notenschnitt s;
    for (int k = 0; k < noten.size(); ++k) {
        // A missing weight reads as empty through value(), so a box beyond the weight list still
        // counts; only an explicit "0" leaves it out.
        if (gewichte.value(k).trimmed() == QLatin1String("0"))
            continue;
        if (const auto w = NotenWert(noten.at(k)))
            s.zaehle(*w);
    }
    // Checked before the examination grade, so that grade alone never makes an average.
    if (s.leer())
        return QString();
    // Example: boxes 2 and 3 with examination grade 1 count 2+3+1+1 over four, giving "1,75".
    if (mitPruefung)
        if (const auto p = NotenWert(pruefungsnote))
            s.zaehle(*p, 2);
    return s.abgeschnitten();
}

// Slots are 1-based to match ohneNotenfeld, whose index 0 is never read; j stops at 30, the
// array's last index. Example: three slots with ohneNotenfeld[2] = 1 give the weights of slots 1
// and 3.
QStringList FachGewichte(const QStringList& slotGewichte, const std::array<int, 31>& ohneNotenfeld, int slotAnzahl)
{
    QStringList g;
    for (int j = 1; j <= slotAnzahl && j <= 30; ++j)
        if (ohneNotenfeld[size_t(j)] == 0)
            g << slotGewichte.value(j - 1);
    return g;
}

bool GewichteGelten(const QString& schulart, const QString& art)
{
    return schulart == QLatin1String("BS") && art != QLatin1String("Z") && art != QLatin1String("J");
}

bool SprachnoteErneuertVorbelegung(const QString& schulart, int jahrgangsstufe, const QString& kuerzel)
{
    const QString k = kuerzel.trimmed();
    return schulart == QLatin1String("GY") && (jahrgangsstufe == 9 || jahrgangsstufe == 10)
        && (k == QLatin1String("L") || k == QLatin1String("F") || k == QLatin1String("E"));
}

QString NotenGitter::wert(const QString& k) const
{
    // The label is trimmed but k is compared as given; a missing value reads as empty.
    for (int i = 0; i < kuerzel.size(); ++i)
        if (kuerzel.at(i).trimmed() == k)
            return noten.value(i);
    return QString();
}

namespace {

// The average of the subjects, each graded, else empty.
QString schnittAus(const NotenGitter& g, const QStringList& faecher)
{
    // All or nothing: one subject without a grade empties the whole average. Example: D 2 and M 3
    // sum to 5 over two, giving "2,50".
    int s = 0;
    for (const QString& f : faecher) {
        std::optional<int> w = NotenWert(g.wert(f));
        // DZ is looked up only when D itself has no grade.
        if (!w && f == QLatin1String("D"))
            w = NotenWert(g.wert(QStringLiteral("DZ")));
        if (!w)
            return QString();
        s += *w;
    }
    return SchnittAbgeschnitten(s, int(faecher.size()));
}

} // namespace

QString SchnittDM(const NotenGitter& g) { return schnittAus(g, {QStringLiteral("D"), QStringLiteral("M")}); }

QString Kernfachschnitt(const NotenGitter& g, int jahrgangsstufe, const QString& fremdsprache)
{
    // Grade 5 is tested first, so it never needs a foreign language.
    if (jahrgangsstufe == 5)
        return SchnittDM(g);
    const QString dritte = jahrgangsstufe == 4 ? QStringLiteral("HSU") : fremdsprache.trimmed();
    // Without a third subject no core average is written.
    if (dritte.isEmpty())
        return QString();
    return schnittAus(g, {QStringLiteral("D"), QStringLiteral("M"), dritte});
}

std::optional<QString> DurchschnittNormalisieren(const QString& text)
{
    const QString t = text.trimmed();
    // Blank returns an empty string, not nullopt, so the caller accepts it as a cleared box.
    if (t.isEmpty())
        return QString();
    static const QRegularExpression muster(QStringLiteral("^([1-6])(,([0-9]*))?$"));
    const QRegularExpressionMatch m = muster.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // The digits are padded with "00" and then cut to four characters: "2" gives "2,00", "2,5"
    // gives "2,500" then "2,50", "2,345" gives "2,34".
    return (m.captured(1) + QLatin1Char(',') + m.captured(3) + QStringLiteral("00")).left(4);
}

QString DurchschnittFehlerText()
{
    return QString::fromUtf8("ganzahliger Anteil muß eine Zahl zwischen 1 und 6 sein");
}

Wechselpruefung ZeugnJArtPruefen(const QString& alt, const QString& neu, const QString& schulart)
{
    Wechselpruefung w;
    // An unchanged kind returns the default-constructed result.
    if (neu == alt)
        return w;
    const bool vs = schulart == QLatin1String("VS") || schulart == QLatin1String("SVS");
    const bool bs = schulart == QLatin1String("BS");
    QString erlaubt;
    // A stored kind not listed here leaves erlaubt empty, so every change is refused.
    if (alt == QLatin1String("Z"))
        erlaubt = vs ? QStringLiteral("AJ") : QStringLiteral("U");
    else if (alt == QLatin1String("U"))
        erlaubt = QStringLiteral("Z");
    else if (alt == QLatin1String("J"))
        erlaubt = QStringLiteral("EAZ");
    else if (alt == QLatin1String("E"))
        erlaubt = QStringLiteral("JA");
    else if (alt == QLatin1String("A"))
        erlaubt = QStringLiteral("JE");
    else if (alt == QLatin1String("B"))
        erlaubt = QStringLiteral("JEA");
    // Only at a BS may J, E and A also change to B.
    if (bs && (alt == QLatin1String("J") || alt == QLatin1String("E") || alt == QLatin1String("A")))
        erlaubt += QLatin1Char('B');
    // The size test keeps a longer input such as "AJ" from matching as a substring of erlaubt.
    if (neu.size() == 1 && erlaubt.contains(neu)) {
        w.ergebnis = Wechselpruefung::Erlaubt;
        return w;
    }
    w.ergebnis = Wechselpruefung::Abgelehnt;
    // Only VS, not SVS, gets this explanation; at a VS the kind Z admits only A and J, so U is
    // always refused there.
    if (schulart == QLatin1String("VS") && neu == QLatin1String("U")) {
        w.titel = QString::fromUtf8("Ändern der Zeugnisart!");
        w.hinweis = true;
        w.meldung = QStringLiteral("Ein Wechsel zur Zeugnisart U ist nicht möglich.\r\n\r\n")
            + QString::fromUtf8("Bitte beachten: Die Eignung für den Übertritt an ein Gymnasium oder an eine "
                                "Realschule wird seit dem Schuljahr 2010/11 im Jahreszeugnis festgestellt "
                                "(VSO §29).\r\nEine Eignung für den Übertritt an eine Wirtschaftsschule wird im "
                                "Zwischenzeugnis festgestellt (WSO §26). ");
        return w;
    }
    // The message names every kind that is admitted.
    QStringList liste;
    for (QChar c : erlaubt)
        liste << QString(c);
    // Example: from E at a school other than BS the refusal names "J, A".
    return ZeugnisartAbgelehnt(QStringLiteral("von Zeugnisart: "), alt, liste.join(QStringLiteral(", ")));
}

std::optional<QString> FormularNachArtWechsel(const QString& schulart, const QString& art, int stufe)
{
    // At a VS, J and Z bring a form only for grades 5 to 9; E and A bring one whatever the grade.
    if (schulart == QLatin1String("VS")) {
        if (art == QLatin1String("J") && (stufe == 8 || stufe == 9))
            return QStringLiteral("VSNJ8");
        if (art == QLatin1String("J") && stufe >= 5 && stufe <= 7)
            return QStringLiteral("VSNJ5");
        if (art == QLatin1String("Z") && (stufe == 8 || stufe == 9))
            return QStringLiteral("VSNZ8");
        if (art == QLatin1String("Z") && stufe >= 5 && stufe <= 7)
            return QStringLiteral("VSNZ5");
        if (art == QLatin1String("E"))
            return QStringLiteral("VSNE_");
        if (art == QLatin1String("A"))
            return QStringLiteral("VSNA_");
    }
    if (schulart == QLatin1String("RS")) {
        if (art == QLatin1String("U") || art == QLatin1String("Z"))
            return QStringLiteral("RS_Z_");
        if (art == QLatin1String("J"))
            return QStringLiteral("RS_J_");
        if (art == QLatin1String("E") || art == QLatin1String("A"))
            return QStringLiteral("RS_A_");
    }
    return std::nullopt;
}

NotenUmzug NotenUmziehen(const NotenGitter& alt, const NotenGitter& altWpfl, const QStringList& neueKuerzel,
                         const QStringList& neueWpflKuerzel)
{
    // Codes are padded or cut to three characters, so "D" matches "D  " and longer codes compare
    // on their first three.
    auto code = [](const QString& k) { return k.leftJustified(3, QLatin1Char(' '), true); };
    NotenUmzug u;
    // New boxes start as "." while compulsory-elective rows start empty.
    u.noten = QStringList(neueKuerzel.size(), QStringLiteral("."));
    u.wpflNoten = QStringList(neueWpflKuerzel.size(), QString());
    // Each new box or row takes one grade; a second old box with the same code goes to the next
    // free place of that code.
    QList<bool> belegt(neueKuerzel.size(), false);
    QList<bool> wpflBelegt(neueWpflKuerzel.size(), false);
    auto platzieren = [&](const QString& kuerzel, const QString& note) {
        // Old boxes without a label carry nothing over.
        if (code(kuerzel).trimmed().isEmpty())
            return;
        for (int k = 0; k < neueKuerzel.size(); ++k)
            if (!belegt[k] && code(neueKuerzel.at(k)) == code(kuerzel)) {
                u.noten[k] = note;
                belegt[k] = true;
                return;
            }
        for (int r = 0; r < neueWpflKuerzel.size(); ++r)
            if (!wpflBelegt[r] && code(neueWpflKuerzel.at(r)) == code(kuerzel)) {
                u.wpflNoten[r] = note;
                wpflBelegt[r] = true;
                return;
            }
        // Only a grade is lost; a box without one has nothing to lose.
        if (NotenWert(note) || note.trimmed() == QLatin1String("k"))
            u.entfallen << kuerzel.trimmed();
    };
    // The main grid is placed first, so its grades claim matching boxes before the old
    // compulsory-elective rows do.
    for (int k = 0; k < alt.kuerzel.size(); ++k)
        platzieren(alt.kuerzel.at(k), alt.noten.value(k));
    for (int r = 0; r < altWpfl.kuerzel.size(); ++r)
        platzieren(altWpfl.kuerzel.at(r), altWpfl.noten.value(r));
    return u;
}

QString NotenEntfallenText(const QStringList& faecher)
{
    return QString::fromUtf8("Der neue Fächerspiegel enthält diese Fächer nicht; ihre Noten entfallen: ")
        + faecher.join(QStringLiteral(", "));
}

namespace {

// The fourth row's code in the 16 characters.
constexpr int ViertePos = 12;

// Shorter stored data is padded with spaces and longer data is cut, so every position written
// below exists.
QString sechzehnZeichen(const QString& s) { return s.leftJustified(16, QLatin1Char(' '), true); }

} // namespace

QString WpflZeilenSpeichern(const QString& gespeichert, const std::array<WpflZeile, WpflZeilenHoechstens>& gehalten,
                            bool viertesGetippt, const WpflKurs& kurs)
{
    // Row r keeps its code at 4r to 4r+2 and its grade at 4r+3; the fourth row's code starts at
    // 12.
    const QString alt = sechzehnZeichen(gespeichert);
    QString aus = alt;
    for (int r = 0; r < WpflZeilenHoechstens; ++r) {
        // The stored row is read with the course field, so a row the field completes compares
        // equal and keeps its bytes.
        const WpflZeile vorher = WpflZeileGelesen(alt, r, kurs);
        const QString code = gehalten[size_t(r)].code.trimmed();
        const QString note = gehalten[size_t(r)].note.trimmed();
        const bool vierte = r == WpflZeilenHoechstens - 1;
        // A code a person typed goes into the fourth row itself too, as far as the flags leave
        // it room, also where the course field alone would already read as it.
        const bool getipptAnders = vierte && viertesGetippt && code != WpflZeileGelesen(alt, r).code;
        if (code != vorher.code || getipptAnders) {
            if (vierte)
                aus.replace(ViertePos, 3, WpflViertesSchreiben(alt.mid(ViertePos, 3), code));
            else
                aus.replace(4 * r, 3, code.leftJustified(3, QLatin1Char(' '), true));
        }
        if (note != vorher.note)
            aus[4 * r + 3] = note.isEmpty() ? QLatin1Char(' ') : note.at(0);
    }
    return aus;
}

QString WpflViertesKuerzelFehler(const QString& code)
{
    const QString c = code.trimmed();
    // A code of one character at most fits the fourth row, so no message is returned.
    if (c.size() <= 1)
        return QString();
    return QString::fromUtf8("Das Kürzel „%1“ kann nicht als viertes Wahlpflichtfach gespeichert werden: die zweite und "
                             "dritte Stelle dieses Kürzels lägen im Datensatz auf den Kennzeichen für Legasthenie und LRS, "
                             "die dort stehen bleiben. Hier nimmt die vierte Zeile nur ein Kürzel aus einem Zeichen; bitte das "
                             "Fach in eine der ersten drei Zeilen der Wahlpflichtfächer eintragen, die Kürzel aus drei "
                             "Zeichen ganz fassen.")
        .arg(c);
}

} // namespace velto

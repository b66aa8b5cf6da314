#include "records/Wahlpflichtzeilen.h"

#include "records/Saetze.h"
#include "records/VlGlobal.h"

namespace velto {

namespace {

using S = SchuelerSatz;

constexpr int Vierte = 4 * (WpflZeilenHoechstens - 1);
static_assert(S::Z_NOTEN_WPFL.pos + Vierte + 1 == S::Z_LEGASTHENIE.pos && S::Z_LEGASTHENIE.pos + 1 == S::Z_LRS.pos,
              "the flags are the second and third character of the fourth row's code");

bool steuerzeichen(QChar c) { return c.unicode() < 0x20 || c == QChar(0x7f); }

// The 16 characters, control characters as blanks.
QString sechzehnZeichen(const QString& s)
{
    QString t = s.leftJustified(S::Z_NOTEN_WPFL.len, QLatin1Char(' '), true);
    for (QChar& c : t)
        if (steuerzeichen(c))
            c = QLatin1Char(' ');
    return t;
}

bool benotet(const QString& note)
{
    if (note.isEmpty())
        return false;
    const QChar c = note.at(0);
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) || QStringLiteral("kKiI").contains(c);
}

// Whether the course field is the subject of the row `zeile` (its three code characters):
// the row's first character begins it, and each flag byte holds a flag's value or the course
// field's character at that place.
bool kursfeldSetztFort(const QString& zeile, const QString& kursfeld)
{
    if (kursfeld.isEmpty() || zeile.at(0) != kursfeld.at(0))
        return false;
    for (int i = 1; i < 3; ++i)
        if (!IstKennzeichenbyte(zeile.at(i)) && (i >= kursfeld.size() || zeile.at(i) != kursfeld.at(i)))
            return false;
    return true;
}

} // namespace

bool IstKennzeichenwert(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); }

bool IstKennzeichenbyte(QChar c) { return IstKennzeichenwert(c) || c == QLatin1Char(' ') || steuerzeichen(c); }

QString WpflCodeLesbar(const QString& code)
{
    QString c = code;
    for (QChar& z : c)
        if (steuerzeichen(z))
            z = QLatin1Char(' ');
    return c.trimmed();
}

WpflViertes WpflViertesGelesen(const QString& sechzehn, const WpflKurs& kurs)
{
    const QString s = sechzehnZeichen(sechzehn);
    const QString zeile = s.mid(Vierte, 3);
    WpflViertes v;
    // Blank at 47: no code, the flags alone. Else the code runs on over the flag bytes as far
    // as they hold no flag value.
    if (zeile.at(0) != QLatin1Char(' ')) {
        int n = 1;
        while (n < 3 && !IstKennzeichenbyte(zeile.at(n)))
            ++n;
        v.zeilencode = zeile.left(n);
        v.gekuerzt = n < 3;
    }
    v.note = s.mid(Vierte + 3, 1).trimmed();
    v.benotet = benotet(v.note);
    v.kursfeld = WpflCodeLesbar(kurs.feld);

    v.code = v.zeilencode;
    if (v.kursfeld.isEmpty() || v.kursfeld == v.zeilencode)
        return v;
    if (v.zeilencode.isEmpty()) {
        // The course field names the branch, unless another row already holds that subject.
        for (int r = 0; r < WpflZeilenHoechstens - 1; ++r)
            if (s.mid(4 * r, 3).trimmed() == v.kursfeld)
                return v;
    } else if (!kursfeldSetztFort(zeile, v.kursfeld)) {
        // Two codes: the one the subject file knows names the row; two it knows disagree.
        const bool kursBekannt = kurs.kennt(v.kursfeld);
        if (!kursBekannt || kurs.kennt(v.zeilencode)) {
            v.strittig = kursBekannt && v.benotet;
            return v;
        }
    }
    v.code = v.kursfeld;
    v.ausKursfeld = true;
    return v;
}

bool WpflKursfeldNenntViertes(const QString& schulart)
{
    const QString a = schulart.trimmed();
    return a == QLatin1String("VS") || a == QLatin1String("SVS");
}

bool WpflSchule::mitKursfeld() const { return WpflKursfeldNenntViertes(schulart); }

std::optional<QList<int>> WpflGedruckteZeilen(const QString& schulart, const QString& sechzehn)
{
    const QString art = schulart.trimmed();
    if (art == QLatin1String("RS"))
        return QList<int>{1};
    if (art != QLatin1String("GY"))
        return std::nullopt;
    // "G+S" in a row takes the place of an elective line.
    const QString s = sechzehnZeichen(sechzehn);
    const QString gs = QStringLiteral("G+S");
    if (s.mid(0, 3) == gs)
        return QList<int>{2, 3};
    return s.mid(4, 3) == gs ? QList<int>{1} : QList<int>{1, 2};
}

QString WpflKursfeld(const VlGlobal& g)
{
    if (!WpflKursfeldNenntViertes(g.AktSchule.text(SchulSatz::S_SCHULART)))
        return QString();
    return g.AktSchueler.text(S::WAHLPFLICHTF4);
}

WpflZeile WpflZeileGelesen(const QString& sechzehn, int r, const WpflKurs& kurs)
{
    if (r < 0 || r >= WpflZeilenHoechstens)
        return {};
    if (r == WpflZeilenHoechstens - 1)
        return WpflViertesGelesen(sechzehn, kurs).zeile();
    const QString s = sechzehnZeichen(sechzehn);
    return {s.mid(4 * r, 3).trimmed(), s.mid(4 * r + 3, 1).trimmed()};
}

QString WpflZeilenGelesen(const QString& sechzehn, const WpflKurs& kurs)
{
    QString s = sechzehnZeichen(sechzehn);
    s.replace(Vierte, 3, WpflViertesGelesen(s, kurs).code.leftJustified(3, QLatin1Char(' '), true));
    return s;
}

QString WpflViertesSchreiben(const QString& gespeichert, const QString& code)
{
    QString aus = gespeichert.leftJustified(3, QLatin1Char(' '), true);
    const QString c = code.trimmed();
    aus[0] = c.isEmpty() ? QLatin1Char(' ') : c.at(0);
    for (int i = 1; i < 3; ++i)
        if (!IstKennzeichenbyte(aus.at(i)))
            aus[i] = QLatin1Char('0');
    return aus;
}

QString WpflKennzeichenName(ZTeil flagge)
{
    return flagge.pos == S::Z_LEGASTHENIE.pos ? QStringLiteral("Legasthenie") : QStringLiteral("LRS");
}

namespace {

const char* const Ordnung[] = {"erste", "zweite", "dritte"};

// Rows (1-3) as a message names them: "die erste Zeile", "die erste und zweite Zeile".
QString zeilenText(const QList<int>& zeilen)
{
    QStringList w;
    for (const int r : zeilen)
        w << QString::fromUtf8(Ordnung[r - 1]);
    const QString letzte = w.takeLast();
    return QStringLiteral("die ") + (w.isEmpty() ? letzte : w.join(QStringLiteral(", ")) + QStringLiteral(" und ") + letzte)
           + QStringLiteral(" Zeile");
}

// Where a code the fourth row holds whole on the flags' bytes goes, where no course field takes
// it (`sechzehn` the 16 characters, `code` the row's code as a message names it): the advice of
// a refusal. It names the first free one of the first three rows (code and grade blank) that
// the card prints, with the grade to type there: the entry window lets such a row take the
// fourth row's code where the subject file knows it, and offers the known subjects in its key
// list otherwise. Where none is free, it says so and what else settles it.
QString viertesVerlegenText(const QString& sechzehn, const QString& code, const WpflSchule& schule)
{
    const std::optional<QList<int>> gedruckt = WpflGedruckteZeilen(schule.schulart, sechzehn);
    QList<int> zeilen; // the rows a move may take
    for (int r = 1; r < WpflZeilenHoechstens; ++r)
        if (!gedruckt || gedruckt->contains(r))
            zeilen << r;
    const bool bekannt = schule.kennt(code);
    const QString note = WpflViertesGelesen(sechzehn, WpflKurs()).note;
    const QString mitNote = note.isEmpty() ? QString() : QString::fromUtf8(" mit der Note „%1“").arg(note);
    const QString danach = QString::fromUtf8("; danach lässt sich das Kennzeichen setzen.");
    const QString unbekannt = QString::fromUtf8(", und die Fächerdatei kennt das Kürzel nicht, daher nimmt es keine Zeile "
                                                "des Zeugnis-Eingabefensters an");
    for (const int r : std::as_const(zeilen)) {
        const WpflZeile z = WpflZeileGelesen(sechzehn, r - 1);
        if (!z.code.isEmpty() || !z.note.isEmpty())
            continue;
        const QString wo = QString::fromUtf8(Ordnung[r - 1]);
        const QString frei = gedruckt ? QStringLiteral("sie ist frei und wird auf dem Zeugnis gedruckt")
                                      : QStringLiteral("sie ist frei");
        if (!bekannt)
            return QString::fromUtf8("Hier nimmt kein anderes Feld das Kürzel auf%1. Bitte im Zeugnis-Eingabefenster das "
                                     "gemeinte Fach aus der Schlüsselliste (F1)%2 in die %3 Zeile der Wahlpflichtfächer "
                                     "eintragen (%4) und die vierte Zeile leeren%5 Fehlt das Fach in der Schlüsselliste, "
                                     "ist es zuerst unter den Fächern anzulegen.")
                .arg(unbekannt, mitNote, wo, frei, danach);
        return QString::fromUtf8("Hier nimmt kein anderes Feld das Kürzel auf. Bitte im Zeugnis-Eingabefenster das Kürzel "
                                 "„%1“%2 in die %3 Zeile der Wahlpflichtfächer eintragen (%4, fasst drei Zeichen und nimmt "
                                 "das Kürzel der vierten Zeile an) und die vierte Zeile leeren%5")
            .arg(code, mitNote, wo, frei, danach);
    }
    if (gedruckt) {
        // The fourth row is none the card prints: emptied, it loses nothing the card shows.
        const bool eine = zeilen.size() == 1;
        return QString::fromUtf8("Hier nimmt kein anderes Feld das Kürzel auf, und das Zeugnis druckt von den "
                                 "Wahlpflichtfächern nur %1, %2 belegt %3; die vierte Zeile druckt es nicht. Bitte im "
                                 "Zeugnis-Eingabefenster die vierte Zeile leeren%4%5")
            .arg(zeilenText(zeilen), eine ? QStringLiteral("die") : QStringLiteral("die beide"),
                 eine ? QStringLiteral("ist") : QStringLiteral("sind"),
                 bekannt ? QString::fromUtf8(", oder, soll „%1“ statt des Fachs %2 auf das Zeugnis, das Kürzel dort "
                                             "eintragen und die vierte Zeile leeren")
                               .arg(code, eine ? QStringLiteral("der gedruckten Zeile")
                                               : QStringLiteral("einer der gedruckten Zeilen"))
                         : QString(),
                 danach);
    }
    if (!bekannt)
        return QString::fromUtf8("Hier nimmt kein anderes Feld das Kürzel auf%1, und die ersten drei Zeilen der "
                                 "Wahlpflichtfächer sind belegt. Bitte im Zeugnis-Eingabefenster eine von ihnen leeren, "
                                 "dort das gemeinte Fach aus der Schlüsselliste (F1) eintragen und die vierte Zeile "
                                 "leeren%2")
            .arg(unbekannt, danach);
    return QString::fromUtf8("Hier nimmt kein anderes Feld das Kürzel auf, und die ersten drei Zeilen der "
                             "Wahlpflichtfächer, die es ganz fassten, sind belegt. Bitte im Zeugnis-Eingabefenster eine von "
                             "ihnen leeren, dort das Kürzel „%1“ eintragen (sie nimmt das Kürzel der vierten Zeile an) und "
                             "die vierte Zeile leeren%2")
        .arg(code, danach);
}

} // namespace

QString WpflKennzeichenSetzen(SchuelerSatz& s, ZTeil flagge, bool an, const WpflSchule& schule)
{
    const bool mitKursfeld = schule.mitKursfeld();
    if (flagge.pos != S::Z_LEGASTHENIE.pos && flagge.pos != S::Z_LRS.pos)
        return QString();
    const QString wert = an ? QStringLiteral("1") : QStringLiteral("0");
    const QString sechzehn = s.zeugnisdaten(S::Z_NOTEN_WPFL);
    // The place of the flag within the row's three code characters (1 or 2).
    const int stelle = flagge.pos - S::Z_NOTEN_WPFL.pos - Vierte;
    // The row's own code as its bytes hold it (the course field aside): does it reach the flag?
    const QString code = WpflViertesGelesen(sechzehn, WpflKurs()).zeilencode;
    if (stelle >= code.size()) {
        s.setZeugnisdaten(flagge, wert);
        return QString();
    }
    // A character of the code holds the byte: the flag is not set there, and a cleared one
    // stays so.
    if (!an)
        return QString();
    const QString name = WpflKennzeichenName(flagge);
    const QString kopf =
        QString::fromUtf8("Das Kennzeichen „%1“ kann nicht gesetzt werden: die vierte Zeile der Wahlpflichtfächer hält "
                          "das Kürzel „%2“ ganz, und dessen %3 Zeichen steht im Datensatz an der Stelle dieses "
                          "Kennzeichens. ")
            .arg(name, WpflCodeLesbar(code), stelle == 1 ? QString::fromUtf8("zweites") : QString::fromUtf8("drittes"));
    if (!mitKursfeld)
        return kopf + viertesVerlegenText(sechzehn, WpflCodeLesbar(code), schule);
    // The subject the row stands for beside the course field: where the field already
    // continues the row's first character, it is the field's code.
    const QString feld = WpflCodeLesbar(s.text(S::WAHLPFLICHTF4));
    const WpflViertes gelesen = WpflViertesGelesen(sechzehn, WpflKurs(feld));
    const QString ganz = gelesen.ausKursfeld ? gelesen.code : code;
    // The course box takes what its key list offers, or nothing: emptied, the tick writes the
    // code into it.
    if (!feld.isEmpty() && feld != ganz)
        return kopf
               + QString::fromUtf8("Das Wahlpflichtfach 4 der Unterrichtsdaten (WAHLPFLICHTF4), das das Kürzel ganz "
                                   "aufnähme, nennt „%1“. Bitte dort %2 – mit dem Haken nimmt es dann das Kürzel „%3“ "
                                   "auf –, oder im Zeugnis-Eingabefenster in der vierten Zeile der Wahlpflichtfächer das "
                                   "gemeinte Fach eintragen; danach lässt sich das Kennzeichen setzen.")
                     .arg(feld,
                          schule.bietet(ganz) ? QString::fromUtf8("„%1“ eintragen oder das Feld leeren").arg(ganz)
                                              : QStringLiteral("das Feld leeren"),
                          ganz);
    // The code goes whole into the course field, its first character stays in the row, and
    // the flag bytes hold flags only.
    QString zeilen = sechzehn;
    zeilen.replace(Vierte, 3, WpflViertesSchreiben(sechzehn.mid(Vierte, 3), ganz));
    zeilen[Vierte + stelle] = QLatin1Char('1');
    if (feld != ganz)
        s.setText(S::WAHLPFLICHTF4, ganz);
    s.setZeugnisdaten(S::Z_NOTEN_WPFL, zeilen);
    return QString();
}

} // namespace velto

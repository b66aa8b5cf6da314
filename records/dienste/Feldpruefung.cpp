/*
 * Checks and normalises one mask field entry, and holds the date helpers the editors share.
 * PruefeFeld reads the field's descriptor from the loaded mask and runs the checks in a fixed
 * order: upper-casing, mandatory and empty value, length, the type (number range, or a calendar
 * date rewritten as DD.MM.YYYY), and last the key category. That category either consults the key
 * pick list or chooses one of the special checks: weekday, the check against the preceding value,
 * school year, printable characters or class name. Every rejection goes through ablehnen, which
 * shows FehlerMeldung's box for its code and yields 1. Dates appear on screen as D.M.YY or
 * D.M.YYYY and are stored as DDMMYYYY, and DatumNorm and DatumPunkte convert between the two
 * forms.
 */
#include "records/dienste/Feldpruefung.h"

#include "platform/dialogs/Dialogs.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"
#include "records/Texte.h"

namespace velto {

namespace {

// An empty text passes, because the loop never runs.
bool nurZiffern(const QString& s)
{
    for (QChar c : s) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

// A value of MaxLaenge blanks counts as empty: for MaxLaenge 3, "   " is empty but "  " is not.
bool istLeer(const QString& wert, int maxLaenge)
{
    return wert.isEmpty() || wert == QString(qMax(0, maxLaenge), QLatin1Char(' '));
}

// The parts of a date typed as day.month.year: one or two digits for day and month, two or
// four for the year.
struct DatumTeile {
    int tag = 0;
    int monat = 0;
    QString jahr;
};

std::optional<DatumTeile> teileMitPunkten(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype p1 = t.indexOf(QLatin1Char('.'));
    const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(QLatin1Char('.'), p1 + 1);
    if (p1 < 0 || p2 < 0)
        return std::nullopt;
    const QString tag = t.left(p1);
    const QString monat = t.mid(p1 + 1, p2 - p1 - 1);
    const QString jahr = t.mid(p2 + 1);
    if (tag.isEmpty() || tag.size() > 2 || !nurZiffern(tag) || monat.isEmpty() || monat.size() > 2 ||
        !nurZiffern(monat) || (jahr.size() != 2 && jahr.size() != 4) || !nurZiffern(jahr))
        return std::nullopt;
    return DatumTeile{tag.toInt(), monat.toInt(), jahr};
}

std::optional<QDate> kalenderDatum(int jahr, int monat, int tag)
{
    // QDate rejects dates that are not real, so 31.02.2024 and 32.01.2024 both give nullopt.
    const QDate d(jahr, monat, tag);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// A two-digit year in the window 1930-2029.
int jahrImFenster(int yy)
{
    // 29 gives 2029; 30 gives 1930.
    return yy < 30 ? 2000 + yy : 1900 + yy;
}

// The weekday check reads DDMMYY, DDMMYYYY or a date with dots.
std::optional<QDate> datumFuerWochentag(const QString& wert)
{
    const QString t = wert.trimmed();
    if (t.contains(QLatin1Char('.'))) {
        const auto teile = teileMitPunkten(t);
        if (!teile)
            return std::nullopt;
        const int y = teile->jahr.size() == 2 ? jahrImFenster(teile->jahr.toInt()) : teile->jahr.toInt();
        return kalenderDatum(y, teile->monat, teile->tag);
    }
    // Without dots, the first two digits are the day, the next two the month and the rest the
    // year: "150324" is 15.03.2024, and "15032024" is the same date.
    if ((t.size() != 6 && t.size() != 8) || !nurZiffern(t))
        return std::nullopt;
    const int y = t.size() == 6 ? jahrImFenster(t.mid(4).toInt()) : t.mid(4).toInt();
    return kalenderDatum(y, t.mid(2, 2).toInt(), t.left(2).toInt());
}

// Always 1, so every rejection in PruefeFeld is a one-line return.
qint16 ablehnen(int code, const QString& wert)
{
    FehlerMeldung(code, wert);
    return 1;
}

} // namespace

QDate HeutigesDatum(const VlGlobal& g)
{
    return g.Heute ? g.Heute() : QDate::currentDate();
}

QString FehlerText(int code)
{
    // Codes 26 and 27, and any unknown code, fall to the default and get an empty text.
    switch (code) {
    case 1: return QStringLiteral("Eingabe zu lang ");
    case 2: return QStringLiteral("Nur Ziffern");
    case 3: return QStringLiteral("Unzulässiger Wert");
    case 4: return QStringLiteral("Datum !");
    case 5: return QStringLiteral("Mußeingabe");
    case 6: return QStringLiteral("Eingabe zu kurz ");
    case 7: return QStringLiteral("Eingabe falsch");
    case 8: return QStringLiteral("Falscher  Klassenname ");
    case 9: return QStringLiteral("Klasse leer");
    case 10: return QStringLiteral("Schüler nicht in dieser Klasse ");
    case 11: return QStringLiteral("Disk voll");
    case 12: return QStringLiteral("Klasse voll");
    case 13: return QStringLiteral("Klasse nicht leer");
    case 14: return QStringLiteral("Name schon vorhanden");
    case 15: return QStringLiteral("Austritt oder neue Klasse fehlt");
    case 16: return QStringLiteral("Austritt oder Wiederholung fehlt");
    case 17: return QStringLiteral("Schuljahr Quelle <> Schuljahr Ziel");
    case 18: return QStringLiteral("unzulässiges Zeichen");
    case 19: return QStringLiteral("Klammer fehlt");
    case 20: return QStringLiteral("Klassenverzeichnis fehlt");
    case 21: return QStringLiteral("Länge <> Länge von Vergleichswert");
    case 22: return QStringLiteral("falscher Schlüssel");
    case 23:
    case 24: return QStringLiteral("falscher Lehrername");
    case 25: return QStringLiteral("kein Unterricht am Wochenende");
    // The school-year check (26) and the character check (27) have no words: their box shows
    // the input alone.
    default: return QString();
    }
}

void FehlerMeldung(int code, const QString& eingabe)
{
    // For a code without text, the box shows the input followed by two empty lines.
    msgBox(eingabe + QStringLiteral("\r\n\r\n") + FehlerText(code), QStringLiteral("Eingabefehler"));
}

qint16 NurZiffern(const QString& text)
{
    return nurZiffern(text) ? 0 : 1;
}

QString DatumNorm(const QString& text, const QDate& heute)
{
    if (text.isEmpty())
        return QString();
    const qsizetype p1 = text.indexOf(QLatin1Char('.'));
    if (p1 < 0)
        return QString();
    const qsizetype p2 = text.indexOf(QLatin1Char('.'), p1 + 1);
    if (p2 < 0)
        return QString();
    // The day and month get a leading "0" and keep their last two characters: "1.2.24" becomes
    // "01"+"02"+"24".
    const QString tag = (QLatin1Char('0') + text.left(p1)).right(2);
    const QString monat = (QLatin1Char('0') + text.mid(p1 + 1, p2 - p1 - 1)).right(2);
    QString jahr = text.mid(p2 + 1);
    // A two-digit year takes the century of heute, not the 1930-2029 window of the weekday check.
    // In 2024, "1.2.24" gives "01022024". rightJustified keeps the prefix two digits for years
    // below 1000.
    if (jahr.size() == 2)
        jahr = QString::number(heute.year()).rightJustified(4, QLatin1Char('0')).left(2) + jahr;
    return tag + monat + jahr;
}

QString DatumNorm(const VlGlobal& g, const QString& text)
{
    return DatumNorm(text, HeutigesDatum(g));
}

QString DatumPunkte(QString& text)
{
    if (text.trimmed().isEmpty())
        text = QString();
    else
        text = text.mid(0, 2) + QLatin1Char('.') + text.mid(2, 2) + QLatin1Char('.') + text.mid(4, 4);
    return text;
}

QString DatumPunkteKopie(const QString& text)
{
    // The copy leaves the caller's string untouched.
    QString t = text;
    return DatumPunkte(t);
}

qint16 PruefeFeld(VlGlobal& g, int n, QString& wert)
{
    // AktFeldNr is set before any check, so it names field n even after an early return.
    g.AktFeldNr = static_cast<qint16>(n);
    const MaskenFeld d = MaskenFeldVon(g, n);

    // Upper-casing comes first, so every later check and the key lookup see the stored form.
    if (d.Gross > 0)
        wert = AnsiGross(wert);
    // Only Muss 2 refuses an empty value. For every other field, an empty value is accepted at
    // once and skips the type and key checks.
    if (d.Muss == 2 && istLeer(wert, d.MaxLaenge))
        return ablehnen(5, wert);
    if (istLeer(wert, d.MaxLaenge))
        return 0;
    // With Frage 1, a single "?" is accepted before the length and type checks.
    if (d.Frage == 1 && wert == QLatin1String("?"))
        return 0;
    if (wert.size() > d.MaxLaenge)
        return ablehnen(1, wert);
    if (wert.size() < d.MinLaenge)
        return ablehnen(6, wert);

    if (d.Typ == 1) {
        if (NurZiffern(wert) != 0)
            return ablehnen(2, wert);
        bool ok = false;
        // toLongLong fails on digit strings beyond its range (for example twenty nines), and the
        // entry is then refused as an illegal value, not as non-digits.
        const qlonglong v = wert.toLongLong(&ok);
        if (!ok || v < d.MinWert || v > d.MaxWert)
            return ablehnen(3, wert);
    } else if (d.Typ == 2) {
        // Only a real calendar date passes: 31.02.2024 is refused as well as 32.1.2024.
        const QDate heute = HeutigesDatum(g);
        const auto teile = teileMitPunkten(wert);
        if (!teile)
            return ablehnen(4, wert);
        // A two-digit year takes today's century, so in 2024 "29.2.23" means 2023, which is no
        // leap year, and the entry is refused with code 4.
        const int y = teile->jahr.size() == 2 ? heute.year() / 100 * 100 + teile->jahr.toInt() : teile->jahr.toInt();
        if (!kalenderDatum(y, teile->monat, teile->tag))
            return ablehnen(4, wert);
        // The value is trimmed and rewritten in place: "1.2.24" is stored back as "01.02.2024".
        QString s = DatumNorm(wert.trimmed(), heute);
        wert = DatumPunkte(s);
    }

    const int kat = d.SchlKat;
    if (kat == 0)
        return 0;
    if (kat >= 1 && kat <= 199) {
        TextListe liste;
        // Categories 1-199 look the value up in the pick list at the field's width. A hit accepts
        // it; otherwise SchluesselWaehlen lets the user choose, and its result is returned.
        SchlAuswahl(g, liste, n);
        if (SchlVorauswahl(liste.zeilen, AufBreite(wert, d.MaxLaenge)) >= 0)
            return 0;
        return SchluesselWaehlen(g, d, wert);
    }
    switch (kat) {
    case 201: {
        const auto datum = datumFuerWochentag(wert);
        if (!datum)
            return ablehnen(4, wert);
        // Qt numbers Monday 1 through Sunday 7, so 6 and 7 are the weekend: "6.1.2024", a
        // Saturday, is refused with code 25.
        if (datum->dayOfWeek() >= 6)
            return ablehnen(25, wert);
        return 0;
    }
    case 202: {
        // The mask value at index n - 1 (empty when out of range) is brought to width 3. An I, N
        // or E in its third place accepts any entry. Any other letter refuses an entry whose
        // leading number is 5 or more: "6" is refused, "4" passes.
        const QString vorher = (n >= 1 && n - 1 < int(g.MaskenWerte.size())) ? g.MaskenWerte[n - 1] : QString();
        const QString p = AufBreite(vorher, 3);
        // The table has no text made for this check; "Unzulässiger Wert" says what is wrong.
        if (p == QLatin1String("   "))
            return ablehnen(3, wert);
        const QChar art = p.at(2);
        if (art == QLatin1Char('I') || art == QLatin1Char('N') || art == QLatin1Char('E'))
            return 0;
        if (ZahlAmAnfang(wert) >= 5)
            return ablehnen(3, wert);
        return 0;
    }
    case 205: {
        // YYYY/YY where the second year follows the first, also across the turn of the
        // century (1999/00).
        const bool form = wert.size() == 7 && wert.at(4) == QLatin1Char('/') && nurZiffern(wert.left(4)) &&
                          nurZiffern(wert.mid(5, 2)) &&
                          (wert.startsWith(QLatin1String("19")) || wert.startsWith(QLatin1String("20")));
        // The last two digits of the first year plus one, modulo 100, must equal the second:
        // 2023/24 gives 23+1=24, and 1999/00 gives (99+1)%100=0. 2023/25 is refused.
        if (!form || (wert.mid(2, 2).toInt() + 1) % 100 != wert.mid(5, 2).toInt())
            return ablehnen(26, wert);
        return 0;
    }
    case 206:
        for (QChar c : wert) {
            // Only ASCII 32-126 pass, so an umlaut or a tab is refused.
            if (c.unicode() < 32 || c.unicode() > 126)
                return ablehnen(27, wert);
        }
        return 0;
    case 207: {
        // SucheKlasse pads its argument to eight characters, so it gets a copy and wert keeps its
        // form. A result above 0 is the class's directory position.
        QString name = wert;
        if (SucheKlasse(name, g.KlVerzName, g.KlVerzAnzahl) > 0)
            return 0;
        return ablehnen(8, wert);
    }
    // Categories without a check here accept the value.
    default:
        return 0;
    }
}

} // namespace velto

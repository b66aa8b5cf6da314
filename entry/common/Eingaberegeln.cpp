/*
 * Collects the report-entry rules that need no window: which report kinds and subject tables a
 * change may lead to, and the refusal messages for the others. It also decides which characters
 * class-goal and sport fields accept, and how averages and target-school indexes are stored. Other
 * functions split text into words for the hyphenation file or find a sentence to put in front of a
 * field. Each function works only on its arguments, and the two checks build their refusals
 * through ZeugnisartAbgelehnt and FaecherspiegelAbgelehnt.
 */
#include "entry/common/Eingaberegeln.h"

#include "records/Texte.h"
#include "reporttext/Zeilen.h"

#include <QHash>

namespace velto {

Wechselpruefung ZeugnisartAbgelehnt(const QString& vorspann, const QString& alt, const QString& liste)
{
    Wechselpruefung w;
    w.ergebnis = Wechselpruefung::Abgelehnt;
    w.titel = QStringLiteral("Ändern der Zeugnisart");
    // The message is vorspann, the old kind, a line break, then the allowed list, so old kind Z
    // gives "Von Zeugnisart Z nur Änderung nach", a break, then "ZJ erlaubt!".
    w.meldung = vorspann + alt + QStringLiteral(" nur Änderung nach \r\n") + liste + QStringLiteral(" erlaubt!");
    return w;
}

Wechselpruefung FaecherspiegelAbgelehnt(const QString& liste)
{
    Wechselpruefung w;
    w.ergebnis = Wechselpruefung::Abgelehnt;
    w.titel = QStringLiteral("Velto");
    w.meldung = QStringLiteral("Nur Fächerspiegel ") + liste + QStringLiteral(" erlaubt!");
    return w;
}

bool ZeugnisartEingebbar(const QString& schulart)
{
    const QString s = schulart.trimmed();
    return s == QLatin1String("BS") || s == QLatin1String("VS") || s == QLatin1String("SVS")
        || s == QLatin1String("RS");
}

QString ErlaubteZeugnisarten(int jahrgangsstufe)
{
    // Grade level 4 adds U to the allowed kinds; every other level allows Z and J only.
    return jahrgangsstufe == 4 ? QStringLiteral("ZJU") : QStringLiteral("ZJ");
}

QString ZeugnisartTitel(const QString& art)
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("Z"), QStringLiteral("Zwischenzeugnis")},
        {QStringLiteral("U"), QStringLiteral("Übertrittszeugnis")},
        {QStringLiteral("J"), QStringLiteral("Jahreszeugnis")},
        {QStringLiteral("A"), QStringLiteral("Abschlusszeugnis")},
        {QStringLiteral("E"), QStringLiteral("Entlassungszeugnis")},
        {QStringLiteral("B"), QStringLiteral("Bescheinigung")},
    };
    // An unknown or empty kind falls back to the generic title "Zeugnis".
    return titel.value(art, QStringLiteral("Zeugnis"));
}

Wechselpruefung ZeugnisartPruefen(const QString& alt, const QString& neu, int jahrgangsstufe)
{
    Wechselpruefung w;
    // Only the new value is upper-cased before the comparison, so alt "J" with neu "j" counts as
    // unchanged and returns a default result.
    const QString n = neu.toUpper();
    if (n == alt)
        return w;
    const QString erlaubt = ErlaubteZeugnisarten(jahrgangsstufe);
    // Exactly one character is required, so "ZJ" is refused even though the allowed list contains
    // it as a substring.
    if (n.size() == 1 && erlaubt.contains(n)) {
        w.ergebnis = Wechselpruefung::Erlaubt;
        return w;
    }
    return ZeugnisartAbgelehnt(QStringLiteral("Von Zeugnisart "), alt, erlaubt);
}

Wechselpruefung FaecherspiegelPruefen(const QString& schulart, const std::optional<QString>& erlaubt,
                                      const QString& alt, const QString& neu)
{
    Wechselpruefung w;
    // Only school type VS restricts the table, and the check also runs when neu equals alt; other
    // school types accept any table.
    if (schulart.trimmed() == QLatin1String("VS")) {
        QString liste = erlaubt.value_or(QString());
        liste.remove(QLatin1Char(' '));
        // Blanks are removed and the list is framed in commas so a whole entry must match. The
        // list "A1, B2" becomes ",A1,B2," and neu "A" does not match it.
        const QString gerahmt = QLatin1Char(',') + liste + QLatin1Char(',');
        if (!gerahmt.contains(QLatin1Char(',') + neu + QLatin1Char(','))) {
            return FaecherspiegelAbgelehnt(erlaubt.value_or(QString()));
        }
    }
    w.ergebnis = neu == alt ? Wechselpruefung::Unveraendert : Wechselpruefung::Erlaubt;
    return w;
}

QString StandardNotenZeichen() { return QStringLiteral("123456-.ik"); }

bool NotenZeichen(QChar c) { return StandardNotenZeichen().contains(c); }

std::optional<QChar> KlassenzielZeichen(const QString& art, QChar c)
{
    const QChar g = c.toUpper();
    QString erlaubt;
    if (art == QLatin1String("Z"))
        erlaubt = QStringLiteral("BGS-");
    else if (art == QLatin1String("J"))
        erlaubt = QStringLiteral("N-");
    else
        return g;
    if (erlaubt.contains(g))
        return g;
    return std::nullopt;
}

std::optional<QChar> SportZeichen(QChar c)
{
    const QChar g = c.toUpper();
    if (QStringLiteral("VT-").contains(g))
        return g;
    return std::nullopt;
}

QString DurchschnittZumSpeichern(const QString& anzeige)
{
    QString t = anzeige.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // Dots become commas, and only a four-character "d,dd" with ASCII digits is kept. So " 2.50 "
    // becomes "2,50", while "2,5" or "10,00" become four blanks. The code-point test excludes
    // digits from other scripts that isDigit accepts.
    if (t.size() == 4 && t.at(0).isDigit() && t.at(1) == QLatin1Char(',') && t.at(2).isDigit() && t.at(3).isDigit()
        && t.at(0).unicode() < 128 && t.at(2).unicode() < 128 && t.at(3).unicode() < 128)
        return t;
    return QString(4, QLatin1Char(' '));
}

int ZielschuleAusEignung(const QString& eignung1)
{
    bool ok = false;
    const int n = eignung1.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    // Non-numeric or empty text gives 0, the numbers 0 to 2 give themselves, and any other number
    // gives -1.
    return n >= 0 && n <= 2 ? n : -1;
}

QString EignungAusZielschule(int index)
{
    // This is the reverse of ZielschuleAusEignung: an index outside 0..2 is written as "-".
    return index >= 0 && index <= 2 ? QString::number(index) : QStringLiteral("-");
}

QStringList WoerterFuerTrenndatei(QString text, const std::function<bool(const QString&)>& bekannt)
{
    TextBereinigen(text);
    QStringList liste;
    const qsizetype n = text.size();
    qsizetype s = 0; // 0-based start of the next piece
    // Words are kept in first-seen order, without duplicates and without those bekannt accepts;
    // the body runs at least once, even for an empty text.
    do {
        qsizetype e = text.indexOf(QLatin1Char(' '), s);
        if (e < 0)
            e = n;
        // A line break before the blank ends the piece there; the next starts behind it.
        qsizetype umbruch = text.indexOf(QLatin1Char('\n'), s);
        if (umbruch >= 0 && umbruch < e) {
            // A CR directly before the LF is cut from the piece, so "Wort\r\n" yields "Wort".
            const qsizetype ende = umbruch > s && text.at(umbruch - 1) == QLatin1Char('\r') ? umbruch - 1 : umbruch;
            e = umbruch;
            QString w = text.mid(s, ende - s).trimmed();
            Satzzeichen(w);
            if (!w.isEmpty() && !liste.contains(w) && !bekannt(w))
                liste << w;
            s = e + 1;
            continue;
        }
        QString w = text.mid(s, e - s).trimmed();
        if (!w.isEmpty())
            Satzzeichen(w);
        if (!w.trimmed().isEmpty() && !liste.contains(w) && !bekannt(w))
            liste << w;
        s = e + 1;
        // The scan ends when the next piece would start at the last character: a one-letter
        // word at the very end is no word to divide.
    } while (s < n - 1);
    return liste;
}

QString VoranzustellenderSatz(const QString& alt, const QString& satz, const QString& feldText)
{
    const QString s = satz.trimmed();
    // A sentence is offered only when the old value is exactly "-" and the sentence is not blank.
    if (alt != QLatin1String("-") || s.isEmpty())
        return QString();
    // Leading blanks and line breaks of the field do not hide a sentence already there.
    qsizetype i = 0;
    while (i < feldText.size() && feldText.at(i).isSpace())
        ++i;
    // The trimmed sentence is what must appear at the start of the field, but the untrimmed
    // sentence is what is returned.
    if (QStringView(feldText).mid(i).startsWith(s))
        return QString();
    return satz;
}

} // namespace velto

/*
 * Tallies and prints the run report. The four counters each sum one field over the rows, kopf
 * turns them into the summary line, and zeilenText and text wrap each paragraph with umbrochen and
 * join lines with CRLF. zeileFuer finds a pupil's row or appends a new one.
 */
#include "render/Laufbericht.h"

namespace velto::render {

int Laufbericht::erstellt() const
{
    int n = 0;
    // The bools add as 0 or 1, and only rows the run went over count.
    for (const LaufZeile& z : zeilen)
        n += z.imLauf && z.erstellt;
    return n;
}

int Laufbericht::nichtErstellt() const
{
    int n = 0;
    for (const LaufZeile& z : zeilen)
        n += z.imLauf && !z.erstellt;
    return n;
}

int Laufbericht::verschoben() const
{
    int n = 0;
    // Adds each row's count of moved cards, not one per row.
    for (const LaufZeile& z : zeilen)
        n += z.verschoben;
    return n;
}

int Laufbericht::geblieben() const
{
    int n = 0;
    for (const LaufZeile& z : zeilen)
        n += z.geblieben;
    return n;
}

bool Laufbericht::mehrAlsErstellt() const
{
    // Is true for any row outside the run, without a card, or with older-card sentences or notes;
    // an empty list gives false.
    for (const LaufZeile& z : zeilen)
        if (!z.imLauf || !z.erstellt || !z.aeltere.isEmpty() || !z.hinweise.isEmpty())
            return true;
    return false;
}

namespace {

QString anzahl(int n, const char* eins, const char* mehr)
{
    // Only n == 1 takes the singular; 0 takes the plural form, e.g. "0 Zeugnisse erstellt".
    return n == 1 ? QString::fromUtf8(eins) : QString::fromUtf8(mehr).arg(n);
}

} // namespace

QString Laufbericht::kopf() const
{
    // The count of cards made always stands first, even at 0; the other parts appear only when
    // their count is non-zero.
    QStringList teile{anzahl(erstellt(), "1 Zeugnis erstellt", "%1 Zeugnisse erstellt")};
    if (const int n = nichtErstellt())
        teile << anzahl(n, "1 Zeugnis nicht erstellt", "%1 Zeugnisse nicht erstellt");
    if (const int n = verschoben())
        teile << anzahl(n, "1 früheres Zeugnis beiseitegelegt", "%1 frühere Zeugnisse beiseitegelegt");
    if (const int n = geblieben())
        teile << anzahl(n, "1 früheres Zeugnis im Ordner geblieben", "%1 frühere Zeugnisse im Ordner geblieben");
    return QStringLiteral("Lauf vom %1 um %2 Uhr: ")
               .arg(lauf.toString(QStringLiteral("dd.MM.yyyy")), lauf.toString(QStringLiteral("HH:mm:ss")))
           + teile.join(QStringLiteral(", ")) + QLatin1Char('.');
}

namespace {

// A paragraph broken between words into lines of at most `breite` characters (a word longer
// than that stands on a line of its own), each line after `einzug`.
QStringList umbrochen(const QString& absatz, const QString& einzug, int breite)
{
    QStringList zeilen;
    QString zeile;
    // SkipEmptyParts makes runs of blanks count as one break.
    for (const QString& wort : absatz.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!zeile.isEmpty() && einzug.size() + zeile.size() + 1 + wort.size() > breite) {
            zeilen << einzug + zeile;
            zeile.clear();
        }
        zeile += (zeile.isEmpty() ? QString() : QStringLiteral(" ")) + wort;
    }
    if (!zeile.isEmpty())
        zeilen << einzug + zeile;
    return zeilen;
}

const QString zeilenEnde = QStringLiteral("\r\n");

} // namespace

QString Laufbericht::zeilenText(const LaufZeile& z, int breite)
{
    QStringList zeilen{z.schueler};
    QStringList absaetze;
    if (!z.zeugnis.isEmpty())
        absaetze << z.zeugnis;
    absaetze << z.aeltere << z.hinweise;
    for (const QString& a : std::as_const(absaetze))
        for (const QString& teil : a.split(QLatin1Char('\n')))
            zeilen << umbrochen(teil, QStringLiteral("    "), breite);
    return zeilen.join(zeilenEnde);
}

QString Laufbericht::text() const
{
    QStringList t{umbrochen(kopf(), QString(), 100).join(zeilenEnde)};
    for (const LaufZeile& z : zeilen)
        t << zeilenText(z);
    if (!datei.isEmpty())
        t << umbrochen(datei, QString(), 100).join(zeilenEnde);
    // A blank line between the pupils.
    return t.join(zeilenEnde + zeilenEnde) + zeilenEnde;
}

QString Laufbericht::unvermerktName() { return QString::fromUtf8("Zeugnisse einer früheren Version"); }

LaufZeile& Laufbericht::zeileFuer(const std::optional<KartenSchueler>& wer)
{
    for (LaufZeile& z : zeilen)
        if (wer ? z.wer && KarteVon(*wer, *z.wer) : !z.wer)
            return z;
    LaufZeile z;
    z.wer = wer;
    z.schueler = wer ? KartenSchuelerName(*wer) : unvermerktName();
    zeilen << z;
    // The reference points into zeilen, so a later append may invalidate it.
    return zeilen.last();
}

} // namespace velto::render

/*
 * Implements the widget-free rules as plain functions that the window descriptions install as
 * hooks or call while filling and saving. The change checks return a default Wechselpruefung for
 * an unchanged value, an admitted one marked Erlaubt, and otherwise the shared refusal naming the
 * admitted list. The default-text helpers build strings only from their arguments, so one report's
 * parts yield one text.
 */
#include "entry/primary/PrimaerRegeln.h"
#include "reporttext/Leermarke.h"

#include "reporttext/Textwerk.h"
#include "reporttext/ZeigeZeugnis.h"

namespace velto {

namespace {

const QStringList& faecherspiegel()
{
    // Built once on first use; PrimaerFaecherspiegelErlaubt compares against it with case and
    // blanks significant.
    static const QStringList l = {QStringLiteral("3RZ"), QStringLiteral("3RD"), QStringLiteral("4RD"),
                                  QStringLiteral("4RZ"), QStringLiteral("000")};
    return l;
}

} // namespace

bool PrimaerFaecherspiegelErlaubt(const QString& code) { return faecherspiegel().contains(code); }

Wechselpruefung PrimaerFaecherspiegelPruefen(const QString& alt, const QString& neu)
{
    Wechselpruefung w;
    if (neu == alt)
        return w;
    if (!PrimaerFaecherspiegelErlaubt(neu))
        return FaecherspiegelAbgelehnt(QStringLiteral("3RD oder 3RZ oder 4RD oder 4RZ oder 000"));
    w.ergebnis = Wechselpruefung::Erlaubt;
    return w;
}

Wechselpruefung PrimaerZeugnisartPruefen(ZeugnisFenster f, const QString& alt, const QString& neu, int stufe)
{
    Wechselpruefung w;
    const QString t = neu.toUpper();
    if (t == alt)
        return w;
    // The admitted kinds and the list the refusal names, as each window words it.
    QString erlaubt;
    QString liste;
    // From grade 4 the transfer report U joins the admitted kinds. For example, ZeugnGJ3 with
    // stored Z admits "UJ" in grade 4 but only "J" in grade 3.
    const QString u = stufe >= 4 ? QStringLiteral("U") : QString();
    switch (f) {
    case ZeugnisFenster::ZeugnGJ3:
        if (alt == QLatin1String("Z")) {
            erlaubt = u + QStringLiteral("J");
            liste = QStringLiteral("U,J");
        } else if (alt == QLatin1String("U")) {
            erlaubt = QStringLiteral("ZJ");
            liste = QStringLiteral("Z, J");
        } else if (alt == QLatin1String("J")) {
            erlaubt = u + QStringLiteral("Z");
            liste = QStringLiteral("U, Z");
        }
        break;
    case ZeugnisFenster::ZeugnGU4:
        if (alt == QLatin1String("U")) {
            erlaubt = QStringLiteral("ZJ");
            liste = QStringLiteral("Z, J");
        }
        break;
    case ZeugnisFenster::Info_4:
        if (alt == QLatin1String("Z")) {
            erlaubt = u + QStringLiteral("J");
            liste = QStringLiteral("U,J");
        }
        break;
    default:
        break;
    }
    // The size check is needed because QString::contains accepts an empty string and any
    // substring. Without it an empty box or "ZJ" against "ZJ" would pass. An empty erlaubt, from
    // an unlisted window or stored kind, refuses every change.
    if (t.size() == 1 && erlaubt.contains(t)) {
        w.ergebnis = Wechselpruefung::Erlaubt;
        return w;
    }
    return ZeugnisartAbgelehnt(QStringLiteral("von Zeugnisart: "), alt, liste);
}

std::optional<QString> UebertrittsFormular(int stufe)
{
    if (stufe < 4)
        return std::nullopt;
    // Grade 4 or 5 gives "VS_U4" and grade 6 gives "VS_U_"; grade 3 never reaches this line.
    return stufe <= 5 ? QStringLiteral("VS_U4") : QStringLiteral("VS_U_");
}

std::optional<QChar> PrimaerKlassenzielZeichen(ZeugnisFenster f, const QString& art, QChar c)
{
    if (f == ZeugnisFenster::ZeugnGJ3)
        return KlassenzielZeichen(art, c);
    // Windows other than ZeugnGJ3 judge every key as if the kind were Z, whatever the pupil's
    // kind.
    return KlassenzielZeichen(QStringLiteral("Z"), c);
}

bool KlassenzielSatz(ZeugnisFenster f, const QString& art)
{
    switch (f) {
    case ZeugnisFenster::ZeugnGJ3:
        return art == QLatin1String("Z");
    case ZeugnisFenster::Info_4:
        return true;
    default:
        return false;
    }
}

QString PrimaerVerb(ZeugnisFenster f, const QString& art)
{
    // ZeugnGU4 with kind U gives "ist"; ZeugnGJ3 with kind U or J gives "war".
    if (art == QLatin1String("Z") || (f == ZeugnisFenster::ZeugnGU4 && art == QLatin1String("U")))
        return QStringLiteral("ist");
    return QStringLiteral("war");
}

QString PrimaerStandardText(ZeugnisFenster f, const QString& art, int feld, const QString& saetze)
{
    const QString strich = QStringLiteral(" -/-");
    switch (feld) {
    case 0:
        return QStringLiteral("Das Sozialverhalten ") + PrimaerVerb(f, art) + QStringLiteral(" insgesamt  . -/-");
    case 1:
        return QStringLiteral("Das Lern- und Arbeitsverhalten ") + PrimaerVerb(f, art)
            + QStringLiteral(" insgesamt  . -/-");
    case 13:
        // An empty saetze leaves just " -/-", the same text as every other field.
        return saetze + strich;
    default:
        return strich;
    }
}

QString StandardSaetze(const QStringList& zeilen, const QString& teil25, const QString& teil26)
{
    QString s;
    for (const QString& z : zeilen) {
        QString zeile = z;
        zeile.remove(QLatin1Char('\n'));
        zeile.remove(QLatin1Char('\r'));
        s += zeile + QLatin1Char(' ');
    }
    // Part 26 wins over part 25: with both at 1 only the reserved-marking note is added.
    // Surrounding blanks are trimmed, so " 1" counts as 1; a non-number reads as 0 and adds
    // nothing.
    if (teil26.trimmed().toInt() == 1)
        s += QStringLiteral("Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet.");
    else if (teil25.trimmed().toInt() == 1)
        s += QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet.");
    return s;
}

bool NurStrich(const QString& text)
{
    return IstLeermarke(text);
}

QString EignungZumSpeichern(int option, const QString& gespeichert)
{
    // For example, option 1 stores "1", while -1 (no option chosen) or 3 keeps the stored value
    // unchanged.
    return option >= 0 && option <= 2 ? QString::number(option) : gespeichert;
}

} // namespace velto

/*
 * Builds report-card sentences about the current pupil from one-letter keys that Teil reads out of
 * the report parts, prefixing pupil sentences with SchuelerPraefix, and maps stored
 * foreign-language codes to language names when a grade exists for them. Vorrueckung also writes
 * g.ZeugnisTeile[13] for some keys, so anything that reads that part later sees the change.
 */
#include "reporttext/Zeugnissaetze.h"

#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"

namespace velto {

QString SportBefreit(const VlGlobal& g, QString& ergebnis)
{
    // Clearing first means that any unlisted key leaves the result empty, and that empty string is
    // also what is returned.
    ergebnis.clear();
    const QString key = Teil(g, 7);
    if (key == QLatin1String("V"))
        ergebnis = SchuelerPraefix(g) + QStringLiteral("war vom Unterricht im Fach Sport befreit.");
    else if (key == QLatin1String("T"))
        ergebnis = SchuelerPraefix(g) + QStringLiteral("war vom Unterricht im Fach Sport teilweise befreit.");
    return ergebnis;
}

QString Vorrueckung(VlGlobal& g, QString& ergebnis)
{
    ergebnis.clear();
    const QString praefix = SchuelerPraefix(g);
    const QString ziel = Teil(g, 6);
    const int stufe = g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    // A fixed text is looked up before the built-in warnings, so it replaces them: for example,
    // key "G" looks up "AL VGG" and only falls back to the built-in sentence when that text is
    // missing.
    if (Teil(g, 1) == QLatin1String("Z")) {
        if (ziel.isEmpty() || ziel == QLatin1String("-") || ziel == QLatin1String(" ") || stufe >= 9)
            return ergebnis;
        if (const auto text = FesterText(g, QStringLiteral("AL VG") + ziel)) {
            ergebnis = *text;
            return ergebnis;
        }
        if (ziel == QLatin1String("G"))
            ergebnis = QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist sehr gefährdet.");
        else if (ziel == QLatin1String("S"))
            ergebnis = QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist gefährdet.");
        else if (ziel == QLatin1String("B"))
            ergebnis = QString::fromUtf8("Bei weiterem Absinken der Leistungen ist das Vorrücken gefährdet.");
        return ergebnis;
    }
    // The "N" branch leaves part 13 as it was, while the "-", "A" and "P" branches overwrite it.
    const QString keinVermerk = QStringLiteral("-  ");
    if (ziel == QLatin1String("-")) {
        g.ZeugnisTeile[13] = keinVermerk;
    } else if (ziel == QLatin1String("A")) {
        ergebnis = QString::fromUtf8("Im nächsten Schuljahr kann Notenausgleich nicht mehr zugebilligt werden.");
        g.ZeugnisTeile[13] = keinVermerk;
    } else if (ziel == QLatin1String("P")) {
        // The next grade level is the pupil's level plus one: level 7 gives "...Jahrgangsstufe
        // 8.".
        ergebnis = praefix + QString::fromUtf8("erhält die vorläufige Erlaubnis zum Besuch der Jahrgangsstufe ")
            + QString::number(stufe + 1) + QLatin1Char('.');
        g.ZeugnisTeile[13] = keinVermerk;
    } else if (ziel == QLatin1String("N")) {
        ergebnis = praefix + QString::fromUtf8("darf nicht vorrücken. ");
    }
    return ergebnis;
}

namespace {

// A compulsory-elective grade kept only when its value lies between 1 and 4.
bool gradeEinsBisVier(const QString& note)
{
    // A grade whose value is 0, 5 or 6 counts as not graded here.
    const long long v = textwerk::val(note);
    return v >= 1 && v <= 4;
}

} // namespace

QString DritteSprache(VlGlobal& g)
{
    const QString code = g.AktSchueler.text(SchuelerSatz::FREMDSPRACHE3);
    // The field is compared untrimmed, so the codes carry the stored blank padding to three
    // characters: "E  " matches, and so does "It ".
    static const char* const codes[5] = {"E  ", "F  ", "It ", "Ru ", "Sp "};
    static const char* const namen[5] = {"Englisch", "Französisch", "Italienisch", "Russisch", "Spanisch"};
    for (int i = 0; i < 5; ++i) {
        if (code != QLatin1String(codes[i]))
            continue;
        const QString kurz = textwerk::trim(code);
        // English and French (i < 2) need only a non-empty subject grade under the trimmed code
        // ("It " becomes "It"); the other languages need a compulsory-elective grade from 1 to 4.
        const bool benotet = i < 2 ? !FachNote(g, kurz).isEmpty() : gradeEinsBisVier(WpflNote(g, kurz));
        return benotet ? QString::fromUtf8(namen[i]) : QString();
    }
    return QString();
}

QString WpflSprache(VlGlobal& g, int n)
{
    static const SchuelerSatz::Feld felder[4] = {SchuelerSatz::FREMDSPRACHE1, SchuelerSatz::FREMDSPRACHE2,
                                                 SchuelerSatz::FREMDSPRACHE3, SchuelerSatz::FREMDSPRACHE4};
    if (n < 1 || n > 4)
        return QString();
    // Unlike DritteSprache, the field is trimmed before the comparison, so these codes carry no
    // padding. For example, n = 2 reads FREMDSPRACHE2.
    const QString code = textwerk::trim(g.AktSchueler.text(felder[n - 1]));
    static const char* const codes[5] = {"ESP", "Fs", "ISP", "RSP", "Sps"};
    static const char* const namen[5] = {"Englisch", "Französisch", "Italienisch", "Russisch", "Spanisch"};
    for (int i = 0; i < 5; ++i) {
        if (code != QLatin1String(codes[i]))
            continue;
        return gradeEinsBisVier(WpflNote(g, code)) ? QString::fromUtf8(namen[i]) : QString();
    }
    return QString();
}

} // namespace velto

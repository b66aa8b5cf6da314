/*
 * Builds the remark lines of a pupil's report from the records held in g: an overall grade for
 * history and social studies, electives and courses, promotion, a legal note on repeating, sport
 * and, for a Gymnasium annual report, language levels. BemerkZeilen runs these steps in that fixed
 * order on one Zeilenbau, whose hinzu puts each sentence at the next index of zeilen, starting at
 * 1, and counts it in anzahl. The steps share AktFach, which FachLesen reloads per subject,
 * ZeugnisTeile, and wfNoten, where electives written as their own sentence are blanked. BemerkText
 * runs the steps and flattens the lines into one text.
 */
#include "reporttext/BemerkZeilen.h"

#include "records/dienste/Schluessel.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"
#include "reporttext/Zeugnissaetze.h"

namespace velto {

namespace {

const QChar LF(QLatin1Char('\n'));

// An elective without its own grade sentence, kept until kursSatz joins all of them into one
// sentence.
struct Kurs {
    QString code;
    // Read by ziffer, so only a single digit gives a success phrase; any other character gives
    // level 0.
    QString stufe; // the success level character
};

// The two name lines of the subject in AktFach for this report kind: the first, and the
// second after one blank when it is not empty.
QString fachName(const VlGlobal& g, bool zwischen)
{
    const QString z1 = textwerk::rtrim(g.AktFach.text(zwischen ? FachSatz::F_ZZ_ZEILE1 : FachSatz::F_JZ_ZEILE1));
    const QString z2 = textwerk::rtrim(g.AktFach.text(zwischen ? FachSatz::F_ZZ_ZEILE2 : FachSatz::F_JZ_ZEILE2));
    return z2.isEmpty() ? z1 : z1 + QLatin1Char(' ') + z2;
}

QString kursPhrase(VlGlobal& g, const QString& art)
{
    if (const auto text = FesterText(g, QStringLiteral("AL A") + art))
        return *text + QLatin1Char(' ');
    if (art == QLatin1String("P"))
        return QStringLiteral("am Pluskurs ");
    if (art == QLatin1String("G"))
        return QStringLiteral("an der Arbeitsgemeinschaft ");
    if (art == QLatin1String("F"))
        return QString::fromUtf8("an dem Förderkurs ");
    if (art == QLatin1String("I"))
        return QStringLiteral("am Intensivkurs ");
    if (art == QLatin1String("E"))
        return QString::fromUtf8("am Ergänzungsunterricht ");
    return QStringLiteral("am Wahlunterricht ");
}

QString erfolg(VlGlobal& g, int stufe)
{
    // A key table entry for the level wins over the built-in phrases. Levels outside 1..4,
    // including 0 for a non-digit, give "" and add no words to the sentence.
    if (const auto text = SchlEintrag(g, 21, QString::number(stufe)))
        return textwerk::trim(*text);
    switch (stufe) {
    case 1: return QStringLiteral("mit sehr gutem Erfolg");
    case 2: return QStringLiteral("mit gutem Erfolg");
    case 3: return QStringLiteral("mit befriedigendem Erfolg");
    case 4: return QStringLiteral("mit ausreichendem Erfolg");
    default: return QString();
    }
}

int ziffer(const QString& c)
{
    if (c.size() == 1 && c.at(0).unicode() >= '0' && c.at(0).unicode() <= '9')
        return c.at(0).unicode() - '0';
    return 0;
}

// The built-in legal note by the value of the key; "" for a value without one.
QString rechtsVermerk(int wert, bool zwischen)
{
    // The interim report uses the conditional form. The ".." in the built-in notes is later
    // replaced by the grade level in wiederholungsVermerk.
    const QString darf = zwischen ? QString::fromUtf8("dürfte") : QStringLiteral("darf");
    switch (wert) {
    case 3: return darf + QStringLiteral(" nach Art. 53 Abs. 3 NorEUG die Jahrgangsstufe .. ");
    case 4: return darf + QString::fromUtf8(" nach Art. 54 Abs. 6 NorEUG die Abschlußprüfung ");
    case 5: return darf + QStringLiteral(" nach Art. 55 Abs. 6 NorEUG die Jahrgangsstufe .. ");
    case 8:
        return darf
            + QString::fromUtf8(" nach Art. 53 Abs. 3 NorEUG und wegen Überschreitung der Höchstausbildungsdauer "
                                "(§ 41 GSO) die Jahrgangsstufe .. ");
    default: return QString();
    }
}

} // namespace

// Only grades that IstBenotet accepts give a sentence. The interim report uses the first three
// characters of the grade word, and the annual report uses the rest from the fourth character on.
QString WahlunterrichtSatz(const FachSatz& fach, QChar note, bool zwischen, const std::array<QString, 9>& notenWorte)
{
    if (!IstBenotet(note))
        return QString();
    const QString satz = QStringLiteral("Wahlunterricht ")
                         + textwerk::rtrim(fach.text(zwischen ? FachSatz::F_ZZ_ZEILE1 : FachSatz::F_JZ_ZEILE1))
                         + QStringLiteral(" : ");
    if (note == u'k' || note == u'K')
        return satz + QStringLiteral("keine Note.");
    if (note == u'i' || note == u'I')
        return satz + QStringLiteral("Note i.L.");
    // Past the k and i cases, the note must be a digit 0..8, because it indexes the nine grade
    // words.
    const QString& wort = notenWorte[size_t(note.digitValue())];
    return satz + QStringLiteral("Note ") + (zwischen ? wort.left(3) : wort.mid(3)) + QLatin1Char('.');
}

namespace {

// The lines being built, with what every step reads of the pupil.
struct Zeilenbau {
    VlGlobal& g;
    QStringList& zeilen;
    int& anzahl;
    QString schulart;
    int stufe = 0;
    QString art;
    bool zwischen = false;
    QString praefix;
    bool gy = false;

    // anzahl is raised before the write, so the first sentence lands at index 1 and element 0 is
    // never written here. The list grows as needed, even past the 21 entries BemerkZeilen
    // prepares.
    void hinzu(const QString& text)
    {
        ++anzahl;
        while (zeilen.size() <= anzahl)
            zeilen << QString();
        zeilen[anzahl] = text;
    }
};

// 1. Overall grade of history and social studies.
void gesamtnoteGeschichte(Zeilenbau& z)
{
    VlGlobal& g = z.g;
    // Only for a Gymnasium in grade 10, and never when the training direction is WSS.
    if (z.gy && z.stufe == 10
        && textwerk::trim(g.AktSchueler.text(SchuelerSatz::AUSBILDUNGSR)) != QLatin1String("WSS")) {
        const QString note = WpflNote(g, QStringLiteral("G+S"));
        if (!note.isEmpty()) {
            QString gedruckt;
            NotenText(g, note, gedruckt, 0);
            z.hinzu(QString::fromUtf8("Vorrückungsrelevante Gesamtnote Geschichte + Sozialkunde: ") + gedruckt + LF);
        }
    }
}

// 2. Electives: courses are remembered, elective lessons with a grade written.
QList<Kurs> wahlfaecher(Zeilenbau& z, QString& wfNoten)
{
    VlGlobal& g = z.g;
    QList<Kurs> kurse;
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    for (int i = 1; i <= 4; ++i) {
        const QString code = g.AktSchueler.text(wahlfach[i - 1]);
        // The emptiness test uses wert, while the code passed on comes from text.
        if (g.AktSchueler.wert(wahlfach[i - 1]).isEmpty())
            continue;
        if (FachLesen(g, code) < 1) {
            FachFehltMeldung(code);
            continue;
        }
        const QString note = Zeichen(wfNoten, i);
        // A grade "9" drops the elective entirely: it is neither remembered as a course nor
        // written.
        if (note == QLatin1String("9"))
            continue;
        if (!WahlfachMitNote(g.AktFach)) {
            // The code is padded to width 3 for the later FachLesen, and the grade character is
            // kept as the success level.
            kurse << Kurs{textwerk::aufBreite(code, 3), note};
            continue;
        }
        if (const QString satz = WahlunterrichtSatz(g.AktFach, note.isEmpty() ? QChar(u' ') : note.at(0), z.zwischen,
                                                    g.NotenWorte);
            !satz.isEmpty())
            z.hinzu(satz + QLatin1Char(' '));
        // Blanking the grade in the caller's wfNoten marks this elective as already written as its
        // own sentence.
        if (i <= wfNoten.size())
            wfNoten[i - 1] = QLatin1Char(' ');
    }
    return kurse;
}

// 3. One sentence over the courses, one line each.
void kursSatz(Zeilenbau& z, const QList<Kurs>& kurse)
{
    VlGlobal& g = z.g;
    QString text = z.praefix + QStringLiteral("hat ");
    for (int k = 0; k < kurse.size(); ++k) {
        // A course whose subject can no longer be read is still named, with a blank AktFach, so it
        // yields the fallback phrase and an empty subject name.
        if (FachLesen(g, kurse.at(k).code) < 1)
            g.AktFach.leeren();
        QString kursArt = g.AktFach.text(FachSatz::F_WAHLFACHART);
        if (kursArt == QLatin1String("A"))
            kursArt = QStringLiteral("G");
        const QString besonderheit = g.AktFach.text(FachSatz::F_BESONDERHEIT);
        QString phrase = kursPhrase(g, kursArt);
        // Special kind "A" keeps only the first three characters of the phrase, e.g. "am Pluskurs
        // " becomes "am ". Kinds "A" and "I" also drop the word "in".
        if (besonderheit == QLatin1String("A"))
            phrase = phrase.left(3);
        text += phrase;
        if (besonderheit != QLatin1String("I") && besonderheit != QLatin1String("A"))
            text += QStringLiteral("in ");
        text += fachName(g, z.zwischen);
        text = textwerk::rtrim(text + QLatin1Char(' ') + erfolg(g, ziffer(kurse.at(k).stufe))) + QLatin1Char(' ');
        if (k + 1 < kurse.size()) {
            if (k + 2 == kurse.size())
                text += QStringLiteral("und ");
            else
                text = textwerk::rtrim(text) + QStringLiteral(", ");
        }
        z.hinzu(text);
        text.clear();
    }
    // kursSatz is only called with at least one course, so anzahl here points at the last course
    // line just added.
    z.zeilen[z.anzahl] = textwerk::rtrim(z.zeilen[z.anzahl]) + QStringLiteral(" teilgenommen.");
}

// 4. Promotion.
void vorrueckung(Zeilenbau& z)
{
    VlGlobal& g = z.g;
    QString text;
    // Part 6 chooses the promotion sentence. Setting part 13 to "-  " for "-", "A" and "P" means
    // wiederholungsVermerk, which runs next, adds no legal note.
    const QString ziel = Teil(g, 6);
    if (!z.zwischen) {
        if (ziel == QLatin1String("-")) {
            g.ZeugnisTeile[13] = QStringLiteral("-  ");
        } else if (ziel == QLatin1String("A")) {
            text = QString::fromUtf8("Im nächsten Schuljahr kann Notenausgleich nicht mehr zugebilligt werden.");
            g.ZeugnisTeile[13] = QStringLiteral("-  ");
        } else if (ziel == QLatin1String("P")) {
            text = z.praefix + QString::fromUtf8("erhält die vorläufige Erlaubnis zum Besuch der Jahrgangsstufe ")
                + QString::number(z.stufe + 1) + QLatin1Char('.');
            g.ZeugnisTeile[13] = QStringLiteral("-  ");
        }
    } else if (!ziel.isEmpty() && ziel != QLatin1String("-") && ziel != QLatin1String(" ") && z.stufe <= 8) {
        if (const auto fest = FesterText(g, QStringLiteral("AL VG") + ziel))
            text = *fest;
        else if (ziel == QLatin1String("G"))
            text = QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist sehr gefährdet.");
        else if (ziel == QLatin1String("S"))
            text = QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist gefährdet.");
        else if (ziel == QLatin1String("B"))
            text = QString::fromUtf8("Bei weiterem Absinken der Leistungen ist das Vorrücken gefährdet.");
    }
    if (!text.isEmpty())
        z.hinzu(text);
}

// 5. Legal note on repeating a grade.
void wiederholungsVermerk(Zeilenbau& z)
{
    VlGlobal& g = z.g;
    QString zArt = Teil(g, 13);
    // Every blank or "-" variant is normalised to "-  " and written back, so later readers of part
    // 13 see one form for "no note".
    if (zArt.isEmpty() || zArt == QLatin1String("-") || zArt == QLatin1String(" ") || zArt == QLatin1String("   "))
        zArt = QStringLiteral("-  ");
    g.ZeugnisTeile[13] = zArt;
    if (zArt == QLatin1String("-  "))
        return;
    // The key is the school type padded to 3, then AZ or AJ, then the trimmed code. For example,
    // "RS", annual report and code "3" give "RS AJ3".
    const QString schluessel = textwerk::aufBreite(z.schulart, 3) + (z.zwischen ? QStringLiteral("AZ") : QStringLiteral("AJ"))
        + textwerk::trim(zArt);
    QString satz;
    if (const auto fest = FesterText(g, schluessel)) {
        satz = *fest;
    } else {
        satz = rechtsVermerk(int(textwerk::val(textwerk::trim(zArt))), z.zwischen);
        if (!satz.isEmpty()) {
            // Only Gymnasium and Realschule get the closing words appended to the built-in note.
            if (z.gy)
                satz += QStringLiteral("des Gymnasiums nicht wiederholen.");
            else if (z.schulart == QLatin1String("RS"))
                satz += QStringLiteral("der Realschule nicht wiederholen.");
        }
    }
    if (!satz.isEmpty()) {
        satz = z.praefix + satz;
        // Only the first ".." is replaced. For example, grade 7 turns "Jahrgangsstufe .. " into
        // "Jahrgangsstufe 7 ".
        const qsizetype p = satz.indexOf(QLatin1String(".."));
        if (p >= 0)
            satz.replace(p, 2, QString::number(z.stufe));
        // The interim report adds no legal note above grade 8.
        if (!(z.zwischen && z.stufe > 8))
            z.hinzu(satz);
    }
}

// The language levels of a Gymnasium annual report; the first line comes under the heading.
struct Sprachzeilen {
    Zeilenbau& z;
    QString fs1, fs2;
    bool ueberschrift = false;

    explicit Sprachzeilen(Zeilenbau& bau)
        : z(bau)
        , fs1(textwerk::trim(bau.g.AktSchueler.text(SchuelerSatz::FREMDSPRACHE1)))
        , fs2(textwerk::trim(bau.g.AktSchueler.text(SchuelerSatz::FREMDSPRACHE2)))
    {
    }
    void zeile(const QString& text)
    {
        // The heading is emitted once, together with the first level line, and every line ends in
        // a line feed.
        if (!ueberschrift) {
            ueberschrift = true;
            z.hinzu(QString::fromUtf8("Dieses Zeugnis schließt Kompetenzen entsprechend dem Gemeinsamen Europäischen "
                                      "Referenzrahmen für Sprachen auf folgenden Niveaustufen ein:")
                    + LF + text + LF);
        } else {
            z.hinzu(text + LF);
        }
    }
    bool unterErstenZwei(const char* code) const { return fs1 == QLatin1String(code) || fs2 == QLatin1String(code); }
};

// 8. English and French of grades 9 and 10.
void ersteSprachen(Sprachzeilen& s)
{
    VlGlobal& g = s.z.g;
    const int stufe = s.z.stufe;
    // Grade 9 gets B1 and grade 10 gets B1+. A language counts only when it is the first or second
    // foreign language and has a grade.
    const QString marke = stufe == 9 ? QStringLiteral("(B1)") : QStringLiteral("(B1+)");
    const QString englisch = QString::fromUtf8("Englisch: Selbstständige Sprachverwendung ") + marke;
    const QString franz = QString::fromUtf8("Französisch: Selbstständige Sprachverwendung ") + marke;
    const bool eDa = s.unterErstenZwei("E");
    const bool fDa = s.unterErstenZwei("F");
    QString text;
    if (eDa && fDa) {
        const bool e = !FachNote(g, QStringLiteral("E")).isEmpty();
        const bool f = !FachNote(g, QStringLiteral("F")).isEmpty();
        if (e && f)
            text = englisch + LF + franz;
        else if (e)
            text = englisch;
        else if (f)
            text = franz;
    } else if (eDa && !FachNote(g, QStringLiteral("E")).isEmpty()) {
        text = englisch;
    } else if (fDa && !FachNote(g, QStringLiteral("F")).isEmpty()) {
        text = franz;
    }
    if (!text.isEmpty())
        s.zeile(text);
}

// 8. The third language of grade 9.
void dritteSpracheStufe9(Sprachzeilen& s)
{
    VlGlobal& g = s.z.g;
    const QString fs3 = textwerk::trim(g.AktSchueler.text(SchuelerSatz::FREMDSPRACHE3));
    static const char* const codes[4] = {"F", "It", "Ru", "Sp"};
    static const char* const namen[4] = {"Französisch", "Italienisch", "Russisch", "Spanisch"};
    for (int i = 0; i < 4; ++i) {
        if (fs3 != QLatin1String(codes[i]))
            continue;
        bool benotet;
        // French is checked through its subject grade. The other third languages count only when
        // their elective-compulsory grade is numerically 1 to 4.
        if (i == 0) {
            benotet = !FachNote(g, fs3).isEmpty();
        } else {
            const long long v = textwerk::val(WpflNote(g, fs3));
            benotet = v >= 1 && v <= 4;
        }
        if (benotet)
            s.zeile(QString::fromUtf8(namen[i]) + QStringLiteral(": Elementare Sprachverwendung (A2+)"));
        // The third language matches at most one code, so the search stops there.
        break;
    }
}

// 8. Foreign-language levels; 9. Latin and Greek.
void sprachniveaus(Zeilenbau& z)
{
    VlGlobal& g = z.g;
    const int stufe = z.stufe;
    Sprachzeilen s(z);
    if (stufe == 9 || stufe == 10)
        ersteSprachen(s);
    if (stufe == 9)
        dritteSpracheStufe9(s);
    if (stufe == 10) {
        const QString dritte = DritteSprache(g);
        if (!dritte.isEmpty())
            s.zeile(dritte + QString::fromUtf8(": Selbstständige Sprachverwendung (B1)"));
        if (Teil(g, 27) == QLatin1String("1") || Teil(g, 28) == QLatin1String("1")) {
            // With a fourth foreign language recorded, the elementary level line names language 4;
            // otherwise it names language 3.
            const int n = g.AktSchueler.wert(SchuelerSatz::FREMDSPRACHE4).isEmpty() ? 3 : 4;
            const QString name = WpflSprache(g, n);
            if (!name.isEmpty())
                s.zeile(name + QStringLiteral(": Elementare Sprachverwendung (A2)"));
        }
    }

    // 9. Latin and Greek.
    const bool latein = s.unterErstenZwei("L") && !FachNote(g, QStringLiteral("L")).isEmpty();
    if (stufe == 9 && latein)
        z.hinzu(QString::fromUtf8("Dieses Zeugnis schließt das Kleine Latinum (gesicherte Kenntnisse in Latein) ein.") + LF);
    if (stufe == 10 && latein)
        z.hinzu(QString::fromUtf8("Dieses Zeugnis schließt das Latinum gemäß Vereinbarung der KMK vom 22.9.2005 ein.") + LF);
    if (stufe == 10 && s.unterErstenZwei("Gr") && !FachNote(g, QStringLiteral("Gr")).isEmpty())
        z.hinzu(QString::fromUtf8("Dieses Zeugnis schließt das Graecum gemäß Vereinbarung der KMK vom 22.9.2005 ein.") + LF);
}

} // namespace

void BemerkZeilen(VlGlobal& g, QString& wfNoten, QStringList& zeilen, int& anzahl, bool mitKursen, bool mitVermerken)
{
    // Prepares at least 21 entries; hinzu adds more when needed.
    while (zeilen.size() < 21)
        zeilen << QString();
    anzahl = 0;
    const QString schulart = textwerk::trim(g.AktSchule.text(SchulSatz::S_SCHULART));
    const QString art = Teil(g, 1);
    // The aggregate initialisers follow the field order of Zeilenbau. zwischen is true only for
    // report kind "Z", and gy only for school type "GY".
    Zeilenbau z{g,
                zeilen,
                anzahl,
                schulart,
                g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE),
                art,
                art == QLatin1String("Z"),
                SchuelerPraefix(g),
                schulart == QLatin1String("GY")};

    if (mitVermerken)
        gesamtnoteGeschichte(z);
    QList<Kurs> kurse;
    // Electives are only read with mitKursen, so wfNoten is left untouched otherwise.
    if (mitKursen)
        kurse = wahlfaecher(z, wfNoten);
    if (mitKursen && !kurse.isEmpty())
        kursSatz(z, kurse);

    if (mitVermerken) {
        vorrueckung(z);
        wiederholungsVermerk(z);

        // 6. Sport.
        QString sport;
        SportBefreit(g, sport);
        if (!sport.isEmpty())
            z.hinzu(sport);

        // 7. Paragraph end before the language block (element 0 carries no sentence and
        // stays as it is).
        if (anzahl > 0 && !zeilen[anzahl].endsWith(LF))
            zeilen[anzahl] += LF;

        if (z.gy && z.art == QLatin1String("J"))
            sprachniveaus(z);
    }

    // 10. No line feed at the very end.
    if (anzahl > 0 && zeilen[anzahl].endsWith(LF))
        zeilen[anzahl].chop(1);
}

// wfNoten is passed through, so the caller sees electives that were written as their own sentence
// blanked.
QString BemerkText(VlGlobal& g, QString& wfNoten, bool mitKursen, bool mitVermerken)
{
    QStringList zeilen;
    for (int i = 0; i < 21; ++i)
        zeilen << QString();
    int anzahl = 0;
    BemerkZeilen(g, wfNoten, zeilen, anzahl, mitKursen, mitVermerken);
    if (anzahl == 0)
        return QString();
    // Joining with blanks gives a leading blank from the empty element 0, which trim removes. Line
    // feeds are then dropped completely, so the result is one line.
    QString text = textwerk::trim(zeilen.join(QLatin1Char(' ')));
    text.remove(LF);
    return text;
}

} // namespace velto

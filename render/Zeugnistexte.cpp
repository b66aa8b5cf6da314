/*
 * Turns coded report-card record fields into printed text: dates with month names, pupil name
 * lines, grades and averages, dash fillers, subject report names, and the words for branch, group,
 * religion and language order. Most routines work only on their string arguments. FachBezeichnung,
 * FachUndNote, UeberzaehligeBausteine and BausteineZuText read records through VlGlobal and leave
 * the last record read in g.AktFach or g.AktBemerk. Report part 10 is read as up to 36 slots of
 * three characters each. BausteineZuText expands these slots into remark text, while
 * UeberzaehligeBausteine and BausteineUeberzaehligText report the slots that lie beyond what a
 * form prints.
 */
#include "render/Zeugnistexte.h"

#include "records/dienste/Feldpruefung.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/Bausteine.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"

namespace velto::render {

using textwerk::rtrim;
using textwerk::trim;

// Each name is padded to exactly nine characters, so slot arithmetic works without separators;
// "September" fills its slot completely.
const QString Monatsnamen = QString::fromUtf8("Januar   Februar  März     April    Mai      Juni     Juli     August   "
                                              "SeptemberOktober  November Dezember ");

QString Monatsname(int m)
{
    // A month outside the table (00, a letter, 13 and above) has no name rather than a
    // slot before or after the table.
    if (m < 1 || m > 12)
        return QString();
    // Worked example: for m = 3 the call is mid(18, 9), which gives "März" plus five blanks; rtrim
    // then returns "März".
    return rtrim(Monatsnamen.mid((m - 1) * 9, 9));
}

QString DatumText(const QString& datum)
{
    // The copy is then read by position as DD.MM.YYYY: the month is at 3..4 and the year from 6
    // on.
    const QString d = DatumPunkteKopie(datum);
    if (d.isEmpty())
        return QString();
    // The month is accepted only as exactly two digits. Otherwise toInt would turn a partial or
    // non-numeric month into 0, or into a misleading number.
    const QString monat = d.mid(3, 2);
    const bool ziffern = monat.size() == 2 && monat.at(0).isDigit() && monat.at(1).isDigit();
    const QString name = ziffern ? Monatsname(monat.toInt()) : QString();
    QString t = d.left(3) + QLatin1Char(' ') + name + QLatin1Char(' ') + d.mid(6);
    // Only the day's first character can be a leading zero. For example, "05.03.2024" becomes "05.
    // März 2024" and then "5. März 2024". A day such as "10" keeps its digits.
    if (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

QString NamenszeileBilden(const SchuelerSatz& s, int nurRufname, int nameGesperrt)
{
    QString name = rtrim(s.text(SchuelerSatz::FAMILIENNAME));
    // Letter-spacing puts a blank after every character, trims the last one, and sets two blanks
    // in front. For example, "Huber" becomes "  H u b e r".
    if (nameGesperrt == 1) {
        QString g;
        for (QChar c : std::as_const(name))
            g += c + QLatin1Char(' ');
        name = QStringLiteral("  ") + trim(g);
    }
    const QString vor = s.text(SchuelerSatz::VORANGESTELLT);
    // A prefix made only of blanks is dropped completely, so no double blank appears before the
    // family name.
    const QString praefix = textwerk::nurBlanks(vor) ? QString() : rtrim(vor) + QLatin1Char(' ');
    const QString vorname = nurRufname == 0 ? trim(s.text(SchuelerSatz::VORNAMEN)) : trim(s.text(SchuelerSatz::RUFNAME));
    return vorname + QLatin1Char(' ') + praefix + name;
}

QString GeburtsdatumBilden(const SchuelerSatz& s) { return DatumText(s.text(SchuelerSatz::GEBURTSDATUM)); }

QString NoteDesFachs(const QString& fach, const QStringList& codes, int anzahl, const QString& noten)
{
    // The loop stops at whichever is shorter, anzahl or the code list. Slots are 1-based for
    // Zeichen, and the first matching code wins.
    for (int i = 1; i <= anzahl && i <= codes.size(); ++i)
        if (trim(codes.at(i - 1)) == fach)
            return trim(Zeichen(noten, i));
    return QString();
}

QString SchnittDMHSU(const QStringList& codes, int anzahl, const QString& noten)
{
    QString d = NoteDesFachs(QStringLiteral("D"), codes, anzahl, noten);
    // "DZ" is tried only when "D" gives no grade digit, so a real "D" grade always takes
    // precedence.
    if (!IstNotenziffer(d))
        d = NoteDesFachs(QStringLiteral("DZ"), codes, anzahl, noten);
    return DreierSchnitt(d, NoteDesFachs(QStringLiteral("M"), codes, anzahl, noten),
                         NoteDesFachs(QStringLiteral("HSU"), codes, anzahl, noten));
}

QString StrichFueller(int n)
{
    if (n <= 0)
        return QString();
    QString s;
    s.reserve(2 * n);
    for (int i = 0; i < n; ++i)
        s += QChar(0x2013) + QLatin1Char(' ');
    // The string is built to 2n characters and then cut to n. For n = 3 the result is dash, blank,
    // dash; an odd n ends on a dash.
    return s.left(n);
}

void FachBezeichnung(VlGlobal& g, int pos, const QString& art, QString& zeile1, QString& zeile2)
{
    const bool zwischen = art == QLatin1String("U") || art == QLatin1String("Z");
    const bool jahr = art == QLatin1String("E") || art == QLatin1String("J") || art == QLatin1String("A");
    if (!zwischen && !jahr)
        return;
    // An unsupported kind or a missing record returns before anything is assigned, so the outputs
    // keep whatever the caller put in them.
    if (!SatzAnStelle(g, ZeigerArt::Faecher, pos, g.AktFach))
        return;
    zeile1 = g.AktFach.text(zwischen ? FachSatz::F_ZZ_ZEILE1 : FachSatz::F_JZ_ZEILE1);
    zeile2 = g.AktFach.text(zwischen ? FachSatz::F_ZZ_ZEILE2 : FachSatz::F_JZ_ZEILE2);
}

void FachUndNote(VlGlobal& g, QString& teil4, const QString& art, int start, int breite, QString& fach, QString& note)
{
    // teil4 is passed by reference, so the caller's string stays padded or cut to 16 characters
    // after the call.
    teil4 = textwerk::aufBreite(teil4, 16);
    // Slots are four characters wide: three for the code, then the grade character. For start = 5,
    // the code is characters 5–7 and the grade is character 8.
    const QString code = teil4.mid(start - 1, 3);
    const QString fueller = StrichFueller(breite);
    // An all-blank code never reaches FachIndex and always gets the filler.
    const int pos = code == QLatin1String("   ") ? 0 : FachIndex(g, code);
    if (pos < 1)
        fach = fueller;
    else if (SatzAnStelle(g, ZeigerArt::Faecher, pos, g.AktFach))
        fach = trim(g.AktFach.text(FachSatz::F_ZZ_ZEILE1)).isEmpty() ? trim(code) // never a grade beside no name
                                                                    : trim(g.AktFach.text(FachSatz::F_ZZ_ZEILE1));
    else
        fach = fueller;
    QString zeichen = teil4.mid(start + 2, 1);
    // Whenever the filler stands for the subject, the grade is forced to "-", so a stale grade
    // character is never printed without a subject.
    if (fach == fueller)
        zeichen = QStringLiteral("-");
    note = NotenTextAus(g.NotenWorte, zeichen, art, false);
}

QString GymZweigText(const QString& ausbildungsr)
{
    static const QList<QPair<QStringList, const char*>> tabelle = {
        {{"GY"}, "Gymnasiums"},
        {{"GYB"}, "Gymnasiums (bilingualer Zug)"},
        {{"HG"}, "Humanistischen Gymnasiums"},
        {{"NG"}, "Neusprachlichen Gymnasiums"},
        {{"MNG"}, "Math.-naturwiss. Gymnasiums"},
        {{"SWG"}, "Sozialwissensch. Gymnasiums"},
        {{"WWG"}, "Wirtschaftswiss. Gymnasiums"},
        {{"Mu7", "Mu8", "Mu9"}, "Musischen Gymnasiums"},
        {{"EuG"}, "Europäischen Gymnasiums"},
        {{"EG1"}, "Europäischen Gymnasiums I"},
        {{"EG2"}, "Europäischen Gymnasiums II"},
        {{"EG3"}, "Europäischen Gymnasiums III"},
        {{"SG"}, "Sprachlichen Gymnasiums"},
        {{"NTG"}, "Naturwiss.-technolog. Gymnasiums"},
        {{"WSW", "WSS"}, "Wirtsch.- und Sozialw. Gymnasiums"},
    };
    const QString c = trim(ausbildungsr);
    // Matching is exact and case-sensitive after trimming. Any unknown or blank code falls back to
    // plain "Gymnasiums".
    for (const auto& [codes, text] : tabelle)
        if (codes.contains(c))
            return QString::fromUtf8(text);
    return QStringLiteral("Gymnasiums");
}

QString StufenText(const QString& ausbildungsr)
{
    const QString c = trim(ausbildungsr);
    if (c == QLatin1String("1"))
        return QStringLiteral("I ");
    if (c == QLatin1String("2"))
        return QStringLiteral("II ");
    if (c == QLatin1String("2F"))
        return QStringLiteral("IIF ");
    if (c == QLatin1String("3") || c == QLatin1String("3a") || c == QLatin1String("3b"))
        return QStringLiteral("III ");
    if (c == QLatin1String("3RW"))
        return QStringLiteral("III(Rechw.) ");
    // Unlike the numerals, the fallback "--" has no trailing blank.
    return QStringLiteral("--");
}

QString RelKuerzel(const QString& religionEthik, const QString& bekenntnis)
{
    // The subject code is checked first, so "Eth" or "-" gives "--" even when a confession is
    // recorded.
    const QString c = trim(religionEthik);
    if (c == QLatin1String("Eth") || c == QLatin1String("-"))
        return QStringLiteral("--");
    if (c == QLatin1String("RK") || c == QLatin1String("KR"))
        return QStringLiteral("rk");
    if (c == QLatin1String("EV") || c == QLatin1String("EvR"))
        return QStringLiteral("ev");
    if (c == QLatin1String("GoR") || c == QLatin1String("GO"))
        return QStringLiteral("GO");
    if (c == QLatin1String("IL"))
        return QStringLiteral("isl");
    // These codes are printed unchanged as their own short form.
    static const QStringList eigene = {"AK", "BE", "EM", "FR", "RC", "IS", "ISU", "NA", "RO", "SY"};
    if (eigene.contains(c))
        return c;
    // This comparison is untrimmed and exact, unlike the subject code above. It catches only "IL",
    // not "IL " padded.
    if (bekenntnis == QLatin1String("IL"))
        return QStringLiteral("isl");
    // The confession code in small letters (its capitals 32 codes higher); blanks and other
    // characters stay as they are rather than turning into "@" or leaving the code page.
    QString k;
    for (QChar ch : bekenntnis.left(2)) {
        const ushort c = ch.unicode();
        // Capitals are A–Z plus the Latin-1 capitals 0xC0–0xDE, skipping the multiplication sign
        // 0xD7. For example, a confession "MX" gives "mx".
        const bool gross = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        k += gross ? QChar(c + 32) : ch;
    }
    k = trim(k);
    // Neither a subject nor a confession recorded: the same short form as "-", never the
    // empty brackets of "Religionslehre ()".
    return k.isEmpty() ? QStringLiteral("--") : k;
}

QString SprachfolgeBilden(const QStringList& fremdsprachen)
{
    QString s = QStringLiteral("--------");
    // Each language owns two characters of the eight-character result: L at 0, Gr at 2, E at 4, F
    // at 6.
    static const QList<QPair<const char*, int>> sprachen = {{"L", 0}, {"Gr", 2}, {"E", 4}, {"F", 6}};
    for (const auto& [code, stelle] : sprachen) {
        // Only the first four foreign languages count, and the first slot matching a language
        // wins. For ["E", "L", "F"] the result is ".2--.1.3".
        for (int i = 1; i <= 4 && i <= fremdsprachen.size(); ++i) {
            if (trim(fremdsprachen.at(i - 1)) == QLatin1String(code)) {
                s.replace(stelle, 2, QLatin1Char('.') + QString::number(i));
                break;
            }
        }
    }
    return s;
}

QString FachKuerzel(const QString& klassenart)
{
    static const QList<QPair<const char*, const char*>> tabelle = {
        {"R", "E"}, {"GR", "Gr"}, {"I", "It"}, {"P", "Po"}, {"SE", "Skr"}, {"E", "Sp"}, {"TR", "Tuk"}};
    const QString k = trim(klassenart);
    for (const auto& [art, kurz] : tabelle)
        if (k == QLatin1String(art))
            return QString::fromLatin1(kurz);
    return QString();
}

QStringList UeberzaehligeBausteine(VlGlobal& g, const QString& teil10, int plaetze)
{
    QStringList schluessel;
    // Slot i occupies characters 3i-3 to 3i-1, so a slot is read only when the string is long
    // enough to hold it. A negative plaetze counts as 0.
    for (int i = std::max(plaetze, 0) + 1; i <= 36 && 3 * i <= teil10.size(); ++i) {
        // A slot that names no live module (blanks, a deleted one) prints nothing anyway.
        const int nr = VerweisPosition(teil10, i);
        // Keys are trimmed and collected in slot order; a duplicate module appears once per slot.
        if (nr > 0 && BausteinLesen(g, nr))
            schluessel << trim(g.AktBemerk.text(BemerkSatz::BEM_SCHLUESSEL));
    }
    return schluessel;
}

QString BausteineUeberzaehligText(const QStringList& schluessel, int plaetze)
{
    // Worked example: with plaetze 6 and the single key "A1", the text reads "...ersten 6
    // Zeilen...; der Textbaustein A1 würde auf dem Zeugnis fehlen."; two or more keys give the
    // plural and "würden".
    return QString::fromUtf8("Das Zeugnisformular nimmt in der Bemerkung über Anlagen, Mitarbeit und Verhalten "
                             "nur die Textbausteine der ersten %1 Zeilen der Liste auf; %2 %3 würde%4 auf dem "
                             "Zeugnis fehlen.")
        .arg(plaetze)
        .arg(schluessel.size() == 1 ? QStringLiteral("der Textbaustein") : QStringLiteral("die Textbausteine"))
        .arg(schluessel.join(QStringLiteral(", ")))
        .arg(schluessel.size() == 1 ? QString() : QStringLiteral("n"));
}

void BausteineZuText(VlGlobal& g, const QString& teil10, int slotAnzahl, QString& text, int& anzahl)
{
    // Both outputs are reset first, so they never carry text or counts from an earlier call.
    text.clear();
    anzahl = 0;
    const auto nummer = [&](int i) { return VerweisPosition(teil10, i); };
    // One slot more than slotAnzahl is read, still limited to 36 slots and to the string's length.
    for (int i = 1; i <= slotAnzahl + 1 && i <= 36 && 3 * i <= teil10.size(); ++i) {
        const int nr = nummer(i);
        if (nr <= 0)
            continue;
        // Every slot with a positive number is counted, whether or not Baustein then produces text
        // for it.
        ++anzahl;
        QString vorigesEnde;
        // The ending comes from the previous slot's male form 1, whatever the pupil's sex. It is
        // left empty when that slot is blank or cannot be read. This read also replaces
        // g.AktBemerk before Baustein runs.
        if (i > 1 && nummer(i - 1) > 0 && BausteinLesen(g, nummer(i - 1)))
            vorigesEnde = trim(g.AktBemerk.text(BemerkSatz::BEM_MAENNLICH1)).right(1);
        QString t;
        // The form character is the third character of slot i.
        Baustein(g, nr, vorigesEnde, teil10.mid(3 * i - 1, 1), t);
        text += trim(t) + QLatin1Char(' ');
    }
    // Placeholders are replaced once over the whole joined text, after every module has been
    // added.
    Platzhalter(g, text);
}

} // namespace velto::render

/*
 * Decides which subject each named line of a card's template stands for, and which names the card
 * prints for German and religion. Code comparisons go through FachcodePasst (whole codes, as the
 * template table lists them) and GleicherFachcode (case counts only where the subject file holds
 * both spellings), and FesteZeileStehtFuer builds on both. KartenFaecher supplies the pupil's
 * codes by slot, from the start data or else from the FspSt record that report part 2 names. The
 * two map builders give graded electives the template lines whose slot carries no grade; the
 * compulsory-elective map asks the additional-elective map first, so that each line takes one
 * subject.
 */
#include "render/Fachzeilen.h"

#include "records/Dateinamen.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "platform/richtext/TextFlow.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <optional>

namespace velto::render {

using textwerk::trim;

const Vorlage* ProgrammVorlage(const QString& prgPfad, const QString& datei)
{
    // No table for the folder and no entry for the file both give nullptr.
    const VorlagenTabelle* t = ProgrammVorlagenTabelle(prgPfad);
    return t ? t->finde(datei) : nullptr;
}

bool FachcodePasst(const QStringList& codes, const QString& code)
{
    const QString c = trim(code);
    for (const QString& z : codes)
        if (trim(z).compare(c, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool GleicherFachcode(const VlGlobal& g, const QString& a, const QString& b)
{
    const QString x = trim(a), y = trim(b);
    if (x == y)
        return !x.isEmpty();
    if (x.compare(y, Qt::CaseInsensitive) != 0)
        return false;
    // Only the case differs here: "Mu" and "MU" count as one subject unless the subject file finds
    // both, which makes them two.
    return FachIndex(g, x) < 1 || FachIndex(g, y) < 1;
}

bool FesteZeileStehtFuer(ZeugnisKontext& k, const QStringList& codes, const QString& zeilenName, const QString& slotCode,
                         const QString& code)
{
    if (codes.isEmpty())
        return false;
    if (GleicherFachcode(k.g, codes.first(), code) || GleicherFachcode(k.g, slotCode, code))
        return true;
    // The line's other codes count only after this whole-code check; the report-name test below
    // then decides.
    if (std::none_of(codes.begin() + 1, codes.end(), [&](const QString& c) { return GleicherFachcode(k.g, c, code); }))
        return false;
    const QString name = Berichtsname(k, code);
    // An empty report name matches nothing, so a code the subject file lacks never takes a line
    // through its name.
    const auto gleich = [&](const QString& n) { return !name.isEmpty() && trim(n).compare(name, Qt::CaseInsensitive) == 0; };
    return gleich(zeilenName) || gleich(Berichtsname(k, codes.first()));
}

const QStringList& NotenTabellenNamen()
{
    // Built on first use and kept for the program's life.
    static const QStringList namen{QStringLiteral("Mathematik"), QStringLiteral("Heimat- und Sachunterricht"),
                                   QStringLiteral("Werken und Gestalten"), QStringLiteral("Kunst"),
                                   QStringLiteral("Musik"), QStringLiteral("Sport")};
    return namen;
}

QStringList KartenFaecher(ZeugnisKontext& k, int* anzahl)
{
    // *anzahl is set before any lookup, so a failed lookup leaves it at the start data's count.
    if (anzahl)
        *anzahl = k.FspAnzahl;
    if (!k.FspFaecher.isEmpty())
        return k.FspFaecher;
    // The start data of grades 1 and 2 leave the subject table unread; their grade table
    // takes the grades by slot all the same, and their captions name its German subject.
    QString code = k.teil(2);
    const int pos = SucheFspSt(k.g, code);
    FspSatz fsp;
    if (pos < 1 || !SatzAnStelle(k.g, ZeigerArt::FspSt, pos, fsp))
        return k.FspFaecher;
    const FspFaecher f = FspStFaecher(fsp, k.g.AktSchule);
    if (anzahl)
        *anzahl = f.anzahl;
    return f.codes;
}

QString Berichtsname(ZeugnisKontext& k, const QString& code)
{
    const int pos = FachIndex(k.g, code);
    if (pos < 1)
        return QString();
    QString z1, z2;
    FachBezeichnung(k.g, pos, k.teil(1), z1, z2);
    // Only the first of the two report-name lines counts; the second is dropped.
    return trim(z1);
}


QString DeutschFach(ZeugnisKontext& k)
{
    if (!k.wahl.dreiBemerkBloecke && k.wahl.notenMarken) {
        // The grade table prints slot 2's grade on the German line: its name is that subject's.
        int anzahl = 0;
        const QStringList faecher = KartenFaecher(k, &anzahl);
        // Slot 2 is index 1; a table with a single slot or an empty slot 2 falls through to the
        // rules below.
        if (anzahl >= 2 && faecher.size() >= 2 && !trim(faecher.at(1)).isEmpty())
            return trim(faecher.at(1));
    }
    if (k.Schulart == QLatin1String("VS")) {
        // The third character of the trimmed part 2: "D" gives German, "Z" German as a second
        // language.
        const QString c = Zeichen(trim(k.teil(2)), 3);
        if (c == QLatin1String("D") || c == QLatin1String("Z"))
            return c == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("DZ");
    } else {
        const qsizetype l = trim(k.g.AktSchueler.text(SchuelerSatz::AUSBILDUNGSR)).size();
        // Here the length of the trimmed track decides: 2 characters give "D", 3 give "DZ".
        if (l == 2 || l == 3)
            return l == 2 ? QStringLiteral("D") : QStringLiteral("DZ");
    }
    // Neither the table's key nor the track says: the German subject the table holds, if any.
    int anzahl = 0;
    const QStringList faecher = KartenFaecher(k, &anzahl);
    for (int i = 1; i <= anzahl && i <= faecher.size(); ++i)
        if (FachcodePasst({QStringLiteral("D"), QStringLiteral("DZ")}, faecher.at(i - 1)))
            return trim(faecher.at(i - 1));
    return QString();
}

QString DeutschName(ZeugnisKontext& k)
{
    const QString code = DeutschFach(k);
    const QString name = code.isEmpty() ? QString() : Berichtsname(k, code);
    if (!name.isEmpty() || code.isEmpty())
        return name;
    // A code from the grade table's slot 2 can be any subject; without a report name its code
    // prints as it stands.
    return code == QLatin1String("D") ? QStringLiteral("Deutsch")
           : code == QLatin1String("DZ") ? QStringLiteral("Deutsch als Zweitsprache")
                                         : code;
}

QString ReligionName(ZeugnisKontext& k)
{
    const bool ethik = trim(k.g.AktSchueler.text(SchuelerSatz::RELIGION_ETHIK)) == QLatin1String("Eth");
    if (const QString n = Berichtsname(k, ethik ? QStringLiteral("Eth") : QStringLiteral("Rel")); !n.isEmpty())
        return n;
    const QString erster = trim(KartenFaecher(k).value(0));
    // "R/E" names no single subject, so its report name is not looked up.
    if (!erster.isEmpty() && erster != QLatin1String("R/E"))
        if (const QString n = Berichtsname(k, erster); !n.isEmpty())
            return n;
    return ethik ? QStringLiteral("Ethik") : QStringLiteral("Religionslehre");
}

bool TraegtFussnote(const richtext::TextFlow& text, int sterne)
{
    // For sterne 2 the start is "**)"; a "**)" paragraph does not start with "*)", so the two
    // marks never stand for each other.
    const QString anfang = QString(sterne, QLatin1Char('*')) + QLatin1Char(')');
    for (QTextBlock b = text.qt()->begin(); b.isValid(); b = b.next())
        if (b.text().trimmed().startsWith(anfang))
            return true;
    return false;
}

QMap<int, int> WahlfaecherAufFestenZeilen(ZeugnisKontext& k)
{
    QMap<int, int> aus;
    const Vorlage* v = ProgrammVorlage(MitSchraegstrich(k.g.PrgPfad), k.wahl.vorlagenname);
    if (!v || v->faecher.isEmpty())
        return aus;
    int anzahl = 0;
    const QStringList tabelle = KartenFaecher(k, &anzahl);
    for (const NotenWahlfach& w : NotenWahlfaecher(k.g)) {
        const QString note = Zeichen(k.teil(5), w.nr);
        // The elective's grade is the character at its number in part 5; an empty or ungraded one
        // never takes a line.
        if (note.isEmpty() || !IstBenotet(note.at(0)))
            continue;
        for (int i = 1; i <= v->faecher.size() && i <= v->fachcodes.size(); ++i) {
            if (aus.contains(i) || !FachcodePasst(v->fachcodes.at(i - 1), w.code))
                continue;
            // A slot beyond the table's count or with no code counts as having no grade.
            const QString zeichen = i <= anzahl && !trim(tabelle.value(i - 1)).isEmpty() ? Zeichen(k.teil(3), i) : QString();
            if (zeichen.isEmpty() || !IstBenotet(zeichen.at(0)))
                aus.insert(i, w.nr);
            // The first matching line ends the search even when its slot holds a grade, so an
            // elective never moves on to a later line.
            break;
        }
    }
    return aus;
}

QMap<int, int> WahlpflichtAufFestenZeilen(ZeugnisKontext& k)
{
    QMap<int, int> aus;
    const bool gy = k.Schulart == QLatin1String("GY");
    if (!gy && k.Schulart != QLatin1String("RS"))
        return aus;
    const Vorlage* v = ProgrammVorlage(MitSchraegstrich(k.g.PrgPfad), k.wahl.vorlagenname);
    if (!v || v->faecher.isEmpty())
        return aus;
    // The named lines: those of the subject table, before the elective lines.
    const int feste = std::min(gy ? k.FaecherzeilenGesamt - 2 : 27, int(std::min(v->faecher.size(), v->fachcodes.size())));
    int anzahl = 0;
    const QStringList tabelle = KartenFaecher(k, &anzahl);
    std::optional<QMap<int, int>> wahlfaecher; // read only for a line a row stands for
    const QString t4 = WpflZeilenGelesen(k.teile[4], ViertesKurs(k.g));
    for (const int p : WpflGedruckteZeilen(k.Schulart, k.teile[4]).value_or(QList<int>{})) {
        // Each row takes four characters: row 2 has its code at 4 to 6 and its grade at 7.
        const QString code = trim(t4.mid(4 * p - 4, 3));
        const QChar note = t4.at(4 * p - 1);
        // A row counts only with a code the subject file knows, not "G+S", and a grade that
        // IstBenotet accepts or a digit from 7 to 9.
        if (code.isEmpty() || code == QLatin1String("G+S") || FachIndex(k.g, code) < 1
            || !(IstBenotet(note) || (note >= QLatin1Char('7') && note <= QLatin1Char('9'))))
            continue;
        for (int i = 1; i <= feste; ++i) {
            const QString slotCode = i <= anzahl ? trim(tabelle.value(i - 1)) : QString();
            if (!FesteZeileStehtFuer(k, v->fachcodes.at(i - 1), v->faecher.at(i - 1), slotCode, code))
                continue;
            const QString zeichen = !slotCode.isEmpty() ? Zeichen(k.teil(3), i) : QString();
            // Read once, and only when a row matches a line.
            if (!wahlfaecher)
                wahlfaecher = WahlfaecherAufFestenZeilen(k);
            // A line an earlier row or an additional elective holds stays theirs; the row is then
            // not placed anywhere.
            if (!aus.contains(i) && !wahlfaecher->contains(i) && (zeichen.isEmpty() || !IstBenotet(zeichen.at(0))))
                aus.insert(i, p);
            break;
        }
    }
    return aus;
}

} // namespace velto::render

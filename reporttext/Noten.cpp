/*
 * Reads and prints the pupil's grades. SchuelerFaecherspiegel resolves report part 2 to a subject
 * table, falling back to "000". FachNote uses that table to turn a subject code into a slot and
 * reads the grade at that place of part 3. WpflNote reads the 4-character groups of part 4.
 * PruefeFach and NotenWahlfaecher filter WAHLFACH1..4 through WahlfachMitNote. These functions
 * read into g.AktFsp and g.AktFach, so each call overwrites what an earlier look-up left there.
 */
#include "reporttext/Noten.h"

#include "platform/dialogs/Dialogs.h"
#include "records/Texte.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Durchschnitt.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Textwerk.h"

#include <algorithm>

namespace velto {

bool SchuelerFaecherspiegel(VlGlobal& g, FspFaecher& faecher)
{
    QString code = Teil(g, 2);
    int pos = SucheFspSt(g, code);
    if (pos < 1) {
        msgBox(QString::fromUtf8("Schüler hat keinen Fächerspiegel!"), QStringLiteral("Zeugnis"), MsgIcon::Warning);
        code = QStringLiteral("000");
        pos = SucheFspSt(g, code);
    }
    // Reached when the fallback is missing too or the read fails: the table is emptied so callers
    // find no slots.
    if (pos < 1 || !SatzAnStelle(g, ZeigerArt::FspSt, pos, g.AktFsp)) {
        faecher = FspFaecher();
        return false;
    }
    faecher = FspStFaecher(g.AktFsp, g.AktSchule);
    return true;
}

QString FachNote(VlGlobal& g, const QString& code)
{
    FspFaecher f;
    if (!SchuelerFaecherspiegel(g, f))
        return QString();
    const QString noten = Teil(g, 3);
    // List entry k-1 pairs with grade character k: a code at list index 4 reads character 5. Only
    // the first matching slot counts, and a grade of 5, 6 or k gives "".
    for (int k = 1; k <= 20 && k <= f.codes.size(); ++k) {
        if (code != textwerk::trim(f.codes.at(k - 1)))
            continue;
        const QString n = Zeichen(noten, k);
        if (n == QLatin1String("1") || n == QLatin1String("2") || n == QLatin1String("3") || n == QLatin1String("4"))
            return n;
        return QString();
    }
    return QString();
}

QString WpflNote(VlGlobal& g, const QString& code)
{
    FspFaecher f;
    SchuelerFaecherspiegel(g, f);
    const QString gruppen = Teil(g, 4);
    // Group gr fills characters 4gr-3 to 4gr, a 3-character code and then the grade: group 2 is
    // mid(4,3) with its grade at character 8.
    for (int gr = 1; gr <= 3; ++gr)
        if (code == textwerk::trim(gruppen.mid(4 * gr - 4, 3)))
            return Zeichen(gruppen, 4 * gr);
    return QString();
}

QString NotenTextAus(const std::array<QString, 9>& worte, const QString& code, const QString& art, bool ziffer)
{
    int index = 0;
    if (code == QLatin1String("-") || code.isEmpty())
        index = 0;
    else if (code == QLatin1String(".") || code == QLatin1String("?"))
        index = 7;
    else if (code == QLatin1String("k") || code == QLatin1String("K"))
        return QStringLiteral("*) keine Note");
    else if (code == QLatin1String("I") || code == QLatin1String("i"))
        return QStringLiteral("i.L.");
    else
        index = int(code.at(0).unicode()) - 48;
    if (index < 0 || index > 8)
        index = 0;
    const QString& wort = worte[size_t(index)];
    // Each grade word holds the digit form in its first three characters and the word form after
    // them.
    if (art == QLatin1String("U") || art == QLatin1String("Z") || ziffer)
        return textwerk::trim(wort.left(3));
    return textwerk::trim(wort.mid(3));
}

void NotenText(const VlGlobal& g, const QString& code, QString& text, int ziffer)
{
    text = NotenTextAus(g.NotenWorte, code, Teil(g, 1), ziffer != 0);
}

int WahlfachZeilen(int vorlagenZeilen) { return std::clamp(vorlagenZeilen, 0, WahlfachZeilenMax); }

void PruefeFach(VlGlobal& g, QString& codes, QString& notenAus, QString& noten, int eigeneZeilen)
{
    codes.clear();
    notenAus.clear();
    // The template lines are clamped to 0..2; with 0 no elective moves and noten stays unchanged.
    const int zeilen = WahlfachZeilen(eigeneZeilen);
    if (zeilen == 0)
        return;
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    for (int k = 1; k <= 4; ++k) {
        const QString code = g.AktSchueler.text(wahlfach[k - 1]);
        if (g.AktSchueler.wert(wahlfach[k - 1]).isEmpty())
            continue;
        // FachIndex tells a missing subject, which is reported, from one that cannot be read,
        // which FachLesen lets pass silently.
        if (FachIndex(g, code) < 1) {
            FachFehltMeldung(code);
            continue;
        }
        if (FachLesen(g, code) < 1)
            continue;
        if (!WahlfachMitNote(g.AktFach))
            continue;
        codes += textwerk::aufBreite(code, 3);
        // Grade character k of part 5 belongs to WAHLFACHk; when noten is shorter, the grade is a
        // blank and nothing is marked.
        notenAus += k <= noten.size() ? noten.mid(k - 1, 1) : QStringLiteral(" ");
        if (k <= noten.size())
            noten[k - 1] = QLatin1Char('9');
        // Stops once codes holds three characters per line: with 2 lines, electives after the
        // second kept one keep their grades for the remark.
        if (codes.size() >= 3 * zeilen)
            break;
    }
}

bool IstBenotet(QChar c)
{
    // "6" and "k" count as graded, while "7", "0" and "-" do not.
    return (c >= QLatin1Char('1') && c <= QLatin1Char('6')) || QStringLiteral("kKiI").contains(c);
}

bool WahlfachMitNote(const FachSatz& fach) { return fach.text(FachSatz::F_BESONDERHEIT) == QLatin1String("N"); }

QList<NotenWahlfach> NotenWahlfaecher(VlGlobal& g)
{
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    QList<NotenWahlfach> aus;
    for (int i = 1; i <= 4; ++i) {
        const QString code = textwerk::trim(g.AktSchueler.text(wahlfach[i - 1]));
        // Unlike PruefeFach, this trims the code first and skips a missing subject without a
        // message.
        if (code.isEmpty() || FachLesen(g, code) < 1 || !WahlfachMitNote(g.AktFach))
            continue;
        aus << NotenWahlfach{i, code, g.AktFach};
    }
    return aus;
}

bool IstNotenziffer(const QString& text) { return Notenziffer(text).has_value(); }

QString DreierSchnitt(const QString& a, const QString& b, const QString& c)
{
    if (!IstNotenziffer(a) || !IstNotenziffer(b) || !IstNotenziffer(c))
        return QStringLiteral("---");
    // The sum is handed over with divisor 3: 1, 1 and 2 give 4, so 1.333 is cut to "1,33".
    return SchnittAbgeschnitten(a.toInt() + b.toInt() + c.toInt(), 3);
}

} // namespace velto

/*
 * Works out the pupil's report-form code and form flags from the school type, grade level and
 * report kind (part 1), and builds the duplicate mark from a fixed text. ZFormName takes its code
 * from ZFormCode, so the stored and the not-yet-stored cases agree.
 */
#include "reporttext/Formular.h"

#include "reporttext/Nachschlagen.h"
#include "reporttext/Textwerk.h"

namespace velto {

void ZFormName(const VlGlobal& g, QString& formular, FormFlags& flags)
{
    const QString schulart = textwerk::trim(g.AktSchule.text(SchulSatz::S_SCHULART));
    const int stufe = g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    const QString art = Teil(g, 1);
    // Only VS and SVS set flags by grade level: grade 3 of kind "U" sets drittes, grade 3 of any
    // other kind sets zweites, and grade 0 or below sets none.
    if (schulart == QLatin1String("VS") || schulart == QLatin1String("SVS")) {
        if (stufe == 1 || stufe == 2)
            flags.erstes = true;
        else if (stufe == 3 || stufe == 4) {
            if (art == QLatin1String("U"))
                flags.drittes = true;
            else
                flags.zweites = true;
        } else if (stufe >= 5)
            flags.drittes = true;
    }
    formular = ZFormCode(schulart, art, g.AktSchueler.wert(SchuelerSatz::FORMULAR));
    // This check runs after the grade-level branch, so a grade-3 pupil of kind "Z" on form SVZG
    // ends with both zweites and erstes set.
    if (schulart != QLatin1String("BS")
        && (formular == QLatin1String("SVJG") || formular == QLatin1String("SVZG") || formular == QLatin1String("SVAG")
            || formular == QLatin1String("SVEG")))
        flags.erstes = true;
}

QString ZFormCode(const QString& schulart, const QString& art, const QString& formular)
{
    if (schulart == QLatin1String("BS"))
        return QStringLiteral("BS_") + art;
    return formular;
}

QString Zweitschrift(VlGlobal& g)
{
    // A missing key and an unreadable record both fall back to the starred mark.
    if (const auto text = FesterText(g, QStringLiteral("AL DUP")))
        return *text + QLatin1Char(' ');
    return QStringLiteral("*** Zweitschrift ***");
}

} // namespace velto

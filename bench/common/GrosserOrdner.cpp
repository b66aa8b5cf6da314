/*
 * Fills a data folder with small RTF remark files of made-up pupils, each named through
 * BemerkungsdateiName.
 */
#include "common/GrosserOrdner.h"

#include "reporttext/Bemerkungsdateien.h"

#include <QFile>

namespace velto::bench {

bool AndereBemerkungsdateienAnlegen(const QString& datPfad, int anzahl)
{
    for (int i = 0; i < anzahl; ++i) {
        // Eleven files per pupil, 30 pupils per class: i = 340 gives pupil 30, class "K1",
        // position 1, field 10.
        const int schueler = i / 11;
        QFile f(datPfad
                + BemerkungsdateiName(QStringLiteral("J"), QStringLiteral("K%1").arg(schueler / 30), schueler % 30 + 1,
                                      QStringLiteral("Andere%1").arg(schueler), i % 11));
        // Stops at the first failing file; those already written stay.
        if (!f.open(QIODevice::WriteOnly) || f.write("{\\rtf1 Anderer Text.}") <= 0)
            return false;
    }
    return true;
}

} // namespace velto::bench

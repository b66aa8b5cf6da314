// Demo data set of a special school (SVS): the learning-support track, the verbal reports and
// the further tracks.
#include "records/testing/DemoDatensatz.h"

namespace velto {

void DemoSvsFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("SVS"), QStringLiteral("2024/25"));
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("SLB", QString::fromUtf8("Förderschwerpunkt Lernen"), {"K", "EV", "ETH", "D", "M", "HSU", "SP", "MU", "KU"});
    KlassenSatz* k = b.klasse(QStringLiteral("1L"), 1);
    k->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
    SchuelerSatz* s = b.schueler(QStringLiteral("1L"), QStringLiteral("Bergmann"), QStringLiteral("Ida"), "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("SLB")));
}

QList<DemoBemerkung> DemoSvsBemerkungen()
{
    return {};
}

} // namespace velto

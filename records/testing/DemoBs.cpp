// Demo data set of a vocational school (BS).
#include "records/testing/DemoDatensatz.h"

namespace velto {

void DemoBsFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("BS"), QStringLiteral("2024/25"));
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("B10", QString::fromUtf8("Berufsschule, Jahrgangsstufe 10"), {"K", "EV", "ETH", "D", "SP"});
    KlassenSatz* k = b.klasse(QStringLiteral("10K"), 10);
    k->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
    SchuelerSatz* s = b.schueler(QStringLiteral("10K"), QStringLiteral("Ebert"), QStringLiteral("Nina"), "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("B10")));
}

QList<DemoBemerkung> DemoBsBemerkungen()
{
    return {};
}

} // namespace velto

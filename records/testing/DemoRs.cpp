// Demo data set of a Realschule (RS).
#include "records/testing/DemoDatensatz.h"

namespace velto {

void DemoRsFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("RS"), QStringLiteral("2024/25"));
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("R07", QString::fromUtf8("Realschule, Jahrgangsstufe 7"), {"K", "EV", "ETH", "D", "E", "M", "SP", "MU", "KU"});
    KlassenSatz* k = b.klasse(QStringLiteral("7a"), 7);
    k->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
    SchuelerSatz* s = b.schueler(QStringLiteral("7a"), QStringLiteral("Conrad"), QStringLiteral("Jana"), "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("R07")));
}

QList<DemoBemerkung> DemoRsBemerkungen()
{
    return {};
}

} // namespace velto

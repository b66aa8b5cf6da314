// Demo data set of a Gymnasium (GY).
#include "records/testing/DemoDatensatz.h"

namespace velto {

void DemoGyFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("GY"), QStringLiteral("2024/25"));
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("Y08", QString::fromUtf8("Gymnasium, Jahrgangsstufe 8"), {"K", "EV", "ETH", "D", "E", "F", "M", "SP", "MU", "KU"});
    KlassenSatz* k = b.klasse(QStringLiteral("8b"), 8);
    k->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
    SchuelerSatz* s = b.schueler(QStringLiteral("8b"), QStringLiteral("Dietrich"), QStringLiteral("Lea"), "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("Y08")));
}

QList<DemoBemerkung> DemoGyBemerkungen()
{
    return {};
}

} // namespace velto

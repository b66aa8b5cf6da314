// Demo data set of a primary and middle school in the school year 2013/14: the earlier cohort,
// whose grades 3 and 4 have entry windows of their own.
#include "records/testing/DemoDatensatz.h"

namespace velto {

void DemoVsFruehFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("VS"), QStringLiteral("2013/14"));
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("G34", QString::fromUtf8("Grundschule, Jahrgangsstufen 3 und 4"), {"K", "EV", "ETH", "D", "M", "HSU", "E", "SP", "MU", "KU", "WTG"});
    KlassenSatz* k = b.klasse(QStringLiteral("3a"), 3);
    k->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Eva Brandt"));
    SchuelerSatz* s = b.schueler(QStringLiteral("3a"), QStringLiteral("Albrecht"), QStringLiteral("Clara"), "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("G34")));
}

QList<DemoBemerkung> DemoVsFruehBemerkungen()
{
    return {};
}

} // namespace velto

#pragma once
// Every entry window type of every demo set, each opened once through "Zeugnisse" ->
// "Erfassen/Ändern" for the first pupil whose window it is: the ground of the tests that look
// at each window type as a teacher meets it.
#include "DemoUmgebung.h"
#include "ErfassenImMenue.h"
#include "app/Programm.h"
#include "entry/common/Vorschau.h"
#include "entry/common/ui/EingabeFenster.h"
#include "records/dienste/Klassen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <functional>

namespace velto::testing {

// A demo set with the program's services; the preview only counted.
struct DemoFensterUmgebung : DemoUmgebung {
    explicit DemoFensterUmgebung(const QString& ordner) : DemoUmgebung(ordner)
    {
        ProgrammDiensteEinrichten(g);
        setVorschauDienst([this](VlGlobal&, const VorschauAuftrag&) {
            ++vorschauen;
            return qint16(0);
        });
    }
    int vorschauen = 0;
};

// The data rows: per demo set (column "ordner") its entry window types (column "fenster").
inline void DemoFensterZeilen()
{
    QTest::addColumn<QString>("ordner");
    QTest::addColumn<QStringList>("fenster");
    QTest::newRow("Demodaten") << "Demodaten"
                               << QStringList{"ZeugnJ", "Zeugnis_G_UZ4", "Zeugnis_G_ZZ12_JZ1", "Zeugnis_G_ZZ3_JZ34"};
    QTest::newRow("VS_2013") << "Demodaten_VS_2013" << QStringList{"Info_4", "ZeugnGJ", "ZeugnGJ3", "ZeugnGU4"};
    QTest::newRow("SVS") << "Demodaten_SVS" << QStringList{"ZeugnGB", "ZeugnGJ1", "ZeugnGW", "ZeugnLB3", "ZeugnLB57"};
    QTest::newRow("RS") << "Demodaten_RS" << QStringList{"ZeugnJ"};
    QTest::newRow("GY") << "Demodaten_GY" << QStringList{"ZeugnJ"};
    QTest::newRow("BS") << "Demodaten_BS" << QStringList{"ZeugnJ"};
}

// The test of a data row of DemoFensterZeilen: each window type of the row's set opened once,
// for the first pupil (class by class) whose window it is, and left after `pruefen` has
// collected its findings in `fehler`. Fails unless exactly the row's types came, and then
// naming every finding.
using FensterPruefung = std::function<void(DemoFensterUmgebung& u, EingabeFenster* f, const QString& ordner,
                                           QStringList& fehler)>;
inline void JedeFensterartPruefen(const FensterPruefung& pruefen)
{
    QFETCH(QString, ordner);
    QFETCH(QStringList, fenster);
    DemoFensterUmgebung u(ordner);
    QVERIFY(u.bereit);
    QStringList fehler;
    TextListe klassen;
    KlassenInListe(u.g, klassen);
    QStringList gesehen;
    for (int k = 1; k <= klassen.anzahl() && gesehen.size() < fenster.size(); ++k) {
        TextListe liste;
        QVERIFY(SchuelerInListe(u.g, k, liste));
        for (int pos = 1; pos <= liste.anzahl() && gesehen.size() < fenster.size(); ++pos)
            ImFensterDesSchuelers(u, k, pos, [&](EingabeFenster* f) {
                if (!gesehen.contains(f->objectName())) {
                    gesehen << f->objectName();
                    pruefen(u, f, ordner, fehler);
                }
                f->beenden();
            });
    }
    gesehen.sort();
    fenster.sort();
    QCOMPARE(gesehen, fenster);
    QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
}

// The screen these tests run on: a small laptop's.
inline void LaptopBildschirmPruefen()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest"));
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
}

// A control's name for a finding; its class where it has none.
inline QString FensterName(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(keins)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The page of the window that holds `w`, -1 for the header and footer.
inline int SeiteVon(EingabeFenster* f, const QWidget* w)
{
    auto* seiten = f->findChild<QStackedWidget*>();
    for (int n = 0; seiten && n < seiten->count(); ++n)
        if (seiten->widget(n)->isAncestorOf(w))
            return n;
    return -1;
}

} // namespace velto::testing

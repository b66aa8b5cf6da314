// The secondary window through the main menu, offscreen, on the demo sets whose pupils it
// serves: "Zeugnisse" -> "Erfassen/Ändern", a pupil chosen in the selection box opens ZeugnJ
// with the pupil's report kind; a grade changed there is saved into the record and shown
// again when the pupil is opened anew.
#include "DemoUmgebung.h"
#include "MenueErfassen.h"
#include "app/Programm.h"
#include "entry/secondary/ui/ZeugnJFenster.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace velto;

class TestZeugnJHauptmenue : public QObject {
    Q_OBJECT

    struct Umgebung : velto::testing::DemoUmgebung {
        explicit Umgebung(const char* ordner) : DemoUmgebung(QString::fromLatin1(ordner)) { ProgrammDiensteEinrichten(g); }
    };

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    void oeffnetUndSpeichert_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("titel");
        QTest::newRow("Realschule") << "Demodaten_RS" << "7a" << "Jahreszeugnis";
        QTest::newRow("Gymnasium") << "Demodaten_GY" << "8b" << "";
        QTest::newRow("Berufsschule") << "Demodaten_BS" << "11E" << "";
        QTest::newRow("Mittelschule") << "Demodaten" << "7M" << "";
    }

    void oeffnetUndSpeichert()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, klasse);
        QFETCH(QString, titel);
        Umgebung u(ordner.toLatin1().constData());
        QVERIFY(u.bereit);
        QString note;
        const QString name = velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, 1, [&](ZeugnJFenster* f) {
            if (!titel.isEmpty())
                QCOMPARE(f->windowTitle(), titel);
            // The first grade box takes another grade.
            QLineEdit* box = f->note(0);
            QVERIFY(box);
            note = box->text() == QLatin1String("3") ? QStringLiteral("2") : QStringLiteral("3");
            f->activateWindow();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, note);
            QTest::keyClick(box, Qt::Key_Tab);
        });
        QCOMPARE(name, QStringLiteral("ZeugnJ"));
        for (const MessageRequest& m : u.dialoge->messages())
            qWarning() << m.title << m.text;
        QVERIFY(u.dialoge->messages().isEmpty());
        if (note.isEmpty())
            return;
        QString wieder;
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, 1, [&](ZeugnJFenster* f) {
            wieder = f->note(0)->text();
        });
        QCOMPARE(wieder, note);
    }
};

QTEST_MAIN(TestZeugnJHauptmenue)
#include "test_zeugnj_hauptmenue.moc"

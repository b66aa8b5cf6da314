// The secondary window through the main menu, offscreen, on the demo sets whose pupils it
// serves: "Zeugnisse" -> "Erfassen/Ändern", a pupil chosen in the selection box opens ZeugnJ
// with the pupil's report kind; a grade changed there is saved into the record and shown
// again when the pupil is opened anew.
#include "../common/Layoutpruefung.h"
#include "DemoUmgebung.h"
#include "MenueErfassen.h"
#include "app/Programm.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "platform/richtext/ui/TextControl.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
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

    // Gymnasium, grade 10: a new grade of a language rebuilds the lower remark's pre-fill at
    // once, the line of that language with it, not only when the pupil is opened again.
    void sprachnoteErneuertUntereBemerkung()
    {
        Umgebung u("Demodaten_GY");
        QVERIFY(u.bereit);
        QString vorher, nachher, wieder;
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "10a", 1, [&](ZeugnJFenster* f) {
            QLineEdit* englisch = nullptr;
            for (int i = 0; i < 30 && !englisch; ++i)
                if (auto* l = f->findChild<QLabel*>(QStringLiteral("N0tName_%1").arg(i)); l && l->text().trimmed() == "E")
                    englisch = f->note(i);
            QVERIFY(englisch);
            QVERIFY(englisch->text() != QLatin1String("5"));
            vorher = f->untereBem()->control()->text();
            f->activateWindow();
            englisch->setFocus();
            englisch->selectAll();
            QTest::keyClicks(englisch, "5");
            QTest::keyClick(englisch, Qt::Key_Tab);
            nachher = f->untereBem()->control()->text();
        });
        QVERIFY(u.dialoge->messages().isEmpty());
        // With a 5 the pupil no longer reaches the English level the line names.
        QVERIFY2(vorher.contains(QStringLiteral("\nEnglisch: ")), qPrintable(vorher));
        QVERIFY2(!nachher.contains(QStringLiteral("\nEnglisch: ")), qPrintable(nachher));
        QVERIFY(nachher.contains(QString::fromUtf8("\nFranzösisch: ")));
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "10a", 1, [&](ZeugnJFenster* f) {
            wieder = f->untereBem()->control()->text();
        });
        // What the window showed at once is what it shows when opened anew.
        QCOMPARE(nachher, wieder);
    }

    // An over-full lower remark shows its warning picture beside its space label, in the
    // window's arrangement of the panels, over nothing else.
    void warnbildDerUnterenBemerkung()
    {
        Umgebung u("Demodaten_RS");
        QVERIFY(u.bereit);
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "7a", 1, [&](ZeugnJFenster* f) {
            Bemerkungsfeld* unten = f->untereBem();
            QLabel* bild = unten->warnbild();
            QVERIFY(bild);
            QVERIFY(!bild->isVisible());
            const QString alt = unten->control()->text();
            unten->control()->setText(QStringLiteral("Sie hat regelmäßig am Wahlunterricht teilgenommen. ").repeated(40));
            // The pre-filled block is read-only: its space is shown as the window shows it.
            QVERIFY(!unten->platzAnzeigen());
            QVERIFY(bild->isVisible());
            QApplication::processEvents();
            const QRect b(bild->mapTo(f, QPoint(0, 0)), bild->size());
            auto* label = f->findChild<QLabel*>(QStringLiteral("Label0"));
            QVERIFY(!b.intersects(QRect(label->mapTo(f, QPoint(0, 0)), label->size())));
            QVERIFY(!b.intersects(QRect(unten->control()->mapTo(f, QPoint(0, 0)), unten->control()->size())));
            QVERIFY(b.left() > QRect(label->mapTo(f, QPoint(0, 0)), label->size()).left());
            unten->control()->setText(alt);
            QVERIFY(unten->platzAnzeigen());
            QVERIFY(!bild->isVisible());
        });
    }

    // A vocational leaving certificate: "mittlerer Schulabschluß" shows the English grade and
    // remark under their caption, each readable; another choice hides them again.
    void englischImAbschlussvermerk()
    {
        Umgebung u("Demodaten_BS");
        QVERIFY(u.bereit);
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "12E", 1, [&](ZeugnJFenster* f) {
            auto* mittlerer = f->findChild<QRadioButton*>(QStringLiteral("Vermerk_2"));
            auto* englisch = f->findChild<QWidget*>(QStringLiteral("pctEnglBSA"));
            QVERIFY(mittlerer && englisch && mittlerer->isVisible());
            mittlerer->click();
            QApplication::processEvents();
            QVERIFY(englisch->isVisible());
            QLabel* titel = englisch->findChild<QLabel*>();
            QVERIFY(titel);
            QCOMPARE(titel->text(), QStringLiteral("ggf. Engl.-Note und Bemerk."));
            for (const QString& fehler : velto::test::Layoutfehler(englisch->window(), englisch->screen()->size()))
                QVERIFY2(!fehler.contains(QStringLiteral("pctEnglBSA")) && !fehler.contains(QStringLiteral("Engl.-Note"))
                             && !fehler.contains(QStringLiteral("txtEnglN")) && !fehler.contains(QStringLiteral("txtZBemE")),
                         qPrintable(fehler));
            f->findChild<QRadioButton*>(QStringLiteral("Vermerk_0"))->click();
            QVERIFY(!englisch->isVisible());
        });
    }

    // A Mittelschule pupil cannot get a transfer report: the refusal is an information (the
    // rule explained), any other refused kind an error; the kind stays.
    void abgelehnteZeugnisartMitIhremSymbol()
    {
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        QString art;
        QList<MessageRequest> meldungen;
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "7M", 1, [&](ZeugnJFenster* f) {
            art = f->zeugnisartFeld()->text();
            f->activateWindow();
            for (const char* neu : {"U", "X"}) {
                f->zeugnisartFeld()->setFocus();
                QTest::keyClicks(f->zeugnisartFeld(), neu);
                QCOMPARE(f->zeugnisartFeld()->text(), art);
            }
            meldungen = u.dialoge->messages();
        });
        QCOMPARE(meldungen.size(), 2);
        QCOMPARE(meldungen.at(0).title, QString::fromUtf8("Ändern der Zeugnisart!"));
        QCOMPARE(meldungen.at(0).icon, MsgIcon::Information);
        QCOMPARE(meldungen.at(1).title, QString::fromUtf8("Ändern der Zeugnisart"));
        QCOMPARE(meldungen.at(1).icon, MsgIcon::Critical);
    }
};

QTEST_MAIN(TestZeugnJHauptmenue)
#include "test_zeugnj_hauptmenue.moc"

// The pupil selection box as a window: loading, class click, search with Enter, taking a
// pupil with "&OK", cancel, caption, the close box and the data-set load unloading it.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

class TestKlLstZ : public QObject {
    Q_OBJECT

    void daten(StammDaten& t)
    {
        t.b.klasse("5a", 5);
        t.b.klasse("6b", 6);
        t.b.schueler("5a", "Zander", "Tom", "M");
        t.b.schueler("5a", "Meier", "Anna", "W");
        t.b.schueler("6b", "Berg", "Eva", "W");
        t.b.schueler("6b", "Meier", "Otto", "M");
        QVERIFY(t.laden());
    }

private slots:
    void klickSucheUndUebernahme()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        int ergebnis = 0;
        imDialog<KlLstZ>([&](KlLstZ* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Beginn bei Schüler:"));
            QCOMPARE(box->List1->count(), 2);
            QCOMPARE(box->List2->count(), 2);
            QCOMPARE(box->List2->currentRow(), 0);
            // A click on the second class lists it.
            QTest::mouseClick(box->List1->viewport(), Qt::LeftButton, {},
                              box->List1->visualItemRect(box->List1->item(1)).center());
            QCOMPARE(box->List2->item(0)->text(), QStringLiteral("Berg Eva"));
            // Enter in the name box searches, and again searches instead of taking the hit.
            box->Text1->setFocus();
            QTest::keyClicks(box->Text1, "mei");
            QTest::keyClick(box->Text1, Qt::Key_Return);
            QCOMPARE(box->List2->count(), 2);
            QCOMPARE(box->List1->currentRow(), -1);
            QTest::keyClick(box->Text1, Qt::Key_Return);
            QVERIFY(box->isVisible());
            // Second hit, taken with the mouse on "&OK": Otto Meier, second in 6b.
            box->List2->setCurrentRow(1);
            QTest::mouseClick(box->OK, Qt::LeftButton);
        });
        ergebnis = KlLstZ::Zeigen(t.g, QStringLiteral("Beginn bei Schüler:"));
        QCOMPARE(ergebnis, 1);
        QCOMPARE(t.g.KlSchuelerPos, qint16(2));
        QCOMPARE(t.g.KlSchuelerAnz, qint16(2));
        QCOMPARE(t.g.KlSchuelerSatzNr[2], qint16(4));
        QVERIFY(d->messages().isEmpty());

        // The box stays loaded: the same class and pupil, the caption kept for an empty one.
        KlLstZ* box = KlLstZ::instanz(t.g, false);
        QVERIFY(box);
        QCOMPARE(box->List1->currentRow(), 1);
        QCOMPARE(box->List2->currentRow(), 1);
        QVERIFY(box->Text1->text().isEmpty());
        imDialog<KlLstZ>([&](KlLstZ* b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("Beginn bei Schüler:"));
            // Another class clicked, then "&Abbrechen": 2, the position unchanged, the current
            // list that of the clicked class.
            b->List1->setCurrentRow(0);
            QTest::mouseClick(b->Abbrechen, Qt::LeftButton);
        });
        QCOMPARE(KlLstZ::Zeigen(t.g, QString()), 2);
        QCOMPARE(t.g.KlSchuelerPos, qint16(2));
        QCOMPARE(t.g.KlSchuelerSatzNr[1], qint16(1));
        KlLstZ::Entladen(t.g);
    }

    void meldungen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        imDialog<KlLstZ>([&](KlLstZ* box) {
            QTest::mouseClick(box->sucheButton, Qt::LeftButton);
            QCOMPARE(d->lastMessage().text, QStringLiteral("Mindestens ein Buchstabe!"));
            QCOMPARE(d->lastMessage().title, QStringLiteral("Nameneingabe"));
            box->Text1->setText("Q");
            QTest::mouseClick(box->sucheButton, Qt::LeftButton);
            QCOMPARE(d->lastMessage().text, QStringLiteral("Keinen Schüler gefunden!"));
            QTest::mouseClick(box->OK, Qt::LeftButton);
            QCOMPARE(d->lastMessage().text, QStringLiteral("Kein Schüler ausgewählt!"));
            QCOMPARE(d->lastMessage().title, QStringLiteral("Velto"));
            QVERIFY(box->isVisible());
            // Esc leaves the box without a pupil.
            QTest::keyClick(box->List2, Qt::Key_Escape);
        });
        QCOMPARE(KlLstZ::Zeigen(t.g, QString()), 2);
        QCOMPARE(d->messages().size(), 3);
        KlLstZ::Entladen(t.g);
    }

    void schliessfeldUndLadenEntladen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        imDialog<KlLstZ>([&](KlLstZ* box) {
            box->List1->setCurrentRow(1);
            box->close();
        });
        QCOMPARE(KlLstZ::Zeigen(t.g, QStringLiteral("X")), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!KlLstZ::instanz(t.g, false));

        // Loaded again: the first class. A data-set load unloads it.
        KlLstZ* box = KlLstZ::instanz(t.g);
        QCOMPARE(box->List1->currentRow(), 0);
        QCOMPARE(box->windowTitle(), QStringLiteral("Schülerauswahl"));
        QPointer<KlLstZ> p = box;
        LadeDaten(t.g);
        QVERIFY(p.isNull());
        QVERIFY(!KlLstZ::instanz(t.g, false));
    }

    // Windows that move the current pupil set the box's selection while it is hidden; the
    // next showing starts there.
    void auswahlVonAussen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        KlLstZ* box = KlLstZ::instanz(t.g);
        box->modell().setSchuelerAuswahl(1);
        imDialog<KlLstZ>([&](KlLstZ* b) {
            QCOMPARE(b->List2->currentRow(), 1);
            QTest::keyClick(b->List2, Qt::Key_Return);
        });
        QCOMPARE(KlLstZ::Zeigen(t.g, QString()), 1);
        QCOMPARE(t.g.KlSchuelerPos, qint16(2));
        KlLstZ::Entladen(t.g);
    }
};

QTEST_MAIN(TestKlLstZ)
#include "test_klstz.moc"

// Every master-data window opened through the entry point the main menu uses, on a copy of
// the demo data set, and closed again: the commands run without a message.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "masterdata/ui/Stammdaten.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/testing/DemoDatensatz.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

// One data set serves every slot: the demo data is loaded once, and changes made by one slot stay
// for the slots after it.
class TestDemo : public QObject {
    Q_OBJECT

    StammDaten t;

private slots:
    void initTestCase()
    {
        // The demo data set, written as the build writes it, in the test's own folder.
        QTemporaryDir& tmp = t.tmp;
        // The demo data set is written into a subfolder, and its files are then copied into the
        // fixture's data folder before loading.
        QVERIFY(DemoDatensatzAnlegen(tmp.path() + "/demo/"));
        const QString demo = tmp.path() + "/demo/Demodaten/";
        for (const QString& n : QDir(demo).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo + n, t.daten + n));
        QCOMPARE(LadeDaten(t.g), LadeErgebnis::Geladen);
        // At least two classes are needed for the class and pupil windows to have something to
        // move through.
        QVERIFY(t.g.KlVerzAnzahl > 1);
    }

    void schuldaten()
    {
        ScriptedDialogsGuard d;
        // The handler for the window is set up before the command runs, since the command blocks
        // while its window is modal.
        imDialog<F_Schule>([](F_Schule* f) {
            QVERIFY(!f->cFieldData[1]->text().isEmpty());
            QTest::mouseClick(f->Abbrechen, Qt::LeftButton);
        });
        QVERIFY(F_Schule::Zeigen(t.g));
        QVERIFY(d->messages().isEmpty());
    }

    void klassen()
    {
        ScriptedDialogsGuard d;
        imDialog<KlaBox>([](KlaBox* b) {
            QTest::mouseClick(b->Ok, Qt::LeftButton);
            // The handlers are nested because each window opens from within the one before; the
            // inner box handler is set before CloseButton is clicked.
            imDialog<F_Klassen>([](F_Klassen* f) {
                QTest::mouseClick(f->LastButton, Qt::LeftButton);
                imDialog<KlaBox>([](KlaBox* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
                QTest::mouseClick(f->CloseButton, Qt::LeftButton);
            });
        });
        QVERIFY(KlassenBefehl(t.g));
        QVERIFY(d->messages().isEmpty());
    }

    void schueler()
    {
        ScriptedDialogsGuard d;
        imDialog<KlLstZ>([](KlLstZ* b) {
            QVERIFY(b->List2->count() > 0);
            QTest::mouseClick(b->OK, Qt::LeftButton);
            imDialog<F_SchueP>([](F_SchueP* f) {
                QTest::mouseClick(f->NextButton, Qt::LeftButton);
                imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
                QTest::mouseClick(f->CloseButton, Qt::LeftButton);
            });
        });
        QVERIFY(SchuelerBefehl(t.g));
        // OK takes the first pupil of the list and NextButton moves on by one, so position 2 is
        // left current.
        QCOMPARE(t.g.KlSchuelerPos, qint16(2));
        QVERIFY(d->messages().isEmpty());
        // Report entry shows the same box with its caption.
        imDialog<KlLstZ>([](KlLstZ* b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("Beginn bei Schüler:"));
            QCOMPARE(b->List2->currentRow(), 1);
            QTest::mouseClick(b->Abbrechen, Qt::LeftButton);
        });
        // Cancelling the box makes Zeigen return 2.
        QCOMPARE(KlLstZ::Zeigen(t.g, QStringLiteral("Beginn bei Schüler:")), 2);
        // Return presses the button that has the focus, as on Windows: on "&Abbrechen" it
        // cancels, it does not take the pupil through the default "&OK".
        const struct {
            // Each case names the control that gets the focus before Return and the result Zeigen
            // must give: 2 on the cancel button, 1 on the list.
            QWidget* (*fokus)(KlLstZ*);
            int ergebnis;
        } returnAuf[] = {{[](KlLstZ* b) -> QWidget* { return b->Abbrechen; }, 2},
                         {[](KlLstZ* b) -> QWidget* { return b->List2; }, 1}};
        for (const auto& fall : returnAuf) {
            imDialog<KlLstZ>([&fall](KlLstZ* b) {
                b->List2->setCurrentRow(0);
                QWidget* w = fall.fokus(b);
                // The focus is set with a tab reason, as when moving there by keyboard.
                w->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w, Qt::Key_Return);
                QVERIFY(!b->isVisible());
            });
            QCOMPARE(KlLstZ::Zeigen(t.g, QStringLiteral("Beginn bei Schüler:")), fall.ergebnis);
        }
        // The box stays loaded between showings, so it is unloaded at the end.
        KlLstZ::Entladen(t.g);
    }

    void faecherUndSchluessel()
    {
        ScriptedDialogsGuard d;
        imDialog<FaecherForm>([](FaecherForm* f) {
            QVERIFY(f->Bearbeitungsmodus());
            QTest::mouseClick(f->NextButton, Qt::LeftButton);
            QTest::mouseClick(f->CloseButton, Qt::LeftButton);
        });
        QVERIFY(FaecherForm::Zeigen(t.g));
        imDialog<SchlForm>([](SchlForm* f) {
            QVERIFY(f->Bearbeitungsmodus());
            QTest::mouseClick(f->LastButton, Qt::LeftButton);
            QTest::mouseClick(f->CloseButton, Qt::LeftButton);
        });
        SchlForm::Zeigen(t.g);
        // The key form had keys to work through, so the moves above ran on a non-empty key file.
        QVERIFY(t.g.SCHL.Anzahl > 0);
        QVERIFY(d->messages().isEmpty());
    }
};

QTEST_MAIN(TestDemo)
#include "test_demo.moc"

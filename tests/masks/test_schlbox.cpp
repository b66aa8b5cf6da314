// The key pick list under the offscreen platform: preselection, choice, cancel, the close
// box and an empty list, and the pick list opened by F1 through the installed hook.
#include "common/ModalFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"
#include "records/ui/Schlbox.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velto;
using namespace velto::test;

// Each slot builds its own VlGlobal and mask, so no state passes between tests; Schlbox reads the
// mask from g and opens on the list of field g.AktFeldNr, with the value given to its constructor
// as the current value.
class TestSchlbox : public QObject {
    Q_OBJECT

private:
    // Field 1: subject-kind letters (built-in list 103, " INEMAF"); field 2: a category
    // without entries.
    void maske(VlGlobal& g)
    {
        // Field 1 offers seven entries in the order blank, I, N, E, M, A, F, so row numbers below
        // count from the blank: E is row 3, A is row 5 and F is row 6.
        g.MaskenFelder = {MaskenFeldAusText("Art/0/1/0/0/0/0/103"), MaskenFeldAusText("Leer/0/2/0/0/0/0/150")};
    }

private slots:
    void preselectsTheCurrentValue()
    {
        VlGlobal g;
        maske(g);
        g.AktFeldNr = 1;
        Schlbox box(g, "E");
        QCOMPARE(box.windowTitle(), QStringLiteral("Schlüsselauswahl"));
        QCOMPARE(box.List1->count(), 7);
        // "E" is found at row 3, so loading selects that row and sets rueckgabe() to 0 before any
        // user action.
        QCOMPARE(box.List1->currentRow(), 3);
        QVERIFY(box.List1->item(3)->isSelected());
        QCOMPARE(box.rueckgabe(), qint16(0));
        QVERIFY(box.Command1->isEnabled());
        QVERIFY(box.Command1->isDefault());
        QCOMPARE(box.Command1->text(), QStringLiteral("&Auswählen"));
        QCOMPARE(box.Command2->text(), QStringLiteral("&Nicht auswählen"));
        QVERIFY(box.List1->font().fixedPitch());
    }

    void valueNotInTheListSelectsTheFirstEntry()
    {
        VlGlobal g;
        maske(g);
        g.AktFeldNr = 1;
        // "X" is in no row: the first row is made current and rueckgabe() starts at 1, meaning
        // nothing is taken yet.
        Schlbox box(g, "X");
        QCOMPARE(box.List1->currentRow(), 0);
        QCOMPARE(box.rueckgabe(), qint16(1));
    }

    void chooseWithTheButtonReturnAndDoubleClick()
    {
        // weg 0 clicks the choose button, weg 1 presses Return in the list and weg 2 double-clicks
        // the item; all three must accept the same way.
        for (int weg = 0; weg < 3; ++weg) {
            VlGlobal g;
            maske(g);
            g.AktFeldNr = 1;
            Schlbox box(g, "X");
            box.show();
            // Mouse and key events only reach a window that is shown and exposed, so each way
            // waits for that first.
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.List1->setCurrentRow(5);
            if (weg == 0) {
                QTest::mouseClick(box.Command1, Qt::LeftButton);
            } else if (weg == 1) {
                box.List1->setFocus();
                QTest::keyClick(box.List1, Qt::Key_Return);
            } else {
                const QRect r = box.List1->visualItemRect(box.List1->item(5));
                // an item view takes a double-click after a first click on the item
                QTest::mouseClick(box.List1->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(box.List1->viewport(), Qt::LeftButton, {}, r.center());
            }
            QVERIFY2(box.rueckgabe() == 0, qPrintable(QString::number(weg)));
            // Row 5 holds "A", so wert() returns the chosen entry in place of the "X" the box
            // opened with.
            QCOMPARE(box.wert(), QStringLiteral("A"));
            QVERIFY(!box.isVisible());
            QCOMPARE(box.result(), int(QDialog::Accepted));
        }
    }

    void cancelWithTheButtonAndEsc()
    {
        for (int weg = 0; weg < 2; ++weg) {
            VlGlobal g;
            maske(g);
            g.AktFeldNr = 1;
            // Starting from a found value shows that cancelling resets rueckgabe() to 1 even after
            // loading had set it to 0.
            Schlbox box(g, "E"); // found: loading set Rueckgabe 0
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.List1->setCurrentRow(1);
            if (weg == 0)
                QTest::mouseClick(box.Command2, Qt::LeftButton);
            else
                QTest::keyClick(box.List1, Qt::Key_Escape);
            QCOMPARE(box.rueckgabe(), qint16(1));
            // Row 1 ("I") was selected, yet cancelling keeps the value the box opened with.
            QCOMPARE(box.wert(), QStringLiteral("E"));
            QVERIFY(!box.isVisible());
        }
    }

    // Closing through the window's close box neither accepts nor cancels, so rueckgabe() and
    // wert() keep whatever loading set.
    void closeBoxLeavesWhatLoadingSet()
    {
        // Current value in the list: Rueckgabe stays 0 and wert() still holds the value,
        // whatever entry is selected.
        {
            VlGlobal g;
            maske(g);
            g.AktFeldNr = 1;
            Schlbox box(g, "N");
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.List1->setCurrentRow(6);
            QVERIFY(box.close());
            QCOMPARE(box.rueckgabe(), qint16(0));
            QCOMPARE(box.wert(), QStringLiteral("N"));
        }
        // Not in the list: Rueckgabe stays 1.
        {
            VlGlobal g;
            maske(g);
            g.AktFeldNr = 1;
            Schlbox box(g, "Q");
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QVERIFY(box.close());
            QCOMPARE(box.rueckgabe(), qint16(1));
            QCOMPARE(box.wert(), QStringLiteral("Q"));
        }
    }

    void emptyListDisablesChoosing()
    {
        VlGlobal g;
        maske(g);
        // Field 2 has category 150, which yields no entries, so the box opens empty with
        // rueckgabe() at 1.
        g.AktFeldNr = 2;
        Schlbox box(g, "AB");
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.List1->count(), 0);
        QVERIFY(box.List1->selectedItems().isEmpty());
        QVERIFY(!box.Command1->isEnabled());
        QCOMPARE(box.rueckgabe(), qint16(1));
        // Return does not take anything either.
        QTest::keyClick(box.List1, Qt::Key_Return);
        QCOMPARE(box.rueckgabe(), qint16(1));
        QCOMPARE(box.wert(), QStringLiteral("AB"));
    }

    void fieldHelpShowsTheInstalledPickList()
    {
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        maske(g);
        // After SchlboxInstallieren, FeldHilfe opens the real Schlbox as a modal dialog; imDialog
        // runs the lambda on it once it appears and picks row 4 ("M") with the choose button.
        SchlboxInstallieren(g);
        imDialog<Schlbox>([](Schlbox* box) {
            QCOMPARE(box->List1->currentRow(), 2); // "N" preselected
            box->List1->setCurrentRow(4);
            box->Command1->click();
        });
        QString wert = "N";
        // FeldHilfe returns 0 for the taken entry and writes "M" back into wert.
        QCOMPARE(FeldHilfe(g, QStringLiteral("HTEST.DAT"), 1, wert), qint16(0));
        QCOMPARE(wert, QStringLiteral("M"));
        QVERIFY(dlg->messages().isEmpty());
        // No modal widget may remain once FeldHilfe returns, so the dialog must have closed.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// QTEST_MAIN supplies main(), creating the application object the widgets need and running every
// private slot in turn.
QTEST_MAIN(TestSchlbox)
#include "test_schlbox.moc"

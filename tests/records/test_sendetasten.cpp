// The key sender moves the focus to the next field once the current handler has returned.
#include "records/ui/SendeTasten.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace velto;

// Each test builds a fresh three-field form, waits until focus settles on the first field, then
// sends key text through SendeTasten and checks where focus ends up.
class TestSendeTasten : public QObject {
    Q_OBJECT

private:
    // The layout parents the three fields to w, so they are destroyed with the form. Showing and
    // activating the window lets focus changes take effect, and QTRY_COMPARE waits because
    // activation happens asynchronously.
    struct Form {
        QWidget w;
        QLineEdit* a;
        QLineEdit* b;
        QLineEdit* c;
        Form()
        {
            auto* l = new QVBoxLayout(&w);
            a = new QLineEdit;
            b = new QLineEdit;
            c = new QLineEdit;
            l->addWidget(a);
            l->addWidget(b);
            l->addWidget(c);
            w.show();
            QApplication::setActiveWindow(&w);
            a->setFocus();
        }
    };

private slots:
    // Tab sent from inside textEdited must not move focus before the handler returns. The typed 5
    // stays in a, and b receives no character.
    void tabMovesFocusAfterHandler()
    {
        Form f;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.a));
        // The one-key entry: the handler sends Tab while it still runs.
        QObject::connect(f.a, &QLineEdit::textEdited, f.a, [&] {
            SendeTasten("{TAB}");
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.a)); // not yet
        });
        QTest::keyClick(f.a, Qt::Key_5);
        QCOMPARE(f.a->text(), QString("5"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.b));
        QCOMPARE(f.b->text(), QString()); // nothing typed into the next field
    }

    void caseOfNameDoesNotMatter()
    {
        Form f;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.a));
        // Key names inside braces are matched regardless of case.
        SendeTasten("{Tab}");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.b));
    }

    // The disabled field b takes no focus, so Tab passes it and lands on c.
    void skipsFieldsThatTakeNoTab()
    {
        Form f;
        f.b->setEnabled(false);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.a));
        SendeTasten("{TAB}");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.c));
    }

    // Unknown braced names, plain letters, modifier symbols and an unclosed brace move no focus
    // and type nothing. qWait(20) lets any queued events run before the checks.
    void otherKeysAreIgnored()
    {
        Form f;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.a));
        SendeTasten("{F12}x{BACKSPACE}+%^{");
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.a));
        QCOMPARE(f.a->text(), QString());
    }
};

QTEST_MAIN(TestSendeTasten)
#include "test_sendetasten.moc"

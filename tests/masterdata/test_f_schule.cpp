// The school record editor as a window: showing, "&schließen" storing what the editor owns,
// "&abbrechen" storing the boxes as every close does, the key text of a sex box and Return moving on.
#include "StammFixture.h"
#include "masterdata/ui/F_Schule.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// Fills the school record before t.laden() reads it: the date is given as eight digits and shows
// as "01.08.2024", the key "W" shows as "weiblich", and password, access count and school type sit
// in fields that no tested box changes, so their stored values prove the editor keeps them.
void daten(StammDaten& t)
{
    SchulSatz& s = t.b.schule();
    s.setText(SchulSatz::S_SCHULART, "RS");
    s.setText(SchulSatz::S_AMTL_BEZ1, "Realschule Au");
    s.setText(SchulSatz::S_ZEUGNISDATUM, "01082024");
    s.setText(SchulSatz::S_GESCHL_UNTERZ1, "W");
    s.setText(SchulSatz::S_PASSWORT, "geh");
    s.setZahl(SchulSatz::S_ZUGRIFFE, 3);
    s.setText(SchulSatz::S_UNTERSCHRIFT, " ");
}

// Types over the box's whole content: the focus makes the key clicks reach this box, and selectAll
// makes the typed text replace the old text instead of being inserted into it.
void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class TestFSchule : public QObject {
    Q_OBJECT
private slots:
    void zeigenUndSchliessen()
    {
        // The guard records every message box in d instead of showing it, so nothing blocks and
        // each test can check what was said.
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        // The order is needed: records built, files loaded, mask loaded, then the form is
        // constructed.
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKSCHU"));
        F_Schule f(t.g);
        f.show();
        // Waiting for the active window lets focus and key events reach the boxes.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Schuldaten"));
        // Showing the editor also sets the global help file.
        QCOMPARE(t.g.HilfeDatei, QStringLiteral("HSCHU.DAT"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("Realschule Au"));
        QCOMPARE(f.cFieldData[5]->text(), QStringLiteral("01.08.2024"));
        QCOMPARE(f.EntSchlLbl[0]->text().trimmed(), QStringLiteral("weiblich"));
        QVERIFY(!f.Schulleitung->isChecked());
        QVERIFY(!f.Klassenleitung->isChecked());

        // Return in the last sex box goes to the school number.
        f.cFieldData[20]->setFocus();
        // Return in box 20 wraps round to box 0 instead of leaving the form.
        QTest::keyClick(f.cFieldData[20], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);

        tippen(f.cFieldData[1], "  Realschule Berg  ");
        tippen(f.cFieldData[11], "M");
        // Return checks the key "M" and writes its text into the second sex label at once.
        QTest::keyClick(f.cFieldData[11], Qt::Key_Return);
        QCOMPARE(f.EntSchlLbl[1]->text().trimmed(), QStringLiteral("männlich"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("Realschule Berg"));
        // A cleared date is stored as eight blanks.
        f.cFieldData[5]->clear();
        f.Klassenleitung->setChecked(true);
        // "&schließen" stores the boxes and the check box; the password comes back padded to five
        // characters, and count and school type keep the values from daten().
        QTest::mouseClick(f.Schliessen, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        const SchulSatz s = t.satz<SchulSatz>("ALDATZ.DAT", 1);
        QCOMPARE(s.wert(SchulSatz::S_AMTL_BEZ1), QStringLiteral("Realschule Berg"));
        QCOMPARE(s.text(SchulSatz::S_GESCHL_UNTERZ2), QStringLiteral("M"));
        QCOMPARE(s.text(SchulSatz::S_ZEUGNISDATUM), QString(8, ' '));
        QCOMPARE(s.bytes(SchulSatz::S_UNTERSCHRIFT), QByteArray(1, '\x01'));
        QCOMPARE(s.text(SchulSatz::S_PASSWORT), QStringLiteral("geh  "));
        QCOMPARE(s.zahl(SchulSatz::S_ZUGRIFFE), 3);
        QCOMPARE(s.wert(SchulSatz::S_SCHULART), QStringLiteral("RS"));
        // The global current school must hold exactly the bytes just written.
        QCOMPARE(t.g.AktSchule.roh(), s.roh());
        QVERIFY(d->messages().isEmpty());
    }

    // "&abbrechen" stores the edits just as "&schließen" does.
    void abbrechenSpeichert()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKSCHU"));
        F_Schule f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        tippen(f.cFieldData[1], "Anders");
        f.Schulleitung->setChecked(true);
        QTest::mouseClick(f.Abbrechen, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        const SchulSatz s = t.satz<SchulSatz>("ALDATZ.DAT", 1);
        QCOMPARE(s.wert(SchulSatz::S_AMTL_BEZ1), QStringLiteral("Anders"));
        // The one byte of S_UNTERSCHRIFT differs here from the first test, where the other check
        // box was ticked.
        QCOMPARE(s.bytes(SchulSatz::S_UNTERSCHRIFT), QByteArray(1, '\x0a'));
        QCOMPARE(t.g.AktSchule.roh(), s.roh());

        // Nothing changed: the file is not written.
        const QByteArray vorher = t.bytes("ALDATZ.DAT");
        F_Schule f2(t.g);
        f2.show();
        QVERIFY(QTest::qWaitForWindowActive(&f2));
        // Escape closes the form; with no edits the file keeps its bytes, so nothing is written.
        QTest::keyClick(&f2, Qt::Key_Escape);
        QVERIFY(!f2.isVisible());
        QCOMPARE(t.bytes("ALDATZ.DAT"), vorher);
        QVERIFY(d->messages().isEmpty());
    }

    // Text that is not a valid school year gives an "Eingabefehler" message and empties the box,
    // so closing stores seven blanks.
    void falscheEingabe()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKSCHU"));
        F_Schule f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        tippen(f.cFieldData[4], "2024-25");
        QTest::keyClick(f.cFieldData[4], Qt::Key_Return);
        QCOMPARE(d->lastMessage().title, QStringLiteral("Eingabefehler"));
        QCOMPARE(f.cFieldData[4]->text(), QString());
        QTest::mouseClick(f.Schliessen, Qt::LeftButton);
        QCOMPARE(t.satz<SchulSatz>("ALDATZ.DAT", 1).text(SchulSatz::S_SCHULJAHR), QString(7, ' '));
    }
};

QTEST_MAIN(TestFSchule)
#include "test_f_schule.moc"

// The binding of a window's boxes to the mask: the old value and the changed flag, the
// check on leaving a box, F1, key texts and Return, on a small window.
#include "MaskenFixture.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"
#include "records/ui/MaskenBindung.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velto;
using namespace velto::test;

class TestBindung : public QObject {
    Q_OBJECT

private:
    // Field 1 name (mandatory, help 1), 2 date (help 2), 3 sex (key category 1, upper case,
    // key text), 4 digits 1-6 (no help number), 5 a multi-line text (help 5).
    struct Fenster {
        Programmordner prg;
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        SkriptSchlbox schlbox;
        QWidget w;
        QLineEdit* box[4];
        QPlainTextEdit* text;
        QLabel* label;
        QPushButton* knopf;
        MaskenBindung* bindung;

        explicit Fenster(const MaskenBindung::Optionen& opt = {})
        {
            g.PrgPfad = prg.pfad();
            g.Heute = [] { return QDate(2026, 3, 15); };
            g.HilfeDatei = "HTEST.DAT";
            g.MaskenFelder = {MaskenFeldAusText("Name/0/10/2/0/0/0/0/0/1"), MaskenFeldAusText("Datum/0/10/0/2/0/0/0/0/2"),
                              MaskenFeldAusText("Geschlecht/0/1/0/0/0/0/1/0/3/1/1"),
                              MaskenFeldAusText("Zahl/0/1/0/1/1/6"), MaskenFeldAusText("Text/0/20/0/0/0/0/0/0/5")};
            prg.schreibe("HMSK.dat", {"HTEST", "0", "#1", "Hilfe zum Namen", "#2", "Hilfe zum Datum", "#5",
                                      "Hilfe zum Text", "#"});
            DatensatzBauer b;
            b.schluessel("001", "M", QString::fromUtf8("männlich"));
            b.schluessel("001", "W", "weiblich");
            QTemporaryDir dat;
            b.schreiben(MitSchraegstrich(dat.path()), prg.pfad());
            LadePntSCHL(g);
            schlbox.installieren(g);

            auto* l = new QVBoxLayout(&w);
            bindung = new MaskenBindung(g, opt, &w);
            for (int i = 0; i < 4; ++i) {
                box[i] = new QLineEdit;
                l->addWidget(box[i]);
            }
            text = new QPlainTextEdit;
            l->addWidget(text);
            label = new QLabel;
            l->addWidget(label);
            knopf = new QPushButton("OK");
            l->addWidget(knopf);
            for (int i = 0; i < 4; ++i)
                bindung->binde(box[i], i + 1, i == 2 ? label : nullptr);
            bindung->binde(text, 5);
            w.show();
            QApplication::setActiveWindow(&w);
            if (!QTest::qWaitForWindowActive(&w))
                qWarning("window not active");
            // The boxes are filled before one of them gets the focus.
            knopf->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
        }

        void fokus(int i)
        {
            bindung->box(i)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
    };

private slots:
    void refusedValueGivesBackTheOldTextAndTheFocus()
    {
        Fenster f;
        f.box[0]->setText("Alt");
        f.bindung->setGeaendert(false);
        f.fokus(0);
        QCOMPARE(f.bindung->alterWert(), QStringLiteral("Alt"));
        f.box[0]->selectAll();
        QTest::keyClick(f.box[0], Qt::Key_Delete);
        QVERIFY(f.bindung->geaendert());
        f.fokus(1);
        QCOMPARE(f.dlg->messages().size(), 1);
        QCOMPARE(f.dlg->lastMessage().text, QStringLiteral("\r\n\r\nMußeingabe"));
        QCOMPARE(f.dlg->lastMessage().title, QStringLiteral("Eingabefehler"));
        QCOMPARE(f.box[0]->text(), QStringLiteral("Alt"));
        QVERIFY(!f.bindung->geaendert());
        QTRY_COMPARE(QApplication::focusWidget(), f.box[0]);
        QCOMPARE(f.bindung->alterWert(), QStringLiteral("Alt"));
    }

    // A window may fill a box with the value padded to its field's width; once the box has
    // the focus the padding is gone, so what is typed at the end (End) stays when it is left.
    void paddingIsNotShownSoTypingAtTheEndStays()
    {
        Fenster f;
        f.box[0]->setText("Anna      ");
        f.text->setPlainText(QStringLiteral("Zeile") + QString(15, u' '));
        f.bindung->setGeaendert(false);
        f.fokus(0);
        QCOMPARE(f.box[0]->text(), QStringLiteral("Anna"));
        QCOMPARE(f.bindung->alterWert(), QStringLiteral("Anna"));
        QVERIFY(!f.bindung->geaendert());
        QTest::keyClick(f.box[0], Qt::Key_End);
        QTest::keyClicks(f.box[0], "-Lena");
        f.fokus(4);
        QCOMPARE(f.box[0]->text(), QStringLiteral("Anna-Lena"));
        QCOMPARE(f.text->toPlainText(), QStringLiteral("Zeile"));
        QTest::keyClick(f.text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(f.text, "n");
        f.fokus(0);
        QCOMPARE(f.text->toPlainText(), QStringLiteral("Zeilen"));
        QVERIFY(f.dlg->messages().isEmpty());
    }

    void acceptedValueIsShownAsTheCheckLeftIt()
    {
        Fenster f;
        QSignalSpy spy(f.bindung, &MaskenBindung::wertUebernommen);
        f.fokus(1);
        QTest::keyClicks(f.box[1], "5.3.24");
        f.fokus(2);
        QVERIFY(f.dlg->messages().isEmpty());
        QCOMPARE(f.box[1]->text(), QStringLiteral("05.03.2024"));
        QVERIFY(!f.bindung->geaendert());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        // The key field: upper-cased, its key text beside it.
        QTest::keyClicks(f.box[2], "w");
        f.fokus(3);
        QCOMPARE(f.box[2]->text(), QStringLiteral("W"));
        QCOMPARE(f.label->text(), QStringLiteral("weiblich"));
        QVERIFY(f.schlbox.aufrufe.isEmpty());
        // A code that is no key opens the pick list; the code taken replaces the typing.
        f.fokus(2);
        f.schlbox.antworten.push_back(QString::fromUtf8("M männlich"));
        QTest::keyClicks(f.box[2], "x");
        f.fokus(3);
        QCOMPARE(f.schlbox.aufrufe.size(), 1);
        QCOMPARE(f.box[2]->text(), QStringLiteral("M"));
        QCOMPARE(f.label->text(), QString::fromUtf8("männlich"));
    }

    void leavingAnUnchangedBoxChecksNothing()
    {
        Fenster f;
        f.fokus(0); // empty mandatory field, nothing typed
        f.fokus(1);
        QVERIFY(f.dlg->messages().isEmpty());
        // A change made by the window (a new record's empty boxes) counts as a change.
        f.box[1]->setText("31.02.2024");
        f.fokus(2);
        QCOMPARE(f.dlg->messages().size(), 1);
        QCOMPARE(f.dlg->lastMessage().text, QStringLiteral("31.02.2024\r\n\r\nDatum !"));
        QCOMPARE(f.box[1]->text(), QString());
    }

    void f1DropsTheTypingAndShowsTheHelp()
    {
        Fenster f;
        f.box[0]->setText("Alt");
        f.fokus(0);
        QTest::keyClicks(f.box[0], "Neu");
        QTest::keyClick(f.box[0], Qt::Key_F1);
        QCOMPARE(f.dlg->messages().size(), 1);
        QCOMPARE(f.dlg->lastMessage().text, QStringLiteral("Hilfe zum Namen\r\n"));
        QCOMPARE(f.dlg->lastMessage().title, QStringLiteral("Hilfe für Feld Nr: 1"));
        QCOMPARE(f.box[0]->text(), QStringLiteral("Alt"));
        QVERIFY(!f.bindung->geaendert());
        QCOMPARE(f.g.AktFeldNr, qint16(1));
        QCOMPARE(QApplication::focusWidget(), f.box[0]);
        // Leaving now checks nothing: the help kept the old value.
        f.fokus(1);
        QCOMPARE(f.dlg->messages().size(), 1);
        // The multi-line box the same way.
        f.fokus(4);
        QTest::keyClick(f.text, Qt::Key_F1);
        QCOMPARE(f.dlg->lastMessage().title, QStringLiteral("Hilfe für Feld Nr: 5"));
    }

    void f1OnAKeyFieldTakesTheChosenKey()
    {
        Fenster f;
        f.fokus(2);
        f.schlbox.antworten.push_back(QStringLiteral("W weiblich"));
        QTest::keyClick(f.box[2], Qt::Key_F1);
        QCOMPARE(f.schlbox.aufrufe.size(), 1);
        QCOMPARE(f.box[2]->text(), QStringLiteral("W"));
        QCOMPARE(f.bindung->alterWert(), QStringLiteral("W"));
        QCOMPARE(f.label->text(), QStringLiteral("weiblich"));
        // Declined: the box keeps its value.
        f.schlbox.antworten.push_back(std::nullopt);
        QTest::keyClick(f.box[2], Qt::Key_F1);
        QCOMPARE(f.box[2]->text(), QStringLiteral("W"));
        QVERIFY(f.dlg->messages().isEmpty());
    }

    void missingHelpSectionKeepsTheWindowAndItsEdits()
    {
        Fenster f;
        f.g.HilfeDatei = "HFEHLT.DAT";
        f.fokus(1);
        QTest::keyClicks(f.box[1], "1.2.2025");
        f.fokus(0);
        QTest::keyClicks(f.box[0], "Maier");
        QTest::keyClick(f.box[0], Qt::Key_F1);
        QCOMPARE(f.dlg->messages().size(), 1);
        QCOMPARE(f.dlg->lastMessage().text, QStringLiteral("Hilfedatei nicht gefunden"));
        QVERIFY(f.w.isVisible());
        QCOMPARE(f.box[1]->text(), QStringLiteral("01.02.2025"));
        QCOMPARE(f.box[0]->text(), QString()); // the typing in the helped box is dropped, as F1 always does
        QCOMPARE(QApplication::focusWidget(), f.box[0]);
    }

    void returnMovesOn()
    {
        Fenster f;
        f.fokus(0);
        QTest::keyClick(f.box[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.box[1]);
        // A box that never takes the focus is passed over; after the last comes the first.
        f.box[2]->setFocusPolicy(Qt::NoFocus);
        QTest::keyClick(f.box[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.box[3]);
        QTest::keyClick(f.box[3], Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), f.text);
        QTest::keyClick(f.text, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.box[0]);
        QCOMPARE(f.text->toPlainText(), QString()); // no line break typed
        // Return leaves a changed box like any other move.
        QTest::keyClicks(f.box[0], "Huber");
        QTest::keyClick(f.box[0], Qt::Key_Return);
        QCOMPARE(f.box[0]->text(), QStringLiteral("Huber"));
        QVERIFY(!f.bindung->geaendert());
    }

    void buttonsCheckTheOpenBoxFirst()
    {
        Fenster f;
        f.fokus(3);
        QTest::keyClicks(f.box[3], "9");
        QVERIFY(!f.bindung->pruefeOffenesFeld());
        QCOMPARE(f.dlg->lastMessage().text, QStringLiteral("9\r\n\r\nUnzulässiger Wert"));
        QCOMPARE(f.box[3]->text(), QString());
        QTest::keyClicks(f.box[3], "4");
        QVERIFY(f.bindung->pruefeOffenesFeld());
        QCOMPARE(f.box[3]->text(), QStringLiteral("4"));
        QVERIFY(f.bindung->pruefeOffenesFeld()); // nothing changed since
    }

    void checkOfTheWindowRunsFirst()
    {
        Fenster f;
        f.box[0]->setText("5A");
        f.bindung->setGeaendert(false);
        QList<int> gerufen;
        f.bindung->setVorpruefung([&](int index, const QString& wert) {
            gerufen << index;
            return wert.trimmed() == QStringLiteral("5A");
        });
        f.fokus(0);
        QTest::keyClicks(f.box[0], "x");
        f.fokus(1);
        QCOMPARE(gerufen, QList<int>({0}));
        QCOMPARE(f.box[0]->text(), QStringLiteral("5A"));
        QVERIFY(f.dlg->messages().isEmpty()); // the window's own check tells the user itself
        QTRY_COMPARE(QApplication::focusWidget(), f.box[0]);
    }

    void withoutOldValueOnFocusTheOldValueStartsEmpty()
    {
        MaskenBindung::Optionen opt;
        opt.alterWertBeiFokus = false;
        opt.aufMaxLaengeKuerzen = false;
        Fenster f(opt);
        f.box[0]->setText("abc");
        f.bindung->setGeaendert(false);
        f.fokus(0);
        QCOMPARE(f.bindung->alterWert(), QString());
        QTest::keyClick(f.box[0], Qt::Key_F1);
        QCOMPARE(f.box[0]->text(), QString());
        // Not cut to the field's width: the whole text is checked.
        QTest::keyClicks(f.box[0], "12345678901");
        f.fokus(1);
        QCOMPARE(f.dlg->lastMessage().text, QStringLiteral("12345678901\r\n\r\nEingabe zu lang "));
    }
};

QTEST_MAIN(TestBindung)
#include "test_bindung.moc"

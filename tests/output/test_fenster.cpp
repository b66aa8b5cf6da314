// The choice window Drckwahl and the screen pager DrckScr on screen.
#include "common/Heimordner.h"
#include "common/ModalFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/ui/DrckScr.h"
#include "records/ui/Drckwahl.h"

#include <QApplication>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace velto;
using namespace velto::test;

// Each private slot is one QtTest case. QTEST_MAIN runs them in the order they are declared, and
// the Heimordner member lives for the whole run.
class FensterTest : public QObject {
    Q_OBJECT

    Heimordner heim; // the text files are proposed in ~/Zeugnisse/

private slots:
    // This slot checks the window's texts and defaults, then drives DrckwahlZeigen three times.
    // Choosing the screen and Ok returns 0 and stores EinheitBildschirm in AusgabeGeraet[1].
    // Escape returns 1, and the file choice returns 1 as well.
    void choiceWindowLooksAndAnswers()
    {
        VlGlobal g;
        ScriptedDialogsGuard dialoge;
        // The guards are declared before any window, so they outlive every window this slot opens.
        RecordingPrinterGuard drucker;
        {
            // The inner block destroys this window before DrckwahlZeigen opens its own, so only
            // one Drckwahl is around when imDialog acts.
            Drckwahl w(g);
            QCOMPARE(w.windowTitle(), QStringLiteral("Ausgabeeinheit wählen"));
            QVERIFY(w.opt_Drucker->isChecked());
            QCOMPARE(w.opt_Drucker->text(), QStringLiteral("1. Drucker"));
            QCOMPARE(w.Opt_Bildschirm->text(), QStringLiteral("2. Bildschirm"));
            QCOMPARE(w.Opt_Datei->text(), QStringLiteral("3. Datei"));
            QCOMPARE(w.Command1->text(), QStringLiteral("&Ok"));
            QCOMPARE(w.Command2->text(), QStringLiteral("&Abbruch"));
            QVERIFY(w.Command1->isDefault());
            // Wide enough for its whole title beside the title bar's icon and buttons.
            w.show();
            QVERIFY(w.width() >= w.fontMetrics().horizontalAdvance(w.windowTitle()) + 120);
        }
        // Screen chosen and confirmed.
        imDialog<Drckwahl>([](Drckwahl* d) {
            d->Opt_Bildschirm->setChecked(true);
            d->Command1->click();
        });
        // imDialog is set up first because DrckwahlZeigen does not return until its modal window
        // has closed.
        QCOMPARE(DrckwahlZeigen(g), qint16(0));
        QCOMPARE(AusgabeZustand(g).AusgabeGeraet[1], qint16(EinheitBildschirm));

        // Escape cancels.
        imDialog<Drckwahl>([](Drckwahl* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(DrckwahlZeigen(g), qint16(1));

        // A text file whose save dialog was cancelled: the window closes with Rueckgabe 1.
        imDialog<Drckwahl>([](Drckwahl* d) {
            d->Opt_Datei->setChecked(true);
            d->Command1->click();
        });
        QCOMPARE(DrckwahlZeigen(g), qint16(1));
        // No modal window may be left open after the file choice is abandoned.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // This slot collects two 150-character lines on the page without showing it. A form feed then
    // shows the page, and Weiter accepts it, returns 0 and empties the page. Closing the window
    // instead makes the next form feed return -1 and drop the pager.
    void pagerShowsPagesAndCancels()
    {
        VlGlobal g;
        DrckScrEinrichten(g);
        // The device is set here in place of asking through Drckwahl.
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
        QString z = QStringLiteral("Zeile 1").leftJustified(150);
        QCOMPARE(ListenZeileAusgeben(g, z), qint16(0));
        z = QStringLiteral("Zeile 2").leftJustified(150);
        QCOMPARE(ListenZeileAusgeben(g, z), qint16(0));
        auto* scr = dynamic_cast<DrckScr*>(AusgabeZustand(g).DrckScr.get());
        QVERIFY(scr);
        QCOMPARE(scr->windowTitle(), QStringLiteral("Ausgabe an Bildschirm"));
        QCOMPARE(scr->Command1->text(), QStringLiteral("&Weiter"));
        QCOMPARE(scr->Command2->text(), QStringLiteral("&Abbruch"));
        QVERIFY(scr->Bild->font().bold());
        QCOMPARE(scr->Bild->font().pointSizeF(), 8.25);

        QString gezeigt;
        imDialog<DrckScr>([&gezeigt](DrckScr* s) {
            gezeigt = s->Bild->toPlainText();
            s->Command1->click();
        });
        // QChar(12) is the form feed that ends the page. The callback copies the page before
        // pressing Weiter, because the page is empty afterwards.
        QString ff = QString(QChar(12));
        QCOMPARE(ListenZeileAusgeben(g, ff), qint16(0));
        // The lines are joined by "\n" with no trailing newline.
        QCOMPARE(gezeigt, QStringLiteral("Zeile 1").leftJustified(150) + "\n" + QStringLiteral("Zeile 2").leftJustified(150));
        QCOMPARE(scr->result(), int(QDialog::Accepted));
        QVERIFY(scr->Bild->toPlainText().isEmpty());
        QVERIFY(!scr->isVisible());

        // The close box cancels like "&Abbruch".
        z = QStringLiteral("Zeile 3");
        QCOMPARE(ListenZeileAusgeben(g, z), qint16(0));
        imDialog<DrckScr>([](DrckScr* w) { w->close(); });
        ff = QString(QChar(12));
        QCOMPARE(ListenZeileAusgeben(g, ff), qint16(-1));
        QVERIFY(!AusgabeZustand(g).DrckScr);
    }

    // Lines are appended, never the whole page rebuilt, so that a long page stays fast: each
    // line adds to the page's end and takes nothing away.
    void pagerAppendsLines()
    {
        VlGlobal g;
        DrckScrEinrichten(g);
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
        QString erste = QStringLiteral("Zeile 0").leftJustified(150);
        QCOMPARE(ListenZeileAusgeben(g, erste), qint16(0));
        auto* scr = dynamic_cast<DrckScr*>(AusgabeZustand(g).DrckScr.get());
        QVERIFY(scr);
        int entfernt = 0;
        int davor = 0; // changes that did not start at the page's end
        QTextDocument* seite = scr->Bild->document();
        // characterCount includes the final paragraph separator, hence the -1. For the first
        // 150-character line, ende is 150.
        int ende = seite->characterCount() - 1;
        // ende follows the page's end through each change. For example, an append reported at 150
        // that adds 151 characters moves ende to 301. Any removal, or any change starting before
        // ende, is counted.
        QObject::connect(seite, &QTextDocument::contentsChange, [&](int an, int weg, int dazu) {
            entfernt += weg;
            davor += an < ende ? 1 : 0;
            ende += dazu - weg;
        });
        // Together with the first line, these 4999 lines give 5000 blocks.
        for (int i = 1; i < 5000; ++i) {
            QString z = QStringLiteral("Zeile %1").arg(i).leftJustified(150);
            QCOMPARE(ListenZeileAusgeben(g, z), qint16(0));
        }
        QCOMPARE(scr->Bild->blockCount(), 5000);
        QCOMPARE(entfernt, 0);
        QCOMPARE(davor, 0);
    }
};

// QTEST_MAIN supplies the QApplication that the widgets need. The moc include provides the
// Q_OBJECT code for this class.
QTEST_MAIN(FensterTest)
#include "test_fenster.moc"

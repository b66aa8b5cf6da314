// Keys in the two print windows, through the main menu: Escape and the close box leave the
// class selection as "Abbrechen" does (a batch that shows it again for the next class ends),
// Escape leaves the print settings from the margin box it opens in, and no button of either
// takes Return unasked.
#include "../common/ModalFenster.h"
#include "entry/DemoUmgebung.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "lists/ui/DrckEstg.h"
#include "lists/ui/KlLstA.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/VlGlobal.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

class TestDruckfensterTasten : public QObject {
    Q_OBJECT

    // The main demo set, loaded, on a recording printer.
    struct Umgebung : velto::testing::DemoUmgebung {
        RecordingPrinterGuard drucker;
        Umgebung() : DemoUmgebung(QStringLiteral("Demodaten")) {}
    };

    // Runs `befehl` and counts how often the class selection comes up: the first time
    // `verlassen` leaves it, every later time "Abbrechen" ends the command.
    static int klassenwahlZaehlen(MDIZeugn& w, const char* befehl, const std::function<void(KlLstA*)>& verlassen)
    {
        int gezeigt = 0;
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, [&] {
            auto* k = qobject_cast<KlLstA*>(QApplication::activeModalWidget());
            if (!k || !k->isVisible() || k->property("gezaehlt").toBool())
                return;
            k->setProperty("gezaehlt", true);
            if (++gezeigt == 1)
                verlassen(k);
            else
                k->Command2->click();
        });
        wache.start(20);
        w.befehl(QString::fromLatin1(befehl));
        return gezeigt;
    }

private slots:
    void klassenwahlVerlassen_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Schliessfeld") << "close";
    }

    // The PDF batch shows the class selection again after each class: Escape and the close
    // box end it as "Abbrechen" does.
    void klassenwahlVerlassen()
    {
        QFETCH(QString, wie);
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        bool ohneStandard = true;
        const int gezeigt = klassenwahlZaehlen(w, "menuZeugnDruckenPDF_A", [&](KlLstA* k) {
            for (QPushButton* b : k->findChildren<QPushButton*>())
                ohneStandard = ohneStandard && !b->isDefault() && !b->autoDefault();
            if (wie == "Escape")
                QTest::keyClick(k->List1, Qt::Key_Escape);
            else
                k->close();
        });
        QCOMPARE(gezeigt, 1);
        QVERIFY(ohneStandard);
    }

    // Escape in the margin box the window opens in leaves it unwritten, as "&Abbruch" does;
    // Return there moves on and presses no button.
    void druckeinstellungenMitEscape()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        MDIZeugn w(u.g);
        auto pclass = [&u] {
            QFile f(u.g.DatPfad + "PCLASS");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray vorher = pclass();
        bool geschlossen = false;
        imDialog<DrckEstg>([&](DrckEstg* d) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->text()));
            d->Text1->setFocus();
            d->Text1->setText("1");
            QTest::keyClick(d->Text1, Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(!d->Text1->hasFocus());
            d->Text1->setFocus();
            QTest::keyClick(d->Text1, Qt::Key_Escape);
            geschlossen = !d->isVisible();
        });
        QVERIFY(w.befehl("menuDrEinst"));
        QVERIFY(geschlossen);
        QCOMPARE(pclass(), vorher);
    }
};

QTEST_MAIN(TestDruckfensterTasten)
#include "test_druckfenster_tasten.moc"

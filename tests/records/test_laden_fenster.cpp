// The refusal of a change of 4,000 files on a small laptop's screen (1366 x 768), in the real
// message box: it fits the screen, names only the first files, and every way out is a button on
// the screen. With VELTO_BILDER set to a folder, the box is saved there as a picture.
#include "AbgelehnteAenderung.h"
#include "common/Layoutpruefung.h"

#include "platform/dialogs/Dialogs.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace velto;

class TestLadenFenster : public QObject {
    Q_OBJECT

private slots:
    void ablehnungVielerDateienPasstAufDenBildschirm_data()
    {
        QTest::addColumn<QString>("sicherung");
        QTest::newRow("mit Sicherung") << QStringLiteral("Z26_1234_151125.ZIP vom 15.11.2025 18:02");
        QTest::newRow("ohne Sicherung") << QString();
    }
    void ablehnungVielerDateienPasstAufDenBildschirm()
    {
        QFETCH(QString, sicherung);
        // Each data row gets its own temporary folder, so the two rows never share data files.
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString dat = tmp.path() + "/Daten/";
        const QString prg = tmp.path() + "/prg/";
        QVERIFY(test::datensatzMitAbel(dat, prg));
        // The change of 4000 files must be created successfully; an empty result fails the row
        // before the dialog is ever opened.
        QVERIFY(!test::abgelehnteAenderung(dat, 4000).isEmpty());
        // The first callable returns this row's backup text for any path, and an empty text is
        // what switches the middle button; the other two callables always return false.
        setSicherungsAusweg({[sicherung](const QString&) { return sicherung; },
                             [](const QString&, const QString&, QString*) { return false; },
                             [](const QString&, const QString&, QString*) { return false; }});

        const QRect bildschirm = QGuiApplication::primaryScreen()->geometry();
        // This holds only because main sets up the offscreen screen before the QApplication
        // exists.
        QCOMPARE(bildschirm.size(), QSize(1366, 768));
        QRect kasten;
        QStringList knoepfe;
        QString text;
        // A zero-delay timer fires once the event loop runs, which is inside the modal box opened
        // by LadeDaten, so the box can be inspected before it closes.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            kasten = box->frameGeometry();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                // Button positions are mapped to global coordinates so they can be compared with
                // the screen rectangle; a partly hidden or invisible button is not counted.
                const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
                if (b->isVisible() && bildschirm.contains(r))
                    knoepfe << b->text();
            }
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty())
                box->grab().save(QDir(bilder).filePath(QStringLiteral("Ablehnung_4000_%1.png")
                                                           .arg(sicherung.isEmpty() ? "ohne" : "mit")));
            // Clicking "Beenden" closes the modal box, letting LadeDaten return.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Beenden"))
                    b->click();
        });
        VlGlobal g;
        g.DatPfad = dat;
        g.PrgPfad = prg;
        // The result must match the button that was clicked.
        QCOMPARE(LadeDaten(g), LadeErgebnis::Beenden);
        AnwesenheitAbmelden(g);
        // Resetting the callables keeps the next row and later tests from seeing this row's backup
        // text.
        setSicherungsAusweg({});

        // On failure, the message shows where the box landed as "x,y widthxheight".
        QVERIFY2(bildschirm.contains(kasten), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(kasten.x())
                                                             .arg(kasten.y())
                                                             .arg(kasten.width())
                                                             .arg(kasten.height())));
        const QStringList erwartet{QStringLiteral("Aufbewahrte Fassungen zurücklegen"),
                                   sicherung.isEmpty() ? QStringLiteral("Änderung beiseitelegen und Daten öffnen")
                                                       : QStringLiteral("Letzte Sicherung zurückholen"),
                                   QStringLiteral("Beenden")};
        // Both lists are sorted, so only which buttons appear matters, not their order.
        knoepfe.sort();
        QStringList sortiert = erwartet;
        sortiert.sort();
        QCOMPARE(knoepfe, sortiert);
        // The first 20 files are named and the rest are counted: 4000 − 20 = 3980.
        QVERIFY(text.contains(QStringLiteral("Datei_0020.rtf")));
        QVERIFY(!text.contains(QStringLiteral("Datei_0021.rtf")));
        QVERIFY(text.contains(QStringLiteral("… und 3980 weitere")));
    }
};

int main(int argc, char** argv)
{
    // The screen size must be fixed before QApplication is constructed.
    test::OffscreenBildschirm(1366, 768);
    QApplication app(argc, argv);
    TestLadenFenster t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_laden_fenster.moc"

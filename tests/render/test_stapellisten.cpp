// The two lists at the end of a class batch on a small laptop's screen (1366 x 768): the
// closing list of the PDFs with a button per folder, for thirty classes, and the list of the
// cards not made, as long as a Gymnasium's with every pupil refused. Both fit the screen with
// every control in view; the folder buttons scroll, the refused list scrolls and its text can
// be selected and copied.
#include "../common/Layoutpruefung.h"
#include "app/Hauptmenue.h"
#include "records/VlGlobal.h"
#include "reporttext/Stapeldruck.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace velto;

class TestStapellisten : public QObject {
    Q_OBJECT

private slots:
    void pdfListeMitDreissigKlassen()
    {
        VlGlobal g;
        Stapeldruck& s = g.zustand<Stapeldruck>();
        QString text;
        for (int k = 1; k <= 30; ++k) {
            const QString klasse = QStringLiteral("%1%2").arg(5 + k / 6).arg(QChar(u'a' + k % 6));
            for (int p = 1; p <= 25; ++p) {
                s.PdfOrdnerListe << QStringLiteral("/daten/Zeugnisdokument_%1").arg(klasse);
                text += QStringLiteral("%1 Schueler%2\r\n").arg(klasse).arg(p);
            }
        }
        bool gezeigt = false;
        PdfListeZeigen(g, nullptr, text, [&](QDialog& d) {
            gezeigt = true;
            const QStringList fehler = velto::test::Layoutfehler(&d);
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
            const QList<QPushButton*> knoepfe = d.findChildren<QPushButton*>(QStringLiteral("OrdnerOeffnen"));
            QCOMPARE(knoepfe.size(), 30);
            auto* rolle = d.findChild<QScrollArea*>(QStringLiteral("Ordner"));
            QVERIFY(rolle);
            QVERIFY(rolle->verticalScrollBar()->maximum() > 0);
            // The last folder's button can be scrolled into view, and the window's own buttons show.
            rolle->ensureWidgetVisible(knoepfe.last());
            QVERIFY(!knoepfe.last()->visibleRegion().isEmpty());
            // No button reaches past the pane's width (it scrolls up and down only).
            for (QPushButton* k : knoepfe)
                QVERIFY2(k->geometry().right() < rolle->viewport()->width(), qPrintable(k->text()));
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->objectName() == QStringLiteral("Command1") || b->objectName() == QStringLiteral("Command2"))
                    QVERIFY2(!b->visibleRegion().isEmpty(), qPrintable(b->text()));
            d.accept();
        });
        QVERIFY(gezeigt);
    }

    void nichtErstelltLangUndKopierbar()
    {
        VlGlobal g;
        QString text = QStringLiteral("Diese Zeugnisse wurden nicht erstellt:\r\n");
        for (int p = 1; p <= 120; ++p)
            text += QStringLiteral("10a Schueler%1, Vorname: kein Zeugnis mit der Vorlage JZGYMNEU.rtf – Zeile 3 der Vorlage "
                                   "steht für „Latein“, der Fächerspiegel hat dort „Französisch“ (F).\r\n")
                        .arg(p);
        text += QStringLiteral("\r\nDie Liste steht auch in der Datei /daten/Zeugnisdokument_nicht_erstellt.txt.");
        bool gezeigt = false;
        NichtErstelltZeigen(g, nullptr, QStringLiteral("Zeugnis"), text, [&](QDialog& d) {
            gezeigt = true;
            const QStringList fehler = velto::test::Layoutfehler(&d);
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
            auto* bild = d.findChild<QPlainTextEdit*>(QStringLiteral("Bild"));
            QVERIFY(bild);
            QVERIFY(bild->isReadOnly());
            QVERIFY(bild->verticalScrollBar()->maximum() > 0);
            QVERIFY(!bild->horizontalScrollBar()->isVisible());
            bild->selectAll();
            bild->copy();
            QCOMPARE(QApplication::clipboard()->text().count(QStringLiteral("kein Zeugnis")), 120);
            QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Zeugnisdokument_nicht_erstellt.txt")));
            d.accept();
        });
        QVERIFY(gezeigt);
    }
};

int main(int argc, char** argv)
{
    velto::test::OffscreenBildschirm(1366, 768);
    QApplication app(argc, argv);
    TestStapellisten t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_stapellisten.moc"

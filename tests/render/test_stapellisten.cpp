// The two lists at the end of a class batch on a small laptop's screen (1366 x 768): the
// closing list of the PDFs with a button per folder, for thirty classes, and the list of the
// run pupil by pupil, as long as a Gymnasium's with every pupil refused. Both fit the screen
// with every control in view; the folder buttons scroll, the run's list scrolls and its text
// can be copied.
#include "../common/Layoutpruefung.h"
#include "app/Hauptmenue.h"
#include "lists/ui/Laufliste.h"
#include "render/Laufbericht.h"
#include "records/VlGlobal.h"
#include "reporttext/Stapeldruck.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTableWidget>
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

    // The list at the end of a run as long as a Gymnasium's with every pupil refused, and
    // the older card of each moved aside: it fits the screen with every control in view, its
    // rows scroll (the long ones wrapped, never cut off sideways), and the whole list can be
    // copied as text.
    void laufListeLangUndKopierbar()
    {
        render::Laufbericht b;
        b.lauf = QDateTime(QDate(2025, 7, 29), QTime(10, 15));
        for (int p = 1; p <= 120; ++p) {
            render::LaufZeile z;
            z.schueler = QStringLiteral("10a Schueler%1, Vorname").arg(p);
            z.imLauf = true;
            z.zeugnis = QStringLiteral("kein Zeugnis mit der Vorlage JZGYMNEU.rtf – Zeile 3 der Vorlage steht für "
                                       "„Latein“, der Fächerspiegel hat dort „Französisch“ (F).");
            z.aeltere << QStringLiteral("Das frühere Zeugnis Zeugnisdokument_10a/Z_10a_%1_Schueler%1.pdf wurde in den "
                                        "Ordner Zeugnisdokument_10a/ältere_2025-07-29_10-15-00 verschoben.")
                             .arg(p);
            z.verschoben = 1;
            b.zeilen << z;
        }
        b.datei = QStringLiteral("Die nicht erstellten Zeugnisse stehen auch in der Datei "
                                 "/daten/Zeugnisdokument_nicht_erstellt.txt, über den früheren Läufen des Tages.");
        bool gezeigt = false;
        LauflisteZeigen(QStringLiteral("Zeugnis"), b, nullptr, [&](QDialog& d) {
            gezeigt = true;
            const QStringList fehler = velto::test::Layoutfehler(&d);
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
            auto& l = static_cast<Laufliste&>(d);
            QCOMPARE(l.Liste->rowCount(), 120);
            QVERIFY(l.Liste->verticalScrollBar()->maximum() > 0);
            QVERIFY(!l.Liste->horizontalScrollBar()->isVisible());
            QCOMPARE(l.Kopf->text(), QStringLiteral("Lauf vom 29.07.2025 um 10:15:00 Uhr: 0 Zeugnisse erstellt, "
                                                    "120 Zeugnisse nicht erstellt, 120 frühere Zeugnisse beiseitegelegt."));
            // A long cell wraps onto lines of its own: its row is higher than one line.
            QVERIFY(l.Liste->rowHeight(0) > 2 * l.Liste->fontMetrics().height());
            l.Kopieren->click();
            const QString kopiert = QApplication::clipboard()->text();
            // Read as a person reads it: the lines no longer than a page of text holds, the
            // pupil's name on a line of its own, each of his sentences starting a line.
            const QStringList zeilen = kopiert.split(QStringLiteral("\r\n"));
            for (const QString& z : zeilen)
                QVERIFY2(z.size() <= 100, qPrintable(z));
            QVERIFY(zeilen.contains(QStringLiteral("10a Schueler7, Vorname")));
            QCOMPARE(zeilen.filter(QRegularExpression(QStringLiteral("^    kein Zeugnis"))).size(), 120);
            QCOMPARE(zeilen.filter(QRegularExpression(QStringLiteral("^    Das frühere Zeugnis"))).size(), 120);
            const QString gelesen = kopiert.simplified();
            QCOMPARE(gelesen.count(QStringLiteral("kein Zeugnis")), 120);
            QCOMPARE(gelesen.count(QStringLiteral("ältere_2025-07-29_10-15-00 verschoben.")), 120);
            QVERIFY(gelesen.contains(QStringLiteral("Zeugnisdokument_nicht_erstellt.txt")));
            d.accept();
        });
        QVERIFY(gezeigt);
    }

    // Refusals with long causes and no older cards: the card's column takes the room the empty
    // one leaves, so that a cause reads in a few lines, not as a narrow column of eight and more.
    void laufListeLangeGruendeLesbar()
    {
        render::Laufbericht b;
        b.lauf = QDateTime(QDate(2025, 7, 29), QTime(10, 15));
        for (int p = 1; p <= 12; ++p) {
            render::LaufZeile z;
            z.schueler = QStringLiteral("10a Schueler%1, Vorname").arg(p);
            z.imLauf = true;
            z.zeugnis = QStringLiteral("kein Zeugnis mit der Vorlage JZGYMNEU.rtf – unter ihrem Familiennamen "
                                       "„Schueler%1“ fehlen Bemerkungen, die an ihrem Listenplatz unter einem anderen "
                                       "Namen liegen: J_10a_%1_Alt_1.RTF, J_10a_%1_Alt_2.RTF. Gehören die Dateien ihr "
                                       "(ihr Familienname wurde geändert), sind sie in J_10a_%1_Schueler%1_1.RTF, "
                                       "J_10a_%1_Schueler%1_2.RTF umzubenennen, sonst zu löschen.")
                            .arg(p);
            b.zeilen << z;
        }
        bool gezeigt = false;
        LauflisteZeigen(QStringLiteral("Zeugnis"), b, nullptr, [&](QDialog& d) {
            gezeigt = true;
            auto& l = static_cast<Laufliste&>(d);
            QVERIFY(l.Liste->columnWidth(1) > 2 * l.Liste->columnWidth(0));
            QVERIFY2(l.Liste->rowHeight(0) < 6 * l.Liste->fontMetrics().height(),
                     qPrintable(QString::number(l.Liste->rowHeight(0))));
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

// Printing from the editor window on a computer without a printer, through the main menu on
// the demo data set (offscreen): "Datei" -> "Drucken" and "Seitenansicht" -> "&Drucken" of a
// document opened in the free editor (a card in an entry window's preview has its own test
// in tests/entry) each ask for a PDF file in ~/Zeugnisse/ named after the document, write
// every page into it with the document's page margins, and name the file at the end.
// Declining the file prints nothing and says nothing.
#include "../common/Heimordner.h"
#include "../common/KeinDrucker.h"
#include "../common/ModalFenster.h"
#include "../lists/PdfRaender.h"
#include "entry/DemoUmgebung.h"

#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "editor/ui/Druckdienst.h"
#include "editor/ui/FrmPrintPreview.h"
#include "editor/ui/TxWord.h"
#include "platform/richtext/ui/TextControl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

namespace {

int pdfSeiten(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& z : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (z.startsWith(QLatin1String("Pages:")))
            return z.section(QLatin1Char(':'), 1).trimmed().toInt();
    return 0;
}

const QString kGenannt = QStringLiteral("Kein Drucker vorhanden: die Ausgabe steht in der PDF-Datei\r\n");

} // namespace

class TestTxWordOhneDrucker : public QObject {
    Q_OBJECT

    velto::test::Heimordner heim;

    // Prints the window's document through "Datei" -> "Drucken" and through the preview's
    // "&Drucken" without a printer: each writes every page into the file answered, with the
    // document's margins, and names it; a declined file prints nothing.
    void beideWegeDrucken(testing::DemoUmgebung& d, TxWord* t, const QString& name)
    {
        const int seiten = t->TXTextControl1->SeitenZahl();
        const QString ordner = heim.pfad() + QStringLiteral("/Zeugnisse/");
        const qsizetype anfragen = d.dialoge->fileRequests().size();

        d.dialoge->answerFile(ordner + QStringLiteral("druck.pdf"));
        t->menuEintrag(QStringLiteral("mnuFile_Print"))->trigger();
        QCOMPARE(d.dialoge->fileRequests().size(), anfragen + 1);
        const FileRequest frage = d.dialoge->fileRequests().last();
        QCOMPARE(frage.directory, ordner);
        QCOMPARE(frage.fileName, name + QStringLiteral(".pdf"));
        QCOMPARE(d.dialoge->lastMessage().text, kGenannt + ordner + QStringLiteral("druck.pdf"));
        QCOMPARE(pdfSeiten(ordner + QStringLiteral("druck.pdf")), seiten);
        QString verletzt = velto::test::RaenderVerletzt(ordner + QStringLiteral("druck.pdf"), 1.0);
        QVERIFY2(verletzt.isEmpty(), qPrintable(verletzt));

        const qsizetype meldungen = d.dialoge->messages().size();
        bool gesehen = false;
        imDialog<frmPrintPreview>([&](frmPrintPreview* v) {
            gesehen = true;
            d.dialoge->answerFile(ordner + QStringLiteral("vorschau.pdf"));
            QTest::mouseClick(v->btnPrint, Qt::LeftButton);
            // Declined: nothing printed, nothing said.
            d.dialoge->answerFile(QString());
            QTest::mouseClick(v->btnPrint, Qt::LeftButton);
            QTest::mouseClick(v->btnClose, Qt::LeftButton);
        });
        t->menuEintrag(QStringLiteral("mnuFile_Preview"))->trigger();
        QVERIFY(gesehen);
        QCOMPARE(d.dialoge->fileRequests().size(), anfragen + 3);
        QCOMPARE(d.dialoge->fileRequests().last().fileName, name + QStringLiteral(".pdf"));
        QCOMPARE(d.dialoge->messages().size(), meldungen + 1);
        QCOMPARE(d.dialoge->lastMessage().text, kGenannt + ordner + QStringLiteral("vorschau.pdf"));
        QCOMPARE(pdfSeiten(ordner + QStringLiteral("vorschau.pdf")), seiten);
        verletzt = velto::test::RaenderVerletzt(ordner + QStringLiteral("vorschau.pdf"), 1.0);
        QVERIFY2(verletzt.isEmpty(), qPrintable(verletzt));
    }

private slots:
    void init() { velto::test::keinDruckerEinrichten(); }
    void cleanup() { velto::test::druckerZurueck(); }

    // "&TxWord-Editor" from the main menu with the program folder's sample document.
    void editorDesHauptmenues()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        testing::DemoUmgebung d(QStringLiteral("Demodaten"));
        QVERIFY(d.bereit);
        const QString beispiel = d.g.PrgPfad + QStringLiteral("Beispieldokument.rtf");
        QVERIFY(QFile::copy(qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/program/Beispieldokument.rtf"),
                            beispiel));
        ProgrammDiensteEinrichten(d.g);
        MDIZeugn w(d.g);
        d.dialoge->answerFile(beispiel);
        bool gesehen = false;
        imDialog<TxWord>([&](TxWord* t) {
            gesehen = true;
            t->mnuFile_Load->trigger();
            QCOMPARE(t->TXTextControl1->SeitenZahl(), 2);
            beideWegeDrucken(d, t, QStringLiteral("Beispieldokument"));
            t->menuEintrag(QStringLiteral("mnuFile_Exit"))->trigger();
        });
        QVERIFY(w.befehl(QStringLiteral("menuDatei_TX_Control")));
        QVERIFY(gesehen);
    }
};

QTEST_MAIN(TestTxWordOhneDrucker)
#include "test_txword_ohne_drucker.moc"

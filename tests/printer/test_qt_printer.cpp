// The line printer on Qt: prints into a PDF file, measures in twips, and breaks pages.
#include "platform/printer/QtLinePrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;

class QtPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void measuresInTwipsWithTheFixedPitchFont()
    {
        QtLinePrinter p;
        p.setFontName(QStringLiteral("Liberation Mono"));
        p.setFontSize(10);
        // Liberation Mono is 0.6 em per character: 10 pt = 200 twips an em.
        QVERIFY(qAbs(p.textWidth(QStringLiteral("a")) - 120) < 2);
        QVERIFY(qAbs(p.textWidth(QStringLiteral("aaaaaaaaaa")) - 1200) < 5);
        QVERIFY(p.lineHeight() > 200 && p.lineHeight() < 300);
        QVERIFY(p.fonts().contains(QStringLiteral("Liberation Mono")));
    }

    void printsPagesIntoAPdfFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.pdf"));
        QtLinePrinter p;
        p.setOutputFileName(path);
        QCOMPARE(p.deviceName(), QStringLiteral("PDF"));
        QVERIFY(p.printableWidth() > 5000);
        p.setFontName(QStringLiteral("Liberation Mono"));
        p.setFontSize(10);
        const int perPage = int(p.printableHeight() / p.lineHeight());
        for (int i = 0; i < perPage + 3; ++i)
            QVERIFY(p.printLine(QStringLiteral("Zeile %1").arg(i)));
        QCOMPARE(p.page(), 2); // the automatic break
        QVERIFY(p.newPage());
        QVERIFY(p.printLine(QStringLiteral("dritte Seite")));
        QVERIFY(p.endDoc());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3);
    }

    // Without a printer: no device until a PDF file stands in, whose A4 page is whole for a
    // label sheet and keeps a printer's border otherwise; a page end that the end of the
    // document follows leaves no empty page behind.
    void aPdfFileStandsInForTheMissingPrinter()
    {
        QTemporaryDir dir;
        QtLinePrinter p(QtLinePrinter::Device::None);
        QVERIFY(p.deviceName().isEmpty());
        const QString bogen = dir.filePath(QStringLiteral("etiketten.pdf"));
        QVERIFY(p.setPdfOutput(bogen, true));
        QCOMPARE(p.deviceName(), QStringLiteral("PDF"));
        QVERIFY(qAbs(p.printableWidth() - PdfPageWidth) < 0.01);
        QVERIFY(qAbs(p.printableHeight() - PdfPageHeight) < 0.01);
        QVERIFY(p.printLine(QStringLiteral("Etikett")));
        QVERIFY(p.newPage());
        QVERIFY(p.endDoc());
        QVERIFY(p.setPdfOutput(QString(), false));
        QVERIFY(p.deviceName().isEmpty());

        const QString liste = dir.filePath(QStringLiteral("liste.pdf"));
        QVERIFY(p.setPdfOutput(liste, false));
        QVERIFY(p.printableWidth() < PdfPageWidth - 300); // a border of 10 points each side
        QVERIFY(p.printLine(QStringLiteral("Zeile")));
        QVERIFY(!p.setPdfOutput(QString(), false)); // not while a document is open
        QVERIFY(p.endDoc());
        QVERIFY(p.setPdfOutput(QString(), false));
        for (const QString& pdf : {bogen, liste}) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray inhalt = f.readAll();
            QCOMPARE(inhalt.count("/Type /Page\n") + inhalt.count("/Type /Page\r") + inhalt.count("/Type /Page "), 1);
        }
    }
};

QTEST_MAIN(QtPrinterTest)
#include "test_qt_printer.moc"

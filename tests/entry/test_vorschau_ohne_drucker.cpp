// The card of an entry window printed from its preview on a computer without a printer,
// offscreen on the demo data set: "Zeugnisse" -> "Erfassen/Ändern" through the main window, a
// pupil chosen in the selection box, "Druckvorschau" in his window, and in the editor window
// that shows the card "Datei" -> "Drucken" and "Seitenansicht" -> "&Drucken". Each print asks
// once for a PDF file, proposed in the user's own ~/Zeugnisse/ under the card's name (report
// kind, class, list position, family name), and writes the card on A4 pages into the file
// answered, naming it afterwards; a declined file writes nothing and says nothing.
#include "../common/Heimordner.h"
#include "../common/KeinDrucker.h"
#include "../common/ModalFenster.h"
#include "../lists/PdfRaender.h"
#include "DemoUmgebung.h"
#include "MenueErfassen.h"

#include "app/Programm.h"
#include "editor/ui/Druckdienst.h"
#include "editor/ui/FrmPrintPreview.h"
#include "editor/ui/TxWord.h"
#include "entry/common/ui/EingabeFenster.h"
#include "platform/richtext/ui/TextControl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every page A4 upright (in points, as pdftotext gives them); empty when so.
QString nichtA4(const QString& pdf)
{
    const QList<velto::test::SeitenRaender> seiten = velto::test::pdfRaender(pdf);
    if (seiten.isEmpty())
        return QStringLiteral("no pages in ") + pdf;
    for (qsizetype i = 0; i < seiten.size(); ++i)
        if (qAbs(seiten.at(i).breite - 595.3) > 1 || qAbs(seiten.at(i).hoehe - 841.9) > 1)
            return QStringLiteral("page %1: %2 x %3 pt").arg(i + 1).arg(seiten.at(i).breite).arg(seiten.at(i).hoehe);
    return {};
}

QStringList dateienIn(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files, QDir::Name);
}

const QString kGenannt = QStringLiteral("Kein Drucker vorhanden: die Ausgabe steht in der PDF-Datei\r\n");

} // namespace

class TestVorschauOhneDrucker : public QObject {
    Q_OBJECT

    struct Umgebung : velto::testing::DemoUmgebung {
        explicit Umgebung(const QString& ordner) : DemoUmgebung(ordner)
        {
            // The report templates the card is made from.
            const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/");
            const QString ziel = g.PrgPfad + QStringLiteral("Zeugnisse/");
            QDir().mkpath(ziel);
            for (const QString& n : QDir(quelle).entryList(QDir::Files))
                QFile::copy(quelle + n, ziel + n);
            bereit = bereit && !dateienIn(ziel).isEmpty();
            ProgrammDiensteEinrichten(g);
        }
    };

    // One print without a printer: a PDF file asked for once, under the card's name in the
    // user's own folder. Answered, every page of the card is in it, on A4, with the pupil's
    // name, and the file is named; declined, nothing is written and nothing said.
    static void einDruck(Umgebung& u, const QString& karte, const QString& schueler, int seiten,
                         const QString& antwort, const std::function<void()>& drucken)
    {
        const QString ordner = QDir::homePath() + QStringLiteral("/Zeugnisse/");
        const qsizetype anfragen = u.dialoge->fileRequests().size();
        const qsizetype meldungen = u.dialoge->messages().size();
        const QStringList vorher = dateienIn(ordner);
        u.dialoge->answerFile(antwort.isEmpty() ? QString() : ordner + antwort);
        drucken();
        QCOMPARE(u.dialoge->fileRequests().size(), anfragen + 1);
        const FileRequest frage = u.dialoge->fileRequests().last();
        QCOMPARE(frage.directory, ordner);
        QCOMPARE(frage.fileName, karte + QStringLiteral(".pdf"));
        if (antwort.isEmpty()) {
            QCOMPARE(dateienIn(ordner), vorher);
            QCOMPARE(u.dialoge->messages().size(), meldungen);
            return;
        }
        const QString pdf = ordner + antwort;
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
        QCOMPARE(u.dialoge->messages().size(), meldungen + 1);
        QCOMPARE(u.dialoge->lastMessage().text, kGenannt + QDir::toNativeSeparators(pdf));
        QCOMPARE(velto::test::pdfRaender(pdf).size(), seiten);
        const QString format = nichtA4(pdf);
        QVERIFY2(format.isEmpty(), qPrintable(format));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(schueler), qPrintable(schueler + QStringLiteral(" not in: ") + text.left(600)));
    }

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    // Without a printer throughout.
    void init() { velto::test::keinDruckerEinrichten(); }
    void cleanup() { velto::test::druckerZurueck(); }

    void vorschauDrucken_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("fenster");
        QTest::newRow("Mittelschule") << "Demodaten" << "7M" << "ZeugnJ";
        QTest::newRow("Grundschule") << "Demodaten" << "3a" << "Zeugnis_G_ZZ3_JZ34";
    }

    void vorschauDrucken()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(QString, ordner);
        QFETCH(QString, klasse);
        QFETCH(QString, fenster);
        const velto::test::Heimordner heim;
        Umgebung u(ordner);
        QVERIFY(u.bereit);
        bool gesehen = false;
        const QString geoeffnet = velto::testing::ImErfassungsfenster<EingabeFenster>(
            u.g, klasse, 1, [&](EingabeFenster* f) {
                const QString familie = u.g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
                QVERIFY(!familie.isEmpty());
                const QString schueler = u.g.AktSchueler.text(SchuelerSatz::RUFNAME).trimmed() + QLatin1Char(' ') + familie;
                // Report kind, class, list position and family name.
                const QString karte = u.g.ZeugnisTeile[1] + QLatin1Char('_') + klasse + QStringLiteral("_1_") + familie;
                imDialog<TxWord>([&](TxWord* t) {
                    gesehen = true;
                    const int seiten = t->TXTextControl1->SeitenZahl();
                    QVERIFY(seiten >= 1);
                    einDruck(u, karte, schueler, seiten, QStringLiteral("datei.pdf"),
                             [t] { t->menuEintrag(QStringLiteral("mnuFile_Print"))->trigger(); });
                    if (QTest::currentTestFailed())
                        return;
                    einDruck(u, karte, schueler, seiten, QString(),
                             [t] { t->menuEintrag(QStringLiteral("mnuFile_Print"))->trigger(); });
                    if (QTest::currentTestFailed())
                        return;
                    bool vorschau = false;
                    imDialog<frmPrintPreview>([&](frmPrintPreview* v) {
                        vorschau = true;
                        einDruck(u, karte, schueler, seiten, QStringLiteral("vorschau.pdf"),
                                 [v] { QTest::mouseClick(v->btnPrint, Qt::LeftButton); });
                        if (QTest::currentTestFailed())
                            return;
                        einDruck(u, karte, schueler, seiten, QString(),
                                 [v] { QTest::mouseClick(v->btnPrint, Qt::LeftButton); });
                        QTest::mouseClick(v->btnClose, Qt::LeftButton);
                    });
                    t->menuEintrag(QStringLiteral("mnuFile_Preview"))->trigger();
                    QVERIFY(vorschau);
                    t->menuEintrag(QStringLiteral("mnuFile_Exit"))->trigger();
                });
                QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cmdDVorschau")), Qt::LeftButton);
            });
        QCOMPARE(geoeffnet, fenster);
        QVERIFY(gesehen);
        // Two files, one per answered print.
        QCOMPARE(dateienIn(QDir::homePath() + QStringLiteral("/Zeugnisse/")),
                 (QStringList{QStringLiteral("datei.pdf"), QStringLiteral("vorschau.pdf")}));
    }
};

QTEST_MAIN(TestVorschauOhneDrucker)
#include "test_vorschau_ohne_drucker.moc"

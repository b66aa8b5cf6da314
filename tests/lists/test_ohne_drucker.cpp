// On a computer without a printer, through the main menu on the demo data set (offscreen):
// the class lists, the remark labels and the remark document of a demo class each go into one
// PDF file, proposed in ~/Zeugnisse/ and named at the end of the run, one message a run; the
// files hold every pupil of the class on A4 pages, the labels as the shipped label sheet
// lays them out, and as the print settings show it. A run over several classes names its
// file after all of them. The remark document and the cards on blank forms keep their
// templates' page margins in the file. A list printed without the class selection goes the
// same way.
#include "../common/Heimordner.h"
#include "../common/ModalFenster.h"
#include "PdfRaender.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "editor/ui/Druckdienst.h"
#include "entry/DemoUmgebung.h"
#include "lists/Klassenlauf.h"
#include "lists/ui/DrckEstg.h"
#include "lists/ui/KlLstA.h"
#include "platform/printer/QtLinePrinter.h"
#include "records/dienste/Zeilenausgabe.h"
#include "records/ui/Drckwahl.h"
#include "reporttext/Stapeldruck.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

namespace {

// The family names of the pupils of a class who have not left, as a run hands them over.
struct Namen : KlassenJob {
    QStringList namen;
    bool schueler(VlGlobal& g, bool&, bool, qint16, qint16&) override
    {
        namen << g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
        return true;
    }
};

QString pdfText(const QString& pdf, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << "-layout";
    p.start("pdftotext", args << pdf << "-");
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfSeiten(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file of the shipped program folder copied to `ziel`, its folder made.
bool ausgeliefertKopieren(const QString& datei, const QString& ziel)
{
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    return QFile::copy(qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/" + datei, ziel);
}

// The demo data set on a computer without a printer: the line printer has no device.
struct OhneDrucker : testing::DemoUmgebung {
    QtLinePrinter keiner{QtLinePrinter::Device::None};
    explicit OhneDrucker(const QString& ordner = QStringLiteral("Demodaten")) : DemoUmgebung(ordner)
    {
        setPrinter(&keiner);
    }
    ~OhneDrucker() { setPrinter(nullptr); }
    // The shipped print settings (the label sheet), the remark document's template and the
    // program's services, as the main menu's print commands find them.
    bool ausgeliefert()
    {
        const bool ok = ausgeliefertKopieren("PCLASS", g.DatPfad + "PCLASS")
            && ausgeliefertKopieren("Zeugnisse/BemerkForm.rtf", g.PrgPfad + "Zeugnisse/BemerkForm.rtf");
        ProgrammDiensteEinrichten(g);
        return ok;
    }
};

// The one message of a run without a printer.
QString meldungPdf(const QString& pdf)
{
    return "Kein Drucker vorhanden: die Ausgabe steht in der PDF-Datei\r\n" + pdf;
}

} // namespace

class TestOhneDrucker : public QObject {
    Q_OBJECT

    velto::test::Heimordner heim;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("VeltoTest");
        QSettings().clear();
    }

    void klassenlisteAlsPdf_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("ausgabewahl"); // the output unit is chosen first
        QTest::newRow("Leistungsbilanz") << "menuDrLeistBilanz" << "Leistungsbilanz_5-1.pdf" << true;
        QTest::newRow("Notendurchschnitte") << "menuDrNotenSchnitte" << "Notendurchschnitte_5-1.pdf" << true;
        QTest::newRow("Etiketten") << "menuDrEtikettenA" << "Etiketten_5-1.pdf" << false;
        QTest::newRow("Bemerkungen") << "menuDrBemerkungen" << "Bemerkungen_5-1.pdf" << false;
    }
    void klassenlisteAlsPdf()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, datei);
        QFETCH(bool, ausgabewahl);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
        OhneDrucker d;
        QVERIFY(d.bereit);
        VlGlobal& g = d.g;
        QVERIFY(d.ausgeliefert());
        MDIZeugn w(g);

        Namen erwartet;
        {
            KlLstA k(g);
            const QList<QListWidgetItem*> klasse = k.List1->findItems("5/1", Qt::MatchStartsWith);
            QCOMPARE(klasse.size(), 1);
            LaufAuswahl a;
            a.klassen = {k.List1->row(klasse[0]) + 1};
            qint16 abbruch = 0;
            QCOMPARE(KlassenLauf(g, a, erwartet, abbruch), LaufEnde::Fertig);
        }
        QVERIFY(erwartet.namen.size() >= 3);

        const QString pdf = heim.pfad() + "/Zeugnisse/" + datei;
        d.dialoge->answerFile(pdf);
        if (befehl == "menuDrBemerkungen")
            d.dialoge->answerMessage(MsgAnswer::No); // "Nur Vorschau?" of the remark document
        if (ausgabewahl)
            imDialog<Drckwahl>([](Drckwahl* wahl) {
                QVERIFY(wahl->opt_Drucker->isChecked());
                wahl->Command1->click();
            });
        bool offenNachLauf = true;
        imDialog<KlLstA>([&](KlLstA* k) {
            k->List1->findItems("5/1", Qt::MatchStartsWith).value(0)->setSelected(true);
            k->Command1->click();
            offenNachLauf = k->isVisible();
        });
        QVERIFY(w.befehl(befehl));
        QVERIFY(!offenNachLauf);

        // One file dialog, in the user's own folder, and one message at the end naming the file.
        const QList<FileRequest> dateien = d.dialoge->fileRequests();
        QCOMPARE(dateien.size(), 1);
        QCOMPARE(dateien[0].directory, heim.pfad() + "/Zeugnisse/");
        QCOMPARE(dateien[0].fileName, datei);
        QStringList meldungen;
        for (const MessageRequest& m : d.dialoge->messages())
            if (m.text != "Nur Vorschau?")
                meldungen << m.text;
        QCOMPARE(meldungen, QStringList{meldungPdf(pdf)});
        QVERIFY(d.keiner.deviceName().isEmpty()); // the next run asks again

        QVERIFY2(pdfSeiten(pdf).contains("(A4)"), qPrintable(pdfSeiten(pdf)));
        const QString text = pdfText(pdf);
        for (const QString& n : erwartet.namen)
            QVERIFY2(text.contains(n.left(13)), qPrintable(datei + ": " + n + " missing in\n" + text));
        if (befehl != "menuDrEtikettenA") {
            // Every page keeps a margin: nothing within 1 cm of an edge (the remark document
            // has its template's 2 cm left and 1.5 cm top). The labels stand where the
            // sheet's labels are, from its corner.
            const QString verletzt = velto::test::RaenderVerletzt(pdf, 1.0);
            QVERIFY2(verletzt.isEmpty(), qPrintable(verletzt));
        }
        if (befehl == "menuDrEtikettenA") {
            // Three labels side by side on the sheet: the first row holds three heads.
            const QStringList zeilen = pdfText(pdf, true).split('\n');
            QVERIFY2(std::any_of(zeilen.begin(), zeilen.end(), [](const QString& z) { return z.count("5/1") == 3; }),
                     qPrintable(pdfText(pdf, true)));
        }
    }

    // The balance and the averages of a class of every demo data set, through the main menu
    // into a text file and, without a printer, into the PDF file on A4: every line of the text
    // file stands whole in the PDF, each figure inside the paper (the dashed rules, which run
    // to the paper's edge, aside); no word comes within 1 cm of an edge.
    void klassenlistenBleibenAufDemPapier_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("befehl");
        const struct {
            const char* ordner;
            const char* klasse;
        } klassen[] = {{"Demodaten", "9a"},     {"Demodaten_VS_2013", "4a"}, {"Demodaten_SVS", "W9"},
                       {"Demodaten_RS", "7a"},  {"Demodaten_RS", "10b"},     {"Demodaten_GY", "10a"},
                       {"Demodaten_BS", "12E"}};
        for (const auto& k : klassen)
            for (const char* befehl : {"menuDrLeistBilanz", "menuDrNotenSchnitte"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(k.ordner, k.klasse, befehl)))
                    << k.ordner << k.klasse << befehl;
    }
    void klassenlistenBleibenAufDemPapier()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, klasse);
        QFETCH(QString, befehl);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        OhneDrucker d(ordner);
        QVERIFY(d.bereit);
        QVERIFY(d.ausgeliefert());
        MDIZeugn w(d.g);
        auto laufen = [&](bool datei, const QString& ziel) {
            d.dialoge->answerFile(ziel);
            imDialog<Drckwahl>([datei](Drckwahl* wahl) {
                if (datei)
                    wahl->Opt_Datei->setChecked(true);
                wahl->Command1->click();
            });
            imDialog<KlLstA>([&](KlLstA* k) {
                bool gewaehlt = false;
                for (int i = 0; i < k->List1->count(); ++i)
                    if (k->List1->item(i)->text().trimmed() == klasse) {
                        k->List1->item(i)->setSelected(true);
                        gewaehlt = true;
                    }
                QVERIFY(gewaehlt);
                k->Command1->click();
            });
            QVERIFY(w.befehl(befehl));
        };
        const QString txt = heim.pfad() + "/Zeugnisse/liste.txt";
        const QString pdf = heim.pfad() + "/Zeugnisse/liste.pdf";
        laufen(true, txt);
        laufen(false, pdf);
        QFile f(txt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Blanks do not count: the PDF's words stand where the fixed-pitch font puts them.
        auto woerter = [](const QString& z) { return z.simplified(); };
        const QStringList gedruckt = pdfText(pdf, true).split('\n');
        QStringList seiten;
        for (const QString& z : gedruckt)
            seiten << woerter(z);
        int zeilen = 0;
        for (const QString& z : QString::fromLatin1(f.readAll()).split("\r\n")) {
            const QString inhalt = woerter(z);
            if (inhalt.isEmpty() || inhalt.count('-') == inhalt.size())
                continue;
            ++zeilen;
            QVERIFY2(seiten.contains(inhalt), qPrintable("not whole in the PDF: " + z + "\n" + gedruckt.join('\n')));
        }
        QVERIFY(zeilen > 10);
        const QString verletzt = velto::test::RaenderVerletzt(pdf, 1.0);
        QVERIFY2(verletzt.isEmpty(), qPrintable(verletzt));
        // VELTO_BILDER=<folder> keeps each list's PDF there, to look at by hand.
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
            QDir().mkpath(bilder);
            const QString name = QString(QTest::currentDataTag()).replace(' ', '_').replace('/', '-');
            QFile::remove(bilder + "/" + name + ".pdf");
            QVERIFY(QFile::copy(pdf, bilder + "/" + name + ".pdf"));
        }
    }

    // A class the job is not made for is refused before the PDF file is asked for: the one
    // message, no file question, and the class selection closed. (A suited class goes into
    // the file, as klassenlisteAlsPdf shows.)
    void ungeeigneteKlasseVorDerDateifrage_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("meldung");
        const QString bemerkungen = QString::fromUtf8("Nicht geeignet für 1./2./3./4. Jahrgangsstufe!");
        QTest::newRow("Bemerkungen 1a") << "menuDrBemerkungen" << "1a" << bemerkungen;
        QTest::newRow("Bemerkungen 4a") << "menuDrBemerkungen" << "4a" << bemerkungen;
        QTest::newRow("Leistungsbilanz 2b") << "menuDrLeistBilanz" << "2b"
                                            << QString::fromUtf8("Nicht geeignet für 1./2. Jahrgangsstufe!");
    }
    void ungeeigneteKlasseVorDerDateifrage()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, klasse);
        QFETCH(QString, meldung);
        OhneDrucker d;
        QVERIFY(d.bereit);
        QVERIFY(d.ausgeliefert());
        MDIZeugn w(d.g);
        if (befehl == "menuDrBemerkungen")
            d.dialoge->answerMessage(MsgAnswer::No); // "Nur Vorschau?"
        else
            imDialog<Drckwahl>([](Drckwahl* wahl) { wahl->Command1->click(); });
        bool offenNachLauf = true;
        imDialog<KlLstA>([&](KlLstA* k) {
            k->List1->findItems(klasse, Qt::MatchStartsWith).value(0)->setSelected(true);
            k->Command1->click();
            offenNachLauf = k->isVisible();
        });
        QVERIFY(w.befehl(befehl));
        QCOMPARE(d.dialoge->fileRequests().size(), 0);
        QStringList meldungen;
        for (const MessageRequest& m : d.dialoge->messages())
            if (m.text != "Nur Vorschau?")
                meldungen << m.text;
        QCOMPARE(meldungen, QStringList{meldung});
        QVERIFY(!offenNachLauf);
    }

    // The remark document of two classes in one run: one file named after both, holding
    // both classes' pupils, with the template's margins on every page.
    void bemerkungenZweierKlassenInEinerDatei()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        OhneDrucker d;
        QVERIFY(d.bereit);
        VlGlobal& g = d.g;
        QVERIFY(ausgeliefertKopieren("Zeugnisse/BemerkForm.rtf", g.PrgPfad + "Zeugnisse/BemerkForm.rtf"));
        ProgrammDiensteEinrichten(g);
        MDIZeugn w(g);
        const QString pdf = heim.pfad() + "/Zeugnisse/Bemerkungen_5-1_9a.pdf";
        d.dialoge->answerFile(pdf);
        d.dialoge->answerMessage(MsgAnswer::No); // "Nur Vorschau?"
        imDialog<KlLstA>([&](KlLstA* k) {
            for (const char* klasse : {"5/1", "9a"}) {
                const QList<QListWidgetItem*> zeile = k->List1->findItems(klasse, Qt::MatchStartsWith);
                QCOMPARE(zeile.size(), 1);
                zeile[0]->setSelected(true);
            }
            k->Command1->click();
        });
        QVERIFY(w.befehl("menuDrBemerkungen"));
        QCOMPARE(d.dialoge->fileRequests().size(), 1);
        QCOMPARE(d.dialoge->fileRequests()[0].fileName, QString("Bemerkungen_5-1_9a.pdf"));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("Klasse 5/1") && text.contains("Klasse 9a"), qPrintable(text));
        const QString verletzt = velto::test::RaenderVerletzt(pdf, 1.0);
        QVERIFY2(verletzt.isEmpty(), qPrintable(verletzt));
    }

    // "Zeugnisse (Blanko)" over a whole class without a printer: one file asked for before the
    // run, named after the class, holding every card's pages with the templates' margins, and
    // one message naming it. Declining the file runs nothing and leaves the selection open.
    void blankoformulareAlsPdf()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // What Qt makes on a computer without a printer: a PDF printer with no file.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            QVERIFY(keinDrucker(QPrinter(QPrinter::HighResolution)));
        setDruckerFabrik([] {
            auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            return p;
        });
        const auto zurueck = qScopeGuard([] { setDruckerFabrik({}); });
        testing::DemoUmgebung d("Demodaten");
        QVERIFY(d.bereit);
        VlGlobal& g = d.g;
        g.PrgPfad = qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/"; // the shipped templates
        ProgrammDiensteEinrichten(g);
        MDIZeugn w(g);

        // Declined: nothing runs, the window stays open.
        bool offen = false;
        imDialog<KlLstA>([&](KlLstA* k) {
            k->List1->findItems("3a", Qt::MatchStartsWith).value(0)->setSelected(true);
            k->Command1->click();
            offen = k->isVisible();
            k->Command2->click();
        });
        QVERIFY(w.befehl("menuZeugnDruckenWA"));
        QVERIFY(offen);
        QCOMPARE(d.dialoge->fileRequests().size(), 1);
        QCOMPARE(d.dialoge->fileRequests()[0].fileName, QString("Zeugnisse_3a.pdf"));
        QVERIFY(d.dialoge->messages().isEmpty());
        QVERIFY(g.zustand<Stapeldruck>().PdfListe.isEmpty());

        const QString pdf = heim.pfad() + "/Zeugnisse/Zeugnisse_3a.pdf";
        d.dialoge->answerFile(pdf);
        imDialog<KlLstA>([&](KlLstA* k) {
            k->List1->findItems("3a", Qt::MatchStartsWith).value(0)->setSelected(true);
            k->Command1->click();
            // The selection comes again for the next class: left.
            imDialog<KlLstA>([](KlLstA* naechste) { naechste->Command2->click(); });
        });
        QVERIFY(w.befehl("menuZeugnDruckenWA"));
        QCOMPARE(d.dialoge->fileRequests().size(), 2);
        QStringList meldungen;
        for (const MessageRequest& m : d.dialoge->messages())
            meldungen << m.text;
        QCOMPARE(meldungen, QStringList{meldungPdf(pdf)});
        const int karten = g.zustand<Stapeldruck>().PdfListe.count("3a ");
        QVERIFY(karten >= 3);
        const QList<velto::test::SeitenRaender> seiten = velto::test::pdfRaender(pdf);
        QVERIFY2(seiten.size() >= karten, qPrintable(QString::number(seiten.size())));
        const QString text = pdfText(pdf);
        for (const QString& zeile : g.zustand<Stapeldruck>().PdfListe.split("\r\n", Qt::SkipEmptyParts))
            QVERIFY2(text.contains(zeile.section(' ', 1).section(',', 0, 0)), qPrintable(zeile));
        const QString verletzt = velto::test::RaenderVerletzt(pdf, 1.0);
        QVERIFY2(verletzt.isEmpty(), qPrintable(verletzt));
    }

    // The print settings without a printer show the PDF's sheet, on which the shipped label
    // sheet is three labels across and eight down, as the label job lays it out.
    void druckeinstellungenZeigenDenPdfBogen()
    {
        OhneDrucker d;
        QVERIFY(d.bereit);
        QVERIFY(ausgeliefertKopieren("PCLASS", d.g.DatPfad + "PCLASS"));
        imDialog<DrckEstg>([](DrckEstg* e) {
            QCOMPARE(e->Label20->text(), QString("kein Drucker: Ausgabe als PDF-Datei"));
            QCOMPARE(e->Label13->text(), QString("21, x 29,7"));
            QCOMPARE(e->Text3->text(), QString("7"));
            QCOMPARE(e->Text4->text(), QString("3,7"));
            QCOMPARE(e->Text5->text(), QString("3"));
            QCOMPARE(e->Text6->text(), QString("8"));
            e->Command2->click();
        });
        DrckEstg::Zeigen(d.g);
    }

    // A list without the class selection, the text-module list on "Drucker": the file is
    // asked for at its first line, named after the list.
    void bausteinlisteAlsPdf()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        OhneDrucker d;
        QVERIFY(d.bereit);
        ProgrammDiensteEinrichten(d.g);
        MDIZeugn w(d.g);
        const QString pdf = heim.pfad() + "/Zeugnisse/Textbausteine.pdf";
        d.dialoge->answerFile(pdf);
        imDialog<Drckwahl>([](Drckwahl* wahl) { wahl->Command1->click(); });
        QVERIFY(w.befehl("menuZeugnTxtdruckE"));
        QCOMPARE(d.dialoge->fileRequests().size(), 1);
        QCOMPARE(d.dialoge->fileRequests()[0].fileName, QString("Textbausteine.pdf"));
        QCOMPARE(d.dialoge->messages().size(), 1);
        QCOMPARE(d.dialoge->messages()[0].text, meldungPdf(pdf));
        QVERIFY(pdfText(pdf).contains("Z e u g n i s b e m e r k u n g e n"));
    }
};

QTEST_MAIN(TestOhneDrucker)
#include "test_ohne_drucker.moc"

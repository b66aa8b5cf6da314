// Through the main menu on the demo data set, offscreen: the "Drucken" items are available
// once the class lists' windows are registered, a class balance goes to a text file, the
// print settings are edited (automatic backup switched on) and read again, a class goes to
// PDF and onto blank forms with the page choice and duplex, and the gifted list is reached by
// its name.
#include "../common/ModalFenster.h"
#include "editor/ui/Druckdienst.h"
#include "editor/ui/TxWord.h"
#include "lists/ui/Begabtf.h"
#include "platform/richtext/ui/TextControl.h"
#include "lists/ui/DrckEstg.h"
#include "lists/ui/KlLstA.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/DruckEinst.h"
#include "records/LadeDaten.h"
#include "records/testing/DemoDatensatz.h"
#include "records/ui/Drckwahl.h"
#include "shell/Register.h"
#include "app/MDIZeugn.h"
#include "app/Hauptmenue.h"
#include "app/Programm.h"
#include "reporttext/Stapeldruck.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

class TestListenfenster : public QObject {
    Q_OBJECT

    static QString lesen(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    struct Umgebung {
        QTemporaryDir tmp;
        VlGlobal g;
        ScriptedDialogsGuard dialogs;
        RecordingPrinterGuard drucker;
        Umgebung()
        {
            drucker->fontList = {"Liberation Mono"};
            drucker->setFontName("Liberation Mono");
            g.PrgPfad = tmp.path() + "/";
            g.BasisPfad = g.PrgPfad;
            DemoDatensatzAnlegen(g.PrgPfad);
            g.DatPfad = g.PrgPfad + "Demodaten/";
        }
    };

    // Runs a batch command of the main menu with the program's card service over the demo
    // class `name`: `einrichten` makes its choices in the class selection, whose print button
    // then starts the run. After a finished batch the selection comes again for the next one:
    // it is cancelled, and the window the command shows at the end (the list of the documents
    // written), if one comes, is closed.
    struct StapelLauf {
        bool gelaufen = false, abgebrochen = false;
        QString liste; // title of the window shown at the end; null when none came
        QStringList meldungen;
    };
    static StapelLauf stapelLaufen(Umgebung& u, const char* befehl, const QString& name,
                                   const std::function<void(KlLstA*)>& einrichten = {})
    {
        StapelLauf lauf;
        const QString prg = qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/";
        if (!QFileInfo::exists(prg + "Zeugnisse/BemerkForm.rtf") || LadeDaten(u.g, u.g.Abbruch) != LadeErgebnis::Geladen)
            return lauf;
        u.g.PrgPfad = prg; // the shipped report templates
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        imDialog<KlLstA>([&](KlLstA* k) {
            int klasse = -1;
            for (int i = 0; i < k->List1->count(); ++i)
                if (k->List1->item(i)->text().trimmed() == name)
                    klasse = i;
            QVERIFY(klasse >= 0);
            k->List1->item(klasse)->setSelected(true);
            if (einrichten)
                einrichten(k);
            k->Command1->click();
            lauf.gelaufen = true;
        });
        QTimer wieder;
        QObject::connect(&wieder, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!lauf.gelaufen || !m || !m->isVisible())
                return;
            if (auto* k = qobject_cast<KlLstA*>(m); k && !lauf.abgebrochen) {
                lauf.abgebrochen = true;
                k->Command2->click();
            } else if (lauf.abgebrochen && !qobject_cast<KlLstA*>(m)) {
                wieder.stop();
                lauf.liste = m->windowTitle();
                m->close();
            }
        });
        wieder.start(20);
        u.dialogs->answerMessage(MsgAnswer::Ok);
        if (!w.befehl(befehl))
            return lauf;
        for (const auto& m : u.dialogs->messages())
            lauf.meldungen << m.text;
        return lauf;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("VeltoTest");
        QSettings().clear();
        ListenFensterAnmelden(fensterRegister());
    }

    void druckenPunkteSindDa()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        MenueVerfuegbarkeitAktualisieren(w.menuBar());
        for (const char* p : {"menuZeugnDruckenWE", "menuZeugnDruckenWA", "menuZeugnDruckenPDF_E",
                              "menuZeugnDruckenPDF_A", "menuDrEtikettenE", "menuDrEtikettenA", "menuDrLeistBilanz",
                              "menuDrNotenSchnitte", "menuDrBemerkungen", "menuDrEinst"})
            QVERIFY2(w.menuEintrag(p)->isEnabled(), p);
        QVERIFY(fensterRegister().angemeldet("Begabtf"));
    }

    void klassenbilanzInTextdatei()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        const QString ziel = u.tmp.filePath("bilanz.txt");
        u.dialogs->answerFile(ziel);
        imDialog<Drckwahl>([](Drckwahl* d) {
            d->Opt_Datei->setChecked(true);
            d->Command1->click();
        });
        imDialog<KlLstA>([](KlLstA* k) {
            QCOMPARE(k->Etik, 3);
            QCOMPARE(k->List1->item(2)->text().trimmed(), QString("3a"));
            k->List1->item(2)->setSelected(true);
            QVERIFY(k->List2->count() > 0);
            k->Command1->click();
        });
        QVERIFY(w.befehl("menuDrLeistBilanz"));
        QCOMPARE(u.g.AusgabeGeraet[3], 0);
        const QString text = lesen(ziel);
        QVERIFY(text.contains("KLASSE :3a"));
        QVERIFY(text.contains("Hoffmann Felix"));
        QVERIFY(text.contains("Stand."));
        QCOMPARE(u.g.Abbruch, 0);
    }

    void seiteneinstellungenBearbeitenUndNeuLesen()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        imDialog<DrckEstg>([](DrckEstg* d) {
            QVERIFY(!d->CkSichAut->isChecked());
            d->CkSichAut->setChecked(true);
            d->Text1->setText("-0,5");
            d->Text3->setText("2,5");
            d->ausrichtung->button(3)->setChecked(true);
            d->Command1->click();
        });
        QVERIFY(w.befehl("menuDrEinst"));
        QCOMPARE(u.g.AutoSicherung, qint16(1));
        const QStringList zeilen = lesen(u.g.DatPfad + "PCLASS").split("\r\n");
        QCOMPARE(zeilen.value(14).trimmed(), QString("1"));
        QCOMPARE(zeilen.value(1).trimmed(), QString("-0,5"));
        QCOMPARE(zeilen.value(11).trimmed(), QString("3"));
        QCOMPARE(lesen(u.g.PrgPfad + "PCLASS"), lesen(u.g.DatPfad + "PCLASS")); // the master copy

        // Read again from the file: memory changed in between does not count.
        u.g.AutoSicherung = 0;
        imDialog<DrckEstg>([](DrckEstg* d) {
            QVERIFY(d->CkSichAut->isChecked());
            QCOMPARE(d->Text1->text(), QString("-0,5"));
            QCOMPARE(d->Text3->text(), QString("2,5"));
            QVERIFY(d->ausrichtung->button(3)->isChecked());
            d->Command2->click();
        });
        QVERIFY(w.befehl("menuDrEinst"));
        QCOMPARE(u.g.AutoSicherung, qint16(1));
    }

    void seiteneinstellungenMitFalscherZahl()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        imDialog<DrckEstg>([&u](DrckEstg* d) {
            d->Text2->setText("-");
            d->Command1->click();
            QVERIFY(d->isVisible()); // refused, the window stays
            QCOMPARE(u.dialogs->lastMessage().text, QString("Bitte eine Zahl eingeben."));
            d->Command2->click();
        });
        DrckEstg::Zeigen(u.g);
        QVERIFY(!QFile::exists(u.g.DatPfad + "PCLASS.neu"));
    }

    void klassenbemerkungenAlsRtf()
    {
        Umgebung u;
        QDir(u.g.PrgPfad).mkpath("Zeugnisse");
        const QString vorlage = QDir(qEnvironmentVariable("VELTO_PROGRAM_DIR")).filePath("Zeugnisse/BemerkForm.rtf");
        if (!QFile::exists(vorlage))
            QSKIP("the program folder's templates are not built");
        QVERIFY(QFile::copy(vorlage, u.g.PrgPfad + "Zeugnisse/BemerkForm.rtf"));
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        u.dialogs->answerMessage(MsgAnswer::Yes); // "Nur Vorschau?"
        const QString ziel = u.tmp.filePath("bemerkungen.rtf");
        bool gespeichert = false;
        QString text;
        imDialog<KlLstA>([&](KlLstA* k) {
            QCOMPARE(k->Etik, 4);
            k->List1->item(5)->setSelected(true); // 7M, grade level 7
            k->bemerkungenZeigen = [&](VlGlobal&, richtext::Document& d) {
                gespeichert = bool(d.DateiSpeichern(ziel));
                text = d.body().text();
            };
            k->Command1->click();
        });
        QVERIFY(w.befehl("menuDrBemerkungen"));
        QVERIFY(gespeichert);
        QVERIFY(text.contains(QString(50, '-')));
        QVERIFY(text.contains("-/-"));
        QVERIFY(text.contains("7m"));
        QVERIFY(lesen(ziel).startsWith("{\\rtf"));
        QCOMPARE(u.g.Abbruch, qint16(0));
    }

    void klassenbemerkungenOhneVorlage()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        u.dialogs->answerMessage(MsgAnswer::Yes);
        imDialog<KlLstA>([](KlLstA* k) {
            k->List1->item(5)->setSelected(true);
            k->Command1->click();
        });
        QVERIFY(w.befehl("menuDrBemerkungen"));
        QCOMPARE(u.g.Abbruch, qint16(-1));
        QVERIFY(u.dialogs->lastMessage().text.endsWith("BemerkForm.rtf nicht vorhanden! Abbruch!"));
    }

    // "Zeugnisse als PDF" for a whole class through the main menu, with the program's card
    // service: one PDF per pupil of the demo class 5/1 in its documents folder.
    void klasseAlsPdf()
    {
        Umgebung u;
        const StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1");
        QVERIFY(lauf.gelaufen);
        const QStringList pdfs = QDir(u.g.DatPfad + "Zeugnisdokument_5-1").entryList({"*.pdf"}, QDir::Files);
        QVERIFY2(pdfs.size() == 3, qPrintable(pdfs.join(", ") + " / " + lauf.meldungen.join(" | ")));
        QCOMPARE(u.g.zustand<Stapeldruck>().PdfListe.count("5/1 "), 3);
        QVERIFY(lauf.abgebrochen);
        QVERIFY2(!lauf.liste.isNull(), "the list of written documents was not shown");
    }

    // "Zeugnisse (Blanko)" for a whole class through the main menu: the page choice and
    // "Duplexdrucker verwenden" of the class selection reach the print of every card (the
    // printer prints into a PDF file). Two-page cards of the demo class 3a: one page alone is
    // printed single-sided whatever the duplex box says.
    void blankoMitSeitenwahlUndDuplex_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("duplex");
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("bis");
        QTest::addColumn<bool>("zweiseitig");
        QTest::newRow("beide Seiten, Duplex") << 3 << true << 1 << 2 << true;
        QTest::newRow("beide Seiten, einseitig") << 3 << false << 1 << 2 << false;
        QTest::newRow("nur Seite1, Duplex") << 1 << true << 1 << 1 << false;
        QTest::newRow("nur Seite2") << 2 << false << 2 << 2 << false;
    }
    void blankoMitSeitenwahlUndDuplex()
    {
        QFETCH(int, option);
        QFETCH(bool, duplex);
        QFETCH(int, von);
        QFETCH(int, bis);
        QFETCH(bool, zweiseitig);
        Umgebung u;
        const QString pdf = u.tmp.filePath("blanko.pdf");
        setDruckerFabrik([pdf] {
            auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        });
        std::vector<richtext::PrintOptions> auftraege;
        setDruckBeobachter([&auftraege](const richtext::PrintOptions& o) { auftraege.push_back(o); });
        const auto zurueck = qScopeGuard([] {
            setDruckerFabrik({});
            setDruckBeobachter({});
        });
        render::DruckAuftrag gewaehlt;
        const StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenWA", "3a", [&](KlLstA* k) {
            QVERIFY(k->Frame2->isVisibleTo(k));
            QCOMPARE(k->Etik, 7);
            (option == 1 ? k->Option1 : option == 2 ? k->Option2 : k->Option3)->setChecked(true);
            k->Check2->setChecked(duplex);
            gewaehlt = k->druckAuftrag();
        });
        QVERIFY(lauf.gelaufen);
        QCOMPARE(gewaehlt.seitenWahl, option == 3 ? 0 : option);
        QCOMPARE(gewaehlt.duplex, duplex);
        QVERIFY2(!auftraege.empty(), qPrintable(lauf.meldungen.join(" | ")));
        QCOMPARE(int(auftraege.size()), u.g.zustand<Stapeldruck>().PdfListe.count("3a "));
        for (const richtext::PrintOptions& o : auftraege) {
            QCOMPARE(o.fromPage, von);
            QCOMPARE(o.toPage, bis);
            QCOMPARE(o.duplex, zweiseitig);
        }
        QVERIFY(lauf.abgebrochen);
    }

    void begabtenlisteUeberDenNamen()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        const QString ziel = u.tmp.filePath("begabte.txt");
        u.dialogs->answerFile(ziel);
        imDialog<Begabtf>([](Begabtf* b) {
            imDialog<Drckwahl>([](Drckwahl* d) {
                d->Opt_Datei->setChecked(true);
                d->Command1->click();
            });
            b->Command1->click();
            b->Command2->click();
        });
        FensterAntwort antwort;
        QVERIFY(fensterRegister().oeffnen("Begabtf", u.g, FensterAufruf{}, antwort));
        QVERIFY(lesen(ziel).contains("Gesamtzahl ........................: 0"));
    }
};

QTEST_MAIN(TestListenfenster)
#include "test_listenfenster.moc"

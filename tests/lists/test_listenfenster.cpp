// Through the main menu on the demo data set, offscreen: the "Drucken" items are available
// once the class lists' windows are registered, a class balance goes to a text file, the
// print settings are edited (automatic backup switched on) and read again, a class goes to
// PDF (a run of it also stopped by "&Abbrechen") and onto blank forms with the page choice
// and duplex, the gifted list is reached by its name, and every class of every demo data set
// goes through each class list.
#include "../common/Heimordner.h"
#include "../common/KeineDatei.h"
#include "../common/ModalFenster.h"
#include "../common/Layoutpruefung.h"
#include "entry/DemoUmgebung.h"
#include "lists/BemerkDokument.h"
#include "lists/Listenkopf.h"
#include "records/dienste/Zeilenausgabe.h"
#include "shell/menue/Menuebefehle.h"
#include "editor/ui/Druckdienst.h"
#include "editor/ui/TxWord.h"
#include "lists/ui/Begabtf.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/ui/TextControl.h"
#include "lists/ui/DrckEstg.h"
#include "lists/ui/KlLstA.h"
#include "lists/ui/Laufliste.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DemoDatensatz.h"
#include "records/ui/Drckwahl.h"
#include "records/ui/DrckScr.h"
#include "render/ZeugnisDrucken.h"
#include "records/testing/DatensatzBauer.h"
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
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QRadioButton>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <linux/magic.h>
#include <sys/vfs.h>

using namespace velto;
using velto::test::imDialog;

// A pupil's part of the copied list at the end of a run: the lines under his name, read as
// one text.
static QString teilVon(const QString& liste, const QString& wer)
{
    return liste.section("\r\n" + wer + "\r\n", 1).section("\r\n\r\n", 0, 0).simplified();
}

class TestListenfenster : public QObject {
    Q_OBJECT

    velto::test::Heimordner heim; // the text files are proposed in ~/Zeugnisse/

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
            // The template table and the settings every program folder ships.
            const QString quelle = qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/";
            QDir(g.PrgPfad).mkpath("Zeugnisse");
            for (const char* n : {"F_Einstellung.txt", "Zeugnisse/Vorlagen.txt"})
                QFile::copy(quelle + n, g.PrgPfad + n);
        }
        qint16 laufAbbruch = 99; // the stop flag the class selection's last run left
    };

    // Runs a batch command of the main menu with the program's card service over the demo
    // class `name`: `einrichten` makes its choices in the class selection, whose print button
    // then starts the run. After a finished batch the selection comes again for the next one:
    // it is cancelled, and the window the command shows at the end (the list of the documents
    // written), if one comes, is closed.
    struct StapelLauf {
        bool gelaufen = false, abgebrochen = false;
        QString liste; // title of the window shown at the end; null when none came
        QString listenText;       // its text
        QStringList ordnerKnoepfe; // its buttons that open a folder
        QStringList meldungen;
        int fortschrittHoechst = -1, fortschrittGesamt = 0; // the class selection's progress bar
        bool fortschrittSichtbar = false;
        bool offenNachLauf = false; // the class selection still open after its run
        QString zeileNachLauf;      // and its line then
    };
    static StapelLauf stapelLaufen(Umgebung& u, const char* befehl, const QString& name,
                                   const std::function<void(KlLstA*)>& einrichten = {},
                                   const std::function<void(QWidget*)>& amEnde = {},
                                   const std::function<void(Laufliste*)>& amLaufende = {})
    {
        StapelLauf lauf;
        const QString prg = qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/";
        if (!QFileInfo::exists(prg + "Zeugnisse/BemerkForm.rtf") || LadeDaten(u.g) != LadeErgebnis::Geladen)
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
            QObject::connect(k->ProgressBar1, &QProgressBar::valueChanged, [&lauf, k](int wert) {
                lauf.fortschrittHoechst = std::max(lauf.fortschrittHoechst, wert);
                lauf.fortschrittGesamt = k->ProgressBar1->maximum();
                lauf.fortschrittSichtbar = lauf.fortschrittSichtbar || k->ProgressBar1->isVisible();
            });
            k->Command1->click();
            lauf.gelaufen = true;
            lauf.offenNachLauf = k->isVisible();
            lauf.zeileNachLauf = k->Label3->text();
            // A window left open after its run is left with "&Abbrechen", as the coordinator does.
            if (k->isVisible()) {
                lauf.abgebrochen = true;
                k->Command2->click();
            }
        });
        QTimer wieder;
        QObject::connect(&wieder, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            // The list at the end of the class run.
            if (auto* d = qobject_cast<Laufliste*>(m); d && d->isVisible()) {
                lauf.meldungen << d->text();
                if (amLaufende)
                    amLaufende(d);
                // VELTO_BILDER=<folder> keeps the screen with the list there.
                if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
                    QPixmap bild(QGuiApplication::primaryScreen()->size());
                    bild.fill(QColor(0x3a, 0x6e, 0xa5));
                    QPainter maler(&bild);
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w != d)
                            maler.drawPixmap(w->geometry().topLeft(), w->grab());
                    maler.drawPixmap(d->geometry().topLeft(), d->grab());
                    maler.end();
                    static int nr = 0;
                    bild.save(bilder + QString("/Laufliste_%1.png").arg(++nr));
                }
                d->close();
                return;
            }
            if (!lauf.gelaufen || !m || !m->isVisible())
                return;
            if (auto* k = qobject_cast<KlLstA*>(m); k && !lauf.abgebrochen) {
                lauf.abgebrochen = true;
                k->Command2->click();
            } else if (!qobject_cast<KlLstA*>(m)) {
                wieder.stop();
                lauf.liste = m->windowTitle();
                if (auto* d = qobject_cast<DrckScr*>(m)) {
                    lauf.listenText = d->Bild->toPlainText();
                    for (QPushButton* b : d->findChildren<QPushButton*>("OrdnerOeffnen"))
                        lauf.ordnerKnoepfe << b->text();
                }
                if (amEnde)
                    amEnde(m);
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

    // Through the main menu on a printer 19 cm wide: the print settings as `einstellen` sets
    // them (labels 3 cm high), then every label of the demo class 5/1 (three pupils).
    static void etikettenDrucken(Umgebung& u, const std::function<void(DrckEstg*)>& einstellen)
    {
        u.drucker->width = 19 * 567;
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        imDialog<DrckEstg>([&](DrckEstg* d) {
            d->Text4->setText("3");
            einstellen(d);
            d->Command1->click();
        });
        QVERIFY(w.befehl("menuDrEinst"));
        imDialog<KlLstA>([&u](KlLstA* k) {
            QCOMPARE(k->Etik, 1);
            k->List1->item(4)->setSelected(true); // 5/1
            k->Command1->click();
            u.laufAbbruch = k->abbruch();
        });
        QVERIFY(w.befehl("menuDrEtikettenA"));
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
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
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
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        const QString ziel = u.tmp.filePath("bilanz.txt");
        u.dialogs->answerFile(ziel);
        imDialog<Drckwahl>([](Drckwahl* d) {
            d->Opt_Datei->setChecked(true);
            d->Command1->click();
        });
        imDialog<KlLstA>([&u](KlLstA* k) {
            QCOMPARE(k->Etik, 3);
            QCOMPARE(k->List1->item(2)->text().trimmed(), QString("3a"));
            k->List1->item(2)->setSelected(true);
            QVERIFY(k->List2->count() > 0);
            k->Command1->click();
            u.laufAbbruch = k->abbruch();
        });
        QVERIFY(w.befehl("menuDrLeistBilanz"));
        QCOMPARE(AusgabeZustand(u.g).AusgabeGeraet[3], 0);
        const QString text = lesen(ziel);
        QVERIFY(text.contains("KLASSE :3a"));
        QVERIFY(text.contains("Hoffmann Felix"));
        QVERIFY(text.contains("Stand."));
        QCOMPARE(u.laufAbbruch, qint16(0));
    }

    // "Ausgabe in Datei" into a folder that takes no new file (/sys refuses every new file to
    // every account, the system's administrator too): asked again at once, before the class
    // selection comes; Retry and a folder that takes it run the list there, Cancel runs nothing.
    void klassenbilanzInOrdnerDerNichtsNimmt_data()
    {
        QTest::addColumn<bool>("wiederholen");
        QTest::newRow("Wiederholen") << true;
        QTest::newRow("Abbrechen") << false;
    }
    void klassenbilanzInOrdnerDerNichtsNimmt()
    {
        QFETCH(bool, wiederholen);
        struct statfs sys {};
        if (::statfs("/sys", &sys) != 0 || sys.f_type != SYSFS_MAGIC)
            QSKIP("/sys is no sysfs here");
        Umgebung u;
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        const QString ziel = u.tmp.filePath("bilanz.txt");
        u.dialogs->answerFile("/sys/bilanz.txt");
        u.dialogs->answerMessage(wiederholen ? MsgAnswer::Retry : MsgAnswer::Cancel);
        if (wiederholen)
            u.dialogs->answerFile(ziel);
        imDialog<Drckwahl>([](Drckwahl* d) {
            d->Opt_Datei->setChecked(true);
            d->Command1->click();
        });
        // The class selection: what the user saw and chose by the time it came.
        int boxenVorher = -1, dateiwahlenVorher = -1;
        const auto auswahl = imDialog<KlLstA>([&u, &boxenVorher, &dateiwahlenVorher](KlLstA* k) {
            boxenVorher = int(u.dialogs->messages().size());
            dateiwahlenVorher = int(u.dialogs->fileRequests().size());
            k->List1->item(2)->setSelected(true); // 3a
            k->Command1->click();
            u.laufAbbruch = k->abbruch();
        });
        QVERIFY(w.befehl("menuDrLeistBilanz"));
        if (!wiederholen)
            velto::test::abbestellen(auswahl);
        const QList<MessageRequest> boxen = u.dialogs->messages();
        QVERIFY(!boxen.isEmpty());
        QCOMPARE(boxen.first().title, QString("Disk Error"));
        QVERIFY2(boxen.first().text.startsWith(QString::fromUtf8("Im Ordner /sys kann nicht geschrieben werden: ")),
                 qPrintable(boxen.first().text));
        QCOMPARE(boxen.first().buttons, MsgButtons::RetryCancel);
        QCOMPARE(AusgabeZustand(u.g).AusgabeGeraet[3], qint16(0));
        if (wiederholen) {
            // Asked again at once: the box and both choices came before the class selection.
            QCOMPARE(boxenVorher, 1);
            QCOMPARE(dateiwahlenVorher, 2);
            QCOMPARE(u.dialogs->fileRequests()[1].directory, QString("/sys/"));
            QVERIFY(lesen(ziel).contains("KLASSE :3a"));
            QCOMPARE(u.laufAbbruch, qint16(0));
        } else {
            QCOMPARE(boxenVorher, -1); // the class selection never came: no list ran
            QCOMPARE(boxen.size(), 1);
            QCOMPARE(u.dialogs->fileRequests().size(), 1);
        }
    }

    // Without the program folder's settings file, each run that needs it stops with the one box
    // that names the file and what this run does not make; the class lists of grades and
    // balances need it not and are made (the box once said no list would be).
    void ohneEinstellungsdateiSagtDerLaufWasErNichtMacht_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("ohne"); // what the box says is not made; empty: the list is made
        QTest::newRow("Zeugnisse als PDF") << "menuZeugnDruckenPDF_A" << "Ohne sie werden keine Zeugnisse erstellt.";
        QTest::newRow("Etiketten mit unteren Zeilen")
            << "menuDrEtikettenA" << "Ohne sie werden keine Bemerkungsetiketten mit unteren Bemerkungszeilen gedruckt.";
        QTest::newRow("Bemerkungen") << "menuDrBemerkungen"
                                     << "Ohne sie wird kein Dokument mit den Bemerkungen der Klasse erstellt.";
        QTest::newRow("Leistungsbilanz") << "menuDrLeistBilanz" << QString();
        QTest::newRow("Notendurchschnitte") << "menuDrNotenSchnitte" << QString();
    }
    void ohneEinstellungsdateiSagtDerLaufWasErNichtMacht()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, ohne);
        Umgebung u;
        QVERIFY(QFile::remove(u.g.PrgPfad + "F_Einstellung.txt"));
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        const QString ziel = u.tmp.filePath("liste.txt");
        const bool liste = ohne.isEmpty();
        if (liste) {
            u.dialogs->answerFile(ziel);
            imDialog<Drckwahl>([](Drckwahl* d) {
                d->Opt_Datei->setChecked(true);
                d->Command1->click();
            });
        }
        imDialog<KlLstA>([&u](KlLstA* k) {
            for (int i = 0; i < k->List1->count(); ++i)
                k->List1->item(i)->setSelected(k->List1->item(i)->text().trimmed() == "5/1");
            k->Command1->click();
            u.laufAbbruch = k->abbruch();
        });
        QVERIFY(w.befehl(befehl));
        QStringList programmordner;
        for (const MessageRequest& m : u.dialogs->messages())
            if (m.text.startsWith("Eine Datei des Programmordners"))
                programmordner << m.text;
        if (liste) {
            QVERIFY2(programmordner.isEmpty(), qPrintable(programmordner.join(" | ")));
            QVERIFY(lesen(ziel).contains("KLASSE :5/1"));
            QCOMPARE(u.laufAbbruch, qint16(0));
            return;
        }
        QCOMPARE(programmordner.size(), 1);
        const QString text = programmordner.first();
        QVERIFY2(text.contains(QDir::toNativeSeparators(u.g.PrgPfad + "F_Einstellung.txt") + ": nicht vorhanden"),
                 qPrintable(text));
        QVERIFY2(text.contains("\r\n\r\n" + ohne + " Bitte spielen Sie die Datei aus der Programminstallation wieder ein."),
                 qPrintable(text));
        QVERIFY2(!text.contains("Liste"), qPrintable(text));
        QCOMPARE(u.laufAbbruch, qint16(-1));
    }

    void seiteneinstellungenBearbeitenUndNeuLesen()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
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
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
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
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        u.dialogs->answerMessage(MsgAnswer::Yes); // "Nur Vorschau?"
        const QString ziel = u.tmp.filePath("bemerkungen.rtf");
        bool gespeichert = false;
        QString text;
        imDialog<KlLstA>([&](KlLstA* k) {
            QCOMPARE(k->Etik, 4);
            k->List1->item(5)->setSelected(true); // 7M, grade level 7
            k->bemerkungenZeigen = [&](VlGlobal&, richtext::Document& d) {
                gespeichert = bool(DateiSpeichern(d, ziel));
                text = d.body().text();
            };
            k->Command1->click();
            u.laufAbbruch = k->abbruch();
        });
        QVERIFY(w.befehl("menuDrBemerkungen"));
        QVERIFY(gespeichert);
        QVERIFY(text.contains(QString(50, '-')));
        QVERIFY(text.contains("-/-"));
        QVERIFY(text.contains("7m"));
        QVERIFY(lesen(ziel).startsWith("{\\rtf"));
        QCOMPARE(u.laufAbbruch, qint16(0));
    }

    // The remark document through the main menu without a template it can read: nothing at
    // the template's name, or a pipe there (never opened). The run stops at once, and its
    // message names the template and what stands there.
    void klassenbemerkungenOhneVorlage()
    {
        struct Fall {
            const char* was;
            bool pipe;
            QString ende;
        };
        const Fall faelle[] = {
            {"nothing at its name", false, " nicht vorhanden! Abbruch!"},
            {"a pipe at its name", true, " ist " + test::KeineDateiWort(test::KeineDatei::Pipe) + "! Abbruch!"},
        };
        for (const Fall& f : faelle) {
            Umgebung u;
            if (f.pipe) {
                QDir(u.g.PrgPfad).mkpath("Zeugnisse");
                QVERIFY(test::KeineDateiLegen(BemerkDokument::VorlagenPfad(u.g), test::KeineDatei::Pipe));
            }
            QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
            MDIZeugn w(u.g);
            u.dialogs->answerMessage(MsgAnswer::Yes);
            imDialog<KlLstA>([&u](KlLstA* k) {
                k->List1->item(5)->setSelected(true);
                k->Command1->click();
                u.laufAbbruch = k->abbruch();
            });
            QVERIFY2(w.befehl("menuDrBemerkungen"), f.was);
            QCOMPARE(u.laufAbbruch, qint16(-1));
            QCOMPARE(u.dialogs->lastMessage().text, "Zeugnisvorlage: " + BemerkDokument::VorlagenPfad(u.g) + f.ende);
        }
    }

    // "Zeugnisse als PDF" for a whole class through the main menu, with the program's card
    // service: one PDF per pupil of the demo class 5/1 in its documents folder; the class
    // selection shows its progress to the end, and the closing list names the class's own
    // folder and offers to open it.
    void klasseAlsPdf()
    {
        Umgebung u;
        const StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1");
        QVERIFY(lauf.gelaufen);
        const QStringList pdfs = QDir(u.g.DatPfad + "Zeugnisdokument_5-1").entryList({"*.pdf"}, QDir::Files);
        QVERIFY2(pdfs.size() == 3, qPrintable(pdfs.join(", ") + " / " + lauf.meldungen.join(" | ")));
        QCOMPARE(u.g.zustand<Stapeldruck>().PdfListe.count("5/1 "), 3);
        // The class selection stays after the run and tells where the cards went.
        QVERIFY(lauf.offenNachLauf);
        QCOMPARE(lauf.zeileNachLauf, "3 Zeugnisse in Ordner " + u.g.DatPfad + "Zeugnisdokument_5-1/ gespeichert.");
        QVERIFY(lauf.abgebrochen);
        QVERIFY2(!lauf.liste.isNull(), "the list of written documents was not shown");
        QVERIFY(lauf.fortschrittSichtbar);
        QVERIFY(lauf.fortschrittGesamt > 0);
        QCOMPARE(lauf.fortschrittHoechst, lauf.fortschrittGesamt);
        QVERIFY2(lauf.listenText.startsWith("Folgende Schüler wurden in Ordner " + u.g.DatPfad + "Zeugnisdokument_5-1/"),
                 qPrintable(lauf.listenText));
        QCOMPARE(lauf.listenText.count("Folgende Schüler"), 1);
        QCOMPARE(lauf.ordnerKnoepfe, QStringList{"Ordner Zeugnisdokument_5-1 öffnen"});
    }

    // "Ordner ... öffnen" in the closing list of a class's cards: the desktop's opener gets the
    // folder; where it takes it, nothing more is said. Where there is no opener, or it finds no
    // file manager to show the folder (its exit code), a message names the folder's path.
    void ordnerOeffnenNenntDenOrdner_data()
    {
        QTest::addColumn<QString>("oeffner"); // exit code of the desktop's opener; empty: none
        QTest::addColumn<bool>("meldung");
        QTest::newRow("kein Öffner") << QString() << true;
        QTest::newRow("kein Dateimanager") << "3" << true;
        QTest::newRow("geöffnet") << "0" << false;
    }
    void ordnerOeffnenNenntDenOrdner()
    {
        QFETCH(QString, oeffner);
        QFETCH(bool, meldung);
        QTemporaryDir pfad;
        const QString uebergeben = pfad.filePath("ordner.txt"); // what the opener was given
        if (!oeffner.isEmpty()) {
            QFile f(pfad.filePath("xdg-open"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(uebergeben, oeffner).toUtf8());
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        Umgebung u;
        const QString ordner = u.g.DatPfad + "Zeugnisdokument_5-1/";
        const QString text = QString::fromUtf8("Der Ordner kann hier nicht geöffnet werden. Die Zeugnisse liegen in\r\n")
            + QDir::toNativeSeparators(ordner);
        bool geklickt = false;
        const StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1", {}, [&](QWidget* liste) {
            QPushButton* knopf = liste->findChild<QPushButton*>("OrdnerOeffnen");
            QVERIFY(knopf);
            // Only the folder's opener is looked up on this PATH.
            const QByteArray vorher = qgetenv("PATH");
            qputenv("PATH", pfad.path().toLocal8Bit());
            knopf->click();
            qputenv("PATH", vorher);
            geklickt = true;
            if (!oeffner.isEmpty()) {
                // The opener's shell makes the file before it writes the line into it.
                const auto gegeben = [&] {
                    QFile f(uebergeben);
                    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
                };
                QTRY_COMPARE(gegeben(), QUrl::fromLocalFile(ordner).toString());
            }
            if (meldung)
                QTRY_VERIFY(!u.dialogs->messages().isEmpty() && u.dialogs->messages().last().text == text);
            else
                QTest::qWait(300);
        });
        QVERIFY(lauf.gelaufen);
        QVERIFY(geklickt);
        QCOMPARE(lauf.meldungen.count(text), meldung ? 1 : 0);
    }

    // "&Abbrechen" pressed while a run makes its cards stops it after the card being made,
    // although the window shows its progress only now and then: the pupil being worked on
    // is shown during his card, the click gets through before the next pupil.
    void abbrechenImLauf()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(u.g);
        struct Langsam : KartenDienst {
            QPointer<KlLstA> fenster;
            QStringList zeilen; // the window's line during each card
            void zeugnisDrucken(VlGlobal&, qint16, qint16&, qint16&, const render::DruckAuftrag&) override
            {
                zeilen << (fenster ? fenster->Label3->text() : QString());
                if (zeilen.size() == 1 && fenster)
                    QTimer::singleShot(0, fenster->Command2, &QPushButton::click);
                // Longer than the window waits between showings, so the click is due at once.
                QThread::msleep(KlLstA::kAnzeigeAbstandMs + 20);
            }
            void bemerkListe(VlGlobal&, qint16&, qint16&, qint16&) override {}
        };
        auto dienst = std::make_shared<Langsam>();
        setKartenDienst(dienst);
        const auto zurueck = qScopeGuard([] { setKartenDienst({}); });
        MDIZeugn w(u.g);
        qint16 abbruchNachLauf = 0;
        imDialog<KlLstA>([&](KlLstA* k) {
            for (int i = 0; i < k->List1->count(); ++i)
                if (k->List1->item(i)->text().trimmed() == "5/1")
                    k->List1->item(i)->setSelected(true);
            QCOMPARE(k->List2->count(), 3);
            dienst->fenster = k;
            k->Command1->click();
            abbruchNachLauf = k->abbruch();
        });
        QVERIFY(w.befehl("menuZeugnDruckenPDF_A"));
        QCOMPARE(dienst->zeilen.size(), 1);
        QVERIFY2(dienst->zeilen.first().startsWith("5/1") && dienst->zeilen.first().contains("Becker"),
                 qPrintable(dienst->zeilen.first()));
        QCOMPARE(abbruchNachLauf, qint16(-1));
    }

    // Two classes in one run: the closing list names each class's own folder with its cards.
    void zweiKlassenAlsPdf()
    {
        Umgebung u;
        const StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "3a", [](KlLstA* k) {
            for (int i = 0; i < k->List1->count(); ++i)
                if (k->List1->item(i)->text().trimmed() == "5/1")
                    k->List1->item(i)->setSelected(true);
        });
        QVERIFY(lauf.gelaufen);
        const QString kopf3a = "Folgende Schüler wurden in Ordner " + u.g.DatPfad + "Zeugnisdokument_3a/ ausgedruckt:\r\n";
        const QString kopf51 = "Folgende Schüler wurden in Ordner " + u.g.DatPfad + "Zeugnisdokument_5-1/ ausgedruckt:\r\n";
        const QString text = PdfListeText(u.g);
        // Each pupil by name and place in his class list, which tells siblings apart.
        QVERIFY2(QRegularExpression(QRegularExpression::escape(kopf3a) + "3a Hoffmann, [^ ]+ \\(Platz \\d+\\)\r\n")
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        QVERIFY2(QRegularExpression(QRegularExpression::escape(kopf51) + "5/1 Becker, [^ ]+ \\(Platz \\d+\\)\r\n")
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        QCOMPARE(lauf.ordnerKnoepfe.size(), 2);
        QVERIFY(lauf.offenNachLauf);
        QVERIFY2(QRegularExpression("^\\d+ Zeugnisse in Ordner " + QRegularExpression::escape(u.g.DatPfad)
                                    + "Zeugnisdokument_3a/\n3 Zeugnisse in Ordner "
                                    + QRegularExpression::escape(u.g.DatPfad) + "Zeugnisdokument_5-1/ gespeichert.$")
                     .match(lauf.zeileNachLauf)
                     .hasMatch(),
                 qPrintable(lauf.zeileNachLauf));
    }

    // A pupil whose subject table puts German on the religion line of the Mittelschule card:
    // through the main menu his card is not made, and one message at the end of the run
    // names him, the subject and the template; the rest of the class gets its PDFs.
    void unpassenderFaecherspiegelOhnePdf()
    {
        Umgebung u;
        DatensatzBauer b;
        DemoDatensatzFuellen(b);
        b.faecherspiegel("M5X", "Mittelschule, andere Reihenfolge",
                         {"D", "Rel", "E", "M", "NT", "GPG", "WIB", "SP", "MU", "KU", "Eth"});
        SchuelerSatz* s = b.schueler("5/1", "Zander", "Ida", "W");
        QVERIFY(s);
        s->setText(SchuelerSatz::GEBURTSDATUM, "01022014");
        s->setText(SchuelerSatz::RELIGION_ETHIK, "RK");
        s->setText(SchuelerSatz::BEKENNTNIS, "RK");
        s->setText(SchuelerSatz::FORMULAR, "MS_J_");
        QString z = DatensatzBauer::leereZeugnisdaten('J', "M5X");
        z.replace(4, 11, "23232223-22");
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        QVERIFY(b.schreiben(u.g.DatPfad));
        const StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1");
        QVERIFY(lauf.gelaufen);
        const QStringList pdfs = QDir(u.g.DatPfad + "Zeugnisdokument_5-1").entryList({"*.pdf"}, QDir::Files);
        QVERIFY2(pdfs.size() == 3, qPrintable(pdfs.join(", ") + " / " + lauf.meldungen.join(" | ")));
        QVERIFY(!pdfs.join(" ").contains("Zander"));
        QStringList ueberZander;
        for (const QString& m : lauf.meldungen)
            if (m.contains("Zander"))
                ueberZander << m;
        QCOMPARE(ueberZander.size(), 1);
        // The copied list as a person reads it: his name on a line, what became of his card under it.
        const QString gelesen = ueberZander[0].simplified();
        QVERIFY2(gelesen.contains("Zeugnisse erstellt, 1 Zeugnis nicht erstellt."), qPrintable(ueberZander[0]));
        const QString zander = teilVon(ueberZander[0], "5/1 Zander, Ida");
        QVERIFY2(zander.startsWith("kein Zeugnis"), qPrintable(ueberZander[0]));
        QVERIFY2(zander.contains("Z_VSNJ5B.rtf"), qPrintable(ueberZander[0]));
        QVERIFY2(zander.contains("„Deutsch“ (D)"), qPrintable(ueberZander[0]));
        // The list names its text file, which holds it beside the folders of the PDFs.
        QVERIFY2(gelesen.contains(QDir::toNativeSeparators(render::NichtErstelltDatei(u.g))), qPrintable(ueberZander[0]));
        QFile datei(render::NichtErstelltDatei(u.g));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(datei.readAll()).contains("5/1 Zander, Ida: kein Zeugnis mit der Vorlage Z_VSNJ5B.rtf"));
        QVERIFY(!u.g.zustand<Stapeldruck>().PdfListe.contains("Zander"));
    }

    // Through the main menu, twice over a class of 35: February's cards (kind Z), then July's
    // (kind J), each card under a new name. Every card of the first run goes aside in the
    // second, and the list at the end of that run names each on the row of its pupil, in a
    // window that fits a small laptop's screen (1366 x 768) with every control in view and
    // whose rows scroll. VELTO_BILDER=<folder> keeps the screen with the list there.
    void laufListeMitFuenfunddreissigVerschobenenKarten()
    {
        Umgebung u;
        const auto bauen = [&u](char art) {
            DatensatzBauer b;
            DemoDatensatzFuellen(b);
            KlassenSatz* k = b.klasse("6m", 6);
            k->setText(KlassenSatz::K_ART, "M");
            k->setText(KlassenSatz::K_LEITUNG, "Paula Roth");
            k->setText(KlassenSatz::K_LEITUNG_TITEL, "Lehrerin");
            k->setText(KlassenSatz::K_LEITER_GESCHL, "W");
            k->setText(KlassenSatz::K_UNTERZEICHNER, "0");
            for (int i = 0; i < 35; ++i) {
                const QString name = QString("Schüler%1").arg(QChar(u'A' + i % 26)) + (i >= 26 ? "z" : "");
                SchuelerSatz* s = b.schueler("6m", name, i % 2 ? "Ida" : "Jan", i % 2 ? "W" : "M");
                QVERIFY(s);
                s->setZahl(SchuelerSatz::SCHUELERNR, 700000 + i);
                s->setText(SchuelerSatz::GEBURTSDATUM, "01022013");
                s->setText(SchuelerSatz::RELIGION_ETHIK, "RK");
                s->setText(SchuelerSatz::BEKENNTNIS, "RK");
                s->setText(SchuelerSatz::FORMULAR, QString("MS_") + art + "_");
                QString z = DatensatzBauer::leereZeugnisdaten(QChar::fromLatin1(art), "M05");
                z.replace(4, 11, "2-323222322");
                s->setText(SchuelerSatz::ZEUGNISDATEN, z);
            }
            QVERIFY(b.schreiben(u.g.DatPfad));
        };
        bauen('Z');
        StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "6m");
        QVERIFY(lauf.gelaufen);
        const QString ordner = u.g.DatPfad + "Zeugnisdokument_6m/";
        const QStringList februar = QDir(ordner).entryList(QDir::Files);
        QVERIFY2(februar.size() == 35, qPrintable(februar.join(", ") + " / " + lauf.meldungen.join(" | ")));
        // Nothing to tell beyond the cards made: no list at the run's end.
        QVERIFY2(lauf.meldungen.isEmpty(), qPrintable(lauf.meldungen.join(" | ")));

        bauen('J');
        Laufliste* gesehen = nullptr;
        QStringList fehler;
        int zeilen = 0, scrollbar = 0;
        QString kopf;
        QStringList zeilenTexte;
        lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "6m", {}, {}, [&](Laufliste* w) {
            gesehen = w;
            fehler = velto::test::Layoutfehler(gesehen);
            zeilen = gesehen->Liste->rowCount();
            scrollbar = gesehen->Liste->verticalScrollBar()->maximum();
            kopf = gesehen->Kopf->text();
            for (int r = 0; r < zeilen; ++r)
                zeilenTexte << gesehen->Liste->item(r, 0)->text() + " | " + gesehen->Liste->item(r, 1)->text() + " | "
                                   + gesehen->Liste->item(r, 2)->text();
        });
        QVERIFY(lauf.gelaufen);
        QVERIFY(gesehen);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("\n")));
        QCOMPARE(zeilen, 35);
        QVERIFY(scrollbar > 0);
        QVERIFY2(kopf.endsWith(": 35 Zeugnisse erstellt, 35 frühere Zeugnisse beiseitegelegt."), qPrintable(kopf));
        const QStringList aeltere = QDir(ordner).entryList({"ältere_*"}, QDir::Dirs);
        QCOMPARE(aeltere.size(), 1);
        QCOMPARE(QDir(ordner + aeltere[0]).entryList(QDir::Files), februar);
        QCOMPARE(QDir(ordner).entryList(QDir::Files).size(), 35);
        // Each row: its pupil, his July card, his February card moved aside.
        for (int i = 0; i < 35; ++i) {
            const QString name = QString("Schüler%1").arg(QChar(u'A' + i % 26)) + (i >= 26 ? "z" : "");
            const QString erwartet = QString("6m %1, %2 | Zeugnis J_6m_%3_%1.pdf erstellt. | Das frühere Zeugnis "
                                             "Zeugnisdokument_6m/Z_6m_%3_%1.pdf wurde in den Ordner Zeugnisdokument_6m/%4 verschoben.")
                                         .arg(name, i % 2 ? "Ida" : "Jan")
                                         .arg(i + 1)
                                         .arg(aeltere[0]);
            QVERIFY2(zeilenTexte.contains(erwartet), qPrintable(erwartet + "\n" + zeilenTexte.join("\n")));
        }
    }

    // Through the menu, twice: Zander's report kind changes from J to E between the runs and no
    // template fits his E card on table "000". His J card of the first run goes into the second
    // run's folder of older cards in the class's folder, and his line in the list at the end of
    // the run says so; the other cards stand in the folder, made anew. VELTO_BILDER=<folder>
    // keeps the screen with that list and his older card there, to look at.
    void aeltereKarteUeberDasMenueBeiseite()
    {
        Umgebung u;
        const auto bauen = [&u](char art, const char* tabelle) {
            DatensatzBauer b;
            DemoDatensatzFuellen(b);
            b.faecherspiegel("000", "ohne Fächer", {});
            SchuelerSatz* s = b.schueler("5/1", "Zander", "Ida", "W");
            s->setText(SchuelerSatz::GEBURTSDATUM, "01022014");
            s->setText(SchuelerSatz::RELIGION_ETHIK, "RK");
            s->setText(SchuelerSatz::BEKENNTNIS, "RK");
            s->setText(SchuelerSatz::FORMULAR, "MS_J_");
            QString z = DatensatzBauer::leereZeugnisdaten(QChar::fromLatin1(art), tabelle);
            if (art == 'J')
                z.replace(4, 11, "2-323222322");
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
            return b.schreiben(u.g.DatPfad);
        };
        QVERIFY(bauen('J', "M05"));
        StapelLauf lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1");
        QVERIFY(lauf.gelaufen);
        const QString ordner = u.g.DatPfad + "Zeugnisdokument_5-1/";
        const QStringList erste = QDir(ordner).entryList(QDir::Files);
        QVERIFY2(erste.contains("J_5-1_4_Zander.pdf"), qPrintable(erste.join(", ") + " / " + lauf.meldungen.join(" | ")));
        QFile karte(ordner + "J_5-1_4_Zander.pdf");
        QVERIFY(karte.open(QIODevice::ReadOnly));
        const QByteArray alt = karte.readAll();
        karte.close();

        QVERIFY(bauen('E', "000"));
        lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1");
        QVERIFY(lauf.gelaufen);
        const QStringList aeltere = QDir(ordner).entryList({"ältere_*"}, QDir::Dirs);
        QCOMPARE(aeltere.size(), 1);
        QStringList erwartet = erste;
        erwartet.removeAll("J_5-1_4_Zander.pdf");
        QCOMPARE(QDir(ordner).entryList(QDir::Files), erwartet);
        QCOMPARE(QDir(ordner + aeltere[0]).entryList(QDir::Files), QStringList{"J_5-1_4_Zander.pdf"});
        QFile beiseite(ordner + aeltere[0] + "/J_5-1_4_Zander.pdf");
        QVERIFY(beiseite.open(QIODevice::ReadOnly));
        QCOMPARE(beiseite.readAll(), alt);
        QString liste;
        for (const QString& m : lauf.meldungen)
            if (m.startsWith("Lauf vom "))
                liste = m;
        const QString zeile = teilVon(liste, "5/1 Zander, Ida");
        QVERIFY2(zeile.startsWith("kein Zeugnis"), qPrintable(liste));
        QVERIFY2(zeile.endsWith(" Das frühere Zeugnis Zeugnisdokument_5-1/J_5-1_4_Zander.pdf wurde in den Ordner "
                                "Zeugnisdokument_5-1/" + aeltere[0] + " verschoben."),
                 qPrintable(liste));
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty())
            QFile::copy(beiseite.fileName(), bilder + "/aeltere_Karte_J_5-1_4_Zander.pdf");

        // A link planted at Becker's card leads out of the data folder: his card is refused by
        // name on his line, the file it leads to stays as it was.
        const QString aussen = u.tmp.path() + "/aussen.pdf";
        QFile f(aussen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nicht anfassen");
        f.close();
        QVERIFY(QFile::remove(ordner + "J_5-1_1_Becker.pdf"));
        QVERIFY(QFile::link(aussen, ordner + "J_5-1_1_Becker.pdf"));
        lauf = stapelLaufen(u, "menuZeugnDruckenPDF_A", "5/1");
        QVERIFY(lauf.gelaufen);
        QCOMPARE(lesen(aussen), QString("nicht anfassen"));
        QVERIFY(QFileInfo(ordner + "J_5-1_1_Becker.pdf").isSymLink());
        QVERIFY2(teilVon(lauf.meldungen.join("\r\n"), "5/1 Becker, Lukas")
                     .startsWith("kein Zeugnis – die Datei " + QDir::toNativeSeparators(ordner + "J_5-1_1_Becker.pdf")
                                 + " wird nicht geschrieben: an ihrer Stelle liegt eine Verknüpfung auf "
                                 + QDir::toNativeSeparators(aussen)),
                 qPrintable(lauf.meldungen.join(" | ")));
    }

    // Labels per row from the printer's printable width (19 cm) less the label margin, the
    // same figure in the print settings and in the label job: the labels of a class are then
    // printed, where a fixed 21 cm sheet would have promised more than the job takes.
    void etikettenProZeileVomDruckbereich_data()
    {
        QTest::addColumn<QString>("breite");
        QTest::addColumn<int>("proZeile");
        QTest::newRow("7 cm") << "7" << 2;   // 21 cm would give 3
        QTest::newRow("5 cm") << "5" << 3;   // 21 cm would give 4
        QTest::newRow("4,5 cm") << "4,5" << 4;
    }
    void etikettenProZeileVomDruckbereich()
    {
        QFETCH(QString, breite);
        QFETCH(int, proZeile);
        Umgebung u;
        etikettenDrucken(u, [&](DrckEstg* d) {
            d->Text8->setText("0,5");
            d->Text3->setText(breite);
            QFocusEvent aus(QEvent::FocusOut);
            QApplication::sendEvent(d->Text3, &aus);
            QCOMPARE(d->Text5->text(), QString::number(proZeile));
        });
        QCOMPARE(int(u.g.EtikProSpalte), proZeile);
        for (const auto& m : u.dialogs->messages())
            QVERIFY2(!m.text.contains("Etikettenformat"), qPrintable(m.text));
        QVERIFY(!u.drucker->texts().isEmpty());
        QCOMPARE(u.laufAbbruch, qint16(0));
    }

    // A label sheet that does not fit the printer ends the run at its first pupil: one
    // message, nothing printed, the run failed.
    void etikettenbogenPasstNichtEinmal()
    {
        Umgebung u;
        etikettenDrucken(u, [](DrckEstg* d) {
            d->Text3->setText("7");
            d->Text5->setText("5"); // more than fit across
        });
        int verweigert = 0;
        for (const auto& m : u.dialogs->messages())
            verweigert += m.text.contains("Das Etikettenformat passt nicht auf das Druckerpapier") ? 1 : 0;
        QCOMPARE(verweigert, 1);
        QVERIFY(u.drucker->texts().isEmpty());
        QCOMPARE(u.laufAbbruch, qint16(-1));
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

    // Every class of every demo data set through each class list of the "Drucken" menu (the
    // label sheets, the balance, the grade averages, the remark document), with the menu's
    // commands and the class selection's print button; the lists go to the line printer
    // stand-in, the remark document is kept. Each list either refuses the class's grade level
    // with its message, or shows no message, names every pupil who has not left and keeps
    // every line inside the page.
    void jedeKlasseJederDemodatenInJederListe_data()
    {
        QTest::addColumn<QString>("ordner");
        for (const DemoDatensatzArt& a : DemoDatensaetze())
            QTest::newRow(qPrintable(a.ordner)) << a.ordner;
    }
    void jedeKlasseJederDemodatenInJederListe()
    {
        QFETCH(QString, ordner);
        testing::DemoUmgebung d(ordner);
        QVERIFY(d.bereit);
        VlGlobal& g = d.g;
        const QString vorlage = qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/Zeugnisse/BemerkForm.rtf";
        if (!QFileInfo::exists(vorlage))
            QSKIP("the program folder's templates are not built");
        QDir(g.PrgPfad).mkpath("Zeugnisse");
        QVERIFY(QFile::copy(vorlage, g.PrgPfad + "Zeugnisse/BemerkForm.rtf"));
        RecordingPrinterGuard drucker;
        drucker->fontList = {"Liberation Mono"};
        drucker->setFontName("Liberation Mono");
        // An A4 sheet across, as the widest lists (120 characters) need it.
        drucker->width = 15706;
        drucker->height = 10773;
        ProgrammDiensteEinrichten(g); // the program's label sheets
        // A label sheet of two labels of 7 x 3.7 cm a row, as the user sets it up (the shipped
        // settings leave the label format open).
        DruckEinstLaden(g);
        g.EtikBreite = 7;
        g.EtikHoehe = 3.7;
        g.EtikProSpalte = 2;
        QVERIFY(DruckEinstSpeichern(g));

        // The class selection as the menu opens it, without its modal loop: the class chosen,
        // then the print button.
        int klasse = 0;
        QString bemerkText;
        qint16 laufAbbruch = 0; // the stop flag the window's run left
        FensterRegister fenster;
        fenster.anmelden("KlLstA", [&](VlGlobal& gl, const FensterAufruf& aufruf) {
            KlLstA w(gl);
            w.einrichten(aufruf);
            w.List1->item(klasse)->setSelected(true);
            w.bemerkungenZeigen = [&bemerkText](VlGlobal&, richtext::Document& dok) { bemerkText = dok.body().text(); };
            w.drucken();
            laufAbbruch = w.abbruch();
            FensterAntwort antwort;
            antwort.abgebrochen = w.abbruch() == -1;
            return antwort;
        });
        MenueUmgebung umgebung;
        umgebung.fenster = &fenster;
        const AusgabeWahl aufDrucker = [](VlGlobal& gl) { return DrckwahlOk(gl, EinheitDrucker); };

        // The pupils a run hands to its job: the family names the lists must show, and the
        // subject codes of the first pupil's table, which head the grade columns.
        struct Namen : KlassenJob {
            QStringList namen;
            QStringList codes;
            int spalten = 0;
            bool schueler(VlGlobal& gl, bool& erster, bool, qint16, qint16&) override
            {
                if (erster)
                    spalten = NotenSpalten(gl.AktSchule.text(SchulSatz::S_SCHULART).trimmed(), gl.ZeugnisTeile[1]);
                if (erster && ListenFaecherspiegel(gl, MsgIcon::Warning)) {
                    const FspFaecher f = FspStFaecher(gl.AktFsp, gl.AktSchule);
                    codes = f.codes.mid(0, f.anzahl);
                }
                erster = false;
                namen << gl.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
                return true;
            }
        };

        const int klassen = KlLstA(g).List1->count();
        QVERIFY(klassen > 0);
        for (klasse = 0; klasse < klassen; ++klasse) {
            Namen erwartet;
            LaufAuswahl alle;
            alle.klassen = {klasse + 1};
            qint16 abbruch = 0;
            QCOMPARE(KlassenLauf(g, alle, erwartet, abbruch), LaufEnde::Fertig);
            const QString name = KlLstA(g).List1->item(klasse)->text().trimmed();
            for (const KlassenListenPunkt& l : KlassenListenPunkte) {
                const QString fall = ordner + " " + name + " " + l.name;
                QVERIFY2(MenuePunktNamens(QString::fromLatin1(l.name)), qPrintable(fall));
                d.dialoge->clear();
                if (l.liste == KlassenListe::Bemerkungen)
                    d.dialoge->answerMessage(MsgAnswer::Yes); // "Nur Vorschau?" of the remarks
                drucker->events.clear();
                bemerkText.clear();
                laufAbbruch = 0;
                KlassenListeDrucken(g, l.liste, umgebung, aufDrucker);

                QStringList meldungen;
                for (const MessageRequest& m : d.dialoge->messages())
                    if (m.text != "Nur Vorschau?")
                        meldungen << m.text;
                if (!meldungen.isEmpty()) {
                    // A grade level the list is not made for: its one message, and nothing printed.
                    QVERIFY2(meldungen.size() == 1 && meldungen[0].startsWith(QString::fromUtf8("Nicht geeignet für")),
                             qPrintable(fall + ": " + meldungen.join(" | ")));
                    QVERIFY2(drucker->texts().isEmpty() && bemerkText.isEmpty(), qPrintable(fall));
                    continue;
                }
                QVERIFY2(laufAbbruch == 0, qPrintable(fall));
                QString text = bemerkText;
                QStringList zeilen;
                for (const RecordingPrinter::Event& e : drucker->texts()) {
                    text += e.text + "\n";
                    zeilen << e.text;
                    // Fixed pitch: 0.6 em a character; trailing blanks leave no ink. A line
                    // that reaches the page's edge was cut there.
                    qsizetype zeichen = e.text.size();
                    while (zeichen > 0 && e.text.at(zeichen - 1) == ' ')
                        --zeichen;
                    QVERIFY2(e.x + (zeichen + 1) * e.size * 12 <= drucker->width + 1,
                             qPrintable(fall + ": cut at the page's edge: " + e.text));
                }
                // The codes standing over grade column i (at column 2i + 15 of the three
                // heading rows) are blank or those of the first pupil's table. A Realschule's
                // head keeps the codes of the standard Realschule table.
                const qsizetype kopf = zeilen.indexOf(QRegularExpression(" {9}FACH:.*"));
                if (kopf >= 0 && d.g.AktSchule.text(SchulSatz::S_SCHULART).trimmed() != QLatin1String("RS")) {
                    QVERIFY2(kopf + 2 < zeilen.size(), qPrintable(fall));
                    for (int i = 1; i <= erwartet.spalten; ++i) {
                        QString code;
                        for (int r = 0; r < 3; ++r)
                            code += zeilen[kopf + r].mid(2 * i + 14, 1);
                        code = code.trimmed();
                        QVERIFY2(code.isEmpty() || code == erwartet.codes.value(i - 1).trimmed(),
                                 qPrintable(QStringLiteral("%1: column %2 headed %3, the table has %4")
                                                .arg(fall).arg(i).arg(code, erwartet.codes.value(i - 1))));
                    }
                }
                if (erwartet.namen.isEmpty())
                    continue;
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(fall + ": nothing printed"));
                for (const QString& n : erwartet.namen)
                    QVERIFY2(text.contains(n), qPrintable(fall + ": " + n + " missing"));
            }
        }
    }

    void begabtenlisteUeberDenNamen()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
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

int main(int argc, char** argv)
{
    // The screen of a small laptop, on which the windows are judged.
    velto::test::OffscreenBildschirm(1366, 768);
    QApplication app(argc, argv);
    TestListenfenster t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "test_listenfenster.moc"

// Through the main menu on the demo data set, offscreen: the "Drucken" items are available
// once the class lists' windows are registered, a class balance goes to a text file, the
// print settings are edited (automatic backup switched on) and read again, and the gifted
// list is reached by its name.
#include "../common/ModalFenster.h"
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

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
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

    void kartenauftragMeldetNichtVerfuegbar()
    {
        Umgebung u;
        QCOMPARE(LadeDaten(u.g, u.g.Abbruch), LadeErgebnis::Geladen);
        MDIZeugn w(u.g);
        imDialog<KlLstA>([](KlLstA* k) {
            QCOMPARE(k->Etik, 6);
            k->List1->item(2)->setSelected(true);
            k->Command1->click();
        });
        QVERIFY(w.befehl("menuZeugnDruckenPDF_A"));
        QCOMPARE(u.g.Abbruch, qint16(-1)); // the batch stops, no endless reopening
        QVERIFY(u.dialogs->messages().size() >= 1);
        QCOMPARE(u.dialogs->messages().first().text, QString("Diese Funktion ist noch nicht verfügbar."));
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

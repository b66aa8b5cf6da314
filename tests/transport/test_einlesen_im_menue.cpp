// A class handed out onto the stick through the main menu, offscreen, on the demo data set, its
// archive brought back with a pupil the teacher changed and read back through the main menu
// after the data folder was moved away and an empty folder put at its name: the read-back works
// in the folder the set holds, and its closing message says first that the folder moved and where
// it stands now, and names the folder of the replaced data there, never at the folder's old name.
// The one box after it names the folder moved and offers another data set; the folder at its new
// place chosen, the program goes on there.
#include "../common/ModalFenster.h"
#include "../common/RohArchiv.h"
#include "app/MDIZeugn.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DemoDatensatz.h"
#include "shell/Start.h"
#include "shell/ui/Pwort.h"
#include "transport/ui/Klassenfenster.h"
#include "transport/ui/TransportAnmelden.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

class TestEinlesenImMenue : public QObject {
    Q_OBJECT

private slots:
    void einlesenNachVerschobenemOrdner()
    {
        QTemporaryDir tmp;
        const QString prg = tmp.filePath("prg/");
        const QString stick = tmp.filePath("stick/");
        for (const QString& o : {prg, stick, tmp.filePath("heim")})
            QDir().mkpath(o);
        const QByteArray heimVorher = qgetenv("HOME");
        qputenv("HOME", tmp.filePath("heim").toUtf8());
        ScriptedDialogsGuard dlg;
        ScriptedVolumesGuard medien;
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        QVERIFY(DemoDatensatzAnlegen(prg));
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = prg;
        g.DatPfad = prg + "Demodaten/";
        g.Heute = [] { return QDate(2025, 11, 20); };
        QCOMPARE(LadeDaten(g), LadeErgebnis::Geladen);
        TransportAnmelden(g);
        MDIZeugn w(g);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        imDialog<ZurueckS>([&](ZurueckS* z) {
            z->Command1->click();
            z->Command2->click();
        });
        w.befehl("menuSystembAus");
        const QStringList archive = QDir(stick).entryList({"*.ZIP"}, QDir::Files);
        QCOMPARE(archive.size(), qsizetype(1));
        const QString archiv = stick + archive.first();

        // The teacher changed the place of birth of the class's first pupil.
        {
            ZipArchiv z;
            QCOMPARE(z.ArchivOeffnen(archiv), int(ZipOk));
            QList<QPair<QByteArray, QByteArray>> eintraege;
            bool geaendert = false;
            for (const ZipEintrag& e : z.Eintraege()) {
                QByteArray inhalt;
                QCOMPARE(z.EintragLesen(e.name, inhalt, quint64(1) << 26), int(ZipOk));
                if (e.name.compare("DZSN.DAT", Qt::CaseInsensitive) == 0 && inhalt.size() >= SchuelerSatz::Laenge) {
                    SchuelerSatz s;
                    QVERIFY(s.setRoh(inhalt.left(SchuelerSatz::Laenge)));
                    s.setText(SchuelerSatz::GEBURTSORT, QStringLiteral("Neustadt"));
                    inhalt.replace(0, SchuelerSatz::Laenge, s.roh());
                    geaendert = true;
                }
                eintraege << qMakePair(QFile::encodeName(e.name), inhalt);
            }
            z.ArchivSchliessen();
            QVERIFY(geaendert);
            QVERIFY(test::rohArchiv(archiv, eintraege));
        }

        const QString daten = g.DatPfad;
        const QString weg = prg + "Verschoben/";
        QVERIFY(QDir().rename(QDir::cleanPath(daten), QDir::cleanPath(weg)));
        QVERIFY(QDir().mkpath(daten));
        const QString verschoben = DatenordnerVerschobenText(daten);
        QVERIFY2(verschoben.contains(" nach " + QDir::cleanPath(weg) + " verschoben."), qPrintable(verschoben));

        dlg->clear();
        dlg->answerMessage(MsgAnswer::Ok);
        dlg->answerFile(weg + "ALDATZ.DAT");
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), archiv);
            imDialog<Pwort>([](Pwort* p) {
                p->Text1->setText(QStringLiteral("demo"));
                p->Befehl1->click();
            });
            e->Befehl1->click();
        });
        w.befehl("menuSystembRueck");
        QStringList texte;
        for (const MessageRequest& m : dlg->messages())
            texte << m.text;
        const QStringList schluss = texte.filter("wurden in die Zentraldatei eingelesen");
        QCOMPARE(schluss.size(), qsizetype(1));
        const QString text = schluss.first();
        QVERIFY2(text.startsWith(verschoben + "\r\n\r\nZeugnisdaten der Klasse "), qPrintable(text));
        QVERIFY2(text.contains("im Ordner " + QDir::cleanPath(weg) + "/Einlesen_"), qPrintable(text));
        QVERIFY2(!text.contains(QDir::cleanPath(daten) + "/"), qPrintable(text));
        QCOMPARE(QDir(weg).entryList({"Einlesen_*"}, QDir::Dirs).size(), qsizetype(1));
        QVERIFY(QDir(daten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        // After it, the one box of the reload: the folder moved, and another data set asked for;
        // the folder at its new place chosen, the program goes on there.
        const qsizetype danach = texte.indexOf(text) + 1;
        QVERIFY(danach < texte.size());
        QCOMPARE(texte.at(danach), DatensatzWaehlenText(verschoben) + "\r\nOhne Datensatz wird das Programm beendet.");
        QVERIFY(g.DatensatzGeladen);
        QCOMPARE(QDir::cleanPath(g.DatPfad), QDir::cleanPath(weg));
        QVERIFY(w.isVisible());
        qputenv("HOME", heimVorher);
    }
};

QTEST_MAIN(TestEinlesenImMenue)
#include "test_einlesen_im_menue.moc"

// "Daten sichern", "Sicherung zurückholen" and "Zeugnisse -> Erfassen" through the main menu,
// offscreen, on the demo data set with a scripted stick: the backup proposes its own name
// (after a class was handed out onto the stick too), a restore of an archive without the
// pupils' file, or with it emptied, is refused with the data folder as it was, and once the data folder was moved and
// an empty folder put at its name, "Daten sichern" refuses naming it while the program goes on
// in the folder it holds, and "Erfassen" names it and offers another data set; cancelled, the
// program ends without a trace in either folder.
#include "../common/ModalFenster.h"
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "app/MDIZeugn.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/testing/DemoDatensatz.h"
#include "shell/Sicherung.h"
#include "shell/Start.h"
#include "transport/Transport.h"
#include "transport/ui/Klassenfenster.h"
#include "transport/ui/SichDZS1.h"
#include "transport/ui/TransportAnmelden.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;
using velto::test::lesen;
using velto::test::stand;

namespace {

QStringList anwesenheiten(const QString& ordner)
{
    return QDir(ordner).entryList({mehrplatz::AnwesenheitPraefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestSichernImMenue : public QObject {
    Q_OBJECT

private slots:
    void sichernZurueckholenUndErfassenAmGehaltenenOrdner()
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
        const QDate heute(2025, 11, 20);
        g.Heute = [heute] { return heute; };
        QCOMPARE(LadeDaten(g), LadeErgebnis::Geladen);
        QVERIFY(g.KlVerzAnzahl > 1);
        TransportAnmelden(g);
        MDIZeugn w(g);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // A class handed out onto the stick first: its archive lies there.
        imDialog<ZurueckS>([&](ZurueckS* z) {
            z->Command1->click();
            z->Command2->click();
        });
        w.befehl("menuSystembAus");
        QVERIFY(!QDir(stick).entryList({"*.ZIP"}, QDir::Files).isEmpty());

        // "Daten sichern" proposes the school's own backup name, not that class's.
        const QString name = DatensicherungsName(g, heute);
        QVERIFY(name.endsWith(" _SCHULE.ZIP"));
        QString vorgeschlagen;
        imDialog<SichDZS1>([&](SichDZS1* d) {
            vorgeschlagen = d->archivPfad();
            d->Befehl2->click();
        });
        w.befehl("menuDatSichAn");
        QCOMPARE(QFileInfo(vorgeschlagen).fileName(), name);
        // Its own name not to be made (the class list renamed away for a moment by another
        // workstation), it proposes none rather than an archive that lies on the medium.
        const QStringList aufDemStick = QDir(stick).entryList({"*.ZIP", "*.zip"}, QDir::Files);
        QVERIFY(QFile::rename(g.DatPfad + "KLALISTN.PNT", g.DatPfad + "KLALISTN.WEG"));
        imDialog<SichDZS1>([&](SichDZS1* d) {
            vorgeschlagen = d->archivPfad();
            d->Befehl2->click();
        });
        w.befehl("menuDatSichAn");
        QVERIFY(QFile::rename(g.DatPfad + "KLALISTN.WEG", g.DatPfad + "KLALISTN.PNT"));
        QVERIFY2(!aufDemStick.contains(QFileInfo(vorgeschlagen).fileName()), qPrintable(vorgeschlagen));
        QCOMPARE(QDir::cleanPath(vorgeschlagen), QDir::cleanPath(stick));

        // A restore of an archive without the pupils' file: refused, naming it, the data folder
        // as it was.
        const QString ohne = stick + "Ohne.zip";
        {
            QList<QPair<QByteArray, QByteArray>> eintraege;
            for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files))
                if (n.compare("DZSN.DAT", Qt::CaseInsensitive) != 0 && !IstVerwaltungsdatei(n))
                    eintraege << qMakePair(QFile::encodeName(n), lesen(g.DatPfad + n));
            QVERIFY(test::rohArchiv(ohne, eintraege));
        }
        const QMap<QString, QByteArray> vorher = stand(g.DatPfad);
        dlg->clear();
        imDialog<SichDZS1>([&](SichDZS1* d) {
            d->setArchivPfad(ohne);
            d->Command3->click();
            d->Befehl2->click();
        });
        w.befehl("menuDatSichVon");
        QCOMPARE(dlg->messages().size(), qsizetype(1));
        QVERIFY2(dlg->messages().at(0).text.contains("DZSN.DAT: im Archiv nicht enthalten"),
                 qPrintable(dlg->messages().at(0).text));
        QCOMPARE(stand(g.DatPfad), vorher);
        QVERIFY(g.DatensatzGeladen);

        // One with the pupils' file emptied, as a worn stick leaves it: once the user agreed to
        // replace the data, what it brought is checked as a load checks a data set, refused naming
        // the file, and nothing is said to be restored; the data folder as it was.
        const QString leer = stick + "Leer.zip";
        {
            QList<QPair<QByteArray, QByteArray>> eintraege;
            for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files))
                if (!IstVerwaltungsdatei(n))
                    eintraege << qMakePair(QFile::encodeName(n), n.compare("DZSN.DAT", Qt::CaseInsensitive) == 0
                                                                     ? QByteArray()
                                                                     : lesen(g.DatPfad + n));
            QVERIFY(test::rohArchiv(leer, eintraege));
        }
        dlg->clear();
        dlg->answerMessage(MsgAnswer::Ok);
        imDialog<SichDZS1>([&](SichDZS1* d) {
            d->setArchivPfad(leer);
            d->Command3->click();
            d->Befehl2->click();
        });
        w.befehl("menuDatSichVon");
        QVERIFY(!dlg->messages().isEmpty());
        for (const MessageRequest& m : dlg->messages())
            QVERIFY2(!m.text.contains("entpackt und gespeichert"), qPrintable(m.text));
        QVERIFY2(dlg->lastMessage().text.contains("die Datei DZSN.DAT hat nur 0 Sätze"), qPrintable(dlg->lastMessage().text));
        QCOMPARE(dlg->lastMessage().icon, MsgIcon::Critical);
        QVERIFY(stand(g.DatPfad) == vorher);
        QVERIFY(g.DatensatzGeladen);

        // The data folder moved away and an empty folder put at its name.
        const QString daten = g.DatPfad;
        const QString weg = prg + "Verschoben/";
        QVERIFY(QDir().rename(QDir::cleanPath(daten), QDir::cleanPath(weg)));
        QCOMPARE(anwesenheiten(weg).size(), qsizetype(1));

        // "Daten sichern" proposes the data set's own name still, made from the folder the set
        // holds, and refuses naming the folder moved and where it stands now, before anything
        // else, with that name or with none; its window closed, the program goes on.
        for (const bool mitName : {true, false, true}) {
            if (!mitName)
                QVERIFY(QDir().mkpath(daten));
            const QString abgelehnt = DatenordnerErsetztSicherungText(daten);
            QVERIFY(abgelehnt.startsWith("Daten konnten nicht gesichert werden!\r\nDer Datenordner " + QDir::cleanPath(daten)));
            QVERIFY2(abgelehnt.contains(" nach " + QDir::cleanPath(weg) + " verschoben."), qPrintable(abgelehnt));
            dlg->clear();
            vorgeschlagen.clear();
            imDialog<SichDZS1>([&](SichDZS1* d) {
                vorgeschlagen = d->archivPfad();
                if (!mitName)
                    d->setArchivPfad(stick);
                d->Befehl1->click();
                d->Befehl2->click();
            });
            w.befehl("menuDatSichAn");
            QCOMPARE(vorgeschlagen, stick + name);
            QCOMPARE(dlg->messages().size(), qsizetype(1));
            QCOMPARE(dlg->messages().at(0).text, abgelehnt);
            QVERIFY(!QFileInfo::exists(stick + name));
            QVERIFY(g.DatensatzGeladen);
            QVERIFY(w.isVisible());
        }

        // "Erfassen" names the folder and asks for a data set; cancelled, the program ends, and
        // neither folder keeps a trace of it.
        const QString gefragt = DatensatzWaehlenText(DatenordnerVerschobenText(daten));
        dlg->clear();
        dlg->answerMessage(MsgAnswer::Cancel);
        w.befehl("menuZeugnschrAlle");
        QCOMPARE(dlg->messages().size(), qsizetype(1));
        QVERIFY2(dlg->messages().at(0).text.startsWith(gefragt), qPrintable(dlg->messages().at(0).text));
        QCOMPARE(dlg->messages().at(0).buttons, MsgButtons::OkCancel);
        QVERIFY(!w.isVisible());
        QVERIFY(anwesenheiten(weg).isEmpty());
        QVERIFY(QDir(daten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        qputenv("HOME", heimVorher);
    }
};

QTEST_MAIN(TestSichernImMenue)
#include "test_sichern_im_menue.moc"

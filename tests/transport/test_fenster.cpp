// The transport windows offscreen on a scripted removable medium: the demo data set packed
// onto the stick, unpacked by the first start of another installation, which then starts on
// it; the text modules backed up and restored through the menu commands.
#include "Dateistand.h"
#include "journal/Absturz.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Journal.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "platform/journal/Datenordner.h"
#include "platform/zip/ZipArchiv.h"

#include <QFileInfo>
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/Register.h"
#include "shell/Start.h"
#include "shell/menue/Menue.h"
#include "transport/Transport.h"
#include "transport/ui/ErzWPfad.h"
#include "transport/ui/FrmSichPDF.h"
#include "transport/ui/OrdnerWahl.h"
#include "transport/ui/SichDZS1.h"
#include "transport/ui/TransportAnmelden.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace velto;
using velto::test::lesen;

namespace {

// Runs `was` on the transport dialog as soon as it is shown modally.
void imDialog(std::function<void(SichDZS1&)> was)
{
    QTimer::singleShot(0, [was] {
        auto* d = qobject_cast<SichDZS1*>(QApplication::activeModalWidget());
        QVERIFY(d);
        was(*d);
    });
}

// The demo data set of the program folder prg, loaded.
void demoLaden(VlGlobal& g, const QString& prg)
{
    g.PrgPfad = g.BasisPfad = prg;
    QVERIFY(TclasszLesen(prg, g.DatPfad, g.DokPfad));
    QVERIFY(LadeDaten(g) != LadeErgebnis::Beenden);
}

} // namespace

class TestTransportFenster : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString prg, stick, heim;
    QByteArray heimVorher = qgetenv("HOME");

private slots:
    void initTestCase()
    {
        prg = tmp.filePath("prg/");
        stick = tmp.filePath("stick/");
        heim = tmp.filePath("heim");
        for (const QString& o : {prg, stick, heim})
            QDir().mkpath(o);
        qputenv("HOME", heim.toUtf8());
        QVERIFY(DemoDatensatzAnlegen(prg));
    }
    void cleanupTestCase() { qputenv("HOME", heimVorher); }

    void menuepunkteVerfuegbar()
    {
        VlGlobal g;
        TransportAnmelden(g);
        for (const char* name : {"menuDatenSan", "menuDatenSaus", "menuDatenSPDF", "menuDatSichAn", "menuDatSichVon",
                                 "menuDatSichBausteine", "menuDatZholenBausteine", "menuDatSichTrenndatei",
                                 "menuDatZholenTrenndatei"}) {
            const MenuePunkt* p = MenuePunktNamens(name);
            QVERIFY2(p && MenuePunktVerfuegbar(*p), name);
        }
        QVERIFY(fensterRegister().angemeldet("ErzWPfad"));
    }

    // The load tells of a pupil's remark file (here in the refusal of his save, cut off and its
    // journal damaged) by the caption his entry window gives the field, as the read-back does:
    // the transport, set up as every run sets it up, gives the load the names it asks for.
    void dieLadungNenntBemerkungsdateienWieIhrFenster()
    {
        ScriptedDialogsGuard dlg;
        QTemporaryDir ort;
        const QString dat = ort.filePath("daten/");
        const QString p = ort.filePath("prg/");
        QVERIFY(QDir().mkpath(dat) && QDir().mkpath(p));
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, "VS");
        b.klasse("4a", 4);
        b.schueler("4a", "Abel", "Eva", "W");
        QVERIFY(b.schreiben(dat, p));
        const QString rtf = dat + "J_4a_01_Abel_1.rtf";
        {
            QFile f(rtf);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("{\\rtf1 alt}") > 0);
        }
        // Every window captions the pupil's field 1 (taken back after the test).
        const QString name = QString::fromUtf8("ggf. ergänzende Bemerkungen");
        const auto fenster = [](const std::map<int, QString>& namen) {
            for (int f = int(ZeugnisFenster::Keins); f <= int(ZeugnisFenster::ZeugnGJ2); ++f)
                zeugnisFensterRegister().feldNamenAnmelden(ZeugnisFenster(f), namen);
        };
        fenster({{1, name}});
        const auto zurueck = qScopeGuard([&] { fenster({}); });
        // His save killed after it wrote his record and before it wrote his remark file.
        {
            const QByteArray satz = lesen(dat + "DZSN.DAT").left(SchuelerSatz::Laenge);
            QByteArray neu = satz;
            neu[SchuelerSatz::Laenge - 1] = neu.at(SchuelerSatz::Laenge - 1) == 'x' ? 'y' : 'x';
            test::Absturz fs;
            AenderungsKlammer k(QDir::cleanPath(dat), QStringLiteral("Speichern der Zeugnisdaten von Abel Eva"), &fs);
            QVERIFY(k.beginnen(QList<KlammerTeil>{{dat + "DZSN.DAT", 0, SchuelerSatz::Laenge}, {rtf, -1, 0}}));
            QVERIFY(k.schreibenAn(dat + "DZSN.DAT", 0, neu));
            fs.bei = fs.operationen;
        }
        const QString journal = dat + AlleJournale(dat).value(0);
        {
            QFile f(journal);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray text = f.readAll();
            text[text.size() - 2] = text.at(text.size() - 2) == 'a' ? 'b' : 'a';
            QVERIFY(f.seek(0) && f.write(text) == text.size());
        }

        setBemerkungsfeldBenenner({});
        VlGlobal g;
        TransportAnmelden(g);
        VlGlobal h;
        h.DatPfad = dat;
        h.PrgPfad = h.BasisPfad = p;
        QCOMPARE(LadeDaten(h), LadeErgebnis::Beenden);
        AnwesenheitAbmelden(h);
        QVERIFY(!dlg->messages().isEmpty());
        const QString text = dlg->messages().last().text;
        QVERIFY2(text.contains(QString::fromUtf8("Abel Eva, Klasse 4a: Zeugnis- und Stammdaten wie von der Änderung "
                                                 "geschrieben; %1 wie vor der Änderung")
                                   .arg(name)),
                 qPrintable(text));
    }

    // The folder tree opens on its folder, the parents open and the row in view, however many
    // folders stand before it; the no-medium line never breaks the own folder's path.
    void ordnerbaumZeigtSeinenOrdner()
    {
        const QString eigen = heim + "/Zeugnisse";
        for (int i = 0; i < 80; ++i)
            QDir().mkpath(heim + QString("/A%1").arg(i, 2, 10, QChar('0')));
        QDir().mkpath(eigen + "/Daten_J26_1234_5a");
        OrdnerWahl w;
        w.resize(300, 200);
        w.setOrdner(eigen);
        w.show();
        QCOMPARE(w.ordner(), QDir::cleanPath(eigen));
        auto imBlick = [&w] {
            const QModelIndex i = w.Verzeichnis1->currentIndex();
            const QRect r = w.Verzeichnis1->visualRect(i);
            return i.isValid() && r.isValid() && w.Verzeichnis1->viewport()->rect().contains(r.center());
        };
        QTRY_VERIFY(imBlick());
        QCOMPARE(QDir::cleanPath(static_cast<QFileSystemModel*>(w.Verzeichnis1->model())->filePath(w.Verzeichnis1->currentIndex())),
                 QDir::cleanPath(eigen));

        QWidget eltern;
        QLabel* zeile = OhneMediumZeile(&eltern);
        QVERIFY2(zeile->text().contains("<br><nobr>" + QDir::cleanPath(eigen).toHtmlEscaped() + "</nobr><br>"), qPrintable(zeile->text()));
    }

    void packenEntpackenUndDaraufStarten()
    {
        ScriptedVolumesGuard medien;
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        demoLaden(g, prg);
        TransportAnmelden(g);
        const QString name = DatensatzArchivName(g, QDate::currentDate());
        QVERIFY(name.endsWith(".ZIP"));

        FensterAufruf packen;
        packen.einrichtung = "Packen";
        imDialog([&](SichDZS1& d) {
            QCOMPARE(d.windowTitle(), QString("Fertige Zeugnisse in die Schule mitnehmen"));
            QCOMPARE(d.archivPfad(), stick + name);
            QVERIFY(d.Befehl1->isVisible());
            QVERIFY(!d.Command3->isVisible());
            QVERIFY(!d.Command1->isVisible());
            QCOMPARE(d.Label1->text(), QDir::cleanPath(g.DatPfad));
            d.Befehl1->click();
        });
        FensterAntwort antwort;
        QVERIFY(fensterRegister().oeffnen(FensterSichDZS1, g, packen, antwort));
        QVERIFY(!antwort.abgebrochen);
        QVERIFY(QFile::exists(stick + name));
        QVERIFY(!dlg->messages().isEmpty());
        QVERIFY(dlg->messages().last().text.contains(stick + name));

        // Another installation without a data set: the start-up unpacks from the stick.
        const QString prg2 = tmp.filePath("prg2/");
        QDir().mkpath(prg2);
        VlGlobal g2;
        g2.PrgPfad = g2.BasisPfad = prg2;
        QString gezeigt;
        imDialog([&](SichDZS1& d) {
            QCOMPARE(d.windowTitle(), QString("Zeugnisdaten auf eigenen Computer speichern..."));
            QVERIFY(!d.Befehl1->isVisible());
            QVERIFY(d.Command3->isVisible());
            QCOMPARE(d.Command3->text(), QString("Zeugnisdaten einlesen"));
            QVERIFY(d.Label8->text().isEmpty());
            QCOMPARE(d.archivPfad(), stick + name);
            gezeigt = d.Label1->text();
            d.Command3->click();
        });
        StartFenster sf;
        QStringList angeboten;
        sf.auswahl = [&](VlGlobal&, const QStringList& k) {
            angeboten = k;
            return AuswahlErgebnis::Gewaehlt;
        };
        sf.passwort = [](VlGlobal&) { return true; };
        sf.druckerVorhanden = [] { return true; };
        QCOMPARE(Startvorgang(g2, sf), StartErgebnis::Bereit);
        const QString ziel = StandardDatenOrdner(name, QDate::currentDate());
        QVERIFY(ziel.startsWith(heim + "/Zeugnisse/Daten_"));
        QCOMPARE(gezeigt, ziel);
        QCOMPARE(g2.DatPfad, ziel + "/");
        QString dat, dok;
        QVERIFY(TclasszLesen(prg2, dat, dok));
        QCOMPARE(dat, ziel + "/");
        QCOMPARE(g2.AktSchule.text(SchulSatz::S_NUMMER), g.AktSchule.text(SchulSatz::S_NUMMER));
        QCOMPARE(lesen(ziel + "/DZSN.DAT"), lesen(g.DatPfad + "DZSN.DAT"));
        QCOMPARE(g2.TransportLW, stick);
        QVERIFY(angeboten.first() == ziel);
    }

    void bausteineSichernUndZurueckholen()
    {
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        demoLaden(g, prg);
        TransportAnmelden(g);
        const QByteArray bemerk = lesen(DateiPfad(g.DatPfad + "Bemerk.DAT"));
        QVERIFY(befehle().ausfuehren("menuDatSichBausteine"));
        const QString archiv =
            prg + "sicherungen/Bausteine_" + QDate::currentDate().toString("dd.MM.yyyy") + ".zip";
        QCOMPARE(dlg->lastMessage().text, "Bausteine wurden in Datei " + archiv + " gesichert! ");

        // The modules change; the restore brings the saved ones back.
        QFile f(DateiPfad(g.DatPfad + "Bemerk.DAT"));
        QVERIFY(f.open(QIODevice::Append));
        f.write(bemerk.left(int(bemerk.size() / 2)));
        f.close();
        dlg->answerFile(archiv);
        QVERIFY(befehle().ausfuehren("menuDatZholenBausteine"));
        QCOMPARE(dlg->fileRequests().last().filter, QString("Alle Bausteinsicherungen (Bausteine*.zip)"));
        QCOMPARE(dlg->lastMessage().text, QString("Sicherung der Bausteine wurde mit Erfolg zurückgeholt!"));
        QCOMPARE(lesen(DateiPfad(g.DatPfad + "Bemerk.DAT")), bemerk);
    }

    // The archive choice: cancelling keeps the path; a class archive moves the folder list to
    // its class data folder beside the current one, a whole-school archive does not.
    void archivWahlUndDokumentenordner()
    {
        ScriptedVolumesGuard medien;
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        demoLaden(g, prg);
        SichDZS1 d(g);
        FensterAufruf a;
        a.einrichtung = "Entpacken";
        d.einrichten(a);
        const QString vorher = d.archivPfad();
        d.archivWaehlen();
        QCOMPARE(d.archivPfad(), vorher);
        QCOMPARE(dlg->fileRequests().last().title, QString("Namen der Sicherungsdatei"));

        const QString elternOrdner = QFileInfo(d.Ordner->ordner()).absolutePath();
        dlg->answerFile(stick + "J25_1234 _SCHULE.ZIP");
        d.archivWaehlen();
        QCOMPARE(d.archivPfad(), stick + "J25_1234 _SCHULE.ZIP");
        QCOMPARE(d.Ordner->ordner(), QDir::cleanPath(g.DatPfad));

        // A class archive proposes the class data folder of the day's period, made only when
        // the data are unpacked into it: the archive of 2024/25 in August 2025, the first
        // period of 2025/26.
        g.Heute = [] { return QDate(2025, 8, 20); };
        dlg->answerFile(stick + "J25_1234_7-2.ZIP");
        d.archivWaehlen();
        const QString klasse = elternOrdner + "/Daten_J26_1234_7-2";
        QVERIFY(!QFileInfo::exists(klasse));
        QCOMPARE(d.zielOrdner(), klasse);
        QCOMPARE(d.Label1->text(), klasse);
        QCOMPARE(d.Ordner->ordner(), elternOrdner);
        // A folder picked in the list replaces the proposal.
        d.Ordner->Verzeichnis1->setCurrentIndex(
            static_cast<QFileSystemModel*>(d.Ordner->Verzeichnis1->model())->index(QDir::cleanPath(g.DatPfad)));
        QCOMPARE(d.zielOrdner(), QDir::cleanPath(g.DatPfad));
        QCOMPARE(d.Label1->text(), QDir::cleanPath(g.DatPfad));

        // The documents folder: the chosen folder with "/" at its end as line 2 of TCLASSZ.
        const QString prg3 = tmp.filePath("prg3/");
        QDir().mkpath(prg3);
        g.BasisPfad = prg3;
        g.DokPfad.clear();
        QDir().mkpath(heim + "/Zeugnisse");
        ErzWPfad w(g);
        QCOMPARE(w.Auswahl->text(), heim + "/Zeugnisse");
        w.Ordner->setOrdner(stick);
        w.uebernehmen();
        QString dat, dok;
        QVERIFY(TclasszLesen(prg3, dat, dok));
        QCOMPARE(dok, stick);
        QCOMPARE(g.DokPfad, stick);
    }

    // Data brought from school: the unpack proposes the newest archive of report data on the
    // medium by when it was packed, whatever the names or file times, and never an archive
    // without report data; packing proposes the loaded data set's own name.
    void entpackenSchlaegtDasNeuesteArchivVor()
    {
        const QString stick2 = tmp.filePath("stick2/");
        QDir().mkpath(stick2);
        ScriptedVolumesGuard medien;
        medien.list = {Volume{stick2, "STICK2", VolumeType::Removable}};
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        demoLaden(g, prg);
        const QDateTime jetzt = QDateTime::currentDateTime();
        TransportUmgebung u;
        u.jetzt = [&] { return jetzt; };
        QVERIFY(DatensatzPacken(g, stick2 + "Z25_4711_5-1.ZIP", u));
        // Written later, packed a day earlier (as the archive says).
        u.jetzt = [&] { return jetzt.addDays(-1); };
        QVERIFY(DatensatzPacken(g, stick2 + "Z25_4711_1a.ZIP", u));
        {
            ZipArchiv z;
            QCOMPARE(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(stick2 + "Zzz.zip").absolutePath()), QFileInfo(stick2 + "Zzz.zip").fileName()), int(ZipOk));
            z.ArchivOrdner = tmp.path();
            QCOMPARE(z.ArchivSchreiben(), int(ZipOk));
            z.ArchivSchliessen();
        }
        const struct {
            const char* einrichtung;
            QString erwartet;
        } faelle[] = {{"Entpacken", stick2 + "Z25_4711_5-1.ZIP"},
                      {"Packen", stick2 + DatensatzArchivName(g, QDate::currentDate())}};
        for (const auto& f : faelle) {
            SichDZS1 d(g);
            FensterAufruf a;
            a.einrichtung = f.einrichtung;
            d.einrichten(a);
            QCOMPARE(d.archivPfad(), f.erwartet);
            QCOMPARE(d.Label4->text(), f.erwartet);
        }
    }

    void zurueckholenAbgebrochenUndKeinStick()
    {
        ScriptedVolumesGuard medien; // no medium at all
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        demoLaden(g, prg);
        const QByteArray schueler = lesen(DateiPfad(g.DatPfad + "DZSN.DAT"));
        FensterAufruf a;
        a.einrichtung = "Zurueckholen";
        imDialog([](SichDZS1& d) {
            QCOMPARE(d.windowTitle(), QString("Sicherung zurückholen"));
            QVERIFY(!d.Befehl1->isVisible());
            QVERIFY(d.Command3->isVisible());
            QVERIFY(d.Command1->isVisible());
            d.Befehl2->click();
        });
        const FensterAntwort antwort = SichDZS1Oeffnen(g, a, nullptr);
        QVERIFY(antwort.abgebrochen);
        QCOMPARE(lesen(DateiPfad(g.DatPfad + "DZSN.DAT")), schueler);

        // Without a medium the documents window opens on the own report folder and says so
        // in the window, not in a box.
        const qsizetype kaesten = dlg->messages().size();
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<frmSichPDF*>(QApplication::activeModalWidget());
            QVERIFY(w);
            QVERIFY(w->LabelOhneMedium->isVisible());
            QVERIFY2(w->Label4->text().startsWith(heim + "/Zeugnisse/"), qPrintable(w->Label4->text()));
            w->Befehl2->click();
        });
        DokumenteMitnehmen(g, nullptr);
        QCOMPARE(dlg->messages().size(), kaesten);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestTransportFenster)
#include "test_fenster.moc"

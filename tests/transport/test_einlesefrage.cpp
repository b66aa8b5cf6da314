// The question of the class read-back as the coordinator sees it, on the boxes of the running
// program: a demo class exported through the main menu, two pupils changed by the teacher on
// the laptop and centrally meanwhile, the returned archive read through the menu's read-back
// command on a 1366x768 screen. Each of the two is asked about in a box of his own that names
// what each side changed and fits the screen; the answers decide each pupil whole. With
// VELTO_BILDER set to a folder, the screen is saved there at each box.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "Dateistand.h"
#include "app/MDIZeugn.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "transport/Transport.h"
#include "transport/ui/Klassenfenster.h"
#include "transport/ui/TransportAnmelden.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;
using velto::test::lesen;

namespace {

// Saves a pupil of class 1 at list position k of t's data set with the program's save: f
// changes his report parts, g his record.
void speichern(VlGlobal& t, int k, const std::function<void(std::array<QString, 31>&)>& teile,
               const std::function<void(SchuelerSatz&)>& satz = {},
               const QList<QPair<QString, QByteArray>>& bemerkungen = {})
{
    TextListe liste;
    QVERIFY(SchuelerInListe(t, 1, liste));
    QVERIFY(SchuelerLesen(t, qint16(k)));
    ZeugnisSpeicherung s;
    s.schuelerDatei = DateiImOrdner(t.DatPfad, "DZSN.DAT");
    s.satzNr = t.KlSchuelerSatzNr[k];
    s.teile = t.ZeugnisTeile;
    if (teile)
        teile(s.teile);
    if (satz)
        s.weitereFelder = satz;
    s.bemerkungen = bemerkungen;
    SchuelerSatz gespeichert;
    QString fehler;
    QVERIFY2(ZeugnisSpeichern(s, gespeichert, &fehler), qPrintable(fehler));
}

// Another grade in place i of the grade string.
void andereNote(std::array<QString, 31>& teile, int i)
{
    QString& noten = teile[3];
    if (noten.size() <= i)
        noten = noten.leftJustified(i + 1, QLatin1Char(' '));
    noten[i] = QLatin1Char(noten[i] == QLatin1Char('2') ? '3' : '2');
}

// What the user sees: every shown top-level window painted where it stands on the screen.
QImage bildschirm()
{
    QImage bild(QGuiApplication::primaryScreen()->size(), QImage::Format_RGB32);
    bild.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&bild);
    QList<QWidget*> fenster;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            fenster << w;
    // The main window below, the window in front (the active modal one) on top.
    auto rang = [](QWidget* w) { return qobject_cast<MDIZeugn*>(w) ? 0 : w == QApplication::activeModalWidget() ? 2 : 1; };
    std::stable_sort(fenster.begin(), fenster.end(), [&](QWidget* a, QWidget* b) { return rang(a) < rang(b); });
    for (QWidget* w : std::as_const(fenster))
        p.drawPixmap(w->geometry().topLeft(), w->grab());
    return bild;
}

void festhalten(const QString& name)
{
    if (const QString ordner = qEnvironmentVariable("VELTO_BILDER"); !ordner.isEmpty()) {
        QDir().mkpath(ordner);
        QVERIFY(bildschirm().save(ordner + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
}

QAbstractButton* knopf(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A demo data set in a program folder of its own, its main window shown on the screen, a
// stick, and a laptop folder for the teacher.
struct Umgebung {
    QTemporaryDir tmp;
    QString prg = tmp.filePath("prg/"), stick = tmp.filePath("stick/"), lehrer = tmp.filePath("lehrer/");
    QByteArray heimVorher = qgetenv("HOME");
    ScriptedDialogsGuard dlg;
    ScriptedVolumesGuard medien;
    VlGlobal g;
    std::unique_ptr<MDIZeugn> w;

    Umgebung()
    {
        for (const QString& o : {prg, stick, lehrer, tmp.filePath("heim")})
            QDir().mkpath(o);
        qputenv("HOME", tmp.filePath("heim").toUtf8());
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        DemoDatensatzAnlegen(prg);
        g.PrgPfad = g.BasisPfad = prg;
        g.DatPfad = prg + "Demodaten/";
        LadeDaten(g);
        TransportAnmelden(g);
        w = std::make_unique<MDIZeugn>(g);
        w->resize(QGuiApplication::primaryScreen()->size());
        w->show();
    }
    ~Umgebung()
    {
        setDialogs(&dlg.dialogs());
        qputenv("HOME", heimVorher);
    }
    // Class 1 to the stick through the menu, unpacked on the laptop; the archive's path.
    QString ausgeben()
    {
        QString archiv;
        imDialog<ZurueckS>([&](ZurueckS* z) {
            archiv = z->archivPfad();
            z->Command1->click();
            z->Command2->click();
        });
        w->befehl("menuSystembAus");
        ZipArchiv z;
        if (z.ArchivOeffnen(archiv) != ZipOk)
            return QString();
        z.ArchivOrdner = QDir::cleanPath(lehrer);
        const bool ok = z.AllesEntpacken() == ZipOk;
        z.ArchivSchliessen();
        return ok ? archiv : QString();
    }
};

} // namespace

class TestEinlesefrage : public QObject {
    Q_OBJECT

private slots:
    void beideSeitenGeaendertImFenster()
    {
        Umgebung u;
        VlGlobal& g = u.g;
        const QString& lehrer = u.lehrer;
        QVERIFY(QTest::qWaitForWindowExposed(u.w.get()));
        const QString archiv = u.ausgeben();
        QVERIFY(!archiv.isEmpty());
        // The teacher changes a grade of the first pupil and writes the second one's remark;
        // the coordinator meanwhile another grade of the first and the second's birthplace.
        VlGlobal t;
        t.PrgPfad = u.prg;
        t.DatPfad = lehrer;
        QCOMPARE(LadeDaten(t), LadeErgebnis::Geladen);
        speichern(t, 1, [](std::array<QString, 31>& teile) { andereNote(teile, 0); });
        if (QTest::currentTestFailed())
            return;
        SchuelerLesen(t, 2);
        speichern(t, 2, {}, {}, {qMakePair(BemerkungsdateiPfad(t, 2, 1), QByteArray("{\\rtf1 Vom Laptop}"))});
        if (QTest::currentTestFailed())
            return;
        QFile::remove(archiv);
        QVERIFY(DatensatzPacken(t, archiv));
        AnwesenheitAbmelden(t);
        speichern(g, 1, [](std::array<QString, 31>& teile) { andereNote(teile, 1); });
        speichern(g, 2, {}, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt"); });
        if (QTest::currentTestFailed())
            return;
        TextListe liste;
        SchuelerInListe(g, 1, liste);
        SchuelerLesen(g, 1);
        const QString erster = g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME) + ", " + g.AktSchueler.wert(SchuelerSatz::RUFNAME);
        const int ersterNr = g.KlSchuelerSatzNr[1];
        SchuelerLesen(g, 2);
        const QString zweiter = g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME) + ", " + g.AktSchueler.wert(SchuelerSatz::RUFNAME);
        const int zweiterNr = g.KlSchuelerSatzNr[2];
        const QByteArray lehrerErster = lesen(lehrer + "DZSN.DAT").left(SchuelerSatz::Laenge);
        const QByteArray zentralZweiter = lesen(g.DatPfad + "DZSN.DAT").mid((zweiterNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge);

        // The read-back through the menu, on the program's own boxes.
        setDialogs(&qtDialogs());
        QStringList fragen, fehler;
        QString schluss;
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), archiv);
            imDialog<QMessageBox>([&](QMessageBox* box) {
                fragen << box->text();
                fehler << velto::test::Layoutfehler(box);
                festhalten("einlesefrage-1");
                imDialog<QMessageBox>([&](QMessageBox* box2) {
                    fragen << box2->text();
                    fehler << velto::test::Layoutfehler(box2);
                    festhalten("einlesefrage-2");
                    imDialog<QMessageBox>([&](QMessageBox* ende) {
                        schluss = ende->text();
                        fehler << velto::test::Layoutfehler(ende);
                        festhalten("einlesefrage-schluss");
                        ende->buttons().first()->click();
                    });
                    QAbstractButton* zentrale = knopf(box2, "Fassung der Zentraldatei");
                    QVERIFY(zentrale);
                    zentrale->click();
                });
                QCOMPARE(box->defaultButton(), knopf(box, "Abbrechen"));
                QAbstractButton* lehrerKnopf = knopf(box, "Fassung des Klassenleiters");
                QVERIFY(lehrerKnopf);
                lehrerKnopf->click();
            });
            e->Befehl1->click();
        });
        u.w->befehl("menuSystembRueck");
        setDialogs(&u.dlg.dialogs());

        QCOMPARE(fragen.size(), 2);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("; ")));
        QVERIFY2(fragen[0].startsWith("Schüler 1 von 2, die ") && fragen[0].contains(":\n" + erster + "\n"), qPrintable(fragen[0]));
        QVERIFY2(fragen[1].startsWith("Schüler 2 von 2, die ") && fragen[1].contains(":\n" + zweiter + "\n"), qPrintable(fragen[1]));
        for (const QString& f : fragen) {
            QVERIFY2(f.contains("\nVom Klassenleiter geändert: ") && f.contains("\nIn der Zentraldatei geändert: "), qPrintable(f));
            QVERIFY2(!f.contains("nicht näher"), qPrintable(f));
        }
        QVERIFY2(fragen[0].contains("Note "), qPrintable(fragen[0]));
        QVERIFY2(fragen[1].contains("Vom Klassenleiter geändert: Bemerkungstext 1\n") && fragen[1].contains("Geburtsort"),
                 qPrintable(fragen[1]));
        QVERIFY2(schluss.contains("Aus den Daten des Klassenleiters übernommen: " + erster), qPrintable(schluss));
        QVERIFY2(schluss.contains("Fassung der Zentraldatei gewählt: " + zweiter), qPrintable(schluss));
        // Each whole from the side chosen.
        const QByteArray dz = lesen(g.DatPfad + "DZSN.DAT");
        QCOMPARE(dz.mid((ersterNr - 1) * SchuelerSatz::Laenge, 505), lehrerErster.left(505));
        QCOMPARE(dz.mid((zweiterNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge), zentralZweiter);
    }

    // An archive without the export's checksums: the warning says so, fits the screen, and its
    // default, Abbrechen, leaves the data folder as it was.
    void ohnePruefsummenImFenster()
    {
        Umgebung u;
        QVERIFY(QTest::qWaitForWindowExposed(u.w.get()));
        const QString archiv = u.ausgeben();
        QVERIFY(!archiv.isEmpty());
        VlGlobal t;
        t.PrgPfad = u.prg;
        t.DatPfad = u.lehrer;
        QCOMPARE(LadeDaten(t), LadeErgebnis::Geladen);
        speichern(t, 1, [](std::array<QString, 31>& teile) { andereNote(teile, 0); });
        QVERIFY(QFile::remove(u.lehrer + "AUSZUG.SUM"));
        QFile::remove(archiv);
        QVERIFY(DatensatzPacken(t, archiv));
        AnwesenheitAbmelden(t);
        const QMap<QString, QByteArray> vorher = velto::test::stand(u.g.DatPfad);

        setDialogs(&qtDialogs());
        QString warnung;
        QStringList fehler;
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            imDialog<QMessageBox>([&](QMessageBox* box) {
                warnung = box->text();
                fehler << velto::test::Layoutfehler(box);
                festhalten("einlesen-ohne-pruefsummen");
                QCOMPARE(box->defaultButton(), knopf(box, "Abbrechen"));
                QVERIFY(knopf(box, "Einlesen"));
                box->defaultButton()->click();
            });
            e->Befehl1->click();
            e->Befehl2->click();
        });
        u.w->befehl("menuSystembRueck");
        setDialogs(&u.dlg.dialogs());
        QVERIFY2(warnung.contains("AUSZUG.SUM: sie fehlt"), qPrintable(warnung));
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("; ")));
        QCOMPARE(velto::test::stand(u.g.DatPfad), vorher);
    }
};

VELTO_QTEST_MAIN_BILDSCHIRM(TestEinlesefrage, 1366, 768)
#include "test_einlesefrage.moc"

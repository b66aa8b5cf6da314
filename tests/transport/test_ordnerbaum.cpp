// The folder tree of every transport window on a small laptop's screen: it opens on the
// window's folder, the folder's parents open, its row selected and in view, however many
// folders stand before it. With VELTO_BILDER set to a folder, a picture of each window is kept there.
#include "../common/Layoutpruefung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "shell/Register.h"
#include "transport/Transport.h"
#include "transport/ui/ErzWPfad.h"
#include "transport/ui/FrmSichPDF.h"
#include "transport/ui/OrdnerWahl.h"
#include "transport/ui/SichDZS1.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace velto;

namespace {

// Whether the tree's current row is the folder `pfad` and stands in its view.
bool ordnerImBlick(QTreeView* baum, const QString& pfad)
{
    const QModelIndex i = baum->currentIndex();
    const QRect r = baum->visualRect(i);
    return i.isValid() && QDir::cleanPath(static_cast<QFileSystemModel*>(baum->model())->filePath(i)) == pfad
           && r.isValid() && baum->viewport()->rect().contains(r.center());
}

} // namespace

class TestOrdnerbaum : public QObject {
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
        // Many folders before the ones the windows open on, at every level.
        for (int i = 0; i < 60; ++i) {
            QDir().mkpath(tmp.filePath(QString("A%1").arg(i, 2, 10, QChar('0'))));
            QDir().mkpath(heim + QString("/A%1").arg(i, 2, 10, QChar('0')));
        }
        qputenv("HOME", heim.toUtf8());
        QVERIFY(DemoDatensatzAnlegen(prg));
    }
    void cleanupTestCase() { qputenv("HOME", heimVorher); }

    void fensterZeigenIhrenOrdner_data()
    {
        QTest::addColumn<QString>("fenster");
        for (const char* f : {"Packen", "Entpacken", "Sichern", "Zurueckholen", "Start", "PDF", "PDF ohne Dokumente",
                              "Worddokumente"})
            QTest::newRow(f) << QString(f);
    }
    void fensterZeigenIhrenOrdner()
    {
        QFETCH(QString, fenster);
        ScriptedVolumesGuard medien;
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        ScriptedDialogsGuard dlg;
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = prg;
        if (fenster != "Start") {
            QVERIFY(TclasszLesen(prg, g.DatPfad, g.DokPfad));
            QVERIFY(LadeDaten(g) != LadeErgebnis::Beenden);
        }
        const QString dokumente =
            QDir::cleanPath(g.DatPfad) + "/Zeugnisdokument_" + (g.KlVerzAnzahl > 0 ? SicherName(g.KlVerzName[1].trimmed()) : QString());
        if (fenster == "PDF")
            QDir().mkpath(dokumente);
        else
            QDir(dokumente).removeRecursively();

        std::unique_ptr<QWidget> w;
        OrdnerWahl* ordner = nullptr;
        QString erwartet = QDir::cleanPath(g.DatPfad);
        if (fenster == "PDF" || fenster == "PDF ohne Dokumente") {
            auto* p = new frmSichPDF(g);
            p->einrichten();
            ordner = p->Ordner;
            // The documents folder is the source; without one nothing is, and the tree shows
            // the data folder the documents folders are made in.
            QCOMPARE(p->quelle(), fenster == "PDF" ? dokumente : QString());
            QCOMPARE(p->Label1->text(), p->quelle());
            if (fenster == "PDF")
                erwartet = dokumente;
            w.reset(p);
        } else if (fenster == "Worddokumente") {
            auto* e = new ErzWPfad(g);
            ordner = e->Ordner;
            erwartet = QDir::cleanPath(g.DokPfad);
            w.reset(e);
        } else {
            auto* s = new SichDZS1(g);
            FensterAufruf a;
            a.einrichtung = fenster == "Start" ? "Entpacken" : fenster;
            s->einrichten(a);
            ordner = s->Ordner;
            // The proposed data folder is made only by the unpack: the tree shows the nearest
            // folder that exists.
            if (fenster == "Start") {
                QVERIFY(s->Label1->text().startsWith(heim + "/Zeugnisse/Daten_"));
                erwartet = heim;
            }
            w.reset(s);
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(ordner->ordner(), erwartet);
        const auto imBlick = [&] { return ordnerImBlick(ordner->Verzeichnis1, erwartet); };
        QTRY_VERIFY_WITH_TIMEOUT(imBlick(), 5000);
        // And it stays there while the model reads the rest of the folders.
        QTest::qWait(500);
        QVERIFY(imBlick());
        // VELTO_BILDER=<folder> keeps a picture of each window there, to look at by hand.
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
            QDir().mkpath(bilder);
            QVERIFY(w->grab().save(bilder + "/" + QString(fenster).replace(' ', '_') + ".png"));
        }
    }

    // Folders that go from before the folder while the window is open (another program's
    // temporary folders beside it, removed as that program ends), and a tree made smaller, move
    // its row or the view around it: it is brought into view again, as for folders that come.
    void bleibtImBlickWennOrdnerDavorGehen()
    {
        QTemporaryDir ort;
        for (int i = 0; i < 60; ++i)
            QVERIFY(QDir().mkpath(ort.filePath(QString("A%1").arg(i, 2, 10, QChar('0')))));
        QVERIFY(QDir().mkpath(ort.filePath("Z")));
        const QString ziel = QDir::cleanPath(ort.filePath("Z"));
        OrdnerWahl w;
        w.resize(300, 200);
        w.setOrdner(ziel);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* modell = static_cast<QFileSystemModel*>(w.Verzeichnis1->model());
        const auto imBlick = [&] { return ordnerImBlick(w.Verzeichnis1, ziel); };
        QTRY_VERIFY_WITH_TIMEOUT(imBlick(), 5000);
        const QModelIndex eltern = modell->index(QDir::cleanPath(ort.path()));
        QTRY_COMPARE_WITH_TIMEOUT(modell->rowCount(eltern), 61, 5000);
        for (int i = 0; i < 50; ++i)
            QVERIFY(QDir(ort.filePath(QString("A%1").arg(i, 2, 10, QChar('0')))).removeRecursively());
        // Once the model has seen them go, and has done what that asks.
        QTRY_COMPARE_WITH_TIMEOUT(modell->rowCount(eltern), 11, 10000);
        QCoreApplication::processEvents();
        QVERIFY(imBlick());
        // The window made smaller, and larger again, as its layout or the user does.
        for (const int hoehe : {90, 500}) {
            w.resize(300, hoehe);
            QTRY_VERIFY_WITH_TIMEOUT(imBlick(), 5000);
        }
    }

    // Once the user scrolls the tree himself, rows the model adds or sorts later no longer
    // move it back to the folder.
    void derNutzerScrolltSelbst()
    {
        OrdnerWahl w;
        w.resize(300, 200);
        w.setOrdner(heim + "/A30");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTreeView* baum = w.Verzeichnis1;
        auto* modell = static_cast<QFileSystemModel*>(baum->model());
        const auto imBlick = [&] { return ordnerImBlick(baum, w.ordner()); };
        QTRY_VERIFY_WITH_TIMEOUT(imBlick(), 5000);
        QTest::qWait(300);
        baum->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(baum->verticalScrollBar()->value(), 0);
        QVERIFY(!imBlick());
        modell->sort(0, Qt::DescendingOrder);
        QTest::qWait(300);
        QCOMPARE(baum->verticalScrollBar()->value(), 0);
        QCOMPARE(w.ordner(), QDir::cleanPath(heim + "/A30"));
    }
};

int main(int argc, char** argv)
{
    velto::test::OffscreenBildschirm(1366, 768);
    QApplication app(argc, argv);
    TestOrdnerbaum t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_ordnerbaum.moc"

// "Zeugnisse" -> "Erfassen/Ändern" through the main window's menu bar on the demo data set,
// offscreen: a primary-school pupil taken in the selection box opens the entry window, an
// edit there is saved into the pupil's remark file and record, and the selection box comes
// back, where cancelling ends the command. On the way the preview shows the card with the
// remark just typed.
#include "../common/KeineDatei.h"
#include "../common/ModalFenster.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "editor/ui/TxWord.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DemoDatensatz.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velto;
using velto::test::imDialog;

class TestHauptmenueErfassen : public QObject {
    Q_OBJECT

private slots:
    void grundschuelerErfassenUndSpeichern()
    {
        QTemporaryDir dir;
        const QString prg = dir.path() + QStringLiteral("/");
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt"})
            QVERIFY(QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n)));
        // The report templates, for the preview.
        QDir().mkpath(prg + QStringLiteral("Zeugnisse"));
        for (const QString& n : QDir(quelle + QStringLiteral("Zeugnisse")).entryList(QDir::Files))
            QVERIFY(QFile::copy(quelle + QStringLiteral("Zeugnisse/") + n, prg + QStringLiteral("Zeugnisse/") + n));
        QString fehler;
        QVERIFY2(DemoDatensatzAnlegen(prg, &fehler), qPrintable(fehler));
        ScriptedDialogsGuard dialoge;
        VlGlobal g;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = prg + QStringLiteral("Demodaten/");
        QCOMPARE(LadeDaten(g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(g);
        MDIZeugn w(g);

        QAction* erfassen = w.menuEintrag(QStringLiteral("menuZeugnschrAlle"));
        QVERIFY(erfassen && erfassen->isEnabled());
        QCOMPARE(erfassen->text(), QStringLiteral("&Erfassen/Ändern"));
        // The item is reached from the menu bar's "Zeugnisse" menu.
        bool imMenue = false;
        for (QAction* m : w.menuBar()->actions()) {
            if (!m->menu() || m->text().remove(u'&') != QStringLiteral("Zeugnisse"))
                continue;
            std::function<bool(QMenu*)> enthaelt = [&](QMenu* menue) {
                for (QAction* a : menue->actions())
                    if (a == erfassen || (a->menu() && enthaelt(a->menu())))
                        return true;
                return false;
            };
            imMenue = enthaelt(m->menu());
        }
        QVERIFY(imMenue);

        const QString text = QStringLiteral("Hilft anderen gern.");
        QString fenster, name, karte;
        int auswahlen = 0;
        imDialog<KlLstZ>([&](KlLstZ* box) {
            ++auswahlen;
            const auto klassen = box->List1->findItems(QStringLiteral("3a"), Qt::MatchStartsWith);
            QVERIFY(!klassen.isEmpty());
            box->List1->setCurrentItem(klassen.first());
            QVERIFY(box->List2->count() > 0);
            box->List2->setCurrentRow(0);
            imDialog<EinstellungsFenster>([&](EinstellungsFenster* f) {
                fenster = f->objectName();
                name = g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
                TextControl* tc = f->feld(0)->control();
                tc->setFocus();
                tc->setSelStart(0);
                QTest::keyClicks(tc, text);
                f->notenFeld(1)->setText(QStringLiteral("2"));
                emit f->notenFeld(1)->editingFinished();
                // The preview: saved first, the card in the editor window, the pupil shown anew.
                auto* vorschau = f->findChild<QPushButton*>(QStringLiteral("cmdDVorschau"));
                QVERIFY(vorschau && vorschau->isEnabled());
                imDialog<TxWord>([&](TxWord* editor) {
                    karte = editor->TXTextControl1->text();
                    editor->menuEintrag(QStringLiteral("mnuFile_Exit"))->trigger();
                });
                QTest::mouseClick(vorschau, Qt::LeftButton);
                QVERIFY(f->isVisible());
                QVERIFY(f->feld(0)->control()->text().contains(text));
                imDialog<KlLstZ>([&](KlLstZ* wieder) {
                    ++auswahlen;
                    QTest::mouseClick(wieder->Abbrechen, Qt::LeftButton);
                });
                QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
            });
            QTest::mouseClick(box->OK, Qt::LeftButton);
        });
        erfassen->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(auswahlen, 2);
        QCOMPARE(fenster, QStringLiteral("Zeugnis_G_ZZ3_JZ34"));
        // The card showed the pupil's remark as saved before the preview.
        QVERIFY2(karte.contains(text), qPrintable(karte.left(400)));

        const QString datei = DateiPfad(g.DatPfad + QStringLiteral("J_3a_1_") + name + QStringLiteral("_0.RTF"));
        QFile f(datei);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(datei));
        QVERIFY(f.readAll().contains(text.toLatin1()));
        // The record holds the grade typed in the window.
        QVERIFY(SchuelerLesen(g, 1));
        QCOMPARE(g.ZeugnisTeile[3].at(1), QChar(u'2'));
        for (const MessageRequest& m : dialoge->messages())
            QFAIL(qPrintable(m.text));
    }

    // What stands at DZSN.DAT and is no plain file is told once: by the load's box, which names
    // the file, what stands there and the way out; the pupil lists the selection box then reads
    // from it (as it opens, and for another class) give up without a box of their own. What
    // stands there changed after the load is a fault of its own, and the read tells it.
    void eineMeldungJeFehlerBeimErfassen_data()
    {
        QTest::addColumn<int>("art"); // a velto::test::KeineDatei, or -1: a link out of the folder
        QTest::addColumn<int>("spaeter"); // what is put there once the selection box is up; -1: nothing
        using A = velto::test::KeineDatei;
        QTest::newRow("a named pipe") << int(A::Pipe) << -1;
        QTest::newRow("a link to /dev/zero") << int(A::NullGeraet) << -1;
        QTest::newRow("a folder") << int(A::Ordner) << -1;
        QTest::newRow("a link out of the folder") << -1 << -1;
        QTest::newRow("a pipe, then a folder") << int(A::Pipe) << int(A::Ordner);
    }
    void eineMeldungJeFehlerBeimErfassen()
    {
        QFETCH(int, art);
        QFETCH(int, spaeter);
        QTemporaryDir dir;
        const QString prg = dir.path() + QStringLiteral("/");
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt"})
            QVERIFY(QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n)));
        QString fehler;
        QVERIFY2(DemoDatensatzAnlegen(prg, &fehler), qPrintable(fehler));
        const QString dat = prg + QStringLiteral("Demodaten/");
        const QString dzsn = DateiPfad(dat + QStringLiteral("DZSN.DAT"));
        const QString draussen = prg + QStringLiteral("draussen");
        QVERIFY(QFile::copy(dzsn, draussen));
        const auto legen = [&](int a) {
            if (a >= 0)
                return velto::test::KeineDateiLegen(dzsn, velto::test::KeineDatei(a));
            return QFile::remove(dzsn) && QFile::link(draussen, dzsn);
        };
        const auto wort = [&](int a) {
            return a >= 0 ? velto::test::KeineDateiWort(velto::test::KeineDatei(a))
                          : QStringLiteral("eine Verknüpfung auf %1 außerhalb ihres Ordners").arg(draussen);
        };
        QVERIFY(legen(art));
        ScriptedDialogsGuard dialoge;
        VlGlobal g;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = dat;
        ProgrammDiensteEinrichten(g);
        MDIZeugn w(g);
        int vorher = -1;
        imDialog<KlLstZ>([&](KlLstZ* box) {
            vorher = int(dialoge->messages().size());
            if (spaeter != -1) {
                QFile::remove(dzsn);
                QVERIFY(legen(spaeter));
            }
            QVERIFY(box->List1->count() > 1);
            box->List1->setCurrentRow(1); // another class: its pupils read again
            QTest::mouseClick(box->Abbrechen, Qt::LeftButton);
        });
        w.befehl(QStringLiteral("menuZeugnschrAlle"));
        const QList<MessageRequest> boxen = dialoge->messages();
        QCOMPARE(vorher, 1); // the selection box came after the load's one box
        QVERIFY(!boxen.isEmpty());
        QCOMPARE(boxen.first().title, QStringLiteral("Externes Zeugnisprogramm"));
        QVERIFY2(boxen.first().text.startsWith(QStringLiteral("Die Datei DZSN.DAT wird nicht gelesen:")),
                 qPrintable(boxen.first().text));
        QVERIFY2(boxen.first().text.contains(wort(art)), qPrintable(boxen.first().text));
        if (spaeter == -1) {
            QCOMPARE(boxen.size(), 1);
            return;
        }
        // The new fault, told by the read that met it.
        QCOMPARE(boxen.size(), 2);
        QCOMPARE(boxen.last().title, QStringLiteral("Disk Error"));
        QVERIFY2(boxen.last().text.contains(wort(spaeter)), qPrintable(boxen.last().text));
    }
};

QTEST_MAIN(TestHauptmenueErfassen)
#include "test_hauptmenue_erfassen.moc"

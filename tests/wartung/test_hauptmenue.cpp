// The main window's menu bar from the menu table, the availability of its items, the
// maintenance commands run from the main window with its status strip, and the about box.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DatensatzBauer.h"
#include "shell/Register.h"
#include "app/MDIZeugn.h"
#include "shell/menue/Menue.h"
#include "app/FrmInfo.h"
#include "app/Hauptmenue.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;

// Qt Test case whose private slots each run as one test; every slot builds its own window, and the
// slots that register a window name in fensterRegister() remove it again before they end.
class TestHauptmenue : public QObject {
    Q_OBJECT

private:
    // Reads a whole file; a missing or unreadable file gives an empty array, so a byte comparison
    // against it fails instead of throwing.
    static QByteArray lesen(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Checks the top-level titles in their order, then looks up every MenueTabelle entry by object
    // name: separators are only checked for being separators, other items for title and for a
    // shortcut parsed from portable text.
    void jederPunktMitTitelUndKuerzel()
    {
        QMainWindow w;
        QStringList ausgefuehrt;
        // The callback collects the object name of each triggered item, so the test can see which
        // item fired and how often.
        HauptmenueAufbauen(w.menuBar(), [&](const QString& n) { ausgefuehrt << n; });
        QStringList oben;
        for (QAction* a : w.menuBar()->actions())
            oben << a->text();
        QCOMPARE(oben, QStringList({"&Datei", "&Bearbeiten", "&Zeugnisse", "D&rucken", "Daten&transport",
                                    "Daten&sicherung", "Re&organisation", "&Hilfe", "&Zeugnisbetreuer"}));
        for (const MenuePunkt& p : MenueTabelle()) {
            QAction* a = w.menuBar()->findChild<QAction*>(p.name);
            QVERIFY2(a, qPrintable(p.name));
            if (p.art == MenueArt::Trennstrich) {
                QVERIFY(a->isSeparator());
                continue;
            }
            QCOMPARE(a->text(), p.titel);
            QCOMPARE(a->shortcut(), QKeySequence(p.kuerzel, QKeySequence::PortableText));
        }
        // This item's expected key sequence is written out here instead of being taken from the
        // table: it must come out as Shift+Delete.
        QCOMPARE(w.menuBar()->findChild<QAction*>("menuBearbeitenAusschn")->shortcut(),
                 QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        // The submenus nest: "&drucken" under "&Textbausteine für Bemerkungen".
        QMenu* txt = w.menuBar()->findChild<QMenu*>("menuZeugnschrTextbausteine");
        QVERIFY(txt);
        QMenu* druck = txt->findChild<QMenu*>("menuZeugnTxtdruck");
        QVERIFY(druck);
        // The nested print submenu holds exactly two actions, separators included in that count.
        QCOMPARE(druck->actions().size(), 2);

        // Items without an action are there and do nothing else than being triggered.
        QAction* kop = w.menuBar()->findChild<QAction*>("menuBearbeitenKop");
        QVERIFY(kop->isEnabled());
        // Triggering passes only the item's object name to the callback, once.
        kop->trigger();
        QCOMPARE(ausgefuehrt, QStringList({"menuBearbeitenKop"}));
    }

    void nichtAngemeldetIstAbgeschaltetMitHinweis()
    {
        QMainWindow w;
        // An empty callback, since this test only looks at whether items are enabled.
        HauptmenueAufbauen(w.menuBar(), {});
        QAction* tx = w.menuBar()->findChild<QAction*>("menuDatei_TX_Control");
        // Nothing is registered under "TxWord" yet, so the item starts disabled and its tooltip
        // holds the not-available text.
        QVERIFY(!tx->isEnabled());
        QCOMPARE(tx->toolTip(), NichtVerfuegbarText());

        // A window registered later is available the next time its menu opens.
        fensterRegister().anmelden("TxWord", [](VlGlobal&, const FensterAufruf&) { return FensterAntwort{}; });
        QMenu* datei = w.menuBar()->findChild<QMenu*>("menuDatei");
        // Emitting aboutToShow by hand runs the refresh that opening the menu would run, without
        // showing a popup.
        emit datei->aboutToShow();
        QVERIFY(tx->isEnabled());
        QVERIFY(tx->toolTip() != NichtVerfuegbarText());
        fensterRegister().abmelden("TxWord");
        // After unregistering, the explicit refresh call disables the item again without the menu
        // being opened.
        MenueVerfuegbarkeitAktualisieren(w.menuBar());
        QVERIFY(!tx->isEnabled());
    }

    void hauptfensterFuehrtWartungsbefehleAus()
    {
        ScriptedDialogsGuard dialogs;
        QTemporaryDir tmp;
        VlGlobal g;
        g.DatPfad = tmp.path() + "/";
        g.PrgPfad = g.BasisPfad = tmp.path() + "/";
        DatensatzBauer b;
        b.klasse("5a", 5);
        FachSatz& weg = b.fach("020", "M", "Mathematik");
        // Subject "020" gets status "*". After menuRegFach, Faecher.DAT holds only the raw bytes
        // of "010" and the loaded count is 1, so the command drops the marked record and keeps the
        // other.
        weg.setText(FachSatz::F_STATUS, "*");
        const FachSatz bleibt = b.fach("010", "D", "Deutsch");
        QVERIFY(b.schreiben(g.DatPfad));
        QCOMPARE(LadeDaten(g), LadeErgebnis::Geladen);

        MDIZeugn w(g);
        // Items this part carries are available; windows of later parts are not.
        for (const char* da : {"menuRegTxt", "menuRegKlV", "menuRegErz", "menuZeugnTxtdruckE", "menuZeugnTxtbearb",
                               "menuHilfeInfo", "menuHilfeUPdwld", "menuDateiDW", "menuDateiEnde", "menuDateiPw",
                               "menuDateiSchule", "menuDateiKlassen", "menuDateiSchueler", "menuDateiSchl",
                               "menuZeugnschrFaecher", "menuZeugnschrAlle", "menuDatei_TX_Control"})
            QVERIFY2(w.menuEintrag(da)->isEnabled(), da);
        for (const char* fehlt : {"menuZeugnDruckenPDF_E", "menuDrEinst", "menuDatenSan",
                                  "menuSystembAus", "menuDatSichBausteine"}) {
            QVERIFY2(!w.menuEintrag(fehlt)->isEnabled(), fehlt);
            QCOMPARE(w.menuEintrag(fehlt)->toolTip(), NichtVerfuegbarText());
        }

        QVERIFY(w.befehl("menuRegFach"));
        QCOMPARE(lesen(g.DatPfad + "Faecher.DAT"), bleibt.roh());
        // After the command the status label is empty, the status bar hidden and no override
        // cursor is left set.
        QVERIFY(w.Label3->text().isEmpty());
        QVERIFY(!w.statusBar()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(g.Faecher.Anzahl, 1);
    }

    void infoFenster()
    {
        // Worked cases: minor 8 gives "1-08" and minor 12 gives "1-012", so a "0" goes before the
        // minor in both; revision 0 adds nothing, revision 2 adds " Rev. 2".
        QCOMPARE(InfoVersionText(1, 8, 0), QString("Version: 1-08"));
        QCOMPARE(InfoVersionText(1, 12, 1), QString("Version: 1-012"));
        QCOMPARE(InfoVersionText(2, 3, 2), QString("Version: 2-03 Rev. 2"));
        // The date comes out as day.month.year with two-digit day and month.
        QCOMPARE(InfoStandText(QDate(2026, 3, 7)), QString("Stand: 07.03.2026"));

        VlGlobal g;
        g.DatPfad = "/daten/schule/";
        // A QPointer, so the test can see the window being deleted after it is closed.
        QPointer<FrmInfo> f = FrmInfoZeigen(g.DatPfad, nullptr);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(f->windowTitle(), QString("Info zu Velto"));
        QCOMPARE(f->lblTitle->text(), QString("Velto"));
        QVERIFY(f->lblVersion->text().startsWith("Version: "));
        QVERIFY(f->lblDate->text().startsWith("Stand: "));
        QCOMPARE(f->lblPathInfo->text(), QString("Aktueller Datenpfad: /daten/schule/"));
        // Shows the folder of the moment it opened.
        g.DatPfad = "/anderswo/";
        // The path is read when the window opens; changing g.DatPfad afterwards leaves the label
        // as it was.
        QCOMPARE(f->lblPathInfo->text(), QString("Aktueller Datenpfad: /daten/schule/"));
        QVERIFY(f->cmdOK->isDefault());
        f->cmdOK->click();
        // QTRY_VERIFY keeps running the event loop until the deferred deletion clears the pointer.
        QTRY_VERIFY(f.isNull()); // closed and discarded
    }

    void seiteneinstellungenWarnenBeiSchreibgeschuetzterPclass()
    {
        ScriptedDialogsGuard dialogs;
        QTemporaryDir tmp;
        VlGlobal g;
        g.PrgPfad = g.DatPfad = tmp.path() + "/";
        MDIZeugn w(g);
        int geoeffnet = 0;
        // Counts how often the print settings window is opened, so the test can tell that it opens
        // whether or not a warning came first.
        fensterRegister().anmelden("DrckEstg", [&](VlGlobal&, const FensterAufruf&) {
            ++geoeffnet;
            return FensterAntwort{};
        });
        MenueVerfuegbarkeitAktualisieren(w.menuBar());
        QVERIFY(w.menuEintrag("menuDrEinst")->isEnabled());

        QFile p(g.PrgPfad + "PCLASS");
        QVERIFY(p.open(QIODevice::WriteOnly));
        // A writable PCLASS in the program folder: the command shows no message.
        p.write("9\r\n");
        p.close();
        QVERIFY(w.befehl("menuDrEinst"));
        QCOMPARE(dialogs->messages().size(), 0);
        // Read-only for everyone: the next command gives exactly one warning with the text below.
        p.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(w.befehl("menuDrEinst"));
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->lastMessage().text,
                 QString("Datei Pclass ist schreibgeschützt.\r\nÄnderungen der Druckeinstellung sind nicht möglich."));
        QCOMPARE(dialogs->lastMessage().icon, MsgIcon::Warning);
        QCOMPARE(geoeffnet, 2); // the window opens all the same

        // A link at the name to a read-only file of another folder: what it leads to is not
        // judged as the program's file.
        QTemporaryDir anderer;
        QFile fremd(anderer.path() + "/PCLASS");
        QVERIFY(fremd.open(QIODevice::WriteOnly));
        fremd.write("9\r\n");
        fremd.close();
        fremd.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(QFile::remove(g.PrgPfad + "PCLASS"));
        QVERIFY(QFile::link(fremd.fileName(), g.PrgPfad + "PCLASS"));
        dialogs->clear();
        QVERIFY(w.befehl("menuDrEinst"));
        QCOMPARE(dialogs->messages().size(), 0);
        // Gives write permission back to both files and removes the registration made at the
        // start.
        fremd.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        fensterRegister().abmelden("DrckEstg");
        p.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Creates the application object and runs every private slot of TestHauptmenue.
QTEST_MAIN(TestHauptmenue)
#include "test_hauptmenue.moc"

// The start-up windows: the password prompt, the password change, the choice of the data
// folder, and the main window coming up on a data set.
#include "common/ModalFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "shell/Passwort.h"
#include "shell/Register.h"
#include "shell/ShellFixture.h"
#include "shell/ui/FrmKlAuswahl.h"
#include "app/MDIZeugn.h"
#include "shell/ui/Paendern.h"
#include "shell/ui/Pwort.h"
#include "records/ui/MaskenBindung.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velto;
using namespace velto::test;
using namespace velto::testing;

class TestFenster : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString dat;

    SchulSatz schule() const
    {
        SchulSatz s;
        s.setRoh(liesDatei(dat + "ALDATZ.DAT").left(SchulSatz::Laenge));
        return s;
    }
    void neuerDatensatz(const QString& passwort)
    {
        QDir(dat).removeRecursively();
        QVERIFY(datensatzSchreiben(dat, QString(), passwort));
    }
    // The prompt as the start-up shows it, not modal so that the test can type.
    static void zeige(QDialog& d)
    {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
    }
    static void tippe(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        dat = tmp.path() + "/daten/";
    }

    void pwortOhnePasswort()
    {
        neuerDatensatz("");
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.DatPfad = dat;
        QVERIFY(StammDateienOeffnen(g));

        // Five blanks stored: an empty entry is accepted and counted.
        for (const QString& eingabe : {QString(), QStringLiteral("   ")}) {
            Pwort p(g);
            p.Label1->setText("Datendateipfad: " + dat);
            zeige(p);
            QCOMPARE(p.abbruch(), qint16(-1));
            QCOMPARE(p.windowTitle(), QStringLiteral("Passworteingabe"));
            QCOMPARE(p.Text1->echoMode(), QLineEdit::Password);
            QCOMPARE(p.Text1->maxLength(), 5);
            tippe(p.Text1, eingabe);
            QTest::keyClick(p.Text1, Qt::Key_Return);
            QCOMPARE(p.abbruch(), qint16(0));
            QVERIFY(!p.isVisible());
        }
        QCOMPARE(schule().zahl(SchulSatz::S_ZUGRIFFE), 2);
        QVERIFY(d->messages().isEmpty());
    }

    void pwortFalscheSchreibweise()
    {
        neuerDatensatz("ab");
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.DatPfad = dat;
        QVERIFY(StammDateienOeffnen(g));

        Pwort p(g);
        zeige(p);
        // The other letter case is refused; OK in the message lets the user try again.
        d->answerMessage(MsgAnswer::Ok);
        tippe(p.Text1, "AB");
        p.Befehl1->click();
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Falsches Paßwort!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Paßworteingabe"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(d->lastMessage().icon, MsgIcon::None);
        QVERIFY(!d->lastMessage().text.contains("AB"));
        QVERIFY(p.isVisible());
        QVERIFY(p.Text1->text().isEmpty());
        QCOMPARE(schule().zahl(SchulSatz::S_ZUGRIFFE), 0);

        // Blanks around the right letters are dropped.
        tippe(p.Text1, " ab ");
        p.Befehl1->click();
        QCOMPARE(p.abbruch(), qint16(0));
        QVERIFY(!p.isVisible());
        QCOMPARE(schule().zahl(SchulSatz::S_ZUGRIFFE), 1);

        // Cancel in the message gives up.
        Pwort q(g);
        zeige(q);
        d->answerMessage(MsgAnswer::Cancel);
        tippe(q.Text1, "xy");
        q.Befehl1->click();
        QCOMPARE(q.abbruch(), qint16(-1));
        QVERIFY(!q.isVisible());
        QCOMPARE(q.result(), int(QDialog::Rejected));

        // Esc cancels as well.
        Pwort r(g);
        zeige(r);
        QTest::keyClick(r.Text1, Qt::Key_Escape);
        QCOMPARE(r.abbruch(), qint16(-1));
        QVERIFY(!r.isVisible());
        QCOMPARE(r.result(), int(QDialog::Rejected));
        QCOMPARE(schule().zahl(SchulSatz::S_ZUGRIFFE), 1);
    }

    void pwortLiestBeiJedemZeigenNeu()
    {
        neuerDatensatz("ab");
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.DatPfad = dat;
        QVERIFY(StammDateienOeffnen(g));
        Pwort p(g);
        zeige(p);
        tippe(p.Text1, "abc");
        p.hide();
        // Changed meanwhile: the next showing compares with the new password, empty box.
        SchulSatz s = schule();
        s.setText(SchulSatz::S_PASSWORT, "neu");
        QVERIFY(SatzSchreiben(g, g.DateiNrALDATZ, 1, s));
        zeige(p);
        QVERIFY(p.Text1->text().isEmpty());
        tippe(p.Text1, "neu");
        p.Befehl1->click();
        QCOMPARE(p.abbruch(), qint16(0));
        QVERIFY(d->messages().isEmpty());
    }

    void paendern()
    {
        neuerDatensatz("ab");
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.DatPfad = dat;
        QVERIFY(StammDateienOeffnen(g));
        QVERIFY(SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule));
        g.MaskenFelder = {MaskenFeldAusText("Passwort/0/5/0/0/0/0/206/0/90/0/0")};

        Paendern w(g);
        zeige(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Passwort ändern"));
        QCOMPARE(w.cFieldData0->text(), QStringLiteral("ab"));
        QCOMPARE(w.cFieldData0->echoMode(), QLineEdit::Password);

        // A leading blank could never be typed at the prompt: refused, nothing written.
        w.cFieldData0->clear();
        tippe(w.cFieldData0, " x");
        w.Befehl1_0->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Das Passwort darf nicht mit einem Leerzeichen beginnen!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Eingabefehler"));
        QVERIFY(w.isVisible());
        QCOMPARE(schule().text(SchulSatz::S_PASSWORT), QStringLiteral("ab   "));
        QCOMPARE(w.cFieldData0->text(), QStringLiteral("ab")); // the last accepted value is back

        // A character the mask refuses: the message never shows what was typed.
        d->clear();
        w.cFieldData0->clear();
        w.cFieldData0->setFocus();
        w.bindung()->setText(0, QString::fromUtf8("gä1")); // as typing would
        w.Befehl1_0->click();
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(d->lastMessage().title, QStringLiteral("Eingabefehler"));
        QVERIFY(!d->lastMessage().text.contains(QString::fromUtf8("gä1")));
        QVERIFY(d->lastMessage().text.startsWith("***"));
        QCOMPARE(schule().text(SchulSatz::S_PASSWORT), QStringLiteral("ab   "));

        // A good one is written with the counter at 0.
        d->clear();
        QVERIFY(ZugriffZaehlen(g));
        w.cFieldData0->clear();
        tippe(w.cFieldData0, "Neu1");
        w.Befehl1_0->click();
        QVERIFY(d->messages().isEmpty());
        QCOMPARE(w.abbruch(), qint16(0));
        QVERIFY(!w.isVisible());
        QCOMPARE(schule().text(SchulSatz::S_PASSWORT), QStringLiteral("Neu1 "));
        QCOMPARE(schule().zahl(SchulSatz::S_ZUGRIFFE), 0);
        QVERIFY(!w.programmBeenden());

        // Abbrechen writes nothing.
        Paendern v(g);
        zeige(v);
        v.cFieldData0->clear();
        tippe(v.cFieldData0, "zz");
        QTest::keyClick(v.cFieldData0, Qt::Key_Escape);
        QCOMPARE(v.abbruch(), qint16(-1));
        QVERIFY(!v.isVisible());
        QCOMPARE(schule().text(SchulSatz::S_PASSWORT), QStringLiteral("Neu1 "));
    }

    void auswahlFenster()
    {
        neuerDatensatz("");
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.BasisPfad = tmp.path() + "/";
        g.DatPfad = "vorher/";
        const QStringList k = {tmp.path() + "/eins", tmp.path() + "/zwei"};

        {
            frmKlAuswahl w(g);
            w.setKandidaten(k);
            zeige(w);
            QCOMPARE(w.windowTitle(), QStringLiteral("Auswahl vorhandener Zeugnisdaten"));
            QCOMPARE(w.List1->count(), 2);
            QCOMPARE(w.List1->currentRow(), 0);
            QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
            // Enter takes the selected entry.
            QTest::keyClick(w.List1, Qt::Key_Return);
            QCOMPARE(w.ergebnis(), AuswahlErgebnis::Gewaehlt);
            QCOMPARE(g.DatPfad, tmp.path() + "/eins/");
        }
        {
            frmKlAuswahl w(g);
            w.setKandidaten(k);
            zeige(w);
            QListWidgetItem* zwei = w.List1->item(1);
            const QRect r = w.List1->visualItemRect(zwei);
            QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(w.List1->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(w.ergebnis(), AuswahlErgebnis::Gewaehlt);
            QCOMPARE(g.DatPfad, tmp.path() + "/zwei/");
        }
        {
            // Esc ends the program; the data folder stays as it was.
            g.DatPfad = "vorher/";
            frmKlAuswahl w(g);
            w.setKandidaten(k);
            zeige(w);
            QTest::keyClick(w.List1, Qt::Key_Escape);
            QCOMPARE(w.ergebnis(), AuswahlErgebnis::Abgebrochen);
            QVERIFY(!w.isVisible());
            QCOMPARE(g.DatPfad, QStringLiteral("vorher/"));
        }
        {
            // The close box leaves the data folder unchanged.
            frmKlAuswahl w(g);
            w.setKandidaten(k);
            zeige(w);
            w.close();
            QCOMPARE(w.ergebnis(), AuswahlErgebnis::Geschlossen);
            QCOMPARE(g.DatPfad, QStringLiteral("vorher/"));
        }
        {
            // "Durchsuchen": an ALDATZ.DAT anywhere, recorded in the start folder's TCLASSZ.
            frmKlAuswahl w(g);
            w.setKandidaten(k);
            zeige(w);
            d->answerFile(dat + "ALDATZ.DAT");
            w.cmdSpeicherort->click();
            QCOMPARE(w.ergebnis(), AuswahlErgebnis::Gewaehlt);
            QCOMPARE(g.DatPfad, dat);
            QCOMPARE(d->fileRequests().last().directory, g.BasisPfad);
            QString gelesen, dok;
            QVERIFY(TclasszLesen(g.BasisPfad, gelesen, dok));
            QCOMPARE(gelesen, dat);
        }
        {
            // A cancelled data-file dialog ends the program; the choice does not come back.
            frmKlAuswahl w(g);
            w.setKandidaten(k);
            zeige(w);
            w.cmdSpeicherort->click();
            QCOMPARE(w.ergebnis(), AuswahlErgebnis::Abgebrochen);
            QVERIFY(!w.isVisible());
        }
    }

    // The whole start: the choice window and the password prompt come up over the main
    // window, which then shows its caption and menu on the loaded data set; closing it
    // runs the shut-down.
    void hauptfensterStartetAufDemDatensatz()
    {
        const QString prg = tmp.path() + "/prg/";
        const QString daten = prg + "Daten_J26_4a/";
        QVERIFY(QDir().mkpath(prg));
        QVERIFY(datensatzSchreiben(daten, prg, "demo"));
        QVERIFY(TclasszSchreiben(prg, daten, ""));
        ScriptedDialogsGuard d;
        VlGlobal g;
        MDIZeugn w(g);

        QStringList gesehen;
        imDialog<frmKlAuswahl>([&](frmKlAuswahl* a) {
            gesehen << "frmKlAuswahl:" + a->List1->currentItem()->text();
            imDialog<Pwort>([&](Pwort* p) {
                gesehen << "Pwort:" + p->Label1->text();
                QVERIFY(w.isVisible()); // the dialogs come up over the shown main window
                p->Text1->setText("demo");
                p->Befehl1->click();
            });
            a->cmdOK->click();
        });
        QVERIFY(w.starten(prg, {}));

        QCOMPARE(gesehen, (QStringList{"frmKlAuswahl:" + daten.chopped(1), "Pwort:Datendateipfad: " + daten}));
        QVERIFY(w.windowTitle().endsWith(" - Externes Zeugnisprogramm"));
        QVERIFY(w.windowTitle().startsWith("Velto "));
        QCOMPARE(g.DatPfad, daten);
        QCOMPARE(g.AktSchule.wert(SchulSatz::S_NUMMER), QStringLiteral("1234"));
        SchulSatz gespeichert;
        gespeichert.setRoh(liesDatei(daten + "ALDATZ.DAT").left(SchulSatz::Laenge));
        QCOMPARE(gespeichert.zahl(SchulSatz::S_ZUGRIFFE), 1); // the accepted entry is counted
        QVERIFY(w.menuEintrag("menuDateiEnde"));
        QVERIFY(w.menuEintrag("menuDateiPw"));
        QVERIFY(!w.Picture1->isVisible());

        // "&Ende" closes the window; the empty report-form files go.
        QVERIFY(QFileInfo::exists(daten + "ZForm.DAT"));
        w.menuEintrag("menuDateiEnde")->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(!QFileInfo::exists(daten + "ZForm.DAT"));
        QCOMPARE(g.Dateien.FreeFile(), qint16(1));
    }

    void hauptfensterEndetOhnePasswort()
    {
        const QString prg = tmp.path() + "/prg2/";
        const QString daten = prg + "Daten/";
        QVERIFY(QDir().mkpath(prg));
        QVERIFY(datensatzSchreiben(daten, prg, "demo"));
        QVERIFY(TclasszSchreiben(prg, daten, ""));
        ScriptedDialogsGuard d;
        VlGlobal g;
        MDIZeugn w(g);
        imDialog<frmKlAuswahl>([](frmKlAuswahl* a) {
            imDialog<Pwort>([](Pwort* p) { p->Befehl2->click(); });
            a->cmdOK->click();
        });
        QVERIFY(!w.starten(prg, {}));
        QCOMPARE(g.Dateien.FreeFile(), qint16(1));
        // Ended without the shut-down: empty files stay.
        QVERIFY(QFileInfo::exists(daten + "ZForm.DAT"));
    }
};

QTEST_MAIN(TestFenster)
#include "test_fenster.moc"

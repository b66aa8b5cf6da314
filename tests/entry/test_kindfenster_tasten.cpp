// The windows an entry window opens, and the windows those open, through "Zeugnisse" ->
// "Erfassen/Ändern" on the demo data sets, offscreen on a 1366x768 screen.
//
// - Return: no push button is Qt's auto-default, and only the buttons a window names its
//   default are default; Return on a check box, option button or list presses no other button
//   and leaves the window open, the box as it was.
// - A box the program shows over a key box is no leaving of it: with real message boxes, the
//   box's check runs once, when the teacher leaves the box, and the box keeps its own value
//   on entry.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "ErfassenImMenue.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "editor/EditorZustand.h"
#include "editor/ui/F_Trng.h"
#include "editor/ui/FrmPrintPreview.h"
#include "editor/ui/TxDialoge.h"
#include "editor/ui/TxTextmarken.h"
#include "editor/ui/TxWord.h"
#include "editor/ui/frmCheck.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/EingabeFenster.h"
#include "entry/secondary/ui/UpDUdat.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/spell/Spell.h"
#include "records/dienste/Klassen.h"
#include "records/ui/Schlbox.h"
#include "reporttext/ui/BmBox.h"
#include "reporttext/ui/BmEd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace velto;
using richtext::TextControl;
using velto::test::imDialog;

namespace {

// A demo set with the report templates, for the preview.
struct Umgebung : velto::testing::DemoUmgebung {
    explicit Umgebung(const QString& ordner) : DemoUmgebung(ordner)
    {
        ProgrammDiensteEinrichten(g);
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/");
        QDir().mkpath(g.PrgPfad + QStringLiteral("Zeugnisse"));
        for (const QString& n : QDir(quelle).entryList(QDir::Files))
            QFile::copy(quelle + n, g.PrgPfad + QStringLiteral("Zeugnisse/") + n);
    }
};

// The class of a window without its namespace.
QString typ(const QObject* o) { return QString::fromLatin1(o->metaObject()->className()).section(QLatin1String("::"), -1); }

QString name(const QObject* o) { return o->objectName().isEmpty() ? typ(o) : o->objectName(); }

// Rejects one word, so that the spelling check stops on it.
class EinWortFalsch : public spell::SpellChecker {
public:
    bool check(const QString& w) override { return !w.contains(QLatin1String("Fehlerwort")); }
    QStringList suggest(const QString&) override { return {QStringLiteral("Fehler"), QStringLiteral("Wort")}; }
};

// Answers every message box that comes up by Return (its default button) and keeps its text,
// while the object lives; real boxes, shown by the program's own dialogs. As the window system
// does, the window under the box is active again once the box has closed, and stays so: the
// offscreen platform reports a box's activation some time after it was shown, which on a busy
// machine comes after the box was answered and would leave the closed box the active window.
class EchteMeldungen {
public:
    EchteMeldungen()
    {
        setDialogs(&qtDialogs());
        QObject::connect(&m_wache, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                const QWidget* aktiv = QApplication::activeWindow();
                if (m_darunter && m_darunter->isVisible() && (!aktiv || !aktiv->isVisible()))
                    QApplication::setActiveWindow(m_darunter);
                return;
            }
            if (box->property("beantwortet").toBool())
                return;
            box->setProperty("beantwortet", true);
            texte << box->text();
            m_darunter = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            QTest::keyClick(box, Qt::Key_Return);
            if (m_darunter && !box->isVisible())
                QApplication::setActiveWindow(m_darunter);
        });
        m_wache.start(10);
    }
    ~EchteMeldungen() { setDialogs(nullptr); }
    QStringList texte;

private:
    QTimer m_wache;
    QPointer<QWidget> m_darunter; // the window under the box answered last
};

} // namespace

class TestKindfensterTasten : public QObject {
    Q_OBJECT

    QMap<QString, QStringList> m_fehler; // per window seen, what is wrong with it

    // The buttons and Return of window `w`, whose default buttons are `standard`.
    void pruefen(QWidget* w, const QStringList& standard)
    {
        QStringList& fehler = m_fehler[typ(w)];
        QStringList gedrueckt;
        QList<QMetaObject::Connection> verbunden;
        const auto ende = qScopeGuard([&] {
            for (const QMetaObject::Connection& v : std::as_const(verbunden))
                QObject::disconnect(v);
        });
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->autoDefault())
                fehler << QStringLiteral("autoDefault ") + name(b);
            if (b->isDefault() != standard.contains(b->objectName()))
                fehler << QStringLiteral("isDefault %1 bei ").arg(b->isDefault()) + name(b);
            verbunden << QObject::connect(b, &QPushButton::clicked, w, [&gedrueckt, b] { gedrueckt << name(b); });
        }
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!(qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QAbstractItemView*>(c))
                || !c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus))
                continue;
            const auto* k = qobject_cast<QAbstractButton*>(c);
            const bool an = k && k->isChecked();
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Return);
            QApplication::processEvents();
            const bool standardGedrueckt = !gedrueckt.isEmpty() && standard.contains(gedrueckt.last());
            for (const QString& b : std::as_const(gedrueckt))
                if (!standard.contains(b))
                    fehler << QStringLiteral("Return auf %1 drückt %2").arg(name(c), b);
            if (standardGedrueckt)
                return; // the window's own default took it, as it should
            if (!w->isVisible())
                fehler << QStringLiteral("Return auf %1 schließt das Fenster").arg(name(c));
            else if (k && k->isChecked() != an)
                fehler << QStringLiteral("Return auf %1 schaltet um").arg(name(c));
            if (!w->isVisible() || !gedrueckt.isEmpty())
                return;
        }
    }

    // Checks window W, which `oeffnen` brings up, with the default buttons `standard`.
    template <class W>
    void dialog(const QStringList& standard, const std::function<void()>& oeffnen)
    {
        imDialog<W>([this, standard](W* d) { pruefen(d, standard); });
        oeffnen();
    }

    // The editor window of the preview and every dialog it opens.
    void imEditor(VlGlobal& g, TxWord* t)
    {
        pruefen(t, {});
        dialog<frmPageDlg>({"btnOK"}, [t] { t->SeiteEinrichten(); });
        dialog<frmFramesDlg>({"cmdOK"}, [t] { t->Absatzrahmen(); });
        dialog<frmHeaderProperties>({"cmdOK"}, [t] { t->KopfFussEigenschaften(); });
        dialog<frmInsertdlg>({}, [t] { t->TextmarkeEinfuegenDialog(); });
        dialog<frmGotoDlg>({}, [t] { t->TextmarkeGeheZuDialog(); });
        dialog<frmDeleteDlg>({}, [t] { t->TextmarkeLoeschenDialog(); });
        dialog<frmPrintPreview>({}, [t] { t->Seitenansicht(); });
        // What the dialogs' defaults changed is not kept: closed without the question.
        g.zustand<EditorZustand>().TxGeaendert = 0;
        t->menuEintrag(QStringLiteral("mnuFile_Exit"))->trigger();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest"));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    }

    // Every window an entry window opens (a settings-driven window of the main demo set, the
    // course-data window of a secondary one), the windows of the preview's editor, and the
    // text-module editor of the main menu.
    void knoepfeUndReturn()
    {
        EinWortFalsch pruefer;
        spell::setChecker(&pruefer);
        {
            Umgebung u(QStringLiteral("Demodaten"));
            QVERIFY(u.bereit);
            const int k3a = velto::testing::KlasseNr(u.g, QStringLiteral("3a"));
            velto::testing::ImFensterDesSchuelers(u, k3a, 1, [&](EingabeFenster* f) {
                TextControl* tc = f->feld(0)->control();
                tc->setFocus();
                tc->setText(QStringLiteral("Ein Fehlerwort steht hier."));
                dialog<BmBox>({"Command1"}, [tc] { QTest::keyClick(tc, Qt::Key_F1); });
                tc->setFocus();
                dialog<F_Trng>({}, [f] { f->TrenndateiPflegen(); });
                tc->setFocus();
                dialog<frmCheck>({}, [f] { f->Rechtschreibung(); });
                if (QLineEdit* note = f->notenFeld(0)) {
                    note->setFocus();
                    dialog<Schlbox>({"Command1"}, [note] { QTest::keyClick(note, Qt::Key_F1); });
                }
                imDialog<TxWord>([this, &u](TxWord* t) { imEditor(u.g, t); });
                f->Vorschau();
                f->beenden();
            });
        }
        spell::setChecker(nullptr);
        {
            Umgebung u(QStringLiteral("Demodaten_RS"));
            QVERIFY(u.bereit);
            velto::testing::ImFensterDesSchuelers(u, 1, 1, [&](EingabeFenster* f) {
                dialog<UpDUdat>({}, [&u, f] { UpDUdat::Zeigen(u.g, f); });
                f->beenden();
            });
            MDIZeugn w(u.g);
            dialog<BmEd>({}, [&w] { w.befehl(QStringLiteral("menuZeugnTxtbearb")); });
        }
        QStringList fenster = m_fehler.keys(), alle;
        for (const char* n : {"BmBox", "F_Trng", "frmCheck", "Schlbox", "TxWord", "frmPageDlg", "frmFramesDlg",
                              "frmHeaderProperties", "frmInsertdlg", "frmGotoDlg", "frmDeleteDlg", "frmPrintPreview",
                              "UpDUdat", "BmEd"})
            alle << QString::fromLatin1(n);
        alle.sort();
        QCOMPARE(fenster.join(QLatin1Char(' ')), alle.join(QLatin1Char(' ')));
        QStringList fehler;
        for (auto it = m_fehler.cbegin(); it != m_fehler.cend(); ++it)
            for (const QString& f : it.value())
                fehler << it.key() + QStringLiteral(": ") + f;
        QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
    }

    // A code typed into the subject-table box and not yet confirmed; "Vorgänger" on the first
    // pupil brings a warning over the window. That is no leaving of the box: the code is
    // neither checked nor put back meanwhile; it is checked when the teacher moves on.
    void warnungUeberFaecherspiegel()
    {
        Umgebung u(QStringLiteral("Demodaten"));
        QVERIFY(u.bereit);
        QStringList waehrend, danach;
        QString getippt, zurueck, gespeichert;
        bool gekommen = false;
        const int k3a = velto::testing::KlasseNr(u.g, QStringLiteral("3a"));
        velto::testing::ImFensterDesSchuelers(u, k3a, 1, [&](EingabeFenster* f) {
            QLineEdit* fsp = f->faecherspiegelFeld();
            gespeichert = fsp->text();
            fsp->setFocus();
            fsp->selectAll();
            QTest::keyClicks(fsp, "XYZ");
            QAction* vorgaenger = nullptr;
            for (QAction* a : f->findChild<QMenuBar*>()->findChildren<QAction*>())
                if (a->text() == QStringLiteral("&Vorgänger"))
                    vorgaenger = a;
            QVERIFY(vorgaenger);
            {
                EchteMeldungen m;
                vorgaenger->trigger();
                waehrend = m.texte;
                getippt = fsp->text();
                // The box gets the focus back once the warning is gone and the window is active
                // again, which a busy machine does late; a Tab before that leaves nothing.
                QVERIFY(QTest::qWaitFor([&] { return fsp->hasFocus(); }, 60000));
                QTest::keyClick(fsp, Qt::Key_Tab);
                // The check of the box being left answers with its box once the Tab is done:
                // waited for, however busy the machine is.
                gekommen = QTest::qWaitFor([&] { return m.texte.size() > waehrend.size(); }, 60000);
                danach = m.texte.mid(waehrend.size());
                zurueck = fsp->text();
            }
            f->beenden();
        });
        QCOMPARE(waehrend, QStringList{QStringLiteral("Erster Datensatz!")});
        QCOMPARE(getippt, QStringLiteral("XYZ"));
        QVERIFY(gekommen);
        QCOMPARE(danach.size(), 1);
        QCOMPARE(zurueck, gespeichert);
    }

    // An unknown key typed into the key box of the key list, then Return: the one message
    // about it, not a second one from the box's leave check.
    void unbekannterSchluesselEinmal()
    {
        Umgebung u(QStringLiteral("Demodaten_SVS"));
        QVERIFY(u.bereit);
        QStringList meldungen;
        QString danach, schluessel;
        bool gefunden = false;
        TextListe klassen;
        KlassenInListe(u.g, klassen);
        for (int k = 1; k <= klassen.anzahl() && !gefunden; ++k) {
            TextListe liste;
            QVERIFY(SchuelerInListe(u.g, k, liste));
            for (int pos = 1; pos <= liste.anzahl() && !gefunden; ++pos)
                velto::testing::ImFensterDesSchuelers(u, k, pos, [&](EingabeFenster* f) {
                    auto* j = qobject_cast<ZeugnJFenster*>(f);
                    if (j && f->objectName() == QLatin1String("ZeugnLB57") && j->standNum()->isEnabled()) {
                        gefunden = true;
                        QLineEdit* box = j->standNum();
                        schluessel = box->text();
                        box->setFocus();
                        box->selectAll();
                        QTest::keyClicks(box, "QQ");
                        EchteMeldungen m;
                        QTest::keyClick(box, Qt::Key_Return);
                        meldungen = m.texte;
                        danach = box->text();
                    }
                    f->beenden();
                });
        }
        QVERIFY(gefunden);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(danach, schluessel);
    }

    // The course-data window refuses a wrong code with a real message box: the box gets back
    // the code it held when the teacher entered it, not that of the box the Tab went to.
    void kursdatenNachMeldung()
    {
        Umgebung u(QStringLiteral("Demodaten_RS"));
        QVERIFY(u.bereit);
        QStringList meldungen;
        QString vorher, danach, naechsterVorher, naechsterDanach;
        velto::testing::ImFensterDesSchuelers(u, 1, 1, [&](EingabeFenster* f) {
            imDialog<UpDUdat>([&](UpDUdat* d) {
                QApplication::setActiveWindow(d);
                int i = 0;
                while (d->feld(i + 1) && d->feld(i)->text() == d->feld(i + 1)->text())
                    ++i;
                QVERIFY2(d->feld(i + 1), "two neighbouring boxes with different codes");
                QLineEdit* box = d->feld(i);
                vorher = box->text();
                naechsterVorher = d->feld(i + 1)->text();
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, "XX");
                EchteMeldungen m;
                QTest::keyClick(box, Qt::Key_Tab);
                meldungen = m.texte;
                danach = box->text();
                naechsterDanach = d->feld(i + 1)->text();
            });
            UpDUdat::Zeigen(u.g, f);
            f->beenden();
        });
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen.first().startsWith(QString::fromUtf8("Falscher Schlüssel: XX")), qPrintable(meldungen.first()));
        QCOMPARE(danach, vorher);
        QCOMPARE(naechsterDanach, naechsterVorher);
    }

    // The spelling check locks the field it checks while it runs; the pre-filled lower block
    // of the secondary window, which the teacher has not taken over, is still locked after
    // it, so a later pre-fill cannot overwrite anything typed there.
    void rechtschreibungLaesstGesperrtesFeldGesperrt()
    {
        EinWortFalsch pruefer;
        spell::setChecker(&pruefer);
        const auto zurueck = qScopeGuard([] { spell::setChecker(nullptr); });
        Umgebung u(QStringLiteral("Demodaten_RS"));
        QVERIFY(u.bereit);
        bool geprueft = false, danachGesperrt = false;
        velto::testing::ImFensterDesSchuelers(u, 1, 1, [&](EingabeFenster* f) {
            auto* j = qobject_cast<ZeugnJFenster*>(f);
            QVERIFY(j);
            TextControl* tc = j->untereBem()->control();
            QVERIFY(tc->Sperre());
            tc->setText(QStringLiteral("Ein Fehlerwort steht hier."));
            tc->setFocus(); // the program's own move: the block stays the window's
            QVERIFY(tc->Sperre());
            imDialog<frmCheck>([&](frmCheck* d) {
                geprueft = true;
                d->close();
            });
            f->Rechtschreibung();
            danachGesperrt = tc->Sperre();
            f->beenden();
        });
        QVERIFY(geprueft);
        QVERIFY(danachGesperrt);
    }
};

// On the screen of a small laptop.
VELTO_QTEST_MAIN_BILDSCHIRM(TestKindfensterTasten, 1366, 768)
#include "test_kindfenster_tasten.moc"

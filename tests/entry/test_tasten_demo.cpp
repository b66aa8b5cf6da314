// Keys in the entry windows as a teacher uses them, through "Zeugnisse" -> "Erfassen/Ändern" on
// the demo data sets, offscreen on a 1366x768 screen: no key changes a remark unless it was
// typed into that field.
//
// - Every window type of every demo set (its first pupil), every page: Return on every check
//   box, list and option button changes nothing and opens no preview, in a key or grade box it
//   moves on; Tab in every remark field
//   moves to the next control of the window's order (never up the page in a window that goes
//   by reading order) and Shift+Tab back, the text as it was; the window opens with the focus
//   on a control in view that takes input; no Alt letter serves two commands.
// - The key-mode warning as a real message box: the key typed before it stays a key.
// - Typing or the picker's take-over replaces the empty-field mark, wherever the caret stands;
//   one Ctrl+Z brings it back; Return leaves the mark standing, as it is saved; a field left
//   without text is saved as the mark.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "DemoFenster.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/EingabeFenster.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Tastenmodus.h"
#include "reporttext/ui/BmBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace velto;
using richtext::TextControl;

namespace {

// The previews counted: no key may open one.
using Umgebung = velto::testing::DemoFensterUmgebung;
using velto::testing::SeiteVon;
using velto::testing::FensterName;

QStringList texte(EingabeFenster* f)
{
    QStringList l;
    for (int i = 0; f->feld(i); ++i)
        l << f->feld(i)->control()->text();
    return l;
}

// Where Tab from `w` goes: the next control of the window's order that takes the focus now.
QWidget* tabZiel(EingabeFenster* f, QWidget* w)
{
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n != f && f->isAncestorOf(n) && n->isVisibleTo(f) && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus)
            && !n->focusProxy())
            return n;
    return nullptr;
}

// The Alt letter of a caption ("&Datensatz" gives "d"), empty when it has none.
QString altBuchstabe(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

// The windows whose order their description names; the others go by reading order.
bool eigeneReihenfolge(const QString& fenster)
{
    return QStringList{"ZeugnJ", "ZeugnLB57", "ZeugnLB3"}.contains(fenster);
}

// Per set the control each window type opens on for its first pupil: the first control of
// the start page in reading order (the first remark field; the first grade of the grade-4
// information, whose grades stand above its one field), the first of the window's own order
// that is in view (the grades of the grades 3-4 learning-support window), and in the secondary windows the subject-table box with
// the Tabs that move on from it: one once the pupil is shown and one more except at a
// Realschule (RS: the first grade; the upper block's field of an own-text pupil, its key box of
// a key-list pupil; BS, without the upper block first: the second grade); two in the grades 5-9
// window, to the key box of a key-list pupil.
QString ersterFokus(const QString& ordner, const QString& fenster)
{
    const QString feld0 = QStringLiteral("Bemerkung2_0");
    const QMap<QString, QString> erster = {
        {"Demodaten/ZeugnJ", "Bemerkung2_1"},     {"Demodaten/Zeugnis_G_UZ4", feld0},
        {"Demodaten/Zeugnis_G_ZZ12_JZ1", feld0},  {"Demodaten/Zeugnis_G_ZZ3_JZ34", feld0},
        {"Demodaten_VS_2013/Info_4", "Note0"},    {"Demodaten_VS_2013/ZeugnGJ", feld0},
        {"Demodaten_VS_2013/ZeugnGJ3", feld0},    {"Demodaten_VS_2013/ZeugnGU4", feld0},
        {"Demodaten_SVS/ZeugnGB", feld0},         {"Demodaten_SVS/ZeugnGJ1", feld0},
        {"Demodaten_SVS/ZeugnGW", feld0},         {"Demodaten_SVS/ZeugnLB3", "Note0"},
        {"Demodaten_SVS/ZeugnLB57", "StandNum"},  {"Demodaten_RS/ZeugnJ", "N0te_0"},
        {"Demodaten_GY/ZeugnJ", "StandNum"},      {"Demodaten_BS/ZeugnJ", "N0te_1"}};
    return erster.value(ordner + QLatin1Char('/') + fenster);
}

// Answers the next message box that comes up by Return (its default button), keeping its text.
void naechsteMeldungBestaetigen(QString* text)
{
    auto* wache = new QTimer;
    QObject::connect(wache, &QTimer::timeout, [wache, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *text = box->text();
        wache->stop();
        wache->deleteLater();
        QTest::keyClick(box, Qt::Key_Return);
    });
    wache->start(10);
}

void tippe(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(w, c.toLatin1());
}

} // namespace

class TestTastenDemo : public QObject {
    Q_OBJECT

    // What one window shows of its keys; findings are collected, so one run names them all.
    static void fensterPruefen(Umgebung& u, EingabeFenster* f, const QString& ersterErwartet, QStringList& fehler)
    {
        const QString fenster = f->objectName();
        auto pruefe = [&](bool ok, const QString& was) {
            if (!ok)
                fehler << fenster + QStringLiteral(": ") + was;
        };
        QApplication::processEvents();
        // With VELTO_BILDSCHIRMFOTOS naming a folder, the window as it opens is saved there as a
        // picture, its first focus shown.
        if (const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS"); !fotos.isEmpty())
            f->grab().save(QDir(fotos).filePath(fenster + QStringLiteral("_Fokus.png")));
        // The first focus: a control in view that takes input.
        QWidget* erster = f->focusWidget();
        const auto* box = qobject_cast<QLineEdit*>(erster);
        const auto* tc0 = qobject_cast<TextControl*>(erster);
        pruefe(erster && erster->isVisible() && erster->isEnabled() && !erster->visibleRegion().isEmpty()
                   && !(box && box->isReadOnly()) && !(tc0 && tc0->Sperre()),
               QStringLiteral("erster Fokus ") + FensterName(erster));
        pruefe(FensterName(erster) == ersterErwartet, QStringLiteral("erster Fokus ") + FensterName(erster) + QStringLiteral(", erwartet ") + ersterErwartet);

        // Saved once, so that whatever the window prepares on showing no longer counts as a
        // change: after the keys, nothing may differ from this.
        pruefe(f->speichern(), QStringLiteral("nicht gespeichert"));
        const QStringList vorher = texte(f);
        const int seiten = f->engine().beschreibung().seitenAnzahl();
        for (int s = 0; s < seiten; ++s) {
            f->ZeigeSeite(s);
            QApplication::processEvents();
            const QString wo = QStringLiteral(" (Seite %1)").arg(s + 1);

            // Return on a check box, list or option button does nothing.
            QList<QWidget*> waehler;
            for (QWidget* w : f->findChildren<QWidget*>())
                if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QListWidget*>(w))
                    && w->isVisibleTo(f) && w->isEnabled() && (SeiteVon(f, w) == s || SeiteVon(f, w) < 0))
                    waehler << w;
            for (QWidget* w : std::as_const(waehler)) {
                w->setFocus();
                const auto* k = qobject_cast<QAbstractButton*>(w);
                const bool an = k && k->isChecked();
                QTest::keyClick(w, Qt::Key_Return);
                QApplication::processEvents();
                pruefe(f->isVisible() && texte(f) == vorher && u.vorschauen == 0 && f->engine().aktSeite == s
                           && (!k || k->isChecked() == an),
                       QStringLiteral("Return auf ") + FensterName(w) + wo);
            }

            // Tab in a remark field moves on in the window's order, Shift+Tab back.
            for (int i = 0; f->feld(i); ++i) {
                TextControl* tc = f->feld(i)->control();
                if (!tc->isVisibleTo(f) || SeiteVon(f, tc) != s || !(tc->focusPolicy() & Qt::TabFocus))
                    continue;
                tc->setFocus(Qt::TabFocusReason);
                QWidget* ziel = tabZiel(f, tc);
                QTest::keyClick(tc, Qt::Key_Tab);
                QApplication::processEvents();
                const QString feld = FensterName(tc) + wo;
                pruefe(ziel && f->focusWidget() == ziel && texte(f) == vorher,
                       QStringLiteral("Tab in ") + feld + QStringLiteral(" nach ") + FensterName(f->focusWidget())
                           + QStringLiteral(", erwartet ") + FensterName(ziel));
                if (!ziel || f->focusWidget() != ziel)
                    continue;
                if (!eigeneReihenfolge(fenster) && SeiteVon(f, ziel) == s) {
                    const QWidget* seite = tc->parentWidget();
                    pruefe(ziel->mapTo(f, QPoint()).y() >= tc->mapTo(f, QPoint()).y() - 8 || !seite,
                           QStringLiteral("Tab in ") + feld + QStringLiteral(" zurück nach oben zu ") + FensterName(ziel));
                }
                // Nor back up into the window's head, past controls of the page still to come.
                if (!eigeneReihenfolge(fenster) && SeiteVon(f, ziel) < 0) {
                    const auto* seiten = f->findChild<QStackedWidget*>();
                    pruefe(!seiten || ziel->mapTo(f, QPoint()).y() >= seiten->mapTo(f, QPoint()).y(),
                           QStringLiteral("Tab in ") + feld + QStringLiteral(" zurück in den Kopf zu ") + FensterName(ziel));
                }
                QTest::keyClick(ziel, Qt::Key_Backtab);
                QApplication::processEvents();
                pruefe(f->focusWidget() == tc && texte(f) == vorher,
                       QStringLiteral("Umschalt+Tab von ") + FensterName(ziel) + QStringLiteral(" nach ")
                           + FensterName(f->focusWidget()) + QStringLiteral(", erwartet ") + feld);
            }

            // One Alt letter per command.
            QMap<QString, QStringList> buchstaben;
            if (auto* leiste = f->findChild<QMenuBar*>())
                for (QAction* a : leiste->actions())
                    if (a->isVisible() && !altBuchstabe(a->text()).isEmpty())
                        buchstaben[altBuchstabe(a->text())] << a->text();
            for (QAbstractButton* k : f->findChildren<QAbstractButton*>())
                if (k->isVisibleTo(f) && (SeiteVon(f, k) == s || SeiteVon(f, k) < 0) && !altBuchstabe(k->text()).isEmpty())
                    buchstaben[altBuchstabe(k->text())] << k->text();
            for (auto it = buchstaben.cbegin(); it != buchstaben.cend(); ++it)
                pruefe(it.value().size() == 1, QStringLiteral("Alt+%1 für ").arg(it.key()) + it.value().join(QStringLiteral(", ")) + wo);
        }
        pruefe(!f->geaendert(), QStringLiteral("durch die Tasten geändert"));

        // Return in a key or grade box moves on, as a typed key does. (Last: leaving a blank
        // decision box stores "-", as a leaving by Tab does.)
        for (int s = 0; s < seiten; ++s) {
            f->ZeigeSeite(s);
            QApplication::processEvents();
            const QString wo = QStringLiteral(" (Seite %1)").arg(s + 1);
            for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
                const QString n = e->objectName();
                const bool schluessel = QStringList{"TZart", "Klassenziel", "SportBefr", "Art32"}.contains(n)
                    || n.startsWith(QLatin1String("Note")) || n.startsWith(QLatin1String("N0te_"));
                if (!schluessel || !e->isVisibleTo(f) || !e->isEnabled() || e->isReadOnly()
                    || (SeiteVon(f, e) != s && SeiteVon(f, e) >= 0))
                    continue;
                e->setFocus();
                QWidget* ziel = tabZiel(f, e);
                QTest::keyClick(e, Qt::Key_Return);
                QApplication::processEvents();
                pruefe(f->focusWidget() == ziel && texte(f) == vorher && u.vorschauen == 0,
                       QStringLiteral("Return in ") + n + wo + QStringLiteral(" nach ") + FensterName(f->focusWidget())
                           + QStringLiteral(", erwartet ") + FensterName(ziel));
            }
        }
    }

private slots:
    void initTestCase() { velto::testing::LaptopBildschirmPruefen(); }

    void jedesFenster_data() { velto::testing::DemoFensterZeilen(); }

    // One pupil of every window type of the set (the first that opens it).
    void jedesFenster()
    {
        velto::testing::JedeFensterartPruefen([](Umgebung& u, EingabeFenster* f, const QString& ordner,
                                                 QStringList& fehler) {
            fensterPruefen(u, f, ersterFokus(ordner, f->objectName()), fehler);
        });
    }

    // "(" typed into a text-module key: the grade 3-4 window, the transfer report, the grade-4
    // information and the learning-support window of grades 3 and 4 take it as a key character,
    // every other window refuses it with the key-mode message and keeps key mode.
    void klammerImSchluessel_data() { velto::testing::DemoFensterZeilen(); }
    void klammerImSchluessel()
    {
        velto::testing::JedeFensterartPruefen([](Umgebung& u, EingabeFenster* f, const QString&, QStringList& fehler) {
            const QString fenster = f->objectName();
            const bool erlaubt = fenster == QLatin1String("Info_4") || fenster == QLatin1String("ZeugnLB3")
                                 || fenster == QLatin1String("ZeugnGJ3") || fenster == QLatin1String("ZeugnGU4");
            TextControl* tc = nullptr;
            for (int i = 0; f->feld(i) && !tc; ++i) {
                TextControl* c = f->feld(i)->control();
                if (c->isVisibleTo(f) && !c->Sperre() && SeiteVon(f, c) <= 0)
                    tc = c;
            }
            if (!tc)
                return; // a secondary window whose pupil writes no text of his own here
            f->ZeigeSeite(0);
            tc->setFocus();
            tc->setSelStart(int(tc->text().size()));
            const qsizetype meldungen = u.dialoge->messages().size();
            tippe(tc, QStringLiteral("#("));
            const bool gemeldet = u.dialoge->messages().size() > meldungen;
            const bool drin = tc->text().endsWith(QLatin1String("#("));
            if (drin != erlaubt || gemeldet == erlaubt)
                fehler << fenster + QStringLiteral(": \"(\" ") + (drin ? QStringLiteral("angenommen") : QStringLiteral("abgewiesen"))
                              + (gemeldet ? QStringLiteral(" mit Meldung") : QString());
            if (!erlaubt && gemeldet
                && !u.dialoge->messages().last().text.contains(QStringLiteral("Zeichen ( hier nicht erlaubt!")))
                fehler << fenster + QStringLiteral(": ") + u.dialoge->messages().last().text;
        });
    }

    // A blank typed after the key, as one types words, brings the key-mode warning as a real
    // message box; the box is no leaving of the field: the key stays a key, and Return then
    // puts the module's text in its place.
    void schluesselNachWarnung()
    {
        Umgebung u(QStringLiteral("Demodaten"));
        QVERIFY(u.bereit);
        QString erwartet, meldung, text;
        const int k3a = velto::testing::KlasseNr(u.g, QStringLiteral("3a"));
        velto::testing::ImFensterDesSchuelers(u, k3a, 1, [&](EingabeFenster* f) {
            TextControl* tc = f->feld(1)->control();
            QVERIFY(!tc->text().trimmed().isEmpty());
            tc->setFocus();
            tc->setSelStart(int(tc->text().size()));
            QString vorher = tc->text().trimmed().right(1);
            erwartet = BausteinErsetzerFuer(u.g)(QStringLiteral("#LA2#"), vorher).trimmed();
            setDialogs(&qtDialogs());
            naechsteMeldungBestaetigen(&meldung);
            tippe(tc, QStringLiteral(" #LA2 "));
            QTest::keyClick(tc, Qt::Key_Return);
            setDialogs(&u.dialoge.dialogs());
            text = tc->text();
            f->beenden();
        });
        QVERIFY(!erwartet.isEmpty());
        QVERIFY2(meldung.startsWith(QStringLiteral("Sie haben die Taste # gedrückt")), qPrintable(meldung));
        QVERIFY2(text.contains(erwartet), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("LA2")) && !text.contains(QLatin1Char('#')), qPrintable(text));
    }

    // A field that holds only the empty-field mark, the ways in: typing replaces the mark,
    // wherever the caret stands (moved to the end, or left inside the mark); so does the
    // picker's take-over, which leaves no blank behind the module. One Ctrl+Z after either
    // brings the mark back. Return (or Shift+Return) puts no line break in place of the mark:
    // the field keeps showing the mark it is saved with, and what is typed next replaces it.
    void fuellerWirdErsetzt_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("getippt"); // "\r" Return, "\n" Shift+Return, "F1" the picker's first module
        QTest::addColumn<bool>("rueckgaengig");
        QTest::addColumn<QString>("erwartet"); // the field's text, trimmed; "" the module's
        QTest::newRow("Strg+Ende, Schlüssel") << int(Qt::Key_End) << " #SV2\r" << false << "#SV2#";
        QTest::newRow("mitten im Zeichen") << int(Qt::Key_Right) << "Gut." << false << "Gut.";
        QTest::newRow("Baustein") << 0 << "F1" << false << "";
        QTest::newRow("Strg+Z nach Tippen") << int(Qt::Key_Right) << "Gut." << true << "-/-";
        QTest::newRow("Strg+Z nach Baustein") << 0 << "F1" << true << "-/-";
        QTest::newRow("Return") << int(Qt::Key_Right) << "\r" << false << "-/-";
        QTest::newRow("Umschalt+Return am Ende") << int(Qt::Key_End) << "\n" << false << "-/-";
        QTest::newRow("Return, dann Tippen") << int(Qt::Key_Right) << "\r\rGut." << false << "Gut.";
    }

    void fuellerWirdErsetzt()
    {
        QFETCH(int, taste);
        QFETCH(QString, getippt);
        QFETCH(bool, rueckgaengig);
        QFETCH(QString, erwartet);
        Umgebung u(QStringLiteral("Demodaten"));
        QVERIFY(u.bereit);
        QString text, vorSpeichern, datei;
        const int k3a = velto::testing::KlasseNr(u.g, QStringLiteral("3a"));
        velto::testing::ImFensterDesSchuelers(u, k3a, 1, [&](EingabeFenster* f) {
            Bemerkungsfeld* feld = nullptr;
            for (int i = 0; f->feld(i) && !feld; ++i)
                if (f->feld(i)->control()->text().trimmed() == QLatin1String("-/-") && f->feld(i)->control()->isVisible()
                    && (getippt != QLatin1String("F1") || f->engine().katalog(f->feld(i)->nr())))
                    feld = f->feld(i);
            QVERIFY(feld);
            TextControl* tc = feld->control();
            QTest::mouseClick(tc->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
            QApplication::processEvents();
            if (taste) {
                QTest::keyClick(tc, Qt::Key(taste), taste == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
                QCOMPARE(tc->SelLength(), 0);
            }
            if (getippt == QLatin1String("F1")) {
                bool genommen = false;
                auto wache = velto::test::imDialog<BmBox>([&](BmBox* box) {
                    box->List1->setCurrentRow(0);
                    emit box->List1->itemClicked(box->List1->item(0));
                    box->Command1->click();
                    genommen = box->List2->count() == 1;
                    box->Command2->click();
                });
                QTest::keyClick(tc, Qt::Key_F1);
                velto::test::abbestellen(wache);
                QVERIFY(genommen);
            } else {
                for (QChar c : getippt) {
                    if (c == QLatin1Char('\r'))
                        QTest::keyClick(tc, Qt::Key_Return);
                    else if (c == QLatin1Char('\n'))
                        QTest::keyClick(tc, Qt::Key_Return, Qt::ShiftModifier);
                    else
                        QTest::keyClick(tc, c.toLatin1());
                }
            }
            if (rueckgaengig)
                QTest::keyClick(tc, Qt::Key_Z, Qt::ControlModifier);
            vorSpeichern = tc->text();
            // VELTO_BILDER=<folder> keeps a picture of the window as the teacher sees it then.
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
                QDir().mkpath(bilder);
                const QString name = QString(QTest::currentDataTag()).replace(' ', '_').replace('+', '-');
                QVERIFY(f->window()->grab().save(bilder + "/tasten_" + name + ".png"));
            }
            QVERIFY(f->speichern());
            text = tc->text();
            QFile d(BemerkungsdateiPfad(u.g, u.g.KlSchuelerPos, feld->nr()));
            datei = d.open(QIODevice::ReadOnly) ? QString::fromLatin1(d.readAll()) : QString();
            f->beenden();
        });
        if (erwartet == QLatin1String("#SV2#")) {
            QString vorher;
            erwartet = BausteinErsetzerFuer(u.g)(erwartet, vorher);
        }
        const bool marke = erwartet == QLatin1String("-/-");
        // What the teacher saw before the save is what the save writes: a Return into the mark
        // left no line break behind.
        QCOMPARE(vorSpeichern.trimmed(), erwartet.isEmpty() ? vorSpeichern.trimmed() : erwartet.trimmed());
        if (getippt.startsWith(QLatin1Char('\r')) || getippt.startsWith(QLatin1Char('\n')))
            QVERIFY2(!vorSpeichern.contains(QLatin1Char('\n')) && !vorSpeichern.contains(QChar(11)),
                     qPrintable(QLatin1Char('"') + vorSpeichern + QLatin1Char('"')));
        if (erwartet.isEmpty()) {
            // The module as the picker took it over: no blank around it.
            QVERIFY2(!text.isEmpty() && text == text.trimmed(), qPrintable(QLatin1Char('"') + text + QLatin1Char('"')));
        } else {
            QCOMPARE(text.trimmed(), erwartet.trimmed());
        }
        QVERIFY2(text.contains(QLatin1String("-/-")) == marke, qPrintable(text));
        QVERIFY2(datei.contains(QLatin1String("-/-")) == marke, qPrintable(datei));
    }
};

// On the screen of a small laptop.
VELTO_QTEST_MAIN_BILDSCHIRM(TestTastenDemo, 1366, 768)
#include "test_tasten_demo.moc"

// Every entry window type of every demo set through "Zeugnisse" -> "Erfassen/Ändern", offscreen
// on a 1366x768 screen, its first pupil:
// - Tab from the first focus of each page visits exactly the order of the window's description
//   (TabFolge), the header, footer and formatting bar around it, and comes back: no stop that
//   shows nothing, no way back into a field from the bar. A secondary window's lower block
//   unlocked by a click takes its place in that order at once.
// - A remark field that holds only the empty-field mark: a paste, the picker's take-over and a
//   dropped text each replace the mark, in the saved file too; a mark with text beside it is
//   text and stays. A field emptied is saved as the mark (empty at a Realschule).
// - Return on each button of the footer (and the preview button) runs it.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "DemoFenster.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/EingabeFenster.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/TextControl.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Leermarke.h"
#include "reporttext/ui/BmBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace velto;
using richtext::TextControl;

namespace {

using Umgebung = velto::testing::DemoFensterUmgebung;
using velto::testing::SeiteVon;
using velto::testing::FensterName;

bool nimmtFokus(EingabeFenster* f, const QWidget* w)
{
    if (!w || !f->isAncestorOf(w) || !w->isVisibleTo(f) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
        || w->focusProxy())
        return false;
    // Options that exclude each other are one stop, at the first of them (the arrow keys move
    // among them).
    if (const auto* o = qobject_cast<const QRadioButton*>(w)) {
        for (QRadioButton* a : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (a->isVisibleTo(f) && a->isEnabled())
                return a == o;
    }
    return true;
}

const QStringList kopfNamen = {"TZart", "FSpgl", "cmdDVorschau", "Check1"};
const QStringList fussNamen = {"cmdTrMl", "TrennenF0", "cmdCheck", "CmdSeite1", "CmdSeite0",
                               "PreviousButton", "SeekButton", "NextButton", "CloseButton"};

// The round Tab makes on page s as the description gives it: the header first (after the pages
// where the window's own order names header boxes), the page's controls in the description's
// order, the footer, the formatting bar.
QList<QWidget*> erwarteteRunde(EingabeFenster* f, int s)
{
    const FensterBeschreibung& b = f->engine().beschreibung();
    QList<QWidget*> kopf, seite, fuss, leiste;
    const QStringList folge = TabFolge(b, f->tabLage());
    for (const QString& n : folge)
        if (QWidget* w = f->findChild<QWidget*>(n); w && nimmtFokus(f, w) && (SeiteVon(f, w) == s || kopfNamen.contains(n)))
            seite << w;
    for (const QString& n : kopfNamen)
        if (QWidget* w = f->findChild<QWidget*>(n); nimmtFokus(f, w) && !seite.contains(w) && !folge.contains(n))
            kopf << w;
    for (const QString& n : fussNamen)
        if (QWidget* w = f->findChild<QWidget*>(n); nimmtFokus(f, w))
            fuss << w;
    auto* bar = f->findChild<richtext::ButtonBar*>();
    // The bar serves the field Tab last left: it takes the focus once the round has passed a
    // remark field (or one had the focus before).
    bool feld = bar->isEnabled();
    for (const QWidget* w : seite)
        feld = feld || qobject_cast<const TextControl*>(w);
    for (QWidget* w : {static_cast<QWidget*>(bar->schrift), static_cast<QWidget*>(bar->groesse)})
        if (w->isVisibleTo(f) && feld)
            leiste << w;
    return (b.tabFolge ? seite + kopf : kopf + seite) + fuss + leiste;
}

// Tab pressed from `start` until the focus comes back (or twice the expected round): the
// controls it visits, `start` first.
QList<QWidget*> runde(EingabeFenster* f, QWidget* start, int hoechstens)
{
    start->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QList<QWidget*> l{QApplication::focusWidget()};
    for (int i = 0; i < hoechstens; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* w = QApplication::focusWidget();
        if (w == l.first())
            break;
        l << w;
    }
    return l;
}

QStringList namen(const QList<QWidget*>& l)
{
    QStringList n;
    for (const QWidget* w : l)
        n << FensterName(w);
    return n;
}

// The remark file of field `nr` as the save wrote it, empty when there is none.
QByteArray gespeichert(const VlGlobal& g, int nr)
{
    QFile d(BemerkungsdateiPfad(g, g.KlSchuelerPos, nr));
    return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
}

} // namespace

class TestTabfolgeDemo : public QObject {
    Q_OBJECT

    // Tab round of every page from its first control.
    static void tabPruefen(EingabeFenster* f, QStringList& fehler, const QString& wo)
    {
        const int seiten = f->engine().beschreibung().seitenAnzahl();
        for (int s = 0; s < seiten; ++s) {
            f->ZeigeSeite(s);
            QApplication::processEvents();
            const QList<QWidget*> erwartet = erwarteteRunde(f, s);
            if (erwartet.isEmpty())
                continue;
            const QList<QWidget*> gesehen = runde(f, erwartet.first(), int(erwartet.size()) * 2);
            for (QWidget* w : gesehen)
                if (!w || !w->isVisible() || !erwartet.contains(w))
                    fehler << wo + QStringLiteral(" Seite %1: Halt auf %2").arg(s + 1).arg(FensterName(w));
            if (gesehen != erwartet)
                fehler << wo + QStringLiteral(" Seite %1: Tab %2\n  erwartet %3")
                                   .arg(s + 1)
                                   .arg(namen(gesehen).join(QLatin1Char(' ')), namen(erwartet).join(QLatin1Char(' ')));
        }
        f->ZeigeSeite(0);
    }

    // Field that a teacher can write in on page 0 and whose file is saved.
    static Bemerkungsfeld* schreibfeld(EingabeFenster* f, bool mitKatalog)
    {
        for (int i = 0; f->feld(i); ++i) {
            Bemerkungsfeld* b = f->feld(i);
            TextControl* tc = b->control();
            if (tc->isVisibleTo(f) && !b->gesperrt() && !tc->Sperre() && (tc->focusPolicy() & Qt::TabFocus)
                && SeiteVon(f, tc) == 0 && (!mitKatalog || f->engine().katalog(b->nr())))
                return b;
        }
        return nullptr;
    }

    // The ways in, each on a field holding `anfang`; the saved file holds the mark afterwards
    // exactly when `markeBleibt`.
    static void markePruefen(Umgebung& u, EingabeFenster* f, QStringList& fehler, const QString& wo)
    {
        // A secondary window shows its upper block as a field when own remarks are ticked.
        if (auto* eigene = f->findChild<QCheckBox*>(QStringLiteral("eigeneBem")); eigene && !eigene->isChecked()
            && eigene->isVisibleTo(f) && eigene->isEnabled())
            eigene->click();
        QApplication::processEvents();
        struct Fall {
            const char* weg;
            const char* anfang;
            bool markeBleibt;
        };
        // A field emptied is saved as the mark, except at a Realschule, whose card sets it.
        const bool leerMitMarke = f->engine().schulart().trimmed() != QLatin1String("RS");
        const Fall faelle[] = {{"Einfügen", " -/-", false},      {"Baustein", "-/-", false},
                               {"Ablegen", " -/- ", false},       {"Einfügen", "-/- Gut.", true},
                               {"Ablegen", "Gut. -/-", true},     {"Leeren", "Gut.\n", leerMitMarke}};
        for (const Fall& fall : faelle) {
            const QString weg = QString::fromLatin1(fall.weg);
            Bemerkungsfeld* b = schreibfeld(f, weg == QLatin1String("Baustein"));
            if (!b) {
                if (weg != QLatin1String("Baustein"))
                    fehler << wo + QStringLiteral(": kein Feld zum Schreiben");
                continue;
            }
            TextControl* tc = b->control();
            tc->setFocus();
            tc->setText(QString::fromLatin1(fall.anfang));
            tc->setSelStart(int(tc->text().size()));
            QApplication::processEvents();
            if (weg == QLatin1String("Einfügen")) {
                QGuiApplication::clipboard()->setText(QStringLiteral("Zeile A\nZeile B"));
                f->Einfuegen();
            } else if (weg == QLatin1String("Leeren")) {
                tc->setSelStart(0);
                tc->setSelLength(-1);
                QTest::keyClick(tc, Qt::Key_Delete);
            } else if (weg == QLatin1String("Ablegen")) {
                QMimeData daten;
                daten.setText(QStringLiteral("Abgelegt."));
                const QPoint ort = tc->viewport()->rect().bottomRight() - QPoint(2, 2);
                QDragEnterEvent hinein(ort, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(tc->viewport(), &hinein);
                QDropEvent ab(QPointF(ort), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(tc->viewport(), &ab);
            } else {
                bool genommen = false, leer = false;
                auto wache = velto::test::imDialog<BmBox>([&](BmBox* box) {
                    leer = box->List1->count() == 0;
                    // The first module line, clicked and taken over ("Abbruch" ends a choice of
                    // several).
                    for (int r = 0; r < box->List1->count() && box->isVisible() && box->List2->count() == 0; ++r) {
                        box->List1->setCurrentRow(r);
                        emit box->List1->itemClicked(box->List1->item(r));
                        box->Command1->click();
                    }
                    genommen = box->List2->count() > 0;
                    if (box->isVisible())
                        box->Command2->click();
                });
                QTest::keyClick(tc, Qt::Key_F1);
                velto::test::abbestellen(wache);
                if (leer)
                    continue; // the field's catalogue holds no module in this set
                if (!genommen) {
                    fehler << wo + QStringLiteral(": kein Baustein übernommen");
                    continue;
                }
            }
            QApplication::processEvents();
            const bool gespeichertOk = f->speichern();
            const QString text = tc->text();
            const QByteArray datei = gespeichert(u.g, b->nr());
            const QString was = wo + QStringLiteral(": %1 in \"%2\" (%3)").arg(weg, QString::fromLatin1(fall.anfang), FensterName(tc));
            if (!gespeichertOk || datei.isEmpty())
                fehler << was + QStringLiteral(" nicht gespeichert");
            if (text.contains(Leermarke) != fall.markeBleibt || datei.contains("-/-") != fall.markeBleibt)
                fehler << was + QStringLiteral(" ergibt \"%1\"").arg(text);
            if (text.trimmed() == QString::fromLatin1(fall.anfang).trimmed())
                fehler << was + QStringLiteral(": nichts hinzugekommen");
        }
    }

    // Return on a focused button runs it (its own command is taken off for the count: the
    // buttons would leave the window).
    static void knoepfePruefen(EingabeFenster* f, QStringList& fehler, const QString& wo)
    {
        for (const QString& n : fussNamen + QStringList{"cmdDVorschau"}) {
            auto* k = f->findChild<QPushButton*>(n);
            if (!k || !k->isVisibleTo(f) || !k->isEnabled())
                continue;
            QObject::disconnect(k, &QPushButton::clicked, nullptr, nullptr);
            int geklickt = 0;
            QObject::connect(k, &QPushButton::clicked, f, [&geklickt] { ++geklickt; });
            k->setFocus(Qt::TabFocusReason);
            QTest::keyClick(k, Qt::Key_Return);
            QApplication::processEvents();
            if (geklickt != 1)
                fehler << wo + QStringLiteral(": Return auf ") + n;
        }
    }

    // With VELTO_BILDSCHIRMFOTOS naming a folder: the window as it opens, its first focus
    // shown, and its second page as its page button brings it.
    static void fotos(EingabeFenster* f, const QString& ordner)
    {
        const QString ziel = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
        if (ziel.isEmpty())
            return;
        const QString stamm = QDir(ziel).filePath(ordner + QLatin1Char('_') + f->objectName());
        f->grab().save(stamm + QStringLiteral("_Fokus.png"));
        if (f->engine().beschreibung().seitenAnzahl() < 2)
            return;
        f->WechsleSeite(1, false);
        QApplication::processEvents();
        f->grab().save(stamm + QStringLiteral("_Seite2.png"));
        f->WechsleSeite(0, false);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() { velto::testing::LaptopBildschirmPruefen(); }

    void jedesFenster_data() { velto::testing::DemoFensterZeilen(); }

    void jedesFenster()
    {
        velto::testing::JedeFensterartPruefen([](Umgebung& u, EingabeFenster* f, const QString& ordner,
                                                 QStringList& fehler) {
            const QString wo = ordner + QLatin1Char(' ') + f->objectName();
            QApplication::processEvents();
            fotos(f, ordner);
            tabPruefen(f, fehler, wo);
            // A pre-filled lower block, unlocked by a click, is in the round at once.
            auto* unten = f->findChild<TextControl*>(QStringLiteral("Bemerkung2_0"));
            if (f->findChild<QCheckBox*>(QStringLiteral("EditBemrkg2")) && unten && unten->isVisibleTo(f)
                && !(unten->focusPolicy() & Qt::TabFocus)) {
                QTest::mouseClick(unten->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                QApplication::processEvents();
                if (!(unten->focusPolicy() & Qt::TabFocus))
                    fehler << wo + QStringLiteral(": unterer Block nach dem Klick kein Tab-Halt");
                tabPruefen(f, fehler, wo + QStringLiteral(" (unterer Block frei)"));
            }
            markePruefen(u, f, fehler, wo);
            knoepfePruefen(f, fehler, wo);
        });
    }
};

// On the screen of a small laptop.
VELTO_QTEST_MAIN_BILDSCHIRM(TestTabfolgeDemo, 1366, 768)
#include "test_tabfolge_demo.moc"

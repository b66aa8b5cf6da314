// The master-data windows and the key pick list at the default font: every caption, check
// box, button, list line and key text is as wide as its text, and no caption lies over a
// box. With VELTO_BILDER set to a folder, each window is saved there as a picture.
#include "StammFixture.h"
#include "masterdata/ui/F_Klassen.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/F_Schule.h"
#include "masterdata/ui/FTexteForm.h"
#include "masterdata/ui/FaecherForm.h"
#include "masterdata/ui/FspStForm.h"
#include "masterdata/ui/KlLstZ.h"
#include "masterdata/ui/SchlForm.h"
#include "masterdata/ui/ZgnFForm.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"
#include "records/ui/Schlbox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

// What the window cannot show whole, and which caption lies over which other control.
QStringList maengel(QWidget* fenster)
{
    // Every complaint goes into the returned list as one line of text, so an empty list means the
    // window passed; the controls that take part in the overlap check are gathered in teile along
    // the way.
    QStringList m;
    QList<QWidget*> teile;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so controls the window keeps hidden, such
        // as the boxes of another school type, are neither measured nor counted as overlapping.
        if (!w->isVisibleTo(fenster))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // An empty caption has nothing to cut, and a wrapping caption needs no fixed one-line
            // width, so both are left out.
            if (l->text().isEmpty() || l->wordWrap())
                continue;
            // TextShowMnemonic measures the text as shown, without the '&' that marks a shortcut
            // letter.
            const QSize noetig = l->fontMetrics().size(Qt::TextShowMnemonic, l->text());
            // The contents rectangle leaves out frame and margins, so a caption 80 pixels wide
            // with a 2-pixel frame on each side has 76 pixels for its text.
            if (l->contentsRect().width() < noetig.width() || l->contentsRect().height() < noetig.height())
                m << QStringLiteral("abgeschnitten: \"%1\" (%2 statt %3 breit)")
                         .arg(l->text())
                         .arg(l->contentsRect().width())
                         .arg(noetig.width());
            // A caption joins the overlap check even when it was already reported as cut.
            teile << w;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The minimum size hint holds the text together with the style's padding and
            // indicator, so a button narrower than that cannot show its whole text.
            if (!b->text().isEmpty() && b->width() < b->minimumSizeHint().width())
                m << QStringLiteral("abgeschnitten: \"%1\"").arg(b->text());
            // Of the buttons only check boxes are checked for overlap; push buttons are only
            // measured.
            if (qobject_cast<QCheckBox*>(w))
                teile << w;
        } else if (auto* liste = qobject_cast<QListWidget*>(w)) {
            // A horizontal scroll bar with a maximum above zero means at least one line is wider
            // than the list's viewport.
            if (liste->horizontalScrollBar()->maximum() > 0)
                m << QStringLiteral("Zeilen abgeschnitten: %1").arg(liste->objectName());
        } else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QLineEdit*>(w->parentWidget())) {
            // A line edit whose parent is itself a line edit is left out, so only the outer one
            // takes part in the overlap check.
            teile << w;
        }
    }
    // A caption takes the room of its text, wherever its label aligns it; a control its own.
    const auto rechteck = [fenster](QWidget* w) {
        // A control other than a caption takes its whole rectangle.
        QRect r = w->rect();
        // A caption takes only the part where its text is drawn: a right-aligned label 100 pixels
        // wide with a 40-pixel text gives a 40-pixel rectangle at its right end, so the empty left
        // part may lie under a box without a complaint.
        if (auto* l = qobject_cast<QLabel*>(w))
            r = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                    l->fontMetrics().size(Qt::TextShowMnemonic, l->text()), l->contentsRect());
        // Mapping to window coordinates makes rectangles of controls with different parents
        // comparable.
        return r.translated(w->mapTo(fenster, QPoint(0, 0)));
    };
    const auto name = [](QWidget* w) {
        // A caption without an object name is named by its text in quotes.
        if (auto* l = qobject_cast<QLabel*>(w); l && w->objectName().isEmpty())
            return QStringLiteral("\"%1\"").arg(l->text());
        return w->objectName();
    };
    // Each pair is tried once, and only pairs with at least one caption are reported, so two boxes
    // lying over each other are not reported.
    for (int i = 0; i < teile.size(); ++i)
        for (int j = i + 1; j < teile.size(); ++j)
            if (rechteck(teile[i]).intersects(rechteck(teile[j])) &&
                (qobject_cast<QLabel*>(teile[i]) || qobject_cast<QLabel*>(teile[j])))
                m << QStringLiteral("übereinander: %1 / %2").arg(name(teile[i]), name(teile[j]));
    return m;
}

// Nothing is written unless VELTO_BILDER names a folder; grab renders the widget as it is shown
// now.
void bild(QWidget* w, const QString& name)
{
    const QString ordner = qEnvironmentVariable("VELTO_BILDER");
    if (!ordner.isEmpty())
        w->grab().save(ordner + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The window is shown and exposed first so that its layout has given every control its final size
// before anything is measured.
void pruefen(QWidget* w, const QString& name)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The picture is taken before the checks, so a window that fails is saved as well.
    bild(w, name);
    const QStringList m = maengel(w);
    QVERIFY2(m.isEmpty(), qPrintable(name + QStringLiteral(": ") + m.join(QStringLiteral("; "))));
    // The window must be at least as wide as its title needs, so the title is not cut.
    QVERIFY2(w->width() >= FensterTitelBreite(w->windowTitle()), qPrintable(name));
}

// A grammar school, so that every control of the pupil editor shows, with the longest key
// texts and subject names.
void daten(StammDaten& t)
{
    // The school type is set to GY, overriding the fixture's RS.
    t.b.schule().setText(SchulSatz::S_SCHULART, "GY");
    t.b.klasse("10a", 10);
    SchuelerSatz* s = t.b.schueler("10a", "Müller-Lüdenscheidt", "Annemarie", "W");
    s->setText(SchuelerSatz::AUSBILDUNGSR, "NTG");
    s->setText(SchuelerSatz::RELIGION_ETHIK, "EV");
    s->setText(SchuelerSatz::GEBURTSDATUM, "01022010");
    t.b.fach("010", "D", "Deutsch");
    t.b.fach("020", "Sk", "Sozialkunde und Wirtschaftslehre");
    // More subjects than the search list shows at once: its scroll bar takes room too.
    for (int i = 0; i < 20; ++i)
        t.b.fach(QStringLiteral("%1").arg(100 + i), QStringLiteral("W%1").arg(i), QStringLiteral("Wahlfach Wirtschaftsinformatik %1").arg(i));
    t.b.faecherspiegel("G10", "Gymnasium 10, naturwissenschaftlich-technologisch", {"D", "Sk"});
    t.b.festerText("GY", "001", "Gymnasium");
    t.b.formular("GY_J_", "Gymnasium Jahreszeugnis");
}

} // namespace

// QFETCH of the factory column needs std::function registered as a metatype.
Q_DECLARE_METATYPE(std::function<QWidget*(VlGlobal&)>)

class TestBeschriftung : public QObject {
    Q_OBJECT
private slots:
    // Each row names the mask to load for the window and a factory that builds the window on the
    // loaded shared state.
    void fenster_data()
    {
        QTest::addColumn<QString>("maske");
        QTest::addColumn<std::function<QWidget*(VlGlobal&)>>("machen");
        using F = std::function<QWidget*(VlGlobal&)>;
        QTest::newRow("F_SchueP") << "MASKEP" << F([](VlGlobal& g) { return new F_SchueP(g); });
        QTest::newRow("KlLstZ") << "MASKEP" << F([](VlGlobal& g) { return new KlLstZ(g); });
        QTest::newRow("F_Schule") << "MASKSCHU" << F([](VlGlobal& g) { return new F_Schule(g); });
        QTest::newRow("F_Klassen") << "MASKKLAS" << F([](VlGlobal& g) { return new F_Klassen(g); });
        QTest::newRow("FaecherForm") << "MASKFACH" << F([](VlGlobal& g) { return new FaecherForm(g); });
        QTest::newRow("FspStForm") << "MASKKOMB" << F([](VlGlobal& g) { return new FspStForm(g); });
        QTest::newRow("FTexteForm") << "MASKFTXT" << F([](VlGlobal& g) { return new FTexteForm(g); });
        QTest::newRow("ZgnFForm") << "MASKEINS" << F([](VlGlobal& g) { return new ZgnFForm(g); });
        // The key form gets an empty mask name, so no mask is loaded for it.
        QTest::newRow("SchlForm") << "" << F([](VlGlobal& g) { return new SchlForm(g); });
        // The key pick list of the training direction, the longest key texts of the pupil.
        QTest::newRow("Schlbox") << "MASKEP" << F([](VlGlobal& g) {
            // The field number is set in the shared state before the pick list is built for the
            // key NTG.
            g.AktFeldNr = 12;
            return new Schlbox(g, QStringLiteral("NTG"));
        });
    }

    void fenster()
    {
        QFETCH(QString, maske);
        QFETCH(std::function<QWidget*(VlGlobal&)>, machen);
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        // Rows with an empty mask name skip LadeMaske.
        if (!maske.isEmpty())
            QVERIFY(LadeMaske(t.g, maske));
        // The selection box exists before the window is built, with the first pupil current.
        KlLstZ::instanz(t.g);
        t.g.KlSchuelerPos = 1;
        std::unique_ptr<QWidget> w(machen(t.g));
        pruefen(w.get(), QString::fromLatin1(QTest::currentDataTag()));
        // The window is destroyed before the selection box is unloaded.
        w.reset();
        KlLstZ::Entladen(t.g);
    }

    // The subject search list shows every subject line whole.
    void fachSuchliste()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        FaecherForm f(t.g);
        f.show();
        bool gesehen = false;
        // The click below blocks while the search form is modal, so the checks run from a zero
        // timer inside that loop; a failing QVERIFY leaves only the lambda, which is why gesehen
        // is checked after the click.
        QTimer::singleShot(0, [&] {
            auto* s = qobject_cast<FachSuchForm*>(QApplication::activeModalWidget());
            QVERIFY(s);
            gesehen = true;
            bild(s, QStringLiteral("FachSuchForm"));
            const QStringList m = maengel(s);
            QVERIFY2(m.isEmpty(), qPrintable(m.join(QStringLiteral("; "))));
            QVERIFY(s->width() >= FensterTitelBreite(s->windowTitle()));
            for (int i = 0; i < s->Liste_Namen->count(); ++i)
                QVERIFY(s->Liste_Namen->viewport()->width() >=
                        s->Liste_Namen->visualItemRect(s->Liste_Namen->item(i)).width());
            // A scroll-bar maximum of zero means no line is wider than the list.
            QVERIFY(s->Liste_Namen->horizontalScrollBar()->maximum() == 0);
            // Rejecting ends the modal loop so the click returns.
            s->reject();
        });
        f.SeekButton->click();
        QVERIFY(gesehen);
    }

    // A short message still shows its whole title.
    void kurzeMeldungMitLangemTitel()
    {
        // Real message boxes are used here, not the scripted ones, so the width of an actual box
        // is measured.
        QtDialogs qt;
        const QString titel = QStringLiteral("Schüler: persönliche Daten, Adreßdaten");
        int breite = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            bild(box, QStringLiteral("Meldung"));
            breite = box->width();
            // done ends the message box's modal loop so message returns.
            box->done(0);
        });
        MessageRequest r;
        r.text = QStringLiteral("Ok!");
        r.title = titel;
        qt.message(r);
        QVERIFY(breite >= FensterTitelBreite(titel));
    }
};

// QTEST_MAIN provides the main function that runs the data-driven slots.
QTEST_MAIN(TestBeschriftung)
#include "test_beschriftung.moc"

// The class windows: the pick list KlaBox, the class editor F_Klassen (moves, the class
// name refused, the search keeping edits, the order changed and stored), the class order
// Sort_Kl through its buttons and handles, and the pupil list KlListe.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "masterdata/ui/F_Klassen.h"
#include "masterdata/ui/KlListe.h"
#include "masterdata/ui/KlaBox.h"
#include "masterdata/ui/Sort_Kl.h"
#include "masterdata/ui/Stammdaten.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// Builds three classes: 5a in grade 5 with a blank signatory, 6b with a class leader, and 7c. The
// school gets signatory texts in slots 1 and 3, which the editor's signatory choices show. The
// four pupils of 5a become records 1 to 4 in the order Zorn, Adam, Mohr, Beck, so an unsorted
// class list reads {1, 2, 3, 4}.
void daten(StammDaten& t)
{
    t.b.schule().setText(SchulSatz::S_Z_UNTERZ1, "Lang");
    t.b.schule().setText(SchulSatz::S_Z_UNTERZ3, "Kurz");
    t.b.klasse("5a", 5)->setText(KlassenSatz::K_UNTERZEICHNER, " ");
    t.b.klasse("6b", 6)->setText(KlassenSatz::K_LEITUNG, "Frau Eck");
    t.b.klasse("7c", 7);
    for (const char* n : {"Zorn", "Adam", "Mohr"})
        t.b.schueler("5a", n, "Kai", "M");
    t.b.schueler("5a", "Beck", "Ida", "W");
}

// Selecting all before typing makes the keys replace the box's text rather than insert at the
// cursor. Focus first so the box is the one being typed into.
void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Returns the pupil record numbers that class record satz of KLALISTN.PNT lists, in their stored
// order, counting 1 to L_ANZAHL.
QList<int> liste(StammDaten& t, int satz)
{
    const KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", satz);
    QList<int> l;
    for (int i = 1; i <= k.zahl(KlassenSatz::L_ANZAHL); ++i)
        l << k.satzNr(i);
    return l;
}

} // namespace

// Each test creates its own ScriptedDialogsGuard and StammDaten, so messages go to d and are
// checked there, and data from one test never reaches another.
class TestKlassenfenster : public QObject {
    Q_OBJECT
private slots:
    void klaBox()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        KlaBox k(t.g);
        QCOMPARE(k.windowTitle(), QStringLiteral("Klasse:"));
        // All three classes are listed; the first row is current and the position is 1.
        QCOMPARE(k.List1->count(), 3);
        QCOMPARE(k.List1->currentRow(), 0);
        QCOMPARE(t.g.KlSchuelerPos, qint16(1));
        // Scripts the box that the following zeigen() shows: row 2 taken with OK gives 0 and
        // position 3, the row plus one.
        imDialog<KlaBox>([](KlaBox* b) {
            b->List1->setCurrentRow(2);
            QTest::mouseClick(b->Ok, Qt::LeftButton);
        });
        QCOMPARE(k.zeigen(), qint16(0));
        QCOMPARE(t.g.KlSchuelerPos, qint16(3));
        // With no selection, OK only warns and the box stays open; Escape then ends it with -1 and
        // keeps the last chosen row.
        imDialog<KlaBox>([&](KlaBox* b) {
            b->List1->clearSelection();
            QTest::mouseClick(b->Ok, Qt::LeftButton);
            QCOMPARE(d->lastMessage().text, QStringLiteral("Keine Klasse ausgewählt!"));
            QCOMPARE(d->lastMessage().title, QStringLiteral("Velto"));
            QVERIFY(b->isVisible());
            QTest::keyClick(b->List1, Qt::Key_Escape);
        });
        QCOMPARE(k.zeigen(), qint16(-1));
        QCOMPARE(k.List1->currentRow(), 2);
    }

    void klassenBearbeiten()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        // The editor's fields come from mask MASKKLAS, which is loaded before the window is built.
        QVERIFY(LadeMaske(t.g, "MASKKLAS"));
        t.g.KlSchuelerPos = 1;
        // Snapshot of the class file taken before showing, to prove that showing alone writes
        // nothing.
        const QByteArray listeVorher = t.bytes("KLALISTN.PNT");
        F_Klassen f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Klassen"));
        QVERIFY(!f.NewButton->isEnabled());
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("5a"));
        QVERIFY(f.choice[0]->isChecked()); // a blank signatory is the first
        QCOMPARE(f.choice[0]->text(), QStringLiteral("Lang"));
        QCOMPARE(f.choice[2]->text(), QStringLiteral("Kurz"));
        QVERIFY(f.Option1[0]->isChecked());
        // The scroll range is one step per class: 3 classes give a maximum of 3.
        QCOMPARE(f.VScroll1->maximum(), 3);
        // Showing changes nothing on disk.
        QCOMPARE(t.bytes("KLALISTN.PNT"), listeVorher);

        QTest::mouseClick(f.PreviousButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Erster Datensatz!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Zeugnis"));

        // The class name cannot change; blanks behind it are no change.
        tippen(f.cFieldData[0], "5x");
        // Return commits the name box, so the refused name is reported and the stored name is put
        // back.
        QTest::keyClick(f.cFieldData[0], Qt::Key_Return);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Klassenname nicht änderbar!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Klassen"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Warning);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("5a"));
        d->clear();
        // "5a  " counts as the same name once trailing blanks are ignored, so no message appears.
        tippen(f.cFieldData[0], "5a  ");
        QTest::keyClick(f.cFieldData[0], Qt::Key_Return);
        QVERIFY(d->messages().isEmpty());

        // Edits, the third signatory, then "&>": stored.
        tippen(f.cFieldData[5], "Herr Roth");
        f.choice[2]->setChecked(true);
        f.cFieldData[1]->setFocus();
        f.cFieldData[1]->selectAll();
        QTest::keyClick(f.cFieldData[1], Qt::Key_Delete);
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(t.g.KlSchuelerPos, qint16(2));
        KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", 1);
        QCOMPARE(k.wert(KlassenSatz::K_LEITUNG), QStringLiteral("Herr Roth"));
        QCOMPARE(k.text(KlassenSatz::K_UNTERZEICHNER), QStringLiteral("2"));
        QCOMPARE(k.zahl(KlassenSatz::K_JAHRGANGSSTUF), 0);
        QCOMPARE(f.cFieldData[5]->text(), QStringLiteral("Frau Eck"));
        QCOMPARE(f.VScroll1->value(), 2);

        // "&>" on the last class does not store; the edit is stored by the next move.
        f.menuDatenSL->trigger();
        tippen(f.cFieldData[3], "R12");
        d->clear();
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));
        QVERIFY(t.satz<KlassenSatz>("KLALISTN.PNT", 3).wert(KlassenSatz::K_STAMMRAUM).isEmpty());
        // The search stores the shown class first and shows the chosen one.
        f.klasseWaehlen = [](VlGlobal& g) {
            g.KlSchuelerPos = 1;
            return true;
        };
        QTest::mouseClick(f.SeekButton, Qt::LeftButton);
        QCOMPARE(t.satz<KlassenSatz>("KLALISTN.PNT", 3).wert(KlassenSatz::K_STAMMRAUM), QStringLiteral("R12"));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("5a"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("0"));
        QVERIFY(f.choice[2]->isChecked());
        // A cancelled search stays on the class.
        int gefragt = 0;
        // A cancelled search returns false; the position it wrote (3) is not taken and the editor
        // stays on position 1.
        f.klasseWaehlen = [&gefragt](VlGlobal& g) {
            ++gefragt;
            g.KlSchuelerPos = 3;
            return false;
        };
        f.menuDatenSS->trigger();
        QCOMPARE(gefragt, 1);
        QCOMPARE(t.g.KlSchuelerPos, qint16(1));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("5a"));

        // The order option: showing never sorted; choosing "nach Geschlecht" and storing does.
        QCOMPARE(liste(t, 1), QList<int>({1, 2, 3, 4}));
        // Closing with the second option stores and sorts: males by name (Adam 2, Mohr 3, Zorn 1),
        // then Beck 4.
        f.Option1[1]->setChecked(true);
        QTest::mouseClick(f.CloseButton, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(liste(t, 1), QList<int>({2, 3, 1, 4}));
        QCOMPARE(t.satz<KlassenSatz>("KLALISTN.PNT", 1).zahl(KlassenSatz::L_ORDNUNG), 3);
    }

    void ordneUndListe()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKKLAS"));
        // The pick list is passed to the editor so that it reflects the new class order after
        // sorting.
        KlaBox box(t.g);
        t.g.KlSchuelerPos = 2;
        F_Klassen f(t.g, &box);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("6b"));

        // Sort_Kl: pick up 7c, insert it in front of 5a, store.
        imDialog<Sort_Kl>([](Sort_Kl* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Einsortierung der Klassen"));
            QCOMPARE(s->List1->count(), 4);
            // A fourth row of nine blanks follows the three classes, as the end entry.
            QCOMPARE(s->List1->item(3)->text(), QString(9, ' '));
            // Picking 7c switches the box to insert mode and shows the class with its position 3.
            // Closing is disabled until a target row is chosen, here 5a.
            s->List1->setCurrentRow(2);
            QTest::mouseClick(s->OK, Qt::LeftButton);
            QCOMPARE(s->Label1->text(), QStringLiteral("Klasse einsortieren vor"));
            QCOMPARE(s->Label3->text(), QStringLiteral("gewählt"));
            QCOMPARE(s->Label4->text(), QStringLiteral("7c         3"));
            QVERIFY(!s->Schliessen->isEnabled());
            s->List1->setCurrentRow(0);
            QTest::mouseClick(s->OK, Qt::LeftButton);
            QCOMPARE(s->Label1->text(), QStringLiteral("Klasse wählen"));
            QVERIFY(s->Schliessen->isEnabled());
            QTest::mouseClick(s->Schliessen, Qt::LeftButton);
        });
        QTest::mouseClick(f.OrdneButton, Qt::LeftButton);
        const QByteArray kl = t.bytes("KLAVERN.PNT");
        // Three ten-byte entries, each a name padded to eight characters and two bytes, now in the
        // order 7c, 5a, 6b.
        QCOMPARE(kl, QByteArray("7c      \x03\x01" "5a      \x01\x02" "6b      \x02\x03", 30));
        // The editor follows its class to its new place; the pick list shows the new order.
        QCOMPARE(t.g.KlSchuelerPos, qint16(3));
        QCOMPARE(f.VScroll1->value(), 3);
        QCOMPARE(box.List1->item(0)->text(), QStringLiteral("7c      "));

        // Dragging a class below the end entry puts it last; "&abbrechen" writes nothing.
        imDialog<Sort_Kl>([](Sort_Kl* s) {
            s->List1->setCurrentRow(0);
            // Only the selected row can be dragged. Dropping row 0 at 8, below the end entry,
            // moves 7c to the last class row, just above the end entry.
            QVERIFY(!s->ziehen(1, 3)); // only the selected row's handle drags
            QVERIFY(s->ziehen(0, 8));
            QCOMPARE(s->List1->item(2)->text(), QStringLiteral("7c         1"));
            QCOMPARE(s->List1->item(3)->text(), QString(9, ' '));
            QTest::mouseClick(s->Abbrechen, Qt::LeftButton);
        });
        QTest::mouseClick(f.OrdneButton, Qt::LeftButton);
        // Cancel leaves KLAVERN.PNT byte-identical to the stored order.
        QCOMPARE(t.bytes("KLAVERN.PNT"), kl);

        // The pupil list of the shown class (5a at position 2 now).
        QTest::mouseClick(f.PreviousButton, Qt::LeftButton);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("5a"));
        imDialog<KlListeFenster>([](KlListeFenster* l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("Klassenlise"));
            // The pupil list follows the stored class order, which this test never sorted, so it
            // is the insertion order.
            QCOMPARE(l->Text1->toPlainText(), QStringLiteral("Zorn Kai\nAdam Kai\nMohr Kai\nBeck Ida\n"));
            QTest::mouseClick(l->Gelesen, Qt::LeftButton);
        });
        QTest::mouseClick(f.ListeButton, Qt::LeftButton);
        f.close();
    }

    void einzigeKlasseOrdnetNicht()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        t.b.klasse("1a", 1);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKKLAS"));
        t.g.KlSchuelerPos = 1;
        F_Klassen f(t.g);
        bool geoeffnet = false;
        // Replacing ordnungZeigen records whether the order window would open; with a single class
        // the button does not open it.
        f.ordnungZeigen = [&](VlGlobal&) { geoeffnet = true; };
        QTest::mouseClick(f.OrdneButton, Qt::LeftButton);
        QVERIFY(!geoeffnet);
    }

    // The class command: pick list, editor, pick list again until cancelled.
    void klassenBefehl()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        bool zweiteAbgebrochen = false;
        // Nested scripts follow the command's sequence: pick 6b with Enter, then the editor shows
        // 6b, and closing it brings the pick list back, where Abbrechen ends the loop with -1.
        imDialog<KlaBox>([&](KlaBox* b) {
            b->List1->setCurrentRow(1);
            QTest::keyClick(b->List1, Qt::Key_Return);
            imDialog<F_Klassen>([&](F_Klassen* f) {
                QCOMPARE(f->cFieldData[0]->text(), QStringLiteral("6b"));
                imDialog<KlaBox>([&](KlaBox* b2) {
                    QTest::mouseClick(b2->Abbrechen, Qt::LeftButton);
                    zweiteAbgebrochen = b2->abbruch() == -1;
                });
                QTest::mouseClick(f->CloseButton, Qt::LeftButton);
            });
        });
        // The command returns true after the second pick list is cancelled; zweiteAbgebrochen
        // shows that this box was the one that answered -1.
        QVERIFY(KlassenBefehl(t.g));
        QVERIFY(zweiteAbgebrochen);
    }
};

QTEST_MAIN(TestKlassenfenster)
#include "test_klassenfenster.moc"

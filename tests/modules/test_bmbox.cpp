// The text-module picker: catalogue filters, the run of matching modules, the page for a
// position, multiple choice with its ordered list, and what it hands back.
#include "ModulFixture.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Bausteine.h"
#include "reporttext/ui/BmBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace velto;
using namespace velto::testing;

namespace {

QStringList zeilen(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Clicks the row of List1 that shows list position `pos`, then OK.
void waehle(BmBox& box, int pos)
{
    const int row = pos - box.VScroll1->value();
    QListWidgetItem* it = box.List1->item(row);
    QVERIFY(it);
    QTest::mouseClick(box.List1->viewport(), Qt::LeftButton, {}, box.List1->visualItemRect(it).center());
    QTest::mouseClick(box.Command1, Qt::LeftButton);
}

} // namespace

class TestBmBox : public QObject {
    Q_OBJECT

private slots:
    // Catalogue 1: "Alle" offers the SOV groups with and without category; "gut" only SOV_B.
    // Matching modules behind another group are not offered.
    void katalogFilterUndBereich()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("A0", "0ALLG", "allgemein");
        m.baustein("S1", "1SOV", "sov");
        m.baustein("S2", "1SOV_A", "sehr gut");
        m.baustein("S3", "1SOV_B", "gut eins");
        m.baustein("S4", "1SOV_B", "gut zwei");
        m.baustein("K1", "2KOP_B", "kooperation");
        m.baustein("S9", "3SOV_B", "spaet");
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().KatalogNr = 1;
        m.g.zustand<BausteinWahl>().BmAufruf = -1;
        BmBox box(m.g);
        QVERIFY(box.Rahmen);
        QCOMPARE(box.Rahmen->objectName(), QStringLiteral("frmSVerh"));
        QCOMPARE(box.Rahmen->title(), QStringLiteral("Bemerkungsbausteine nur für"));
        QVERIFY(box.option("optSOV")->isChecked());
        QVERIFY(box.option("optKAlle")->isChecked());
        QCOMPARE(box.FltAkt(), QStringLiteral("SOV"));
        QCOMPARE(box.BereichAnfang(), 2);
        QCOMPARE(box.BereichEnde(), 5);
        QCOMPARE(zeilen(box.List1), (QStringList{"S1     sov", "S2     sehr gut", "S3     gut eins", "S4     gut zwei"}));

        box.option("OptKB")->click();
        QCOMPARE(box.FltAkt(), QStringLiteral("SOV_B"));
        QCOMPARE(zeilen(box.List1), (QStringList{"S3     gut eins", "S4     gut zwei"}));
        QCOMPARE(box.VScroll1->value(), 4);

        box.option("OptKOP")->click();
        QCOMPARE(box.FltAkt(), QStringLiteral("KOP_B"));
        QCOMPARE(zeilen(box.List1), (QStringList{"K1     kooperation"}));

        // Shifted by characters with the horizontal bar.
        box.HScroll1->setValue(8);
        QCOMPARE(zeilen(box.List1), (QStringList{"kooperation"}));

        // A filter no module matches: empty list, and OK names no module.
        box.option("OptKON")->click();
        QCOMPARE(box.BereichAnfang(), 1);
        QCOMPARE(box.BereichEnde(), 0);
        QVERIFY(zeilen(box.List1).isEmpty());
        QTest::mouseClick(box.Command1, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Kein Bemerkungssatz ausgewählt!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Bemerkungen"));
        QVERIFY(m.g.zustand<BausteinWahl>().BausteinEingabe.isEmpty());
    }

    // Catalogue 0 opens on the page of twenty that holds the current position.
    void seiteFuerPosition()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        for (int i = 1; i <= 60; ++i)
            m.baustein(QStringLiteral("%1").arg(i, 3, 10, QChar('0')), "1G", QStringLiteral("Text %1").arg(i));
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().KatalogNr = 0;
        m.g.zustand<BausteinWahl>().BmAufruf = 0;
        BemerkPos(m.g) = 47;
        {
            BmBox box(m.g);
            QVERIFY(!box.Rahmen);
            QCOMPARE(box.VScroll1->value(), 41);
            QCOMPARE(box.List1->count(), 20);
            QCOMPARE(box.List1->currentRow(), 6);
            QCOMPARE(box.List1->currentItem()->text(), QStringLiteral("047    Text 47"));
            // Paging on.
            box.VScroll1->setValue(51);
            QCOMPARE(box.List1->count(), 10);
            QCOMPARE(box.List1->item(0)->text(), QStringLiteral("051    Text 51"));
        }
        // Position 0 opens the first page; a position behind the last module its last page.
        BemerkPos(m.g) = 0;
        {
            BmBox box(m.g);
            QCOMPARE(box.VScroll1->value(), 1);
            QCOMPARE(box.List1->currentRow(), -1);
        }
        BemerkPos(m.g) = 95;
        {
            BmBox box(m.g);
            QCOMPARE(box.VScroll1->value(), 41);
        }
        QVERIFY(d->messages().isEmpty());
    }

    // Single choice: OK hands back the clicked module and closes.
    void einfacheWahl()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("A", "1G", "a");
        m.baustein("B", "1G", "b");
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().KatalogNr = 0;
        m.g.zustand<BausteinWahl>().BmAufruf = 0;
        BemerkPos(m.g) = 1;
        BmBox box(m.g);
        box.show();
        QVERIFY(!box.List2->isVisible());
        QCOMPARE(box.Command1->text(), QStringLiteral("&Ok"));
        waehle(box, 2);
        QCOMPARE(BemerkPos(m.g), 2);
        QCOMPARE(box.rueckgabe(), 0);
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#B"));
        QVERIFY(!box.isVisible());

        // Closed by the title bar: nothing taken.
        BmBox zu(m.g);
        zu.show();
        zu.close();
        QCOMPARE(zu.rueckgabe(), 1);

        // Return presses the button that has the focus, "&Abbruch" as well; elsewhere the
        // default button "&Ok".
        for (const bool abbruch : {true, false}) {
            BmBox r(m.g);
            r.show();
            QApplication::setActiveWindow(&r);
            QWidget* ziel = abbruch ? static_cast<QWidget*>(r.Command2) : r.List1;
            ziel->setFocus();
            QTest::keyClick(ziel, Qt::Key_Return);
            QVERIFY(!r.isVisible());
            QCOMPARE(r.rueckgabe(), abbruch ? 1 : 0);
        }
    }

    // Multiple choice: the chosen list, its keys, moves, deletion, dragging and "übernehmen".
    void mehrfachWahlUndListe()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("007", "1G", "null null sieben");
        m.baustein("B", "1G", "b");
        m.baustein("C", "1G", "c");
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().KatalogNr = 0;
        m.g.zustand<BausteinWahl>().BmAufruf = -1;
        m.g.zustand<BausteinWahl>().BausteinEingabe = QStringLiteral("#alt");
        BemerkPos(m.g) = 1;
        BmBox box(m.g);
        box.show();
        QVERIFY(m.g.zustand<BausteinWahl>().BausteinEingabe.isEmpty());
        QCOMPARE(box.Command1->text(), QStringLiteral("einfügen"));
        QCOMPARE(box.Command2->text(), QStringLiteral("übernehmen"));
        QVERIFY(box.List2->isVisible());
        QCOMPARE(box.Label13->text(), QStringLiteral("Löschen: Entf Taste  Nach unten verschieben: + Taste Nach "
                                                     "oben verschieben: - Taste"));
        waehle(box, 1);
        waehle(box, 2);
        waehle(box, 1);
        QVERIFY(box.isVisible());
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#B#007"));
        QCOMPARE(zeilen(box.List2), (QStringList{"007", "B", "007"}));

        // A key without a selected entry: the warning, nothing else.
        box.List2->setCurrentRow(-1);
        box.List2->clearSelection();
        QTest::keyClick(box.List2, Qt::Key_Delete);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Bitte zunächst einen Baustein auswählen."));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Textbausteine"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Warning);
        QCOMPARE(box.List2->count(), 3);

        // Deleting the middle entry leaves the first key twice; the first entry is selected.
        box.List2->setCurrentRow(1);
        QTest::keyClick(box.List2, Qt::Key_Delete);
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#007"));
        QCOMPARE(box.List2->currentRow(), 0);

        // "+" moves down, "-" up; the text stays exactly as it was.
        waehle(box, 3);
        box.List2->setCurrentRow(2);
        QTest::keyClick(box.List2, Qt::Key_Minus);
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#C#007"));
        QCOMPARE(box.List2->currentRow(), 1);
        QTest::keyClick(box.List2, Qt::Key_Minus);
        QTest::keyClick(box.List2, Qt::Key_Minus); // nothing at the top
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#C#007#007"));
        QTest::keyClick(box.List2, Qt::Key_Plus);
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#C#007"));

        // Dragging by the handles: only from the selected entry's handle.
        box.List2->setCurrentRow(1);
        box.ziehen(0, 2); // handle 0 is not beside the selected entry
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#C#007"));
        box.ziehen(1, 6); // beyond the last entry: nothing
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#C#007"));
        box.ziehen(1, 2);
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#007#007#C"));
        QCOMPARE(box.List2->currentRow(), 2);
        // The same with the mouse on the handles.
        QTest::mousePress(box.DPic[2], Qt::LeftButton);
        QTest::mouseRelease(box.DPic[0], Qt::LeftButton);
        QCOMPARE(m.g.zustand<BausteinWahl>().BausteinEingabe, QStringLiteral("#C#007#007"));

        QTest::mouseClick(box.Command2, Qt::LeftButton);
        QCOMPARE(box.rueckgabe(), 0);
        QVERIFY(!box.isVisible());
    }

    void uebernehmenOhneWahl()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("A", "1G", "a");
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().BmAufruf = -1;
        BmBox box(m.g);
        box.show();
        QTest::keyClick(&box, Qt::Key_Escape); // Esc acts as "übernehmen"
        QCOMPARE(box.rueckgabe(), 1);
        QVERIFY(!box.isVisible());
    }

    // With a filter, a current position outside the run shown is no choice.
    void okAusserhalbDesBereichs()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("A", "0XXX", "a");
        m.baustein("B", "1IUM", "b");
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().KatalogNr = 2;
        m.g.zustand<BausteinWahl>().BmAufruf = 0;
        BemerkPos(m.g) = 1;
        BmBox box(m.g);
        QCOMPARE(box.BereichAnfang(), 2);
        QTest::mouseClick(box.Command1, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Kein Bemerkungssatz ausgewählt!"));
        QVERIFY(m.g.zustand<BausteinWahl>().BausteinEingabe.isEmpty());
    }

    void leereBibliothek()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        QVERIFY(m.schreiben());
        m.g.zustand<BausteinWahl>().BmAufruf = -1;
        BmBox box(m.g);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Bemerkungsdatei leer!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Bemerkungen"));
        QCOMPARE(box.rueckgabe(), 1);
        QCOMPARE(box.List1->count(), 0);
    }

    // Every catalogue opens its frame with its options selected.
    void katalogRahmen()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("A", "104DSE", "a");
        QVERIFY(m.schreiben());
        const struct {
            int nr;
            const char* rahmen;
            const char* filter;
        } faelle[] = {{2, "frmLuAVerh", "IUM"}, {4, "frmD_R", "04DSE"},     {5, "frmD_R", "08DTT"},
                      {6, "frmD_R", "11DRW"},   {7, "frmD_R", "14DSE"},     {8, "frmD_R", "17DLL"},
                      {9, "frmM", "01MGR"},     {10, "frmM", "03MZZ"},      {11, "frmM", "05MSG"},
                      {12, "frmHSU", "01HSV"},  {13, "frmFS", "01FRH"},     {14, "FrmD_Z", "01DZS"},
                      {18, "FrmD_Z", "05DZI"},  {19, "frmILF", "01ILS"}};
        for (const auto& f : faelle) {
            m.g.zustand<BausteinWahl>().KatalogNr = qint16(f.nr);
            BmBox box(m.g);
            QVERIFY(box.Rahmen);
            QCOMPARE(box.Rahmen->objectName(), QString::fromLatin1(f.rahmen));
            QCOMPARE(box.FltAkt(), QString::fromLatin1(f.filter));
        }
        m.g.zustand<BausteinWahl>().KatalogNr = 19;
        BmBox box(m.g);
        box.option(QString::fromUtf8("Opt01ÜLF"))->click();
        QCOMPARE(box.FltAkt(), QString::fromUtf8("01ÜLF"));
        box.option("OptALLG")->click();
        QCOMPARE(box.FltAkt(), QStringLiteral("_ALLG"));
    }
};

QTEST_MAIN(TestBmBox)
#include "test_bmbox.moc"

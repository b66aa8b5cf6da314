// The subject-table, fixed-text and report-form editors as windows, driven through their
// buttons and menus offscreen, with the scripted dialogs answering and recording the
// messages; the record files and indexes checked byte by byte.
#include "common/ModalFenster.h"
#include "masterdata/StammFixture.h"
#include "masterdata/ui/FTexteForm.h"
#include "masterdata/ui/FspStForm.h"
#include "masterdata/ui/ZgnFForm.h"
#include "masterdata/ui/Fenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DemoDatensatz.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// Reads the index file of the fixture and decodes its slots. In the lists compared below, a
// deleted record shows as its negated record number after the live ones.
QList<int> pntSlots(const StammDaten& t, const char* pnt) { return StammDaten::slotsVon(t.bytes(QLatin1String(pnt))); }

// Three subject tables in file order. In key order they are 000 (record 2), G12 (record 3), M05
// (record 1), so the index starts as {2, 3, 1}.
void fspDaten(StammDaten& t)
{
    t.b.faecherspiegel("M05", "Mittelschule 5", {"D", "M", "E"});    // record 1
    t.b.faecherspiegel("000", "ohne Noten", {});                   // record 2
    t.b.faecherspiegel("G12", "Grundschule 1/2", {"D", "M", "HSU"}); // record 3
}

void ftDaten(StammDaten& t)
{
    t.b.festerText("GY", "001", "Gymnasium");                   // 1
    t.b.festerText("BS", "50", "Fuenfzig");                     // 2
    t.b.festerText("AL", "DUP", "Zweitschrift");                // 3
    t.b.festerText("BS", "5", "Fuenf");                         // 4
    t.b.festerText("BS", "011", "Elf");                         // 5
    t.b.festerText("AL", "VG1", "Erste Zeile\r\nZweite Zeile"); // 6
    // Key order: AL DUP (3), AL VG1 (6), BS 011 (5), BS 5 (4), BS 50 (2), GY 001 (1).
}

// Returns the builder's record 2 by reference. This lets a test set more fields on it and take its
// raw bytes before the files are written by laden.
ZFormSatz& zfDaten(StammDaten& t)
{
    t.b.formular("GY_J_", "Gymnasium Jahreszeugnis"); // 1
    ZFormSatz& rs = t.b.formular("RS_J_", "Realschule Jahreszeugnis"); // 2
    rs.setText(ZFormSatz::ZF_MASKE, QStringLiteral("ZEUGNJ"));
    rs.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 70);
    rs.setZahl(ZFormSatz::ZF_BEM_OBEN, 3);
    rs.setZahl(ZFormSatz::ZF_BEM_UNTEN, 4);
    rs.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 18);
    rs.setZahl(ZFormSatz::ZF_PUNKTE, 1);
    rs.setText(ZFormSatz::ZF_ZEUGNISART, QStringLiteral("J"));
    rs.setZahl(ZFormSatz::ZF_FREI2, 22);
    rs.setText(ZFormSatz::ZF_FREI9, QStringLiteral("q"));
    rs.setZahl(ZFormSatz::ZF_FREI11, -5);
    return rs;
}

// New-entry mode: the new flag is on, editing is off, and only NewPicture is shown. isVisibleTo is
// checked against the form itself.
bool neuModus(StammEditor& f)
{
    return f.Neuanlage() && !f.Bearbeitungsmodus() && f.NewPicture->isVisibleTo(&f) &&
           !f.EditPicture->isVisibleTo(&f);
}

// Editing mode, the opposite of neuModus on each of its four conditions.
bool bearbeitenModus(StammEditor& f)
{
    return f.Bearbeitungsmodus() && !f.Neuanlage() && f.EditPicture->isVisibleTo(&f) &&
           !f.NewPicture->isVisibleTo(&f);
}

// Shows the window and waits until it is active. The focus and key-click checks that follow depend
// on it holding the focus.
void aktiv(QWidget& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// Each slot builds its own fixture data, loads the mask description into t.g and only then
// constructs the form. It drives the form through buttons, menu actions and keys. The scripted
// dialogs answer and record every message, and the record and index files are read back byte by
// byte.
class TestMasterdata2Fenster : public QObject {
    Q_OBJECT

private slots:
    // --- Subject tables ------------------------------------------------------------------

    void fspBlaettern()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        fspDaten(t);
        QVERIFY(t.laden());
        // The mask description is loaded into t.g before the form is built; MASKKOMB yields the 62
        // boxes checked below.
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKKOMB")));
        FspStForm f(t.g);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Fächerspiegel"));
        QCOMPARE(t.g.HilfeDatei, QStringLiteral("HKOMB.DAT"));
        // The form opens in editing mode on the first table in key order, 000 (record 2).
        QVERIFY(bearbeitenModus(f));
        // 62 boxes: the key, 30 subjects, the text and 30 weights, in the layout tested in
        // test_daten.
        QCOMPARE(f.cFieldData.size(), 62);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("000"));
        QCOMPARE(f.cFieldData[31]->text(), QStringLiteral("ohne Noten")); // shown without its padding

        // Moving writes every table back; nothing changed, nothing differs in the file.
        const QByteArray vorher = t.bytes(QStringLiteral("FspSt.DAT"));
        f.NextButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("G12"));
        QCOMPARE(f.cFieldData[3]->text(), QStringLiteral("HSU"));
        f.NextButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("M05"));
        QVERIFY(d->messages().isEmpty());
        f.NextButton->click();
        // At the last table, Next does not move; it raises one warning titled with the window
        // name.
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fächerspiegel"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Warning);
        f.FirstButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("000"));
        f.PreviousButton->click();
        // Previous at the first table gives the matching warning.
        QCOMPARE(d->lastMessage().text, QStringLiteral("Erster Datensatz!"));
        QCOMPARE(t.bytes(QStringLiteral("FspSt.DAT")), vorher);

        // An edited weight and mark go with the move into the table shown.
        f.menuDatenSL->trigger();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("M05"));
        f.PreviousButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("G12"));
        // Box 33 is the weight of slot 2. Fsp_Z_E[1] is slot 2's E mark, and Fsp_Z_N[29] is slot
        // 30's mark, stored as kzD(30).
        f.cFieldData[33]->setText(QStringLiteral("2"));
        f.Fsp_Z_E[1]->setChecked(true);
        f.Fsp_Z_N[29]->setChecked(true);
        // menuDatenSE moves to the first table, and the move writes the edits into G12, record 3.
        f.menuDatenSE->trigger();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("000"));
        const FspSatz g12 = t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 3);
        // The weight comes back padded to its three-character field.
        QCOMPARE(g12.gewicht(2), QStringLiteral("2  "));
        QCOMPARE(g12.kzE(2), 1);
        QCOMPARE(g12.kzD(30), 1);
        QCOMPARE(g12.kzE(1), 0);
        QCOMPARE(g12.fach(3), QStringLiteral("HSU"));
        // menuDatenSF steps to the next table, G12 again, and the boxes show what was written.
        f.menuDatenSF->trigger();
        QVERIFY(f.Fsp_Z_E[1]->isChecked());
        QCOMPARE(f.cFieldData[33]->text(), QStringLiteral("2"));

        // A key another table has is refused on the move; the boxes keep the entry (the question
        // whether to discard it, which follows, answered by its default).
        const QByteArray stand = t.bytes(QStringLiteral("FspSt.DAT"));
        // "m05" differs from the existing "M05" only in case. The key comparison folds case, so
        // this counts as a duplicate.
        f.cFieldData[0]->setText(QStringLiteral("m05"));
        d->clear();
        f.NextButton->click();
        QCOMPARE(d->messages().size(), 2);
        QCOMPARE(d->messages()[0].text, QStringLiteral("Schlüssel existiert schon!"));
        QCOMPARE(d->messages()[0].title, QStringLiteral("Fächerspiegel"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::YesNo);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("m05"));
        // Position 2 is still G12: the refused move left both the navigator and the file where
        // they were.
        QCOMPARE(f.navigator().pos(), 2);
        QCOMPARE(t.bytes(QStringLiteral("FspSt.DAT")), stand);
        // A changed key moves the table to its sorted place, where the look-up finds it.
        f.cFieldData[0]->setText(QStringLiteral("Z00"));
        f.FirstButton->click();
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{2, 1, 3}));
        QString z00 = QStringLiteral("Z00");
        QCOMPARE(SucheFspSt(t.g, z00), 3);
    }

    void fspNeuBehaeltGewichteUndMenueSchreibtNichts()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        fspDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKKOMB")));
        FspStForm f(t.g);
        aktiv(f);
        // Next from 000 shows G12. Its slot 1 then gets weight 5 and a D mark before New is
        // clicked.
        f.NextButton->click(); // G12
        f.cFieldData[32]->setText(QStringLiteral("5"));
        f.Fsp_Z_N[0]->setChecked(true);
        f.NewButton->click();
        QVERIFY(neuModus(f));
        // The shown table was written back before the boxes were emptied.
        QCOMPARE(t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 3).gewicht(1), QStringLiteral("5  "));
        for (int i = 0; i <= 31; ++i)
            QVERIFY2(f.cFieldData[i]->text().isEmpty(), qPrintable(QString::number(i)));
        // Box 32 keeps "5" because emptying keeps the weights; box 33 keeps whatever G12 held,
        // here nothing.
        QCOMPARE(f.cFieldData[32]->text(), QStringLiteral("5"));
        QVERIFY(f.cFieldData[33]->text().isEmpty());
        for (int k = 0; k < 30; ++k)
            QVERIFY(!f.Fsp_Z_E[k]->isChecked() && !f.Fsp_Z_N[k]->isChecked());
        QVERIFY(f.bindung()->geaendert()); // emptying counts as a change
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);

        // The record menu and its keys do nothing while a new table is entered.
        f.cFieldData[0]->setText(QStringLiteral("A01"));
        f.cFieldData[1]->setText(QStringLiteral("D"));
        // With the change flag cleared, any write or prompt from the actions below would have to
        // come from the action itself. The check is that none comes.
        f.bindung()->setGeaendert(false);
        const QByteArray dat = t.bytes(QStringLiteral("FspSt.DAT"));
        for (QAction* a : {f.menuDatenSF, f.menuDatenSV, f.menuDatenSE, f.menuDatenSL, f.menuDatenSS}) {
            QVERIFY(!a->isEnabled());
            a->trigger();
        }
        // Ctrl+V and Ctrl+F are the keyboard forms of the record moves and are ignored in
        // new-entry mode like the menu.
        QTest::keyClick(f.cFieldData[0], Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(f.cFieldData[0], Qt::Key_F, Qt::ControlModifier);
        QVERIFY(neuModus(f));
        QCOMPARE(t.bytes(QStringLiteral("FspSt.DAT")), dat);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("A01"));
        QVERIFY(d->messages().isEmpty());

        // Save needs the subject of slot 2.
        f.UpdateButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fehler"));
        QVERIFY(neuModus(f));

        // A key another table has is refused.
        f.cFieldData[0]->setText(QStringLiteral("g12"));
        f.cFieldData[2]->setText(QStringLiteral("M"));
        f.UpdateButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Schlüssel existiert schon!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fächerspiegel"));
        QVERIFY(neuModus(f));
        QCOMPARE(t.bytes(QStringLiteral("FspSt.DAT")), dat);

        // The two messages counted next are the two refusals above; the successful save adds none.
        f.cFieldData[0]->setText(QStringLiteral("A01"));
        f.UpdateButton->click();
        QVERIFY(bearbeitenModus(f));
        QCOMPARE(d->messages().size(), 2);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("A01"));
        // A01 sorts between 000 and G12, so it lands at position 2. It is appended as record 4,
        // and the index becomes {2, 4, 3, 1}.
        QCOMPARE(f.navigator().pos(), 2);
        const FspSatz neu = t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 4);
        QCOMPARE(neu.text(FspSatz::FSP_STATUS), QStringLiteral(" "));
        QCOMPARE(neu.fach(1), QStringLiteral("D  "));
        QCOMPARE(neu.fach(2), QStringLiteral("M  "));
        // The D mark of slot 1 was cleared by New, while the weight was kept.
        QCOMPARE(neu.gewicht(1), QStringLiteral("5  ")); // the weights of the table shown before
        QCOMPARE(neu.kzD(1), 0);
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{2, 4, 3, 1}));
        f.NextButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("G12"));
    }

    void fspLoeschenUndWiederverwenden()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        fspDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKKOMB")));
        FspStForm f(t.g);
        f.show();
        f.NextButton->click(); // G12, record 3
        // The scripted dialog answers the confirmation with Cancel, so nothing is deleted and the
        // index keeps its order.
        d->answerMessage(MsgAnswer::Cancel);
        f.Bef_Loeschen->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Achtung"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("G12"));
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{2, 3, 1}));

        d->answerMessage(MsgAnswer::Ok);
        f.Bef_Loeschen->click();
        // After a confirmed delete the form shows the first table. The record is only marked with
        // "*", and its index entry moves to the end negated.
        QVERIFY(bearbeitenModus(f));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("000")); // the first table
        QCOMPARE(t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 3).text(FspSatz::FSP_STATUS), QStringLiteral("*"));
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{2, 1, -3}));

        // The next new table goes into the freed record.
        f.NewButton->click();
        f.cFieldData[0]->setText(QStringLiteral("Z99"));
        f.cFieldData[1]->setText(QStringLiteral("D"));
        f.cFieldData[2]->setText(QStringLiteral("E"));
        f.UpdateButton->click();
        QVERIFY(bearbeitenModus(f));
        QCOMPARE(t.bytes(QStringLiteral("FspSt.DAT")).size(), 3 * 354);
        const FspSatz z = t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 3);
        QCOMPARE(z.text(FspSatz::FSP_STATUS), QStringLiteral(" "));
        QCOMPARE(z.text(FspSatz::FSP_SCHLUESSEL), QStringLiteral("Z99"));
        // Subject 3 was left empty, so its field is written as three blanks.
        QCOMPARE(z.fach(3), QStringLiteral("   "));
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{2, 1, 3}));
        // Z99 sorts after 000 and M05, so position 3.
        QCOMPARE(f.navigator().pos(), 3);
    }

    void fspLeereDatei()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKKOMB")));
        FspStForm f(t.g);
        f.show();
        // Nothing to show: empty boxes, ready for the first table; no slot is read.
        QVERIFY(neuModus(f));
        for (QLineEdit* b : f.cFieldData)
            QVERIFY(b->text().isEmpty());
        QCOMPARE(f.navigator().satzNr(), 0);
        // Neither a move nor Cancel leaves new-entry mode while the file is empty, and neither
        // raises a message.
        f.menuDatenSF->trigger();
        f.CancelButton->click();
        QVERIFY(neuModus(f));
        QVERIFY(d->messages().isEmpty());

        f.cFieldData[0]->setText(QStringLiteral("000"));
        f.cFieldData[1]->setText(QStringLiteral("D"));
        f.cFieldData[2]->setText(QStringLiteral("M"));
        // The first save writes record 1 and switches to editing mode.
        f.UpdateButton->click();
        QVERIFY(bearbeitenModus(f));
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{1}));
        QCOMPARE(t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 1).fach(2), QStringLiteral("M  "));

        // Deleting the only table leaves the empty state again.
        d->answerMessage(MsgAnswer::Ok);
        // Deleting the only table brings back the empty state. Its index entry remains, as −1.
        f.Bef_Loeschen->click();
        QVERIFY(neuModus(f));
        QVERIFY(f.cFieldData[0]->text().isEmpty());
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{-1}));
    }

    void fspSuchen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        fspDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKKOMB")));
        FspStForm f(t.g);
        // Starts at 99 so that a lambda that never ran is visible in the comparison.
        qint16 rueckgabe = 99; // what the search list answered
        f.show();
        // The edited text is not saved explicitly; the first list row shows that opening the
        // search writes it back.
        f.cFieldData[31]->setText(QStringLiteral("ohne Noten, geaendert"));
        // The lambda is registered before SeekButton is clicked and then acts inside the open
        // list.
        imDialog<FspSSuchForm>([&](FspSSuchForm* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Fächerspiegel"));
            QCOMPARE(s->Liste_Namen->count(), 3);
            // The shown table was written back before the list was filled.
            QVERIFY(s->Liste_Namen->item(0)->text().startsWith(QStringLiteral("000 ohne Noten, geaendert")));
            QVERIFY(s->Liste_Namen->item(1)->text().startsWith(QStringLiteral("G12 Grundschule 1/2")));
            // 54 characters: the three-character key, a blank and the 50-character text.
            QCOMPARE(s->Liste_Namen->item(2)->text().size(), 54);
            QCOMPARE(s->Liste_Namen->currentRow(), 0);
            s->Liste_Namen->setCurrentRow(2);
            // Command1 accepts with rueckgabe 0, and the form moves to the chosen row, M05.
            s->Command1->click();
            rueckgabe = s->rueckgabe();
        });
        f.SeekButton->click();
        QCOMPARE(rueckgabe, qint16(0));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("M05"));

        imDialog<FspSSuchForm>([&](FspSSuchForm* s) {
            // The list opens on the table now shown. Bef_Abb cancels with rueckgabe 1, and the
            // form stays on M05.
            QCOMPARE(s->Liste_Namen->currentRow(), 2);
            s->Liste_Namen->setCurrentRow(0);
            s->Bef_Abb->click();
            rueckgabe = s->rueckgabe();
        });
        f.SeekButton->click();
        QCOMPARE(rueckgabe, qint16(1));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("M05"));

        // A letter typed in the list closes it and keeps the table shown.
        imDialog<FspSSuchForm>([](FspSSuchForm* s) {
            s->Liste_Namen->setCurrentRow(1);
            // Typing a letter in the list closes it without a choice. The search is opened through
            // menuDatenSS this time.
            QTest::keyClick(s->Liste_Namen, Qt::Key_X);
        });
        f.menuDatenSS->trigger();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("M05"));
        QVERIFY(d->messages().isEmpty());
    }

    void fspSchliessenUndTastatur()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        fspDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKKOMB")));
        {
            FspStForm f(t.g);
            aktiv(f);
            // Return moves on box by box; from the last weight to the key, from slot 30 to the text.
            f.cFieldData[61]->setFocus();
            // Return in box 61, the last weight, wraps to the key. Return in box 30, the last
            // subject, jumps to the text.
            QTest::keyClick(f.cFieldData[61], Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);
            f.cFieldData[30]->setFocus();
            QTest::keyClick(f.cFieldData[30], Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), f.cFieldData[31]);
            // F1 shows the field's help from section HKOMB and keeps the box.
            f.cFieldData[0]->setFocus();
            QTest::keyClick(f.cFieldData[0], Qt::Key_F1);
            // Help titles count fields from 1, so box 0 is field 1. The text comes from the help
            // file set when the mask was loaded.
            QCOMPARE(d->lastMessage().title, QStringLiteral("Hilfe für Feld Nr: 1"));
            QVERIFY(d->lastMessage().text.contains(QStringLiteral("Schlüssel des Fächerspiegels")));
            QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("000"));

            // The close box writes nothing of the boxes.
            f.cFieldData[31]->setText(QStringLiteral("nicht gespeichert"));
            f.cFieldData[0]->setFocus();
            // Closing the window directly writes nothing: record 2's text still starts with "ohne"
            // afterwards.
            f.close();
        }
        QVERIFY(t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 2).text(FspSatz::FSP_TEXT).startsWith(QStringLiteral("ohne")));
        {
            FspStForm f(t.g);
            f.show();
            f.cFieldData[31]->setText(QStringLiteral("gespeichert"));
            // CloseButton writes the boxes and accepts the dialog. The changed text is stored, and
            // the index order is unchanged.
            f.CloseButton->click();
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        QVERIFY(t.satz<FspSatz>(QStringLiteral("FspSt.DAT"), 2).text(FspSatz::FSP_TEXT).startsWith(QStringLiteral("gespeichert ")));
        QCOMPARE(pntSlots(t, "FspSt.PNT"), (QList<int>{2, 3, 1}));
    }

    // --- Fixed texts ---------------------------------------------------------------------

    void ftAnzeigeUndPicker()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        ftDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKFTXT")));
        FTexteForm f(t.g);
        qint16 rueckgabe = 99; // what the search list answered
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Feste Zeugnistexte"));
        // Loading MASKFTXT switches the help file as well.
        QCOMPARE(t.g.HilfeDatei, QStringLiteral("HFTXT.DAT"));
        QCOMPARE(f.CancelButton->text(), QStringLiteral("&Abbruch"));
        // The first text in key order is AL DUP, record 3. Its text is shown without the
        // 400-character padding.
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("AL"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("DUP"));
        QCOMPARE(f.Text->toPlainText(), QStringLiteral("Zweitschrift")); // shown without its padding

        // Moving through all texts writes them back unchanged, line breaks included.
        const QByteArray vorher = t.bytes(QStringLiteral("FTexte.DAT"));
        f.NextButton->click();
        // The box shows the stored CR LF as a plain "\n".
        QVERIFY(f.Text->toPlainText().startsWith(QStringLiteral("Erste Zeile\nZweite Zeile")));
        // Four more steps reach GY 001, position 6. The next step gives the warning, titled "Feste
        // Texte" rather than the window title.
        for (int i = 0; i < 4; ++i)
            f.NextButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("GY"));
        f.NextButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Feste Texte"));
        f.FirstButton->click();
        QCOMPARE(t.bytes(QStringLiteral("FTexte.DAT")), vorher);

        imDialog<FTxtSuchForm>([&](FTxtSuchForm* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Feste Zeugnistexte"));
            // List1 holds the school types. It opens on the shown text's type, AL, and List2 holds
            // AL's two texts.
            QCOMPARE(s->List1->count(), 3);
            QCOMPARE(s->List1->item(0)->text(), QStringLiteral("AL "));
            QCOMPARE(s->List1->item(1)->text(), QStringLiteral("BS "));
            QCOMPARE(s->List1->item(2)->text(), QStringLiteral("GY "));
            QCOMPARE(s->List1->currentRow(), 0);
            QCOMPARE(s->List2->count(), 2);
            QCOMPARE(s->List2->currentRow(), 0);
            // A click on "BS " lists its texts in key order, the first selected.
            QTest::mouseClick(s->List1->viewport(), Qt::LeftButton, {},
                              s->List1->visualItemRect(s->List1->item(1)).center());
            QCOMPARE(s->List2->count(), 3);
            QCOMPARE(s->List2->currentRow(), 0);
            QVERIFY(s->List2->item(0)->text().startsWith(QStringLiteral("011 Elf")));
            QVERIFY(s->List2->item(1)->text().startsWith(QStringLiteral("5   Fuenf ")));
            QVERIFY(s->List2->item(2)->text().startsWith(QStringLiteral("50  Fuenfzig")));
            // Row 1 is "5", and accepting moves to BS 5, position 4, not to BS 50.
            s->List2->setCurrentRow(1);
            s->Command1->click();
            rueckgabe = s->rueckgabe();
        });
        f.SeekButton->click();
        QCOMPARE(rueckgabe, qint16(0));
        QCOMPARE(t.g.FTexte.Pos, qint16(4));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("BS"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("5"));

        // It opens on the text shown; cancel and Escape keep it.
        imDialog<FTxtSuchForm>([&](FTxtSuchForm* s) {
            // The picker reopens on BS 5: school type row 1 and text row 1.
            QCOMPARE(s->List1->currentRow(), 1);
            QCOMPARE(s->List2->currentRow(), 1);
            s->List2->setCurrentRow(2);
            // Command2 cancels with rueckgabe 1. Escape after changing the school type also keeps
            // BS 5.
            s->Command2->click();
            rueckgabe = s->rueckgabe();
        });
        f.SeekButton->click();
        QCOMPARE(rueckgabe, qint16(1));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("5"));
        imDialog<FTxtSuchForm>([](FTxtSuchForm* s) {
            s->List1->setCurrentRow(2);
            QTest::keyClick(s, Qt::Key_Escape);
        });
        f.menuDatenSS->trigger();
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("5"));

        // A double-click on a text takes it.
        imDialog<FTxtSuchForm>([](FTxtSuchForm* s) {
            // Row 2 is GY, which has a single text.
            s->List1->setCurrentRow(2);
            QCOMPARE(s->List2->count(), 1);
            // The layout is forced so that visualItemRect gives a real position for the clicks.
            s->List2->doItemsLayout();
            const QPoint p = s->List2->visualItemRect(s->List2->item(0)).center();
            QTest::mouseClick(s->List2->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(s->List2->viewport(), Qt::LeftButton, {}, p);
            // If the double-click did not close the list, rejecting it ends the modal loop before
            // the failure is reported.
            if (s->isVisible()) {
                s->reject();
                QFAIL("the double-click took nothing");
            }
        });
        f.SeekButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("GY"));
        // The only message of the whole test is the earlier "Letzter Datensatz!" warning.
        QVERIFY(d->messages().size() == 1);
    }

    // The text box shows no padding: text added at its end is stored with the text.
    void ftAngehaengtesBleibt()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        ftDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKFTXT")));
        FTexteForm f(t.g);
        aktiv(f);
        QCOMPARE(f.Text->toPlainText(), QStringLiteral("Zweitschrift"));
        f.Text->setFocus();
        // Ctrl+End puts the cursor at the end of the unpadded text, so the typed words follow it
        // directly.
        QTest::keyClick(f.Text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(f.Text, QStringLiteral(" der Urkunde"));
        f.NextButton->click();
        // Record 3 is AL DUP. wert returns the stored text without its padding.
        QCOMPARE(t.satz<FTextSatz>(QStringLiteral("FTexte.DAT"), 3).wert(FTextSatz::FT_TEXT),
                 QStringLiteral("Zweitschrift der Urkunde"));
        QVERIFY(d->messages().isEmpty());
    }

    void ftNeuLoeschenDoppeltUndReturn()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        ftDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKFTXT")));
        FTexteForm f(t.g);
        aktiv(f);

        // Return in the text box moves to the school type and breaks no line.
        f.Text->setFocus();
        // Return in the multi-line text box acts as a field move and inserts no line break.
        QTest::keyClick(f.Text, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);
        QVERIFY(!f.Text->toPlainText().contains(QLatin1Char('\n')));
        // Ctrl+V in the text box is the previous text, not paste.
        f.NextButton->click();
        f.Text->setFocus();
        // After Next shows AL VG1, Ctrl+V in the text box moves back to AL DUP.
        QTest::keyClick(f.Text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("DUP"));

        // Delete BS 011 (position 3, record 5).
        f.NextButton->click();
        f.NextButton->click();
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("011"));
        d->answerMessage(MsgAnswer::Ok);
        // After the delete the form shows the first text, AL DUP. Record 5 is marked "*" and its
        // index entry goes to the end negated.
        f.Bef_Loeschen->click();
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("DUP"));
        QCOMPARE(t.satz<FTextSatz>(QStringLiteral("FTexte.DAT"), 5).text(FTextSatz::FT_STATUS), QStringLiteral("*"));
        QCOMPARE(pntSlots(t, "FTexte.PNT"), (QList<int>{3, 6, 4, 2, 1, -5}));
        // Neither the text nor a gap in the picker.
        imDialog<FTxtSuchForm>([](FTxtSuchForm* s) {
            s->List1->setCurrentRow(1);
            QCOMPARE(s->List2->count(), 2);
            QVERIFY(s->List2->item(0)->text().startsWith(QStringLiteral("5   ")));
            s->Command2->click();
        });
        f.SeekButton->click();

        f.NewButton->click();
        QVERIFY(neuModus(f));
        QVERIFY(f.cFieldData[0]->text().isEmpty() && f.cFieldData[1]->text().isEmpty());
        QVERIFY(f.Text->toPlainText().isEmpty());
        // menuDatenSV does nothing in new-entry mode.
        f.menuDatenSV->trigger();
        QVERIFY(neuModus(f));
        f.cFieldData[0]->setText(QStringLiteral("AL"));
        f.cFieldData[1]->setText(QStringLiteral("DUP"));
        f.bindung()->setGeaendert(false);
        // The text box is part of the save check, so AL DUP with an empty text is refused first.
        f.UpdateButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"));
        f.Text->setPlainText(QStringLiteral("Noch eine Zweitschrift"));
        f.bindung()->setGeaendert(false);
        // With a text the save reaches the key check, which finds AL DUP already present.
        f.UpdateButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Schulart und Schlüssel existieren schon!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Feste Texte"));
        QVERIFY(neuModus(f));

        f.cFieldData[0]->setText(QStringLiteral("BS"));
        f.cFieldData[1]->setText(QStringLiteral("12"));
        f.Text->setPlainText(QStringLiteral("Zwölf\nzweite Zeile"));
        f.bindung()->setGeaendert(false);
        // The save reuses the freed record 5. The file stays at six records of 407 bytes.
        f.UpdateButton->click();
        QVERIFY(bearbeitenModus(f));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("12"));
        const FTextSatz neu = t.satz<FTextSatz>(QStringLiteral("FTexte.DAT"), 5);
        QCOMPARE(neu.text(FTextSatz::FT_STATUS), QStringLiteral(" "));
        QCOMPARE(SKeyFTexte(neu), QStringLiteral("BS 12"));
        // The box's "\n" had no stored kind to take, so it is written as CR LF, followed by the
        // padding.
        QVERIFY(neu.text(FTextSatz::FT_TEXT).startsWith(QString::fromUtf8("Zwölf\r\nzweite Zeile  ")));
        // "BS 12" sorts between "BS 011" (gone) and "BS 5": position 3.
        QCOMPARE(pntSlots(t, "FTexte.PNT"), (QList<int>{3, 6, 5, 4, 2, 1}));
        QCOMPARE(f.navigator().pos(), 3);
        QCOMPARE(t.bytes(QStringLiteral("FTexte.DAT")).size(), 6 * 407);
    }

    void ftLeereDatei()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKFTXT")));
        FTexteForm f(t.g);
        f.show();
        // As with the subject tables, an empty file opens in new-entry mode, and Cancel keeps it
        // there without a message.
        QVERIFY(neuModus(f));
        QVERIFY(f.cFieldData[0]->text().isEmpty() && f.Text->toPlainText().isEmpty());
        f.CancelButton->click();
        QVERIFY(neuModus(f));
        QVERIFY(d->messages().isEmpty());
    }

    // --- Report forms --------------------------------------------------------------------

    void zfAnzeigeNeuUndZahlen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        // The raw bytes are taken from the builder before laden, so they can be compared with the
        // record the form writes back.
        const QByteArray rsVorher = zfDaten(t).roh();
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKEINS")));
        ZgnFForm f(t.g);
        // The position is set when the form is constructed, before it is shown.
        QCOMPARE(f.pos(), QPoint(fenster::tw(1815), fenster::tw(2205)));
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Beschreibung der Zeugnisformulare"));
        QCOMPARE(t.g.HilfeDatei, QStringLiteral("HEIN.DAT"));
        QCOMPARE(f.NewButton->text(), QStringLiteral("&neu"));
        QCOMPARE(f.UpdateButton->text(), QStringLiteral("abs&peichern"));
        // 15 boxes: name, mask, seven numbers, report type and further boxes up to the description
        // in box 14.
        QCOMPARE(f.cFieldData.size(), 15);
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("GY_J_"));
        f.NextButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("RS_J_"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("ZEUGNJ"));
        QCOMPARE(f.cFieldData[2]->text(), QStringLiteral("70"));
        QCOMPARE(f.cFieldData[5]->text(), QStringLiteral("18"));
        // Box 6 shows 0 because zfDaten never set that number for RS_J_.
        QCOMPARE(f.cFieldData[6]->text(), QStringLiteral("0"));
        QCOMPARE(f.cFieldData[9]->text(), QStringLiteral("J"));
        QCOMPARE(f.cFieldData[13]->text(), QStringLiteral("1"));
        QCOMPARE(f.cFieldData[14]->text(), QStringLiteral("Realschule Jahreszeugnis"));
        f.PreviousButton->click();
        // Stepping away and back writes RS_J_ twice without changing a byte of record 2.
        f.NextButton->click();
        QCOMPARE(t.satz<ZFormSatz>(QStringLiteral("ZForm.DAT"), 2).roh(), rsVorher);

        // "&neu" empties the code, mask name and line width only.
        f.NewButton->click();
        QVERIFY(neuModus(f));
        QVERIFY(f.cFieldData[0]->text().isEmpty() && f.cFieldData[1]->text().isEmpty() &&
                f.cFieldData[2]->text().isEmpty());
        // Box 3 keeps RS_J_'s value 3, since New clears only boxes 0–2.
        QCOMPARE(f.cFieldData[3]->text(), QStringLiteral("3"));
        QCOMPARE(f.cFieldData[14]->text(), QStringLiteral("Realschule Jahreszeugnis"));
        // menuDatenSE does nothing in new-entry mode.
        f.menuDatenSE->trigger();
        QVERIFY(neuModus(f));
        f.cFieldData[0]->setText(QStringLiteral("VS_J3"));
        f.cFieldData[1]->setText(QStringLiteral("ZEUGNGJ3"));
        f.bindung()->setGeaendert(false);
        // Box 2 is still empty, so the save is refused with the generic error.
        f.UpdateButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fehler"));
        f.cFieldData[0]->setText(QStringLiteral("RS_J_"));
        f.cFieldData[2]->setText(QStringLiteral("12x"));
        f.bindung()->setGeaendert(false);
        // The name "RS_J_" exists, so the save is refused even though box 2 now parses.
        f.UpdateButton->click();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Formularname existiert schon!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Zeugnisformulare"));
        QVERIFY(neuModus(f));
        f.cFieldData[0]->setText(QStringLiteral("VS_J3"));
        f.cFieldData[4]->setText(QStringLiteral(""));
        f.bindung()->setGeaendert(false);
        // VS_J3 is saved as record 3 at position 3. The reloaded boxes show the parsed values:
        // "12x" as 12 and the empty box 4 as 0.
        f.UpdateButton->click();
        QVERIFY(bearbeitenModus(f));
        QCOMPARE(f.navigator().pos(), 3);
        QCOMPARE(f.cFieldData[2]->text(), QStringLiteral("12"));
        QCOMPARE(f.cFieldData[4]->text(), QStringLiteral("0"));
        const ZFormSatz neu = t.satz<ZFormSatz>(QStringLiteral("ZForm.DAT"), 3);
        // rs rebuilds the previously shown record from its saved bytes for the byte-range
        // comparisons.
        ZFormSatz rs;
        rs.setRoh(rsVorher);
        QCOMPARE(neu.wert(ZFormSatz::ZF_FORMULARNAME), QStringLiteral("VS_J3"));
        QCOMPARE(neu.zahl(ZFormSatz::ZF_BEM_ZEICHEN), 12);
        QCOMPARE(neu.zahl(ZFormSatz::ZF_BEM_UNTEN), 0);
        // Boxes 3 and 5 kept RS_J_'s values, so the new form carries them.
        QCOMPARE(neu.zahl(ZFormSatz::ZF_BEM_OBEN), 3);
        QCOMPARE(neu.zahl(ZFormSatz::ZF_FAECHERZEILEN), 18);
        QCOMPARE(neu.wert(ZFormSatz::ZF_KURZBESCHREIBUNG), QStringLiteral("Realschule Jahreszeugnis"));
        // The fields without a box come from the description shown before.
        QCOMPARE(neu.roh().mid(40, 8), rs.roh().mid(40, 8));
        QCOMPARE(neu.roh().mid(52, 10), rs.roh().mid(52, 10));
        QCOMPARE(neu.roh().mid(112, 2), rs.roh().mid(112, 2));
        // ZF_FREI2 has no box and still holds the 22 set in zfDaten.
        QCOMPARE(neu.zahl(ZFormSatz::ZF_FREI2), 22);
        // GY_J_, RS_J_, VS_J3 sort in file order, so the index is {1, 2, 3}.
        QCOMPARE(pntSlots(t, "ZForm.PNT"), (QList<int>{1, 2, 3}));

        // Number boxes: the leading number, halves to the even neighbour.
        f.cFieldData[3]->setText(QStringLiteral("2.5"));
        f.cFieldData[4]->setText(QStringLiteral("3.5"));
        f.cFieldData[5]->setText(QStringLiteral("7 Zeilen"));
        // Moving away writes record 3 with the parsed numbers: 2.5 → 2, 3.5 → 4, "7 Zeilen" → 7.
        f.PreviousButton->click();
        const ZFormSatz z = t.satz<ZFormSatz>(QStringLiteral("ZForm.DAT"), 3);
        QCOMPARE(z.zahl(ZFormSatz::ZF_BEM_OBEN), 2);
        QCOMPARE(z.zahl(ZFormSatz::ZF_BEM_UNTEN), 4);
        QCOMPARE(z.zahl(ZFormSatz::ZF_FAECHERZEILEN), 7);
        f.NextButton->click();
        // Coming back, box 3 shows the stored number, not the text that was typed.
        QCOMPARE(f.cFieldData[3]->text(), QStringLiteral("2"));
    }

    void zfReturnSuchenLoeschenLeer()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        zfDaten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, QStringLiteral("MASKEINS")));
        ZgnFForm f(t.g);
        aktiv(f);
        f.cFieldData[13]->setFocus();
        // Return in box 13 moves to the description, and Return in the description wraps to box 0.
        QTest::keyClick(f.cFieldData[13], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[14]);
        QTest::keyClick(f.cFieldData[14], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);

        imDialog<ZFormSuc>([](ZFormSuc* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Zeugnisformulare"));
            QCOMPARE(s->Command1->text(), QStringLiteral("&Ok"));
            QCOMPARE(s->Command2->text(), QStringLiteral("&Abbruch"));
            QCOMPARE(s->List1->font().family(), QStringLiteral("Courier New"));
            QCOMPARE(s->List1->count(), 2);
            QVERIFY(s->List1->item(1)->text().startsWith(QStringLiteral("RS_J_      Realschule Jahreszeugnis")));
            // 61 characters: the name padded to ten, a blank, then the 50-character description.
            QCOMPARE(s->List1->item(1)->text().size(), 61);
            s->List1->setCurrentRow(1);
            s->Command1->click();
        });
        f.SeekButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("RS_J_"));
        imDialog<ZFormSuc>([](ZFormSuc* s) {
            // The list reopens on the form shown; Command2 cancels and keeps RS_J_.
            QCOMPARE(s->List1->currentRow(), 1);
            s->List1->setCurrentRow(0);
            s->Command2->click();
        });
        f.SeekButton->click();
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("RS_J_"));

        d->answerMessage(MsgAnswer::Ok);
        f.Bef_Loeschen->click();
        // After deleting RS_J_ the form shows the first form, GY_J_, with the focus on box 0.
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("GY_J_"));
        QCOMPARE(f.focusWidget(), f.cFieldData[0]);
        QCOMPARE(t.satz<ZFormSatz>(QStringLiteral("ZForm.DAT"), 2).text(ZFormSatz::ZF_STATUS), QStringLiteral("*"));
        QCOMPARE(pntSlots(t, "ZForm.PNT"), (QList<int>{1, -2}));
        d->answerMessage(MsgAnswer::Ok);
        // Deleting the last remaining form empties every box and switches to new-entry mode. Both
        // index entries are now negative.
        f.Bef_Loeschen->click();
        QVERIFY(neuModus(f));
        for (QLineEdit* b : f.cFieldData)
            QVERIFY(b->text().isEmpty());
        QCOMPARE(pntSlots(t, "ZForm.PNT"), (QList<int>{-1, -2}));
        f.CancelButton->click();
        QVERIFY(neuModus(f));
        // The two messages are the two delete confirmations; Cancel adds none.
        QCOMPARE(d->messages().size(), 2);
    }

    // --- The entry points on the demo data set -------------------------------------------

    void einstiegeAufDenDemodaten()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        DemoDatensatzFuellen(t.b);
        QVERIFY(t.laden());
        QString erster;
        // Zeigen loads the mask and opens the form itself. The lambda reads the first record shown
        // and closes the form.
        imDialog<FspStForm>([&](FspStForm* f) {
            erster = f->cFieldData[0]->text();
            f->CloseButton->click();
        });
        QVERIFY(FspStForm::Zeigen(t.g));
        QCOMPARE(erster, QStringLiteral("000"));
        // Each Zeigen replaces the mask fields in t.g: 62 here, 3 for the fixed texts, 15 for the
        // report forms.
        QCOMPARE(t.g.MaskenFelder.size(), 62);

        imDialog<FTexteForm>([&](FTexteForm* f) {
            erster = f->cFieldData[0]->text() + f->cFieldData[1]->text();
            f->CloseButton->click();
        });
        QVERIFY(FTexteForm::Zeigen(t.g));
        QCOMPARE(erster, QStringLiteral("ALDUP"));
        QCOMPARE(t.g.MaskenFelder.size(), 3);

        imDialog<ZgnFForm>([&](ZgnFForm* f) {
            erster = f->cFieldData[0]->text();
            // Next before Close also writes a record of the demo data, and neither step may raise
            // a message.
            f->NextButton->click();
            f->CloseButton->click();
        });
        QVERIFY(ZgnFForm::Zeigen(t.g));
        QVERIFY(!erster.isEmpty());
        QCOMPARE(t.g.MaskenFelder.size(), 15);
        QVERIFY(d->messages().isEmpty());
    }
};

// QTEST_MAIN builds the application the widget tests need. The moc include is required because the
// test class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestMasterdata2Fenster)
#include "test_fenster.moc"

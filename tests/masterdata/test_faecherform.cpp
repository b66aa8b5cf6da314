// The subject editor and its search list as windows: moves, edits stored by a move, a new
// subject (cancelled, refused, stored at its sorted place), a duplicate code, delete with
// OK and Cancel, the search, the record menu in the new state, and an empty subject file.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "masterdata/ui/FaecherForm.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"

#include <QAction>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// Five subjects with sort numbers 010 to 050 in records 1 to 5; only Englisch (record 3) has the
// elective key "P", shown as "Pluskurs".
void daten(StammDaten& t)
{
    t.b.fach("010", "D", "Deutsch");
    t.b.fach("020", "M", "Mathematik");
    t.b.fach("030", "E", "Englisch").setText(FachSatz::F_WAHLFACHART, "P");
    t.b.fach("040", "Ku", "Kunst");
    t.b.fach("050", "Sp", "Sport");
}

// Focus first so the key clicks reach this box; selectAll so typing replaces the old text.
void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Reads the pointer file as the list of record slots in display order, e.g. {1, 5, 2, 3, 4} once
// Sport is sorted second; for no subjects it is {-1}.
QList<int> index(StammDaten& t) { return StammDaten::slotsVon(t.bytes("Faecher.PNT")); }

} // namespace

class TestFaecherForm : public QObject {
    Q_OBJECT
private slots:
    void bewegenUndSpeichern()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        // Record files must be loaded and the mask read before the form is built.
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        FaecherForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Fächer"));
        QCOMPARE(t.g.HilfeDatei, QStringLiteral("HFACH.DAT"));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("010"));
        QCOMPARE(f.cFieldData[2]->text(), QStringLiteral("Deutsch"));
        // The form opens on the first subject with the focus in the sort number box.
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);

        // Previous on the first subject warns and does not move.
        QTest::mouseClick(f.PreviousButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Erster Datensatz!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fächer"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Warning);

        tippen(f.cFieldData[6], "Deutsch (Liste)");
        f.Txt_F_Fremdsprache->setChecked(true);
        // Next stores the edited boxes of record 1, the ticked check box as the number 1, then
        // moves to position 2.
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        FachSatz s = t.satz<FachSatz>("Faecher.DAT", 1);
        QCOMPARE(s.wert(FachSatz::F_LISTENNAME), QStringLiteral("Deutsch (Liste)"));
        QCOMPARE(s.zahl(FachSatz::F_FREMDSPRACHE), 1);
        QCOMPARE(t.g.Faecher.Pos, qint16(2));
        // menuDatenSF steps one subject forward, here from Mathematik to Englisch, whose key P
        // shows in the label.
        f.menuDatenSF->trigger();
        QCOMPARE(f.cFieldData[7]->text(), QStringLiteral("P"));
        QCOMPARE(f.EntSchlLbl[0]->text().trimmed(), QStringLiteral("Pluskurs"));
        // menuDatenSL jumps to the last subject; the cleared log makes lastMessage the warning
        // from Next.
        f.menuDatenSL->trigger();
        d->clear();
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));

        // A changed sort number moves the subject to its place at once.
        tippen(f.cFieldData[0], "015");
        QTest::mouseClick(f.FirstButton, Qt::LeftButton);
        QCOMPARE(index(t), QList<int>({1, 5, 2, 3, 4}));
        f.menuDatenSF->trigger();
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("Sp"));

        // A code another subject has is refused and the move stops (the question whether to
        // discard the entry, which follows, answered by its default).
        tippen(f.cFieldData[1], "ku");
        d->clear();
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(d->messages().size(), 2);
        QCOMPARE(d->messages()[0].text, QStringLiteral("Kurzbezeichnung existiert schon!"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::YesNo);
        QCOMPARE(t.g.Faecher.Pos, qint16(2));
        QCOMPARE(t.satz<FachSatz>("Faecher.DAT", 5).wert(FachSatz::F_KURZBEZ), QStringLiteral("Sp"));
        tippen(f.cFieldData[1], "Sp");

        // Closing by the title bar does not store the boxes.
        tippen(f.cFieldData[2], "Sport neu");
        // close() stores nothing, so the changed name is not written.
        f.close();
        QCOMPARE(t.satz<FachSatz>("Faecher.DAT", 5).wert(FachSatz::F_ZZ_ZEILE1), QStringLiteral("Sport"));
    }

    void neuAbbrechenSpeichern()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        FaecherForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.menuDatenSF->trigger();
        const QByteArray dat = t.bytes("Faecher.DAT");
        // New clears all nine boxes and the check box and switches the picture.
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        QVERIFY(f.Neuanlage());
        QVERIFY(f.NewPicture->isVisible());
        QVERIFY(!f.EditPicture->isVisible());
        for (int i = 0; i < 9; ++i)
            QVERIFY(f.cFieldData[i]->text().isEmpty());
        QVERIFY(!f.Txt_F_Fremdsprache->isChecked());
        // The record menu cannot write the entry over the subject shown before.
        tippen(f.cFieldData[2], "Fremd");
        // Neither the menu entry nor Ctrl+F may store the entry while in new mode: the mode holds
        // and the file keeps its bytes.
        f.menuDatenSV->trigger();
        QTest::keyClick(f.cFieldData[2], Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.Neuanlage());
        QCOMPARE(t.bytes("Faecher.DAT"), dat);

        // Cancel returns to edit mode on the first subject (position 1), not the one shown before
        // (position 2), and writes nothing.
        QTest::mouseClick(f.CancelButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(t.g.Faecher.Pos, qint16(1));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("D"));
        QCOMPARE(t.bytes("Faecher.DAT"), dat);

        // Save with an empty mandatory box, then with a duplicate code, then stored.
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        tippen(f.cFieldData[0], "025");
        tippen(f.cFieldData[1], "m");
        // The first save fails for the empty name, the second for "m" against "M"; only then is
        // "Ph" stored.
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fehler"));
        QVERIFY(f.Neuanlage());
        tippen(f.cFieldData[2], "Physik");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Kurzbezeichnung existiert schon!"));
        QVERIFY(f.Neuanlage());
        tippen(f.cFieldData[1], "Ph");
        f.Txt_F_Wahlpflicht->setChecked(true);
        // The new subject becomes record 6; with sort number 025 it goes between 020 and 030,
        // giving {1, 2, 6, 3, 4, 5} and position 3.
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(index(t), QList<int>({1, 2, 6, 3, 4, 5}));
        QCOMPARE(t.g.Faecher.Pos, qint16(3));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("PH")); // upper-cased by the mask
        QVERIFY(f.Txt_F_Wahlpflicht->isChecked());
        // Next follows the sorted order, so after the new subject comes Englisch.
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("E"));
        f.close();
    }

    void loeschenUndWiederverwenden()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        FaecherForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Two forward steps from the first subject reach Englisch, record 3.
        f.menuDatenSF->trigger();
        f.menuDatenSF->trigger();
        // Return (no answer scripted: the box's default) deletes nothing.
        QTest::mouseClick(f.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(index(t), QList<int>({1, 2, 3, 4, 5}));
        // answerMessage sets the answer for the next message box; Cancel also keeps all five.
        d->answerMessage(MsgAnswer::Cancel);
        QTest::mouseClick(f.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Achtung"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(index(t), QList<int>({1, 2, 3, 4, 5}));
        d->answerMessage(MsgAnswer::Ok);
        // OK removes slot 3 from the pointer file, marks record 3 with "*" in F_STATUS and shows
        // the first subject.
        QTest::mouseClick(f.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(t.bytes("Faecher.PNT"), QByteArray("\x01\x00\x02\x00\x04\x00\x05\x00\xfd\xff", 10));
        QCOMPARE(t.g.Faecher.Pos, qint16(1));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("D"));
        QCOMPARE(t.satz<FachSatz>("Faecher.DAT", 3).text(FachSatz::F_STATUS), QStringLiteral("*"));

        // The new subject reuses the deleted slot 3, so the data file stays five records long;
        // with sort 060 it is last: {1, 2, 4, 5, 3}.
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        tippen(f.cFieldData[0], "060");
        tippen(f.cFieldData[1], "Mu");
        tippen(f.cFieldData[2], "Musik");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(index(t), QList<int>({1, 2, 4, 5, 3}));
        QCOMPARE(t.satz<FachSatz>("Faecher.DAT", 3).wert(FachSatz::F_ZZ_ZEILE1), QStringLiteral("Musik"));
        QCOMPARE(t.bytes("Faecher.DAT").size(), 5 * FachSatz::Laenge);
        f.close();
    }

    void suchen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        FaecherForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.menuDatenSF->trigger();
        // imDialog sets up the action on the next FachSuchForm before the click that opens it;
        // each line is the code padded to four then the name padded to 28, and the selected row is
        // the current subject's (position 2 to row 1).
        imDialog<FachSuchForm>([](FachSuchForm* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Fächer suchen"));
            QCOMPARE(s->Liste_Namen->count(), 5);
            QCOMPARE(s->Liste_Namen->item(3)->text(), QStringLiteral("Ku  ") + QStringLiteral("Kunst").leftJustified(28));
            QCOMPARE(s->Liste_Namen->currentRow(), 1);
            s->Liste_Namen->setCurrentRow(4);
            // Bef_Abb closes the list without taking the chosen row, so position 2 stays.
            QTest::mouseClick(s->Bef_Abb, Qt::LeftButton);
        });
        QTest::mouseClick(f.SeekButton, Qt::LeftButton);
        QCOMPARE(t.g.Faecher.Pos, qint16(2));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("M"));
        imDialog<FachSuchForm>([](FachSuchForm* s) {
            s->Liste_Namen->setCurrentRow(3);
            // Command1 takes the chosen row 3, giving position 4; menuDatenSS opens the same list.
            QTest::mouseClick(s->Command1, Qt::LeftButton);
        });
        f.menuDatenSS->trigger();
        QCOMPARE(t.g.Faecher.Pos, qint16(4));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("Ku"));
        imDialog<FachSuchForm>([](FachSuchForm* s) {
            const QPoint p = s->Liste_Namen->visualItemRect(s->Liste_Namen->item(0)).center();
            QTest::mouseClick(s->Liste_Namen->viewport(), Qt::LeftButton, {}, p);
            // A double click on a row takes it as Command1 does, here row 0 to position 1.
            QTest::mouseDClick(s->Liste_Namen->viewport(), Qt::LeftButton, {}, p);
        });
        f.menuDatenSS->trigger();
        QCOMPARE(t.g.Faecher.Pos, qint16(1));
        f.close();
    }

    // F1 in a key box shows the pick list; a taken key and its text land in the box and the
    // label. The edit menu works on the box that has the focus.
    void hilfeUndBearbeitenMenue()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        daten(t);
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        int aufrufe = 0;
        qint16 feld = 0;
        // Replaces the pick list with a stub that counts calls, records the field number and
        // answers a key followed by its text; the part before the blank goes into the box and the
        // rest into the label.
        t.g.SchlboxZeigen = [&](VlGlobal& g, QString& wert) {
            ++aufrufe;
            feld = g.AktFeldNr;
            wert = QStringLiteral("W Wahlunterricht");
            return qint16(0);
        };
        FaecherForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.cFieldData[7]->setFocus();
        // The typed "x" is replaced by the key that F1 returns.
        QTest::keyClicks(f.cFieldData[7], "x");
        QTest::keyClick(f.cFieldData[7], Qt::Key_F1);
        QCOMPARE(aufrufe, 1);
        // Box index 7 is field number 8: AktFeldNr counts from one.
        QCOMPARE(feld, qint16(8));
        QCOMPARE(f.cFieldData[7]->text(), QStringLiteral("W"));
        QCOMPARE(f.EntSchlLbl[0]->text().trimmed(), QStringLiteral("Wahlunterricht"));
        // Next stores the picked key into record 1.
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(t.satz<FachSatz>("Faecher.DAT", 1).text(FachSatz::F_WAHLFACHART), QStringLiteral("W"));

        f.cFieldData[6]->setFocus();
        f.cFieldData[6]->setText("Mathe");
        f.cFieldData[6]->selectAll();
        QTest::keyClick(f.cFieldData[6], Qt::Key_Delete, Qt::ShiftModifier); // "&Ausschneiden"
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Mathe"));
        QVERIFY(f.cFieldData[6]->text().isEmpty());
        QTest::keyClick(f.cFieldData[6], Qt::Key_Insert, Qt::ShiftModifier); // "&Einfügen"
        QCOMPARE(f.cFieldData[6]->text(), QStringLiteral("Mathe"));
        f.close();
    }

    // With no subjects the form opens straight into new mode without a message, and Cancel keeps
    // it there since there is nothing to show.
    void leereDatei()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        QVERIFY(t.laden());
        QVERIFY(LadeMaske(t.g, "MASKFACH"));
        FaecherForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QVERIFY(f.Neuanlage());
        QVERIFY(d->messages().isEmpty());
        QTest::mouseClick(f.CancelButton, Qt::LeftButton);
        QVERIFY(f.Neuanlage());
        tippen(f.cFieldData[0], "010");
        tippen(f.cFieldData[1], "D");
        tippen(f.cFieldData[2], "Deutsch");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(index(t), QList<int>({1}));
        // Deleting the only subject leads back to a new entry.
        d->answerMessage(MsgAnswer::Ok);
        QTest::mouseClick(f.Bef_Loeschen, Qt::LeftButton);
        QVERIFY(f.Neuanlage());
        QCOMPARE(index(t), QList<int>({-1}));
        f.close();
    }
};

QTEST_MAIN(TestFaecherForm)
#include "test_faecherform.moc"

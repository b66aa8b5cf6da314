// The text-module editor: opening, moves, new modules (duplicate keys refused), key changes
// re-sorted, deletion, the female pre-fill, the search, and the words for the dictionary.
#include "ModulFixture.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "reporttext/Bausteine.h"
#include "reporttext/ui/BmEd.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::testing;

namespace {

QString feld(const BmEd& ed, int i) { return ed.cFieldData[i]->toPlainText(); }

void fuellen(ModulDaten& m)
{
    m.baustein("B", "1G", QString::fromUtf8("Der Schüler zeigt sein Können."), "",
               "Er arbeitet mit.", "Sie arbeitet mit.");
    m.baustein("C", "1G", "Er lacht.", "Sie lacht.");
    m.baustein("D", "1G", "Er liest.", "Sie liest.");
}

} // namespace

class TestBmEd : public QObject {
    Q_OBJECT

private slots:
    void oeffnenUndBewegen()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        QCOMPARE(ed.windowTitle(), QStringLiteral("Bearbeiten Bemerkungen"));
        QVERIFY(ed.ModusBearbeiten());
        QCOMPARE(BemerkPos(m.g), 1);
        // The boxes show the fields at full width, blanks included.
        QCOMPARE(ed.Txt_Bem_Schluessel->text(), QStringLiteral("B     "));
        QCOMPARE(feld(ed, 0).size(), 160);
        QCOMPARE(feld(ed, 1), QString(160, ' '));

        QTest::mouseClick(ed.PreviousButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Erster Datensatz!"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Warning);
        QTest::mouseClick(ed.LastButton, Qt::LeftButton);
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("D"));
        QTest::mouseClick(ed.NextButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));
        QCOMPARE(BemerkPos(m.g), 3);
        ed.menuErster->trigger();
        QCOMPARE(BemerkPos(m.g), 1);
        ed.menuFolgender->trigger();
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("C"));
        // Moving without changes rewrites the records as they were.
        QCOMPARE(m.modul(1).wert(BemerkSatz::BEM_MAENNLICH1), QString::fromUtf8("Der Schüler zeigt sein Können."));
        QCOMPARE(m.modul(1).text(BemerkSatz::BEM_WEIBLICH1), QString(160, ' '));

        // Changes in the boxes are written when moving on; line breaks become blanks.
        ed.cFieldData[0]->setPlainText("Er lacht\nlaut.");
        ed.menuVorhergehender->trigger();
        QCOMPARE(m.modul(2).wert(BemerkSatz::BEM_MAENNLICH1), QStringLiteral("Er lacht laut."));
        QCOMPARE(BemerkPos(m.g), 1);
    }

    // The menu keys win over the text boxes: Ctrl+V moves to the previous module.
    void menueTasten()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        ed.show();
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        ed.cFieldData[0]->setFocus();
        QTest::keyClick(ed.cFieldData[0], Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(BemerkPos(m.g), 2);
        QTest::keyClick(ed.cFieldData[0], Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(BemerkPos(m.g), 1);
        QTest::keyClick(ed.Txt_Bem_Schluessel, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(BemerkPos(m.g), 3);
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("D"));
        // Return moves to the next box and types nothing.
        ed.Txt_Bem_Sortierung->setFocus();
        QTest::keyClick(ed.Txt_Bem_Sortierung, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ed.cFieldData[0]);
        QTest::keyClick(ed.cFieldData[3], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ed.Txt_Bem_Schluessel);
        QVERIFY(!feld(ed, 0).contains('\n'));
    }

    void neuerBausteinUndDoppelterSchluessel()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        m.schueler("Eins", "M", {{1, '0'}, {3, '<'}}); // refers to B and D
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        ed.show();
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        QTest::mouseClick(ed.NewButton, Qt::LeftButton);
        QVERIFY(ed.ModusNeu());
        QVERIFY(ed.NewPicture->isVisible());
        QVERIFY(!ed.EditPicture->isVisible());
        QVERIFY(ed.Txt_Bem_Schluessel->text().isEmpty());
        // Moves are off while a new module is entered: they would overwrite the current one.
        QVERIFY(!ed.menuFolgender->isEnabled());
        ed.menuFolgender->trigger();
        QCOMPARE(BemerkPos(m.g), 1);

        // An existing key (any case) is reported when the key box is left, and refused.
        ed.Txt_Bem_Schluessel->setFocus();
        QTest::keyClicks(ed.Txt_Bem_Schluessel, "c");
        ed.Txt_Bem_Sortierung->setFocus();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Schluessel existiert schon!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Bemerkungen"));
        const int meldungen = d->messages().size();
        ed.cFieldData[0]->setPlainText("doppelt");
        QTest::mouseClick(ed.UpdateButton, Qt::LeftButton);
        QCOMPARE(d->messages().size(), meldungen); // reported once
        QVERIFY(ed.ModusNeu());
        QCOMPARE(BemerkAnzahl(m.g), 3);

        // A new key is written, sorted in, made current; the pupil's references follow.
        ed.Txt_Bem_Schluessel->setText("A");
        ed.Txt_Bem_Sortierung->setText("1G");
        ed.cFieldData[0]->setPlainText("Er ist neu.");
        QTest::mouseClick(ed.UpdateButton, Qt::LeftButton);
        QVERIFY(ed.ModusBearbeiten());
        QCOMPARE(BemerkAnzahl(m.g), 4);
        QCOMPARE(BemerkPos(m.g), 1);
        QCOMPARE(BZ2BS(m.g, 1), QStringLiteral("A"));
        QCOMPARE(m.g.AktBemerk.wert(BemerkSatz::BEM_MAENNLICH1), QStringLiteral("Er ist neu."));
        QCOMPARE(verweise(m.pupil(1)), (QList<int>{2, 4}));
        QCOMPARE(ed.Txt_Bem_Schluessel->text(), QStringLiteral("A")); // the boxes keep what was typed
    }

    // A key changed in the editor is re-sorted in both orders.
    void schluesselAenderungNeuSortiert()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        m.schueler("Eins", "W", {{1, '0'}});
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        ed.Txt_Bem_Schluessel->setText("Z");
        ed.menuFolgender->trigger();
        QCOMPARE(BZ2BS(m.g, 3), QStringLiteral("Z"));
        QCOMPARE(BausteinPosition(m.g, "Z"), 3);
        QCOMPARE(BausteinPosition(m.g, "B"), 0);
        // The module moved to the end: the editor stays on it.
        QCOMPARE(BemerkPos(m.g), 3);
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("Z"));
        QCOMPARE(verweise(m.pupil(1)), (QList<int>{3}));
        // Changing it to an existing key is refused and the editor stays.
        ed.Txt_Bem_Schluessel->setText("c");
        ed.menuErster->trigger();
        QCOMPARE(d->lastMessage().text, QStringLiteral("Schluessel existiert schon!"));
        QCOMPARE(BemerkPos(m.g), 3);
        QCOMPARE(BZ2BS(m.g, 3), QStringLiteral("Z"));
    }

    void loeschen()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        ed.menuLetzter->trigger();
        // Return (no answer scripted: the box's default) deletes nothing.
        QTest::mouseClick(ed.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(BemerkAnzahl(m.g), 3);
        d->answerMessage(MsgAnswer::Cancel);
        QTest::mouseClick(ed.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Achtung"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(BemerkAnzahl(m.g), 3);
        d->answerMessage(MsgAnswer::Ok);
        QTest::mouseClick(ed.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(BemerkAnzahl(m.g), 2);
        QCOMPARE(BausteinPosition(m.g, "D"), 0);
        QCOMPARE(BemerkPos(m.g), 1); // after a deletion the editor shows position 1
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("B"));
    }

    // An empty file: the message, and "&neu" enters the first module.
    void leereDatei()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Bemerkungsdatei leer!"));
        QCOMPARE(ed.rueckgabe(), 1);
        QVERIFY(ed.Txt_Bem_Schluessel->text().isEmpty());
        QTest::mouseClick(ed.NewButton, Qt::LeftButton);
        ed.Txt_Bem_Schluessel->setText("X1");
        ed.cFieldData[0]->setPlainText("Erster.");
        QTest::mouseClick(ed.UpdateButton, Qt::LeftButton);
        QCOMPARE(BemerkAnzahl(m.g), 1);
        QCOMPARE(BZ2BS(m.g, 1), QStringLiteral("X1"));
        QCOMPARE(pntSlots(m.pfad() + "BemerkSl.PNT"), (QList<int>{1}));
    }

    // The female form 1 is proposed from male form 1 when its box is entered empty.
    void weiblicheVorbelegung()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        ed.show();
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        // Blanks from the file: no proposal.
        ed.cFieldData[1]->setFocus();
        QCOMPARE(feld(ed, 1), QString(160, ' '));
        QTest::mouseClick(ed.NewButton, Qt::LeftButton);
        ed.cFieldData[0]->setPlainText(QString::fromUtf8("Man lobt den Schüler, er ist fleißig. Er hilft ihm."));
        ed.cFieldData[1]->setFocus();
        QCOMPARE(feld(ed, 1), QString::fromUtf8("Man lobt den Schüler, sie ist fleißig. Sie hilft ihm."));
        // Cancelling the new module closes the editor; nothing is written.
        QCOMPARE(ed.rueckgabe(), 0);
        QTest::mouseClick(ed.CancelButton, Qt::LeftButton);
        QCOMPARE(ed.rueckgabe(), 1);
        QVERIFY(!ed.isVisible());
        QCOMPARE(BemerkAnzahl(m.g), 3);
    }

    void suchen()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        QVERIFY(m.schreiben());
        BmEd ed(m.g);
        // A cancelled search stays on the module shown before.
        int gefragt = 0;
        ed.pickerOeffnen = [&gefragt](VlGlobal& g, QWidget*) {
            ++gefragt;
            BemerkPos(g) = 3;
            return qint16(1);
        };
        ed.menuSuchen->trigger();
        QCOMPARE(gefragt, 1);
        QCOMPARE(BemerkPos(m.g), 1);
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("B"));
        ed.pickerOeffnen = [](VlGlobal& g, QWidget*) {
            BemerkPos(g) = 3;
            return qint16(0);
        };
        QTest::mouseClick(ed.SeekButton, Qt::LeftButton);
        QCOMPARE(ed.Txt_Bem_Schluessel->text().trimmed(), QStringLiteral("D"));
    }

    // "&Trenndatei": the words of the module that the dictionary lacks, as written.
    void trenndatei()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        m.bauer.trennwort("arbeitet", "ar-bei-tet");
        m.bauer.trennwort("zeigt", "zeigt");
        QVERIFY(m.schreiben());
        QVERIFY(LadePntTrenn(m.g));
        QStringList uebergeben;
        BmEd::trennEditor() = [&](VlGlobal&, QWidget*, const QStringList& w) { uebergeben = w; };
        BmEd ed(m.g);
        QTest::mouseClick(ed.TrennButton, Qt::LeftButton);
        BmEd::trennEditor() = nullptr;
        const QStringList erwartet{"Der", QString::fromUtf8("Schüler"), "sein", QString::fromUtf8("Können"), "Er",
                                   "mit", "Sie"};
        QCOMPARE(uebergeben, erwartet);
        QCOMPARE(ed.unbekannteWoerter(), erwartet);
    }

    void schliessenSichertIndexe()
    {
        ScriptedDialogsGuard d;
        ModulDaten m;
        fuellen(m);
        QVERIFY(m.schreiben());
        QFile::remove(m.pfad() + "BemerkSl.PNT");
        BmEd ed(m.g);
        ed.show();
        ed.cFieldData[2]->setPlainText("Er arbeitet gut mit.");
        QTest::mouseClick(ed.CloseButton, Qt::LeftButton);
        QVERIFY(!ed.isVisible());
        QCOMPARE(m.modul(1).wert(BemerkSatz::BEM_MAENNLICH2), QStringLiteral("Er arbeitet gut mit."));
        QCOMPARE(pntSlots(m.pfad() + "Bemerk.PNT"), (QList<int>{1, 2, 3}));
    }
};

QTEST_MAIN(TestBmEd)
#include "test_bmed.moc"

// The dictionary editor: opening (also on an empty dictionary), paging, taking words over with
// the proposed pattern, storing (empty fields and existing words refused), changes typed while
// browsing (a changed word re-sorted), deleting (its own entry, also among repeated words),
// dragging onto "Wort:", and the opening from the text-module editor.
#include "common/ModalFenster.h"
#include "TrennDaten.h"

#include "editor/ui/F_Trng.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "reporttext/ui/BmEd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace velto;
using namespace velto::test;
using namespace velto::testing;

namespace {

QString feld(const F_Trng& f, int i) { return f.cFieldData[i]->text(); }

QStringList seite(const F_Trng& f)
{
    QStringList out;
    for (int i = 0; i < f.List1->count(); ++i)
        out << f.List1->item(i)->text();
    return out;
}

// Which buttons are shown: new, delete, close, store, cancel, scroll bar.
QString knoepfe(const F_Trng& f)
{
    QString s;
    for (QWidget* w : {static_cast<QWidget*>(f.NewButton), static_cast<QWidget*>(f.Bef_Loeschen),
                       static_cast<QWidget*>(f.CloseButton), static_cast<QWidget*>(f.UpdateButton),
                       static_cast<QWidget*>(f.CancelButton), static_cast<QWidget*>(f.VScroll1)})
        s += w->isHidden() ? QLatin1Char('-') : QLatin1Char('x');
    return s;
}

void klick(QPushButton* b)
{
    QVERIFY(!b->isHidden());
    QTest::mouseClick(b, Qt::LeftButton);
}

void doppelklick(F_Trng& f, int zeile)
{
    f.List2->setCurrentRow(zeile);
    const QRect r = f.List2->visualItemRect(f.List2->item(zeile));
    QTest::mouseClick(f.List2->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(f.List2->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class TestFTrng : public QObject {
    Q_OBJECT

private slots:
    void oeffnenUndBlaettern()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        for (int i = 1; i <= 25; ++i)
            t.wort(QStringLiteral("Wort%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Wort-%1").arg(i));
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        QCOMPARE(f.windowTitle(), QStringLiteral("Trenndatei"));
        QCOMPARE(f.zustand(), F_Trng::Zustand::Blaettern);
        QCOMPARE(knoepfe(f), QStringLiteral("xxx--x"));
        QVERIFY(f.EditButton->isHidden());
        QVERIFY(f.Label6->isHidden());
        QCOMPARE(f.Label5->text(), QStringLiteral("Zur Übernahme in die Trenndatei mit Doppel- click auswählen oder "
                                                  "die markierte Zeile in das Textfeld Wort mit der Maus ziehen."));
        QCOMPARE(int(t.g.Trenn.Pos), 1);
        QCOMPARE(f.VScroll1->minimum(), 1);
        QCOMPARE(f.VScroll1->maximum(), 25);
        QCOMPARE(f.VScroll1->pageStep(), 20);
        // A page of 20 words as stored, the first selected; the fields with their blanks.
        QCOMPARE(seite(f).size(), 20);
        QCOMPARE(seite(f).first(), QStringLiteral("Wort01").leftJustified(30));
        QCOMPARE(f.List1->currentRow(), 0);
        QCOMPARE(feld(f, 0), QStringLiteral("Wort01").leftJustified(30));
        QCOMPARE(feld(f, 1), QStringLiteral("Wort-1").leftJustified(35));
        QVERIFY(d->calls.isEmpty());

        // The scroll bar moves the page; a click on a row shows that entry.
        f.VScroll1->setValue(21);
        QCOMPARE(seite(f).size(), 5);
        QCOMPARE(seite(f).first().trimmed(), QStringLiteral("Wort21"));
        QCOMPARE(f.List1->currentRow(), -1); // the highlighted entry is not on this page
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, f.List1->visualItemRect(f.List1->item(2)).center());
        QCOMPARE(int(t.g.Trenn.Pos), 23);
        QCOMPARE(feld(f, 0).trimmed(), QStringLiteral("Wort23"));
        QCOMPARE(f.markiert(), 1);
    }

    // An empty dictionary: the message, nothing read or written, and the first entry made.
    void leeresWoerterbuch()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.g.DatPfad = t.pfad();
        QVERIFY(LadePntTrenn(t.g));
        auto f = std::make_unique<F_Trng>(t.g);
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Trenndatei leer!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Trenndatei"));
        QCOMPARE(f->zustand(), F_Trng::Zustand::LeerBeimOeffnen);
        QCOMPARE(knoepfe(*f), QStringLiteral("x---x-"));
        QVERIFY(feld(*f, 0).isEmpty());

        // Cancelling reads no record: there is none.
        klick(f->CancelButton);
        QCOMPARE(f->zustand(), F_Trng::Zustand::Blaettern);
        QCOMPARE(knoepfe(*f), QStringLiteral("x-x---")); // nothing to delete, nothing to scroll
        klick(f->NewButton);
        QCOMPARE(d->messages().size(), 1);
        QVERIFY(!QFile::exists(t.pfad() + "Trenn.DAT"));

        f->cFieldData[0]->setText(QStringLiteral("Zeugnisse"));
        f->cFieldData[1]->setText(QStringLiteral("Zeug-nis-se"));
        klick(f->UpdateButton);
        QCOMPARE(int(t.g.Trenn.Anzahl), 1);
        QCOMPARE(seite(*f), QStringList{QStringLiteral("Zeugnisse").leftJustified(30)});
        QCOMPARE(knoepfe(*f), QStringLiteral("xxx--x"));
        QCOMPARE(trennSatz(t, 1).text(TrennSatz::TR_STATUS), QStringLiteral(" "));

        // Deleting the only entry leaves an empty dictionary that shows nothing.
        d->answerMessage(MsgAnswer::Ok);
        klick(f->Bef_Loeschen);
        QCOMPARE(int(t.g.Trenn.Anzahl), 0);
        QVERIFY(feld(*f, 0).isEmpty());
        QCOMPARE(f->List1->count(), 0);
        QCOMPARE(knoepfe(*f), QStringLiteral("x-x---"));
        QCOMPARE(pntSlots(t), QList<int>{-1});
    }

    void uebernehmenUndSpeichern()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to").wort("Vater", "Va-ter");
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        f.List2->addItems({QStringLiteral("Zeugnisse"), QStringLiteral("Kosten")});
        f.List2->setCurrentRow(0);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        doppelklick(f, 0);
        QCOMPARE(f.zustand(), F_Trng::Zustand::NeuerEintrag);
        QCOMPARE(knoepfe(f), QStringLiteral("---xx-"));
        QCOMPARE(feld(f, 0), QStringLiteral("Zeugnisse"));
        QCOMPARE(feld(f, 1), QStringLiteral("Zeug-nis-se"));
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[1]);
        // The entry shown before (Auto) is written back as it was.
        QCOMPARE(trennSatz(t, 1).wert(TrennSatz::TR_WORT), QStringLiteral("Auto"));

        klick(f.UpdateButton);
        QCOMPARE(f.zustand(), F_Trng::Zustand::Blaettern);
        QCOMPARE(woerterInIndexFolge(t), (QStringList{"Auto", "Vater", "Zeugnisse"}));
        QCOMPARE(f.List2->count(), 1);
        QCOMPARE(f.List2->currentItem()->text(), QStringLiteral("Kosten"));
        QCOMPARE(f.markiert(), 3);
        QCOMPARE(f.List1->currentRow(), 2);
        QCOMPARE(trennSatz(t, 3).text(TrennSatz::TR_TRENNUNG), QStringLiteral("Zeug-nis-se").leftJustified(35));

        // No rule breaks "Kosten": storing then asks for the missing field.
        doppelklick(f, 0);
        QCOMPARE(feld(f, 1), QString());
        klick(f.UpdateButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fehler"));
        QCOMPARE(f.zustand(), F_Trng::Zustand::NeuerEintrag);
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);
        // A pattern without "-" is stored as it is.
        f.cFieldData[1]->setText(QStringLiteral("Kosten"));
        klick(f.UpdateButton);
        QCOMPARE(woerterInIndexFolge(t), (QStringList{"Auto", "Kosten", "Vater", "Zeugnisse"}));
        QCOMPARE(f.List2->count(), 0);

        // A word the dictionary holds already, in any spelling, is refused.
        klick(f.NewButton);
        f.cFieldData[0]->setText(QStringLiteral("ZEUGNISSE"));
        f.cFieldData[1]->setText(QStringLiteral("ZEUG-NIS-SE"));
        klick(f.UpdateButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Wort existiert schon!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Trenndatei"));
        QCOMPARE(f.zustand(), F_Trng::Zustand::NeuerEintrag);
        QCOMPARE(int(t.g.Trenn.Anzahl), 4);

        // Cancelling shows the first page again, which can be scrolled.
        klick(f.CancelButton);
        QCOMPARE(f.zustand(), F_Trng::Zustand::Blaettern);
        QCOMPARE(knoepfe(f), QStringLiteral("xxx--x"));
        QCOMPARE(feld(f, 0).trimmed(), QStringLiteral("Auto"));
        QCOMPARE(f.VScroll1->value(), 1);
        QVERIFY(f.VScroll1->isEnabled());
    }

    // A stored word is shown on the page of 20 that holds it, with its row selected.
    void gespeichertAufSeinerSeite()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        for (int i = 1; i <= 19; ++i)
            t.wort(QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("A-%1").arg(i));
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        for (const char* w : {"B20", "B21"}) {
            klick(f.NewButton);
            f.cFieldData[0]->setText(QLatin1String(w));
            f.cFieldData[1]->setText(QLatin1String(w));
            klick(f.UpdateButton);
        }
        QCOMPARE(f.markiert(), 21);
        QCOMPARE(f.VScroll1->value(), 21);
        QCOMPARE(f.List1->currentRow(), 0);
        QCOMPARE(f.VScroll1->maximum(), 21);

        klick(f.NewButton); // writes B21 back unchanged
        f.cFieldData[0]->setText(QStringLiteral("A00"));
        f.cFieldData[1]->setText(QStringLiteral("A00"));
        klick(f.UpdateButton);
        QCOMPARE(f.markiert(), 1);
        QCOMPARE(f.VScroll1->value(), 1);
        QCOMPARE(f.List1->currentRow(), 0);
        QCOMPARE(seite(f).last().trimmed(), QStringLiteral("A19"));
    }

    // Typing while browsing and then "&neu erfassen" stores into the entry shown: in place when
    // the word keeps its key, re-sorted when the word changed, refused when another entry
    // has the new word.
    void aenderungenBeimBlaettern()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to").wort("Mathematik", "Ma-the-ma-tik").wort("Vater", "Va-ter");
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, f.List1->visualItemRect(f.List1->item(1)).center());
        QCOMPARE(int(t.g.Trenn.Pos), 2);

        f.cFieldData[1]->setText(QStringLiteral("Mathe-ma-tik"));
        klick(f.NewButton);
        QCOMPARE(trennSatz(t, 2).wert(TrennSatz::TR_TRENNUNG), QStringLiteral("Mathe-ma-tik"));
        QCOMPARE(woerterInIndexFolge(t), (QStringList{"Auto", "Mathematik", "Vater"}));
        klick(f.CancelButton);

        // A new word for the shown entry: the record keeps its number, the index its order.
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, f.List1->visualItemRect(f.List1->item(1)).center());
        f.cFieldData[0]->setText(QStringLiteral("Zeugnisse"));
        f.cFieldData[1]->setText(QStringLiteral("Zeug-nis-se"));
        klick(f.NewButton);
        QCOMPARE(f.zustand(), F_Trng::Zustand::NeuerEintrag);
        QCOMPARE(trennSatz(t, 2).wert(TrennSatz::TR_WORT), QStringLiteral("Zeugnisse"));
        QCOMPARE(woerterInIndexFolge(t), (QStringList{"Auto", "Vater", "Zeugnisse"}));
        QCOMPARE(pntSlots(t), (QList<int>{1, 3, 2}));
        klick(f.CancelButton);

        // The word of another entry is refused; nothing is written and browsing goes on.
        f.cFieldData[0]->setText(QStringLiteral("vater"));
        klick(f.NewButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Wort existiert schon!"));
        QCOMPARE(f.zustand(), F_Trng::Zustand::Blaettern);
        QCOMPARE(trennSatz(t, 1).wert(TrennSatz::TR_WORT), QStringLiteral("Auto"));
        QCOMPARE(woerterInIndexFolge(t), (QStringList{"Auto", "Vater", "Zeugnisse"}));
    }

    // A take-over while a new entry is made replaces the fields; the entry shown before keeps
    // what it holds.
    void uebernahmeWaehrendNeuerEintrag()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to");
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        f.List2->addItems({QStringLiteral("Vater")});
        klick(f.NewButton);
        f.cFieldData[0]->setText(QStringLiteral("Butter"));
        f.cFieldData[1]->setText(QStringLiteral("But-ter"));
        f.List2->setCurrentRow(0);
        f.Uebernehmen();
        QCOMPARE(feld(f, 0), QStringLiteral("Vater"));
        QCOMPARE(feld(f, 1), QStringLiteral("Va-ter"));
        QCOMPARE(trennSatz(t, 1).wert(TrennSatz::TR_WORT), QStringLiteral("Auto"));
        QCOMPARE(int(t.g.Trenn.Anzahl), 1);
    }

    void loeschen()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to").wort("Butter", "But-ter").wort("Vater", "Va-ter");
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, f.List1->visualItemRect(f.List1->item(1)).center());

        // Return (no answer scripted: the box's default) deletes nothing.
        klick(f.Bef_Loeschen);
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(int(t.g.Trenn.Anzahl), 3);
        d->answerMessage(MsgAnswer::Cancel);
        klick(f.Bef_Loeschen);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Achtung"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(int(t.g.Trenn.Anzahl), 3);

        d->answerMessage(MsgAnswer::Ok);
        klick(f.Bef_Loeschen);
        QCOMPARE(woerterInIndexFolge(t), (QStringList{"Auto", "Vater"}));
        QCOMPARE(pntSlots(t), (QList<int>{1, 3, -2}));
        QCOMPARE(trennSatz(t, 2).text(TrennSatz::TR_STATUS), QStringLiteral("*"));
        QCOMPARE(t.g.AktTrenn.text(TrennSatz::TR_STATUS), QStringLiteral(" "));
        QCOMPARE(int(t.g.Trenn.Pos), 1);
        QCOMPARE(feld(f, 0).trimmed(), QStringLiteral("Auto"));

        // The freed record takes the next new entry.
        klick(f.NewButton);
        f.cFieldData[0]->setText(QStringLiteral("Zeugnisse"));
        f.cFieldData[1]->setText(QStringLiteral("Zeug-nis-se"));
        klick(f.UpdateButton);
        QCOMPARE(pntSlots(t), (QList<int>{1, 3, 2}));
        QCOMPARE(trennSatz(t, 2).text(TrennSatz::TR_STATUS), QStringLiteral(" "));
    }

    // A dictionary from before may hold a word twice: deleting the second one removes exactly
    // its own index entry, and the first stays.
    void wiederholtesWortLoeschen()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Haus", "Ha-us").wort("Haus", "Haus");
        QVERIFY(t.schreiben());
        const QList<int> vorher = pntSlots(t);
        QCOMPARE(vorher.size(), 2);
        F_Trng f(t.g);
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, f.List1->visualItemRect(f.List1->item(1)).center());
        const int zweiter = vorher.at(1);
        const QString muster = trennSatz(t, zweiter).wert(TrennSatz::TR_TRENNUNG);
        QCOMPARE(feld(f, 1).trimmed(), muster);

        d->answerMessage(MsgAnswer::Ok);
        klick(f.Bef_Loeschen);
        QCOMPARE(pntSlots(t), (QList<int>{vorher.at(0), -zweiter}));
        QCOMPARE(trennSatz(t, zweiter).text(TrennSatz::TR_STATUS), QStringLiteral("*"));
        QCOMPARE(trennSatz(t, vorher.at(0)).text(TrennSatz::TR_STATUS), QStringLiteral(" "));
    }

    // Dropping a row of the list on "Wort:" takes it over like a double-click; other fields
    // take no such drop.
    void ziehenAufWort()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to");
        QVERIFY(t.schreiben());
        F_Trng f(t.g);
        f.List2->addItems({QStringLiteral("Vater")});
        f.List2->setCurrentRow(0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));

        QMimeData daten;
        daten.setData(QLatin1String(F_Trng::ZiehFormat), QByteArray("Vater"));
        const QPointF mitte = f.cFieldData[0]->rect().center();
        QDragEnterEvent rein(mitte.toPoint(), Qt::CopyAction, &daten, Qt::LeftButton, {});
        QApplication::sendEvent(f.cFieldData[0], &rein);
        QVERIFY(rein.isAccepted());
        QVERIFY(!f.cFieldData[1]->acceptDrops());
        QDropEvent drop(mitte, Qt::CopyAction, &daten, Qt::LeftButton, {});
        QApplication::sendEvent(f.cFieldData[0], &drop);
        QCOMPARE(f.zustand(), F_Trng::Zustand::NeuerEintrag);
        QCOMPARE(feld(f, 0), QStringLiteral("Vater"));
        QCOMPARE(feld(f, 1), QStringLiteral("Va-ter"));
    }

    // Closing writes the index back, also from a new entry through the close box.
    void schliessenSchreibtDenIndex()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to");
        QVERIFY(t.schreiben());
        QFile::remove(t.pfad() + "Trenn.PNT");
        F_Trng f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        klick(f.NewButton);
        f.close(); // the close box
        QCOMPARE(pntSlots(t), QList<int>{1});
    }

    // The text-module editor's "&Trenndatei" opens this editor with the words the dictionary
    // lacks.
    void ausDemBausteinEditor()
    {
        ScriptedDialogsGuard d;
        TrennDaten t;
        t.wort("Auto", "Au-to");
        t.bauer.baustein("A", "1G", QStringLiteral("Er fährt Auto gern."), QString(), QString(), QString());
        QVERIFY(t.schreiben());
        QVERIFY(BemZeigerLaden(t.g));
        QVERIFY(BemSlZeigerLaden(t.g));
        // The dictionary editor as the main menu hands it to the text-module editor.
        BmEd::trennEditor() = [](VlGlobal& g, QWidget* w, const QStringList& woerter) { F_Trng::Zeigen(g, w, woerter); };
        BmEd ed(t.g);
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        QStringList gezeigt;
        imDialog<F_Trng>([&](F_Trng* f) {
            for (int i = 0; i < f->List2->count(); ++i)
                gezeigt << f->List2->item(i)->text();
            QCOMPARE(f->List2->currentRow(), 0);
            f->CloseButton->click();
        });
        QTest::mouseClick(ed.TrennButton, Qt::LeftButton);
        BmEd::trennEditor() = nullptr;
        QCOMPARE(gezeigt, (QStringList{"Er", QStringLiteral("fährt"), "gern"}));
    }
};

QTEST_MAIN(TestFTrng)
#include "test_f_trng.moc"

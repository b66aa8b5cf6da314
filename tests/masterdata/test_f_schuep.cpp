// The pupil editor as a window: moves with their messages, edits stored by a move, the
// menu keys, a new pupil (cancelled, refused, stored), closing during a new entry, the
// search through the selection box, and the grammar-school boxes.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"
#include "records/Wahlpflichtzeilen.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// A data set of two classes; the current list is class 4a (three pupils) at position pos,
// as the selection box leaves it.
struct Aufbau {
    StammDaten t;
    // `vierte`: the fourth compulsory-elective row's code bytes and grade of every pupil of 4a.
    explicit Aufbau(const char* schulart = "VS", const char* vierte = nullptr)
    {
        t.b.schule().setText(SchulSatz::S_SCHULART, schulart);
        t.b.klasse("4a", 4);
        t.b.klasse("4b", 4);
        for (const char* n : {"Zander", "Berg", "Kurz"}) {
            SchuelerSatz* s = t.b.schueler("4a", n, "Kim", "W");
            s->setText(SchuelerSatz::GEBURTSDATUM, "01022015");
            s->setText(SchuelerSatz::GEBURTSORT, "Passau");
            s->setText(SchuelerSatz::AUSBILDUNGSR, "G");
            s->setText(SchuelerSatz::RELIGION_ETHIK, "K");
            if (vierte)
                s->setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3E  1") + QLatin1String(vierte));
        }
        t.b.schueler("4b", "Adam", "Ole", "M");
        ok = t.laden() && LadeMaske(t.g, "MASKEP");
        KlLstZ::instanz(t.g); // the selection box lists 4a
        t.g.KlSchuelerPos = 1;
    }
    ~Aufbau() { KlLstZ::Entladen(t.g); }
    bool ok = false;
    Schuelerauswahl& box() { return KlLstZ::instanz(t.g)->modell(); }
};

void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class TestFSchueP : public QObject {
    Q_OBJECT
private slots:
    // A box does not show the blanks that pad its value to the field's width: what is typed
    // at the visible end (End) stays when the box is left and is stored with the pupil.
    void getipptesAmSichtbarenEndeBleibt()
    {
        struct Fall {
            int box;
            const char* gezeigt;
            const char* getippt;
            int feld;
            const char* gespeichert;
        };
        const Fall faelle[] = {
            {5, "Kim", "-Lena", SchuelerSatz::RUFNAME, "Kim-Lena"}, // a value with room left
            {3, "", "von", SchuelerSatz::VORANGESTELLT, "von"},     // an empty slot
        };
        for (const Fall& fall : faelle) {
            ScriptedDialogsGuard d;
            Aufbau a;
            QVERIFY(a.ok);
            F_SchueP f(a.t.g);
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QLineEdit* box = f.cFieldData[fall.box];
            QCOMPARE(box->text(), QString::fromUtf8(fall.gezeigt));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, QString::fromUtf8(fall.getippt));
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(box->text(), QString::fromUtf8(fall.gespeichert));
            QTest::mouseClick(f.NextButton, Qt::LeftButton);
            QCOMPARE(a.t.satz<SchuelerSatz>("DZSN.DAT", 1).wert(fall.feld), QString::fromUtf8(fall.gespeichert));
            QVERIFY(d->messages().isEmpty());
        }
    }

    void bewegenUndSpeichern()
    {
        ScriptedDialogsGuard d;
        Aufbau a;
        QVERIFY(a.ok);
        F_SchueP f(a.t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Schüler: persönliche Daten, Adreßdaten"));
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Zander"));
        QCOMPARE(f.cFieldData[8]->text(), QStringLiteral("01.02.2015"));
        QCOMPARE(f.EntSchlLbl[0]->text().trimmed(), QStringLiteral("weiblich"));
        QVERIFY(f.cFieldData[1]->isReadOnly());
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(f.VScroll1->maximum(), 3);
        QVERIFY(!f.FspA[0]->isVisible()); // not a grammar school

        QTest::mouseClick(f.PreviousButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Erster Datensatz!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Zeugnis"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Warning);

        // Typing and moving on stores the typing.
        tippen(f.cFieldData[9], "Regensburg");
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(2));
        QCOMPARE(a.t.satz<SchuelerSatz>("DZSN.DAT", 1).wert(SchuelerSatz::GEBURTSORT), QStringLiteral("Regensburg"));
        QCOMPARE(f.VScroll1->value(), 2);
        QTest::mouseClick(f.LastButton, Qt::LeftButton);
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(3));
        d->clear();
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(3));

        // Ctrl+V in a box is the previous pupil, not paste; the scroll bar moves too.
        f.cFieldData[2]->setFocus();
        QTest::keyClick(f.cFieldData[2], Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(2));
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));
        f.VScroll1->setValue(1);
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(1));
        QCOMPARE(f.cFieldData[9]->text().trimmed(), QStringLiteral("Regensburg"));
        f.menuDatenSL->trigger();
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(3));

        // A refused entry comes back to its old text; the move then stores that text.
        tippen(f.cFieldData[8], "31.02.2015");
        QTest::mouseClick(f.FirstButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().title, QStringLiteral("Eingabefehler"));
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(1));
        QCOMPARE(a.t.satz<SchuelerSatz>("DZSN.DAT", 3).text(SchuelerSatz::GEBURTSDATUM), QStringLiteral("01022015"));
        f.menuDatenSL->trigger();

        // Changing the call name changes the pupil's line in the selection box.
        tippen(f.cFieldData[5], "Mia");
        QTest::mouseClick(f.CloseButton, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(a.box().List2.zeilen.at(2), QStringLiteral("Kurz Mia"));
        QCOMPARE(a.box().List2.auswahl, 2);
    }

    void neuAbbrechenUndPflichtfelder()
    {
        ScriptedDialogsGuard d;
        Aufbau a;
        QVERIFY(a.ok);
        F_SchueP f(a.t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QByteArray vorher = a.t.bytes("DZSN.DAT");
        // The class and the family name take no typing while a pupil is edited, and look so.
        for (int i : {0, 1}) {
            QVERIFY(f.cFieldData[i]->isReadOnly());
            QCOMPARE(f.cFieldData[i]->palette().color(QPalette::Base), f.palette().color(QPalette::Window));
        }
        QVERIFY(f.palette().color(QPalette::Window) != QPalette().color(QPalette::Base));
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        QVERIFY(f.Neuanlage());
        QVERIFY(f.NewPicture->isVisible());
        QVERIFY(!f.EditPicture->isVisible());
        QVERIFY(!f.VScroll1->isVisible());
        QVERIFY(!f.cFieldData[1]->isReadOnly());
        QCOMPARE(f.cFieldData[0]->text().trimmed(), QStringLiteral("4a"));
        QVERIFY(f.cFieldData[1]->text().isEmpty());
        QVERIFY(f.cFieldData[9]->text().isEmpty());
        QCOMPARE(f.cFieldData[11]->text().trimmed(), QStringLiteral("G"));
        QVERIFY(f.cFieldData[25]->text().isEmpty());
        QCOMPARE(f.cFieldData[1]->palette().color(QPalette::Base), QColor(255, 192, 192));
        // The moves do nothing now, from the menu or its keys.
        QVERIFY(!f.menuDatenSF->isEnabled());
        QTest::keyClick(f.cFieldData[1], Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.Neuanlage());
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(1));

        // Saving with empty mandatory boxes: the message, the entry goes on.
        tippen(f.cFieldData[1], "Neu");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().title, QStringLiteral("Velto"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Critical);
        QVERIFY(d->lastMessage().text.endsWith(QStringLiteral("sind Mussfelder!")));
        QVERIFY(f.Neuanlage());

        QTest::mouseClick(f.CancelButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QVERIFY(f.VScroll1->isVisible());
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Zander"));
        QVERIFY(f.cFieldData[1]->isReadOnly());
        // A box that takes no typing looks so: the window's background, not an entry box's.
        QCOMPARE(f.cFieldData[1]->palette().color(QPalette::Base), f.palette().color(QPalette::Window));
        QCOMPARE(f.cFieldData[2]->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
        QCOMPARE(a.t.bytes("DZSN.DAT"), vorher);
    }

    void neuSpeichern()
    {
        ScriptedDialogsGuard d;
        Aufbau a;
        QVERIFY(a.ok);
        F_SchueP f(a.t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        tippen(f.cFieldData[1], "Aal");
        tippen(f.cFieldData[2], "Nina");
        tippen(f.cFieldData[5], "Nina");
        tippen(f.cFieldData[6], "W");
        tippen(f.cFieldData[8], "3.4.2015");
        tippen(f.cFieldData[9], "Linz");
        tippen(f.cFieldData[10], "4");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(d->lastMessage().icon, MsgIcon::Information);
        QVERIFY(d->lastMessage().text.startsWith(QStringLiteral("Der neuerfasste Schüler wurde am Ende")));
        // Shown at the end of 4a, the scroll bar on the last position.
        QCOMPARE(a.t.g.KlSchuelerAnz, qint16(4));
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(4));
        QCOMPARE(f.VScroll1->maximum(), 4);
        QCOMPARE(f.VScroll1->value(), 4);
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Aal"));
        QCOMPARE(f.cFieldData[8]->text(), QStringLiteral("03.04.2015"));
        const SchuelerSatz s = a.t.satz<SchuelerSatz>("DZSN.DAT", 5);
        QCOMPARE(s.wert(SchuelerSatz::FAMILIENNAME), QStringLiteral("Aal"));
        QCOMPARE(s.text(SchuelerSatz::ZEUGNISDATUM), QString(8, ' '));
        QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_EIGENEBEM1), QStringLiteral("J"));
        QCOMPARE(a.box().List2.auswahl, 3);
        // Moving back and forth works on the longer list.
        QTest::mouseClick(f.PreviousButton, Qt::LeftButton);
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Kurz"));
        f.close();
    }

    // Closing an unfinished new entry: the mandatory-box message, then the question whether to
    // discard it; "Ja" closes without the new pupil.
    void schliessenWaehrendNeuanlage()
    {
        ScriptedDialogsGuard d;
        Aufbau a;
        QVERIFY(a.ok);
        const QByteArray vorher = a.t.bytes("DZSN.DAT");
        {
            F_SchueP f(a.t.g);
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QTest::mouseClick(f.NewButton, Qt::LeftButton);
            tippen(f.cFieldData[1], "Halb");
            d->answerMessage(MsgAnswer::Ok);
            d->answerMessage(MsgAnswer::Yes);
            f.close();
            QVERIFY(!f.isVisible());
        }
        QCOMPARE(d->messages().size(), 2);
        QVERIFY(d->messages()[0].text.endsWith(QStringLiteral("sind Mussfelder!")));
        QCOMPARE(a.t.bytes("DZSN.DAT").size(), vorher.size());
    }

    void suchenAbbrechenUndNehmen()
    {
        ScriptedDialogsGuard d;
        Aufbau a;
        QVERIFY(a.ok);
        F_SchueP f(a.t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.VScroll1->setValue(2);
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));

        // In the box: another class clicked, then cancelled: the same pupil as before.
        imDialog<KlLstZ>([](KlLstZ* box) {
            QCOMPARE(box->List2->currentRow(), 1);
            box->List1->setCurrentRow(1);
            QTest::mouseClick(box->Abbrechen, Qt::LeftButton);
        });
        QTest::mouseClick(f.SeekButton, Qt::LeftButton);
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(2));
        QCOMPARE(a.t.g.KlSchuelerAnz, qint16(3));
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));
        QCOMPARE(a.box().List1.auswahl, 0);
        QCOMPARE(a.box().List2.auswahl, 1);

        // A pupil of the other class taken: shown in his class list.
        imDialog<KlLstZ>([](KlLstZ* box) {
            box->List1->setCurrentRow(1);
            box->List2->setFocus();
            QTest::keyClick(box->List2, Qt::Key_Return);
        });
        f.menuDatenSS->trigger();
        QCOMPARE(a.t.g.KlSchuelerAnz, qint16(1));
        QCOMPARE(a.t.g.KlSchuelerPos, qint16(1));
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("Adam"));
        QCOMPARE(f.VScroll1->maximum(), 1);
        f.close();
    }

    void gymnasium()
    {
        ScriptedDialogsGuard d;
        Aufbau a("GY");
        QVERIFY(a.ok);
        F_SchueP f(a.t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QVERIFY(f.Label10->isVisible());
        QVERIFY(f.FspA[3]->isVisible());
        f.FspA[1]->setChecked(true);
        f.Check1->setChecked(true);
        f.Check2->setChecked(true);
        QVERIFY(!f.Check1->isChecked());
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        const SchuelerSatz s = a.t.satz<SchuelerSatz>("DZSN.DAT", 1);
        QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_FSABGELEGT2), QStringLiteral("1"));
        QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_LRS), QStringLiteral("1"));
        QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_LEGASTHENIE), QStringLiteral("0"));
        f.close();
    }

    // A check box ticked in the window beside a code held whole on bytes 47-49 (WIK, TE): the
    // move stores flag and code at a Mittelschule or special school (the code whole in the
    // course field); at a Gymnasium or Realschule the box names the code, the record keeps
    // every byte, and only "Ja" to the question that follows lets the window go without it.
    void kennzeichenNebenGanzemKuerzel()
    {
        for (const char* schulart : {"VS", "SVS", "GY", "RS"})
            for (const char* vierte : {"WIK3", "TE04"})
                for (const bool legasthenie : {true, false}) {
                    const QString fall = QStringLiteral("%1 %2 %3").arg(QLatin1String(schulart), QLatin1String(vierte),
                                                                         legasthenie ? "Legasthenie" : "LRS");
                    ScriptedDialogsGuard d;
                    Aufbau a(schulart, vierte);
                    QVERIFY2(a.ok, qPrintable(fall));
                    F_SchueP f(a.t.g);
                    f.show();
                    QVERIFY(QTest::qWaitForWindowActive(&f));
                    const QByteArray vorher = a.t.bytes("DZSN.DAT");
                    (legasthenie ? f.Check1 : f.Check2)->setChecked(true);
                    QTest::mouseClick(f.NextButton, Qt::LeftButton);
                    const QString code = QString::fromLatin1(vierte).left(3).remove(QLatin1Char('0'));
                    const bool kursfeld = QLatin1String(schulart).endsWith(QLatin1String("VS"));
                    const bool aufBuchstabe = legasthenie || code == QLatin1String("WIK");
                    const SchuelerSatz s = a.t.satz<SchuelerSatz>("DZSN.DAT", 1);
                    if (!kursfeld && aufBuchstabe) {
                        // The refusal names the code; the question whether to discard follows.
                        QVERIFY2(a.t.bytes("DZSN.DAT") == vorher, qPrintable(fall));
                        QCOMPARE(d->messages().size(), 2);
                        QVERIFY2(d->messages()[0].text.contains(QStringLiteral("„%1“").arg(code)), qPrintable(fall));
                        QCOMPARE(d->lastMessage().buttons, MsgButtons::YesNo);
                        d->answerMessage(MsgAnswer::Ok);
                        d->answerMessage(MsgAnswer::Yes);
                    } else {
                        QVERIFY2(d->messages().isEmpty(), qPrintable(fall));
                        QCOMPARE(s.zeugnisdaten(legasthenie ? SchuelerSatz::Z_LEGASTHENIE : SchuelerSatz::Z_LRS),
                                 QStringLiteral("1"));
                        const QString feld = kursfeld ? s.text(SchuelerSatz::WAHLPFLICHTF4) : QString();
                        QCOMPARE(WpflViertesGelesen(s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL), WpflKurs(feld)).code, code);
                    }
                    f.close();
                }
    }
};

QTEST_MAIN(TestFSchueP)
#include "test_f_schuep.moc"

// The key-file editor and its search list as windows: moves, a change stored by a move, a
// changed code re-sorted so that key-text look-ups find it, a new key (cancelled, refused
// as duplicate, stored at its sorted place), delete and reuse, the search with a character
// typed, an empty key file, and a read-only key file.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "masterdata/FachDaten.h"
#include "masterdata/ui/SchlForm.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Schluessel.h"
#include "records/dienste/Zeiger.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// Ten keys: category 001 M, W; category 012 codes 0-7.
void schluessel(StammDaten& t)
{
    t.b.schluessel("001", "M", QString::fromUtf8("männlich"));
    t.b.schluessel("001", "W", "weiblich");
    for (int i = 0; i < 8; ++i)
        t.b.schluessel("012", QString::number(i), QStringLiteral("Anrede %1").arg(i));
}

void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

QList<int> index(StammDaten& t) { return StammDaten::slotsVon(t.prgBytes("SCHL.PNT")); }

} // namespace

class TestSchlForm : public QObject {
    Q_OBJECT
private slots:
    void bewegenUndAendern()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        schluessel(t);
        QVERIFY(t.ladenMitSchluesseln());
        SchlForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Schlüsselverwaltung"));
        QCOMPARE(f.cFieldData[0]->text(), QStringLiteral("001"));
        QCOMPARE(f.cFieldData[1]->text(), QStringLiteral("M"));
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);

        QTest::mouseClick(f.PreviousButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Erster Datensatz!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Schlüsseldatei"));
        QTest::mouseClick(f.LastButton, Qt::LeftButton);
        QCOMPARE(t.g.SCHL.Pos, qint16(10));
        const QByteArray dat = t.prgBytes("SCHL.DAT");
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Letzter Datensatz!"));
        QCOMPARE(t.prgBytes("SCHL.DAT"), dat);

        // Return moves on, from the last field to the first.
        f.cFieldData[2]->setFocus();
        QTest::keyClick(f.cFieldData[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.cFieldData[0]);

        // A changed text is stored by the move; a changed code is re-sorted.
        f.menuDatenSE->trigger();
        tippen(f.cFieldData[2], "maennlich");
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(t.satz<SchlSatz>("SCHL.DAT", 1, true).wert(SchlSatz::Entschluesselung), QStringLiteral("maennlich"));
        // "W" of category 001 becomes code "9" of 012: it moves behind "7".
        tippen(f.cFieldData[0], "012");
        tippen(f.cFieldData[1], "9");
        tippen(f.cFieldData[2], "Anrede 9");
        f.menuDatenSE->trigger();
        QCOMPARE(index(t), QList<int>({1, 3, 4, 5, 6, 7, 8, 9, 10, 2}));
        QString code = "9";
        SchlText(t.g, 0, code); // no mask field: category from the mask is not used here
        QCOMPARE(*SchlEintrag(t.g, 12, "9"), QStringLiteral("Anrede 9").leftJustified(30));

        // A category and code that exist already are refused (the question whether to discard
        // them, which follows, answered by its default).
        tippen(f.cFieldData[0], "012");
        tippen(f.cFieldData[1], "3");
        d->clear();
        QTest::mouseClick(f.NextButton, Qt::LeftButton);
        QCOMPARE(d->messages().size(), 2);
        QCOMPARE(d->messages()[0].text, QStringLiteral("Schluessel existiert schon!"));
        QCOMPARE(d->lastMessage().buttons, MsgButtons::YesNo);
        QCOMPARE(t.g.SCHL.Pos, qint16(1));
        tippen(f.cFieldData[0], "001");
        tippen(f.cFieldData[1], "M");
        QTest::mouseClick(f.CloseButton, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(t.satz<SchlSatz>("SCHL.DAT", 1, true).wert(SchlSatz::Schluessel), QStringLiteral("M"));
    }

    void neuLoeschenUndSuchen()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        schluessel(t);
        QVERIFY(t.ladenMitSchluesseln());
        SchlForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        // "&Neu" then "&Abbruch": nothing added, the first key shown.
        f.menuDatenSF->trigger();
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        QVERIFY(f.Neuanlage());
        QVERIFY(f.cFieldData[0]->text().isEmpty());
        QVERIFY(!f.menuDatenSV->isEnabled());
        QTest::mouseClick(f.CancelButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(t.g.SCHL.Pos, qint16(1));
        QCOMPARE(index(t).size(), 10);

        // Empty code: refused; a blank code is accepted. A duplicate is refused.
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        tippen(f.cFieldData[0], "012");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Fehler"));
        tippen(f.cFieldData[1], "5");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(d->lastMessage().text, QStringLiteral("Schluessel existiert schon!"));
        QVERIFY(f.Neuanlage());
        tippen(f.cFieldData[1], "45");
        tippen(f.cFieldData[2], "Anrede 45");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        // Between "4" and "5": slot 8.
        QCOMPARE(t.g.SCHL.Pos, qint16(8));
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("45"));
        QCOMPARE(index(t), QList<int>({1, 2, 3, 4, 5, 6, 7, 11, 8, 9, 10}));

        // The search list: line 8 selected; a character typed closes it taking nothing.
        imDialog<SchlSuchForm>([](SchlSuchForm* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Schlüssel"));
            QCOMPARE(s->Liste_Namen->count(), 11);
            QCOMPARE(s->Liste_Namen->currentRow(), 7);
            QCOMPARE(s->Liste_Namen->item(0)->text(), QStringLiteral("M      ") + QString::fromUtf8("männlich").leftJustified(30));
            s->Liste_Namen->setCurrentRow(2);
            QTest::keyClick(s->Liste_Namen, Qt::Key_A);
        });
        QTest::mouseClick(f.SeekButton, Qt::LeftButton);
        QCOMPARE(t.g.SCHL.Pos, qint16(8));
        imDialog<SchlSuchForm>([](SchlSuchForm* s) {
            s->Liste_Namen->setCurrentRow(2);
            QTest::keyClick(s->Liste_Namen, Qt::Key_Return);
        });
        QTest::mouseClick(f.SeekButton, Qt::LeftButton);
        QCOMPARE(t.g.SCHL.Pos, qint16(3));
        QCOMPARE(f.cFieldData[1]->text().trimmed(), QStringLiteral("0"));

        // Delete the key at position 3: record 3 marked, its number reused by the next key.
        d->answerMessage(MsgAnswer::Ok);
        QTest::mouseClick(f.Bef_Loeschen, Qt::LeftButton);
        QCOMPARE(t.satz<SchlSatz>("SCHL.DAT", 3, true).text(SchlSatz::Status), QStringLiteral("*"));
        QCOMPARE(index(t), QList<int>({1, 2, 4, 5, 6, 7, 11, 8, 9, 10, -3}));
        QCOMPARE(t.g.SCHL.Pos, qint16(1));
        QTest::mouseClick(f.NewButton, Qt::LeftButton);
        tippen(f.cFieldData[0], "020");
        tippen(f.cFieldData[1], "X");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QCOMPARE(index(t), QList<int>({1, 2, 4, 5, 6, 7, 11, 8, 9, 10, 3}));
        QCOMPARE(t.prgBytes("SCHL.DAT").size(), 11 * SchlSatz::Laenge);
        f.close();
    }

    // Cut and paste have no action in the key editor; copy works.
    void bearbeitenMenue()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        schluessel(t);
        QVERIFY(t.ladenMitSchluesseln());
        SchlForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QApplication::clipboard()->setText("Ablage");
        f.cFieldData[2]->setFocus();
        f.cFieldData[2]->selectAll();
        QTest::keyClick(f.cFieldData[2], Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(f.cFieldData[2]->text().trimmed(), QString::fromUtf8("männlich"));
        QTest::keyClick(f.cFieldData[2], Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(f.cFieldData[2]->text().trimmed(), QString::fromUtf8("männlich"));
        QTest::keyClick(f.cFieldData[2], Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().trimmed(), QString::fromUtf8("männlich"));
        f.close();
    }

    void leereDatei()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        QFile::remove(t.prg + "SCHL.DAT");
        QFile::remove(t.prg + "SCHL.PNT");
        QVERIFY(t.laden());
        SchlForm f(t.g);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QVERIFY(f.Neuanlage());
        tippen(f.cFieldData[0], "001");
        tippen(f.cFieldData[1], "M");
        QTest::mouseClick(f.UpdateButton, Qt::LeftButton);
        QVERIFY(f.Bearbeitungsmodus());
        QCOMPARE(index(t), QList<int>({1}));
        QVERIFY(d->messages().isEmpty());
        f.close();
    }

    void schreibgeschuetzt()
    {
        ScriptedDialogsGuard d;
        DateiFehlerInfo f;
        f.code = FehlerSchreibschutz;
        QVERIFY(!SchlDateiFehler("SCHL.DAT", f));
        QCOMPARE(d->lastMessage().text, QStringLiteral("Schlüsseldatei auf nur zum Lesen gesetzt\r\n"
                                                       "Geänderte Daten können nicht abgespeichert werden!"));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Schlüsseldatei"));
        QCOMPARE(d->lastMessage().icon, MsgIcon::Critical);
        f.code = FehlerZugriff;
        QVERIFY(!SchlDateiFehler("SCHL.DAT", f));
        QCOMPARE(d->messages().size(), 2);
        // Any other failure: the file-error box, whose Retry tries again.
        f.code = FehlerNichtBereit;
        d->answerMessage(MsgAnswer::Retry);
        QVERIFY(SchlDateiFehler("SCHL.DAT", f));
        QCOMPARE(d->lastMessage().title, QStringLiteral("Disk Error"));
    }
};

// A real read-only key file: an executable of its own (the same source built with
// SCHLFORM_SCHREIBSCHUTZ), since a user who may write anyway (root) skips it, and a skip
// marks a whole QtTest executable as skipped.
class TestSchlFormSchreibschutz : public QObject {
    Q_OBJECT
private slots:
    void schreibgeschuetzteDatei()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        schluessel(t);
        QVERIFY(t.ladenMitSchluesseln());
        const QString pfad = t.prg + "SCHL.DAT";
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        QFile probe(pfad);
        if (probe.open(QIODevice::ReadWrite)) {
            probe.close();
            QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("the user may write read-only files");
        }
        d->clear();
        SchlForm w(t.g);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        tippen(w.cFieldData[2], "anders");
        QTest::mouseClick(w.NextButton, Qt::LeftButton);
        QCOMPARE(d->messages().size(), 1);
        QCOMPARE(d->lastMessage().title, QStringLiteral("Schlüsseldatei"));
        QCOMPARE(t.g.SCHL.Pos, qint16(2)); // the window goes on
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        w.close();
    }
};

#ifdef SCHLFORM_SCHREIBSCHUTZ
QTEST_MAIN(TestSchlFormSchreibschutz)
#else
QTEST_MAIN(TestSchlForm)
#endif
#include "test_schlform.moc"

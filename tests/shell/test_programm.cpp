// What every run sets up before the main window, seen through the windows: Qt's own texts in
// German, and the key pick list that F1 and a code missing from its key list bring up in the
// pupil editor opened from the main menu; and every item of the main menu wired.
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "masterdata/FensterHilfe.h"
#include "masterdata/StammFixture.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/ui/Schlbox.h"
#include "shell/menue/Menue.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace velto;
using namespace velto::test;

class TestProgramm : public QObject {
    Q_OBJECT

    // Opens the pupil editor through the main menu on a class of one pupil and runs f in it.
    static void imSchuelerFenster(StammDaten& t, MDIZeugn& w, std::function<void(F_SchueP*)> f)
    {
        imDialog<KlLstZ>([f](KlLstZ* b) {
            imDialog<F_SchueP>([f](F_SchueP* e) {
                f(e);
                imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
                QTest::mouseClick(e->CloseButton, Qt::LeftButton);
            });
            QTest::mouseClick(b->OK, Qt::LeftButton);
        });
        QAction* a = w.menuEintrag(QStringLiteral("menuDateiSchueler"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        Q_UNUSED(t);
    }

private slots:
    void qtTexteDeutsch()
    {
        QVERIFY(QtUebersetzungLaden(*qApp));
        QLineEdit box;
        box.setText(QStringLiteral("Text"));
        std::unique_ptr<QMenu> menue(box.createStandardContextMenu());
        QStringList texte;
        for (QAction* a : menue->actions())
            texte << a->text().section(u'\t', 0, 0); // without the shortcut
        QVERIFY2(texte.contains(QStringLiteral("&Rückgängig")), qPrintable(texte.join(u'|')));
        QVERIFY2(texte.contains(QStringLiteral("Alles auswählen")), qPrintable(texte.join(u'|')));
        QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(knoepfe.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    }

    void schluesselauswahlImSchuelerfenster()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        t.b.schule().setText(SchulSatz::S_SCHULART, "VS");
        t.b.klasse("4a", 4);
        t.b.schueler("4a", "Zander", "Kim", "W");
        QVERIFY(t.laden());
        ProgrammDiensteEinrichten(t.g);
        MDIZeugn w(t.g);

        // F1 on the sex box opens the pick list with the pupil's code preselected; the entry
        // taken becomes the box's text.
        QStringList gesehen;
        imSchuelerFenster(t, w, [&](F_SchueP* e) {
            QLineEdit* geschlecht = e->cFieldData[6];
            geschlecht->setFocus();
            imDialog<Schlbox>([&](Schlbox* s) {
                gesehen << s->List1->currentItem()->text().left(1);
                s->List1->setCurrentRow(0);
                s->Command1->click();
            });
            QTest::keyClick(geschlecht, Qt::Key_F1);
            QCOMPARE(geschlecht->text(), QStringLiteral("M"));

            // A code missing from the list brings the list up instead of being dropped.
            e->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(e));
            QCOMPARE(QApplication::focusWidget(), geschlecht);
            geschlecht->selectAll();
            QTest::keyClicks(geschlecht, QStringLiteral("X"));
            imDialog<Schlbox>([&](Schlbox* s) {
                gesehen << QString::number(s->List1->count());
                s->List1->setCurrentRow(1);
                s->Command1->click();
            });
            QTest::keyClick(geschlecht, Qt::Key_Tab);
            QCOMPARE(geschlecht->text(), QStringLiteral("W"));
            QVERIFY2(d->messages().isEmpty(), qPrintable(d->lastMessage().text));
        });
        QCOMPARE(gesehen, (QStringList{"W", "2"}));
        QVERIFY(d->messages().isEmpty());
    }

    // Every window and command of the main menu is wired in the running program: nothing in
    // the menu is left showing "Diese Funktion ist noch nicht verfügbar.".
    void jederMenuepunktIstVerfuegbar()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        t.b.schule().setText(SchulSatz::S_SCHULART, "VS");
        t.b.klasse("4a", 4);
        QVERIFY(t.laden());
        ProgrammDiensteEinrichten(t.g);
        MDIZeugn w(t.g);
        QStringList fehlen;
        for (const MenuePunkt& p : MenueTabelle())
            if (!MenuePunktVerfuegbar(p))
                fehlen << p.name;
        QCOMPARE(fehlen, QStringList());
    }
};

QTEST_MAIN(TestProgramm)
#include "test_programm.moc"

#pragma once
// "Zeugnisse" -> "Erfassen/Ändern" from the main window, offscreen: the pupil chosen in the
// selection box as a click would choose it, then the entry window the dispatcher opens.
#include "../common/ModalFenster.h"
#include "app/MDIZeugn.h"
#include "masterdata/ui/KlLstZ.h"
#include "records/VlGlobal.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace velto::testing {

// Selects pupil `pos` (from 1) of `klasse` in the selection box.
inline void SchuelerWaehlen(KlLstZ* b, const QString& klasse, int pos)
{
    // Chosen afresh, as a click would: the box reads the class when its row changes.
    b->List1->setCurrentRow(-1);
    for (int i = 0; i < b->List1->count(); ++i)
        if (b->List1->item(i)->text().trimmed() == klasse)
            b->List1->setCurrentRow(i);
    // A class the box does not list (a data set copied empty, say) fails here, not on an item
    // that is not there.
    QVERIFY2(b->List1->currentItem(), qPrintable(klasse + QStringLiteral(" is not in the class list")));
    QCOMPARE(b->List1->currentItem()->text().trimmed(), klasse);
    b->List2->setCurrentRow(pos - 1);
}

// The pupil at list position `pos` of `klasse` chosen, `f` acts in the window of type W that
// opens and leaves it open; the window is then closed through its close button and the
// selection box that comes again is cancelled. Answers the window's name (empty: none came).
template <class W>
QString ImErfassungsfenster(VlGlobal& g, const QString& klasse, int pos, const std::function<void(W*)>& f)
{
    using velto::test::imDialog;
    QString geoeffnet;
    MDIZeugn w(g);
    imDialog<KlLstZ>([&](KlLstZ* b) {
        SchuelerWaehlen(b, klasse, pos);
        if (QTest::currentTestFailed())
            return; // the box is closed for the test, which ends the command
        imDialog<W>([&](W* v) {
            geoeffnet = v->objectName();
            f(v);
            imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
            QTest::mouseClick(v->template findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
        });
        QTest::mouseClick(b->OK, Qt::LeftButton);
    });
    w.befehl(QStringLiteral("menuZeugnschrAlle"));
    return geoeffnet;
}

} // namespace velto::testing

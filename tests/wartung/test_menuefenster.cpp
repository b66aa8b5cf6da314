// The windows of other parts that the main window's menu reaches once it is set up: each is
// registered under the program name its menu item routes to.
#include "platform/dialogs/ScriptedDialogs.h"
#include "shell/Register.h"
#include "shell/menue/Menue.h"
#include "app/Hauptmenue.h"

#include <QMainWindow>
#include <QtTest>

using namespace velto;

class TestMenueFenster : public QObject {
    Q_OBJECT

private slots:
    void vorhandeneFensterSindAngemeldet()
    {
        ScriptedDialogsGuard dialogs;
        VlGlobal g;
        QMainWindow w;
        HauptfensterAnschluss a;
        a.fenster = &w;
        const QStringList namen = HauptmenueEinrichten(g, a);
        for (const char* f : {"F_Schule", "F_Klassen", "F_SchueP", "SchlForm", "FaecherForm", "FspStForm", "ZgnFForm",
                              "FTexteForm", "BmEd", "KlLstZ"})
            QVERIFY2(fensterRegister().angemeldet(f), f);
        for (const char* item : {"menuDateiSchule", "menuDateiKlassen", "menuDateiSchueler", "menuDateiSchl",
                                 "menuZeugnschrFaecher", "menuZeugnschrFaecherspiegel", "menuZeugnEinstellungen",
                                 "menuZeugnschrFesteZeugnistexte", "menuZeugnTxtbearb", "menuZeugnschrAlle"}) {
            const MenuePunkt* p = MenuePunktNamens(item);
            QVERIFY2(p && MenuePunktVerfuegbar(*p), item);
        }
        for (const QString& n : namen)
            befehle().abmelden(n);
    }
};

QTEST_MAIN(TestMenueFenster)
#include "test_menuefenster.moc"

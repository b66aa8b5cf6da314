// The windows of other parts that the main window's menu reaches once it is set up: each is
// registered under the program name its menu item routes to.
#include "common/ModalFenster.h"
#include "editor/ui/F_Trng.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "reporttext/ui/BmEd.h"
#include "shell/Register.h"
#include "shell/menue/Menue.h"
#include "app/Hauptmenue.h"

#include <QListWidget>
#include <QMainWindow>
#include <QtTest>

using namespace velto;

namespace {
// The main window's menu set up on a fresh state; its commands unregistered at the end.
struct Hauptmenue {
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    QMainWindow w;
    QStringList namen;
    Hauptmenue()
    {
        HauptfensterAnschluss a;
        a.fenster = &w;
        namen = HauptmenueEinrichten(g, a);
    }
    ~Hauptmenue()
    {
        for (const QString& n : namen)
            befehle().abmelden(n);
    }
};
} // namespace

class TestMenueFenster : public QObject {
    Q_OBJECT

private slots:
    void vorhandeneFensterSindAngemeldet()
    {
        Hauptmenue m;
        for (const char* f : {"F_Schule", "F_Klassen", "F_SchueP", "SchlForm", "FaecherForm", "FspStForm", "ZgnFForm",
                              "FTexteForm", "BmEd", "KlLstZ"})
            QVERIFY2(fensterRegister().angemeldet(f), f);
        for (const char* item : {"menuDateiSchule", "menuDateiKlassen", "menuDateiSchueler", "menuDateiSchl",
                                 "menuZeugnschrFaecher", "menuZeugnschrFaecherspiegel", "menuZeugnEinstellungen",
                                 "menuZeugnschrFesteZeugnistexte", "menuZeugnTxtbearb", "menuZeugnschrAlle"}) {
            const MenuePunkt* p = MenuePunktNamens(item);
            QVERIFY2(p && MenuePunktVerfuegbar(*p), item);
        }
    }

    // The text-module editor lies below the dictionary editor: the main menu hands it the
    // dictionary editor that its "&Trenndatei" opens.
    void textbausteinEditorOeffnetTrenndatei()
    {
        Hauptmenue m;
        QVERIFY(BmEd::trennEditor());
        QStringList fehlend;
        velto::test::imDialog<F_Trng>([&](F_Trng* t) {
            for (int i = 0; i < t->List2->count(); ++i)
                fehlend << t->List2->item(i)->text();
            t->close();
        });
        BmEd::trennEditor()(m.g, &m.w, {QStringLiteral("Wort")});
        QCOMPARE(fehlend, QStringList{QStringLiteral("Wort")});
    }
};

QTEST_MAIN(TestMenueFenster)
#include "test_menuefenster.moc"

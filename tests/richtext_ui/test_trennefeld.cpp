// Hyphenation of a remark field through the control: the field is locked meanwhile (no change
// notification for the hyphens), the lock is given back as it was, the caret goes to 0.
#include "editor/ui/TrenneFeld.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/ui/TextControl.h"
#include "trenn/TrennDaten.h"

#include <QSignalSpy>
#include <QTest>

using namespace velto;
using namespace velto::testing;
using richtext::TextControl;

class TrenneFeldTest : public QObject {
    Q_OBJECT

private slots:
    void trenntImGesperrtenFeld()
    {
        ScriptedDialogsGuard dialoge;
        TrennDaten d;
        d.wort(QStringLiteral("Zeugnisse"), QStringLiteral("Zeug-nis-se"));
        QVERIFY(d.schreiben());

        TextControl feld;
        feld.setPapierBreite(6 * richtext::TwipsPerCm);
        const QString text = QStringLiteral("Die Klasse bekommt a Zeugnisse am Ende des Jahres.");
        feld.setText(text);
        feld.setSelStart(10);
        QSignalSpy aenderung(&feld, &TextControl::Aenderung);
        QCOMPARE(TrenneText(d.g, feld), 1);
        QCOMPARE(feld.text(), QStringLiteral("Die Klasse bekommt a Zeugnis\x1fse am Ende des Jahres."));
        QCOMPARE(aenderung.count(), 0);
        QVERIFY(!feld.Sperre());
        QCOMPARE(feld.SelStart(), 0);
        QCOMPARE(feld.SelLength(), 0);
        // A lock set by the caller stays; a second run changes nothing.
        feld.setSperre(true);
        QCOMPARE(TrenneText(d.g, feld), 0);
        QVERIFY(feld.Sperre());
    }
};

QTEST_MAIN(TrenneFeldTest)
#include "test_trennefeld.moc"

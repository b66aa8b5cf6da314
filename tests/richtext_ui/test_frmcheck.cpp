// The spelling-check dialog over a remark field: a misspelt word with suggestions, change,
// change all, ignore all and cancel; words in capitals pass; no checker on the computer.
#include "common/ModalFenster.h"
#include "editor/ui/frmCheck.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace velto;
using namespace velto::test;
using richtext::TextControl;

namespace {

// Rejects the words of a list (with punctuation around them) and offers fixed suggestions.
class Pruefer : public spell::SpellChecker {
public:
    // Core words the checker rejects; a word is compared after kern strips its punctuation.
    QSet<QString> falsch;
    QHash<QString, QStringList> vorschlaege;
    // Every word handed to check, as given and punctuation included, so a test can see which words
    // were never checked.
    QStringList geprueft;

    // Strips characters that are neither letter nor digit from both ends, so "(Schlus)" gives
    // "Schlus" and "Fehlr," gives "Fehlr"; a word of punctuation only becomes empty.
    static QString kern(QString w)
    {
        while (!w.isEmpty() && !w.front().isLetterOrNumber())
            w.remove(0, 1);
        while (!w.isEmpty() && !w.back().isLetterOrNumber())
            w.chop(1);
        return w;
    }
    bool check(const QString& w) override
    {
        geprueft << w;
        return !falsch.contains(kern(w));
    }
    // Looks up the word as given, not its core, so "(Schlus" finds no entry and gets the empty
    // list QHash::value returns.
    QStringList suggest(const QString& w) override { return vorschlaege.value(w); }
};

QStringList zeilen(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

class FrmCheckTest : public QObject {
    Q_OBJECT

private slots:
    void fehlerAendernAlleAendernAlleIgnorieren()
    {
        ScriptedDialogsGuard dialoge;
        Pruefer p;
        p.falsch = {QStringLiteral("Fehlr"), QStringLiteral("Wortt"), QStringLiteral("Schlus"), QStringLiteral("ABCX"),
                    QStringLiteral("Nochml")};
        p.vorschlaege.insert(QStringLiteral("Fehlr"), {QStringLiteral("Fehler"), QStringLiteral("Fehl")});
        p.vorschlaege.insert(QStringLiteral("Wortt"), {QStringLiteral("Wort"), QStringLiteral("Worte")});

        QWidget fenster;
        TextControl feld(&fenster);
        feld.setText(QStringLiteral("Ein Fehlr, ABCX und\nnoch ein Fehlr. Das Wortt (Schlus) und Nochml Schlus"));
        // The caller's lock is set before the dialog opens; the test later checks that the dialog
        // leaves it on.
        feld.setSperre(true);
        frmCheck d(&fenster, feld, QStringLiteral("Sozialverhalten"), &p);
        QCOMPARE(d.windowTitle(), QStringLiteral("Sozialverhalten"));
        QCOMPARE(d.lblProgress->text(), QStringLiteral("0%"));
        QVERIFY(!d.cmdReady->isEnabled());
        QCOMPARE(d.fraCheck->title(), QStringLiteral("nicht im Wörterbuch"));
        QCOMPARE(d.fraSuggestion->title(), QStringLiteral("Vorschläge"));
        d.show();
        // The check starts only once the dialog is shown, so this waits on the event loop for it.
        QTRY_VERIFY(d.CheckStarted);

        // The first rejected word, without its comma, selected in the field.
        QVERIFY(!feld.AuswahlVerbergen());
        QCOMPARE(d.txtWrongWord->text(), QStringLiteral("Fehlr"));
        QCOMPARE(zeilen(d.lstSuggestions), (QStringList{QStringLiteral("Fehler"), QStringLiteral("Fehl")}));
        QCOMPARE(d.txtNewWord->text(), QStringLiteral("Fehler"));
        // "Ein " is four characters, so the word starts at 4, and the selection stops before the
        // comma.
        QCOMPARE(feld.SelStart(), 4);
        QCOMPARE(feld.SelText(), QStringLiteral("Fehlr"));
        // The word in capitals was checked by nobody.
        QVERIFY(!p.geprueft.contains(QStringLiteral("ABCX,")));
        QVERIFY(!p.geprueft.contains(QStringLiteral("ABCX")));

        // "Alle ändern": here and, without a question, in the later place.
        d.cmdChange[1]->click();
        QCOMPARE(d.txtWrongWord->text(), QStringLiteral("Wortt"));
        QCOMPARE(feld.text(),
                 QStringLiteral("Ein Fehler, ABCX und\nnoch ein Fehler. Das Wortt (Schlus) und Nochml Schlus"));
        QCOMPARE(feld.SelText(), QStringLiteral("Wortt"));
        QVERIFY(feld.Sperre()); // the lock of the caller stays

        // A click on a suggestion puts it into the box; "Ändern" takes the box.
        QListWidgetItem* zweite = d.lstSuggestions->item(1);
        // Clicks the centre of the second item's rectangle inside the viewport, as a user would.
        QTest::mouseClick(d.lstSuggestions->viewport(), Qt::LeftButton, {},
                          d.lstSuggestions->visualItemRect(zweite).center());
        QCOMPARE(d.txtNewWord->text(), QStringLiteral("Worte"));
        d.cmdChange[0]->click();
        QVERIFY(feld.text().contains(QStringLiteral("Das Worte (Schlus)")));

        // No suggestion: one line saying so, an empty box.
        QCOMPARE(d.txtWrongWord->text(), QStringLiteral("(Schlus"));
        QCOMPARE(zeilen(d.lstSuggestions), QStringList{QStringLiteral("keine Vorschläge gefunden")});
        QCOMPARE(d.txtNewWord->text(), QString());
        QCOMPARE(feld.SelText(), QStringLiteral("(Schlus"));
        // "Alle ignorieren" on "(Schlus" matches only that exact form, so the bare "Schlus" at the
        // end is still asked.
        d.cmdIgnore[1]->click();

        // The next one is asked; an ignored word is not asked again in this field, but only
        // as the whole word it was.
        QCOMPARE(d.txtWrongWord->text(), QStringLiteral("Nochml"));
        d.cmdIgnore[0]->click();
        QCOMPARE(d.txtWrongWord->text(), QStringLiteral("Schlus"));
        // The last "Schlus" closes the text and has six letters, so its start is the length minus
        // 6.
        QCOMPARE(feld.SelStart(), int(feld.text().size()) - 6);
        d.cmdIgnore[0]->click();
        QVERIFY(d.fertig());
        QCOMPARE(d.ProgBar->value(), d.ProgBar->maximum());
        QCOMPARE(d.lblProgress->text(), QStringLiteral("100 %"));
        QVERIFY(d.cmdReady->isEnabled());
        // The dialog closes itself after finishing, so this waits for the close.
        QTRY_VERIFY(!d.isVisible());
        QVERIFY(!d.abgebrochen());
        QCOMPARE(feld.text(),
                 QStringLiteral("Ein Fehler, ABCX und\nnoch ein Fehler. Das Worte (Schlus) und Nochml Schlus"));
        // No message box or question was shown during the whole run.
        QVERIFY(dialoge->calls.isEmpty());
    }

    void abbrechenSetztAbbruchUndSchliesst()
    {
        Pruefer p;
        p.falsch = {QStringLiteral("Fehlr"), QStringLiteral("Wortt")};
        QWidget fenster;
        TextControl feld(&fenster);
        feld.setText(QStringLiteral("Ein Fehlr und ein Wortt."));
        // RCheck takes the globally set checker; it is reset afterwards so later tests run without
        // one.
        spell::setChecker(&p);
        bool gefragt = false;
        // RCheck blocks until its dialog ends, so the waiting and the cancel click run in this
        // handler, which is given the open dialog.
        imDialog<frmCheck>([&](frmCheck* d) {
            QTRY_COMPARE(d->txtWrongWord->text(), QStringLiteral("Fehlr"));
            gefragt = true;
            d->cmdAbort->click();
        });
        qint16 abbruch = 0;
        frmCheck::RCheck(&fenster, feld, QStringLiteral("Bemerkung"), abbruch);
        spell::setChecker(nullptr);
        QVERIFY(gefragt);
        // Cancel reports -1 and leaves the field text untouched.
        QCOMPARE(abbruch, qint16(-1));
        QCOMPARE(feld.text(), QStringLiteral("Ein Fehlr und ein Wortt."));
    }

    void allesRichtigSchliesstVonSelbst()
    {
        qint16 abbruch = 0;
        Pruefer p;
        QWidget fenster;
        TextControl feld(&fenster);
        feld.setText(QStringLiteral("Alles richtig geschrieben."));
        spell::setChecker(&p);
        frmCheck::RCheck(&fenster, feld, QStringLiteral("Bemerkung"), abbruch);
        spell::setChecker(nullptr);
        QCOMPARE(abbruch, qint16(0));
        // With nothing rejected the dialog finishes on its own: each of the three words is checked
        // once and the cancel flag stays 0.
        QCOMPARE(p.geprueft.size(), 3);
    }

    void ohnePrueferMeldungUndKeinWort()
    {
        ScriptedDialogsGuard dialoge;
        QWidget fenster;
        TextControl feld(&fenster);
        feld.setText(QStringLiteral("Fehlr"));
        // With no checker, CheckText is called directly without showing the dialog; it must end at
        // once with one information message.
        frmCheck d(&fenster, feld, QStringLiteral("Bemerkung"), nullptr);
        d.CheckText();
        QVERIFY(d.fertig());
        QCOMPARE(dialoge->messages().size(), 1);
        QCOMPARE(dialoge->lastMessage().text, spell::missingDictionaryText());
        QVERIFY(dialoge->lastMessage().text.contains(QStringLiteral("hunspell-de-de")));
        QCOMPARE(dialoge->lastMessage().title, QStringLiteral("Rechtschreibprüfung"));
        QCOMPARE(dialoge->lastMessage().icon, MsgIcon::Information);
        // The parent window is enabled again after the message.
        QVERIFY(fenster.isEnabled());
        QCOMPARE(feld.text(), QStringLiteral("Fehlr"));
    }
};

QTEST_MAIN(FrmCheckTest)
#include "test_frmcheck.moc"

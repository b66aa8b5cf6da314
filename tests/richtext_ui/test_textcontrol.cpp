// The rich-text control: positions and selection over paragraph breaks, search both ways,
// insertion in the surrounding format, undo kinds, keys stopped by a handler, rich copy and
// paste between two controls, fields through the control, the "mixed" answers, the lock, the
// shared formatting bar, the dialogs, and a shown, zoomed and printed two-page document.
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/ui/Dialoge.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/richtext/ui/Zwischenablage.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <functional>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace velto;
using namespace velto::richtext;

namespace {

int pdfSeiten(const QByteArray& pdf)
{
    static const QRegularExpression seite(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(seite));
}

// Selects [start, start + length).
void waehle(TextControl& c, int start, int length)
{
    c.setSelStart(start);
    c.setSelLength(length);
}

void fett(TextControl& c, int start, int length)
{
    waehle(c, start, length);
    c.setAuswahlFormatieren(true);
    c.setSchriftFett(1);
}

} // namespace

class TextControlTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void positionenUndAuswahlMitAbsatzwechseln()
    {
        TextControl c;
        c.setText(QStringLiteral("Erste Zeile\r\nZweite\rDritte\nVierte"));
        QCOMPARE(c.text(), QStringLiteral("Erste Zeile\nZweite\nDritte\nVierte"));
        QCOMPARE(c.text().size(), 32);

        waehle(c, 12, 6);
        QCOMPARE(c.SelText(), QStringLiteral("Zweite"));
        waehle(c, 11, 1);
        QCOMPARE(c.SelText(), QStringLiteral("\n"));
        waehle(c, 16, 6);
        QCOMPARE(c.SelText(), QStringLiteral("te\nDri"));

        // -1 and values past the end put the caret at the end; read back it is the length.
        c.setSelStart(-1);
        QCOMPARE(c.SelStart(), 32);
        c.setSelStart(100000);
        QCOMPARE(c.SelStart(), 32);
        QCOMPARE(c.SelLength(), 0);
        // -1 selects to the end; a longer length is kept within the text.
        c.setSelStart(26);
        c.setSelLength(-1);
        QCOMPARE(c.SelText(), QStringLiteral("Vierte"));
        c.setSelStart(20);
        c.setSelLength(500);
        QCOMPARE(c.SelLength(), 12);

        // Inserted breaks of any kind are one character each; the caret stands behind them.
        c.setSelStart(5);
        c.setSelText(QStringLiteral("\r\nX\rY\n"));
        QCOMPARE(c.text().left(12), QStringLiteral("Erste\nX\nY\n Z"));
        QCOMPARE(c.SelStart(), 10);
        QCOMPARE(c.SelLength(), 0);

        // The optional hyphen keeps its code and its place.
        c.setText(QStringLiteral("Zeug\x1fnisse"));
        QCOMPARE(c.text().size(), 10);
        QCOMPARE(c.text().at(4).unicode(), 31);
        waehle(c, 4, 1);
        QCOMPARE(c.SelText(), QString(QChar(31)));

        // Caret by page, line and column and back.
        c.setText(QStringLiteral("eins\nzwei\ndrei"));
        c.setSelStart(7);
        const auto plc = c.EingabePosition();
        QCOMPARE(plc[0], 1);
        QCOMPARE(plc[1], 2);
        QCOMPARE(plc[2], 2);
        c.setEingabePosition({1, 3, 1});
        QCOMPARE(c.SelStart(), 11);
    }

    // Pasted or inserted text that would make the document too long for its layout is
    // refused with the reason, in rich and in plain form; the text stays as it was.
    void zuLangerTextWirdMitGrundAbgewiesen()
    {
        ScriptedDialogsGuard dialoge;
        TextControl c;
        c.setText(QStringLiteral("kurz"));
        QByteArray rtf = "{\\rtf1\\ansi\\fs24 ";
        for (int i = 0; i < 40000; ++i)
            rtf += "Wort\\par\n";
        rtf += '}';
        const QString plain = QStringLiteral("Wort\n").repeated(40000);

        struct Fall {
            const char* name;
            bool rich;
        };
        for (const Fall& fall : {Fall{"RTF mit Text", true}, Fall{"nur Text", false}}) {
            dialoge->clear();
            auto* mime = new QMimeData;
            if (fall.rich)
                mime->setData(QStringLiteral("text/rtf"), rtf);
            mime->setText(plain);
            QGuiApplication::clipboard()->setMimeData(mime);
            c.setSelStart(2);
            c.Clip(3);
            QVERIFY2(c.text() == QStringLiteral("kurz"), fall.name);
            const auto meldungen = dialoge->messages();
            QVERIFY2(meldungen.size() == 1, fall.name);
            QVERIFY2(meldungen.first().text.startsWith(QStringLiteral("Der Text ist zu lang")), fall.name);
        }

        // At the caret through the program: the reason comes back, nothing is shown.
        dialoge->clear();
        const Result r = c.DatenLaden(rtf, FormatRtf, true);
        QVERIFY(!r.ok);
        QVERIFY(r.error.startsWith(QStringLiteral("Der Text ist zu lang")));
        QCOMPARE(c.text(), QStringLiteral("kurz"));
        QVERIFY(dialoge->messages().isEmpty());
    }

    // Text dragged over from another program and dropped as a move: the other program deletes
    // its text only when the drop was taken. A second control stands in for that program; it
    // acts on the drop's answer as a drag source does.
    void abgewiesenesAblegenIstKeinVerschieben()
    {
        ScriptedDialogsGuard dialoge;
        struct Fall {
            const char* name;
            QString text;
            bool genommen;
        };
        const Fall faelle[] = {
            {"kurz", QStringLiteral("dazu"), true},
            {"zu lang", QStringLiteral("Wort\n").repeated(40000), false},
        };
        for (const Fall& fall : faelle) {
            dialoge->clear();
            TextControl ziel;
            ziel.resize(400, 200);
            ziel.setText(QStringLiteral("kurz"));
            TextControl quelle;
            quelle.setText(fall.text);
            waehle(quelle, 0, quelle.text().size());
            auto* daten = new QMimeData;
            daten->setText(quelle.SelText());
            // Shift: the user moves the text. The drag enters the control first, as Qt
            // delivers a drop only where a drag was taken in.
            QDragEnterEvent hinein(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, daten, Qt::LeftButton, Qt::ShiftModifier);
            QApplication::sendEvent(ziel.viewport(), &hinein);
            QVERIFY2(hinein.isAccepted(), fall.name);
            QDropEvent ablegen(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, daten, Qt::LeftButton, Qt::ShiftModifier);
            QCOMPARE(ablegen.proposedAction(), Qt::MoveAction);
            QApplication::sendEvent(ziel.viewport(), &ablegen);
            const bool verschoben = ablegen.isAccepted() && ablegen.dropAction() == Qt::MoveAction;
            if (verschoben)
                quelle.setSelText(QString());
            QVERIFY2(verschoben == fall.genommen, fall.name);
            QVERIFY2(quelle.text().isEmpty() == fall.genommen, fall.name);
            QVERIFY2(ziel.text().contains(QStringLiteral("dazu")) == fall.genommen, fall.name);
            QVERIFY2(ziel.text().size() < 40, fall.name);
            // The refusal was shown with its reason.
            QVERIFY2(dialoge->messages().size() == (fall.genommen ? 0 : 1), fall.name);
            delete daten;
        }
    }

    void suchenInBeideRichtungen()
    {
        TextControl c;
        c.setText(QStringLiteral("Text am Anfang, Text\nin der Mitte, Text am Ende"));
        // A match at the very start is position 0, not "not found".
        QCOMPARE(c.Suchen(QStringLiteral("Text"), 0, 16), 0);
        QCOMPARE(c.SelStart(), 0);
        QCOMPARE(c.SelLength(), 4);
        QCOMPARE(c.Suchen(QStringLiteral("Text"), 1, 16), 16);
        QCOMPARE(c.SelText(), QStringLiteral("Text"));
        // From the caret (-1): on behind the selected match.
        QCOMPARE(c.Suchen(QStringLiteral("Text"), -1, 16), 35);
        QCOMPARE(c.Suchen(QStringLiteral("Text"), -1, 16), -1);
        QCOMPARE(c.SelStart(), 35); // no match: the selection stays
        // Backwards: the last match that begins before the start.
        const int ende = c.text().size();
        QCOMPARE(c.Suchen(QStringLiteral("Text"), ende, 17), 35);
        QCOMPARE(c.Suchen(QStringLiteral("Text"), 35, 17), 16);
        QCOMPARE(c.Suchen(QStringLiteral("Text"), 16, 17), 0);
        QCOMPARE(c.SelStart(), 0);
        QCOMPARE(c.Suchen(QStringLiteral("Text"), 0, 17), -1);
        // A line feed is found like any character.
        QCOMPARE(c.Suchen(QStringLiteral("\n"), ende, 17), 20);
        QCOMPARE(c.Suchen(QStringLiteral("\n"), 0, 16), 20);
        // Case is ignored unless asked for.
        QCOMPARE(c.Suchen(QStringLiteral("text"), 0, 16), 0);
        QCOMPARE(c.Suchen(QStringLiteral("text"), 0, 16 | suche::GrossKlein), -1);
        QCOMPARE(c.Suchen(QString(), 0, 16), -1);
    }

    void selTextBehaeltDasUmgebendeFormat()
    {
        TextControl c;
        c.setText(QStringLiteral("vorher mitte nachher"));
        waehle(c, 7, 5);
        c.setAuswahlFormatieren(true);
        c.setSchriftName(QStringLiteral("Times New Roman"));
        c.setSchriftGroesse(14);
        c.setSchriftFett(1);

        // Typed into the formatted word: it takes that format.
        c.setSelStart(9);
        c.setSelText(QStringLiteral("XYZ"));
        QCOMPARE(c.text(), QStringLiteral("vorher miXYZtte nachher"));
        QCOMPARE(c.SelStart(), 12);
        waehle(c, 9, 3);
        QCOMPARE(c.SchriftName(), QStringLiteral("Times New Roman"));
        QCOMPARE(c.SchriftGroesse(), 14.0);
        QCOMPARE(c.SchriftFett(), 1);

        // Replacing a selection takes the format of its first character.
        waehle(c, 7, 8);
        c.setSelText(QStringLiteral("neu"));
        waehle(c, 7, 3);
        QCOMPARE(c.SchriftFett(), 1);
        QCOMPARE(c.SchriftName(), QStringLiteral("Times New Roman"));

        // At the start of plain text: plain.
        c.setSelStart(0);
        c.setSelText(QStringLiteral(">"));
        waehle(c, 0, 1);
        QCOMPARE(c.SchriftFett(), 0);
        QCOMPARE(c.SchriftName(), QStringLiteral("Arial"));

        // With the whole text formatted (AuswahlFormatieren off) before the text is set, the
        // new text has that font, as remark fields are filled.
        TextControl feld;
        feld.setAuswahlFormatieren(false);
        feld.setSchriftName(QStringLiteral("Courier New"));
        feld.setSchriftGroesse(10);
        feld.setText(QStringLiteral(" -/-"));
        waehle(feld, 0, 4);
        QCOMPARE(feld.SchriftName(), QStringLiteral("Courier New"));
        QCOMPARE(feld.SchriftGroesse(), 10.0);
    }

    void undoArtenNachTippenLoeschenFormatieren()
    {
        TextControl c;
        c.setText(QStringLiteral("Hallo"));
        QCOMPARE(c.UndoArt(), 0);
        QCOMPARE(c.RedoArt(), 0);
        c.setSelStart(-1);

        // Typing: one step for the whole word.
        QTest::keyClicks(&c, QStringLiteral(" Welt"));
        QCOMPARE(c.text(), QStringLiteral("Hallo Welt"));
        QCOMPARE(c.UndoArt(), 1);
        QCOMPARE(UndoText(c.UndoArt()), QStringLiteral("Rückgängig: Einfügen Text"));

        // Deleting: Backspace twice is one step.
        QTest::keyClick(&c, Qt::Key_Backspace);
        QTest::keyClick(&c, Qt::Key_Backspace);
        QCOMPARE(c.text(), QStringLiteral("Hallo We"));
        QCOMPARE(c.UndoArt(), 2);

        // Formatting.
        fett(c, 0, 5);
        QCOMPARE(c.UndoArt(), 3);
        QCOMPARE(UndoText(3), QStringLiteral("Rückgängig: Formatieren Text"));

        c.Undo();
        QCOMPARE(c.SchriftFett(), 0);
        QCOMPARE(c.RedoArt(), 12);
        QCOMPARE(RedoText(c.RedoArt()), QStringLiteral("Wiederholen: Formatieren Text"));
        QCOMPARE(c.UndoArt(), 2);
        c.Undo();
        QCOMPARE(c.text(), QStringLiteral("Hallo Welt"));
        QCOMPARE(c.RedoArt(), 11);
        QCOMPARE(c.UndoArt(), 1);
        c.Undo();
        QCOMPARE(c.text(), QStringLiteral("Hallo"));
        QCOMPARE(c.UndoArt(), 0);
        QCOMPARE(c.RedoArt(), 10);
        QCOMPARE(UndoText(c.UndoArt()), QStringLiteral("Rückgängig: nicht möglich"));

        c.Redo();
        QCOMPARE(c.text(), QStringLiteral("Hallo Welt"));
        QCOMPARE(c.UndoArt(), 1);
        QCOMPARE(c.RedoArt(), 11);
        // A new change drops what could be redone.
        c.setSelStart(0);
        c.setSelText(QStringLiteral("X"));
        QCOMPARE(c.RedoArt(), 0);
        QCOMPARE(c.UndoArt(), 1);
        // Two insertions by the program are two steps, even where they touch.
        c.setSelText(QStringLiteral("Y"));
        c.Undo();
        QCOMPARE(c.text(), QStringLiteral("XHallo Welt"));
        // The caret moved between two typed words: two steps.
        c.setSelStart(-1);
        QTest::keyClicks(&c, QStringLiteral("a"));
        c.setSelStart(0);
        QTest::keyClicks(&c, QStringLiteral("b"));
        c.Undo();
        QCOMPARE(c.text(), QStringLiteral("XHallo Welta"));

        // A change made past the control (on its document) ends the history it cannot follow.
        c.dokument().body().replaceRange(0, 1, QStringLiteral("Z"));
        QCOMPARE(c.UndoArt(), 0);
        c.Undo();
        QCOMPARE(c.text(), QStringLiteral("ZHallo Welta"));
        // Setting the text starts a new history.
        c.setText(QStringLiteral("neu"));
        QCOMPARE(c.UndoArt(), 0);
    }

    // Undo takes typing back a word at a time, and what was typed after a pause on its own;
    // Ctrl+Y redoes.
    void undoJeWortUndPause()
    {
        TextControl c;
        c.show();
        c.setFocus();
        QTest::keyClicks(&c, QStringLiteral("Er hilft gern"));
        QTest::keyClick(&c, Qt::Key_Return);
        QTest::keyClicks(&c, QStringLiteral("Sie"));
        QCOMPARE(c.text(), QStringLiteral("Er hilft gern\nSie"));
        QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("Er hilft gern"));
        QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("Er hilft"));
        QTest::keyClick(&c, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("Er hilft gern"));
        QTest::keyClick(&c, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("Er hilft gern\nSie"));
        QTest::keyClick(&c, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("Er hilft gern\nSie"));

        // A pause in the middle of a word ends the step.
        c.setText(QString());
        QTest::keyClicks(&c, QStringLiteral("Aus"));
        QTest::qWait(1700);
        QTest::keyClicks(&c, QStringLiteral("dauer"));
        QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("Aus"));
    }

    // In a field of a form Tab moves the focus on and Shift+Tab back; nothing is typed.
    void tabWechseltFeld()
    {
        QWidget fenster;
        auto* vor = new QLineEdit(&fenster);
        auto* c = new TextControl(&fenster);
        auto* nach = new QLineEdit(&fenster);
        c->setTabWechseltFeld(true);
        c->setText(QStringLiteral("Text"));
        fenster.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), nach);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), vor);
        QCOMPARE(c->text(), QStringLiteral("Text"));
        QCOMPARE(c->FokusGrund(), Qt::BacktabFocusReason);
    }

    void undoTexteFuerUnbekannteCodes()
    {
        QCOMPARE(UndoText(10), QString());
        QCOMPARE(RedoText(1), QString());
        QCOMPARE(UndoText(-1), QString());
        QCOMPARE(RedoText(99), QString());
        QCOMPARE(UndoText(28), QStringLiteral("Rückgängig: Schriftzeichen fomatieren"));
        QCOMPARE(RedoText(28), QStringLiteral("Wiederholen: Schriftzeichen formatieren"));
        QCOMPARE(RedoText(0), QStringLiteral("Wiederholen: nicht möglich"));
    }

    void verschluckteTaste()
    {
        TextControl c;
        c.setText(QStringLiteral("abc"));
        c.setSelStart(-1);
        QList<std::pair<int, int>> gesehen;
        connect(&c, &TextControl::TasteGedrueckt, this, [&](int& taste, int umschalt) {
            if (taste != taste::Shift && taste != taste::Control && taste != taste::Alt)
                gesehen.append({taste, umschalt});
            if (taste == 'Q' || taste == taste::F1 || (taste == taste::Return && (umschalt & umschalt::Ctrl)))
                taste = 0;
        });
        QTest::keyClick(&c, Qt::Key_Q);
        QCOMPARE(c.text(), QStringLiteral("abc"));
        QTest::keyClick(&c, Qt::Key_F1);
        QTest::keyClick(&c, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(c.text(), QStringLiteral("abc"));
        QTest::keyClick(&c, 'D', Qt::ShiftModifier);
        QCOMPARE(c.text(), QStringLiteral("abcD"));
        QCOMPARE(gesehen.at(0), std::make_pair(int('Q'), 0));
        QCOMPARE(gesehen.at(1), std::make_pair(112, 0));
        QCOMPARE(gesehen.at(2), std::make_pair(13, 2));
        QCOMPARE(gesehen.at(3), std::make_pair(int('D'), 1));

        // Key press: 0 stops the character, another code types that one instead.
        connect(&c, &TextControl::ZeichenGedrueckt, this, [](int& zeichen) {
            if (zeichen == '#')
                zeichen = 0;
            else if (zeichen == 'x')
                zeichen = 'X';
        });
        QTest::keyClicks(&c, QStringLiteral("#x"));
        QCOMPARE(c.text(), QStringLiteral("abcDX"));

        // The clipboard keys of a remark field: plain text, and the control never gets the key.
        connect(&c, &TextControl::TasteGedrueckt, this, [&](int& taste, int umschalt) {
            HandleClipboardKeys(c, taste, umschalt);
        });
        waehle(c, 0, 3);
        QTest::keyClick(&c, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
        c.setSelStart(-1);
        QTest::keyClick(&c, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(c.text(), QStringLiteral("abcDXabc"));
        waehle(c, 0, 3);
        QTest::keyClick(&c, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(c.text(), QStringLiteral("DXabc"));
        // Alt+Ins does nothing.
        int taste = taste::Insert;
        HandleClipboardKeys(c, taste, umschalt::Alt);
        QCOMPARE(taste, int(taste::Insert));
    }

    void zwischenablageNurText()
    {
        TextControl c;
        c.setText(QStringLiteral("abc"));
        // Nothing selected: the clipboard gets an empty text.
        QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
        c.setSelStart(1);
        CopySelection(&c);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        // An image only: the field stays, the key is still taken.
        QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_RGB32));
        int taste = 'V';
        HandleClipboardKeys(c, taste, umschalt::Ctrl);
        QCOMPARE(taste, 0);
        QCOMPARE(c.text(), QStringLiteral("abc"));
        QVERIFY(!c.KannEinfuegen());
        // A text box always takes the clipboard: without text its selection goes.
        QLineEdit box(QStringLiteral("12345"));
        box.setSelection(1, 2);
        PasteText(&box);
        QCOMPARE(box.text(), QStringLiteral("145"));
        QWidget anderes;
        PasteText(&anderes); // left alone
    }

    // What a paste into a remark field brings, as the clipboard holds it: plain text as it is;
    // RTF alone (a word processor's copy without plain text) by its text, in the formatting of
    // the place; a line spacing below single where it goes becomes single, other spacings stay.
    void einfuegenNachAblage()
    {
        struct Fall {
            const char* was;
            std::function<QMimeData*()> ablage;
            int abstandVorher;
            QString erwartet;
            int abstandNachher;
        };
        auto nurRtf = [] {
            auto* m = new QMimeData;
            m->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b fett} und mehr}"));
            return m;
        };
        auto text = [] {
            auto* m = new QMimeData;
            m->setText(QStringLiteral("neu"));
            return m;
        };
        auto kaputt = [] {
            auto* m = new QMimeData;
            m->setData(QStringLiteral("text/rtf"), QByteArray("kein RTF"));
            return m;
        };
        const Fall faelle[] = {
            {"text, single", text, 100, QStringLiteral("abneuc"), 100},
            {"text, 80 becomes single", text, 80, QStringLiteral("abneuc"), 100},
            {"text, 150 stays", text, 150, QStringLiteral("abneuc"), 150},
            {"RTF only", nurRtf, 100, QStringLiteral("abfett und mehrc"), 100},
            {"RTF only, 50 becomes single", nurRtf, 50, QStringLiteral("abfett und mehrc"), 100},
            {"not RTF: nothing", kaputt, 80, QStringLiteral("abc"), 80},
        };
        for (const Fall& f : faelle) {
            TextControl c;
            c.setText(QStringLiteral("abc"));
            c.setSelStart(0);
            c.setSelLength(-1);
            c.setLineSpacing(f.abstandVorher);
            c.setSelStart(2);
            c.setSelLength(0);
            QGuiApplication::clipboard()->setMimeData(f.ablage());
            PasteText(&c);
            QCOMPARE(c.text(), f.erwartet);
            QVERIFY2(c.LineSpacing() == f.abstandNachher, f.was);
            QVERIFY2(c.SchriftFett() != 1, f.was);
        }
    }

    void formatierterAustauschZwischenZweiControls()
    {
        TextControl a;
        a.setText(QStringLiteral("Hallo Welt"));
        fett(a, 6, 4);
        waehle(a, 6, 4);
        QVERIFY(a.KannKopieren());
        a.Clip(2);
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        QVERIFY(m->hasFormat(QStringLiteral("text/rtf")));
        QCOMPARE(m->text(), QStringLiteral("Welt"));

        TextControl b;
        b.setText(QStringLiteral("Gruß: !"));
        b.setSelStart(6);
        QVERIFY(b.KannEinfuegen());
        b.Clip(3);
        QCOMPARE(b.text(), QStringLiteral("Gruß: Welt!"));
        QCOMPARE(b.SelStart(), 10);
        waehle(b, 6, 4);
        QCOMPARE(b.SchriftFett(), 1);
        waehle(b, 0, 6);
        QCOMPARE(b.SchriftFett(), 0);
        QCOMPARE(b.UndoArt(), 1);
        b.Undo();
        QCOMPARE(b.text(), QStringLiteral("Gruß: !"));

        // Cut: the text goes, with formatting onto the clipboard.
        waehle(a, 0, 6);
        a.Clip(1);
        QCOMPARE(a.text(), QStringLiteral("Welt"));
        QCOMPARE(a.UndoArt(), 2);
        b.setSelStart(0);
        b.Clip(3);
        QCOMPARE(b.text(), QStringLiteral("Hallo Gruß: !"));
        waehle(b, 0, 5);
        QCOMPARE(b.SchriftFett(), 0);

        // Pasted into a centred paragraph: the paragraph stays centred; pasted paragraphs
        // keep their breaks.
        TextControl z;
        z.setText(QStringLiteral("links\nMitte der Zeile"));
        z.setSelStart(10);
        z.setAuswahlFormatieren(true);
        z.setAusrichtung(2);
        waehle(b, 0, 5);
        b.Clip(2);
        z.setSelStart(7);
        z.Clip(3);
        QCOMPARE(z.text(), QStringLiteral("links\nMHalloitte der Zeile"));
        QCOMPARE(z.Ausrichtung(), 2);
        z.setSelStart(0);
        QCOMPARE(z.Ausrichtung(), 0);
        z.setText(QStringLiteral("Absatz eins\nAbsatz zwei"));
        waehle(z, 0, -1);
        z.Clip(2);
        z.setSelStart(7);
        z.Clip(3);
        QCOMPARE(z.text(), QStringLiteral("Absatz Absatz eins\nAbsatz zweieins\nAbsatz zwei"));

        // Keys of the control itself copy rich text.
        waehle(a, 0, 4);
        QTest::keyClick(&a, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
        b.setSelStart(-1);
        QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(b.text(), QStringLiteral("Hallo Gruß: !Welt"));
        waehle(b, 13, 4);
        QCOMPARE(b.SchriftFett(), 1);
    }

    void felderEinfuegenUndErsetzen()
    {
        TextControl c;
        c.setText(QStringLiteral("Name: NAME, Klasse: KLASSE"));
        QCOMPARE(c.FeldNaechstes(0, 0), 0);

        // A field over the selected characters.
        waehle(c, 6, 4);
        const int name = c.FeldEinfuegen(QString());
        QVERIFY(name > 0);
        QCOMPARE(c.FeldAktuell(), name);
        QCOMPARE(c.FeldText(name), QStringLiteral("NAME"));
        QCOMPARE(c.FeldAnfang(), 7);
        QCOMPARE(c.FeldEnde(), 10);
        // A field with its own text in place of the selection.
        waehle(c, 20, 6);
        const int klasse = c.FeldEinfuegen(QStringLiteral("KLASSE"));
        QVERIFY(klasse > 0 && klasse != name);
        QCOMPARE(c.FeldAktuell(), klasse);
        QCOMPARE(c.FeldNaechstes(0, 0), name);
        QCOMPARE(c.FeldNaechstes(name, 0), klasse);
        QCOMPARE(c.FeldNaechstes(klasse, 0), 0);

        // Filling: the current field, by id.
        c.setFeldAktuell(name);
        c.setFeldAktuellText(QStringLiteral("Huber"));
        QCOMPARE(c.text(), QStringLiteral("Name: Huber, Klasse: KLASSE"));
        QCOMPARE(c.FeldText(name), QStringLiteral("Huber"));
        QVERIFY(c.setFeldText(klasse, QStringLiteral("4a")));
        QCOMPARE(c.text(), QStringLiteral("Name: Huber, Klasse: 4a"));
        QCOMPARE(c.UndoArt(), 1);
        c.Undo();
        QCOMPARE(c.FeldText(klasse), QStringLiteral("KLASSE"));
        c.Redo();

        // The fields survive the content as data and a file.
        TextControl kopie;
        QVERIFY(kopie.DatenLaden(c.DatenHolen(5, false), 5, false));
        QCOMPARE(kopie.text(), c.text());
        QCOMPARE(kopie.FeldText(kopie.FeldNaechstes(0, 0)), QStringLiteral("Huber"));
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("felder.rtf"));
        QVERIFY(c.DateiSpeichern(datei, 0, 5));
        TextControl geladen;
        QVERIFY(geladen.DateiLaden(datei, 0, 5));
        const int erstes = geladen.FeldNaechstes(0, 0);
        QCOMPARE(geladen.FeldText(geladen.FeldNaechstes(erstes, 0)), QStringLiteral("4a"));

        // A mark at the end of the text, as the editor makes one from an empty selection:
        // a blank is added, selected and turned into the field, whose text becomes the name.
        c.setSelStart(-1);
        c.setSelText(QStringLiteral(" "));
        c.setSelStart(c.SelStart() - 1);
        c.setSelLength(1);
        const int marke = c.FeldEinfuegen(QString());
        QVERIFY(marke > 0);
        c.setFeldText(c.FeldAktuell(), QStringLiteral("Datum"));
        c.setSelLength(0);
        QCOMPARE(c.text(), QStringLiteral("Name: Huber, Klasse: 4aDatum"));
        QCOMPARE(c.FeldText(marke), QStringLiteral("Datum"));

        // Deleting: with its text, or leaving the text.
        c.setFeldAktuell(marke);
        QVERIFY(c.FeldLoeschen(false));
        QCOMPARE(c.text(), QStringLiteral("Name: Huber, Klasse: 4a"));
        c.setFeldAktuell(name);
        QVERIFY(c.FeldLoeschen(true));
        QCOMPARE(c.text(), QStringLiteral("Name: Huber, Klasse: 4a"));
        QCOMPARE(c.FeldNaechstes(0, 0), klasse);
        // Paragraphs typed into a field, empty ones among them, stay in the field, also
        // through the content as data.
        c.setSelStart(-1);
        c.setSelText(QStringLiteral(" "));
        const int absatz = c.FeldEinfuegen(QStringLiteral("AB"));
        QVERIFY(absatz > 0);
        c.setSelStart(25);
        QTest::keyClick(&c, Qt::Key_Return);
        QTest::keyClick(&c, Qt::Key_Return);
        QCOMPARE(c.FeldText(absatz), QStringLiteral("A\n\nB"));
        TextControl absaetze;
        QVERIFY(absaetze.DatenLaden(c.DatenHolen(5, false)));
        int gefunden = 0;
        for (int id = absaetze.FeldNaechstes(0, 0); id; id = absaetze.FeldNaechstes(id, 0))
            gefunden += absaetze.FeldText(id) == QStringLiteral("A\n\nB");
        QCOMPARE(gefunden, 1);
        c.Undo();
        c.Undo();
        c.Undo();
        QCOMPARE(c.text(), QStringLiteral("Name: Huber, Klasse: 4a"));

        // A selection over a field makes no second field there.
        waehle(c, 20, 3);
        QCOMPARE(c.FeldEinfuegen(QString()), 0);
    }

    void gemischteAntworten()
    {
        TextControl c;
        c.setText(QStringLiteral("fett normal\nzweiter Absatz"));
        fett(c, 0, 4);
        waehle(c, 0, 4);
        QCOMPARE(c.SchriftFett(), 1);
        waehle(c, 0, 11);
        QCOMPARE(c.SchriftFett(), 2);
        QCOMPARE(c.SchriftKursiv(), 0);
        QCOMPARE(c.SchriftUnterstrichen(), 0);
        QCOMPARE(c.SchriftName(), QStringLiteral("Arial"));
        QCOMPARE(c.SchriftGroesse(), 12.0);

        waehle(c, 5, 6);
        c.setSchriftKursiv(1);
        c.setSchriftUnterstrichen(1);
        c.setSchriftName(QStringLiteral("Times New Roman"));
        c.setSchriftGroesse(9);
        waehle(c, 0, 11);
        QCOMPARE(c.SchriftKursiv(), 2);
        QCOMPARE(c.SchriftUnterstrichen(), 2);
        QCOMPARE(c.SchriftName(), QString());
        QCOMPARE(c.SchriftGroesse(), 0.0);

        // Paragraph formats over two paragraphs.
        c.setSelStart(15);
        c.setAusrichtung(2);
        c.setLineSpacing(150);
        QCOMPARE(c.Ausrichtung(), 2);
        QCOMPARE(c.LineSpacing(), 150);
        waehle(c, 0, 20);
        QCOMPARE(c.Ausrichtung(), 4);
        QCOMPARE(c.LineSpacing(), 0);
        c.setAusrichtung(3);
        QCOMPARE(c.Ausrichtung(), 3);
        QCOMPARE(c.UndoArt(), 3);

        // Frames: mixed gives -1.
        c.setSelStart(0);
        c.setRahmenArt(frame::Left | frame::Top | frame::SingleLines);
        QCOMPARE(c.RahmenArt() & frame::Sides, frame::Left | frame::Top);
        waehle(c, 0, 20);
        QCOMPARE(c.RahmenArt(), -1);

        // The format typed next at an empty selection.
        c.setSelStart(-1);
        c.setAuswahlFormatieren(true);
        c.setSchriftFett(1);
        QCOMPARE(c.SchriftFett(), 1);
        QTest::keyClicks(&c, QStringLiteral("!!"));
        waehle(c, c.text().size() - 2, 2);
        QCOMPARE(c.SchriftFett(), 1);
    }

    void sperreUnterdruecktMeldungenAberNichtDieAenderungen()
    {
        TextControl c;
        c.setText(QStringLiteral("Text"));
        QSignalSpy aenderung(&c, &TextControl::Aenderung);
        c.setSperre(true);
        c.setSelStart(-1);
        c.setSelText(QStringLiteral(" neu"));
        c.dokument().body().replaceRange(0, 1, QStringLiteral("t"));
        QCOMPARE(c.text(), QStringLiteral("text neu"));
        QCOMPARE(aenderung.count(), 0);
        // The user cannot type meanwhile.
        QTest::keyClicks(&c, QStringLiteral("xyz"));
        QCOMPARE(c.text(), QStringLiteral("text neu"));
        c.setSperre(false);
        QCOMPARE(aenderung.count(), 0);
        QTest::keyClicks(&c, QStringLiteral("!"));
        QCOMPARE(c.text(), QStringLiteral("text neu!"));
        QCOMPARE(aenderung.count(), 1);
        c.setSelText(QStringLiteral("?"));
        c.dokument().body().replaceRange(0, 1, QStringLiteral("T"));
        QCOMPARE(aenderung.count(), 3);
    }

    void eineFormatleisteFuerAlleFelder()
    {
        QWidget fenster;
        auto* l = new QVBoxLayout(&fenster);
        auto* leiste = new ButtonBar(&fenster);
        auto* eins = new TextControl(&fenster);
        auto* zwei = new TextControl(&fenster);
        l->addWidget(leiste);
        l->addWidget(eins);
        l->addWidget(zwei);
        eins->setButtonBarHandle(leiste);
        zwei->setButtonBarHandle(leiste);
        eins->setText(QStringLiteral("eins"));
        zwei->setText(QStringLiteral("zwei"));
        QVERIFY(!leiste->isEnabled());
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));

        eins->setFocus();
        QTRY_COMPARE(leiste->control(), eins);
        waehle(*eins, 0, 4);
        leiste->fett->click();
        QCOMPARE(eins->SchriftFett(), 1);

        zwei->setFocus();
        QTRY_COMPARE(leiste->control(), zwei);
        QVERIFY(!leiste->fett->isChecked());
        waehle(*zwei, 0, 4);
        leiste->groesse->setEditText(QStringLiteral("10,5"));
        emit leiste->groesse->lineEdit()->returnPressed();
        QCOMPARE(zwei->SchriftGroesse(), 10.5);
        leiste->zentriert->click();
        QCOMPARE(zwei->Ausrichtung(), 2);
        QCOMPARE(eins->Ausrichtung(), 0);
        QCOMPARE(eins->SchriftGroesse(), 12.0);

        // A mixed selection leaves the font fields empty.
        waehle(*zwei, 0, 2);
        zwei->setAuswahlFormatieren(true);
        zwei->setSchriftName(QStringLiteral("Courier New"));
        waehle(*zwei, 0, 4);
        QCOMPARE(leiste->schrift->currentText(), QString());
        QCOMPARE(leiste->groesse->currentText(), QStringLiteral("10,5"));
    }

    void dialogeDesControls()
    {
        ScriptedDialogsGuard dialoge;
        TextControl c;
        c.setText(QStringLiteral("Der Hund jagt den hund."));

        // Character: only what the user set changes; a half-ticked box keeps the mix.
        fett(c, 4, 4);
        waehle(c, 0, 8);
        {
            ZeichenDialogFenster d(c);
            QCOMPARE(d.fett->checkState(), Qt::PartiallyChecked);
            QCOMPARE(d.schrift->currentText(), QStringLiteral("Arial"));
            d.kursiv->setChecked(true);
            d.groesse->setEditText(QStringLiteral("11"));
            d.uebernehmen();
        }
        QCOMPARE(c.SchriftFett(), 2);
        QCOMPARE(c.SchriftKursiv(), 1);
        QCOMPARE(c.SchriftGroesse(), 11.0);

        // Paragraph, in centimetres and points.
        {
            AbsatzDialogFenster d(c);
            QCOMPARE(d.einzugLinks->text(), QStringLiteral("0,00"));
            d.einzugLinks->setText(QStringLiteral("2,5"));
            d.abstandNach->setText(QStringLiteral("6"));
            d.zeilenabstand->setCurrentIndex(1);
            d.uebernehmen();
        }
        const ParaAttributes p = c.absatzFormat();
        QCOMPARE(*p.leftIndent, 1418);
        QCOMPARE(*p.spaceAfter, 120);
        QCOMPARE(c.LineSpacing(), 150);

        // Replace all in one step, whatever the case; nothing found is told.
        {
            SuchDialogFenster d(c, 2);
            d.suchen->setText(QStringLiteral("hund"));
            d.ersetzenDurch->setText(QStringLiteral("Fuchs"));
            QCOMPARE(d.alleErsetzen(), 2);
            QCOMPARE(c.text(), QStringLiteral("Der Fuchs jagt den Fuchs."));
            c.Undo();
            QCOMPARE(c.text(), QStringLiteral("Der Hund jagt den hund."));
            d.grossKlein->setChecked(true);
            c.setSelStart(0);
            QVERIFY(d.weitersuchen());
            QCOMPARE(c.SelStart(), 18);
            QVERIFY(d.ersetzen() == false);
            QCOMPARE(c.text(), QStringLiteral("Der Hund jagt den Fuchs."));
            QCOMPARE(dialoge->lastMessage().text, QStringLiteral("Der Suchbegriff \"hund\" wurde nicht gefunden."));
            QCOMPARE(dialoge->lastMessage().title, QStringLiteral("Ersetzen"));
        }

        // Table: inserted at the caret, then a row below.
        c.setSelStart(-1);
        {
            TabellenDialogFenster d(c);
            QVERIFY(d.einfuegen());
            d.zeilen->setValue(2);
            d.spalten->setValue(3);
            d.uebernehmen();
        }
        QCOMPARE(c.TabelleAnPosition(), 1);
        QCOMPARE(c.ZeileAnPosition(), 1);
        QCOMPARE(c.SpalteAnPosition(), 1);
        QCOMPARE(c.TabellenSpalten(1), 3);
        QVERIFY(c.setZellText(1, 2, 3, QStringLiteral("sehr gut")));
        QCOMPARE(c.ZellText(1, 2, 3), QStringLiteral("sehr gut"));
        QCOMPARE(c.ZellLaenge(1, 2, 3), 8);
        QCOMPARE(c.text().mid(c.ZellAnfang(1, 2, 3) - 1, 8), QStringLiteral("sehr gut"));
        {
            TabellenDialogFenster d(c);
            QVERIFY(!d.einfuegen());
            d.zeileDarunter->click();
        }
        QCOMPARE(c.TabellenZeilen(1), 3);
        QCOMPARE(c.ZellText(1, 3, 3), QStringLiteral("sehr gut"));
        QVERIFY(c.TabelleLoeschen());
        QCOMPARE(c.TabelleAnPosition(), 0);

        // Image: no image chosen is told; else its size changes.
        c.GrafikDialog();
        QCOMPARE(dialoge->lastMessage().text, QStringLiteral("Es ist keine Grafik markiert."));
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("bild.png"));
        QImage bild(40, 20, QImage::Format_RGB32);
        bild.fill(Qt::red);
        bild.setDotsPerMeterX(3780);
        bild.setDotsPerMeterY(3780);
        QVERIFY(bild.save(png));
        c.setSelStart(0);
        QVERIFY(c.BildAlsZeichen(png));
        QCOMPARE(c.bildPosition(), 0);
        QCOMPARE(c.bildGroesse(0), QSize(600, 300));
        {
            GrafikDialogFenster d(c, 0);
            QCOMPARE(d.breite->text(), QStringLiteral("1,06"));
            d.breite->setText(QStringLiteral("2,12"));
            emit d.breite->textEdited(d.breite->text());
            QCOMPARE(d.hoehe->text(), QStringLiteral("1,06"));
            d.uebernehmen();
        }
        QCOMPARE(c.bildGroesse(0), QSize(1202, 601));
    }

    void einBildImSchmalenBemerkungsfeld()
    {
        // A photo wider than the field is placed at the field's text width, its sides in their
        // proportion; one narrower keeps its natural size, scaled as asked.
        TextControl c;
        c.setPapierBreite(4536);
        c.setRandLinks(0);
        c.setRandRechts(0);
        c.setText(QStringLiteral("Bemerkung"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto bildDatei = [&](const QString& name, int breite, int hoehe) {
            QImage bild(breite, hoehe, QImage::Format_RGB32);
            bild.fill(Qt::darkGreen);
            bild.setDotsPerMeterX(3780);
            bild.setDotsPerMeterY(3780);
            const QString pfad = dir.filePath(name);
            return bild.save(pfad) ? pfad : QString();
        };
        const QString breit = bildDatei(QStringLiteral("breit.png"), 800, 200); // 12000 twips wide
        QVERIFY(!breit.isEmpty());
        const int textBreite = c.dokument().textWidth();
        QVERIFY(textBreite < 12000);
        c.setSelStart(0);
        QVERIFY(c.BildAlsZeichen(breit));
        QCOMPARE(c.bildGroesse(0).width(), textBreite);
        QVERIFY(qAbs(c.bildGroesse(0).height() - textBreite / 4) <= 1);
        const QString schmal = bildDatei(QStringLiteral("schmal.png"), 40, 20); // 600 x 300 twips
        QVERIFY(!schmal.isEmpty());
        const int ende = int(c.text().size());
        c.setSelStart(ende);
        QVERIFY(c.BildAlsZeichen(schmal, 50, 100));
        QCOMPARE(c.bildGroesse(ende), QSize(300, 300));
    }

    void tabellenUndTasten()
    {
        TextControl c;
        c.setText(QStringLiteral("vor\nnach"));
        c.setSelStart(3);
        QCOMPARE(c.TabelleEinfuegen(2, 2), 1);
        QCOMPARE(c.UndoArt(), 1);
        QCOMPARE(c.ZeileAnPosition(), 1);
        QTest::keyClicks(&c, QStringLiteral("A1"));
        QCOMPARE(c.ZellText(1, 1, 1), QStringLiteral("A1"));
        // Backspace at the start of a cell and Delete at its end leave the table alone.
        QTest::keyClick(&c, Qt::Key_Home);
        QTest::keyClick(&c, Qt::Key_Backspace);
        QTest::keyClick(&c, Qt::Key_End);
        QTest::keyClick(&c, Qt::Key_Delete);
        QCOMPARE(c.ZellText(1, 1, 1), QStringLiteral("A1"));
        QCOMPARE(c.TabellenZeilen(1), 2);
        // A selection from before the table into it is replaced without harm.
        const QString vorher = c.text();
        waehle(c, 1, 4);
        c.setSelText(QStringLiteral("x"));
        QVERIFY(c.text().size() <= vorher.size());
        c.Undo();
        QCOMPARE(c.text(), vorher);
        // Undo takes the typing, then the table back.
        c.Undo();
        QCOMPARE(c.ZellText(1, 1, 1), QString());
        c.Undo();
        QCOMPARE(c.TabelleAnPosition(), 0);
        QCOMPARE(c.text(), QStringLiteral("vor\nnach"));
        c.Redo();
        QCOMPARE(c.TabellenSpalten(1), 2);

        // Moving by lines and words.
        TextControl z;
        z.setText(QStringLiteral("erste Zeile\nzweite Zeile"));
        z.setSelStart(2);
        QTest::keyClick(&z, Qt::Key_Down);
        QCOMPARE(z.SelStart(), 14);
        QTest::keyClick(&z, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(z.SelText(), QStringLiteral("eite "));
        QTest::keyClick(&z, Qt::Key_Up);
        QCOMPARE(z.EingabePosition()[1], 1);
        QTest::keyClick(&z, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(z.SelStart(), 24);
        QTest::keyClick(&z, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(z.text(), QStringLiteral("erste Zeile\nzweite "));
        QTest::keyClick(&z, Qt::Key_Return);
        QTest::keyClick(&z, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(z.text(), QStringLiteral("erste Zeile\nzweite \n\x0b"));
        QTest::keyClick(&z, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(z.SelLength(), z.text().size());
        QTest::keyClick(&z, Qt::Key_Tab);
        QCOMPARE(z.text(), QStringLiteral("\t"));
    }

    // Many mixed edits, then every step undone and redone: the text goes back to where it
    // started and forward to where it ended, whatever the kinds and merges on the way.
    void undoUndRedoUeberVieleGemischteSchritte_data()
    {
        QTest::addColumn<quint32>("saat");
        for (quint32 saat : {12345u, 777u, 4242u, 99u, 31337u})
            QTest::newRow(qPrintable(QString::number(saat))) << saat;
    }

    void undoUndRedoUeberVieleGemischteSchritte()
    {
        QFETCH(quint32, saat);
        TextControl c;
        const QString anfang = QStringLiteral("Anfang des Textes\nzweiter Absatz mit Wörtern\ndritter");
        c.setText(anfang);
        quint32 zufall = saat;
        auto naechste = [&](int n) {
            zufall = zufall * 1103515245u + 12345u;
            return int((zufall >> 16) % quint32(n));
        };
        c.setAuswahlFormatieren(true);
        for (int i = 0; i < 300; ++i) {
            const int laenge = c.text().size();
            switch (naechste(12)) {
            case 0:
                c.setSelStart(naechste(laenge + 1));
                break;
            case 1:
                waehle(c, naechste(laenge + 1), naechste(6));
                break;
            case 2:
                QTest::keyClicks(&c, QStringLiteral("ab"));
                break;
            case 3:
                QTest::keyClick(&c, Qt::Key_Backspace);
                break;
            case 4:
                QTest::keyClick(&c, Qt::Key_Delete);
                break;
            case 5:
                c.setSchriftFett(naechste(2));
                break;
            case 6:
                c.setSelText(naechste(2) ? QStringLiteral("X\nY") : QString());
                break;
            case 7:
                c.Clip(2);
                c.setSelStart(naechste(laenge + 1));
                c.Clip(3);
                break;
            case 8:
                c.setAusrichtung(naechste(4));
                break;
            case 9:
                QTest::keyClick(&c, Qt::Key_Return);
                break;
            case 10:
                c.FeldEinfuegen(naechste(2) ? QStringLiteral("Feld") : QString());
                break;
            case 11:
                if (const int id = c.FeldNaechstes(0, 0))
                    c.setFeldText(id, naechste(2) ? QStringLiteral("neu") : QStringLiteral("anders\nzwei"));
                break;
            }
        }
        // Text, bold per character and the fields with text (fields without text are no
        // characters and take no part in undo).
        auto beschreibe = [&c] {
            QString d = c.text() + QLatin1Char('|');
            const TextFlow& f = c.flow();
            for (int i = 0; i < f.length(); ++i)
                d += f.charAttributes(i, 1).bold.value_or(false) ? QLatin1Char('b') : QLatin1Char('.');
            QSet<int> ids;
            for (const TextFlow::FieldSpan& s : f.fields()) {
                if (s.length > 0) {
                    d += QStringLiteral("|%1:%2:%3").arg(s.id).arg(s.start).arg(s.length);
                    if (ids.contains(s.id))
                        d += QStringLiteral("(doppelt)");
                    ids.insert(s.id);
                }
            }
            return d;
        };
        const QString ende = beschreibe();
        int schritte = 0;
        while (c.UndoArt() != 0) {
            c.Undo();
            ++schritte;
        }
        QVERIFY(schritte > 50);
        QCOMPARE(c.text(), anfang);
        waehle(c, 0, -1);
        QCOMPARE(c.SchriftFett(), 0);
        while (c.RedoArt() != 0)
            c.Redo();
        QCOMPARE(beschreibe(), ende);
        QVERIFY(!ende.contains(QStringLiteral("doppelt")));
        // Every field is one piece: the RTF names each id once.
        const QString rtf = QString::fromLatin1(c.DatenHolen(5, false));
        QSet<QString> marken;
        static const QRegularExpression marke(QStringLiteral("VELTOMARKE (\\d+)"));
        for (const auto& m : marke.globalMatch(rtf)) {
            QVERIFY2(!marken.contains(m.captured(1)), qPrintable(m.captured(0)));
            marken.insert(m.captured(1));
        }
    }

    void kopfUndFusszeileBearbeiten()
    {
        TextControl c;
        c.setText(QStringLiteral("Haupttext"));
        QSignalSpy aktiviert(&c, &TextControl::KopfFussAktiviert);
        QSignalSpy beendet(&c, &TextControl::KopfFussBeendet);
        c.KopfFussBearbeiten(kopffuss::Kopf);
        QCOMPARE(aktiviert.count(), 1);
        QCOMPARE(aktiviert.at(0).at(0).toInt(), 1);
        QCOMPARE(c.KopfFussAktiv(), 1);
        QVERIFY(c.KopfFussArten() & kopffuss::Kopf);
        c.setText(QStringLiteral("Kopf"));
        QCOMPARE(c.dokument().kopfFuss(kopffuss::Kopf)->text(), QStringLiteral("Kopf"));
        c.KopfFussBearbeiten(16);
        QCOMPARE(beendet.count(), 1);
        QCOMPARE(c.text(), QStringLiteral("Haupttext"));
    }

    void zweiSeitenZeigenZoomenUndAlsPdfDrucken()
    {
        QWidget fenster;
        auto* l = new QVBoxLayout(&fenster);
        auto* leiste = new ButtonBar(&fenster);
        auto* lineal = new Ruler(&fenster);
        auto* c = new TextControl(&fenster);
        auto* status = new StatusBar(&fenster);
        l->addWidget(leiste);
        l->addWidget(lineal);
        l->addWidget(c);
        l->addWidget(status);
        c->setButtonBarHandle(leiste);
        c->setRulerHandle(lineal);
        c->setStatusBarHandle(status);
        c->setRandLinks(1134);
        c->setRandRechts(1134);
        c->setRandOben(1134);
        c->setRandUnten(1134);
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("Absatz %1: Die Schülerin arbeitet aufmerksam und zuverlässig mit.\n").arg(i + 1);
        c->setText(text);
        c->setSteuerzeichen(true);
        c->setGitternetz(true);
        QCOMPARE(c->SeitenZahl(), 2);

        fenster.resize(800, 600);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        c->setFocus();
        QTRY_COMPARE(status->control(), c);
        QTRY_VERIFY(status->text().contains(QStringLiteral("von 2")));
        for (int zoom : {50, 200, 100}) {
            c->setZoom(zoom);
            QCOMPARE(c->Zoom(), zoom);
            c->viewport()->repaint();
            lineal->repaint();
        }
        // The end of the text lies on page 2; moving there scrolls it into view.
        QTest::keyClick(c, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(c->EingabePosition()[0], 2);
        QVERIFY(c->verticalScrollBar()->value() > 0);
        QVERIFY(c->viewport()->rect().contains(c->caretRect().topLeft()));
        // A click puts the caret where it points.
        const QPoint ziel = c->caretRect().center() - QPoint(0, c->caretRect().height());
        QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, ziel);
        QVERIFY(c->SelStart() < c->text().size());
        QCOMPARE(c->positionAt(c->caretRect().center()), c->SelStart());

        // Printing page by page onto a PDF through the control, at its zoom.
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&puffer);
            pdf.setResolution(1440);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter maler(&pdf);
            c->setDruckerDC(&maler);
            for (int s = 1; s <= c->SeitenZahl(); ++s) {
                if (s > 1)
                    pdf.newPage();
                c->SeiteDrucken(s);
            }
            maler.end();
        }
        QCOMPARE(pdfSeiten(puffer.data()), 2);
        // And as a PDF file (format 12).
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("zwei.pdf"));
        QVERIFY(c->DateiSpeichern(datei, 0, FormatPdf));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(pdfSeiten(f.readAll()), 2);

        // Drawing a page into a picture at a zoom, as the preview does.
        QImage bild(200, 283, QImage::Format_RGB32);
        bild.fill(Qt::white);
        QPainter maler(&bild);
        c->setZoom(20);
        c->setDruckerDC(&maler);
        c->SeiteDrucken(2);
        maler.end();
        c->setZoom(100);
        bool gezeichnet = false;
        for (int y = 0; y < bild.height() && !gezeichnet; ++y)
            for (int x = 0; x < bild.width() && !gezeichnet; ++x)
                gezeichnet = bild.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(gezeichnet);
    }

    void einVersteckterControlOhneAnzeige()
    {
        // Scratch documents of the renderer are never shown.
        TextControl c;
        c.setPapierBreite(4536);
        c.setText(QStringLiteral("Ein längerer Bemerkungstext, der in dem schmalen Feld auf mehrere Zeilen umbricht."));
        QVERIFY(c.ZeilenZahl() > 1);
        QCOMPARE(c.ZeilenAnfang(0), 0);
        QVERIFY(c.TextAusdehnung()[1] > 0);
        QCOMPARE(c.ZeilenAusdehnung(c.ZeilenZahl())[2], 0);
        QVERIFY(c.ZeilenAusdehnung(0)[2] <= 4536);
    }
};

QTEST_MAIN(TextControlTest)
#include "test_textcontrol.moc"

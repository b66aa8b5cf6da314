// The on-screen message box: German button texts in the program's order, the default
// button, the icon, plain-text rendering, and what Escape and closing answer.
#include "common/Layoutpruefung.h"
#include "common/ModalFenster.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace velto;
using namespace velto::test;

// Drives the real QMessageBox and QFileDialog through msgBox() and dialogs(). Each test first
// registers a handler with imDialog, then makes the call. The handler looks at the dialog while it
// is open and must close it by a click, a key or accept/reject; otherwise the modal call would not
// return. Findings are captured by reference into locals and compared only after the call returns.
class QtDialogsTest : public QObject {
    Q_OBJECT

    static QStringList buttonTexts(QMessageBox* box)
    {
        // Left to right as shown.
        QList<QAbstractButton*> list = box->buttons();
        // buttons() does not promise on-screen order, because QMessageBox places its buttons by
        // role and platform layout. Sorting by each button's global x position gives the order the
        // user reads.
        std::sort(list.begin(), list.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
        });
        QStringList texts;
        for (QAbstractButton* b : list)
            texts << b->text();
        return texts;
    }

    // Returns the first button whose caption matches exactly, or nullptr when there is none.
    // Callers click() the result directly, so the caption must be one the box shows.
    static QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }

private slots:
    // Each row gives the button set, the 1-based default index, the captions from left to right
    // and the caption of the default. For example, "okcancel" with index 2 makes the second
    // button, "Abbrechen", the default. "abortretryignore" with index 2 makes "Wiederholen" the
    // default.
    void buttonSetsAndDefaults_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("def");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultText");
        QTest::newRow("ok") << int(MsgButtons::Ok) << 1 << QStringList{"OK"} << "OK";
        QTest::newRow("okcancel") << int(MsgButtons::OkCancel) << 2 << QStringList{"OK", "Abbrechen"} << "Abbrechen";
        QTest::newRow("yesno") << int(MsgButtons::YesNo) << 2 << QStringList{"Ja", "Nein"} << "Nein";
        QTest::newRow("yesnocancel") << int(MsgButtons::YesNoCancel) << 1
                                     << QStringList{"Ja", "Nein", "Abbrechen"} << "Ja";
        QTest::newRow("retrycancel") << int(MsgButtons::RetryCancel) << 1
                                     << QStringList{"Wiederholen", "Abbrechen"} << "Wiederholen";
        QTest::newRow("abortretryignore") << int(MsgButtons::AbortRetryIgnore) << 2
                                          << QStringList{"Abbrechen", "Wiederholen", "Ignorieren"} << "Wiederholen";
    }

    // The handler clicks whatever the box made its default. The answer msgBox returns must
    // therefore equal msgDefaultAnswer for the same set and index, which ties the on-screen box to
    // that pure mapping.
    void buttonSetsAndDefaults()
    {
        QFETCH(int, buttons);
        QFETCH(int, def);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultText);
        QStringList seen;
        QString seenDefault;
        imDialog<QMessageBox>([&](QMessageBox* box) {
            QStringList t = buttonTexts(box);
            seen = t;
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->defaultButton()->click();
        });
        // Blocks until the handler has recorded the box and clicked its default.
        const MsgAnswer a = msgBox("Text", "Titel", MsgIcon::None, MsgButtons(buttons), def);
        QCOMPARE(seen, texts);
        QCOMPARE(seenDefault, defaultText);
        QCOMPARE(a, msgDefaultAnswer(MsgButtons(buttons), def));
    }

    void titleIconAndPlainText()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        imDialog<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            format = box->textFormat();
            buttonWithText(box, "Nein")->click();
        });
        // The \r\n checks that line endings reach the box as \n. The <b> tag checks that, with
        // Qt::PlainText, markup is shown literally. Qt::AutoText would detect the tag and render
        // the text as rich text.
        const MsgAnswer a = msgBox(QString::fromUtf8("Sie haben bereits eigene Bemerkungen erfasst!\r\n"
                                                     "Wollen Sie den Text <b>beibehalten</b>?"),
                                   "Bemerkungen", MsgIcon::Critical, MsgButtons::YesNo);
        QCOMPARE(a, MsgAnswer::No);
        QCOMPARE(title, QString("Bemerkungen"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, QString::fromUtf8("Sie haben bereits eigene Bemerkungen erfasst!\n"
                                         "Wollen Sie den Text <b>beibehalten</b>?"));
    }

    // A box with a Cancel button answers Escape with Cancel, even though its default here is 1
    // (Retry). The call with only text and title is answered Ok, which shows that Escape falls to
    // the box's one OK button.
    void escapeAnswersCancelOrTheLoneOk()
    {
        imDialog<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(msgBox("x", "Disk Error", MsgIcon::None, MsgButtons::RetryCancel, 1), MsgAnswer::Cancel);
        imDialog<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(msgBox("x", "t"), MsgAnswer::Ok);
    }

    // A click answers that button regardless of the default. "Abbrechen" in the Abort/Retry/Ignore
    // set answers Abort, even though other sets use the same caption for Cancel.
    void clickingAnswersThatButton()
    {
        imDialog<QMessageBox>([](QMessageBox* box) { buttonWithText(box, "Ignorieren")->click(); });
        QCOMPARE(msgBox("x", "t", MsgIcon::Warning, MsgButtons::AbortRetryIgnore, 1), MsgAnswer::Ignore);
        imDialog<QMessageBox>([](QMessageBox* box) { buttonWithText(box, "Abbrechen")->click(); });
        QCOMPARE(msgBox("x", "t", MsgIcon::Warning, MsgButtons::AbortRetryIgnore, 1), MsgAnswer::Abort);
    }

    // A question that names two long values whole (two remarks of 5,000 characters) stays
    // within a small laptop's screen: the text scrolls, whole, in the box; the default button
    // and Return are those of every box. A short text keeps the plain box.
    void aLongQuestionScrollsWithinTheScreen()
    {
        // Builds a value of exactly 5000 characters that ends in the marker `ende`. It repeats the
        // word and a space until the string reaches at least 5000 minus the marker length, cuts it
        // to that length and appends the marker. With "ENDE-ZENTRAL" (12 characters) this is 4988
        // characters of words plus 12. If the value were cut short anywhere, the marker would be
        // missing.
        auto wert = [](const QString& wort, const QString& ende) {
            QString w;
            while (w.size() < 5000 - ende.size())
                w += wort + QLatin1Char(' ');
            return w.left(5000 - ende.size()) + ende;
        };
        const QString zentral = wert(QStringLiteral("Fortschritte"), QStringLiteral("ENDE-ZENTRAL"));
        const QString lehrer = wert(QStringLiteral("Lernfreude"), QStringLiteral("ENDE-LEHRER"));
        QCOMPARE(zentral.size(), 5000);
        const QString text = QStringLiteral("Schüler 1 von 1:\r\nLesen: Zentraldatei ") + zentral
                             + QStringLiteral(", Klassenleiter ") + lehrer + QStringLiteral("\r\n\r\nWelche Fassung soll gelten?");
        MessageRequest frage;
        frage.title = QStringLiteral("Datensicherung");
        frage.icon = MsgIcon::Question;
        frage.text = text;
        frage.buttons = MsgButtons::YesNoCancel;
        // Custom captions replace Ja/Nein/Abbrechen but keep the Yes/No/Cancel answers. Index 3
        // makes the third button, "Abbrechen", the default, so it answers Cancel.
        frage.captions = {QStringLiteral("Fassung des Klassenleiters"), QStringLiteral("Fassung der Zentraldatei"),
                          QStringLiteral("Abbrechen")};
        frage.defaultButton = 3;

        QStringList fehler;
        QString gezeigt, boxText, standard;
        bool rollt = false;
        imDialog<QMessageBox>([&](QMessageBox* box) {
            fehler = Layoutfehler(box);
            boxText = box->text();
            standard = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->isVisibleTo(box) && l->text().size() > 1000)
                    gezeigt += l->text();
            // The flag is set only when a scroll area exists, is visible, and its vertical bar can
            // actually move (maximum > 0).
            if (auto* area = box->findChild<QScrollArea*>())
                rollt = area->isVisibleTo(box) && area->verticalScrollBar()->maximum() > 0;
            // VELTO_BILDER=<folder> keeps the screen with the box, to look at.
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
                // Paints the box's grab at its frame position onto a dark gray pixmap the size of
                // the screen. This shows where the box sits on the screen.
                QPixmap schirm(box->screen()->size());
                schirm.fill(Qt::darkGray);
                QPainter(&schirm).drawPixmap(box->frameGeometry().topLeft(), box->grab());
                schirm.save(QDir(bilder).filePath(QStringLiteral("frage_lang.png")));
            }
            // Return presses the default button.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(dialogs().message(frage), MsgAnswer::Cancel); // Return: the default, Abbrechen
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
        QVERIFY(rollt);
        QCOMPARE(standard, QStringLiteral("Abbrechen"));
        // The expected text is the request text with CRLF turned into LF, as the box shows it.
        const QString ganz = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(boxText, ganz);
        QCOMPARE(gezeigt, ganz); // shown once, whole

        // A short question: the plain box, nothing scrolls.
        bool flach = false;
        imDialog<QMessageBox>([&](QMessageBox* box) {
            auto* area = box->findChild<QScrollArea*>();
            // A short text counts as plain if it has no scroll area at all or the scroll area is
            // hidden.
            flach = !area || !area->isVisibleTo(box);
            box->defaultButton()->click();
        });
        frage.text = QStringLiteral("Lesen: Zentraldatei kurz, Klassenleiter knapp");
        QCOMPARE(dialogs().message(frage), MsgAnswer::Cancel);
        QVERIFY(flach);
    }

    // The handler records which file type the dialog preselects, switches to PDF, names the file
    // and accepts. The returned SaveChoice must report the chosen type. A rejected dialog must
    // give an empty path and an empty type.
    void saveAsReportsTheChosenFileType()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        FileRequest fr;
        fr.title = "Speichern Unter";
        fr.directory = tmp.path();
        fr.fileName = "Zeugnis";
        fr.filter = "Rich Text Format (*.rtf);;PDF Format (*.pdf)";
        QString shownFilter;
        imDialog<QFileDialog>([&](QFileDialog* d) {
            shownFilter = d->selectedNameFilter();
            d->selectNameFilter("PDF Format (*.pdf)");
            d->selectFile(tmp.filePath("Zeugnis"));
            static_cast<QDialog*>(d)->accept(); // QFileDialog::accept checks the name first
        });
        const SaveChoice c = dialogs().saveFileAs(fr);
        QCOMPARE(shownFilter, QString("Rich Text Format (*.rtf)")); // the first type preselected
        QCOMPARE(c.selectedFilter, QString("PDF Format (*.pdf)"));
        // Only the first seven characters are compared, so any suffix added to "Zeugnis" for the
        // chosen type does not matter.
        QCOMPARE(QFileInfo(c.path).fileName().left(7), QString("Zeugnis"));

        imDialog<QFileDialog>([](QFileDialog* d) { d->reject(); });
        const SaveChoice none = dialogs().saveFileAs(fr);
        QVERIFY(none.path.isEmpty());
        QVERIFY(none.selectedFilter.isEmpty());
    }
};

VELTO_QTEST_MAIN_BILDSCHIRM(QtDialogsTest, 1366, 768)
#include "test_qt_dialogs.moc"

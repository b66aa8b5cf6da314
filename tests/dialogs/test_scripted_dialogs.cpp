/*
 * Tests ScriptedDialogs, the fake that a ScriptedDialogsGuard installs for its scope. Each call
 * through msgBox() or dialogs() is recorded in `calls` with its kind and request, then answered
 * from queued answers. When nothing is queued, a message gets its default button and file, folder,
 * input and font dialogs count as cancelled. Guards nest, and each restores the previously
 * installed Dialogs when it ends. The base Dialogs::saveFileAs is derived from saveFile. The death
 * tests check that a queued answer the box has no button for ends the process with a message
 * naming the box.
 */
#include "platform/dialogs/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace velto;

// With nothing queued, each message answers its 1-based default button. An index out of range
// falls back to the first button: 0 on YesNo gives Yes, and 7 on OkCancel gives Ok. Every call is
// still recorded, so the call count equals the number of cases.
TEST(ScriptedDialogs, EmptyQueueAnswersWithTheDefaultButton)
{
    struct Case { MsgButtons buttons; int def; MsgAnswer expected; };
    const Case cases[] = {
        {MsgButtons::Ok, 1, MsgAnswer::Ok},
        {MsgButtons::OkCancel, 2, MsgAnswer::Cancel},
        {MsgButtons::YesNo, 2, MsgAnswer::No},
        {MsgButtons::YesNoCancel, 3, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, 1, MsgAnswer::Retry},   // "Laufwerk ist nicht bereit!"
        {MsgButtons::RetryCancel, 2, MsgAnswer::Cancel},  // every other "Disk Error"
        {MsgButtons::AbortRetryIgnore, 3, MsgAnswer::Ignore},
        {MsgButtons::YesNo, 0, MsgAnswer::Yes},            // out of range: first button
        {MsgButtons::OkCancel, 7, MsgAnswer::Ok},
    };
    ScriptedDialogsGuard guard;
    for (const Case& c : cases)
        EXPECT_EQ(msgBox("x", "t", MsgIcon::None, c.buttons, c.def), c.expected)
            << int(c.buttons) << " " << c.def;
    EXPECT_EQ(guard->calls.size(), qsizetype(std::size(cases)));
}

// openFile, saveFile and chooseFolder share one file queue. openFile takes "/tmp/a.rtf", so
// saveFile and chooseFolder then find the queue empty and return an empty path. The single queued
// input answers only the first inputText.
TEST(ScriptedDialogs, RecordsRequestsInOrderAndAnswersFromQueues)
{
    ScriptedDialogsGuard guard;
    guard->answerMessage(MsgAnswer::Retry);
    guard->answerFile("/tmp/a.rtf");
    guard->answerInput("Neu");

    const QString text = QString::fromUtf8("/d/x.DAT: Datei nicht gefunden!");
    // The queued Retry wins over default index 2, which would otherwise answer Cancel.
    EXPECT_EQ(msgBox(text, "Disk Error", MsgIcon::None, MsgButtons::RetryCancel, 2), MsgAnswer::Retry);
    FileRequest fr;
    fr.title = "Datei laden";
    fr.filter = "RTF-Dateien (*.rtf)";
    EXPECT_EQ(dialogs().openFile(fr), "/tmp/a.rtf");
    EXPECT_EQ(dialogs().saveFile(fr), QString()); // queue empty: cancelled
    EXPECT_EQ(dialogs().chooseFolder(fr), QString());
    InputRequest ir;
    ir.title = "Verzeichnis anlegen";
    EXPECT_EQ(dialogs().inputText(ir), "Neu");
    EXPECT_EQ(dialogs().inputText(ir), QString());

    using K = ScriptedDialogs::Kind;
    // All six calls are recorded in order, including those answered empty.
    ASSERT_EQ(guard->calls.size(), 6);
    const K kinds[] = {K::Message, K::OpenFile, K::SaveFile, K::ChooseFolder, K::InputText, K::InputText};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(guard->calls[i].kind, kinds[i]) << i;
    const MessageRequest m = guard->lastMessage();
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, "Disk Error");
    EXPECT_EQ(m.buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(m.defaultButton, 2);
    EXPECT_EQ(guard->calls[0].answer, MsgAnswer::Retry);
    // fileRequests() collects the requests of openFile, saveFile and chooseFolder, which gives
    // three here.
    EXPECT_EQ(guard->fileRequests().size(), 3);
    EXPECT_EQ(guard->fileRequests()[0].filter, "RTF-Dateien (*.rtf)");
    EXPECT_EQ(guard->messages().size(), 1);
}

// With nothing queued, chooseFont returns not accepted with the requested family and size. A
// queued choice is returned as given.
TEST(ScriptedDialogs, FontDialogCancelKeepsTheRequestedFont)
{
    ScriptedDialogsGuard guard;
    FontRequest r;
    r.family = "Courier New";
    r.pointSize = 10;
    FontChoice c = dialogs().chooseFont(r);
    EXPECT_FALSE(c.accepted);
    EXPECT_EQ(c.family, "Courier New");
    EXPECT_EQ(c.pointSize, 10);

    FontChoice chosen;
    chosen.accepted = true;
    chosen.family = "Arial";
    chosen.pointSize = 10.5;
    guard->answerFont(chosen);
    c = dialogs().chooseFont(r);
    EXPECT_TRUE(c.accepted);
    EXPECT_EQ(c.pointSize, 10.5);
    // The record keeps the request ("Courier New"), not the answer ("Arial").
    EXPECT_EQ(guard->calls.back().font.family, "Courier New");
}

// Each guard installs its own fake. The inner guard's call reaches only the inner fake, and after
// the outer guard ends the previously installed Dialogs is back.
TEST(ScriptedDialogs, GuardsNestAndRestore)
{
    Dialogs* before = installedDialogs();
    {
        ScriptedDialogsGuard outer;
        {
            ScriptedDialogsGuard inner;
            msgBox("inner", "t");
            EXPECT_EQ(inner->calls.size(), 1);
        }
        msgBox("outer", "t");
        ASSERT_EQ(outer->calls.size(), 1);
        EXPECT_EQ(outer->lastMessage().text, "outer");
    }
    EXPECT_EQ(installedDialogs(), before);
}

// answerSaveAs queues a path together with a file type. An empty path means cancelled and drops
// the type. A plain answerFile path gets the first entry of the request's filter. After all three
// are used, both queues are empty and the fourth call is cancelled.
TEST(ScriptedDialogs, SaveAsReportsTheChosenFileType)
{
    ScriptedDialogsGuard guard;
    FileRequest fr;
    fr.title = "Speichern Unter";
    fr.filter = "Rich Text Format (*.rtf);;PDF Format (*.pdf)";
    fr.confirmOverwrite = true;

    guard->answerSaveAs("/tmp/b", "PDF Format (*.pdf)");
    guard->answerSaveAs(QString(), "PDF Format (*.pdf)"); // cancelled: no file type either
    guard->answerFile("/tmp/c.rtf");                       // a plain path: the first type

    const SaveChoice pdf = dialogs().saveFileAs(fr);
    EXPECT_EQ(pdf.path, "/tmp/b");
    EXPECT_EQ(pdf.selectedFilter, "PDF Format (*.pdf)");
    const SaveChoice cancelled = dialogs().saveFileAs(fr);
    EXPECT_TRUE(cancelled.path.isEmpty());
    EXPECT_TRUE(cancelled.selectedFilter.isEmpty());
    const SaveChoice plain = dialogs().saveFileAs(fr);
    EXPECT_EQ(plain.path, "/tmp/c.rtf");
    EXPECT_EQ(plain.selectedFilter, "Rich Text Format (*.rtf)");
    const SaveChoice empty = dialogs().saveFileAs(fr); // both queues empty: cancelled
    EXPECT_TRUE(empty.path.isEmpty());
    EXPECT_TRUE(empty.selectedFilter.isEmpty());

    // All four calls are recorded as SaveFileAs, including the one answered by a plain path.
    // calls[2] records the derived type "Rich Text Format (*.rtf)".
    ASSERT_EQ(guard->calls.size(), 4);
    for (const ScriptedDialogs::Call& c : guard->calls)
        EXPECT_EQ(c.kind, ScriptedDialogs::Kind::SaveFileAs);
    EXPECT_EQ(guard->calls[0].selectedFilter, "PDF Format (*.pdf)");
    EXPECT_EQ(guard->calls[2].selectedFilter, "Rich Text Format (*.rtf)");
    ASSERT_EQ(guard->fileRequests().size(), 4);
    EXPECT_TRUE(guard->fileRequests()[0].confirmOverwrite);
    EXPECT_EQ(guard->fileRequests()[0].title, "Speichern Unter");
}

// The base saveFileAs takes its path from saveFile. It adds the first entry of fileFilterEntries
// only when that path is not empty. fileFilterEntries splits on ";;" and gives an empty list for
// an empty filter.
TEST(ScriptedDialogs, OtherDialogsGetSaveAsFromTheirSaveFile)
{
    // A fake that only knows saveFile still answers saveFileAs, with the first file type.
    struct OnlySave : Dialogs {
        MsgAnswer message(const MessageRequest&) override { return MsgAnswer::Ok; }
        QString openFile(const FileRequest&) override { return {}; }
        QString saveFile(const FileRequest& r) override { return r.fileName; }
        QString chooseFolder(const FileRequest&) override { return {}; }
    } d;
    FileRequest fr;
    fr.filter = "A (*.a);;B (*.b)";
    fr.fileName = "/x/y.a";
    EXPECT_EQ(d.saveFileAs(fr).path, "/x/y.a");
    EXPECT_EQ(d.saveFileAs(fr).selectedFilter, "A (*.a)");
    fr.fileName.clear();
    EXPECT_TRUE(d.saveFileAs(fr).selectedFilter.isEmpty());
    EXPECT_EQ(fileFilterEntries("A (*.a);;B (*.b)"), QStringList({"A (*.a)", "B (*.b)"}));
    EXPECT_TRUE(fileFilterEntries(QString()).isEmpty());
}

// A queued answer is taken only where the box shows its button; every other answer ends the
// test program naming the box, its buttons and the answer.
TEST(ScriptedDialogsDeathTest, AnAnswerWithoutItsButtonEndsTheTest)
{
    // The "threadsafe" style makes Google Test re-run the test binary for each death check instead
    // of forking the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { MsgButtons buttons; MsgAnswer answer; bool shown; };
    const Case cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok, true},
        {MsgButtons::Ok, MsgAnswer::Cancel, false},
        {MsgButtons::OkCancel, MsgAnswer::Cancel, true},
        {MsgButtons::OkCancel, MsgAnswer::Yes, false},
        {MsgButtons::OkCancel, MsgAnswer::No, false},
        {MsgButtons::YesNo, MsgAnswer::No, true},
        {MsgButtons::YesNo, MsgAnswer::Cancel, false},
        {MsgButtons::YesNo, MsgAnswer::Ok, false},
        {MsgButtons::YesNoCancel, MsgAnswer::Cancel, true},
        {MsgButtons::YesNoCancel, MsgAnswer::Ok, false},
        {MsgButtons::RetryCancel, MsgAnswer::Retry, true},
        {MsgButtons::RetryCancel, MsgAnswer::Ok, false},
        {MsgButtons::AbortRetryIgnore, MsgAnswer::Ignore, true},
        {MsgButtons::AbortRetryIgnore, MsgAnswer::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.buttons) << " " << int(c.answer));
        // The guard lives inside the lambda, so in a death case it is created and dies in the
        // child process only.
        const auto fragen = [&c] {
            ScriptedDialogsGuard guard;
            guard->answerMessage(c.answer);
            return msgBox("Weiter?", "Kasten", MsgIcon::Question, c.buttons);
        };
        if (c.shown)
            EXPECT_EQ(fragen(), c.answer);
        else
            EXPECT_DEATH(fragen(), "no button of this box.*\n.*Kasten.*Weiter\\?");
    }
}

// The message names the buttons with their captions, so that the test's author sees which
// ways the user has.
TEST(ScriptedDialogsDeathTest, TheRefusalNamesTheCaptionsOfTheButtons)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MessageRequest r;
    r.title = "Velto";
    r.text = "Eine Änderung wartet.";
    r.buttons = MsgButtons::OkCancel;
    r.captions = {"Zurücklegen", "Beenden"};
    // On OkCancel, Cancel is the second button and shows the caption "Beenden".
    const auto fragen = [&r](MsgAnswer a) {
        ScriptedDialogsGuard guard;
        guard->answerMessage(a);
        return dialogs().message(r);
    };
    EXPECT_EQ(fragen(MsgAnswer::Cancel), MsgAnswer::Cancel);
    // The refusal lists each shown button by its answer name and its caption.
    EXPECT_DEATH(fragen(MsgAnswer::No), "answer No is no button.*Ok \"Zurücklegen\", Cancel \"Beenden\"");
    // A caption no button shows hides a way the box seems to offer.
    r.captions << "Beiseitelegen";
    // With three captions for two buttons, even the valid answer Ok ends the test, because the
    // caption count is checked.
    EXPECT_DEATH(fragen(MsgAnswer::Ok), "names 3 buttons but shows 2");
}

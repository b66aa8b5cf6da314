#pragma once
// Dialogs for tests: every request is recorded in order, answers come from queues
// the test fills beforehand. An empty queue answers a message box with its default
// button and cancels every other dialog. A queued answer the box has no button for, or a
// box that names more buttons than it shows, ends the test program with a message naming
// the box and its buttons: a test cannot take a way the user does not have.
#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <deque>

namespace velto {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, OpenFile, SaveFile, ChooseFolder, ChooseFont, InputText, SaveFileAs };

    struct Call {
        Kind kind = Kind::Message;
        MessageRequest message; // for Kind::Message
        FileRequest file;       // for OpenFile, SaveFile, SaveFileAs, ChooseFolder
        FontRequest font;       // for ChooseFont
        InputRequest input;     // for InputText
        MsgAnswer answer = MsgAnswer::Ok; // what a message box answered
        QString result;         // what a file, folder or input dialog answered
        QString selectedFilter; // what a SaveFileAs answered as file type
    };

    MsgAnswer message(const MessageRequest& request) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
    QString chooseFolder(const FileRequest& request) override;
    SaveChoice saveFileAs(const FileRequest& request) override;
    FontChoice chooseFont(const FontRequest& request) override;
    QString inputText(const InputRequest& request) override;

    // Queues, consumed front first.
    std::deque<MsgAnswer> messageAnswers;
    std::deque<QString> fileAnswers;   // open, save and folder dialogs share one queue
    std::deque<FontChoice> fontAnswers;
    std::deque<QString> inputAnswers;
    // Save-as answers; when empty, saveFileAs takes the next fileAnswers entry with the
    // first filter entry, so tests that only queue paths keep working.
    std::deque<SaveChoice> saveAsAnswers;

    // Answers for boxes that name their buttons themselves (MessageRequest::captions), by the
    // caption of the button: such a box takes the next of them, before messageAnswers, and one
    // without a button of that caption ends the test program as a wrong answer does.
    std::deque<QString> captionAnswers;

    void answerMessage(MsgAnswer a) { messageAnswers.push_back(a); }
    void answerCaption(const QString& caption) { captionAnswers.push_back(caption); }
    void answerFile(const QString& path) { fileAnswers.push_back(path); }
    void answerInput(const QString& text) { inputAnswers.push_back(text); }
    void answerFont(const FontChoice& f) { fontAnswers.push_back(f); }
    void answerSaveAs(const QString& path, const QString& selectedFilter)
    {
        saveAsAnswers.push_back(SaveChoice{path, selectedFilter});
    }

    // Everything asked so far, in order.
    QList<Call> calls;
    // Only the message boxes, in order.
    QList<MessageRequest> messages() const;
    // Only the file, save-as and folder requests, in order.
    QList<FileRequest> fileRequests() const;
    // The last message box; a default request when none was shown.
    MessageRequest lastMessage() const;
    void clear();

private:
    QString nextFile(Kind kind, const FileRequest& request);
};

// Installs a ScriptedDialogs for its lifetime and restores what was installed before.
class ScriptedDialogsGuard {
public:
    ScriptedDialogsGuard();
    ~ScriptedDialogsGuard();
    ScriptedDialogsGuard(const ScriptedDialogsGuard&) = delete;
    ScriptedDialogsGuard& operator=(const ScriptedDialogsGuard&) = delete;

    ScriptedDialogs& operator*() { return m_dialogs; }
    ScriptedDialogs* operator->() { return &m_dialogs; }
    ScriptedDialogs& dialogs() { return m_dialogs; }

private:
    ScriptedDialogs m_dialogs;
    Dialogs* m_previous = nullptr;
};

} // namespace velto

/*
 * Answers dialog requests for tests without showing anything. Each override records the request in
 * a Call, takes its answer from the front of its queue, appends the Call to calls and returns the
 * answer. Message boxes check a queued answer or caption against the buttons the box really shows
 * and end the program through abweisen if it does not fit. saveFileAs falls back to the shared
 * file queue when no save-as answers are queued. The query helpers filter calls by kind, and the
 * guard installs an instance for one scope.
 */
#include "platform/dialogs/ScriptedDialogs.h"

#include <QtGlobal>

namespace velto {

namespace {

// Gives readable answer names for the fatal message; "?" only for a value outside the enum.
const char* antwortName(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return "Ok";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Ignore: return "Ignore";
    }
    return "?";
}

// The buttons of a box as the user sees them: "Ok \"Zurücklegen\", Cancel \"Beenden\"".
QString knoepfe(const MessageRequest& r)
{
    const QList<MsgAnswer> antworten = msgButtonAnswers(r.buttons);
    QStringList out;
    for (qsizetype i = 0; i < antworten.size(); ++i)
        out << QString::fromLatin1(antwortName(antworten.at(i)))
                   + (i < r.captions.size() ? QStringLiteral(" \"%1\"").arg(r.captions.at(i)) : QString());
    return out.join(QStringLiteral(", "));
}

// A test must not pass through a way the user does not have: it ends here, loudly, naming
// the box and what was wrong with it.
[[noreturn]] void abweisen(const MessageRequest& r, const QString& was)
{
    // The text is cut to 300 characters so a long box does not flood the output.
    qFatal("ScriptedDialogs: %s\n  box \"%s\": %s\n  buttons: %s", qPrintable(was), qPrintable(r.title),
           qPrintable(r.text.left(300)), qPrintable(knoepfe(r)));
}

} // namespace

MsgAnswer ScriptedDialogs::message(const MessageRequest& request)
{
    Call c;
    c.kind = Kind::Message;
    c.message = request;
    // The buttons in shown order; captions share these positions.
    const QList<MsgAnswer> gezeigt = msgButtonAnswers(request.buttons);
    // A caption beyond the buttons is never shown: the box offers fewer ways than it names.
    if (request.captions.size() > gezeigt.size())
        abweisen(request, QStringLiteral("the box names %1 buttons but shows %2")
                              .arg(request.captions.size())
                              .arg(gezeigt.size()));
    // Only a box that names its buttons takes a caption answer. E.g. captions {"Zurücklegen",
    // "Beenden"} on OkCancel with "Beenden" queued gives i = 1, so Cancel.
    if (!request.captions.isEmpty() && !captionAnswers.empty()) {
        const qsizetype i = request.captions.indexOf(captionAnswers.front());
        if (i < 0)
            abweisen(request, QStringLiteral("the scripted caption \"%1\" is no button of this box")
                                  .arg(captionAnswers.front()));
        captionAnswers.pop_front();
        // i is below captions.size(), which the check above keeps within gezeigt.
        c.answer = gezeigt.at(i);
    } else if (!messageAnswers.empty()) {
        c.answer = messageAnswers.front();
        messageAnswers.pop_front();
        if (!gezeigt.contains(c.answer))
            abweisen(request, QStringLiteral("the scripted answer %1 is no button of this box")
                                  .arg(QString::fromLatin1(antwortName(c.answer))));
    } else {
        // With nothing queued the box answers as Return on its default button would.
        c.answer = msgDefaultAnswer(request.buttons, request.defaultButton);
    }
    calls.append(c);
    return c.answer;
}

QString ScriptedDialogs::nextFile(Kind kind, const FileRequest& request)
{
    Call c;
    c.kind = kind;
    c.file = request;
    // An empty queue leaves result empty, which callers read as cancelled.
    if (!fileAnswers.empty()) {
        c.result = fileAnswers.front();
        fileAnswers.pop_front();
    }
    calls.append(c);
    return c.result;
}

QString ScriptedDialogs::openFile(const FileRequest& request)
{
    return nextFile(Kind::OpenFile, request);
}

QString ScriptedDialogs::saveFile(const FileRequest& request)
{
    return nextFile(Kind::SaveFile, request);
}

QString ScriptedDialogs::chooseFolder(const FileRequest& request)
{
    return nextFile(Kind::ChooseFolder, request);
}

SaveChoice ScriptedDialogs::saveFileAs(const FileRequest& request)
{
    if (saveAsAnswers.empty()) {
        SaveChoice c;
        // nextFile has already appended this call, so calls.last() below is it.
        c.path = nextFile(Kind::SaveFileAs, request);
        if (!c.path.isEmpty())
            c.selectedFilter = fileFilterEntries(request.filter).value(0);
        calls.last().selectedFilter = c.selectedFilter;
        return c;
    }
    Call c;
    c.kind = Kind::SaveFileAs;
    c.file = request;
    const SaveChoice answer = saveAsAnswers.front();
    saveAsAnswers.pop_front();
    c.result = answer.path;
    // A cancelled path carries no file type even if one was queued, as on screen.
    c.selectedFilter = answer.path.isEmpty() ? QString() : answer.selectedFilter;
    calls.append(c);
    return SaveChoice{c.result, c.selectedFilter};
}

FontChoice ScriptedDialogs::chooseFont(const FontRequest& request)
{
    Call c;
    c.kind = Kind::ChooseFont;
    c.font = request;
    // The default is a cancel that echoes the request.
    FontChoice answer = Dialogs::chooseFont(request);
    if (!fontAnswers.empty()) {
        answer = fontAnswers.front();
        fontAnswers.pop_front();
    }
    // Only an accepted choice records its family as the call's result.
    c.result = answer.accepted ? answer.family : QString();
    calls.append(c);
    return answer;
}

QString ScriptedDialogs::inputText(const InputRequest& request)
{
    Call c;
    c.kind = Kind::InputText;
    c.input = request;
    // An empty queue gives an empty string, the same as a cancel.
    if (!inputAnswers.empty()) {
        c.result = inputAnswers.front();
        inputAnswers.pop_front();
    }
    calls.append(c);
    return c.result;
}

QList<MessageRequest> ScriptedDialogs::messages() const
{
    QList<MessageRequest> out;
    for (const Call& c : calls)
        if (c.kind == Kind::Message)
            out.append(c.message);
    return out;
}

QList<FileRequest> ScriptedDialogs::fileRequests() const
{
    QList<FileRequest> out;
    for (const Call& c : calls)
        if (c.kind == Kind::OpenFile || c.kind == Kind::SaveFile || c.kind == Kind::SaveFileAs
            || c.kind == Kind::ChooseFolder)
            out.append(c.file);
    return out;
}

MessageRequest ScriptedDialogs::lastMessage() const
{
    // Searches from the end, so the newest message box wins.
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
        if (it->kind == Kind::Message)
            return it->message;
    return {};
}

void ScriptedDialogs::clear()
{
    calls.clear();
    messageAnswers.clear();
    captionAnswers.clear();
    fileAnswers.clear();
    fontAnswers.clear();
    inputAnswers.clear();
}

ScriptedDialogsGuard::ScriptedDialogsGuard()
    : m_previous(installedDialogs())
{
    setDialogs(&m_dialogs);
}

ScriptedDialogsGuard::~ScriptedDialogsGuard()
{
    // May restore nullptr, which brings the standard dialogs back.
    setDialogs(m_previous);
}

} // namespace velto

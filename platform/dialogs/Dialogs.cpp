/*
 * Decides which Dialogs implementation answers every request. One installed with setDialogs, as a
 * test guard does, wins over the standard factory. Without either, the program ends instead of
 * answering. msgBox packs its arguments into a MessageRequest for whichever is in use. The base
 * class gives the optional dialogs a cancelled answer. The button-set tables here give both
 * implementations the same button order and default answer.
 */
#include "platform/dialogs/Dialogs.h"

#include <QtGlobal>

namespace velto {

namespace {
// Not owned: whoever installs it must restore nullptr or the previous one before it dies.
Dialogs* g_installed = nullptr;
Dialogs& (*g_standard)() = nullptr;
}

Dialogs& dialogs()
{
    if (g_installed)
        return *g_installed;
    // A program that shows boxes must say which ones at its start; answering in its place
    // would report choices the user never made.
    if (!g_standard)
        qFatal("velto: no dialogs set up (setStandardDialogs)");
    // The factory is called on each use, so it alone decides the instance's lifetime.
    return g_standard();
}

void setStandardDialogs(Dialogs& (*standard)())
{
    g_standard = standard;
}

void setDialogs(Dialogs* d)
{
    g_installed = d;
}

Dialogs* installedDialogs()
{
    return g_installed;
}

MsgAnswer msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                 int defaultButton)
{
    MessageRequest r;
    r.text = text;
    r.title = title;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return dialogs().message(r);
}

bool DatensatzLoeschenBestaetigt()
{
    // Position 2 of OkCancel's answers {Ok, Cancel} is Cancel.
    return msgBox(QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"), QStringLiteral("Achtung"),
                  MsgIcon::None, MsgButtons::OkCancel, 2)
           == MsgAnswer::Ok;
}

FontChoice Dialogs::chooseFont(const FontRequest& request)
{
    // The request's values come back with accepted left false, which is a cancelled choice.
    FontChoice c;
    c.family = request.family;
    c.pointSize = request.pointSize;
    c.bold = request.bold;
    c.italic = request.italic;
    c.underline = request.underline;
    c.strikeOut = request.strikeOut;
    return c;
}

QString Dialogs::inputText(const InputRequest&)
{
    // An empty string, the same answer as a cancelled prompt.
    return {};
}

SaveChoice Dialogs::saveFileAs(const FileRequest& request)
{
    SaveChoice c;
    c.path = saveFile(request);
    if (!c.path.isEmpty())
        c.selectedFilter = fileFilterEntries(request.filter).value(0);
    return c;
}

QStringList fileFilterEntries(const QString& filter)
{
    if (filter.isEmpty())
        return {};
    return filter.split(QStringLiteral(";;"));
}

QList<MsgAnswer> msgButtonAnswers(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    }
    // Reached only for a value outside the enum.
    return {MsgAnswer::Ok};
}

MsgAnswer msgDefaultAnswer(MsgButtons buttons, int defaultButton)
{
    const QList<MsgAnswer> answers = msgButtonAnswers(buttons);
    // E.g. YesNoCancel with default 3 gives Cancel; 0 or 4 gives Yes.
    if (defaultButton < 1 || defaultButton > answers.size())
        return answers.first();
    return answers.at(defaultButton - 1);
}

} // namespace velto

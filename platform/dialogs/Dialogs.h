#pragma once
// Message boxes and common dialogs of the whole program go through this interface:
// the Qt implementation shows real windows, the scripted one (ScriptedDialogs.h)
// records every request and answers from a queue, so tests can assert the exact
// German text, title, icon and buttons.
#include <QString>
#include <QList>
#include <QStringList>

namespace velto {

enum class MsgIcon { None, Information, Warning, Critical, Question };

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;      // lines joined with "\r\n" as the program writes them
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 1; // 1-based position among the buttons
    QStringList captions;  // the buttons' own captions in their order, where a box names its
                           // choices itself; empty: the standard ones ("OK", "Ja", ...)
};

struct FileRequest {
    QString title;
    QString directory;   // initial folder
    QString fileName;    // initial file name
    QString filter;      // Qt filter string, e.g. "RTF-Dateien (*.rtf)"
    bool confirmOverwrite = false; // save only: the dialog itself asks before replacing a file
};

// What a save dialog with several file types answered.
struct SaveChoice {
    QString path;           // empty: the user cancelled
    QString selectedFilter; // the entry of the filter string the user had chosen
};

struct FontRequest {
    QString title;
    QString family;        // preselected font, empty for the system default
    double pointSize = 0;  // preselected size, 0 for none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool effects = false;  // offer underline and strike-out as well
};

struct FontChoice {
    bool accepted = false; // false: the user cancelled, the other fields are those of the request
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct InputRequest {
    QString prompt;        // lines joined with "\r\n"
    QString title;
    QString defaultText;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer message(const MessageRequest& request) = 0;
    // Each returns the chosen path, or an empty string when the user cancelled.
    virtual QString openFile(const FileRequest& request) = 0;
    virtual QString saveFile(const FileRequest& request) = 0;
    virtual QString chooseFolder(const FileRequest& request) = 0;
    // A save dialog that also reports the chosen file type. By default saveFile's answer
    // with the first filter entry.
    virtual SaveChoice saveFileAs(const FileRequest& request);
    // A font picker; cancelling gives accepted == false.
    virtual FontChoice chooseFont(const FontRequest& request);
    // A one-line text prompt; cancelling gives an empty string, as an empty entry does.
    virtual QString inputText(const InputRequest& request);
};

// The answers of a button set in the order the buttons are shown (position 1 first).
QList<MsgAnswer> msgButtonAnswers(MsgButtons buttons);
// The answer of the given 1-based default position; the first button when out of range.
MsgAnswer msgDefaultAnswer(MsgButtons buttons, int defaultButton);
// The entries of a ";;"-separated filter string.
QStringList fileFilterEntries(const QString& filter);

// The dialogs in use: what setDialogs installed, else the standard ones.
Dialogs& dialogs();
// Sets the standard dialogs, those in use while none is installed. The program sets the
// on-screen ones at its start (qtDialogs, platform/dialogs/QtDialogs.h), so this interface
// needs no widgets; without a standard, dialogs() ends the program with a message.
void setStandardDialogs(Dialogs& (*standard)());
// Installs d (not owned) as the dialogs in use; nullptr restores the default.
void setDialogs(Dialogs* d);
// What setDialogs installed, nullptr while the default is in use.
Dialogs* installedDialogs();

// Shorthand for the many plain boxes: message(text, title, icon, buttons, default).
MsgAnswer msgBox(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1);

// The question before a record is deleted ("Wollen Sie diesen Datensatz wirklich löschen ?",
// title "Achtung", OK and Abbrechen). Abbrechen is the default, so Return deletes nothing.
// True when the user chose OK.
bool DatensatzLoeschenBestaetigt();

} // namespace velto

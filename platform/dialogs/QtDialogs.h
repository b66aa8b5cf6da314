#pragma once
// The dialogs shown on screen: QMessageBox, QFileDialog, QFontDialog, QInputDialog.
#include "platform/dialogs/Dialogs.h"

class QString;

namespace velto {

// The width a window needs so that its caption is not cut in the title bar: the caption in
// the title font and room for the window icon and the frame's buttons of the usual desktops.
int FensterTitelBreite(const QString& titel);

class QtDialogs : public Dialogs {
public:
    MsgAnswer message(const MessageRequest& request) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
    QString chooseFolder(const FileRequest& request) override;
    SaveChoice saveFileAs(const FileRequest& request) override;
    FontChoice chooseFont(const FontRequest& request) override;
    QString inputText(const InputRequest& request) override;
};

// The one on-screen instance, made on first use; what the program's start hands to
// setStandardDialogs.
Dialogs& qtDialogs();

} // namespace velto

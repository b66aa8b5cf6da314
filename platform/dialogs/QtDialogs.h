#pragma once
// The dialogs shown on screen: QMessageBox, QFileDialog, QFontDialog, QInputDialog.
#include "platform/dialogs/Dialogs.h"

namespace velto {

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

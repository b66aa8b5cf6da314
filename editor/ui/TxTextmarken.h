#pragma once
// Text marks on the editing control, and the editor window's three text-mark dialogs.
//
// A mark is a text field whose text is its name (editor/Textmarken.h). These work on the
// text the control is editing and go through its members, so every fill is an undo step
// and reports the change.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

namespace richtext {
class TextControl;
}

// The id of the first field, in field order, whose text equals name; 0 when none.
int SucheTextmarke(const richtext::TextControl& control, const QString& name);
// The first field whose text equals name becomes the current field and gets the text;
// nothing happens (false) when there is none.
bool SetzeTextmarke(richtext::TextControl& control, const QString& name, const QString& text);
// Whether any field's text equals name.
bool TextmarkeVorhanden(const richtext::TextControl& control, const QString& name);

// Makes a mark at the selection (menu "Sprungmarke" > "Textmarke", Ctrl+T): the selected
// text is its name; when a mark of that name exists nothing happens. Without a selection
// the character after the caret becomes the mark (a blank is appended at the very end of
// the text). Returns the new field's id, 0 when none was made.
int TextmarkeAusAuswahl(richtext::TextControl& control);
// The insert dialog's OK: a mark named `name` at the selection, also when one of that name
// exists. A selection becomes the mark and its text the name; without a selection the
// name is inserted at the caret as the mark's text, and no character of the text is lost.
int TextmarkeEinfuegen(richtext::TextControl& control, const QString& name);

// "Insert Bookmark": a title typed into Text1; OK is enabled while it is not empty.
class frmInsertdlg : public QDialog {
    Q_OBJECT
public:
    explicit frmInsertdlg(richtext::TextControl& control, QWidget* eltern = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void ok();
    richtext::TextControl& m_control;
};

// "Goto Bookmark" and "Lösche Textmarke": every field's text in field order in cboBookmark;
// OK selects the first mark of the name in the edit field (and the delete dialog deletes
// it), or tells "Bookmark not found.".
class frmMarkenDlg : public QDialog {
    Q_OBJECT
public:
    QComboBox* cboBookmark = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    frmMarkenDlg(richtext::TextControl& control, bool loeschen, QWidget* eltern);

private:
    void ok();
    richtext::TextControl& m_control;
    bool m_loeschen;
};

class frmGotoDlg : public frmMarkenDlg {
    Q_OBJECT
public:
    explicit frmGotoDlg(richtext::TextControl& control, QWidget* eltern = nullptr)
        : frmMarkenDlg(control, false, eltern)
    {
    }
};

class frmDeleteDlg : public frmMarkenDlg {
    Q_OBJECT
public:
    explicit frmDeleteDlg(richtext::TextControl& control, QWidget* eltern = nullptr)
        : frmMarkenDlg(control, true, eltern)
    {
    }
};

} // namespace velto

#pragma once
// frmCheck ("Rechtschreibprüfung"): the spelling check of one remark field. Every word the
// checker rejects is selected in the field and shown with the checker's suggestions; the user
// changes it (once or in every later place), ignores it (once or for the rest of this field),
// or stops the check. The run itself is RCheckLauf; this dialog shows its questions and hands
// its changes to the field. Nothing waits in a loop: the dialog returns to the event loop at
// every question and goes on when a button is pressed.
//
// Each call of RCheck checks one field with empty change and ignore lists.
#include "editor/RCheck.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace velto {

namespace richtext {
class TextControl;
}

class frmCheck : public QDialog {
    Q_OBJECT
public:
    // pruefer nullptr: no spelling check is possible on this computer.
    frmCheck(QWidget* callerForm, richtext::TextControl& feld, const QString& caption,
             spell::SpellChecker* pruefer, QWidget* parent = nullptr);
    ~frmCheck() override;

    // Checks the field in a modal dialog with the program's checker; returns when the dialog
    // has closed. abbruch is -1 when the user stopped the check, else it stays as it was.
    static void RCheck(QWidget* callerForm, richtext::TextControl& feld, const QString& caption,
                       qint16& abbruch);

    // The word loop; runs once, at the first showing. Also callable directly.
    void CheckText();
    bool CheckStarted = false;
    // True once every word is checked or the check was stopped.
    bool fertig() const { return m_fertig; }
    // True when the user stopped the check ("Abbrechen").
    bool abgebrochen() const { return m_abgebrochen; }
    const RCheckLauf* lauf() const { return m_lauf.get(); }

    // Controls, by their program names.
    QGroupBox* fraCheck = nullptr;       // "nicht im Wörterbuch"
    QLineEdit* txtWrongWord = nullptr;
    QGroupBox* fraSuggestion = nullptr;  // "Vorschläge"
    QListWidget* lstSuggestions = nullptr;
    QLineEdit* txtNewWord = nullptr;
    QPushButton* cmdChange[2] = {nullptr, nullptr}; // "Ändern", "Alle ändern"
    QPushButton* cmdIgnore[2] = {nullptr, nullptr}; // "Ignorieren", "Alle ignorieren"
    QPushButton* cmdAbort = nullptr;     // "Abbrechen"
    QLabel* lblProgress = nullptr;
    QProgressBar* ProgBar = nullptr;
    QPushButton* cmdReady = nullptr;     // "Fertig"

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override; // Escape stops the check like "Abbrechen"

private:
    void weiter();
    void zeigeFrage(const RCheckLauf::Schritt& s);
    void wende(const TextAenderung& a, bool alsRtf);
    void fortschritt();
    void beenden();
    void knoepfe(bool frage);

    QPointer<QWidget> callerForm_;
    QPointer<richtext::TextControl> feld_;
    spell::SpellChecker* pruefer_;
    std::unique_ptr<RCheckLauf> m_lauf;
    bool m_fertig = false;
    bool m_abgebrochen = false;
};

} // namespace velto

#pragma once
// Pwort, the password prompt: asks for the data set's password whenever a data set has been
// opened (start-up, data-file change) and before the password is changed. The caller sets
// Label1 to "Datendateipfad: " + DatPfad, shows it modally and reads abbruch(): 0 after an
// accepted entry (counted in the school record), -1 after a cancel.
#include "records/VlGlobal.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class Pwort : public QDialog {
    Q_OBJECT
public:
    explicit Pwort(VlGlobal& g, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Bezeichnung1;
    QLineEdit* Text1;     // shows "*" for every character, at most 5
    QPushButton* Befehl1; // "&OK", default button
    QPushButton* Befehl2; // "&Abbrechen", Esc
    // 0 after an accepted entry, else -1 (also while it is open, and after a close from outside).
    qint16 abbruch() const { return m_abbruch; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ok();
    void abbrechen();

    VlGlobal& m_g;
    QString m_gespeichert; // the stored 5 characters, read when the prompt opens
    bool m_gelesen = false;
    qint16 m_abbruch = -1;
};

// The prompt as the main window shows it: Label1 "Datendateipfad: " + DatPfad, modal.
// True when the entry was accepted (Abbruch 0), false after a cancel.
bool PasswortAbfragen(VlGlobal& g, QWidget* parent);

} // namespace velto

#pragma once
// Paendern, the password change window: the new password is typed into a box bound to field
// 1 of the mask section "MASKPASS" (which the caller has loaded) and written to the school
// record with the counter set to 0. abbruch(): 0 after a saved change, -1 after a cancel.
// The box shows "*" for every character, and a refused entry is never repeated in a message.
#include "records/VlGlobal.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class MaskenBindung;

class Paendern : public QDialog {
    Q_OBJECT
public:
    explicit Paendern(VlGlobal& g, QWidget* parent = nullptr);

    QLabel* Bezeichnung1;
    QLineEdit* cFieldData0; // cFieldData(0), field "PASSWORT"
    QPushButton* Befehl1_0; // Befehl1(0) "&OK", default button
    QPushButton* Befehl1_1; // Befehl1(1) "&Abbrechen", Esc
    MaskenBindung* bindung() const { return m_bindung; }

    // True when the school file could not be opened again after the change: the program ends.
    bool programmBeenden() const { return m_beenden; }
    // 0 after a saved change, else -1 (also while it is open).
    qint16 abbruch() const { return m_abbruch; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool vorpruefen(const QString& wert);
    void ok();
    void abbrechen();

    VlGlobal& m_g;
    MaskenBindung* m_bindung;
    bool m_beenden = false;
    qint16 m_abbruch = -1;
};

// The password change command: the prompt for the current password, then the change window.
// False when the program must end (the school file could not be opened again).
bool PasswortAendern(VlGlobal& g, QWidget* parent);

} // namespace velto

#pragma once
// Pwort, the password prompt: asks for the data set's password whenever a data set has been
// opened (start-up, data-file change) and before the password is changed. The caller sets
// Label1 to "Datendateipfad: " + DatPfad, shows it modally and reads g.Abbruch: 0 after an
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
};

// The prompt as the main window shows it: Label1 "Datendateipfad: " + DatPfad, modal.
// Leaves g.Abbruch.
void PasswortAbfragen(VlGlobal& g, QWidget* parent);

} // namespace velto

#pragma once
// The choice window "Ausgabeeinheit wählen" of every list job: printer, screen or text
// file. On return AusgabeGeraet(1) holds the unit, AusgabeGeraet(3) the file number for a
// text file, and its answer (Rueckgabe) is 0 when the user confirmed, 1 when he cancelled or
// the output file could not be opened.
#include "records/VlGlobal.h"

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace velto {

class Drckwahl : public QDialog {
    Q_OBJECT
public:
    explicit Drckwahl(VlGlobal& g, QWidget* parent = nullptr);

    QRadioButton* opt_Drucker = nullptr;
    QRadioButton* Opt_Bildschirm = nullptr;
    QRadioButton* Opt_Datei = nullptr;
    QPushButton* Command1 = nullptr; // "&Ok"
    QPushButton* Command2 = nullptr; // "&Abbruch"

    void reject() override;
    // 0 after a confirmed choice, else 1.
    qint16 rueckgabe() const { return m_rueckgabe; }

private:
    void ok();

    VlGlobal& m_g;
    qint16 m_rueckgabe = 1;
};

// Shows Drckwahl modally; answers its rueckgabe().
qint16 DrckwahlZeigen(VlGlobal& g, QWidget* parent = nullptr);

} // namespace velto

#pragma once
// The choice of the documents folder (DokPfad, line 2 of TCLASSZ in the start folder).
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace velto {

struct VlGlobal;
class OrdnerWahl;

class ErzWPfad : public QDialog {
    Q_OBJECT
public:
    explicit ErzWPfad(VlGlobal& g, QWidget* parent = nullptr);

    OrdnerWahl* Ordner = nullptr;
    QLabel* Auswahl = nullptr;
    QPushButton* NeuesVerzeichnis = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Abbruch = nullptr;

    // "&Ok": DokPfad becomes the chosen folder (with "/" at its end) and TCLASSZ is rewritten.
    void uebernehmen();

private:
    VlGlobal& m_g;
};

} // namespace velto

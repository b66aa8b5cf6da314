#pragma once
// The print-settings editor "Druckeinstellungen": every value of PCLASS, the label counts
// computed from the printable area, the remark font, the printer the program prints on and
// the drive for data transport.
#include "records/VlGlobal.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class DrckEstg : public QDialog {
    Q_OBJECT
public:
    explicit DrckEstg(VlGlobal& g, QWidget* parent = nullptr);
    // Opens the editor modally on the data set's PCLASS.
    static int Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10;
    QButtonGroup* ausrichtung;
    QCheckBox *chkKWDruckVorschau, *ChkTAutomatisch, *CkSichAut;
    QLabel *Label13, *Label20;
    QComboBox* CboDT;
    QComboBox* Drucker;
    QPushButton *cmdSchrift, *Command1, *Command2;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void linkeSpalteAufbauen(QVBoxLayout* haupt);
    void rechteSpalteAufbauen(QVBoxLayout* rechts);
    void felderFuellen();
    void breiteVerlassen();
    void randLinksVerlassen();
    void hoeheVerlassen(bool hoeheFeld);
    void schriftAendern();
    void ok();

    VlGlobal& m_g;
};

} // namespace velto

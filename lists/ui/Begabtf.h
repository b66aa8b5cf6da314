#pragma once
// The gifted-pupil list "Begabtenförderung": grade level 10 or 11, the output unit, then the
// list (lists/Begabte.h). No main-menu item opens it; it is reached by its name "Begabtf"
// through the window register.
#include "records/VlGlobal.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace velto {

class Begabtf : public QDialog {
    Q_OBJECT
public:
    explicit Begabtf(VlGlobal& g, QWidget* parent = nullptr);
    static int Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QRadioButton *Option1, *Option2;
    QLabel* Label1;
    QPushButton *Command1, *Command2;

    void drucken();

private:
    VlGlobal& m_g;
};

} // namespace velto

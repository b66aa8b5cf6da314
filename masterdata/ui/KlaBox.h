#pragma once
// KlaBox ("Klasse:"): the pick list of the classes in directory order. "&Ok" (or a
// double-click) leaves the chosen class's position in KlSchuelerPos and answers 0;
// "&abbrechen", Esc and the close box answer -1 (Abbruch).
#include "records/VlGlobal.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace velto {

class KlaBox : public QDialog {
    Q_OBJECT
public:
    // Loading: the class names, the first one selected, KlSchuelerPos 1.
    explicit KlaBox(VlGlobal& g, QWidget* parent = nullptr);

    // Fills the list again from the class directory and selects the first class (the class
    // order window does this after it stored a new order).
    void fuellen();
    // Shows the box modally; answers how it was left: 0 a class chosen, -1 cancelled.
    qint16 zeigen();
    // How the box was left last (as zeigen answers).
    qint16 abbruch() const { return m_abbruch; }

    QListWidget* List1 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Abbrechen = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ok();

    VlGlobal& m_g;
    qint16 m_abbruch = 0;
};

} // namespace velto

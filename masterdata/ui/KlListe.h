#pragma once
// The window KlListe ("Klassenlise"; the class is KlListeFenster, because KlListe names the
// pupil-list type of the record layer): the names of the pupils of the class at KlSchuelerPos, one per
// line in list order. What is typed into the box is not stored.
#include "records/VlGlobal.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velto {

class KlListeFenster : public QDialog {
    Q_OBJECT
public:
    explicit KlListeFenster(VlGlobal& g, QWidget* parent = nullptr);

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Gelesen = nullptr; // "&gelesen"
};

} // namespace velto

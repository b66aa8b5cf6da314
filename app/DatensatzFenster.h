#pragma once
// The window the program starts with until the main window exists: it loads the data set
// that TCLASSZ names and shows the school and its classes.
#include "records/VlGlobal.h"

#include <QList>
#include <QMainWindow>

class QLabel;
class QTableWidget;

namespace velto {

// One class of the directory as the window lists it.
struct KlassenZeile {
    QString name;
    int jahrgangsstufe = 0;
    QString leitung;
    int schueler = 0;
};

// Reads TCLASSZ of g.BasisPfad into g.DatPfad and g.DokPfad (each ending in "/"); false
// when the file is missing or names no folder.
bool TclasszLesen(VlGlobal& g);

// Opens the kept-open files of g.DatPfad, reads the school record into g.AktSchule and the
// classes of the class directory. Values out of range (class count, record numbers, pupil
// counts) are reported and the class is left out. False when the files cannot be opened.
bool DatensatzLesen(VlGlobal& g, QList<KlassenZeile>& klassen);

class DatensatzFenster : public QMainWindow {
    Q_OBJECT
public:
    explicit DatensatzFenster(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the data set named by TCLASSZ of g.BasisPfad and shows it.
    void laden();

    QLabel* schulLabel() const { return m_schule; }
    QLabel* statusLabel() const { return m_status; }
    QTableWidget* klassenTabelle() const { return m_klassen; }

private:
    VlGlobal& m_g;
    QLabel* m_schule;
    QLabel* m_status;
    QTableWidget* m_klassen;
};

} // namespace velto

#pragma once
// Sort_Kl ("Einsortierung der Klassen"): the order of the classes in the class directory.
// A class is picked up (double-click, Enter or "&OK") and inserted in front of another
// entry, or dragged by its handle at the left of the list to another row. "&schließen"
// rewrites KLAVERN.PNT in the new order; "&abbrechen" leaves it untouched.
#include "masterdata/KlassenDaten.h"
#include "records/VlGlobal.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace velto {

class Sort_Kl : public QDialog {
    Q_OBJECT
public:
    explicit Sort_Kl(VlGlobal& g, QWidget* parent = nullptr);

    // Runs after a new order was stored (the class command refills its pick list).
    std::function<void()> nachSpeichern;

    // A drop of the entry beside handle k on handle j (rows below the first visible row),
    // as dragging does it; only from the selected row and while nothing is picked up.
    bool ziehen(int k, int j);

    const KlassenOrdnung& modell() const { return m_modell; }

    QListWidget* List1 = nullptr;
    std::array<QLabel*, 9> DPic{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Schliessen = nullptr;
    QPushButton* Abbrechen = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void okOderDoppelklick();
    void schliessen();
    void anzeigen();
    int ersteSichtbare() const;

    VlGlobal& m_g;
    KlassenOrdnung m_modell;
    int m_zugVon = -1;
};

} // namespace velto

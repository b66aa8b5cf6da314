#pragma once
// KlLstZ ("Schülerauswahl"): the pupil selection box, the thin window over the model
// Schuelerauswahl. One box per shared state stays loaded and hidden between showings, so it
// keeps its class selection, its pupil list and its name box; a data-set load (LadeDaten,
// through g.KlLstZSchliessen) and the window's close box unload it.
#include "masterdata/Schuelerauswahl.h"
#include "records/VlGlobal.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velto {

class KlLstZ : public QDialog {
    Q_OBJECT
public:
    // Loads the box: centred, the classes listed, the first class and its first pupil chosen.
    explicit KlLstZ(VlGlobal& g, QWidget* parent = nullptr);
    ~KlLstZ() override;

    // A non-empty caption becomes the box's caption (an empty one keeps it); shows the box
    // modally and answers 1 when a pupil was taken, 2 when the box was left without one.
    int ZeigeForm(const QString& caption);

    // The loaded box of this shared state, loaded when there is none (with anlegen).
    static KlLstZ* instanz(VlGlobal& g, bool anlegen = true);
    // instanz(g)->ZeigeForm(caption): the entry point of the report-entry and pupil commands.
    static int Zeigen(VlGlobal& g, const QString& caption);
    // Unloads the box (the data-set load does this before it loads a data set).
    static void Entladen(VlGlobal& g);

    Schuelerauswahl& modell() { return m_modell; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbrechen = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* sucheButton = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void anzeigen();
    void ok();
    void suchen();
    void nehmen();

    VlGlobal& m_g;
    Schuelerauswahl m_modell;
    bool m_sync = false;
};

} // namespace velto

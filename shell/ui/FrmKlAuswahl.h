#pragma once
// frmKlAuswahl, the choice of the data folder at start-up: the candidate folders, one per
// line; OK or a double-click takes the selected one, "Abbrechen" (Esc) ends the program,
// "Durchsuchen" lets the user pick an ALDATZ.DAT anywhere instead. The close box leaves the
// data folder as it was.
#include "records/VlGlobal.h"
#include "shell/Start.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velto {

class frmKlAuswahl : public QDialog {
    Q_OBJECT
public:
    explicit frmKlAuswahl(VlGlobal& g, QWidget* parent = nullptr);

    // Fills the list in this order and selects the first entry.
    void setKandidaten(const QStringList& kandidaten);
    AuswahlErgebnis ergebnis() const { return m_ergebnis; }

    QLabel* lblInttro0;
    QListWidget* List1;
    QPushButton* cmdOK;
    QPushButton* cmdAbbrechen;
    QLabel* lblSpeicherort;
    QPushButton* cmdSpeicherort;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void uebernehmen();
    void speicherort();

    VlGlobal& m_g;
    AuswahlErgebnis m_ergebnis = AuswahlErgebnis::Geschlossen;
};

// Shows the choice modally over parent and answers how it was left.
AuswahlErgebnis DatenordnerWaehlen(VlGlobal& g, const QStringList& kandidaten, QWidget* parent);

} // namespace velto

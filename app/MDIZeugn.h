#pragma once
// MDIZeugn, the main window: the one window that stays open for the whole run. Its start
// (starten) brings the program up: caption, program and start folders, the data folder,
// the data set and its password (shell/Start.h); its closing backs the data folder up and
// ends the run (shell/Sicherung.h). Every menu item runs the command registered
// under its item name in the command register (shell/Register.h).
#include "records/VlGlobal.h"

#include <QMainWindow>
#include <QStringList>

class QLabel;
class QMdiArea;

namespace velto {

class MDIZeugn : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIZeugn(VlGlobal& g, QWidget* parent = nullptr);
    ~MDIZeugn() override;

    // The start-up from the shown window on: sets PrgPfad from programmOrdner and BasisPfad
    // from the command-line arguments (without the program's own name), then finds, chooses,
    // loads and opens the data set. False when the program is to end; all files are closed
    // then and the window closes without a backup.
    bool starten(const QString& programmOrdner, const QStringList& argumente);

    // Runs the menu command registered under an item name; false when there is none.
    bool befehl(const QString& itemName);
    // A menu item by its name ("menuDateiEnde"); nullptr when there is none.
    QAction* menuEintrag(const QString& itemName) const;

    // The status strip at the bottom, shown with a text during long operations.
    void statusZeigen(const QString& text);
    void statusVerbergen();

    // Ends the run at once: no backup, no closing steps beyond closing the files.
    void sofortBeenden();

    QMdiArea* arbeitsbereich() const { return m_mdi; }
    QWidget* Picture1;
    QLabel* Label3;

public slots:
    // Brings the window to the front (a second start asked for it).
    void nachVorn();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void eigeneBefehleAnmelden();

    VlGlobal& m_g;
    QMdiArea* m_mdi;
    bool m_geladen = false;  // the data set is open: closing runs the shut-down
    bool m_beendet = false;  // the shut-down has run (or the run ended without it)
    QStringList m_eigeneBefehle;
};

} // namespace velto

#pragma once
// The key pick list "Schlüsselauswahl": the entries of the key list of field AktFeldNr in
// a fixed-pitch list, the current value (SchlWert) preselected. "&Auswählen" (Return, or a
// double-click on an entry) takes the selected entry: Rueckgabe 0 and SchlWert the whole
// entry line, of which the caller keeps the first MaxLaenge characters. "&Nicht auswählen"
// (Esc) takes nothing: Rueckgabe 1. The close box leaves Rueckgabe as loading set it: 0 when
// the current value was in the list (SchlWert still holds it), else 1.
#include "records/VlGlobal.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace velto {

class Schlbox : public QDialog {
    Q_OBJECT
public:
    // Loading: centres the window on the screen, fills the list (SchlAuswahl for
    // g.AktFeldNr), selects the first entry that begins with g.SchlWert and sets g.Rueckgabe
    // to 0, or selects the first entry and sets g.Rueckgabe to 1 when none does.
    explicit Schlbox(VlGlobal& g, QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr; // "&Auswählen", default button
    QPushButton* Command2 = nullptr; // "&Nicht auswählen", cancel button

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void auswaehlen();
    void nichtAuswaehlen();
    void knoepfeAnpassen();

    VlGlobal& m_g;
    bool m_schliessfeld = false;
};

// Sets g.SchlboxZeigen: loads a Schlbox over the active window, shows it modally and
// unloads it, leaving g.Rueckgabe and g.SchlWert as the window set them.
void SchlboxInstallieren(VlGlobal& g);

} // namespace velto

#pragma once
// The key pick list "Schlüsselauswahl": the entries of the key list of field AktFeldNr in
// a fixed-pitch list, the current value (SchlWert) preselected. "&Auswählen" (Return, or a
// double-click on an entry) takes the selected entry: rueckgabe() 0 and wert() the whole
// entry line, of which the caller keeps the first MaxLaenge characters. "&Nicht auswählen"
// (Esc) takes nothing: rueckgabe() 1. The close box leaves rueckgabe() as loading set it: 0
// when the current value was in the list (wert() still holds it), else 1.
#include "records/VlGlobal.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace velto {

class Schlbox : public QDialog {
    Q_OBJECT
public:
    // Loading: centres the window on the screen, fills the list (SchlAuswahl for
    // g.AktFeldNr), selects the first entry that begins with wert and sets rueckgabe() to 0,
    // or selects the first entry and sets rueckgabe() to 1 when none does.
    Schlbox(VlGlobal& g, const QString& wert, QWidget* parent = nullptr);

    // 0: an entry was taken (or, after the close box, the value was in the list); 1: nothing.
    qint16 rueckgabe() const { return m_rueckgabe; }
    // The value handed in, or the entry line taken (SchlWert).
    QString wert() const { return m_wert; }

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
    QString m_wert;
    qint16 m_rueckgabe = 1;
    bool m_schliessfeld = false;
};

// Sets g.SchlboxZeigen: loads a Schlbox over the active window with the value, shows it
// modally and unloads it, answering its rueckgabe() and leaving its wert() in the value.
void SchlboxInstallieren(VlGlobal& g);

} // namespace velto

#pragma once
// SchlForm ("Schlüsselverwaltung"): the key-file editor over SCHL.DAT of the program folder,
// and SchlSuchForm ("Schlüssel"), its search list. Three free-text fields (category, code,
// text), no mask; every move writes an edited key back, a changed category or code moves
// the key to its sorted place at once (so key-text look-ups keep finding it), and a
// category and code another key has already are refused. A read-only key file is reported
// once per write and the window stays usable. An empty key file opens in the new-entry
// state.
#include "masterdata/FachDaten.h"
#include "masterdata/ui/NavEditor.h"
#include "masterdata/ui/SuchForm.h"

namespace velto {

class SchlSuchForm : public SuchForm {
    Q_OBJECT
public:
    SchlSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent = nullptr);
};

class SchlForm : public NavEditor {
    Q_OBJECT
public:
    explicit SchlForm(VlGlobal& g, QWidget* parent = nullptr);

    // Shows the window modally; afterwards the key index is loaded again from SCHL.PNT.
    static void Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    SchlMaske maske() const;

protected:
    void satzInBoxen() override;
    void boxenInSatz(bool nurGeaenderte) override;
    bool boxenGeaendert() const override;
    void gezeigtMerken() override;
    void neuLeeren() override;
    void alleLeeren() override;
    bool pflichtLeer() const override;
    qint16 suchListeZeigen() override;

private:
    SchlMaske m_gezeigt; // the boxes as the record was shown
};

} // namespace velto

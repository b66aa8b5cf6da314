#pragma once
// FaecherForm ("Fächer"): the subject editor over Faecher.DAT, and FachSuchForm ("Fächer
// suchen"), its search list. Edits are written into the shown subject at every move, search,
// new entry and "&Schließen"; a changed sort number or code moves the subject to its sorted
// place at once. A code another subject has already is refused. An empty subject file opens
// in the new-entry state.
#include "masterdata/FachDaten.h"
#include "masterdata/Satznavigator.h"
#include "masterdata/ui/StammEditor.h"
#include "masterdata/ui/SuchForm.h"

#include <array>

class QCheckBox;
class QLabel;

namespace velto {

class FachSuchForm : public SuchForm {
    Q_OBJECT
public:
    FachSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent = nullptr);
};

class FaecherForm : public StammEditor {
    Q_OBJECT
public:
    // Loads the window on the first subject; the mask "MASKFACH" must be loaded.
    explicit FaecherForm(VlGlobal& g, QWidget* parent = nullptr);
    ~FaecherForm() override;

    // Loads the mask "MASKFACH" and shows the window modally.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QCheckBox* Txt_F_Wahlpflicht = nullptr;
    QCheckBox* Txt_F_Fremdsprache = nullptr;
    QCheckBox* Txt_F_Diff_Sport = nullptr;
    QCheckBox* Txt_F_RelEth = nullptr;
    std::array<QLabel*, 2> EntSchlLbl{};

    FachMaske maske() const;
    Satznavigator<FachSatz>& navigator() { return m_nav; }

protected:
    int anzahl() const override;
    int position() const override;
    void setPosition(int p) override;
    void satzAnzeigen() override;
    bool satzSpeichern() override;
    void suchen() override;
    void neu() override;
    void speichern() override;
    void abbrechen() override;
    void loeschen() override;
    void schliessenKnopf() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void maskeLeeren();
    bool doppelt(const FachSatz& s, int ausser);
    void entladen();

    Satznavigator<FachSatz> m_nav;
    bool m_entladen = false;
};

} // namespace velto

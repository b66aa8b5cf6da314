#pragma once
// FaecherForm ("Fächer"): the subject editor over Faecher.DAT, and FachSuchForm ("Fächer
// suchen"), its search list. Edits (and only they) are written into the shown subject at
// every move, search, new entry and "&Schließen"; a changed sort number or code moves the
// subject to its sorted place at once. A code another subject has already is refused. An
// empty subject file opens in the new-entry state.
#include "masterdata/FachDaten.h"
#include "masterdata/ui/NavEditor.h"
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

class FaecherForm : public NavEditor {
    Q_OBJECT
public:
    // Loads the window on the first subject; the mask "MASKFACH" must be loaded.
    explicit FaecherForm(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the mask "MASKFACH" and shows the window modally.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QCheckBox* Txt_F_Wahlpflicht = nullptr;
    QCheckBox* Txt_F_Fremdsprache = nullptr;
    QCheckBox* Txt_F_Diff_Sport = nullptr;
    QCheckBox* Txt_F_RelEth = nullptr;
    std::array<QLabel*, 2> EntSchlLbl{};

    FachMaske maske() const;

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
    FachMaske m_gezeigt; // the boxes as the record was shown
};

} // namespace velto

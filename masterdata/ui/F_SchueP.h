#pragma once
// F_SchueP ("Schüler: persönliche Daten, Adreßdaten"): the personal data and course choices
// of the pupils of the current pupil list, and new pupils for the class shown. Pupils are
// never deleted here. Every move stores what was edited of the pupil shown (nothing when
// nothing was); the window always closes, also with an unfinished new entry, which is then
// not stored.
#include "masterdata/SchuelerDaten.h"
#include "masterdata/ui/StammEditor.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace velto {

class Schuelerauswahl;

class F_SchueP : public StammEditor {
    Q_OBJECT
public:
    // Loads the window on the pupil at KlSchuelerPos of the current list; the mask "MASKEP"
    // must be loaded.
    explicit F_SchueP(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the mask "MASKEP" and shows the window modally; false when the mask is missing
    // (the program cannot go on then).
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    // The selection box's search ("s&uchen"): KlLstZ::Zeigen with an empty caption unless a
    // test replaces it.
    std::function<int(VlGlobal&)> auswahlZeigen;

    std::array<QLabel*, 4> EntSchlLbl{};
    QCheckBox* Txt_Austritt = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    std::array<QCheckBox*, 4> FspA{}; // Fsp1A .. Fsp4A
    QLabel* Label10 = nullptr;

    SchuelerMaske maske() const;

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
    void schliessenKnopf() override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void zeige(const SchuelerMaske& m);
    void pflichtFarben(bool an);
    void speicherBefehl();
    void entladen();
    Schuelerauswahl* box() const;

    bool m_entladen = false;
    SchuelerMaske m_gezeigt; // the boxes as the pupil was shown
};

} // namespace velto

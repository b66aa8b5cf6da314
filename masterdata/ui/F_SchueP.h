#pragma once
// F_SchueP ("Schüler: persönliche Daten, Adreßdaten"): the personal data and course choices
// of the pupils of the current pupil list, and new pupils for the class shown. Pupils are
// never deleted here. Every move, "neu", the search and every way of closing ("schließen",
// the close box, Escape) store what was edited of the pupil shown (nothing when nothing was),
// or on closing the new pupil entered. A refused save (a flag the fourth compulsory-elective
// row cannot take, a mandatory box of a new pupil left empty, a file error) keeps the window
// as it is, with everything typed, the refused check box marked and focused and, where the
// refusal sends the user to it, the course box WAHLPFLICHTF4 marked too; only "Ja" to the
// question whether to discard the changes goes on without them.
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
    void reject() override;

private:
    void zeige(const SchuelerMaske& m);
    void pflichtFarben(bool an);
    // Marks the check box of a refused flag (and the course box its advice names) and puts
    // the focus on it; an empty refusal takes every mark away.
    void ablehnungMarkieren(const KennzeichenAblehnung& a);
    // The flags a new pupil starts without: unchecked, and not to be ticked while he is
    // entered (his record takes none of them).
    void kennzeichenFuerNeuanlage(bool neu);
    bool speicherBefehl();
    // The way out of the window: stores what it holds or, refused, asks whether to discard it.
    bool fensterVerlassen();
    Schuelerauswahl* box() const;

    SchuelerMaske m_gezeigt; // the boxes as the pupil was shown
};

} // namespace velto

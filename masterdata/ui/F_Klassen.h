#pragma once
// F_Klassen ("Klassen"): the class editor. It shows one class at a time in directory order
// (KlSchuelerPos), stores what was edited of the shown class at every move and on closing
// (nothing when nothing was), and opens the class order (Sort_Kl) and the class pupil list
// (KlListe). It neither creates, renames nor deletes classes. The pupil list is sorted only
// when the user chooses the other order and the class is stored.
#include "masterdata/KlassenDaten.h"
#include "masterdata/ui/StammEditor.h"

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velto {

class KlaBox;

class F_Klassen : public StammEditor {
    Q_OBJECT
public:
    // Loads the window on the class at KlSchuelerPos; the mask "MASKKLAS" must be loaded.
    // klaBox is the pick list of the class command (its search, refilled after a new order);
    // without it the window uses a pick list of its own.
    explicit F_Klassen(VlGlobal& g, KlaBox* klaBox = nullptr, QWidget* parent = nullptr);

    // Loads the mask "MASKKLAS" and shows the window modally on KlSchuelerPos.
    static bool Zeigen(VlGlobal& g, KlaBox* klaBox = nullptr, QWidget* parent = nullptr);

    // The sub-windows, replaceable in tests: the pick list (returns false when cancelled),
    // the class order and the pupil list.
    std::function<bool(VlGlobal&)> klasseWaehlen;
    std::function<void(VlGlobal&)> ordnungZeigen;
    std::function<void(VlGlobal&)> listeZeigen;

    std::array<QLabel*, 3> EntSchlLbl{};
    std::array<QRadioButton*, 5> choice{};
    std::array<QRadioButton*, 2> Option1{};
    QPushButton* OrdneButton = nullptr; // "&ordne"
    QPushButton* ListeButton = nullptr; // "&Liste"

    KlassenMaske maske() const;

protected:
    int anzahl() const override;
    int position() const override;
    void setPosition(int p) override;
    void satzAnzeigen() override;
    bool satzSpeichern() override;
    void suchen() override;
    void schliessenKnopf() override;
    void reject() override;

private:
    void ordne();
    void liste();

    KlaBox* m_klaBox = nullptr;
    KlassenMaske m_gezeigt; // the boxes and options as the class was shown
};

} // namespace velto

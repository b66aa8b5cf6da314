#pragma once
// FspStForm ("Fächerspiegel"): the subject-table editor over FspSt.DAT, and FspSSuchForm
// ("Fächerspiegel"), its search list. Key, 30 slots of subject code, E and D mark and
// weight, and a text; "&Neu" starts a table with the weights of the one shown before.
//
// Entry point for the main menu ("Fächer&spiegel"): FspStForm::Zeigen(g), which loads the
// mask "MASKKOMB" and shows the window modally.
#include "masterdata/FspStDaten.h"
#include "masterdata/ui/NavEditor.h"
#include "masterdata/ui/SuchForm.h"

#include <QList>

class QCheckBox;

namespace velto {

class FspSSuchForm : public SuchForm {
    Q_OBJECT
public:
    FspSSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent = nullptr);
};

class FspStForm : public NavEditor {
    Q_OBJECT
public:
    // Loads the window on the first table; the mask "MASKKOMB" must be loaded.
    explicit FspStForm(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the mask "MASKKOMB" and shows the window modally; false when the mask section
    // is missing.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QList<QCheckBox*> Fsp_Z_E; // E mark of slot k at k - 1
    QList<QCheckBox*> Fsp_Z_N; // D mark of slot k at k - 1

    FspMaske maske() const;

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
    FspMaske m_gezeigt; // the boxes as the record was shown
    void zeigen(const FspMaske& m);
};

} // namespace velto

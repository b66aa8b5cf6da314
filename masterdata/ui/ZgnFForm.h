#pragma once
// ZgnFForm ("Beschreibung der Zeugnisformulare"): the report-form editor over ZForm.DAT
// (form code, entry mask, remark line width and counts, subject lines, name and subject
// switches, short description), and ZFormSuc ("Zeugnisformulare"), its search list. A new
// description starts as a copy of the one shown before, with a new code, mask name and
// line width; the fields without a box are taken along.
//
// Entry point for the main menu ("E&instellungen"): ZgnFForm::Zeigen(g), which loads the
// mask "MASKEINS" and shows the window modally (the menu writes the index again afterwards).
#include "masterdata/ZFormDaten.h"
#include "masterdata/ui/NavEditor.h"
#include "masterdata/ui/SuchForm.h"

namespace velto {

class ZFormSuc : public SuchForm {
    Q_OBJECT
public:
    ZFormSuc(VlGlobal& g, NavigatorBasis& nav, QWidget* parent = nullptr);

    // The program's names of the list and the cancel button.
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;
};

class ZgnFForm : public NavEditor {
    Q_OBJECT
public:
    // Loads the window on the first description; the mask "MASKEINS" must be loaded.
    explicit ZgnFForm(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the mask "MASKEINS" and shows the window modally; false when the mask section
    // is missing.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    ZFormMaske maske() const;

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
    ZFormMaske m_gezeigt; // the boxes as the record was shown
    void zeigen(const ZFormMaske& m);
};

} // namespace velto

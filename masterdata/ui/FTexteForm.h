#pragma once
// FTexteForm ("Feste Zeugnistexte"): the fixed-text editor over FTexte.DAT (school type, key,
// text of up to 400 characters), and FTxtSuchForm ("Feste Zeugnistexte"), its picker: the
// school types in one list, the texts of the chosen school type in the other.
//
// Entry point for the main menu ("Feste Zeugniste&xte"): FTexteForm::Zeigen(g), which loads
// the mask "MASKFTXT" and shows the window modally (the menu writes the index again
// afterwards).
#include "masterdata/FTexteDaten.h"
#include "masterdata/ui/NavEditor.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace velto {

class FTxtSuchForm : public QDialog {
    Q_OBJECT
public:
    // Loading: the school types, the texts of the school type of the text at the index's
    // Pos, that text selected. rueckgabe() is 1 until a text is taken.
    FTxtSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent = nullptr);
    // 0 when a text was taken (its position in the index's Pos), else 1 (Rueckgabe).
    qint16 rueckgabe() const { return m_rueckgabe; }

    QListWidget* List1 = nullptr; // school types
    QListWidget* List2 = nullptr; // texts of the selected school type
    QPushButton* Command1 = nullptr; // "&Ok"
    QPushButton* Command2 = nullptr; // "&Abbrechen"

public slots:
    void reject() override;

private:
    void list2Fuellen();
    void ok();

    VlGlobal& m_g;
    NavigatorBasis& m_nav;
    qint16 m_rueckgabe = 1;
    FTxtAuswahl m_auswahl;
};

class FTexteForm : public NavEditor {
    Q_OBJECT
public:
    // Loads the window on the first text; the mask "MASKFTXT" must be loaded.
    explicit FTexteForm(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the mask "MASKFTXT" and shows the window modally; false when the mask section
    // is missing.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    // Box 2, the text: several lines shown, Return moving on instead of breaking the line.
    // Boxes 0 and 1 are cFieldData[0] and [1].
    QPlainTextEdit* Text = nullptr;

    FTextMaske maske() const;

protected:
    void satzInBoxen() override;
    void boxenInSatz(bool nurGeaenderte) override;
    bool boxenGeaendert() const override;
    void gezeigtMerken() override;
    void neuLeeren() override;
    void alleLeeren() override;
    bool pflichtLeer() const override;
    qint16 suchListeZeigen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    FTextMaske m_gezeigt;    // the boxes as the record was shown
    QStringList m_umbrueche; // the line breaks of the shown text, in their order
    void zeigen(const FTextMaske& m);
    void textMenue(int was); // 0 cut, 1 paste, 2 copy
};

} // namespace velto

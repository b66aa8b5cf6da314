#pragma once
// BmEd ("Bearbeiten Bemerkungen"): the editor of the text-module library. It shows one module
// at a time in list order, moves through the list, finds a module with the picker, writes
// changes, creates and deletes modules, proposes an empty female form 1 from male form 1,
// and hands the words the hyphenation dictionary lacks to the dictionary editor.
//
// Every change of the list order goes through the library (reporttext/Bausteine.h), which
// keeps both orders in step and moves the pupils' module references along.
#include "records/VlGlobal.h"

#include <QDialog>
#include <QList>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace velto {

class BmEd : public QDialog {
    Q_OBJECT
public:
    explicit BmEd(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the editor and shows it modally.
    static void Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    // How the editor opens the picker for "s&uchen" (BmBox::Zeigen unless replaced); it
    // answers the picker's Rueckgabe (1: nothing chosen).
    std::function<qint16(VlGlobal&, QWidget*)> pickerOeffnen;
    // 1 after the message of an empty module file and after "&Abbrechen", else 0.
    qint16 rueckgabe() const { return m_rueckgabe; }
    // The hyphenation dictionary editor, opened by "&Trenndatei" with the words of the module
    // that the dictionary lacks (the first one to be selected). The editor lives in a layer
    // above; the main menu sets F_Trng here (app/Hauptmenue.cpp). Without one the button
    // collects the words and shows nothing.
    static std::function<void(VlGlobal&, QWidget*, const QStringList&)>& trennEditor();

    // The words "&Trenndatei" collected last.
    QStringList unbekannteWoerter() const { return m_woerter; }

    bool ModusBearbeiten() const { return m_modusBearbeiten; }
    bool ModusNeu() const { return m_modusNeu; }

    // Controls, by their program names.
    QLineEdit* Txt_Bem_Schluessel = nullptr;
    QLineEdit* Txt_Bem_Sortierung = nullptr;
    QList<QPlainTextEdit*> cFieldData; // 0 male 1, 1 female 1, 2 male 2, 3 female 2
    QWidget* EditPicture = nullptr;
    QWidget* NewPicture = nullptr;
    QPushButton* TrennButton = nullptr;
    QPushButton* Bef_Loeschen = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* FirstButton = nullptr;
    QPushButton* PreviousButton = nullptr;
    QPushButton* SeekButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* LastButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* EditButton = nullptr;
    QAction* menuAusschneiden = nullptr;
    QAction* menuEinfuegen = nullptr;
    QAction* menuKopieren = nullptr;
    QAction* menuFolgender = nullptr;
    QAction* menuVorhergehender = nullptr;
    QAction* menuErster = nullptr;
    QAction* menuLetzter = nullptr;
    QAction* menuSuchen = nullptr;

    // The module at BemerkPos into the boxes, at full field width.
    void ZeigeBaustein();
    // The boxes into the module at BemerkPos; false when it was refused (an existing key).
    bool SchreibeBaustein();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void bearbeitenModus();
    void neuModus();
    void bewegen(int wohin); // 0 first, 1 previous, 2 next, 3 last
    void suchen();
    void neu();
    void abspeichern();
    void abbrechen();
    void loeschen();
    void schliessen();
    void trenndatei();
    void bearbeitenMenue(int was); // 0 cut, 1 paste, 2 copy
    bool schluesselPruefen();
    bool aktuellerBaustein() const;
    void schliessenMitSichern();

    VlGlobal& m_g;
    qint16 m_rueckgabe = 0; // see rueckgabe()
    bool m_modusBearbeiten = false;
    bool m_modusNeu = false;
    bool m_geschlossen = false;
    bool m_schluesselGemeldet = false;
    QStringList m_woerter;
};

} // namespace velto

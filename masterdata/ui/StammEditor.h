#pragma once
// The one base of the mask-bound master-data editors (pupils, classes, subjects, keys, and
// the subject-table, fixed-text and report-form editors): a row of text boxes bound to the
// loaded input mask (old value, changed flag, check on leaving, F1, key texts, Return moving
// on), the browsing panel (new, delete, first, previous, search, next, last, close) and the
// new-record panel (save, cancel), the "&Bearbeiten" and "&Datensatz" menus, an optional
// scroll bar over the positions, and the two modes: editing the shown record and entering a
// new one.
//
// The window itself says what a record is: how many there are, which is shown, how it is
// shown and stored, and what new, save, cancel, delete and search do. The base runs the
// moves: every move first checks the box being edited and stores the shown record (the
// window writes only what differs from what it showed, and nothing when nothing does);
// moving past either end only reports "Erster Datensatz!" or "Letzter Datensatz!". While a
// new record is entered the moves and the search do nothing, from the buttons, the menu or
// its keys, so the entry can never be written over the record shown before.
//
// Every way out of the shown record that stores it (the moves, the scroll bar, the search,
// "neu", closing) goes through one leave path, satzVerlassen: a refused save keeps the window
// as it is, with everything typed, and only an explicit "Ja" to the question whether to
// discard the changes goes on without them. What a way out asks is asked once per user
// action: while its box is open, a control that repeats by itself (the scroll bar's arrow or
// trough held, a held key) asks nothing and moves nowhere; a box asked on the scroll bar's
// press ends that press, and after a way out kept the window, a held key's repeats ask nothing
// until a key, a button or the wheel is pressed anew.
#include "records/VlGlobal.h"
#include "records/ui/MaskenBindung.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QVBoxLayout;
class QWidget;

namespace velto {

class StammEditor : public QDialog {
    Q_OBJECT
public:
    // Captions of the buttons and menu items, and the title of the move messages.
    struct Beschriftung {
        QString titel;            // title of "Erster Datensatz!" and "Letzter Datensatz!"
        QString neu = QStringLiteral("&Neu");
        QString loeschen = QStringLiteral("L&öschen"); // empty: no delete button
        QString suchen = QStringLiteral("S&uchen");
        QString schliessen = QStringLiteral("&Schließen");
        QString speichern = QStringLiteral("S&peichern");
        QString abbrechen = QStringLiteral("&Abbrechen");
        QString bearbeiten = QStringLiteral("&Bearbeiten");
        QString menuFolgender = QStringLiteral("&Folgender");
        QString menuVorheriger = QStringLiteral("&Vorhergehender");
        QString menuErster;
        QString menuLetzter;
        QString menuSuchen = QStringLiteral("&Suchen");
        QString menuAusschneiden = QStringLiteral("&Ausschneiden");
        QString menuEinfuegen = QStringLiteral("&Einfügen");
        QString menuKopieren = QStringLiteral("&Kopieren");
        bool ausschneidenEinfuegen = true; // false: the two items are there but do nothing
        bool rollbalken = false;           // a vertical scroll bar over the positions
        // Order of the "&Datensatz" items: true puts "&Suchen" third (classes), else last.
        bool suchenAlsDritter = false;
    };

    StammEditor(VlGlobal& g, const Beschriftung& b, QWidget* parent = nullptr);

    bool Bearbeitungsmodus() const { return m_bearbeiten; }
    bool Neuanlage() const { return m_neu; }

    // Controls, by their program names.
    QList<QLineEdit*> cFieldData;
    QWidget* EditPicture = nullptr;
    QWidget* NewPicture = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* Bef_Loeschen = nullptr; // null without delete
    QPushButton* FirstButton = nullptr;
    QPushButton* PreviousButton = nullptr;
    QPushButton* SeekButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* LastButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* EditButton = nullptr; // never visible
    QScrollBar* VScroll1 = nullptr;    // null without scroll bar
    QMenuBar* Menue = nullptr;
    QAction* mbearbAus = nullptr;
    QAction* mbearbEin = nullptr;
    QAction* mbearbKop = nullptr;
    QAction* menuDatenSF = nullptr; // next
    QAction* menuDatenSV = nullptr; // previous
    QAction* menuDatenSE = nullptr; // first
    QAction* menuDatenSL = nullptr; // last
    QAction* menuDatenSS = nullptr; // search

    MaskenBindung* bindung() const { return m_bindung; }

    // The moves, as the buttons and menu items run them.
    void ersterSatz();
    void vorherigerSatz();
    void naechsterSatz();
    void letzterSatz();
    void sucheSatz();

protected:
    // --- What the window says about its records ---
    virtual int anzahl() const = 0;
    virtual int position() const = 0;
    virtual void setPosition(int p) = 0;
    // Shows the record at the position in the boxes.
    virtual void satzAnzeigen() = 0;
    // Stores the edited boxes into the shown record before a move (nothing when none was
    // edited); false when it was refused, after saying why and putting the focus where it is
    // mended: the leave path (satzVerlassen) then keeps the window as it is unless the user
    // discards the changes.
    virtual bool satzSpeichern() = 0;
    // The search: store, choose, show. The base has checked the open box.
    virtual void suchen() {}
    // "&Neu", the save and cancel buttons of the new-record panel, and delete.
    virtual void neu() {}
    virtual void speichern() {}
    virtual void abbrechen() {}
    virtual void loeschen() {}
    // The close button.
    virtual void schliessenKnopf() { accept(); }

    // --- Building the window (in the window's constructor) ---
    // Binds the boxes made afterwards to the loaded mask with these options; without it the
    // boxes are free text and Return moves on by itself.
    void binden(const MaskenBindung::Optionen& o);
    // A text box of the row (cFieldData), bound to mask field feldNr when the window uses a
    // mask, with the label that shows its key text.
    QLineEdit* neueBox(int feldNr, QLabel* schlLabel = nullptr);
    // The place for the window's own controls, above the panels.
    QVBoxLayout* inhalt() const { return m_inhalt; }
    // The button row layouts, for windows that add buttons of their own.
    QBoxLayout* editLeiste() const { return m_editLeiste; }

    // --- Modes ---
    // Editing: the browsing panel shown, the new panel hidden, the moves on.
    void bearbeitenModus();
    // New entry: the new panel shown, the browsing panel (and scroll bar) hidden, the moves off.
    void neuModus();
    // Puts the scroll bar on the positions (1..anzahl, value position) without storing.
    void rollbalkenEinrichten();
    // Checks the box that has the focus (as leaving it would); false when it was refused.
    bool offenesFeldPruefen();
    // The leave path of what the window shows: `speichern` stores it (fenster::
    // speichernOderVerwerfen); when that is refused and the user chooses to discard the
    // changes, the stored record is shown again. True when the way out may go on.
    bool verlassen(const std::function<bool()>& speichern);
    // verlassen with satzSpeichern: the way out of the shown record of every move.
    bool satzVerlassen();
    // Fills the boxes with a record's texts as showing it does: nothing counts as changed,
    // the box with the focus takes its new text as its old value, and every key-text label
    // shows the text of its box's code (an empty box clears it).
    void boxenZeigen(const QStringList& texte);
    QStringList boxenTexte() const;

    bool eventFilter(QObject* o, QEvent* e) override;

    VlGlobal& m_g;
    Beschriftung m_b;

private:
    void bearbeitenMenue(int was); // 0 cut, 1 paste, 2 copy
    void rollbalkenGeaendert(int wert);
    void zeigePosition(int p);
    // Whether a way out is to ask nothing now: a box of a way out is open, or one kept the
    // window and a held key repeats what led to it.
    bool wegGesperrt() const { return m_fragtGerade || (m_nachAblehnung && m_wiederholt); }
    // A way out was refused after a question or message: until the next action a held key's
    // repeats ask nothing.
    void abgelehnt();
    // Watches the application's input after a refusal: a held key's repeat, or the next action
    // (a key pressed anew, a mouse button, the wheel, a request to close the window).
    void eingabeNachAblehnung(QObject* o, QEvent* e);

    MaskenBindung* m_bindung = nullptr;
    QVBoxLayout* m_inhalt = nullptr;
    QBoxLayout* m_editLeiste = nullptr;
    bool m_bearbeiten = false;
    bool m_neu = false;
    bool m_rollbalkenIntern = false;
    bool m_fragtGerade = false;  // a way out's check or question is asking
    bool m_nachAblehnung = false; // a way out was refused; no new action since
    bool m_wiederholt = false;    // since then, a held key repeated
    int m_gefragt = 0;           // the ways out that asked something, counted
};

} // namespace velto

#pragma once
// F_Trng ("Trenndatei"): the editor of the hyphenation dictionary. It shows the dictionary in
// pages of 20 words, the current entry's word and pattern, and the words its opener found
// missing from the dictionary ("(Noch) nicht definiert:"). A word taken over from that list
// (double-click, or dragged onto "Wort:") gets the pattern the syllable rules propose; the
// user corrects it and stores the new entry. Entries can also be typed freely and deleted.
//
// The dictionary files are up to date whenever the editor closes.
#include "records/VlGlobal.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace velto {

class F_Trng : public QDialog {
    Q_OBJECT
public:
    explicit F_Trng(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the editor, lists `woerter` (the words of the opener's text the dictionary lacks,
    // each once) under "(Noch) nicht definiert:" with the first one selected, and shows it
    // modally.
    static void Zeigen(VlGlobal& g, QWidget* parent, const QStringList& woerter);

    enum class Zustand {
        Blaettern,      // browsing the dictionary
        NeuerEintrag,   // a new entry is being made
        LeerBeimOeffnen // opened on an empty dictionary
    };
    Zustand zustand() const { return m_zustand; }
    // The index position whose row the page selects when it is on the page.
    int markiert() const { return m_markiert; }

    // Controls, by their program names.
    QListWidget* List1 = nullptr;      // one page of the dictionary
    QScrollBar* VScroll1 = nullptr;    // index position of the page's first row
    QList<QLineEdit*> cFieldData;      // 0 "Wort:", 1 "Trennmöglichkeit:"
    QListWidget* List2 = nullptr;      // "(Noch) nicht definiert:"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;          // always hidden
    QPushButton* NewButton = nullptr;
    QPushButton* Bef_Loeschen = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* EditButton = nullptr; // hidden; its click switches to browsing

    // The page that starts at the scroll bar's value, with the highlighted row selected.
    void SeiteFuellen();
    // The entry at TrennPos into the two fields, as stored with its blanks (both emptied
    // when TrennPos holds no entry).
    void ZeigeTrennSatz();
    // Takes the selected word of List2 over as a new entry with its proposed pattern.
    void Uebernehmen();

    // Closing writes the index back and loads it again, whichever way the editor closes.
    void done(int r) override;

    // The drag format of a row of List2; only the field "Wort:" takes it.
    static const char* const ZiehFormat;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void blaettern();
    void neuErfassen();
    void abspeichern();
    void abbrechen();
    void loeschen();
    void zeileGewaehlt(int zeile);
    // The fields back into the entry shown while browsing; false when that was refused.
    bool zurueckschreiben();
    // After a change of the dictionary: the first entry and page, or nothing to show.
    void ersteSeite();
    void setzeZustand(Zustand z);
    void meldeVorhanden();
    void ziehen();

    VlGlobal& m_g;
    Zustand m_zustand = Zustand::Blaettern;
    int m_markiert = 1;
    bool m_fuellt = false;
    bool m_entladen = false;
    QPoint m_ziehStart;
};

} // namespace velto

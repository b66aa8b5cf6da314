#pragma once
// The pupil selection box without its window: the class list (List1), the pupil list
// (List2), the name box, and what "&OK", the class click and the name search do to them and
// to the current pupil list of the program (KlSchuelerSatzNr, KlSchuelerAnz, KlSchuelerPos).
// The window KlLstZ (masterdata/ui) shows this model; other windows (the pupil editor) change
// its lists through it while the box is hidden.
#include "records/dienste/Klassen.h"
#include "records/VlGlobal.h"

#include <QString>
#include <functional>
#include <vector>

namespace velto {

class Schuelerauswahl {
public:
    explicit Schuelerauswahl(VlGlobal& g);

    // --- Lists, as the window shows them ---
    TextListe List1; // class names (eight characters with their blanks), directory order
    TextListe List2; // pupil lines of a class, or search hits
    QString Text1;   // the name box
    bool SuchModus = false;
    qint16 Ergebnis = 2; // 1 a pupil was taken, 2 not

    // Called after every change of the lists or the name box, so that a window can follow.
    std::function<void()> geaendert;

    // Loading: the class names, the first class selected and listed.
    void laden();
    // Before the box is shown again: it stays loaded between showings while other commands
    // load other pupil lists into the program (the report entry, a print run, a reload of
    // the data set). The shown class's list, or the search, is made the current list again,
    // the selection kept where it still exists; a changed class directory loads the box anew.
    // Without this the box would show one class and take a pupil of another.
    void auffrischen();
    // Click on class `index` of List1 (0-based): the name box emptied, the class listed with
    // its first pupil selected. Nothing for an index outside the list.
    void klasseKlick(int index);
    // The name search for Text1. False (nothing changed) with an empty name box, after the
    // message "Mindestens ein Buchstabe!"; the window then puts the focus into the name box.
    bool suchen();
    // Takes the selected pupil: true when the box may close with Ergebnis 1. A search hit is
    // taken back into its class list first; a hit whose class is not in the class directory,
    // or who is missing from his class's pupil list, is refused with a message and the hit
    // list stays.
    bool uebernehmen();

    // The selection of List2 (0-based, -1 none), as windows set it from outside.
    void setSchuelerAuswahl(int zeile);
    // Replaces line `zeile` of List2 (the pupil editor after a change of the call name).
    void setSchuelerZeile(int zeile, const QString& text);
    void aktualisieren();

private:
    // The program's current pupil list as the box made it (record numbers 1..n).
    void merken();

    VlGlobal& m_g;
    std::vector<qint16> m_gezeigt;
};

} // namespace velto

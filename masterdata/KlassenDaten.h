#pragma once
// The class windows without their widgets: the class editor's boxes and options as plain
// values with showing and storing a class (F_Klassen), the class order (Sort_Kl) and the
// pupil names of one class (KlListe).
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace velto {

// --- Class editor ---

struct KlassenMaske {
    static constexpr int Boxen = 10;
    std::array<QString, Boxen> cFieldData; // box k is bound to field k + 1 of the mask "MASKKLAS"
    int Unterzeichner = 0;                 // option 0..4 (signatory 1..5); -1 none
    int Ordnung = 0;                       // 0 "alphabetisch", 1 "nach Geschlecht"

    bool operator==(const KlassenMaske&) const = default;
};

// The class at directory position pos into AktKlasse and m: box 0 the directory name with
// its blanks, box 1 the grade level as a number, boxes 2-8 trimmed, box 9 the report date
// as DD.MM.YYYY; the signatory option from K_UNTERZEICHNER (a blank counts as 0; 5 and more
// none); the order option from L_ORDNUNG. Showing never sorts or writes the pupil list.
bool ZeigeKlasse(VlGlobal& g, int pos, KlassenMaske& m);

// The five signatory names of the school record (AktSchule is read again): the captions of
// the signatory options.
QStringList KlassenUnterzeichner(VlGlobal& g);

// The class at directory position pos, read again, gets the boxes (name, grade level as
// the nearest whole number, fields cut or padded, report date through DatumNorm) and the
// signatory digit (unchanged when no option is on); its pupil list and the fields the
// editor does not own keep their bytes. KlVerzName(pos) follows box 0; the directory file
// is not written. When the order option differs from the stored order (L_ORDNUNG 255 = by
// name) the pupil list is sorted in the new order and the pupils' remark files move with
// their list positions. False after a file error.
// With `gezeigt` (the boxes and options as shown) nothing is written when nothing differs
// from it, and otherwise only the fields of the boxes that differ are put in: the name only
// when box 0 changed, the signatory digit only when another option was chosen.
bool SchreibeKlasse(VlGlobal& g, int pos, const KlassenMaske& m, const KlassenMaske* gezeigt = nullptr);

// A class name can not be changed in the editor: true when the new text, padded or cut to
// eight characters, equals the old one so treated.
bool KlassennameGleich(const QString& neu, const QString& alt);

// --- Class order ---

// The list of the class-order window: one entry per class of the directory, the name with
// its eight characters, a blank and the directory position right-aligned in three places,
// then the end entry of nine blanks. A class can be picked up (it leaves the list) and
// inserted in front of another entry, or dragged from one row to another.
class KlassenOrdnung {
public:
    static const QString EndEintrag;

    QStringList eintraege;
    int auswahl = 0;            // selected entry
    bool aufgenommen = false;   // a class is picked up
    QString aufgenommenEintrag; // the picked-up entry (Label4)

    void laden(const VlGlobal& g);
    // Double-click or "&OK" on the selected entry: inserts the picked-up class in front of
    // it, or picks up the selected class; the end entry cannot be picked up (the first entry
    // is selected instead).
    void okOderDoppelklick();
    // A drag from entry `von` to entry `nach` (list indexes): the class moves to the place
    // of `nach`; a drop at or below the end entry puts it in front of the end entry. The
    // end entry is never moved, and nothing is dragged while a class is picked up. False
    // when nothing moved.
    bool ziehen(int von, int nach);
    // The directory positions in list order (every class exactly once), or an empty list
    // when the list is not complete (a class picked up).
    QList<int> ordnung(int klassenAnzahl) const;
    // Rewrites KLAVERN.PNT in the list's order (written beside and renamed over the old
    // file), and loads the directory again. False, with nothing changed, while a class is
    // picked up or when the list does not hold every class once, and after a write error.
    // An order the same as the directory's writes nothing.
    bool speichern(VlGlobal& g) const;
};

// --- Class pupil list ---

// The pupils of the class at directory position pos, each "family name call name" (trimmed)
// followed by CR LF, in list order. The current pupil list is left alone.
QString KlassenSchuelerText(VlGlobal& g, int pos);

} // namespace velto

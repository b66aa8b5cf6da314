#pragma once
// The catalogues of the text-module picker: for each catalogue number the frame of option
// buttons the picker shows, the group code each option filters on, the options selected
// when the picker opens; and the run of modules a filter offers.
//
// A module matches a filter when its group from the second character on begins with the
// filter, compared exactly (case included); the empty filter matches every module. Only the
// first unbroken run of matching modules in list order is offered.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velto {

struct KatalogOption {
    QString name;        // the option button's program name ("optSOV")
    QString beschriftung; // its caption
    QString code;        // the filter code ("SOV", "_B", "04DSE"; "" for "Alle")
    int zeile = 0;       // the row or section of the frame it stands in
};

struct KatalogRahmen {
    QString name;        // the frame's program name ("frmSVerh")
    QString titel;       // its caption
    QStringList zeilen;  // captions of its rows or sections (may be empty)
    QList<KatalogOption> optionen;
    // Catalogues 1 and 2: the category options of the inner frame, in the order tested.
    QString kategorienName;  // "Frame1", "Frame2"; empty for the other frames
    QString kategorienTitel; // "Kategorien"
    QList<KatalogOption> kategorien;
};

// The frame of a catalogue (1, 2, 4 to 19); nullptr for 0 and any other number, which show
// all modules without a frame.
const KatalogRahmen* KatalogRahmenFuer(int katalogNr);

// Index (into optionen) of the option selected when the picker opens with this catalogue;
// -1 without a frame. For catalogues 1 and 2 "Alle" is the selected category.
int KatalogVorwahl(int katalogNr);
int KatalogKategorieVorwahl(int katalogNr);

// FltAkt: the filter of a frame with option `option` and category `kategorie` selected
// (-1 when none is selected): the option's code followed by the category's code.
QString KatalogFilter(const KatalogRahmen* rahmen, int option, int kategorie);

// Whether a module's group (the 6 characters as stored) matches the filter.
bool GruppePasst(const QString& gruppe, const QString& filter);

// SuchBausteinbereich: the first unbroken run of list positions (1..anzahl) whose group
// matches. `gruppeAn(p)` gives the group of the module at position p. anfang is 1 and ende 0
// when no module matches; ende is anzahl when the run reaches the end.
struct BausteinBereich {
    int anfang = 1;
    int ende = 0;
    bool leer() const { return ende < anfang; }
};
BausteinBereich SuchBausteinbereich(int anzahl, const QString& filter, const std::function<QString(int)>& gruppeAn);

// The first position of the page of twenty that holds `position` (position 0 gives 1).
int SeiteFuer(int position);

} // namespace velto

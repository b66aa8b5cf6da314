#pragma once
// The pupil personal-data editor without its window: the 26 boxes and the check boxes of
// F_SchueP as plain values, how they come from and go into a pupil record, the presets of a
// new pupil, and the three routines SchuelerAnzeigen, SchuelerSpeichern and SchuelerNeu on
// the current pupil list (KlSchuelerSatzNr, KlSchuelerAnz, KlSchuelerPos).
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/Wahlpflichtzeilen.h"

#include <QDate>
#include <QString>
#include <array>

namespace velto {

class Dateizugriff;
class Schuelerauswahl;

// What the window shows of one pupil.
struct SchuelerMaske {
    static constexpr int Boxen = 26;
    std::array<QString, Boxen> cFieldData; // box i is bound to field i + 1 of the mask "MASKEP"
    bool Txt_Austritt = false;             // AUSTRITT
    bool Check1 = false;                   // ZEUGNISDATEN 48, dyslexia
    bool Check2 = false;                   // ZEUGNISDATEN 49, reading and spelling weakness
    std::array<bool, 4> FspA{};            // ZEUGNISDATEN 212-215, foreign languages given up

    bool operator==(const SchuelerMaske&) const = default;
};

// A flag a save of the boxes could not set, for the window to mark where it is mended.
struct KennzeichenAblehnung {
    int flagge = 0;         // its ZEUGNISDATEN position: 48 (Check1), 49 (Check2); 0: none refused
    bool kursfeld = false;  // the refusal's advice names the course field WAHLPFLICHTF4 (box 20)
};

// The text field of box i, or -1 for the boxes that are converted (8 birth date, 10 grade
// level, 25 report date).
int SchuelerFeldVonBox(int box);

// The boxes and check boxes of a record: text fields with their stored trailing blanks, the
// dates as DD.MM.YYYY (a blank date as an empty box, a date stored in another form as it is
// stored), the grade level as decimal digits; a flag position is checked only when it holds
// "1".
SchuelerMaske SchuelerInMaske(const SchuelerSatz& s);

// Puts the fields the editor owns into the record: boxes 0 to 7, 9 and 11 to 24 (cut or
// padded), the birth date and the report date (DatumNorm), the grade level (the number in
// box 10, 0 when it holds none), AUSTRITT and the flag positions 48, 49 and 212-215 ("1" or
// "0"). Every other field keeps its bytes. With `gezeigt` (the boxes as shown) only the
// fields of boxes and check boxes that differ from it are put in. The flags at 48 and 49 go
// through the fourth compulsory-elective row's writer (WpflKennzeichenSetzen,
// records/Wahlpflichtzeilen.h; `schule`: the pupil's school as that writer knows it): a flag
// that cannot be set beside the row's code gives its refusal (and, with `ablehnung`, which flag
// it is), and `s` is left as it came, byte for byte; empty otherwise.
QString MaskeInSchueler(const SchuelerMaske& m, SchuelerSatz& s, const QDate& heute,
                        const SchuelerMaske* gezeigt = nullptr, const WpflSchule& schule = {},
                        KennzeichenAblehnung* ablehnung = nullptr);

// The pupil's school as the fourth row's writer knows it, on the data set loaded in g: its
// type, its subject file, and what the editor's course box WAHLPFLICHTF4 offers (the subjects
// the file marks as compulsory electives).
WpflSchule SchuelerWpflSchule(VlGlobal& g);

// The record of a new pupil entered in the boxes, starting from the pupil shown before
// (`vorher`): the personal fields from the boxes; SCHUELERNR and FREI2 0, status " ";
// report kind, subject-table code, class goal, sport exemption, legal-note key and form
// code taken over; no grades (".") and empty remark lists; the first remark counted as
// own text ("J") in the school types VS and SVS, else "N"; the flags of the boxes are not
// taken (a new pupil starts without them). The report tail starts clean: no examination
// grade, average, English grade or English remark, aptitude marks, absences, note,
// confession or report date of another pupil.
SchuelerSatz NeuerSchuelerSatz(const SchuelerSatz& vorher, const SchuelerMaske& m, const QString& schulart,
                               const QDate& heute);

// The mandatory boxes of a new pupil (0, 1, 2, 5, 6, 8, 9, 10, 11, 12) are all filled; a
// box holding only blanks counts as filled.
bool SchuelerMussfelderGefuellt(const SchuelerMaske& m);

// The line of a pupil in the selection box's class list: trimmed family name, a blank,
// trimmed call name.
QString SchuelerZeile(const SchuelerSatz& s);

// --- The routines of the window ---

// Reads the pupil at KlSchuelerPos of the current list into AktSchueler and fills m. False
// (m unchanged) for a position outside the list or after a file error.
bool SchuelerAnzeigen(VlGlobal& g, SchuelerMaske& m);

// Stores the boxes into the pupil at KlSchuelerPos: the record is read again from the file
// (so report data written meanwhile by another window survives), only the fields the
// editor owns are replaced, and it is written. When the sort key (family and call name)
// changed, the pupil's entry in DZSN.PNT moves to its new place and the index is saved.
// Record and index are written as one journalled change (platform/journal/Austausch.h): a
// kill at any step leaves both as before or both changed. When the call name changed, the
// pupil's line in the selection box follows (box may be null). False after a file error (its
// message shown, nothing changed) or when the index's lock was refused. With `gezeigt` (the
// boxes as shown) nothing is written when nothing differs from it, and otherwise only the
// changed fields are put in. A flag that MaskeInSchueler refuses is told (its message),
// named in `ablehnung`, and nothing is written. fs: the file operations (tests stop them as a
// kill would).
bool SchuelerSpeichern(VlGlobal& g, const SchuelerMaske& m, Schuelerauswahl* box,
                       const SchuelerMaske* gezeigt = nullptr, Dateizugriff* fs = nullptr,
                       KennzeichenAblehnung* ablehnung = nullptr);

// Files a new pupil from the boxes, in the class of the pupil shown before (AktSchueler):
// the mandatory check (message, result Pflichtfeld), the presets, the allocation and the
// sorted insert that appends him to his class list (a missing class or a full class is
// refused with its message: result Abgelehnt, nothing stored), the index saved, the
// information message naming the report kind and subject table taken over, and the
// selection box rebuilt on his class with him selected. The current list is his class's
// list and KlSchuelerPos his (last) position. His record, class list and index are written as
// one journalled change (SchuelerEinordnen): a kill at any step leaves the data set with him or
// without him. fs: the file operations (tests stop them as a kill would).
enum class NeuErgebnis { Gespeichert, Pflichtfeld, Abgelehnt };
NeuErgebnis SchuelerNeu(VlGlobal& g, const SchuelerMaske& m, Schuelerauswahl* box, Dateizugriff* fs = nullptr);

// The messages of the editor.
QString SchuelerMussfeldText();
QString SchuelerNeuInfoText(const QString& zeugnisart, const QString& faecherspiegel);

} // namespace velto

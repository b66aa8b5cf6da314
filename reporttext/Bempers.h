#pragma once
// Personal remark lines: a pupil's own remark text kept as numbered lines of 74 characters
// in BEMPERS.DAT, referred to from the pupil's record.
//
// BEMPERS.DAT holds 80-byte records (BempersSatz). Record 1 is the header: the highest
// record number handed out so far and the head of the list of free records, each a
// two-character integer. A line record carries its owner's pupil number, its line number
// (1, 2, ... for the first remark field, 51, 52, ... for the others) and the text.
//
// The pupil's record refers to its lines by a count (the character whose code is the number
// of lines) and a list of 3-character slots, each the record number as a two-character
// integer followed by "0". A line counts as the pupil's only while its owner number is the
// pupil's: a line of someone else means the file and the pupil records disagree.
//
// When a remark is stored again, the pupil's old lines go back on the free list and the new
// lines take freed records first, so the file does not grow with every save.
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "platform/journal/Austausch.h"
#include "records/Saetze.h"
#include "reporttext/Zeilen.h"

namespace velto {

struct VlGlobal;
class SatzDatei;

// The file name as the program spells it.
inline constexpr const char* BempersDateiName = "BEMPERS.DAT";
// The highest record number the two-character integers of the header and slots can hold.
inline constexpr int BempersHoechsteNr = 32767;
// The characters one line record holds.
inline constexpr int BempersZeilenBreite = 74;

// Where a raw pupil record names BEMPERS.DAT records: the offsets of its 3-byte slots (a
// two-character record number and "0") that are in use: the English remark (count 1..6, four
// slots), the first remark field while it is kept as personal lines ("J" and a count), the
// second remark field while it has a count.
QVector<int> BempersSlots(const QByteArray& roh);
// The BEMPERS.DAT record the slot at `slot` of the raw pupil record names; 0 for a slot never
// written (blanks).
int BempersSlotNummer(const QByteArray& roh, int slot);

// --- The free list, for every writer of BEMPERS.DAT ---

// The file's records one at a time by number (1 the header): the editor's save reaches the
// open file through it, the class read-back the file's bytes. `anzahl` is the number of
// whole records; `lesen` is false past the end and on a failure.
struct BempersSaetze {
    std::function<qint64()> anzahl;
    std::function<bool(int nr, BempersSatz& s)> lesen;
    std::function<bool(int nr, const BempersSatz& s)> schreiben;
};

// The header and the free list as every writer works them. The header's highest number
// bounds them, not the file's length: a record beyond it is never freed, never on the list.
// A plain value: a caller that may have to drop a step copies it (and the records) first.
class BempersFreiliste {
public:
    // Reads the header (no header: highest 1, no free record; a highest number below 1
    // counts as 1, a head outside 2..highest as an empty list) and follows the list from its
    // head until it ends, leaves 2..highest or comes back to a record already seen. False
    // when a record cannot be read; the list then ends before it.
    bool laden(const BempersSaetze& z);
    int hoechste() const { return m_hoechste; }
    int ersterFreier() const { return m_erster; }
    // A record handed out: in 2..highest and not on the list.
    bool vergeben(int nr) const { return nr >= 2 && nr <= m_hoechste && !m_naechster.contains(nr); }
    // Puts record nr on the list when it is handed out and a line of pupil schuelerNr: the
    // record is blanked and points at the former head. False on a failure; *freigegeben
    // (when given) tells whether it went on the list.
    bool freigeben(const BempersSaetze& z, int nr, qint32 schuelerNr, bool* freigegeben = nullptr);
    // The record for a new line: the head of the list, taken off it, else the one behind the
    // highest. 0 when no record is free and the highest is BempersHoechsteNr.
    int nehmen();
    // Writes highest number and head into the header (the rest of record 1 kept; a file
    // without one gets it).
    bool kopfSchreiben(const BempersSaetze& z) const;

private:
    int m_hoechste = 1;
    int m_erster = 0;
    QHash<int, int> m_naechster; // free record -> the next one on the list (0: the end)
};

// A change of BEMPERS.DAT worked out before it is made: the file's records read as they stand
// (a missing file is an empty one), what the steps write (BemerkSpalten, BempersFreigeben with
// saetze()) kept here. teile() gives the change's journal only the records written, each with
// its new bytes, so that a save keeps and checksums those and never the file; the save writes
// them itself. Made under the write lock that the change is made under, so that the records
// it read are those the change finds.
class BempersAenderung {
public:
    explicit BempersAenderung(const VlGlobal& g);
    // The records as the steps see them: the file's, with what they wrote over them.
    BempersSaetze saetze();
    // Nothing written.
    bool leer() const { return m_neu.isEmpty(); }
    // The parts of the change: each run of records written (one after the other) with its new
    // bytes; a file that does not exist yet whole, with all its records.
    QList<KlammerTeil> teile() const;
    // The file stands there and cannot be read (what stands there, or too large): named with
    // why; nothing is then written. Empty otherwise.
    const QString& fehler() const { return m_fehler; }

private:
    QString m_pfad;
    std::shared_ptr<SatzDatei> m_datei; // nullptr: no file yet
    QMap<int, QByteArray> m_neu;        // record number -> new bytes
    QString m_fehler;
};

// Stores `text` as lines of `breite` characters, at most the BempersZeilenBreite a line
// record holds (cut at blanks, no hyphenation), for the
// current pupil (AktSchueler), one record per line, and writes their slots into `liste` from
// its first character on; `anzahl` becomes the number of lines stored. On entry `anzahl` is
// the number of lines `liste` refers to now: those of them that belong to the pupil are
// freed first. erstesFeld numbers the lines 1, 2, ..., otherwise 51, 52, .... At most
// liste.size() / 3 lines are stored; *abgeschnitten (when given) tells whether the text
// needed more. An empty text gives one blank line. A BEMPERS.DAT without header gets one.
// False when the file could not be opened, read or written, or is full (after the message
// "Datei der Persönlichen Bemerkungen ist voll!"); lines stored before the failure keep
// their slots and count.
bool BemerkSpalten(VlGlobal& g, const QString& text, int& anzahl, QString& liste, bool erstesFeld, int breite,
                   bool* abgeschnitten = nullptr);
// The same, through the records `z` (a planned change, BempersAenderung).
bool BemerkSpalten(VlGlobal& g, const BempersSaetze& z, const QString& text, int& anzahl, QString& liste,
                   bool erstesFeld, int breite, bool* abgeschnitten = nullptr);

// Puts the current pupil's lines among the first `anzahl` slots of `liste` back on the free
// list (lines of other pupils stay). A missing file has nothing to free (true). False when
// the file could not be read or written.
bool BempersFreigeben(VlGlobal& g, int anzahl, const QString& liste);
bool BempersFreigeben(VlGlobal& g, const BempersSaetze& z, int anzahl, const QString& liste);

// The remark on the English grade of the current pupil (ENGLBEMERKUNG: count character, then
// four slots) as one text: each line trimmed and followed by one blank (none after a line
// that ends with a line feed). A count of 0 or of 7 and more gives "" without opening the
// file; a damaged count of 5 or 6 reads the four slots there are. A line of another pupil is
// left out after the message "Datei der Persönlichen Bemerkungen defekt!" (title
// "Bemerkungen").
QString LadeBempers(VlGlobal& g);

// The plain text of a rich-text file, paragraph breaks as line feeds; nothing when the file
// cannot be read as RTF.
using RtfKlartext = std::function<std::optional<QString>(const QString& pfad)>;

// The RtfKlartext of the program: the file loaded as RTF into a scratch rich-text document
// (untrusted input, read within the document's bounds), its plain text taken; nothing when
// the file cannot be read. Needs the GUI application object for fonts and layout.
std::optional<QString> RtfDateiKlartext(const QString& pfad);

// The lines of the current pupil's second remark field for printing, in zeilen[1..anzahl]
// (the list grows to at least 21 elements). With a count of 0 in report part 11 they come
// from the field's remark file (named with list position druckPos), read as plain text and
// cut into lines of 74 characters with hyphenation from `muster` (without one, from the
// dictionary Trenn.DAT: TrenndateiMuster); no file gives no lines.
// Otherwise they are the BEMPERS.DAT lines of the slots in report part 12, 74 characters
// each. At most 20 lines. A line of another pupil stops the reading after the message
// "Datei der Persönlichen Bemerkungen defekt!": anzahl is then the number of lines read
// before it.
void BempersRtf(VlGlobal& g, int druckPos, QStringList& zeilen, int& anzahl, const RtfKlartext& klartext,
                const TrennMuster& muster = {});

// The message shown for a line that belongs to another pupil than the current one.
QString BempersDefektText(const VlGlobal& g);

} // namespace velto

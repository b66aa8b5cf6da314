#pragma once
// The text-module library ("Textbausteine") of a data set: Bemerk.DAT with its two orders,
// Bemerk.PNT (list order: group, then key) and BemerkSl.PNT (key order, live modules only).
//
// - Reading: the module at a list position, its key, the look-up of a typed key.
// - Expansion: Baustein picks the one of a module's four forms that fits the pupil's sex,
//   the reference's form character and the end of the text before it; ErsetzeBausteine
//   turns a typed key sequence "#key#key#" into the module texts.
// - Changes: a new module, a deletion and a changed key or group keep both orders in step,
//   save them, and move the pupils' module references along (reporttext/BausteinRemap.h),
//   because pupils refer to modules by list position.
//
// Every operation opens Bemerk.DAT under a free file number (DateiNrBemerk) and closes it
// again before it returns; the indexes are the shared lists g.Bemerk and g.BemerkSl
// (ZeigerlisteVon); the current list position (BemerkPos) is the Pos of Bemerk.PNT.
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QString>
#include <vector>

namespace velto {

class Dateizugriff;

// --- Form choice ---

// The pupil counts as male when GESCHLECHT is exactly "M"; every other value (blank and
// lower case included) selects the female forms.
bool IstMaennlich(const SchuelerSatz& schueler);

// The form of module `s` for a pupil of that sex, trimmed of blanks:
// - form character "<": form 1 of the sex, ">": form 2 of the sex; when that form has no
//   text the other form of the sex, with neither the automatic choice below (an entered
//   module never drops off the card);
// - any other form character, and `vorigesEnde` exactly one of "," "." ";" "!": form 2 of
//   the sex, if empty form 1 of the sex, for a girl then male form 1;
// - otherwise form 1 of the sex, for a girl if empty male form 1.
QString BausteinForm(const BemerkSatz& s, bool maennlich, const QString& formZeichen,
                     const QString& vorigesEnde);

// --- Reading ---

// The current list position shared by the picker, the editor and the inserts.
qint16& BemerkPos(VlGlobal& g);
// The number of live modules (BemerkAnzahl).
int BemerkAnzahl(VlGlobal& g);

// Reads the module at list position `position` into AktBemerk. False, with AktBemerk blank,
// when the position lies outside 1..BemerkAnzahl or names a record marked deleted: such a
// reference names no module.
bool BausteinLesen(VlGlobal& g, int position);

// Baustein: the text of the module at list position `position` for the current pupil
// (GESCHLECHT of AktSchueler). A position outside the live modules gives an empty text,
// never another module's. Leaves the module in AktBemerk.
void Baustein(VlGlobal& g, int position, const QString& vorigesEnde, const QString& formZeichen, QString& text);

// Reads many modules through one open Bemerk.DAT (read only), for lists and filters.
class BausteinLeser {
public:
    explicit BausteinLeser(VlGlobal& g);
    // The module at list position `position`; false (s blank) outside the live modules.
    bool lesen(int position, BemerkSatz& s);

private:
    VlGlobal& m_g;
    SatzDatei m_datei;
};

// BZ2BS: the key of the module at a list position, blanks trimmed; empty when none.
QString BZ2BS(VlGlobal& g, int position);

// Key look-up: the list position of the live module whose key is `schluessel` (padded with
// blanks to 6 characters, a longer key cut to 6; letter case and umlauts folded), 0 when
// there is none. Leaves the module in AktBemerk when found.
int BausteinPosition(VlGlobal& g, const QString& schluessel);

// Many key look-ups in a row (the expansion of a key sequence): the same answers as
// BausteinPosition, with the list position of a record number found in a table built once.
class BausteinSuche {
public:
    explicit BausteinSuche(VlGlobal& g) : m_g(g) {}
    int position(const QString& schluessel);

private:
    VlGlobal& m_g;
    std::vector<int> m_posVonSatz; // list position by record number, built on first use
};

// --- Expansion ---

// Fills every placeholder of a module text ("*****" the call name, "+++++" salutation and
// name) for the current pupil, not only the first.
void AllePlatzhalter(VlGlobal& g, QString& text);

// ErsetzeBausteine: `folge` is a key sequence "#key#key#" (text after the last "#" is
// dropped); it becomes the module texts, each trimmed, placeholders filled and followed by
// one blank. A key of two or more characters ending in "<" or ">" carries that form
// character. `vorher` is the character before the sequence and comes back as the last
// character of the last module text. A key that is not found is reported ("Falscher
// Schlüssel für Textbausteine: " + key, title "Bemerkungen") and adds nothing; the other
// keys are still expanded.
void ErsetzeBausteine(VlGlobal& g, QString& folge, QString& vorher);

// --- Changes ---

// Writes `satz` (status " ") as a new module: allocation, sorted insert into the list order,
// save and reload of Bemerk.PNT, rebuild of BemerkSl.PNT, and the pupils' references moved
// along. BemerkPos becomes the new module's list position. False when it could not be
// stored (the message has been shown); nothing has changed then.
//
// These three changes run as one change of the data set each (BausteinOrdnungsAenderung):
// a failure or an interruption leaves the module files and the pupils' references as they
// were. `fs`: the file access of that change (tests); nullptr for the file system.
bool BausteinNeu(VlGlobal& g, const BemerkSatz& satz, Dateizugriff* fs = nullptr);

// Deletes the module at list position `position`: its record is marked "*", its number goes
// to the front of the freed part of Bemerk.PNT and leaves BemerkSl.PNT, both are saved and
// reloaded, and pupils' references to it become empty while the others follow their modules.
bool BausteinLoeschen(VlGlobal& g, int position, Dateizugriff* fs = nullptr);

// Writes the fields of `satz` (key, group, forms) into the record of the module at list
// position `position`, status unchanged. A changed key or group takes the module out of
// both orders and puts it back where its new keys belong; then both are saved and the
// pupils' references follow. BemerkPos becomes its (new) list position.
bool BausteinSchreiben(VlGlobal& g, int position, const BemerkSatz& satz, Dateizugriff* fs = nullptr);

// Saves both orders and loads them again (the editor does so whenever it closes). With no
// live module BemerkSl.PNT is emptied, so that it names none.
bool BemerkOrdnungenSpeichern(VlGlobal& g);

// True when a live module other than the one at list position `ausser` has this key (padded
// to 6, folded).
bool SchluesselVorhanden(VlGlobal& g, const QString& schluessel, int ausser = 0);

// Rebuilds BemerkSl.PNT from the live modules of the list order and saves it; with no live
// module the file is emptied, so that it names no module.
bool BemerkSlNeuAufbauen(VlGlobal& g);

// The size of Bemerk.DAT in bytes (0 when it is missing).
qint64 BemerkDateiGroesse(const VlGlobal& g);

} // namespace velto

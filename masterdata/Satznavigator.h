#pragma once
// The record navigator behind the record-by-record editors (subjects, keys, and the
// subject-table, fixed-text and report-form editors): one indexed record file walked in
// index order, with the position of the shown record in the index's Pos (FaecherPos,
// SchlPos, ...).
//
// - Showing reads the record at Pos into the file's record buffer (AktFach, AktSchl, ...);
//   an empty file shows the blank record and has Pos 0.
// - Writing puts the buffer back under the same record number; a record whose sort key
//   changed is taken out of the index and put back where its new key belongs (Pos follows
//   it), so that prefix searches keep working.
// - A new record takes the most recently freed record number, else a new one, and is
//   inserted in key order; a deletion marks the record "*" and moves its number to the
//   front of the freed numbers, where the next new record takes it.
// - Every change of the index is saved and loaded again at once.
//
// A duplicate test (records with the same code as another live record) is offered for the
// editors, which refuse such a record with their own message.
#include "records/Dateien.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace velto {

// --- Index operations the editors need beyond the sorted insert ---

// The live slot (1..Anzahl) that holds record number satzNr, 0 when none does.
int ZeigerSlotVon(const Zeigerliste& L, int satzNr);

// Takes live slot pos out of the index: the slots behind it move one place forward, the
// record number goes negated into slot Anzahl (the first freed slot, so the next allocation
// takes it), and Anzahl shrinks by 1. Max stays. The record itself is not touched. False
// for a slot outside 1..Anzahl.
bool ZeigerEintragFreigeben(Zeigerliste& L, int pos);

// Moves the live entry at slot pos to where the sort key of its record (read from the data
// file) now belongs: in front of the first entry whose key is not smaller. Pos becomes its
// new slot. Only memory changes; the caller saves the index. False after a file error
// (Cancel in the file-error box), with the index unchanged.
bool ZeigerUmordnen(VlGlobal& g, ZeigerArt art, int pos);

// --- The navigator ---

class NavigatorBasis {
public:
    // How a failed read or write of the data file is handled: true repeats the operation.
    // The default is the file-error box (Retry/Cancel).
    using FehlerRegel = std::function<bool(const QString& pfad, const DateiFehlerInfo& fehler)>;

    // leerSatz: the blank record of the layout, shown when there is nothing to show.
    NavigatorBasis(VlGlobal& g, ZeigerArt art, SatzBasis& puffer, const QByteArray& leerSatz);
    virtual ~NavigatorBasis() = default;

    ZeigerArt art() const { return m_art; }
    Zeigerliste& liste();
    const Zeigerliste& liste() const;
    int anzahl() const;
    int pos() const;
    // Sets Pos, held to 1..anzahl (0 for an empty index).
    void setPos(int p);
    bool leer() const { return anzahl() == 0; }
    // The record number of the entry at Pos, 0 when there is none.
    int satzNr() const;

    void setFehlerRegel(FehlerRegel regel) { m_fehlerRegel = std::move(regel); }

    // Loads the index from its file and starts on the first entry (Pos 1, 0 when empty).
    bool laden();
    // Writes the index to its file and loads it again; Pos keeps its value. When the write
    // fails the index stays as it is in memory, so a later save can still write it.
    bool indexSichern();

    // Reads the record at Pos into the record buffer. An empty index (or a Pos outside it)
    // gives the blank record and false; a file error gives false too.
    bool lesen();
    // Writes the record buffer under the record number at Pos with status " "; when its
    // sort key differs from the stored record's key, re-sorts the entry (Pos follows) and
    // saves the index. The buffer then holds the record as written. False when nothing is
    // shown or the file could not be written.
    bool schreiben();
    // Files the record buffer as a new record (status " "): allocation, write, sorted insert,
    // index saved. Pos is the new record's slot and the buffer holds it. False (nothing
    // filed, the allocation taken back) after a refusal or file error.
    bool neu();
    // Deletes the record at Pos: marked "*" in the file as stored (edits in the buffer are
    // not written), its number freed for reuse, the index saved; Pos becomes 1 (0 when no
    // record is left) and the buffer holds that record. False when nothing is shown, the
    // index is locked, or after a file error.
    bool loeschen();

    // The code a duplicate test compares (empty: no test). Two records are duplicates when
    // their codes are equal.
    void setDuplikatSchluessel(std::function<QString(const QByteArray& satz)> f) { m_duplikat = std::move(f); }
    // True when a live record other than the one with number ausserSatzNr has the same code
    // as `satz`.
    bool doppelt(const QByteArray& satz, int ausserSatzNr) const;

    // Reads the live records in index order (for the search lists): f(slot, record).
    bool alleLesen(const std::function<void(int slot, const QByteArray& satz)>& f) const;

protected:
    bool satzLesen(int satzNr, QByteArray& satz) const;
    bool satzSchreiben(int satzNr, const QByteArray& satz) const;

    VlGlobal& m_g;
    ZeigerArt m_art;
    SatzBasis& m_puffer;
    FehlerRegel m_fehlerRegel;
    QByteArray m_leer;
    std::function<QString(const QByteArray&)> m_duplikat;
};

// The navigator over a record type: the record buffer is the file's buffer in the shared
// state (g.AktFach for Faecher.DAT, ...).
template <class R>
class Satznavigator : public NavigatorBasis {
public:
    Satznavigator(VlGlobal& g, ZeigerArt art, R& puffer) : NavigatorBasis(g, art, puffer, R().roh()), m_satz(puffer) {}
    R& satz() { return m_satz; }
    const R& satz() const { return m_satz; }

private:
    R& m_satz;
};

} // namespace velto

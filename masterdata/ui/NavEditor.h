#pragma once
// The record editors of subjects, keys, subject tables, fixed texts and report forms share
// one way of working on top of the editor base: one indexed record file walked through the
// record navigator, the edits of the shown record written back at every move, search,
// "&Neu" and close, a new record filed in key order (reusing the most recently freed
// number), cancel and delete returning to the first record, and the index written when the
// window goes.
//
// What differs between them is said by the window: how its boxes show and fill the record
// buffer, which boxes "&Neu" empties, which boxes Save needs, and its pick list.
//
// A shown record is written back only when a box or check box differs from what showing
// it put there, and then only the fields of the boxes that differ: the bytes of every other
// field (leading blanks, NUL padding, a flag of 2) stay as the file holds them.
//
// Beyond the plain pattern:
// - a record whose code another live record already has is refused with a message (the
//   look-ups of the report windows would only ever find one of them); an old pair of
//   duplicates may stay as long as neither changes its code;
// - with no record to show (an empty file, or the last record deleted) the window shows
//   empty boxes in the new-entry state instead of reading an index slot that holds no
//   record; what is typed there can be saved as the first record;
// - a record that cannot be read again or written, or a duplicate, stops the move or the
//   close, so the boxes keep the edits (unless the window's Muster says to go on), until
//   the user mends them or discards them by "Ja" to the leave path's question;
// - a record others still refer to (a subject table pupils use) is deleted only after a
//   question that names them and defaults to keeping it.
#include "masterdata/Satznavigator.h"
#include "masterdata/Verwendung.h"
#include "masterdata/ui/StammEditor.h"

#include <functional>

namespace velto {

class NavEditor : public StammEditor {
    Q_OBJECT
public:
    // The code two records must not share (empty: no test), and the message that refuses
    // a duplicate (title: the title of the move messages).
    struct Muster {
        std::function<QString(const QByteArray& satz)> code;
        QString doppeltMeldung;
        // The box that takes the focus after the duplicate message (-1: the first box).
        int doppeltBox = -1;
        // A new record is made of the blank record and the boxes, instead of taking the
        // fields without a box from the record shown before "&Neu".
        bool neuAusLeersatz = false;
        // A record that cannot be read again, written or deleted has been reported by the
        // record layer and the window goes on as if it had been (the key file may be
        // read-only), instead of stopping the move.
        bool fehlerUebergehen = false;
        // "&Neu" counts its emptied boxes as changed, so that leaving the first box checks it.
        bool neuGeaendert = true;
        // Save shows the stored record again.
        bool nachSpeichernZeigen = true;
        // Cancel puts the focus on the first box also when a record is shown again.
        bool abbruchFokus = true;
        // Who refers to the stored record (pupils, other records): a record in use is deleted
        // only after a question that names them, whose default keeps it.
        std::function<Verwendung(VlGlobal& g, const QByteArray& satz)> verwendung;
    };

    ~NavEditor() override;

    NavigatorBasis& navigator() { return m_nav; }

protected:
    NavEditor(VlGlobal& g, const Beschriftung& b, ZeigerArt art, SatzBasis& puffer, const QByteArray& leerSatz,
              const Muster& muster, QWidget* parent = nullptr);

    // Called at the end of the window's constructor: the help name (a null name leaves the
    // help file as it is), the index loaded, the first record shown in the edit state (or
    // empty boxes in the new-entry state).
    void starten(const QString& hilfeName);

    // --- What the window says ---
    // Fills the boxes from the record buffer (as showing does: nothing counts as changed).
    virtual void satzInBoxen() = 0;
    // Copies the boxes into the record buffer: with nurGeaenderte only those that differ
    // from what was shown (gezeigtMerken), else every box (a new record).
    virtual void boxenInSatz(bool nurGeaenderte) = 0;
    // A box or check box differs from what was shown.
    virtual bool boxenGeaendert() const = 0;
    // What the boxes hold now counts as shown: after showing a record and after writing it.
    virtual void gezeigtMerken() = 0;
    // "&Neu": empties the boxes a new record starts without.
    virtual void neuLeeren() = 0;
    // Nothing to show: every box empty.
    virtual void alleLeeren() = 0;
    // One of the boxes Save needs is empty.
    virtual bool pflichtLeer() const = 0;
    // Shows the pick list modally; it leaves the index's Pos and answers its Rueckgabe
    // (1: nothing taken).
    virtual qint16 suchListeZeigen() = 0;

    // --- The editor base's roles ---
    int anzahl() const override;
    int position() const override;
    void setPosition(int p) override;
    void satzAnzeigen() override;
    bool satzSpeichern() override;
    void suchen() override;
    void neu() override;
    void speichern() override;
    void abbrechen() override;
    void loeschen() override;
    void schliessenKnopf() override;
    void closeEvent(QCloseEvent* e) override;

    void ersteBoxFokus();

private:
    bool doppelt(int ausserSatzNr);
    // The question before a deletion: the plain one, or the one naming who uses the record.
    bool loeschenBestaetigt();
    void leerZustand();
    void entladen();

    NavigatorBasis m_nav;
    SatzBasis& m_puffer;
    QByteArray m_leerSatz;
    Muster m_muster;
    bool m_entladen = false;
};

} // namespace velto

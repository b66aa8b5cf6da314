/*
 * Keeps the control's undo and redo stacks on top of a QTextDocument's undo stack. Each Schritt
 * records its kind, how many Qt undo steps it spans and the selection before and after, so one
 * undo can replay several Qt steps. stand_ holds the Qt undo count at the last sync. imTakt
 * compares it with the document, and pruefe clears everything when another document appears or the
 * count moved unrecorded. aufzeichnen must follow each edit and nachgespielt each replay to keep
 * stand_ current.
 */
#include "platform/richtext/ui/UndoVerlauf.h"

#include <QTextDocument>

namespace velto::richtext {

void UndoVerlauf::loeschen(QTextDocument* qd)
{
    undo_.clear();
    redo_.clear();
    fortsetzbar_ = false;
    // Qt's own stacks are emptied too, so both sides start from the same count.
    qd->clearUndoRedoStacks();
    doc_ = qd;
    stand_ = qd->availableUndoSteps();
}

bool UndoVerlauf::imTakt(const QTextDocument* qd) const
{
    // Out of step when the document is a different one or its undo count moved since the last
    // sync.
    return doc_ == qd && qd->availableUndoSteps() == stand_;
}

void UndoVerlauf::pruefe(QTextDocument* qd)
{
    if (!imTakt(qd))
        loeschen(qd);
}

bool UndoVerlauf::aufzeichnen(QTextDocument* qd, int vorher, int art, Fortsetzen fortsetzen,
                              int ankerVorher, int positionVorher, int ankerNachher, int positionNachher)
{
    const int nachher = qd->availableUndoSteps();
    const bool neu = nachher > vorher;
    if (neu) {
        // Any new edit discards the redo stack.
        redo_.clear();
        // Joins the previous step only when both allow continuing, the kind matches, and the edit
        // starts at a collapsed caret exactly where the previous step ended. Example: typing 'a'
        // at 5 records 5 to 6; typing 'b' at 6 then joins it, giving 2 Qt steps that end at 7.
        const bool weiter = fortsetzen != Fortsetzen::Nein && fortsetzbar_ && !undo_.empty()
            && undo_.back().art == art && undo_.back().fortsetzbar && ankerVorher == positionVorher
            && undo_.back().positionNachher == positionVorher && undo_.back().ankerNachher == positionVorher;
        if (weiter) {
            Schritt& s = undo_.back();
            s.qtSchritte += 1;
            s.ankerNachher = ankerNachher;
            s.positionNachher = positionNachher;
        } else {
            Schritt s;
            s.art = art;
            s.qtSchritte = 1;
            s.ankerVorher = ankerVorher;
            s.positionVorher = positionVorher;
            s.ankerNachher = ankerNachher;
            s.positionNachher = positionNachher;
            s.fortsetzbar = fortsetzen != Fortsetzen::Nein;
            undo_.push_back(s);
        }
        fortsetzbar_ = fortsetzen != Fortsetzen::Nein;
    }
    // Syncs even when nothing new was recorded.
    doc_ = qd;
    stand_ = nachher;
    return neu;
}

std::optional<UndoVerlauf::Schritt> UndoVerlauf::undo()
{
    if (undo_.empty())
        return std::nullopt;
    const Schritt s = undo_.back();
    undo_.pop_back();
    redo_.push_back(s);
    fortsetzbar_ = false;
    return s;
}

std::optional<UndoVerlauf::Schritt> UndoVerlauf::redo()
{
    if (redo_.empty())
        return std::nullopt;
    const Schritt s = redo_.back();
    redo_.pop_back();
    Schritt wieder = s;
    // A redone step goes back as not continuable, so later typing starts a new step instead of
    // joining it.
    wieder.fortsetzbar = false;
    undo_.push_back(wieder);
    fortsetzbar_ = false;
    return s;
}

void UndoVerlauf::nachgespielt(const QTextDocument* qd)
{
    stand_ = qd->availableUndoSteps();
}

int UndoVerlauf::undoArt(const QTextDocument* qd) const
{
    if (undo_.empty() || !imTakt(qd))
        return undoart::Keine;
    return undo_.back().art;
}

int UndoVerlauf::redoArt(const QTextDocument* qd) const
{
    if (redo_.empty() || !imTakt(qd))
        return undoart::Keine;
    // Redo kinds are the undo kinds shifted by undoart::RedoVersatz.
    return redo_.back().art + undoart::RedoVersatz;
}

void UndoVerlauf::fasseZusammen(size_t ab)
{
    // Folds every step from index ab onward into one step. It keeps the first step's kind and
    // before-selection and the last step's after-selection; with fewer than two such steps,
    // nothing changes.
    if (undo_.size() <= ab + 1)
        return;
    Schritt gesamt = undo_[ab];
    gesamt.fortsetzbar = false;
    for (size_t i = ab + 1; i < undo_.size(); ++i) {
        gesamt.qtSchritte += undo_[i].qtSchritte;
        gesamt.ankerNachher = undo_[i].ankerNachher;
        gesamt.positionNachher = undo_[i].positionNachher;
    }
    undo_.resize(ab);
    undo_.push_back(gesamt);
    fortsetzbar_ = false;
}

// Overwrites the after-selection of the newest step; with no steps, nothing happens.
void UndoVerlauf::setzeNachher(int anker, int position)
{
    if (undo_.empty())
        return;
    undo_.back().ankerNachher = anker;
    undo_.back().positionNachher = position;
}

} // namespace velto::richtext

/*
 * Wraps each edit of the control in a recorded undo step and replays steps on undo and redo.
 * aendere runs an edit inside one Qt edit block and lets verlauf_ count the Qt undo steps it
 * added, together with the selection before and after. spieleNach undoes or redoes that many Qt
 * steps and restores the stored selection. Each entry point first calls verlauf_.pruefe, which
 * wipes the history when the Qt document or its undo count changed unrecorded.
 */
#include "platform/richtext/ui/TextControl.h"

#include <QTextDocument>
#include <algorithm>

// The control's edits as steps of its undo history, and undo and redo.

namespace velto::richtext {

void TextControl::verlaufLoeschen()
{
    verlauf_.loeschen(flow_->qt());
}

bool TextControl::aendere(int art, const std::function<void()>& f, Fortsetzen fortsetzen)
{
    verlauf_.pruefe(flow_->qt());
    QTextDocument* qd = flow_->qt();
    const int vorher = qd->availableUndoSteps();
    const int ankerVorher = cursor_.anchor();
    const int positionVorher = cursor_.position();
    ++inAenderung_;
    {
        // One edit block per step: Qt never merges it with the step before.
        QTextCursor block(qd);
        block.beginEditBlock();
        f();
        block.endEditBlock();
    }
    --inAenderung_;
    // If f swapped in a new Qt document, the stored counts match nothing any more, so the history
    // starts over and the call reports true.
    if (flow_->qt() != qd) {
        verlaufLoeschen();
        nachAenderung();
        return true;
    }
    // Returns true only when f added a Qt undo step; an edit that changed nothing records nothing.
    const bool neu = verlauf_.aufzeichnen(qd, vorher, art, fortsetzen, ankerVorher, positionVorher,
                                          cursor_.anchor(), cursor_.position());
    nachAenderung();
    return neu;
}

void TextControl::Undo()
{
    verlauf_.pruefe(flow_->qt());
    spieleNach(verlauf_.undo(), true);
}

void TextControl::Redo()
{
    verlauf_.pruefe(flow_->qt());
    spieleNach(verlauf_.redo(), false);
}

void TextControl::spieleNach(const std::optional<UndoVerlauf::Schritt>& s, bool zurueck)
{
    if (!s)
        return;
    QTextDocument* qd = flow_->qt();
    ++inAenderung_;
    // Stops early if Qt's own stack runs out, so a step that counts more Qt steps than remain
    // still completes.
    for (int i = 0; i < s->qtSchritte && (zurueck ? qd->isUndoAvailable() : qd->isRedoAvailable()); ++i) {
        if (zurueck)
            qd->undo();
        else
            qd->redo();
    }
    --inAenderung_;
    verlauf_.nachgespielt(qd);
    tippFormat_.reset();
    const int anker = zurueck ? s->ankerVorher : s->ankerNachher;
    const int position = zurueck ? s->positionVorher : s->positionNachher;
    // Sets the anchor first, then the position with KeepAnchor, which restores the selection's
    // direction. Both are clamped, since stored offsets may lie beyond the end of the replayed
    // text.
    cursor_.setPosition(std::clamp(anker, 0, flow_->length()));
    cursor_.setPosition(std::clamp(position, 0, flow_->length()), QTextCursor::KeepAnchor);
    nachAenderung();
    if (!sperre_)
        sichtbarMachen();
}

int TextControl::UndoArt() const
{
    return verlauf_.undoArt(flow_->qt());
}

int TextControl::RedoArt() const
{
    return verlauf_.redoArt(flow_->qt());
}

} // namespace velto::richtext

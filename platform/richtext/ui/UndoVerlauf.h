#pragma once
// The undo history of the rich-text control. A step is a run of undo blocks of the Qt
// document: typing or deleting that goes on where the step before stopped joins it, and a
// replace-all is folded into one step. Each step keeps the selection before and after it, and
// its kind for the menus ("Rückgängig: Eingabe" ...).
#include <cstddef>
#include <optional>
#include <vector>

class QTextDocument;

namespace velto::richtext {

// Kinds of undo and redo steps.
namespace undoart {
enum Art : int {
    Keine = 0,
    Eingabe = 1,
    Loeschen = 2,
    Formatieren = 3,
    RedoVersatz = 9, // redo kinds are 10, 11 and 12
};
} // namespace undoart

class UndoVerlauf {
public:
    struct Schritt {
        int art = undoart::Keine;
        int qtSchritte = 0; // undo blocks of the Qt document in this step
        int ankerVorher = 0, positionVorher = 0;
        int ankerNachher = 0, positionNachher = 0;
        bool fortsetzbar = false; // typing or deleting that the next key may continue
    };
    enum class Fortsetzen { Nein, Tippen, Loeschen };

    // Starts anew on the document; its Qt history is cleared with ours.
    void loeschen(QTextDocument* qd);
    // Whether the document's Qt history is still the one recorded here.
    bool imTakt(const QTextDocument* qd) const;
    // Starts anew when changes made past the control (on its document directly) left the Qt
    // history out of step with ours: then neither can be trusted.
    void pruefe(QTextDocument* qd);

    // Records a change that took the document's history from `vorher` blocks to its count
    // now, with the selection before and after it. Returns whether it added an undo block.
    bool aufzeichnen(QTextDocument* qd, int vorher, int art, Fortsetzen fortsetzen, int ankerVorher,
                     int positionVorher, int ankerNachher, int positionNachher);

    // Moves the last step to the other list and hands it out; the caller replays its Qt
    // blocks and then calls nachgespielt.
    std::optional<Schritt> undo();
    std::optional<Schritt> redo();
    void nachgespielt(const QTextDocument* qd);

    int undoArt(const QTextDocument* qd) const; // 0 none, 1 typing, 2 deleting, 3 formatting
    int redoArt(const QTextDocument* qd) const; // 0 none, 10, 11, 12

    size_t schritte() const { return undo_.size(); }
    // Joins the undo steps from index ab on into one.
    void fasseZusammen(size_t ab);
    // Where the last step leaves the selection, when the change placed the caret afterwards.
    void setzeNachher(int anker, int position);
    // The next typing or deleting starts a step of its own.
    void unterbrechen() { fortsetzbar_ = false; }

private:
    std::vector<Schritt> undo_;
    std::vector<Schritt> redo_;
    const QTextDocument* doc_ = nullptr;
    int stand_ = 0;
    bool fortsetzbar_ = false;
};

} // namespace velto::richtext

#pragma once
// TxWord: the program's one document window. A modal, maximised window around a rich-text
// control with toolbar, formatting bar, ruler and status bar: open RTF files, save RTF and
// PDF, print, preview, page setup, character, paragraph, frame, table and image formats,
// headers and footers, text marks, the seal image and the hand-back of edited remarks.
//
// The window exists once for the run; callers address that single instance:
//
//   * The main menu's "&TxWord-Editor" opens it empty as a free editor (ZeigeEditor).
//   * The renderer loads it without showing it (laden), sets the caption, loads the
//     template (load), fills the text marks on TXTextControl1 (editor/ui/TxTextmarken.h),
//     and then either saves it (save, format 12 PDF), prints pages of it (druckeSeiten), or
//     shows it for checking with the hand-back of edited remarks: VorschauEinrichten() and
//     zeigeModal(). When zeigeModal() returns -1 the user handed the edited card back; the window is hidden but keeps the edited document until the renderer has
//     read it. Every run ends with entladen().
//
// Shared state (VlGlobal): KeineVorschauWarnung (no warning when a document without name is
// closed changed), and for the proposed file name DatPfad, AktKlasse, AktSchueler and
// ZeugnisTeile. The editor's own (EditorZustand): TxGeaendert (-1 after every change of the
// document, 0 after opening, saving or the hand-back) and MassEinheit (set to 2, centimetres,
// when the window loads).
#include "platform/richtext/Document.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <functional>
#include <optional>

class QMenu;
class QMenuBar;
class QToolBar;
class QAction;

namespace velto {

struct VlGlobal;

namespace richtext {
class TextControl;
class ButtonBar;
class Ruler;
class StatusBar;
} // namespace richtext

class TxWord : public QDialog {
    Q_OBJECT
public:
    // ---- the single instance
    // The loaded window, nullptr while none is loaded.
    static TxWord* instanz();
    // Loads the window without showing it, or gives the one that is loaded.
    static TxWord& laden(VlGlobal& g, QWidget* eltern = nullptr);
    // Unloads the window. When it was not closed through its closing question already and
    // its document has changed, that question comes first; false when the user kept the
    // window (Cancel), which then stays loaded.
    static bool entladen();
    // The main menu's free editor: loads the window, shows it modally on an empty document,
    // and discards it when it has closed.
    static void ZeigeEditor(VlGlobal& g, QWidget* eltern = nullptr);

    ~TxWord() override;

    // ---- controls
    QMenuBar* menuLeiste = nullptr;
    QToolBar* Toolbar1 = nullptr;
    richtext::ButtonBar* TXButtonBar1 = nullptr;
    richtext::Ruler* TXRuler1 = nullptr;
    richtext::TextControl* TXTextControl1 = nullptr;
    richtext::StatusBar* TXStatusBar1 = nullptr;
    // A toolbar button by its key ("Save", "Open", ..., "BemSave"); nullptr for another key.
    QAction* knopf(const QString& schluessel) const;
    // A menu entry by its name (mnuFile_Load, menuDatei_AerndernBem, mnuEdit_Undo, ...).
    QAction* menuEintrag(const QString& name) const;
    QAction* mnuFile_Load = nullptr;
    QAction* menuDatei_AerndernBem = nullptr;

    // ---- state
    // The file the document came from; empty for an empty, rendered or saved-as document.
    QString DokumentName;
    // The text being edited: 0 the main text, 1 header, 2 first-page header, 4 footer,
    // 8 first-page footer.
    int KopfFussAktiv = 0;

    // ---- public operations
    // Loads a file into the control (format 5 RTF) at the page geometry stored in it, laid
    // out once at that page. Changes neither DokumentName nor TxGeaendert.
    richtext::Result load(const QString& datei, int format = richtext::FormatRtf);
    // Stores the page geometry in the document and saves it (5 RTF, 12 PDF). Changes neither
    // DokumentName nor TxGeaendert.
    richtext::Result save(const QString& datei, int format);
    // Whether any text mark of the document is named name.
    bool TMvorhanden(const QString& name) const;
    // Refreshes the toolbar's enabled states.
    void EnableToolbarButtons();
    // Whether the window is visible.
    bool MDIChildVisible() const;

    // For the renderer's preview of the card of the pupil at list position druckPos (it
    // names the Save As proposal): the result and TxGeaendert 0, the hand-back entries
    // enabled, opening, undo and redo disabled, the caret at the start.
    void VorschauEinrichten(qint16 druckPos = 0);
    // Shows the window modally and maximised; returns ergebnis() when it has been hidden or
    // closed.
    int zeigeModal();
    // -1 after the hand-back of edited remarks (Rueckgabe), else 0.
    int ergebnis() const { return m_ergebnis; }
    // Prints pages von..bis on the system's default printer (not changing that default),
    // double-sided along the long edge when duplex is asked for and the range has more than
    // one page; without a printer into the PDF file the user chooses. The renderer's
    // blank-form print; the result tells a failure.
    richtext::Result druckeSeiten(int von, int bis, bool duplex);
    // What a PDF file standing in for a missing printer is called: the document's file, the
    // previewed card's name, else "Dokument".
    QString druckName() const;

    // ---- commands of the menus and the toolbar
    void Oeffnen();
    // Save As; true when a file was written.
    bool SpeichernAls();
    // Prints the whole document; a failure is told.
    void Drucken();
    void Seitenansicht();
    void SeiteEinrichten();
    void Rueckgabe();
    void KopfFussUmschalten();
    void KopfFussWechseln();
    void KopfFussEigenschaften();
    void SiegelEinfuegen();
    void TextmarkeAusAuswahl();
    void TextmarkeEinfuegenDialog();
    void TextmarkeGeheZuDialog();
    void TextmarkeLoeschenDialog();
    void Absatzrahmen();
    // The "&Bearbeiten" menu as it opens: captions and enabled states.
    void BearbeitenAuffrischen();


    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    TxWord(VlGlobal& g, QWidget* eltern);
    void baueMenues();
    void baueToolbar();
    QAction* eintrag(QMenu* menu, const QString& name, const QString& titel, void (TxWord::*befehl)());
    QAction* eintrag(QMenu* menu, const QString& name, const QString& titel, std::function<void()> befehl);
    // The closing question; true when the window may close.
    bool darfSchliessen();
    // Asks for a file name and saves as RTF (closing and opening); true when saved.
    bool speichernMitDialog();
    void kopfFussAktiviert(int art);
    void kopfFussBeendet();

    VlGlobal& m_g;
    QMap<QString, QAction*> m_knoepfe;
    QMap<QString, QAction*> m_eintraege;
    bool m_geschlossen = false; // closed through its closing question since it was last shown
    QString m_titelOhneTeil;    // the caption while a header or footer names itself in it
    int m_ergebnis = 0;         // see ergebnis()
    std::optional<qint16> m_druckPos; // list position of the previewed card; none in the free editor
};

} // namespace velto

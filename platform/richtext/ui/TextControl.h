#pragma once
// The rich-text control: the one editing widget of the program. Remark fields, the editor
// window and the renderer's hidden scratch documents all use it with the same members.
//
// It shows and edits a richtext::Document. Layout is the document's own 1440-dpi layout in
// twips; the screen shows it scaled by the screen's resolution and Zoom, so a line breaks at
// the same place on the screen, on paper and in a PDF.
//
// Positions count characters of the plain text from 0. A paragraph break is one character,
// line feed (10), in `text` and in every position; setting text accepts CR LF, CR or LF.
// Character 31 is the optional hyphen (shown only where a line breaks), 11 a line break
// inside a paragraph.
//
// The text and selection members work on the text being edited: the body, or a header or
// footer while KopfFussBearbeiten has switched to one. Page, line and caret positions
// (EingabePosition, ZeilenZahl, ...) always refer to the body.
//
// Key codes of TasteGedrueckt are Windows virtual-key codes (namespace taste), the shift state
// is a set of bits: 1 Shift, 2 Ctrl, 4 Alt. A handler that sets the key code (or the character
// code of ZeichenGedrueckt) to 0 stops the key.
#include "platform/richtext/Document.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/UndoVerlauf.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QMimeData;
class QTextTable;

namespace velto::richtext {

// Windows virtual-key codes, as the key events hand them out.
namespace taste {
enum Taste : int {
    Back = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    F1 = 112,
};
// Letters and digits are their upper-case character codes ('A' = 65, '0' = 48).
} // namespace taste

// Shift state bits.
namespace umschalt {
enum Bit : int {
    Shift = 1,
    Ctrl = 2,
    Alt = 4,
};
} // namespace umschalt

// Options of Suchen (bits): 1 backwards, 4 match case. 16 and 17 are what callers pass for
// forwards and backwards; the control never shows a message of its own while searching.
namespace suche {
enum Option : int {
    Rueckwaerts = 1,
    GrossKlein = 4,
    Vorwaerts = 16,
    VorwaertsOhneMeldung = 16,
    RueckwaertsOhneMeldung = 17,
};
} // namespace suche

// Actions of Clip.
namespace clip {
enum Aktion : int {
    Ausschneiden = 1,
    Kopieren = 2,
    Einfuegen = 3,
};
} // namespace clip

// The key code of a Qt key, 0 for a key without one.
int virtualKey(int qtKey);
// The shift bits of Qt modifiers.
int shiftState(Qt::KeyboardModifiers modifiers);

class TextControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextControl(QWidget* parent = nullptr);
    ~TextControl() override;

    Document& dokument() { return *doc_; }
    const Document& dokument() const { return *doc_; }
    // The text being edited: the body, or the header or footer chosen by KopfFussBearbeiten.
    TextFlow& flow();
    const TextFlow& flow() const;

    // ---- text and selection
    QString text() const;
    // Replaces the whole text; the undo history starts anew.
    void setText(const QString& text);
    int SelStart() const;
    // -1 or a value beyond the end put the caret at the end; the selection becomes empty.
    void setSelStart(int position);
    int SelLength() const;
    // From SelStart; -1 (or a length beyond the end) selects to the end.
    void setSelLength(int length);
    QString SelText() const;
    // The selection as plain text for other programs and the clipboard: optional hyphens left
    // out, line breaks inside a paragraph as line ends.
    QString SelKlartext() const;
    // Replaces the selection (an empty text deletes it) in the formatting found there and
    // leaves the caret behind the inserted text.
    void setSelText(const QString& text);
    // The selection as RTF; assigning RTF replaces the selection with it. A text that is not
    // RTF is inserted as plain text.
    QByteArray SelRTF() const;
    void setSelRTF(const QByteArray& data);
    void setSelRTF(const QString& data);

    // Content as data: format 5 (RTF), the whole content or only the selection.
    QByteArray DatenHolen(int format = FormatRtf, bool nurAuswahl = false) const;
    // Replaces the content with RTF data, or inserts it at the caret (replacing the selection).
    Result DatenLaden(const QByteArray& daten, int format = FormatRtf, bool anDerEinfuegemarke = false);
    // Loads an RTF file (format 5): replaces the content, or inserts it at the caret. A
    // document replaced whole keeps the page or takes the one stored in the file (seite).
    Result DateiLaden(const QString& datei, int position = 0, int format = FormatRtf,
                      bool anDerEinfuegemarke = false, PageGeometry seite = PageGeometry::Keep);
    // Saves as RTF (5) or PDF (12); RTF of the selection only on request.
    Result DateiSpeichern(const QString& datei, int position = 0, int format = FormatRtf,
                          bool nurAuswahl = false) const;

    // Finds `was` from `start` (-1: from the caret) and selects the match. Returns its
    // position (0 for a match at the very start) or -1; without a match the selection stays.
    int Suchen(const QString& was, int start = -1, int optionen = suche::Vorwaerts);

    // ---- formats of the selection
    // While true, the formats below read and set the selection (at an empty selection: the
    // format typed next); while false, they read the selection and set the whole text.
    bool AuswahlFormatieren() const { return auswahlFormatieren_; }
    void setAuswahlFormatieren(bool on) { auswahlFormatieren_ = on; }
    QString SchriftName() const;      // empty when mixed
    void setSchriftName(const QString& name);
    double SchriftGroesse() const;    // points; 0 when mixed
    void setSchriftGroesse(double points);
    int SchriftFett() const;          // 0 or 1; 2 when mixed
    void setSchriftFett(int on);
    int SchriftKursiv() const;
    void setSchriftKursiv(int on);
    int SchriftUnterstrichen() const;
    void setSchriftUnterstrichen(int on);
    int Ausrichtung() const;          // 0 left, 1 right, 2 centred, 3 justified; 4 when mixed
    void setAusrichtung(int alignment);
    int LineSpacing() const;          // percent; 0 when mixed or not proportional
    void setLineSpacing(int percent);
    // Character and paragraph attributes of the selection (std::nullopt: mixed) and setting
    // them on the selection, whatever AuswahlFormatieren says: for the formatting bar and the
    // dialogs.
    CharAttributes zeichenFormat() const;
    void setZeichenFormat(const CharAttributes& attributes);
    ParaAttributes absatzFormat() const;
    void setAbsatzFormat(const ParaAttributes& attributes);

    // Paragraph frames of the selected paragraphs: bits of namespace frame; the dialog's
    // on/off encoding when written (low byte on, high byte off). -1 when mixed.
    int RahmenArt() const;
    void setRahmenArt(int value);
    int RahmenLinienBreite() const; // twips, -1 when mixed
    void setRahmenLinienBreite(int twips);
    int RahmenAbstand() const;      // twips, -1 when mixed
    void setRahmenAbstand(int twips);

    // ---- tables (numbered from 1 in document order; rows and columns from 1)
    int TabelleAnPosition() const; // the table at the caret, 0 for none
    int ZeileAnPosition() const;
    int SpalteAnPosition() const;
    int TabellenZeilen(int tabelle) const;
    int TabellenSpalten(int tabelle) const;
    QString ZellText(int tabelle, int zeile, int spalte) const;
    bool setZellText(int tabelle, int zeile, int spalte, const QString& text);
    int ZellAnfang(int tabelle, int zeile, int spalte) const; // first character, from 1
    int ZellLaenge(int tabelle, int zeile, int spalte) const;
    // Inserts a table at the caret, as wide as the text.
    int TabelleEinfuegen(int zeilen, int spalten);
    // Removes a table (0: the one at the caret).
    bool TabelleLoeschen(int tabelle = 0);
    // Rows and columns at the caret.
    bool TabellenZeileEinfuegen(bool darunter);
    bool TabellenSpalteEinfuegen(bool rechts);
    bool TabellenZeileLoeschen();
    bool TabellenSpalteLoeschen();

    // ---- text fields (text marks)
    int FeldNaechstes(int id, int art = 0) const; // 0 gives the first; 0 after the last
    QString FeldText(int id) const;
    bool setFeldText(int id, const QString& text);
    // A new field at the selection (its characters become the field's text, or `text`
    // replaces them); it becomes the current field. Returns its id, 0 when none was made.
    int FeldEinfuegen(const QString& text);
    // The current field: the one last inserted or chosen, else the one at the caret.
    int FeldAktuell() const;
    void setFeldAktuell(int id);
    QString FeldAktuellText() const;
    void setFeldAktuellText(const QString& text);
    // Deletes the current field; with textBehalten its characters stay as plain text.
    bool FeldLoeschen(bool textBehalten);
    int FeldAnfang() const; // of the current field: first character, counted from 1
    int FeldEnde() const;   // last character, counted from 1

    // ---- lines and measures of the body (twips)
    int ZeilenZahl() const;
    int ZeilenAnfang(int zeile) const;
    std::array<int, 4> ZeilenAusdehnung(int zeile) const; // x, y, width of the text, height
    std::array<int, 2> TextAusdehnung() const;           // used width, used height
    // The caret as page, line (both from 1, the line over the whole body) and column.
    std::array<int, 3> EingabePosition() const;
    void setEingabePosition(const std::array<int, 3>& seiteZeileSpalte);

    // ---- page geometry and values kept in the file
    int PapierBreite() const { return doc_->PapierBreite(); }
    int PapierHoehe() const { return doc_->PapierHoehe(); }
    int RandLinks() const { return doc_->RandLinks(); }
    int RandOben() const { return doc_->RandOben(); }
    int RandRechts() const { return doc_->RandRechts(); }
    int RandUnten() const { return doc_->RandUnten(); }
    void setPapierBreite(int twips);
    void setPapierHoehe(int twips);
    void setRandLinks(int twips);
    void setRandOben(int twips);
    void setRandRechts(int twips);
    void setRandUnten(int twips);
    int DokumentAttribut(int index) const { return doc_->DokumentAttribut(index); }
    void setDokumentAttribut(int index, int value) { doc_->setDokumentAttribut(index, value); }

    // ---- pages and printing
    int SeitenZahl() const { return doc_->SeitenZahl(); }
    // The surface SeiteDrucken draws on (a printer's, a PDF's or a picture's painter).
    QPainter* DruckerDC() const { return druckerDC_; }
    void setDruckerDC(QPainter* painter) { druckerDC_ = painter; }
    // Draws page n (from 1) onto DruckerDC at Zoom.
    void SeiteDrucken(int seite);

    // ---- headers and footers
    int KopfFussArten() const { return doc_->KopfFussArten(); }
    void setKopfFussArten(int arten);
    int KopfFussAbstand(int teil) const { return doc_->KopfFussAbstand(teil); }
    void setKopfFussAbstand(int teil, int twips);
    // Whether headers and footers are offered for editing (kept for the editor window).
    int KopfFussEinstellung() const { return kopfFussEinstellung_; }
    void setKopfFussEinstellung(int wert) { kopfFussEinstellung_ = wert; }
    // Edits a header or footer kind (1, 2, 4, 8), or the main text again (kopffuss::Haupttext).
    void KopfFussBearbeiten(int art);
    int KopfFussAktiv() const { return kopfFussAktiv_; } // 0 while the main text is edited

    // ---- images
    static QString ImageFilters() { return Document::ImageFilters(); }
    // An image file as a character at the caret, scaled in percent.
    Result BildAlsZeichen(const QString& datei, int skalierungX = 100, int skalierungY = 100);
    // An image file at a fixed place: x from the page's left edge, y from the top of the
    // body as shown (ScrollPosY + the distance from the top of the visible part).
    Result BildFest(const QString& datei, int x, int y, int skalierungX = 100, int skalierungY = 100);
    // The vertical scroll position in twips of the body.
    int ScrollPosY() const;

    // ---- editing
    void Undo();
    void Redo();
    int UndoArt() const; // 0 none, 1 typing, 2 deleting, 3 formatting
    int RedoArt() const; // 0 none, 10 typing, 11 deleting, 12 formatting
    // Cut, copy or paste (namespace clip): rich text and plain text through the system clipboard.
    void Clip(int aktion);
    bool KannKopieren() const;  // text is selected
    bool KannEinfuegen() const; // the clipboard holds text the control can paste

    // ---- display
    bool Steuerzeichen() const { return steuerzeichen_; }
    void setSteuerzeichen(bool on);
    bool Gitternetz() const { return gitternetz_; }
    void setGitternetz(bool on);
    // The lock while the program works through the control: no repaints and no change
    // notifications for its edits, no typing by the user; the program's own edits go on.
    // Selections the program makes are still shown. Releasing it repaints; it reports no
    // change for what was done under it.
    bool Sperre() const { return sperre_; }
    void setSperre(bool on);
    // While true (the default) the selection is shown only while the control has the focus.
    bool AuswahlVerbergen() const { return auswahlVerbergen_; }
    void setAuswahlVerbergen(bool on);
    // Tab and Shift+Tab: false (the default) types a tab as a word processor does and Ctrl+Tab
    // moves on; true moves the focus to the next or previous control of the window, as a
    // field of a form does.
    bool TabWechseltFeld() const { return tabWechseltFeld_; }
    void setTabWechseltFeld(bool on) { tabWechseltFeld_ = on; }
    // Runs before text goes in where the selection stands, however it comes: typed, pasted,
    // dropped or put in by the program. The owner may change the selection, which the text
    // then replaces.
    std::function<void()> vorEinfuegen;
    // Why the control last received or lost the focus (Qt::FocusReason): a window or popup
    // opening over the control is not the user leaving it.
    Qt::FocusReason FokusGrund() const { return fokusGrund_; }
    // Display scale in percent (also the scale of SeiteDrucken).
    int Zoom() const { return zoom_; }
    void setZoom(int percent);

    // ---- the bars that serve whichever control has the focus
    ButtonBar* ButtonBarHandle() const { return buttonBar_; }
    void setButtonBarHandle(ButtonBar* bar);
    Ruler* RulerHandle() const { return ruler_; }
    void setRulerHandle(Ruler* ruler);
    StatusBar* StatusBarHandle() const { return statusBar_; }
    void setStatusBarHandle(StatusBar* bar);

    // ---- the control's own dialogs (modal)
    void ZeichenDialog();
    void AbsatzDialog();
    void SuchDialog(int art); // 1 find, 2 replace
    void TabellenDialog();
    void GrafikDialog();
    // Replaces every occurrence as one undo step (the replace dialog); returns how many.
    int ersetzeAlle(const QString& was, const QString& durch, bool grossKlein);

    // The image character at the selection's start (or just before the caret); -1 when none.
    int bildPosition() const;
    // Size of that image in twips, and setting it.
    QSize bildGroesse(int position) const;
    bool setBildGroesse(int position, QSize twips);

    // Rectangle of the caret in viewport pixels (for tests and input methods).
    QRect caretRect() const;
    // The text position at a viewport point.
    int positionAt(const QPoint& viewportPoint) const;
    QSize sizeHint() const override;

signals:
    // After every change of the content.
    void Aenderung();
    // Key down: key code by reference (set it to 0 to stop the key) and the shift bits.
    void TasteGedrueckt(int& taste, int umschalt);
    // A character typed (also 8 Backspace, 9 Tab, 13 Return): by reference, 0 stops it, another
    // code types that character instead.
    void ZeichenGedrueckt(int& zeichen);
    void FokusErhalten();
    void FokusVerloren();
    // Caret, selection, undo state or clipboard changed: for toolbars and the bars.
    void StatusGeaendert();
    void KopfFussAktiviert(int art);
    void KopfFussBeendet();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Text dropped from another program or control goes in where it is let go.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* e) override;

private:
    friend class Ruler;

    using Fortsetzen = UndoVerlauf::Fortsetzen;

    // Runs a change of the edited text as one undo step of the given kind.
    bool aendere(int art, const std::function<void()>& f, Fortsetzen fortsetzen = Fortsetzen::Nein);
    // Replays a step taken off the history backwards (undo) or forwards (redo) and restores
    // the selection from before or after it.
    void spieleNach(const std::optional<UndoVerlauf::Schritt>& schritt, bool zurueck);
    void verlaufLoeschen();
    void nachAenderung();
    void verbindeFlow();
    void inhaltErsetzt();
    void qtInhaltGeaendert();
    void auswahlGeaendert(bool sichtbarMachen = true);
    void meldeStatus();
    // The width of the text changed (paper or side margins).
    void seiteGeaendert();

    double skala() const;         // screen pixels per twip
    QPointF ursprung() const;      // viewport pixel of the flow's top left corner
    QTransform transformation() const; // flow twips to viewport pixels
    QRectF caretTwips(int position) const;
    void zeichneAuswahl(QPainter& p, int von, int bis) const;
    void zeichneSteuerzeichen(QPainter& p, const QRectF& clipTwips) const;
    void zeichneGitternetz(QPainter& p) const;
    void aktualisiereRollbalken();
    void sichtbarMachen();

    void setzeCursor(int anker, int position);
    void bewege(QTextCursor::MoveOperation op, bool erweitern, int n = 1);
    // The parts of keyPressEvent.
    bool befehlsTaste(QKeyEvent* e);
    bool bewegungsTaste(QKeyEvent* e);
    void blaettern(bool hoch, bool erweitern);
    void zeichenTaste(QKeyEvent* e);
    void tippe(const QString& text);
    void loescheZeichen(bool vorwaerts, bool wort);
    bool loeschbar(int von, int bis) const;
    // False when the text was refused (too long; the reason shown).
    bool ersetzeAuswahl(const QString& text, int art);
    void vorDemEinfuegen();
    bool nimmtAbgelegtes(const QMimeData* daten) const;
    Result fuegeRtfEin(const QByteArray& rtf);
    Result fuegeDokumentEin(Document& gelesen);
    QByteArray rtfBereich(int start, int laenge) const;
    QMimeData* auswahlAlsMime() const;
    // False when nothing was taken.
    bool fuegeEin(const QMimeData* daten);
    void wendeZeichenAn(const CharAttributes& a, bool nurAuswahl);
    void wendeAbsatzAn(const ParaAttributes& a, bool nurAuswahl);
    CharAttributes zeichenFormatLesen() const;
    bool tabellenAktion(const std::function<bool(QTextTable*, int row, int column)>& f);

    std::unique_ptr<Document> doc_;
    TextFlow* flow_ = nullptr; // body or a header/footer of doc_
    QTextCursor cursor_;
    QPointer<QTextDocument> verbunden_;
    int kopfFussAktiv_ = 0;
    int kopfFussEinstellung_ = 0;

    UndoVerlauf verlauf_;
    int inAenderung_ = 0;
    bool geaendert_ = false;

    std::optional<CharAttributes> tippFormat_;
    int feldAktuell_ = 0;
    bool auswahlFormatieren_ = false;
    bool steuerzeichen_ = false;
    bool gitternetz_ = false;
    bool sperre_ = false;
    bool auswahlVerbergen_ = true;
    bool tabWechseltFeld_ = false;
    Qt::FocusReason fokusGrund_ = Qt::OtherFocusReason;
    // When typing last went in: a pause starts a new undo step.
    QElapsedTimer letzteEingabe_;
    int zoom_ = 100;
    QPainter* druckerDC_ = nullptr;
    bool ziehen_ = false;

    QPointer<ButtonBar> buttonBar_;
    QPointer<Ruler> ruler_;
    QPointer<StatusBar> statusBar_;
};

} // namespace velto::richtext

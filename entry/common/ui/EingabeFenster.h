#pragma once
// The one dialog of every report-entry window: laid out from the window's description
// (FensterBeschreibung) and settings section, with the logic in an EingabeZeugnis.
//
// It holds what all entry windows share: the header (class, name, report kind, subject
// table, preview, duplicate mark), the remark fields with their space labels on one or two
// pages, the grade boxes and key boxes the description lists, the page buttons, navigation
// through the dispatcher loop, the save, and the Ansicht, Bearbeiten, Datensatz and Format
// menus with hyphenation and the spelling check.
//
// Every way out of the pupil takes one leave path: the close box, Escape, the close and search
// buttons, another pupil, a changed kind or subject table, and the program's end. A window in
// which nothing was changed since the pupil was shown is left without writing, even when a
// stored remark is over-full (the teacher is told once, when the pupil is shown). Otherwise
// the leave checks every remark field and saves; an over-full field or a failed save refuses
// with a message and the window stays with nothing written. Keys typed after a window has
// been left never reach the window that follows it.
//
// Adding a window:
//   1. Describe it: a FensterBeschreibung with its fields (page, design place, caption,
//      spelling-check name, catalogue), grade and key boxes, change rules and command flags.
//   2. Derive its logic from EingabeZeugnis where it differs in data (default texts, the
//      sentence field, the caption, prepared report parts).
//   3. Derive the window from EingabeFenster only for controls of its own: describe their
//      panels in the description (tafeln; the engine makes them), override seiteErgaenzen
//      (wire and place them), datensatzErgaenzen/kopfErgaenzen (fill them), weitereFelder
//      (store them), noteGeaendert, zeugnisartAngenommen.
//   4. Register an opener with the dispatcher's window register (see
//      EinstellungsFensterAnmelden); the composition root calls it at start-up.
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/Dialogs.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace velto {

namespace richtext {
class ButtonBar;
class TextControl;
}
class Bemerkungsfeld;
struct VorschauAuftrag;

class EingabeFenster : public QDialog {
    Q_OBJECT
public:
    EingabeFenster(VlGlobal& g, std::unique_ptr<EingabeZeugnis> logik, QWidget* parent = nullptr);
    ~EingabeFenster() override;

    // Opens on the pupil at KlSchuelerPos with the settings section and start page, modally;
    // returns what the dispatcher does next. A section that is missing or incomplete opens
    // nothing (the user has been told).
    FensterErgebnis ZeigeForm(qint16 neueSeiteNr, const QString& abschnitt);

    // Prepares the window without showing it (for ZeigeForm and tests). False: do not show.
    bool laden(qint16 neueSeiteNr, const QString& abschnitt);

    EingabeZeugnis& engine() { return *m_logik; }
    Bemerkungsfeld* feld(int i) const { return m_felder.value(i); }
    QLineEdit* notenFeld(int k) const { return m_noten.value(k); }
    QLineEdit* zeugnisartFeld() const { return m_tzart; }
    QLineEdit* faecherspiegelFeld() const { return m_fspgl; }
    // A key box by its object name ("Klassenziel", "SportBefr"), nullptr when there is none.
    QLineEdit* schluesselFeld(const QString& name) const;
    QLineEdit* klassenzielFeld() const { return schluesselFeld(QStringLiteral("Klassenziel")); }
    QLineEdit* sportFeld() const { return schluesselFeld(QStringLiteral("SportBefr")); }
    FensterErgebnis ergebnis() const { return m_ergebnis; }

    // The space check of all fields: the first over-full field is shown with the message.
    bool PruefeAllePlaetze();
    void ZeigeSeite(int n);
    // What the window's keyboard order depends on (TabFolge of its description).
    TabLage tabLage() const;
    void WechsleSeite(int n, bool erzwingen);
    // Leaves the pupil through the leave path: back to the selection. False (window stays)
    // when refused.
    bool beenden();
    // Whether anything the window shows (remark fields, boxes, choices, report data) differs
    // from what it showed when the pupil was shown or last saved.
    bool geaendert() const;
    // The save without leaving, as the preview saves (no space check). False: refused with a
    // message, nothing written.
    bool speichern();
    void GeheZuSchueler(int n);
    // Font, size and alignment of field 0 for every other remark field.
    void FormatVonFeld0();
    // Every remark field hyphenated from the dictionary, page by page; ends on page 0.
    void AlleTrennen();
    // The remark field that last had the focus hyphenated from the dictionary.
    void FeldTrennen();
    // The spelling check over every remark field with text, each named by its caption.
    void Rechtschreibung();
    // Puts a sentence in front of the window's sentence field.
    void StelleTextVoran(QString x);
    // Checks and saves, shows the card through the installed preview, then the pupil anew.
    void Vorschau();
    // Paste into the focused box or remark field; in a window that flattens tables, a pasted
    // table becomes plain text, and the line spacing is at least single.
    void Einfuegen();
    // The words of the focused (else the last) remark field that the hyphenation dictionary
    // lacks, offered in the dictionary editor.
    void TrenndateiPflegen();
    // A window that does not fit on the screen opens maximised, else at most of the screen,
    // centred (ZeigeForm does this before showing).
    void groesseSetzen();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Escape (and whatever else rejects the dialog) leaves as closing does.
    void reject() override;

    // --- Hooks of a window with controls of its own ---
    // Places the window's own controls on page `seite`.
    virtual void seiteErgaenzen(int seite, QWidget* p);
    // Fills them for the pupil, after the remark fields and the header.
    virtual void datensatzErgaenzen() {}
    virtual void kopfErgaenzen() {}
    // Sets the window's own fields of the record in the save.
    virtual void weitereFelder(SchuelerSatz& satz);
    // The preview's own-text flags and duplicate mark, when the window has controls for them.
    virtual void vorschauVorbereiten(VorschauAuftrag& a);
    // The text of grade box k changed (typed, picked, or filled for a pupil).
    virtual void noteGeaendert(int k);
    // An allowed kind change, after the space check and before anything changes: false
    // refuses it and the window keeps every value (a window asks before it resets fields).
    virtual bool zeugnisartBestaetigen(const QString& alt, const QString& neu);
    // An accepted kind change, before the save (a window may reset fields).
    virtual void zeugnisartAngenommen(const QString& alt, const QString& neu);
    // Another subject table picked from the key list, allowed and before anything changes: what
    // the window asks of a subject-table change that is typed (false: the window keeps the
    // old table), so that a pick is one change as a typed code is.
    virtual bool faecherspiegelGewaehlt(const QString&) { return true; }
    // Before every save: a window hands the state of its own controls to its logic.
    virtual void vorSpeichern() {}
    // Whether the space check of the exits looks at field `feld` (a window may have a field
    // whose space only counts in one of its modes).
    virtual bool platzPruefen(int feld) const { return feld >= 0; }
    // The control that has the focus when the window opens: the first remark field of the
    // start page (or the next control after it that takes input).
    virtual QWidget* ersterFokus();
    // Whether the teacher can type into or tick `w` now: enabled, on the page in front, shown,
    // a tab stop, and not read-only or locked.
    bool nimmtEingabe(const QWidget* w) const;
    // The control that Tab pressed `schritte` times from `w` reaches, moved on to the first that
    // takes input; nullptr when there is none.
    QWidget* naechsteEingabe(QWidget* w, int schritte = 0) const;
    // What the window holds beyond the fields that the card could not print all of (text
    // modules past the form's lines): its message, refused like an over-full field; empty
    // when everything reaches the card.
    virtual QString kartenPlatzFehler() { return {}; }

    VlGlobal& m_g;
    QWidget* seite(int n) const;
    // Moves every control of page `seite` from `abY` (pixels) down by `um` pixels, those of
    // `ausser` left out: room for a window's own row of controls.
    static void nachUntenRuecken(QWidget* seite, int abY, int um, const QList<QWidget*>& ausser = {});
    QList<Bemerkungsfeld*> felder() const { return m_felder; }
    QLabel* ueberschrift(int feld) const { return m_ueberschriften.value(feld); }
    // The width in pixels of the caption column left of the fields (settings-driven windows).
    int beschriftungsSpalte() const { return m_spalte; }

private:
    void aufbauen();
    // Puts the controls into the window's keyboard order (TabFolge of its description).
    void tabReihenfolgeSetzen();
    void menuesAufbauen(QVBoxLayout* haupt);
    void kopfAufbauen(QVBoxLayout* haupt);
    void seitenAufbauen(QVBoxLayout* haupt);
    void felderAufbauen();
    // A page holds all its controls; captions let clicks through.
    void seitenAbschliessen();
    void fussAufbauen(QVBoxLayout* haupt);
    // The panels of the description on page `seite` (FensterBeschreibung::tafeln).
    void tafelnAufbauen(int seite, QWidget* p);
    QWidget* elementAufbauen(const ElementBeschreibung& e, QWidget* tafel);
    void entwirren();
    void notenAufbauen();
    void schluesselAufbauen();
    void offeneSchluesselErsetzen();
    // The space check once after a child window (picker, spelling check, dictionary, preview)
    // has closed.
    void kindfensterGeschlossen();
    qint16 weitergegebeneSeite() const;
    // Runs the check of a box being left, unless another check is running or the focus is
    // being put back after a refusal.
    void verlassen(const std::function<void()>& pruefung);
    void zurueckIn(QLineEdit* box);
    void notenfeldVerlassen(int k);
    void notenfeldHilfe(int k);
    void schluesselVerlassen(int i);
    void schluesselHilfe(int i);
    // Key box i holds a new key: its key text, and the sentence when it was "-" before.
    void schluesselGesetzt(int i, const QString& vorher);
    void schluesselTextZeigen(int i);
    void faecherspiegelHilfe();
    void ZeigeDatensatz();
    void ZeigeKopf();
    // The one leave path (see the head of this file): `danach` is what the dispatcher does
    // next. False when refused; the window stays.
    bool verlasse(const FensterErgebnis& danach);
    // What the user can change, as it stands now, and as it stood when shown or last saved.
    struct Stand {
        std::array<QString, 31> teile;
        std::array<QString, 61> maskenWerte;
        QByteArray schueler; // the pupil's record in memory (codes a dialog set)
        QList<QByteArray> felder;
        QStringList boxen;
        bool operator==(const Stand&) const = default;
    };
    Stand stand() const;
    void gezeigtMerken();
    // The first remark field that was over-full as stored (-1: none), told once after showing.
    void ueberfuelltMelden();
    void zeugnisartVerlassen();
    void faecherspiegelVerlassen();
    // A changed kind (teil 1) or subject table (teil 2) after its check: refused with the
    // message, or saved and handed back to the dispatcher.
    void codeWechseln(QLineEdit* box, int teil, const QString& neu, const Wechselpruefung& w, MsgIcon symbol);
    void bausteinwahl(Bemerkungsfeld* f, int caret);
    richtext::TextControl* fokusFeld() const;

    std::unique_ptr<EingabeZeugnis> m_logik;
    FensterErgebnis m_ergebnis;
    bool m_schliessenErlaubt = false;
    bool m_verlassen = false; // left through the leave path
    bool m_modal = false;     // ZeigeForm's loop runs
    Stand m_gezeigt;
    int m_ueberfuellt = -1;
    bool m_ueberfuelltGemeldet = false;
    // Swallows the keys the application receives from the leave until this window is gone.
    std::unique_ptr<QObject> m_tastensperre;

    QLabel* m_klasse = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_tzart = nullptr;
    QLineEdit* m_fspgl = nullptr;
    QPushButton* m_vorschau = nullptr;
    QCheckBox* m_zweitschrift = nullptr;
    QStackedWidget* m_seiten = nullptr;
    QScrollArea* m_rollbereich = nullptr;
    int m_spalte = 0; // pixels: the caption column of a window whose fields end at one edge
    QList<QPushButton*> m_seitenKnoepfe; // to page 2, to page 1
    QList<QWidget*> m_fussKnoepfe;
    QList<QWidget*> m_seitenWidgets;
    QList<Bemerkungsfeld*> m_felder;
    // Per field the file it was shown from and the document as shown (empty: no file); what
    // the save compares.
    struct GeladeneDatei {
        QString pfad;
        QByteArray inhalt;
    };
    QList<GeladeneDatei> m_geladen;
    QList<QLabel*> m_ueberschriften;
    Bemerkungsfeld* m_aktFeld = nullptr; // the remark field that last had the focus
    QList<QLineEdit*> m_noten;
    QList<QLineEdit*> m_schluessel;
    QList<QLabel*> m_schluesselTexte;
    QString m_hilfeName;
    bool m_pruefungLaeuft = false;
    bool m_fokusZurueck = false;
    bool m_kindGeschlossen = false;
    bool m_tabReihenfolgeGesetzt = false;
    richtext::ButtonBar* m_leiste = nullptr;
};

} // namespace velto

#pragma once
// The one binding of a window's text boxes to the loaded input mask, shared by every
// master-data editor, the password change and the report-entry windows:
//
// - the text a box had when it got the focus is kept (AlterWert), and any change of a box's
//   text sets the changed flag (Geaendert), one of each for the window;
// - leaving a changed box checks it (PruefeFeld): an accepted value, possibly rewritten,
//   becomes the box's text and AlterWert, a refused one gives the box AlterWert back and
//   the focus returns to it;
// - F1 gives the box AlterWert back and runs FeldHilfe: a key taken from the pick list
//   becomes the box's text and AlterWert;
// - a box whose mask field has the key-text flag shows the key text in its label;
// - a box never shows the blanks that pad a value to its field's width (when it is given a
//   value, and when it gets the focus), so what is typed at the visible end stays when the box
//   is left; the record's setters pad the value again when it is stored;
// - Return moves on to the next box (or sends Tab through the key sender).
// The focus changes that a message box or the pick list causes are no leaving of a box.
#include "records/VlGlobal.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velto {

class MaskenBindung : public QObject {
    Q_OBJECT
public:
    enum class Enter {
        NaechstesFeld, // the focus moves to the next bound box that takes it, after the last to the first
        SendeTab,      // the key sender moves the focus as Tab does (SendeTasten("{TAB}"))
        Keine          // Return is left to the window
    };
    struct Optionen {
        // The value checked is the box's text cut to the field's MaxLaenge (the master-data
        // editors); otherwise the whole text.
        bool aufMaxLaengeKuerzen = true;
        // AlterWert is taken whenever a box gets the focus; without it AlterWert starts empty
        // and changes only with accepted values (the password change).
        bool alterWertBeiFokus = true;
        // An accepted value is shown without leading and trailing blanks.
        bool angenommenGetrimmt = false;
        Enter enter = Enter::NaechstesFeld;
    };

    explicit MaskenBindung(VlGlobal& g, QObject* parent = nullptr);
    MaskenBindung(VlGlobal& g, const Optionen& optionen, QObject* parent = nullptr);

    // Binds a box to field feldNr of the loaded mask, with the label that shows its key
    // text (may be null). Box indexes count from 0 in the order of binding.
    int binde(QLineEdit* box, int feldNr, QLabel* schlLabel = nullptr);
    int binde(QPlainTextEdit* box, int feldNr, QLabel* schlLabel = nullptr);
    void setSchlLabel(int index, QLabel* label);

    // The help name handed to FeldHilfe; empty (the default): g.HilfeDatei at the time of F1.
    void setHilfename(const QString& name) { m_hilfename = name; }
    // A check of the window's own that runs before PruefeFeld when a changed box is left;
    // false refuses the value (the check has told the user): the box gets AlterWert back,
    // keeps the focus, and PruefeFeld does not run.
    void setVorpruefung(std::function<bool(int index, const QString& wert)> pruefung)
    {
        m_vorpruefung = std::move(pruefung);
    }

    int anzahl() const { return int(m_felder.size()); }
    QWidget* box(int index) const;
    int feldNr(int index) const;
    int indexVon(const QWidget* box) const; // -1 when not bound

    QString text(int index) const;
    // Sets a box's text as the program does: the change sets Geaendert, as typing does.
    void setText(int index, const QString& text);

    // A value as a box shows it: without the field's padding, trailing blanks and the NUL
    // bytes of a field never written in full (typing at the visible end must not land
    // behind invisible characters).
    static QString ohneAuffuellung(const QString& wert);

    QString alterWert() const { return m_alterWert; }
    void setAlterWert(const QString& wert) { m_alterWert = wert; }
    bool geaendert() const { return m_geaendert; }
    void setGeaendert(bool geaendert) { m_geaendert = geaendert; }

    // Shows the key text of the box's value in its label when the field has the key-text
    // flag (SchlText; an unknown code shows itself, a blank one nothing).
    void zeigeSchlText(int index);

    // Checks the box that has the focus when it was changed, as leaving it would; false when
    // it was refused. Buttons that store or move call it first, so that no unchecked entry
    // is stored.
    bool pruefeOffenesFeld();

    // The two actions as the events run them, for windows that trigger them themselves.
    bool pruefen(int index); // leaving a changed box; true when accepted (or nothing to check)
    void hilfe(int index);   // F1

signals:
    // A box took a value: it passed the check on leaving, or F1 took a key from the pick list.
    void wertUebernommen(int index, const QString& wert);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Feld {
        QPointer<QWidget> box;
        int feldNr = 0;
        QPointer<QLabel> label;
    };
    int bindeWidget(QWidget* box, int feldNr, QLabel* label);
    void setzeIntern(int index, const QString& text);
    void zurueckInsFeld(int index);
    void weiter(int index);

    VlGlobal& m_g;
    Optionen m_opt;
    std::vector<Feld> m_felder;
    QString m_hilfename;
    std::function<bool(int, const QString&)> m_vorpruefung;
    QString m_alterWert;
    bool m_geaendert = false;
    bool m_intern = false;   // the binding itself is setting a text
    bool m_inArbeit = false; // a check or help is running (its boxes move the focus)
};

} // namespace velto

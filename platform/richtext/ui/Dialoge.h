#pragma once
// The rich-text control's own dialogs: character, paragraph, find and replace, table and
// image. Each works on one control; the control opens them modally (ZeichenDialog, ...).
// Lengths are shown in centimetres and points with the German decimal comma; a comma or a
// point is accepted when typed. A field left empty (or a box left half-ticked) keeps what
// the selection has, so a mixed selection keeps its mix.
#include "platform/richtext/Formats.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velto::richtext {

class TextControl;

// A length in twips as centimetres ("2,50"), and back; nullopt for a text without a number.
QString cmText(int twips);
std::optional<int> cmWert(const QString& text);
QString punktText(double points);
std::optional<double> punktWert(const QString& text);

class ZeichenDialogFenster : public QDialog {
    Q_OBJECT
public:
    ZeichenDialogFenster(TextControl& control, QWidget* parent = nullptr);
    CharAttributes auswahl() const;
    void uebernehmen();

    QComboBox* schrift = nullptr;
    QComboBox* groesse = nullptr;
    QCheckBox* fett = nullptr;
    QCheckBox* kursiv = nullptr;
    QCheckBox* unterstrichen = nullptr;
    QCheckBox* durchgestrichen = nullptr;
    QComboBox* position = nullptr; // Normal, Hochgestellt, Tiefgestellt; none when mixed
    QDialogButtonBox* knoepfe = nullptr;

private:
    TextControl& control_;
};

class AbsatzDialogFenster : public QDialog {
    Q_OBJECT
public:
    AbsatzDialogFenster(TextControl& control, QWidget* parent = nullptr);
    ParaAttributes auswahl() const;
    void uebernehmen();

    QComboBox* ausrichtung = nullptr; // Links, Rechts, Zentriert, Blocksatz
    QLineEdit* einzugLinks = nullptr; // cm
    QLineEdit* einzugRechts = nullptr;
    QLineEdit* einzugErsteZeile = nullptr;
    QLineEdit* abstandVor = nullptr; // pt
    QLineEdit* abstandNach = nullptr;
    QComboBox* zeilenabstand = nullptr; // Einfach, 1,5 Zeilen, Doppelt, Mehrfach, Genau, Mindestens
    QLineEdit* zeilenabstandWert = nullptr; // percent for Mehrfach, points for Genau and Mindestens
    QDialogButtonBox* knoepfe = nullptr;

private:
    TextControl& control_;
};

class SuchDialogFenster : public QDialog {
    Q_OBJECT
public:
    // art 1: find, 2: find and replace.
    SuchDialogFenster(TextControl& control, int art, QWidget* parent = nullptr);

    // Finds the next match from the selection on and selects it; tells the user when there is
    // none. Returns whether one was found.
    bool weitersuchen();
    // Replaces the selection when it is a match, then finds the next.
    bool ersetzen();
    // Replaces every match in the text as one undo step; returns how many.
    int alleErsetzen();

    QLineEdit* suchen = nullptr;
    QLineEdit* ersetzenDurch = nullptr;
    QCheckBox* grossKlein = nullptr;
    QCheckBox* rueckwaerts = nullptr;
    QPushButton* weiterKnopf = nullptr;
    QPushButton* ersetzenKnopf = nullptr;
    QPushButton* alleKnopf = nullptr;
    QPushButton* schliessenKnopf = nullptr;
    QLabel* meldung = nullptr;

private:
    int optionen() const;
    TextControl& control_;
};

class TabellenDialogFenster : public QDialog {
    Q_OBJECT
public:
    // Outside a table it inserts one; inside it changes the table at the caret.
    TabellenDialogFenster(TextControl& control, QWidget* parent = nullptr);
    bool einfuegen() const { return einfuegen_; }
    void uebernehmen(); // inserts the table (insert mode)

    QSpinBox* zeilen = nullptr;
    QSpinBox* spalten = nullptr;
    QPushButton* zeileDarueber = nullptr;
    QPushButton* zeileDarunter = nullptr;
    QPushButton* spalteLinks = nullptr;
    QPushButton* spalteRechts = nullptr;
    QPushButton* zeileLoeschen = nullptr;
    QPushButton* spalteLoeschen = nullptr;
    QPushButton* tabelleLoeschen = nullptr;
    QDialogButtonBox* knoepfe = nullptr;

private:
    TextControl& control_;
    bool einfuegen_ = true;
};

class GrafikDialogFenster : public QDialog {
    Q_OBJECT
public:
    // The image character at position.
    GrafikDialogFenster(TextControl& control, int position, QWidget* parent = nullptr);
    void uebernehmen();

    QLineEdit* breite = nullptr; // cm
    QLineEdit* hoehe = nullptr;
    QCheckBox* seitenverhaeltnis = nullptr;
    QDialogButtonBox* knoepfe = nullptr;

private:
    void breiteGeaendert();
    void hoeheGeaendert();

    TextControl& control_;
    int position_;
    QSize groesse_;
    bool setzt_ = false;
};

} // namespace velto::richtext

#pragma once
// The remark field of every entry window: the rich-text control with the key-typing engine
// ("#key" + Return, keys expanded on leaving, F1 for the picker), its space label and the
// warning picture beside it. The text wraps at the card's width, so the field has no
// horizontal scroll bar; the vertical one shows only for a text longer than the field. The
// engine's replacements are applied range by range, so only a key's own range changes and
// the formatting around it stays.
#include "entry/common/Platzpruefung.h"
#include "platform/richtext/ui/TextControl.h"
#include "reporttext/Tastenmodus.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;

namespace velto {

using richtext::TextControl;

class Bemerkungsfeld : public QObject {
    Q_OBJECT
public:
    Bemerkungsfeld(int nr, TextControl* control, QLabel* platzLabel, const Platzgrenze& grenze,
                   BausteinErsetzer ersetzer, QObject* parent = nullptr, TastenmodusArt art = {});

    int nr() const { return m_nr; }
    TextControl* control() const { return m_control; }
    Tastenmodus& tasten() { return m_tasten; }

    // Refreshes the space label (red when over-full) and shows the warning picture while the
    // field is over-full; true when the field fits.
    bool platzAnzeigen();
    void setWarnbild(QLabel* bild);
    QLabel* warnbild() const { return m_bild; }

    // The height that shows one line of text of the field's font.
    static int MindestHoehe(const TextControl& control);
    // A width in which the space label shows its longest figure.
    static int PlatzLabelBreite(const QLabel& label, const Platzgrenze& grenze);
    int genutztTwips() const;

    // A field whose remark file could not be loaded is shown read-only and never saved.
    void setGesperrt(bool gesperrt);
    bool gesperrt() const { return m_gesperrt; }

    // The modules chosen in the picker go in as the engine places them.
    void bausteineEinfuegen(int caret, const QString& bausteinEingabe);

    // A field that holds nothing but blanks and line breaks says nothing: before a save it
    // takes the window's text of an empty field (the empty-field mark), so that the card
    // prints the mark and not an empty box.
    void leerAlsMarke(const QString& leertext);

    // Runs after the keys of a field that lost the focus were expanded (the window's automatic
    // hyphenation).
    std::function<void(TextControl&)> nachVerlassen;

    // Applies an engine answer to the control.
    void anwenden(const TastenAktion& a);

signals:
    // F1 outside key mode: the window opens the picker for this field.
    void bausteinwahl(int caret);
    void fokusErhalten();
    void platzGeaendert(bool passt);

private:
    void fokusErhalten_();
    bool nurFueller() const;
    // Key down: the clipboard keys first, then the engine (to which the shift state does not
    // matter).
    void taste(int& code, int umschalt);
    void zeichen(int& code);
    void fokusVerloren();
    // A field that holds only the empty-field mark "-/-" has it chosen, so that what the
    // teacher types replaces it.
    void markeWaehlen();
    // Chooses the whole text when it is only the empty-field mark, so that what goes in next
    // replaces it.
    void markeWaehlenZumErsetzen();

    int m_nr;
    QPointer<TextControl> m_control;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_bild;
    Platzgrenze m_grenze;
    Tastenmodus m_tasten;
    bool m_gesperrt = false;
    // The focus went to a box over the window; its return is no new entering of the field.
    bool m_unterbrochen = false;
};

} // namespace velto

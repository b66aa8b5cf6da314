#pragma once
// The upper remark block of the secondary window in module mode, without widgets: a list of
// lines, each empty or one text module in its chosen form, with the module's sentence-form
// suffix ("<" first pair of forms, ">" second pair, "0" none) beside it.
//
// A line keeps the module's list position and its whole key (six significant characters);
// the list shows the first four, but every later look-up (the previous line's ending, the
// save) uses what the line keeps, so two modules whose keys share four characters stay apart.
#include "reporttext/Zeilen.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velto {

struct VlGlobal;

// What the list needs of the text-module library.
struct BausteinQuelle {
    // The list position (Bemerk.PNT order) of the live module with this key, 0 when none.
    std::function<int(const QString& schluessel)> position;
    // The key of the module at a list position (trimmed), empty when there is none.
    std::function<QString(int position)> schluessel;
    // The module's first male form, trimmed (its last character is the ending that chooses
    // the next module's form).
    std::function<QString(int position)> ersteMaennlicheForm;
    // The module's text for the current pupil after `vorigesEnde`, in the form the suffix asks.
    std::function<QString(int position, const QString& vorigesEnde, const QString& suffix)> text;
    // Fills the name placeholders of a text for the current pupil.
    std::function<QString(const QString& text)> platzhalter;
    // The hyphenation dictionary for breaking the block into report lines.
    TrennMuster trennung;
};

// The library of the current data set for the current pupil.
BausteinQuelle BausteinQuelleVon(VlGlobal& g);

class Schluesselliste {
public:
    struct Zeile {
        int position = 0;  // list position of the module; 0 = empty line
        QString schluessel; // the module's key, up to six characters
        QString text;       // the module text in its form
        QChar suffix = QLatin1Char('0');
        bool leer() const { return position == 0; }
    };

    explicit Schluesselliste(BausteinQuelle quelle) : m_q(std::move(quelle)) {}

    // An empty list of n lines, line 0 selected.
    void leeren(int n);
    // Loads the slots of a stored module list (report part 10: three characters per slot) into
    // `zeilen` lines. A slot naming no module (beyond the library or deleted) becomes an empty
    // line, and its position is told in `meldungen`.
    void laden(const QString& liste, int zeilen, QStringList* meldungen = nullptr);

    int anzahl() const { return int(m_zeilen.size()); }
    const Zeile& zeile(int i) const { return m_zeilen.at(i); }
    // How the list shows line i: 79 blanks for an empty line, else the first four characters
    // of the key padded to four, a blank and the text.
    QString anzeige(int i) const;
    // The suffix characters of the lines, one per line ("0" for an empty line's), 36 long.
    QString formzeichen() const;

    int ausgewaehlt() const { return m_auswahl; }
    void auswaehlen(int i);
    bool aufLetzterZeile() const { return m_auswahl >= anzahl() - 1; }

    // What the key box shows for the selected line: the key as the list shows it (four
    // characters, trimmed) followed by the suffix when it is "<" or ">".
    QString schluesselText() const;

    enum class Ergebnis { Nichts, Uebernommen, Unbekannt };
    // Applies the typed key (with an optional "<" or ">" at its end) to the selected line:
    // Uebernommen: the line holds the module and the next line is selected (the last stays);
    // Unbekannt: the key is not in the library, nothing changed; Nichts: empty input.
    Ergebnis schluesselAnwenden(const QString& eingabe);
    // Puts the module at a list position into the selected line (the picker's choice, and the
    // second half of schluesselAnwenden).
    void zeileErneuern(int position, const QString& suffix);
    // Removes the selected line (line 0 when none): the lines below move up with their
    // suffixes and an empty line is appended; line 0 is selected. False when the line was
    // empty (nothing changes).
    bool zeileEntfernen();

    // The module texts of the non-empty lines, each trimmed with its placeholders filled,
    // joined with one blank before each.
    QString verbundenerText() const;
    // That text broken into report lines of `zeichen` characters.
    QStringList berichtsZeilen(int zeichen) const;

    // The stored list of the modules (two-character position and suffix per non-empty line),
    // without fill.
    QString verweise() const;

    static QString Fehlermeldung() { return QStringLiteral("Falscher Schluessel des Textbausteins "); }

private:
    QString vorigesEnde(int i) const;

    BausteinQuelle m_q;
    QList<Zeile> m_zeilen;
    int m_auswahl = 0;
};

// The message of a stored reference that names no module.
QString VerweisFehltText(int position);

} // namespace velto

#pragma once
// What a run of cards over a class (or chosen pupils) did, pupil by pupil: the card each got
// or why he got none, what became of his older cards, and the notes of his card; then the
// older cards of pupils the run did not go over that it moved aside or found. The end of the
// run shows it as one list (StapelMeldungenZeigen).
#include "render/Kartenordner.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto::render {

struct LaufZeile {
    QString schueler;                  // as the messages name him (SchuelerBezeichnung)
    std::optional<KartenSchueler> wer; // his record; nullopt: cards that record no one
    bool imLauf = false;               // the run went over him (else: an older card's pupil only)
    bool erstellt = false;             // his card was made
    QString zeugnis;                   // the card made, or why none was made
    QStringList aeltere;               // what became of his older cards, one sentence each
    int verschoben = 0;                // how many of them were moved aside
    int geblieben = 0;                 // how many stay in the class's folder
    QStringList hinweise;              // the notes of his card
};

struct Laufbericht {
    QDateTime lauf;
    QList<LaufZeile> zeilen;
    // Where the list of cards not made is kept (or why it could not be), a sentence; empty
    // when the run refused no card.
    QString datei;

    int erstellt() const;
    int nichtErstellt() const;
    int verschoben() const;
    int geblieben() const;
    // Whether there is more to tell than the cards made.
    bool mehrAlsErstellt() const;
    // The line that sums up the run: "Lauf vom ... : 35 Zeugnisse erstellt, ...", with the
    // older cards moved aside and those that stay in the folder.
    QString kopf() const;
    // One pupil of the list as a person reads it in a mail or a text file: his name, then
    // his card, each older card and each note as a paragraph of its own, indented, its lines
    // no longer than `breite` characters where its words allow.
    static QString zeilenText(const LaufZeile& z, int breite = 100);
    // The whole list as text, for copying: the head, the pupils one after the other, the file.
    QString text() const;
    // The row of the cards that record no pupil: made by an earlier version.
    static QString unvermerktName();
    // The row of the pupil a card records (nullopt: the row of cards that record no one),
    // made at the end when there is none yet.
    LaufZeile& zeileFuer(const std::optional<KartenSchueler>& wer);
};

} // namespace velto::render

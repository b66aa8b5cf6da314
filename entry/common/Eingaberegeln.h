#pragma once
// The rules of the coded header and decision fields of the entry windows, without widgets:
// which report kinds and subject tables a window may change to, which keys the grade and
// coded boxes take, and the transfer report's average and school-type recommendation.
#include "reporttext/Noten.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velto {

// --- Report kind and subject table ---

struct Wechselpruefung {
    enum Ergebnis { Unveraendert, Erlaubt, Abgelehnt };
    Ergebnis ergebnis = Unveraendert;
    QString meldung; // for Abgelehnt
    QString titel;
    // The refusal is told as an information (the change is not possible here), not as an error.
    bool hinweis = false;
};

// A refused change of the report kind: "Ändern der Zeugnisart" and the message `vorspann`
// (each window's own wording of "from kind") + alt + " nur Änderung nach " + line break +
// `liste` + " erlaubt!".
Wechselpruefung ZeugnisartAbgelehnt(const QString& vorspann, const QString& alt, const QString& liste);
// A refused subject table: "Nur Fächerspiegel " + `liste` + " erlaubt!".
Wechselpruefung FaecherspiegelAbgelehnt(const QString& liste);

// The report kind can be typed only in these school types (BS, VS, SVS, RS).
bool ZeugnisartEingebbar(const QString& schulart);

// The window caption of a report kind ("Jahreszeugnis", ...; "Zeugnis" for an unknown one).
QString ZeugnisartTitel(const QString& art);

// The kinds a primary-school pupil may change to: "ZJ", and "ZJU" in grade 4.
QString ErlaubteZeugnisarten(int jahrgangsstufe);

// Leaving the kind box: `neu` as typed (upper-cased here).
Wechselpruefung ZeugnisartPruefen(const QString& alt, const QString& neu, int jahrgangsstufe);

// Leaving the subject-table box, before the mask's own check: in a "VS" school the code must
// be in the window's allowed list (`erlaubt` the settings value as written; blanks do not
// count in the comparison; a missing key is an empty list).
Wechselpruefung FaecherspiegelPruefen(const QString& schulart, const std::optional<QString>& erlaubt,
                                      const QString& alt, const QString& neu);

// --- Key filters of the boxes ---

// The keys most grade boxes take: "1"-"6", "-", ".", "i", "k" (lower case only); a window
// whose grade boxes take other keys names its own (FensterBeschreibung::notenZeichen).
QString StandardNotenZeichen();
bool NotenZeichen(QChar c);
// The class-goal box by report kind: "Z" takes B, G, S, -; "J" takes N, -; every other kind
// takes any key. The character comes back upper-cased, nullopt when refused.
std::optional<QChar> KlassenzielZeichen(const QString& art, QChar c);
// The sport-exemption box takes V, T and - in either case.
std::optional<QChar> SportZeichen(QChar c);

// --- Transfer report ---

// The mean of three grades: DreierSchnitt (reporttext/Noten.h).
// What DURCHSCHNITT stores of the average box: "d,dd" (a point is taken as the comma), else
// four blanks, so that the card computes it; never "---" or a locale form.
QString DurchschnittZumSpeichern(const QString& anzeige);
// The recommendation list's entry for EIGNUNG1: a digit 0-2 selects it, a blank or anything
// else that is no number selects entry 0, a larger number none (-1).
int ZielschuleAusEignung(const QString& eignung1);
// EIGNUNG1 for the selected entry: "0", "1", "2", "-" when none is selected.
QString EignungAusZielschule(int index);

// --- Words for the hyphenation dictionary ---

// The words of a remark text that the dictionary lacks, in text order, each once (compared
// exactly, so upper and lower case count). The text is cleaned first (marks, optional
// hyphens, double blanks), words end at a blank or a line break, punctuation is taken off;
// `bekannt` tells whether the dictionary holds a word.
QStringList WoerterFuerTrenndatei(QString text, const std::function<bool(const QString&)>& bekannt);

// --- Sentences of the coded boxes ---

// What goes in front of the sentence field when a key box changes from `alt` to a new key
// whose sentence is `satz`: the sentence when the old key was "-", the sentence is not empty
// and the field does not already begin with it (a key set back to "-" and chosen again puts
// no second copy in front); an empty text otherwise.
QString VoranzustellenderSatz(const QString& alt, const QString& satz, const QString& feldText);

} // namespace velto

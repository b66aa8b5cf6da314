#pragma once
// The rules of the secondary window's grades and decisions, without widgets: the three
// averages in integer hundredths written with a German comma, the overall average box's
// normalisation, the report-kind change with the form code it brings, and the move of the
// grades to a new subject table by subject code.
#include "entry/common/Eingaberegeln.h"
#include "entry/secondary/ZeugnJLayout.h"
#include "reporttext/Durchschnitt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace velto {

// --- Averages (counted and written by reporttext/Durchschnitt.h, cut to hundredths) ---

// A grade box's value as a grade 1-6; nullopt for "k", "-", ".", blank and anything else.
std::optional<int> NotenWert(const QString& wert);

// The overall average: every box whose weight (trimmed) is not "0"; the examination grade
// counts twice when `mitPruefung` and it is a grade. Empty without any graded box.
QString Gesamtschnitt(const QStringList& noten, const QStringList& gewichte, bool mitPruefung,
                      const QString& pruefungsnote);

// The weights of the boxed subjects in box order: the weight column (as stored, untrimmed) of
// every slot 1..slotAnzahl whose `ohneNotenfeld` entry is 0. `slotGewichte` holds slot k at k-1.
QStringList FachGewichte(const QStringList& slotGewichte, const std::array<int, 31>& ohneNotenfeld, int slotAnzahl);
// Only vocational leaving reports weigh their subjects: school type BS, kinds other than Z and J.
bool GewichteGelten(const QString& schulart, const QString& art);

// A Gymnasium's grade 9 or 10: a new grade of L, F or E renews the stored grade line at once,
// since the pre-filled lower block speaks of these languages.
bool SprachnoteErneuertVorbelegung(const QString& schulart, int jahrgangsstufe, const QString& kuerzel);

// The grid as labels (subject codes, trimmed) and values, box by box.
struct NotenGitter {
    QStringList kuerzel;
    QStringList noten;
    // The value of the first box with this label, empty when there is none.
    QString wert(const QString& kuerzel) const;
};

// D and M ("DZ" stands in for an ungraded "D"); empty when one of them has no grade.
QString SchnittDM(const NotenGitter& g);
// Grade 5: D and M; grade 4: D, M and HSU; otherwise D, M and the class's foreign language.
QString Kernfachschnitt(const NotenGitter& g, int jahrgangsstufe, const QString& fremdsprache);

// The overall average box on leaving: blank stays blank; otherwise one digit 1-6, optionally
// a comma and digits, normalised to "d,dd" (2 -> 2,00; 2,345 -> 2,34). nullopt: refused
// (anything else, "12", "7,0", "1,2,3").
std::optional<QString> DurchschnittNormalisieren(const QString& text);
QString DurchschnittFehlerText();

// --- Report kind ---

// Leaving the kind box of the secondary window: which kinds the stored kind may change to.
Wechselpruefung ZeugnJArtPruefen(const QString& alt, const QString& neu, const QString& schulart);
// The form code a changed kind brings; nullopt keeps the window's code.
std::optional<QString> FormularNachArtWechsel(const QString& schulart, const QString& art, int jahrgangsstufe);

// --- Subject table change ---

struct NotenUmzug {
    QStringList noten;      // the new grid's values, "." where nothing moved
    QStringList wpflNoten;  // the grades of the compulsory-elective rows of the new table
    QStringList entfallen;  // subjects whose grade has no place in the new table
};
// The grades of the old grid (labels and values) and of its compulsory-elective rows placed by
// subject code: first into the new grid's box of that code, else into a compulsory-elective row
// of that code, else they are dropped. Codes compare padded to three characters.
NotenUmzug NotenUmziehen(const NotenGitter& alt, const NotenGitter& altWpfl, const QStringList& neueKuerzel,
                         const QStringList& neueWpflKuerzel);
QString NotenEntfallenText(const QStringList& faecher);

// --- Compulsory-elective rows of the report data ---
//
// The window shows the rows as records/Wahlpflichtzeilen.h reads them (WpflZeileGelesen): the
// fourth row's code lies on the two flags, whose bytes belong to the flags; a code longer than
// the character before them lives whole in the course field where that names the row.

// The 16 characters a save stores: `gespeichert` as the record holds them, `gehalten` the rows
// as the window holds them. A code or grade that shows what the stored one shows keeps its
// stored bytes, whatever they are; only what differs is written, the fourth row's code as
// WpflViertesSchreiben writes it (its first character; the flag bytes keep their flags). A
// code a person typed there (`viertesGetippt`) goes into the row even where the course field
// alone already reads as it. `kurs`: what names the fourth row (render::ViertesKurs), its
// course field as it will be stored, beside which the stored row is read: a row the course
// field completes or names shows the code it holds, and keeps its bytes.
QString WpflZeilenSpeichern(const QString& gespeichert, const std::array<WpflZeile, WpflZeilenHoechstens>& gehalten,
                            bool viertesGetippt, const WpflKurs& kurs = {});

// Why `code` cannot be the fourth row's subject where no course field takes it whole (the
// Gymnasium, the Realschule): its second or third character would lie on the flags; the
// refusal names the first three rows, which hold it whole. Empty when it can (one character at
// most).
QString WpflViertesKuerzelFehler(const QString& code);

} // namespace velto

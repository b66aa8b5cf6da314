#pragma once
// The field map of the mask-bound editors: per record kind one table of the boxes that show a
// record field and of the way each value goes. The same table copies a record into the
// boxes for showing and the boxes back into the record for saving, so a box is always read
// from the field it is written to. What a table cannot say (the status byte, flags held in
// other places, a box bound to no field) each editor does beside it.
//
// Saving an edited record hands over the boxes as they were shown: a box that still holds
// what it showed leaves its field's bytes alone (leading blanks, NUL padding, a date in a
// form the editor would not write), and only what the user changed is converted.
#include "records/dienste/Feldpruefung.h"
#include "records/Maske.h"

#include <QDate>
#include <QString>
#include <array>
#include <span>

namespace velto {

enum class Feldweg {
    Text,  // shown as stored, trailing blanks included; saved cut or padded
    Wert,  // shown without leading and trailing blanks; saved cut or padded
    Zahl,  // a number field shown in decimal digits; saved as the number the box reads as
    Datum, // a date shown as DD.MM.YYYY (DatumZeigen); saved through DatumNorm
};

// The box text of a stored date: eight digits DDMMYYYY as DD.MM.YYYY, a blank date as an
// empty box, and anything else ("1.2.2010", "010210  ") as stored, so that the user sees
// what the file holds and a date nobody edits is never rewritten in another form.
inline QString DatumZeigen(const QString& gespeichert)
{
    if (gespeichert.trimmed().isEmpty())
        return QString();
    if (gespeichert.size() == 8) {
        bool ziffern = true;
        for (QChar c : gespeichert)
            ziffern = ziffern && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (ziffern)
            return DatumPunkteKopie(gespeichert);
    }
    return gespeichert;
}

// The number a box reads as in the editors: its leading number, rounded and held to 16 bits.
inline qint16 BoxZahl(const QString& text) { return ZahlAlsInt16(ZahlAmAnfang(text)); }

struct Feldbindung {
    int box;
    int feld;
    Feldweg weg = Feldweg::Text;
    qint16 (*zahl)(const QString&) = BoxZahl; // Zahl: how the box text becomes the number
};

// A check box bound to a number field: ticked for a stored value other than 0, saved as 0 or 1.
template <class Maske>
struct Hakenbindung {
    bool Maske::*haken;
    int feld;
};

// The row of box `box`, nullptr when the table has none.
inline const Feldbindung* BindungVonBox(std::span<const Feldbindung> tabelle, int box)
{
    for (const Feldbindung& b : tabelle)
        if (b.box == box)
            return &b;
    return nullptr;
}

template <class Satz, size_t N>
void FelderInBoxen(const Satz& s, std::span<const Feldbindung> tabelle, std::array<QString, N>& boxen)
{
    for (const Feldbindung& b : tabelle) {
        QString& box = boxen[size_t(b.box)];
        switch (b.weg) {
        case Feldweg::Text:
            box = s.text(b.feld);
            break;
        case Feldweg::Wert:
            box = s.wert(b.feld);
            break;
        case Feldweg::Zahl:
            box = QString::number(s.zahl(b.feld));
            break;
        case Feldweg::Datum:
            box = DatumZeigen(s.text(b.feld));
            break;
        }
    }
}

// `heute` completes a date box without a year (DatumNorm). With `gezeigt` (the boxes as they
// were shown) a box that still holds what it showed leaves its field as it is.
template <class Satz, size_t N>
void BoxenInFelder(const std::array<QString, N>& boxen, std::span<const Feldbindung> tabelle, Satz& s,
                   const QDate& heute = QDate(), const std::array<QString, N>* gezeigt = nullptr)
{
    for (const Feldbindung& b : tabelle) {
        const QString& box = boxen[size_t(b.box)];
        if (gezeigt && box == (*gezeigt)[size_t(b.box)])
            continue;
        switch (b.weg) {
        case Feldweg::Text:
        case Feldweg::Wert:
            s.setText(b.feld, box);
            break;
        case Feldweg::Zahl:
            s.setZahl(b.feld, b.zahl(box));
            break;
        case Feldweg::Datum:
            s.setText(b.feld, DatumNorm(box, heute));
            break;
        }
    }
}

template <class Satz, class Maske>
void FelderInHaken(const Satz& s, std::span<const Hakenbindung<Maske>> tabelle, Maske& m)
{
    for (const Hakenbindung<Maske>& h : tabelle)
        m.*h.haken = s.zahl(h.feld) != 0;
}

// With `gezeigt`, a check box that shows what it showed leaves its field as it is (a stored
// 2 stays 2).
template <class Satz, class Maske>
void HakenInFelder(const Maske& m, std::span<const Hakenbindung<Maske>> tabelle, Satz& s,
                   const Maske* gezeigt = nullptr)
{
    for (const Hakenbindung<Maske>& h : tabelle)
        if (!gezeigt || m.*h.haken != gezeigt->*h.haken)
            s.setZahl(h.feld, m.*h.haken ? 1 : 0);
}

} // namespace velto

#pragma once
// One field descriptor of an input mask, as a window's section of the mask file MASKE
// describes it. The table of the mask loaded last lives in VlGlobal::MaskenFelder.
#include <QString>

namespace velto {

struct MaskenFeld {
    QString Bezeichnung;    // label of the field item; no check reads it
    qint16 MinLaenge = 0;   // minimum length of a non-blank entry
    qint16 MaxLaenge = 0;   // maximum length; also the width of a blank value and of a key code
    qint16 Muss = 0;        // 2: mandatory field
    qint16 Typ = 0;         // 1 digits within MinWert..MaxWert, 2 date, otherwise free text
    qint16 MinWert = 0;
    qint16 MaxWert = 0;
    qint16 SchlKat = 0;     // 0 none, 1-99 key-file category, 100-106 built-in lists, 201.. special checks
    qint16 Frage = 0;       // 1: the single character "?" is accepted as it is
    qint16 HilfeNr = 0;     // help block "#n" in HMSK.dat, 0 for none
    qint16 Gross = 0;       // > 0: the entry is upper-cased before the checks
    qint16 SchlAnzeige = 0; // > 0: the window shows the key text beside the field

    bool operator==(const MaskenFeld&) const = default;
};

} // namespace velto

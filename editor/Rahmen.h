#pragma once
// The values behind the dialogs "Paragraph Frames" and "Kopf- und Fußzeileneigenschaft".
//
// A paragraph frame is a set of bits (1 left, 2 right, 4 top, 8 bottom, 16 tab lines,
// 32 single lines, 64 double lines, 128 connected frames). The control is written with the
// low byte listing what to switch on and the high byte (bit times 256) what to switch off;
// the dialog writes only the boxes the user clicked.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace velto {

struct RahmenKaestchen {
    const char* name;  // chkLeft, ...
    const char* titel; // "&Left", ...
    int bit;
    int wertAn;  // what a ticked box contributes
    int wertAus; // what an unticked box contributes (0: nothing)
};

// chkLeft, chkRight, chkTop, chkBottom, chkTabLines, chkDoubleLines, chkConnectedFrames.
const std::array<RahmenKaestchen, 7>& RahmenKaestchenTabelle();

// Whether a box shows ticked for the frame read from the selection; a selection whose
// frames differ (-1) ticks none.
bool RahmenKaestchenAn(int rahmenArt, int bit);

// The value "OK" writes: for every box whose bit is in geaenderteTeile, its value by its
// state in angekreuzt (bits of the ticked boxes); 0 when no box was clicked.
int RahmenArtWert(int angekreuzt, int geaenderteTeile);

// Lists of the two combo boxes: "1 pt" to "12 pt" and "0 pt" to "12 pt".
QStringList LinienBreitenListe();
QStringList TextAbstandListe();

// The text a combo box shows for a width or distance in twips: points with the German
// decimal comma and " pt" ("1,5 pt" for 30 twips); empty for -1 (selection not uniform).
QString RahmenPunktText(int twips);
// Twips for a combo text: its leading number of points (point or comma as decimal
// separator, no number gives 0), rounded to whole points (halves to even), held within
// [minPunkte, maxPunkte], times 20. nullopt for an empty text (nothing is written).
std::optional<int> RahmenPunkteLesen(const QString& text, int minPunkte, int maxPunkte);

// --- Header and footer distances, shown in whole millimetres (56.7 twips each) ---

// The millimetres shown for a distance in twips, rounded halves to even.
int KopfFussMillimeter(int twips);
// Twips for a millimetre text (German comma or point), rounded halves to even; nullopt
// when the text is not a number.
std::optional<int> KopfFussTwips(const QString& millimeter);

} // namespace velto

#pragma once
// The logic of the print-settings editor without its window: reading the numbers typed in
// regional notation (decimal comma), the key filter of the length boxes, the computed label
// counts, and taking the boxes back into the settings on "&Ok".
#include "records/dienste/DruckEinst.h"
#include "render/BemerkListe.h"

#include <QString>
#include <optional>

namespace velto {

// A length as typed: an optional "-", digits with at most one "," as decimal separator; an
// empty box, a lone sign or comma, or two commas are no number.
std::optional<double> RegionalZahl(const QString& text);

// The shortest text of a number in regional notation: 0, 1,5, -0,3.
QString RegionalText(double wert);

// Keys kept by the margin boxes (digits, "," and "-") and the label-size boxes (digits, ",").
bool RandTaste(QChar c);
bool GroessenTaste(QChar c);

// Labels that fit: (printable length − margin) ÷ size, rounded down; empty when the size is
// 0. The label job counts with the same function.
using render::EtikettenAnzahl;

// The remark font size as the size box holds it: the leading number (a point as decimal
// point, a comma ends it), nearest whole number with halves to even; 0 when none.
qint16 SchriftgradAusText(const QString& text);

// The boxes of the editor as the user left them.
struct DrckEstgFelder {
    QString Text1, Text2, Text3, Text4, Text5, Text7, Text8, Text9, Text10;
    qint16 ausrichtung = 0; // selected option 0..3
    bool keineVorschauWarnung = false, autoTrennung = false, autoSicherung = false;
    QString laufwerk; // selected drive, empty for none
};

// The boxes filled from the settings (Text5 the stored labels per row).
DrckEstgFelder FelderAusEinstellungen(const DruckEinstellungen& e);

// "&Ok": the settings from the boxes. An empty label box counts as 0. A margin box or label
// size box that holds no number refuses: nothing, with the name of the box in *falsch.
std::optional<DruckEinstellungen> EinstellungenAusFeldern(const DrckEstgFelder& f, QString* falsch = nullptr);

} // namespace velto

#pragma once
// Fonts and the measuring device of the rich-text layer.
//
// Documents name the Windows fonts Arial, Times New Roman and Courier New; they are laid out
// with their metric-compatible Liberation faces, so line breaks match what the names promise.
// Every document is laid out on one 1440-dpi device with design metrics and without hinting,
// which makes the layout independent of the screen: one layout unit is one twip.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace velto::richtext {

// Installs the font substitutions; called by every document, cheap after the first call.
void setUpFonts();

// The 1440-dpi device every document is laid out on.
QPaintDevice* layoutDevice();

// Font of a new document: Arial, 12 points, unhinted.
QFont defaultFont();

// The face a family name is laid out with (for instance "Liberation Sans" for "Arial").
QString resolvedFamily(const QString& family);

} // namespace velto::richtext

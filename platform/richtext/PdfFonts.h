#pragma once
// Fonts for our own PDF output, prepared once per process.
//
// Reading a font's tables, its glyph widths and the map from glyphs back to characters is the
// costly part of embedding; it depends only on the face, so it is done the first time a face is
// embedded and kept for every later document. Each document then only picks the glyphs it used.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

class QFont;
class QRawFont;

namespace velto::richtext {

struct PdfFontData {
    QString postscriptName; // without spaces, as a PDF name
    int unitsPerEm = 1000;
    int numGlyphs = 0;
    bool locaLong = false;
    QMap<QByteArray, QByteArray> tables; // every table the embedded file carries
    QVector<quint32> glyphOffsets;       // numGlyphs + 1 offsets into the glyf table
    QVector<int> widths;                 // per glyph, in 1/1000 em
    QHash<quint32, char32_t> glyphToChar; // first character (lowest code point) showing a glyph
    int ascent = 0, descent = 0, capHeight = 0;
    int bbox[4] = {0, 0, 0, 0};
    bool fixedPitch = false;
    bool italic = false;
};

// The prepared data of a face; the first call per face reads it, later calls return it.
// Thread-safe; the returned data lives as long as the process.
const PdfFontData& preparedPdfFont(const QRawFont& font);

// The face Qt's own font fallback shows a character in when the font's face lacks it (as the
// layout measured it and the screen draws it); invalid when no installed face has the
// character. Thread-safe; the answer is kept for the process.
QRawFont fallbackFace(const QFont& font, char32_t ch);

// A TrueType file holding only the given glyphs (and the parts of composite glyphs they need);
// glyph indexes stay as they are, so text drawn with the full font is shown unchanged.
QByteArray subsetTrueType(const PdfFontData& font, const QSet<quint32>& glyphs);

} // namespace velto::richtext

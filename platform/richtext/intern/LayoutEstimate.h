#pragma once
// What the layout of a flow will take, found before laying it out, and the font family of a
// character format kept so that Qt's format table can tell formats apart by it.
#include "platform/richtext/Formats.h"

#include <QStringList>
#include <QTextDocument>
#include <QTextFormat>

namespace velto::richtext {

// The height a Qt document will roughly take when laid out at its width (see
// estimateFlowHeight in TextFlow.h): one line per paragraph (more for long ones, whose width
// is measured, and for paragraphs narrowed by their indents; each at its smallest font), the
// tallest cell of a table row, each cell at its own width, inline images. With a page height
// the flow is counted in whole pages, a page break starting a new one. It errs low, so that a
// refusal on it is always right. A text Qt could not lay out within about a second (one word
// of more than 50,000 characters, tables of more than 4,000 rows in all, paragraphs, lines,
// characters, table cells, images, fonts and words broken over many lines) is given a height
// beyond every bound; the estimate itself stops counting there. The work counted so far is
// carried in *work, so that the flows of one document share one bound.
double estimateFlowHeight(const QTextDocument* doc, double pageHeight, double* work);

namespace prop {
// QString, char format: the font family once more (see setFamily).
inline constexpr int FamilyKey = QTextFormat::UserProperty + 23;
} // namespace prop

// Sets a character format's font family. Qt hashes a list of families by its type alone, so
// formats that differ only in their family would all share one bucket of a document's format
// table, and text in thousands of fonts would take a time growing with their square to
// insert; the family kept once more as a string is hashed by its value.
inline void setFamily(QTextCharFormat& f, const QString& family)
{
    f.setFontFamilies(QStringList{family});
    f.setProperty(prop::FamilyKey, family);
}

} // namespace velto::richtext

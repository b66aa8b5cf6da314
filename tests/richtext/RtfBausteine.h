#pragma once
// RTF built for the rich-text tests and benchmarks, without GoogleTest.
#include <QByteArray>

namespace velto::richtext::test {

// RTF in Arial 10 pt of a body, with more fonts in its font table.
inline QByteArray arialRtf(const QByteArray& body, const QByteArray& fonts = {})
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}" + fonts + "}\\f0\\fs20 " + body + "}";
}

// n table rows of `columns` cells each `width` twips wide, each holding `content` (the blank
// after \\intbl ends the control word, so that the content is the cell's text).
inline QByteArray tableRows(int rows, int columns, int width, const QByteArray& content)
{
    QByteArray row = "\\trowd";
    for (int c = 1; c <= columns; ++c)
        row += "\\cellx" + QByteArray::number(c * width);
    row += "\\intbl ";
    for (int c = 0; c < columns; ++c)
        row += content + "\\cell ";
    return row.append("\\row ").repeated(rows) + "\\pard ";
}

} // namespace velto::richtext::test

#pragma once
// A document in its file formats: RTF read and written, PDF written. The formats build on the
// document; the document knows none of them.
#include "platform/richtext/Document.h"

#include <QByteArray>
#include <QString>
#include <QList>
#include <utility>

namespace velto::richtext {

// Reads RTF into the document: the whole document (insertAt -1) or inserted into the body at
// a position. A document loaded whole is laid out once, at its final page geometry (see
// PageGeometry); inserted content takes this document's geometry.
Result ladeRtf(Document& doc, const QByteArray& rtf, int insertAt = -1, const ReadLimits& limits = {},
               PageGeometry page = PageGeometry::Keep);
// RTF of the whole document, or of a range of the body (length -1: to the end).
QByteArray rtfOf(const Document& doc);
QByteArray rtfOf(const Document& doc, int start, int length);
Result DateiLaden(Document& doc, const QString& path, int format = FormatRtf, int insertAt = -1,
                  PageGeometry page = PageGeometry::Keep);
Result DateiSpeichern(const Document& doc, const QString& path, int format = FormatRtf);
Result DateiSpeichern(const Document& doc, const QString& path, int format, int start, int length);
// The document as PDF. A document whose pages were not all laid out (they stopped at their
// budget or beyond the length bound) or would cost too much to draw (headers and footers on
// every page, table rows spanning many pages; see Document::pruefeAusgabe) is not written:
// pdfOf gives no bytes then, speicherePdf the refusal.
QByteArray pdfOf(const Document& doc);
// The same with further entries of the PDF's document information (see PdfDevice::setInfo).
QByteArray pdfOf(const Document& doc, const QList<std::pair<QByteArray, QString>>& info);
Result speicherePdf(const Document& doc, const QString& path);

} // namespace velto::richtext

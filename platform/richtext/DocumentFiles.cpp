#include "platform/richtext/DocumentFiles.h"

#include "platform/journal/Ausgabe.h"
#include "platform/richtext/PdfDevice.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/Units.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <algorithm>

namespace velto::richtext {

Result ladeRtf(Document& doc, const QByteArray& rtf, int insertAt, const ReadLimits& limits, PageGeometry page)
{
    Document read;
    read.copyPage(doc);
    RtfReader reader(limits);
    if (const Result r = reader.read(rtf, read); !r)
        return r;
    // The length check lays the pages out; at the geometry the document ends up with, that
    // layout is the one its pages keep.
    if (insertAt < 0 && page == PageGeometry::Stored)
        read.applyStoredPage();
    if (const Result r = read.pruefeUmfang(); !r)
        return r;
    if (insertAt < 0) {
        // The old content goes to the document read, at its own page: it is thrown away
        // without being laid out again.
        doc.takeContent(read, page == PageGeometry::Stored);
    } else {
        if (const Result r = doc.pruefeZuwachs(doc.body(), read); !r)
            return r;
        doc.insertBody(read, insertAt);
    }
    return {};
}

QByteArray rtfOf(const Document& doc)
{
    return RtfWriter().write(doc);
}

QByteArray rtfOf(const Document& doc, int start, int length)
{
    auto [s, l] = doc.body().clampRange(start, length);
    if (s == 0 && l == doc.body().length())
        return rtfOf(doc);
    return RtfWriter().write(*doc.excerpt(s, l));
}

Result DateiLaden(Document& doc, const QString& path, int format, int insertAt, PageGeometry page)
{
    if (format != FormatRtf)
        return Result::failure(QStringLiteral("Dieses Dateiformat kann nicht geladen werden."));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(path));
    const ReadLimits limits;
    if (f.size() > limits.maxInputBytes)
        return Result::failure(QStringLiteral("Die Datei %1 ist zu groß.").arg(path));
    // A buffer the size of the file, not of the bound: reserving the bound for every small
    // card costs more than reading it. A file that grew meanwhile is read on to the bound.
    const qint64 expected = f.isSequential() ? limits.maxInputBytes : std::min(f.size(), limits.maxInputBytes);
    QByteArray bytes = f.read(expected + 1);
    if (bytes.size() > expected && expected < limits.maxInputBytes)
        bytes += f.read(limits.maxInputBytes + 1 - bytes.size());
    return ladeRtf(doc, bytes, insertAt, limits, page);
}

static Result writeFile(const QString& path, const QByteArray& bytes)
{
    // Where the caller says, in its folder as it is; new beside the file and renamed in, so a
    // link at the name is named and never written through.
    QString fehler;
    if (!AusgabeGewaehltSchreiben(path, bytes, &fehler))
        return Result::failure(fehler);
    return {};
}

Result DateiSpeichern(const Document& doc, const QString& path, int format)
{
    return DateiSpeichern(doc, path, format, 0, -1);
}

Result DateiSpeichern(const Document& doc, const QString& path, int format, int start, int length)
{
    if (format == FormatRtf)
        return writeFile(path, rtfOf(doc, start, length));
    if (format == FormatPdf)
        return speicherePdf(doc, path);
    return Result::failure(QStringLiteral("Dieses Dateiformat kann nicht gespeichert werden."));
}

static void writePdf(const Document& doc, QIODevice* device)
{
    // Our own PDF device: its fonts are prepared once per process, where Qt's writer embeds
    // them anew for every document.
    PdfDevice writer(device, QSizeF(doc.PapierBreite() / 20.0, doc.PapierHoehe() / 20.0), LayoutDpi);
    writer.setCreator(QStringLiteral("Velto"));
    QPainter painter(&writer);
    const int pages = doc.SeitenZahl();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            writer.newPage();
        doc.drawPage(&painter, p);
    }
    painter.end();
}

QByteArray pdfOf(const Document& doc)
{
    if (!doc.pruefeAusgabe())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(doc, &buffer);
    return buffer.data();
}

Result speicherePdf(const Document& doc, const QString& path)
{
    // Pages that were not all laid out, or whose header every page repeats at too great a
    // cost, are not written: nothing is drawn.
    if (const Result r = doc.pruefeAusgabe(); !r)
        return r;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(doc, &buffer);
    return writeFile(path, buffer.data());
}

} // namespace velto::richtext

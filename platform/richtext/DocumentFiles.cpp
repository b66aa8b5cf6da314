#include "platform/richtext/DocumentFiles.h"

#include "platform/journal/Ausgabe.h"
#include "platform/journal/DateiLesen.h"
#include "platform/richtext/PdfDevice.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/Units.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <algorithm>

namespace velto::richtext {

namespace {

// Reads RTF (`lesen` fills the document it is given) into `doc`, at `insertAt` or in place of
// its content.
template<typename Lesen>
Result ladeRtfMit(Document& doc, Lesen&& lesen, int insertAt, PageGeometry page)
{
    Document read;
    read.copyPage(doc);
    if (const Result r = lesen(read); !r)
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

} // namespace

Result ladeRtf(Document& doc, const QByteArray& rtf, int insertAt, const ReadLimits& limits, PageGeometry page)
{
    return ladeRtfMit(doc, [&](Document& read) { return RtfReader(limits).read(rtf, read); }, insertAt, page);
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
    // Only a plain file is read: a pipe or a device at the name would hold the read for ever.
    // It is read in pieces as the reader takes them, never held whole: a template with a
    // photo's megabytes of hex digits would cost as much memory again, each page of it new.
    const ReadLimits limits;
    StueckweiseDatei datei(path, limits.maxInputBytes);
    Result gelesen;
    if (datei.zustand() == GeleseneDatei::Gelesen) {
        const auto quelle = [&datei](char* to, qsizetype max) { return datei.lesen(to, max); };
        gelesen = ladeRtfMit(
            doc, [&](Document& read) { return RtfReader(limits).read(quelle, read, qsizetype(1) << 16, datei.groesse()); },
            insertAt, page);
        // A document read to its end stands, whatever a read beyond it met.
        if (gelesen.ok || datei.zustand() == GeleseneDatei::Gelesen)
            return gelesen;
    }
    // Where reading the file failed, that is the cause, not the RTF it cut short.
    switch (datei.zustand()) {
    case GeleseneDatei::Gelesen:
        return gelesen;
    case GeleseneDatei::Fehlt:
        return Result::failure(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(path));
    case GeleseneDatei::ZuGross: // named with its bound and size, in a data folder with the way out
    case GeleseneDatei::KeineDatei:
        return Result::failure(QStringLiteral("Die Datei %1 ist %2.").arg(path, datei.grund()));
    case GeleseneDatei::Fehler:
        break;
    }
    return Result::failure(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2.").arg(path, datei.grund()));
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

static void writePdf(const Document& doc, QIODevice* device, const QList<std::pair<QByteArray, QString>>& info = {})
{
    // Our own PDF device: its fonts are prepared once per process, where Qt's writer embeds
    // them anew for every document.
    PdfDevice writer(device, QSizeF(doc.PapierBreite() / 20.0, doc.PapierHoehe() / 20.0), LayoutDpi);
    writer.setCreator(QStringLiteral("Velto"));
    writer.setInfo(info);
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
    return pdfOf(doc, {});
}

QByteArray pdfOf(const Document& doc, const QList<std::pair<QByteArray, QString>>& info)
{
    if (!doc.pruefeAusgabe())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(doc, &buffer, info);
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

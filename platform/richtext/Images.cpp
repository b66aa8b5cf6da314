#include "platform/richtext/Images.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace velto::richtext {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Whether an uncompressed bitmap file holds all its rows. Qt's reader stops at the end of
// the data and leaves the missing rows as they were in memory, which would then be saved
// with the document.
bool bmpRowsComplete(const QByteArray& bytes)
{
    if (bytes.size() < 26)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 offset = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    qint64 width = 0, height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(p + 18);
        height = qFromLittleEndian<quint16>(p + 20);
        bits = qFromLittleEndian<quint16>(p + 24);
    } else {
        if (bytes.size() < 34)
            return false;
        width = qFromLittleEndian<qint32>(p + 18);
        height = qFromLittleEndian<qint32>(p + 22);
        bits = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
    }
    if (compression != 0 && compression != 3) // run-length data
        return true;
    const qint64 stride = (width * bits + 31) / 32 * 4;
    return width > 0 && offset + stride * std::abs(height) <= bytes.size();
}

} // namespace

QByteArray bmpFromDib(const QByteArray& dib)
{
    if (dib.size() < 40)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(dib.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 colorTable = 0;
    if (headerSize == 12) { // OS/2 core header: three bytes per colour
        const quint16 bits = qFromLittleEndian<quint16>(p + 10);
        if (bits <= 8)
            colorTable = (1u << bits) * 3;
    } else {
        const quint16 bits = qFromLittleEndian<quint16>(p + 14);
        const quint32 compression = qFromLittleEndian<quint32>(p + 16);
        quint32 used = qFromLittleEndian<quint32>(p + 32);
        if (used == 0 && bits <= 8)
            used = 1u << bits;
        if (used > 65536)
            return {};
        colorTable = used * 4;
        if (compression == 3 && headerSize == 40) // BI_BITFIELDS: three masks follow
            colorTable += 12;
    }
    const quint64 offset = 14ull + headerSize + colorTable;
    if (offset > quint64(dib.size()) + 14)
        return {};
    QByteArray out;
    out.reserve(dib.size() + 14);
    uchar head[14] = {'B', 'M'};
    qToLittleEndian<quint32>(quint32(dib.size() + 14), head + 2);
    qToLittleEndian<quint32>(quint32(offset), head + 10);
    out.append(reinterpret_cast<const char*>(head), 14);
    out.append(dib);
    return out;
}

std::optional<StoredImage> decodeImage(const QByteArray& bytes, const ImageLimits& limits, QString* error)
{
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("Das Bild ist leer."));
        return std::nullopt;
    }
    if (bytes.size() > limits.maxBytes) {
        setError(error, QStringLiteral("Das Bild ist zu groß."));
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "bmp") {
        setError(error, QStringLiteral("Das Bildformat wird nicht unterstützt."));
        return std::nullopt;
    }
    if (format == "bmp" && !bmpRowsComplete(bytes)) {
        setError(error, QStringLiteral("Das Bild ist beschädigt."));
        return std::nullopt;
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > limits.maxPixels) {
        setError(error, QStringLiteral("Das Bild ist zu groß oder beschädigt."));
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        setError(error, QStringLiteral("Das Bild ist beschädigt."));
        return std::nullopt;
    }
    StoredImage out;
    out.image = image;
    if (format == "png") {
        out.format = "png";
        out.data = bytes;
    } else if (format == "jpeg" || format == "jpg") {
        out.format = "jpeg";
        out.data = bytes;
    } else {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        out.format = "png";
        out.data = png.data();
    }
    return out;
}

QSize naturalSizeTwips(const QImage& image)
{
    double dpiX = image.dotsPerMeterX() * 0.0254;
    double dpiY = image.dotsPerMeterY() * 0.0254;
    if (dpiX < 10 || dpiX > 10000)
        dpiX = 96;
    if (dpiY < 10 || dpiY > 10000)
        dpiY = 96;
    return QSize(qRound(image.width() * 1440.0 / dpiX), qRound(image.height() * 1440.0 / dpiY));
}

} // namespace velto::richtext

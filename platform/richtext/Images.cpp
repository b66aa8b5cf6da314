#include "platform/richtext/Images.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/intern/PictureHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <list>
#include <mutex>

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

std::atomic<quint64> decodedCount{0};
std::atomic<quint64> scaledCount{0};
std::atomic<quint64> packedCount{0};

// Pictures decoded before, by their bytes and the size decoded: a class run reads the same
// template or remark picture for every card. Only pictures whose decoding costs (some hundred
// thousand pixels and more) are kept, the most recent first, within a bound of memory.
class DecodedPictures {
public:
    static constexpr qint64 MinPixels = 250'000;
    static constexpr qint64 MaxBytes = 128ll * 1024 * 1024;

    std::optional<StoredImage> find(const QByteArray& bytes, QSize decoded)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.image.size() == decoded && it->first == bytes) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().second;
            }
        }
        return std::nullopt;
    }
    QByteArray lastBytes()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.empty() ? QByteArray() : m_entries.front().first;
    }
    void keep(const QByteArray& bytes, const StoredImage& image)
    {
        const qint64 size = image.image.sizeInBytes();
        if (size > MaxBytes)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_front(bytes, image);
        m_bytes += size;
        while (m_bytes > MaxBytes) {
            m_bytes -= m_entries.back().second.image.sizeInBytes();
            m_entries.pop_back();
        }
    }

private:
    std::mutex m_mutex;
    std::list<std::pair<QByteArray, StoredImage>> m_entries;
    qint64 m_bytes = 0;
};

DecodedPictures& decodedPictures()
{
    static DecodedPictures pictures;
    return pictures;
}

// Pictures scaled before, by the decoded picture (its cache key: pictures of the same bytes
// share the one decoded above) and the size: the pages of a document and the cards of a run
// draw the one scaled picture, which a PDF then writes once. The most recent first, within a
// bound of memory.
class ScaledPictures {
public:
    static constexpr qint64 MaxBytes = 64ll * 1024 * 1024;

    QImage get(const QImage& image, QSize size)
    {
        const qint64 key = image.cacheKey();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->key == key && it->scaled.size() == size) {
                    m_entries.splice(m_entries.begin(), m_entries, it);
                    return m_entries.front().scaled;
                }
            }
        }
        const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaledCount.fetch_add(1, std::memory_order_relaxed);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_front(Entry{key, scaled});
        m_bytes += scaled.sizeInBytes();
        while (m_bytes > MaxBytes && m_entries.size() > 1) {
            m_bytes -= m_entries.back().scaled.sizeInBytes();
            m_entries.pop_back();
        }
        return scaled;
    }

private:
    struct Entry {
        qint64 key;
        QImage scaled;
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
    qint64 m_bytes = 0;
};

ScaledPictures& scaledPictures()
{
    static ScaledPictures pictures;
    return pictures;
}

// The picture a Qt document's image format names.
QImage picture(QTextDocument* doc, const QTextImageFormat& f)
{
    return doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
}

} // namespace

QSizeF PictureHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format)
{
    const QTextImageFormat f = format.toImageFormat();
    const QImage image = picture(doc, f);
    const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight);
    QSize size(qRound(f.width()), qRound(f.height()));
    if ((!hasWidth || !hasHeight) && !image.isNull()) {
        const double w = image.width(), h = image.height();
        if (!hasWidth)
            size.setWidth(hasHeight ? qRound(size.height() * (w / h)) : int(w));
        if (!hasHeight)
            size.setHeight(hasWidth ? qRound(size.width() * (h / w)) : int(h));
    }
    const QPaintDevice* device = doc->documentLayout()->paintDevice();
    if (device && !image.isNull())
        return QSizeF(size) * (device->logicalDpiY() / 96.0);
    return QSizeF(size);
}

void PictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int, const QTextFormat& format)
{
    drawPicture(painter, rect, picture(doc, format.toImageFormat()));
}

QSize drawnPixels(const QImage& image, const QRectF& target, const QPainter& painter)
{
    const QRectF onDevice = painter.combinedTransform().mapRect(target);
    const QPaintDevice* device = painter.device();
    const double ratio = device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
    // Device pixels per dot printed: 1 up to PrintDpi, more for a finer device.
    const double perDotX = device && device->logicalDpiX() * ratio > PrintDpi ? device->logicalDpiX() * ratio / PrintDpi : 1.0;
    const double perDotY = device && device->logicalDpiY() * ratio > PrintDpi ? device->logicalDpiY() * ratio / PrintDpi : 1.0;
    // A fraction of a pixel more than whole ones is chance of the arithmetic, not a pixel.
    const auto pixels = [](double length, double perDot, int most) {
        return std::clamp(int(std::ceil(length / perDot - 1e-6)), 1, std::max(1, most));
    };
    return QSize(pixels(onDevice.width() * ratio, perDotX, image.width()),
                 pixels(onDevice.height() * ratio, perDotY, image.height()));
}

PictureWork pictureWork()
{
    return {decodedCount.load(std::memory_order_relaxed), scaledCount.load(std::memory_order_relaxed),
            packedCount.load(std::memory_order_relaxed)};
}

void countPicturePacked()
{
    packedCount.fetch_add(1, std::memory_order_relaxed);
}

QByteArray lastDecodedPictureBytes()
{
    return decodedPictures().lastBytes();
}

void drawPicture(QPainter* painter, const QRectF& target, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    const QSize size = drawnPixels(image, target, *painter);
    painter->drawImage(target, size == image.size() ? image : scaledPictures().get(image, size));
}

void drawPicturesAsPrinted(QTextDocument* doc)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (!dynamic_cast<PictureHandler*>(layout->handlerForObject(QTextFormat::ImageObject)))
        layout->registerHandler(QTextFormat::ImageObject, new PictureHandler(layout));
}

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

std::optional<StoredImage> decodeImage(const QByteArray& bytes, const ImageLimits& limits, QString* error, QSizeF placed)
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
    // A PNG or JPEG placed at a size it has more pixels for than it prints with is decoded at
    // the dots it prints with (a JPEG by its own scaled decoding, far quicker than decoding it
    // whole); its bytes stay as read. A bitmap is written back from what is decoded: whole.
    QSize decoded = size;
    if (placed.isValid() && !placed.isEmpty() && format != "bmp") {
        const QSize dots = printedDots(placed);
        decoded = QSize(std::min(dots.width(), size.width()), std::min(dots.height(), size.height()));
    }
    const bool costly = qint64(size.width()) * size.height() >= DecodedPictures::MinPixels;
    if (costly) {
        if (std::optional<StoredImage> known = decodedPictures().find(bytes, decoded))
            return known;
    }
    // JPEG decodes scaled (keeping the picture's resolution); another format is decoded whole
    // and scaled after, its resolution read before.
    const bool jpeg = format == "jpeg" || format == "jpg";
    if (decoded != size && jpeg)
        reader.setScaledSize(decoded);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        setError(error, QStringLiteral("Das Bild ist beschädigt."));
        return std::nullopt;
    }
    if (costly)
        decodedCount.fetch_add(1, std::memory_order_relaxed);
    StoredImage out;
    // Of all its pixels, at its resolution, however many were decoded.
    out.pixels = size;
    out.natural = naturalSize(size, image.dotsPerMeterX(), image.dotsPerMeterY());
    if (image.size() != decoded)
        image = image.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    if (costly)
        decodedPictures().keep(bytes, out);
    return out;
}

QSize printedDots(QSizeF placed)
{
    // The size as laid out: whole 96-dpi pixels (see the picture handler above), at PrintDpi.
    const auto dots = [](double twips) {
        const double laidOut = std::max(1.0, std::round(twips / QtLengthScale)) * QtLengthScale;
        return std::max(1, int(std::ceil(laidOut * PrintDpi / TwipsPerInch - 1e-6)));
    };
    return QSize(dots(placed.width()), dots(placed.height()));
}

QSize naturalSize(QSize pixels, int dotsPerMeterX, int dotsPerMeterY)
{
    double dpiX = dotsPerMeterX * 0.0254;
    double dpiY = dotsPerMeterY * 0.0254;
    if (dpiX < 10 || dpiX > 10000)
        dpiX = 96;
    if (dpiY < 10 || dpiY > 10000)
        dpiY = 96;
    return QSize(qRound(pixels.width() * 1440.0 / dpiX), qRound(pixels.height() * 1440.0 / dpiY));
}

QSize naturalSizeTwips(const QImage& image)
{
    return naturalSize(image.size(), image.dotsPerMeterX(), image.dotsPerMeterY());
}

} // namespace velto::richtext

#pragma once
// Images of a document: PNG and JPEG are kept as they were read; device-independent bitmaps
// and BMP files become PNG. Decoding is bounded, as images come from outside.
//
// A picture is drawn at the size it covers on the device, at most PrintDpi dots per inch: a
// school's logo taken as a photo of millions of pixels and placed a few centimetres wide would
// otherwise be converted, packed and written whole on every page and card that shows it. Each
// picture is decoded once and scaled once for each size it is drawn at in this process (both
// kept in bounded caches by the picture's bytes and by the decoded picture and its size), so
// that every page, document and card of a class run that shows it shares the one scaled
// picture, which a PDF then holds once.
#include "platform/richtext/TextFlow.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;
class QRectF;

namespace velto::richtext {

// The most dots per inch a picture is drawn with on paper.
inline constexpr int PrintDpi = 300;

struct ImageLimits {
    qint64 maxBytes = 16ll * 1024 * 1024;
    qint64 maxPixels = 40ll * 1000 * 1000;
};

// Decodes PNG, JPEG or BMP bytes; nullopt (with a reason) when they are none of these, broken
// or beyond the limits. `placed`: the size (twips) the picture is placed at, where it is known
// before: a PNG or JPEG with more pixels than it prints with there (printedDots) is decoded at
// those; its natural size is that of all its pixels all the same.
std::optional<StoredImage> decodeImage(const QByteArray& bytes, const ImageLimits& limits, QString* error = nullptr,
                                       QSizeF placed = {});
// The dots a picture placed at `placed` (twips) prints with: PrintDpi of the size it is laid
// out at.
QSize printedDots(QSizeF placed);

// A device-independent bitmap as stored in RTF (\dibitmap): a BITMAPINFO header followed by
// the pixels. Returns BMP file bytes, or an empty array when the header is not sound.
QByteArray bmpFromDib(const QByteArray& dib);

// Natural size of an image in twips: from its resolution when it has one, else at 96 dpi.
QSize naturalSizeTwips(const QImage& image);
QSize naturalSize(QSize pixels, int dotsPerMeterX, int dotsPerMeterY);

// The pixels `image` is drawn with into `target` (painter units) on the painter's device: the
// device pixels it covers, at most PrintDpi per inch of the device, never more than it has.
QSize drawnPixels(const QImage& image, const QRectF& target, const QPainter& painter);
// Draws `image` into `target` with drawnPixels of it, scaled smoothly (once for each picture
// and size in this process).
void drawPicture(QPainter* painter, const QRectF& target, const QImage& image);
// What was done to pictures in this process: decoded (those whose decoding costs, of some
// hundred thousand pixels and more), scaled for drawing, packed for a PDF. Each is done once for
// a picture and size, however many pages, documents and cards of a class run show it.
struct PictureWork {
    quint64 decoded = 0;
    quint64 scaled = 0;
    quint64 packed = 0;
};
PictureWork pictureWork();
void countPicturePacked();
// The bytes of the picture decoded (or found decoded) last of those kept decoded, empty for none:
// a reader compares the next picture's bytes with them as they come and holds them only where
// they differ (the cards of a class run, each template with the school's logo).
QByteArray lastDecodedPictureBytes();

// Has the documents' pictures drawn by drawPicture: every inline picture of the Qt document
// (its layout's handler of image objects), at the size Qt's own handler gives it.
void drawPicturesAsPrinted(QTextDocument* doc);

} // namespace velto::richtext

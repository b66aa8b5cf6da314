#pragma once
// Images of a document: PNG and JPEG are kept as they were read; device-independent bitmaps
// and BMP files become PNG. Decoding is bounded, as images come from outside.
#include "platform/richtext/TextFlow.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace velto::richtext {

struct ImageLimits {
    qint64 maxBytes = 16ll * 1024 * 1024;
    qint64 maxPixels = 40ll * 1000 * 1000;
};

// Decodes PNG, JPEG or BMP bytes; nullopt (with a reason) when they are none of these, broken
// or beyond the limits.
std::optional<StoredImage> decodeImage(const QByteArray& bytes, const ImageLimits& limits, QString* error = nullptr);

// A device-independent bitmap as stored in RTF (\dibitmap): a BITMAPINFO header followed by
// the pixels. Returns BMP file bytes, or an empty array when the header is not sound.
QByteArray bmpFromDib(const QByteArray& dib);

// Natural size of an image in twips: from its resolution when it has one, else at 96 dpi.
QSize naturalSizeTwips(const QImage& image);

} // namespace velto::richtext

#include "platform/richtext/PdfDevice.h"

#include "platform/richtext/Images.h"
#include "platform/richtext/PdfFonts.h"

#include <QBuffer>
#include <array>
#include <map>
#include <charconv>
#include <cmath>
#include <cstring>
#include <QSet>
#include <algorithm>
#include <climits>
#include <list>
#include <mutex>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>
#include <zlib.h>

namespace velto::richtext {

namespace {

// Appends a few bytes; cheaper than QByteArray::append, which goes through a general insert.
inline void appendBytes(QByteArray& out, const char* bytes, qsizetype n)
{
    const qsizetype at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, bytes, size_t(n));
}

// Numbers as PDF wants them: plain decimals, no exponent. Written straight into the
// output (every coordinate of a page passes here), rounded as printf rounds.
void num(QByteArray& out, double v)
{
    if (qAbs(v) < 0.00005 || !std::isfinite(v))
        v = 0;
    char buf[64];
    char* end;
    const double scaled = v * 10000;
    if (qAbs(scaled) < 1e15 && std::fma(v, 10000, -scaled) == 0) {
        // The product is exact: rounding it to the nearest integer (ties to even) is what
        // printf does with four decimals, without its general conversion.
        const long long n = std::llrint(scaled);
        const auto r = std::to_chars(buf, buf + sizeof buf - 8, qAbs(n) / 10000);
        end = r.ptr;
        const long long frac = qAbs(n) % 10000;
        *end++ = '.';
        for (long long d = 1000; d > 0; d /= 10)
            *end++ = char('0' + frac / d % 10);
        if (n < 0) {
            std::memmove(buf + 1, buf, end - buf);
            buf[0] = '-';
            ++end;
        }
    } else {
        const auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, 4);
        end = r.ptr;
        if (r.ec != std::errc()) { // beyond any page
            buf[0] = '0';
            end = buf + 1;
        }
    }
    while (end > buf && end[-1] == '0')
        --end;
    if (end > buf && end[-1] == '.')
        --end;
    *end++ = ' ';
    appendBytes(out, buf, end - buf);
}

void hex4(QByteArray& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(v >> 12) & 0xf], digits[(v >> 8) & 0xf], digits[(v >> 4) & 0xf], digits[v & 0xf]};
    appendBytes(out, hex, 4);
}

// Streams are packed at zlib's fastest level: a card's page content shrinks twelvefold for
// about a quarter of a millisecond, a font subset by half for 0.3 ms (paid once per glyph
// set, see fontFile); level 6 packs a tenth more at twice the cost.
constexpr int PackLevel = 1;

// The data packed for /FlateDecode; empty when packing fails.
QByteArray deflated(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), PackLevel) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

struct PackedStream {
    QByteArray data;
    bool packed = false;
    qsizetype length = 0; // unpacked
};

PackedStream packedStream(const QByteArray& data)
{
    const QByteArray packed = deflated(data);
    if (packed.isEmpty() || packed.size() >= data.size())
        return {data, false, data.size()};
    return {packed, true, data.size()};
}

// The packed subset of a face for a set of glyphs (sorted). Subsetting and packing cost as much
// as the rest of a card's PDF; the cards of a class mostly use the same glyphs, so the last
// sixteen files made (of any face) are kept for the process.
PackedStream fontFile(const PdfFontData& font, const QList<quint32>& sorted, const QSet<quint32>& glyphs)
{
    struct Kept {
        const PdfFontData* font;
        QList<quint32> glyphs;
        PackedStream file;
    };
    static std::mutex mutex;
    static std::list<Kept> kept; // most recently used first
    constexpr size_t Keep = 16;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->font == &font && it->glyphs == sorted) {
                kept.splice(kept.begin(), kept, it);
                return it->file;
            }
    }
    const PackedStream file = packedStream(subsetTrueType(font, glyphs));
    std::lock_guard<std::mutex> lock(mutex);
    kept.push_front({&font, sorted, file});
    if (kept.size() > Keep)
        kept.pop_back();
    return file;
}

// A picture's colours and (where it has one) its transparency, packed, as the PDF writes them.
struct PictureStreams {
    PackedStream rgb;
    PackedStream alpha; // empty without transparency
    int width = 0, height = 0;
};

PictureStreams packPicture(const QImage& source)
{
    const QImage image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_RGBA8888
                                                                          : QImage::Format_RGB888);
    QByteArray rgb, alpha;
    const bool hasAlpha = image.hasAlphaChannel();
    const qsizetype w = image.width();
    rgb.resize(w * image.height() * 3);
    if (hasAlpha)
        alpha.resize(w * image.height());
    char* to = rgb.data();
    char* toAlpha = alpha.data();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        if (!hasAlpha) {
            std::memcpy(to, line, size_t(w * 3));
            to += w * 3;
            continue;
        }
        for (qsizetype x = 0; x < w; ++x) {
            const uchar* px = line + x * 4;
            *to++ = char(px[0]), *to++ = char(px[1]), *to++ = char(px[2]);
            *toAlpha++ = char(px[3]);
        }
    }
    PictureStreams out;
    out.rgb = packedStream(rgb);
    if (hasAlpha)
        out.alpha = packedStream(alpha);
    out.width = image.width();
    out.height = image.height();
    return out;
}

// The packed streams of a picture drawn: packing a picture costs as much as the rest of a card's
// PDF, and the cards of a class run draw the same one (a logo, scaled once for the run; see
// Images.h). The last eight pictures packed are kept for the process, by the picture drawn.
PictureStreams pictureStreams(const QImage& image)
{
    struct Kept {
        qint64 key;
        PictureStreams streams;
    };
    static std::mutex mutex;
    static std::list<Kept> kept; // most recently used first
    constexpr size_t Keep = 8;
    const qint64 key = image.cacheKey();
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->key == key) {
                kept.splice(kept.begin(), kept, it);
                return kept.front().streams;
            }
    }
    PictureStreams streams = packPicture(image);
    countPicturePacked();
    std::lock_guard<std::mutex> lock(mutex);
    kept.push_front({key, streams});
    if (kept.size() > Keep)
        kept.pop_back();
    return streams;
}

// A character as the text map wants it: UTF-16, a pair of surrogates beyond the basic plane.
void utf16Hex(QByteArray& out, char32_t ch)
{
    if (ch > 0xFFFF) {
        hex4(out, 0xD800 + ((ch - 0x10000) >> 10));
        hex4(out, 0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
        hex4(out, ch);
    }
}

struct UsedFont {
    const PdfFontData* data = nullptr;
    QRawFont raw;
    QByteArray name; // resource name, /F1 ...
    QSet<quint32> glyphs;
    QHash<quint32, char32_t> chars; // glyphs drawn that the face's prepared map lacks
};

} // namespace

class PdfEngine : public QPaintEngine {
public:
    PdfEngine(QIODevice* out, QSizeF pageSize, int dpi)
        : QPaintEngine(PaintEngineFeatures(AllFeatures) & ~PaintEngineFeatures(PerspectiveTransform)),
          m_out(out), m_pageSize(pageSize), m_dpi(dpi)
    {
    }

    QString creator = QStringLiteral("Velto");
    QList<std::pair<QByteArray, QString>> weitereInfo; // further entries of the document information

    bool begin(QPaintDevice*) override
    {
        m_objects.clear();
        m_file.clear();
        m_pages.clear();
        m_fonts.clear();
        m_fontByFace.clear();
        m_byFont.clear();
        m_lastFontIndex = -1;
        m_content.clear();
        m_clipDirty = true;
        m_file.append("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        m_pagesId = reserve();
        startPage();
        return true;
    }

    bool end() override
    {
        finishPage();
        writeFonts();
        QByteArray kids;
        for (int id : std::as_const(m_pages))
            kids.append(QByteArray::number(id) + " 0 R ");
        beginObject(m_pagesId);
        m_file.append("<< /Type /Pages /Count " + QByteArray::number(m_pages.size()) + " /Kids [ " + kids + "] >>\n");
        endObject();
        const int info = reserve();
        beginObject(info);
        m_file.append("<< /Creator " + pdfString(creator) + " /Producer " + pdfString(creator));
        for (const auto& [name, wert] : std::as_const(weitereInfo))
            m_file.append(" /" + name + " " + pdfString(wert));
        m_file.append(" >>\n");
        endObject();
        const int catalog = reserve();
        beginObject(catalog);
        m_file.append("<< /Type /Catalog /Pages " + QByteArray::number(m_pagesId) + " 0 R >>\n");
        endObject();
        const qint64 xref = m_file.size();
        m_file.append("xref\n0 " + QByteArray::number(m_objects.size() + 1) + "\n0000000000 65535 f \n");
        for (qint64 at : std::as_const(m_objects))
            m_file.append(QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n");
        m_file.append("trailer\n<< /Size " + QByteArray::number(m_objects.size() + 1) + " /Root " +
                      QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
                      QByteArray::number(xref) + "\n%%EOF\n");
        const bool ok = m_out && m_out->write(m_file) == m_file.size();
        m_file.clear();
        return ok;
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags f = state.state();
        if (f & DirtyPen)
            m_pen = state.pen();
        if (f & DirtyBrush)
            m_brush = state.brush();
        if (f & DirtyTransform)
            m_transform = state.transform();
        if (f & DirtyFont)
            m_font = state.font();
        if (f & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform))
            m_clipDirty = true;
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        const int primary = fontFor(font);
        // The size in device units; the font may come in points or pixels.
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dpi / 72.0;
        const QList<uint> chars = text.toUcs4();
        QVector<quint32> all = m_fonts[primary].raw.glyphIndexesForString(text);
        if (all.size() != chars.size()) {
            // Characters beyond the basic plane: look them up one by one.
            all.clear();
            for (uint ch : chars)
                all.append(glyphOf(primary, char32_t(ch)));
        }
        // Control and format characters take no room; an optional hyphen shows only where the
        // line breaks, which Qt tells by giving the item the hyphen's width. A character the
        // face lacks is shown in the face Qt's fallback laid it out with.
        struct Glyph {
            quint32 index;
            int font;
            char32_t ch;
        };
        QVector<Glyph> glyphs;
        glyphs.reserve(all.size());
        double natural = 0;
        int spaces = 0;
        const auto width = [&](const Glyph& g) {
            return m_fonts[g.font].data->widths.value(int(g.index)) * size / 1000.0;
        };
        for (int i = 0; i < chars.size(); ++i) {
            const char32_t ch = char32_t(chars[i]);
            const QChar::Category cat = QChar::category(ch);
            if (cat == QChar::Other_Control || cat == QChar::Other_Format || ch == 0xAD)
                continue;
            Glyph g{all[i], primary, ch};
            if (g.index == 0 && !QChar::isSpace(ch)) { // a missing space stays empty
                const QRawFont other = fallbackFace(font, ch);
                if (other.isValid()) {
                    g.font = faceIndex(other);
                    g.index = glyphOf(g.font, ch);
                }
            }
            glyphs.append(g);
            natural += width(g);
            spaces += ch == u' ';
        }
        if (chars.last() == 0xAD) {
            const Glyph hyphen{glyphOf(primary, u'-'), primary, u'-'};
            if (item.width() - natural >= 0.5 * width(hyphen)) {
                glyphs.append(hyphen);
                natural += width(hyphen);
            }
        }
        if (glyphs.isEmpty())
            return;
        // Qt hands a justified line as one item of its full width: the difference to the
        // natural width goes to the spaces, as the layout did.
        const double extra = item.width() - natural;
        const double perSpace = (spaces > 0 && extra > 0.01) ? extra / spaces : 0;

        QByteArray& c = m_content;
        c.append("q ");
        clipOperator(c);
        transformOperator(c);
        fillColor(c, m_pen.color());
        c.append("BT 1 0 0 -1 ");
        num(c, p.x());
        num(c, p.y());
        c.append("Tm ");
        // One array per run of glyphs in one face; the text position carries on between them.
        int current = -1;
        for (const Glyph& g : std::as_const(glyphs)) {
            UsedFont& used = m_fonts[g.font];
            if (g.font != current) {
                if (current >= 0)
                    c.append(">] TJ ");
                current = g.font;
                m_pageFonts.insert(used.name);
                c.append(used.name + " ");
                num(c, size);
                c.append("Tf [<");
            }
            used.glyphs.insert(g.index);
            // The prepared map covers the basic plane; beyond it the text gives the character.
            if (g.ch > 0xFFFF && g.index != 0 && !used.data->glyphToChar.contains(g.index))
                used.chars.insert(g.index, g.ch);
            hex4(c, g.index);
            if (perSpace > 0 && g.ch == u' ') {
                c.append("> ");
                num(c, -perSpace * 1000.0 / size);
                c.append('<');
            }
        }
        c.append(">] TJ ET Q\n");
        if (item.renderFlags() & (QTextItem::Underline | QTextItem::StrikeOut)) {
            // Lines under or through the text, as thick as the font asks.
            const double lw = qMax(1.0, size / 18.0);
            auto rule = [&](double y) {
                QPen pen(m_pen.color(), lw);
                strokeLine(QLineF(p.x(), y, p.x() + item.width(), y), pen);
            };
            if (item.renderFlags() & QTextItem::Underline)
                rule(p.y() + item.descent() * 0.5);
            if (item.renderFlags() & QTextItem::StrikeOut)
                rule(p.y() - item.ascent() * 0.3);
        }
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            strokeLine(lines[i], m_pen);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode != PolylineMode)
            path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        if (mode == PolylineMode) {
            const QBrush keep = m_brush;
            m_brush = Qt::NoBrush;
            drawPath(path);
            m_brush = keep;
        } else {
            drawPath(path);
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        const bool fill = m_brush.style() != Qt::NoBrush;
        const bool stroke = m_pen.style() != Qt::NoPen;
        if ((!fill && !stroke) || path.isEmpty() || offPage(path.controlPointRect(), stroke ? m_pen : QPen(Qt::NoPen)))
            return;
        QByteArray& c = m_content;
        c.append("q ");
        clipOperator(c);
        transformOperator(c);
        if (fill)
            fillColor(c, m_brush.color());
        if (stroke)
            strokeStyle(c, m_pen);
        appendPath(c, path);
        const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
        if (fill && stroke)
            c.append(evenOdd ? "B*" : "B");
        else if (fill)
            c.append(evenOdd ? "f*" : "f");
        else
            c.append("S");
        c.append(" Q\n");
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        // A picture every page shows (a logo in the header) is written once: the pages name
        // the one object.
        const QRect source = sr.toRect();
        const ImageKey key{image.cacheKey(), source.x(), source.y(), source.width(), source.height()};
        const auto known = m_imageIds.find(key);
        int id = known == m_imageIds.end() ? 0 : known->second;
        if (id == 0) {
            const QImage part = (source == image.rect() ? image : image.copy(source));
            if (part.isNull())
                return;
            id = imageObject(part);
            m_imageIds.emplace(key, id);
        }
        QByteArray& c = m_content;
        c.append("q ");
        clipOperator(c);
        transformOperator(c);
        // An image is drawn in the unit square, upside down against our flipped page.
        num(c, r.width()), c.append("0 0 "), num(c, -r.height()), num(c, r.x()), num(c, r.y() + r.height());
        c.append("cm /Im" + QByteArray::number(id) + " Do Q\n");
        m_pageImages.insert(id);
    }

private:
    int reserve()
    {
        m_objects.append(0);
        return int(m_objects.size());
    }
    void beginObject(int id)
    {
        m_objects[id - 1] = m_file.size();
        m_file.append(QByteArray::number(id) + " 0 obj\n");
    }
    void endObject() { m_file.append("endobj\n"); }
    void streamObject(int id, const QByteArray& dict, const QByteArray& data)
    {
        writeStream(id, dict, packedStream(data));
    }
    void writeStream(int id, const QByteArray& dict, const PackedStream& stream)
    {
        beginObject(id);
        m_file.append("<< " + dict + (stream.packed ? " /Filter /FlateDecode" : "") + " /Length " +
                      QByteArray::number(stream.data.size()) + " >>\nstream\n");
        m_file.append(stream.data);
        m_file.append("\nendstream\n");
        endObject();
    }

    static QByteArray pdfString(const QString& s)
    {
        // UTF-16 with byte-order mark, written in hex so that no byte needs escaping.
        QByteArray out("<FEFF");
        for (QChar ch : s)
            hex4(out, ch.unicode());
        return out + ">";
    }

    void startPage()
    {
        m_content.clear();
        m_pageImages.clear();
        m_pageFonts.clear();
        // Device units, y downwards, as Qt draws.
        const double s = 72.0 / m_dpi;
        num(m_content, s), m_content.append("0 0 "), num(m_content, -s), m_content.append("0 ");
        num(m_content, m_pageSize.height());
        m_content.append("cm\n");
    }

    void finishPage()
    {
        const int page = reserve();
        const int content = reserve();
        streamObject(content, QByteArray(), m_content);
        QByteArray fonts, images;
        for (const QByteArray& name : std::as_const(m_pageFonts))
            fonts.append(name + " " + QByteArray::number(m_fontIds.value(name)) + " 0 R ");
        for (int id : std::as_const(m_pageImages))
            images.append("/Im" + QByteArray::number(id) + " " + QByteArray::number(id) + " 0 R ");
        beginObject(page);
        m_file.append("<< /Type /Page /Parent " + QByteArray::number(m_pagesId) + " 0 R /MediaBox [0 0 ");
        num(m_file, m_pageSize.width());
        num(m_file, m_pageSize.height());
        m_file.append("] /Contents " + QByteArray::number(content) + " 0 R /Resources << /ProcSet [/PDF /Text /ImageC]");
        if (!fonts.isEmpty())
            m_file.append(" /Font << " + fonts + ">>");
        if (!images.isEmpty())
            m_file.append(" /XObject << " + images + ">>");
        m_file.append(" >> >>\n");
        endObject();
        m_pages.append(page);
        m_content.clear();
    }

    // The document's font for a face: one PDF font per face, sizes share it.
    int faceIndex(const QRawFont& raw)
    {
        const PdfFontData& data = preparedPdfFont(raw);
        for (int i = 0; i < int(m_fonts.size()); ++i)
            if (m_fonts[i].data == &data)
                return i;
        UsedFont u;
        u.data = &data;
        u.raw = raw;
        u.name = "/F" + QByteArray::number(m_fonts.size() + 1);
        m_fontIds.insert(u.name, reserve());
        m_fonts.push_back(u);
        return int(m_fonts.size()) - 1;
    }

    int fontFor(const QFont& font)
    {
        // Text items come in runs of the same font: the last one is kept at hand. A text in
        // many formats changes fonts with every item, and each font is looked up once.
        if (m_lastFontIndex >= 0 && font == m_lastFont) {
            UsedFont& u = m_fonts[m_lastFontIndex];
            u.raw = m_lastRaw;
            m_pageFonts.insert(u.name);
            return m_lastFontIndex;
        }
        auto known = m_byFont.constFind(font);
        if (known == m_byFont.cend()) {
            QRawFont raw = QRawFont::fromFont(font);
            const QString key = font.key() + u'|' + raw.familyName() + u'|' + raw.styleName();
            auto it = m_fontByFace.constFind(key);
            int index;
            if (it != m_fontByFace.constEnd()) {
                index = it.value();
            } else {
                index = faceIndex(raw);
                m_fontByFace.insert(key, index);
                m_rawByKey.insert(key, raw);
            }
            known = m_byFont.insert(font, KnownFont{index, m_rawByKey.value(key)});
        }
        UsedFont& u = m_fonts[known->index];
        u.raw = known->raw;
        m_pageFonts.insert(u.name);
        m_lastFont = font;
        m_lastFontIndex = known->index;
        m_lastRaw = u.raw;
        return known->index;
    }

    quint32 glyphOf(int font, char32_t ch) const
    {
        return m_fonts[font].raw.glyphIndexesForString(QString::fromUcs4(&ch, 1)).value(0);
    }

    void writeFonts()
    {
        for (const UsedFont& u : m_fonts) {
            const PdfFontData& d = *u.data;
            const int type0 = m_fontIds.value(u.name);
            const int cid = reserve(), descriptor = reserve(), file = reserve(), toUnicode = reserve();
            // A subset carries a tag of six capitals made from the glyphs it holds.
            QList<quint32> glyphs(u.glyphs.begin(), u.glyphs.end());
            std::sort(glyphs.begin(), glyphs.end());
            size_t hash = qHashRange(glyphs.begin(), glyphs.end());
            QByteArray tag;
            for (int i = 0; i < 6; ++i, hash /= 26)
                tag.append(char('A' + hash % 26));
            const QByteArray base = "/" + tag + "+" + d.postscriptName.toLatin1();

            beginObject(type0);
            m_file.append("<< /Type /Font /Subtype /Type0 /BaseFont " + base + " /Encoding /Identity-H /DescendantFonts [" +
                          QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>\n");
            endObject();

            QByteArray widths;
            for (quint32 g : std::as_const(glyphs))
                widths.append(QByteArray::number(g) + " [" + QByteArray::number(d.widths.value(int(g))) + "] ");
            beginObject(cid);
            m_file.append("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + base +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                          QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W [ " + widths + "] >>\n");
            endObject();

            int flags = 32; // not symbolic
            if (d.fixedPitch)
                flags |= 1;
            if (d.italic)
                flags |= 64;
            beginObject(descriptor);
            m_file.append("<< /Type /FontDescriptor /FontName " + base + " /Flags " + QByteArray::number(flags) +
                          " /FontBBox [" + QByteArray::number(d.bbox[0]) + " " + QByteArray::number(d.bbox[1]) + " " +
                          QByteArray::number(d.bbox[2]) + " " + QByteArray::number(d.bbox[3]) + "] /ItalicAngle 0 /Ascent " +
                          QByteArray::number(d.ascent) + " /Descent " + QByteArray::number(d.descent) + " /CapHeight " +
                          QByteArray::number(d.capHeight) + " /StemV 80 /FontFile2 " + QByteArray::number(file) +
                          " 0 R >>\n");
            endObject();

            const PackedStream program = fontFile(d, glyphs, u.glyphs);
            writeStream(file, "/Length1 " + QByteArray::number(program.length), program);

            QByteArray map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                             "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                             "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
            QByteArray entries;
            int count = 0;
            auto flush = [&] {
                if (count)
                    map.append(QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n");
                entries.clear();
                count = 0;
            };
            for (quint32 g : std::as_const(glyphs)) {
                const char32_t ch = d.glyphToChar.value(g, u.chars.value(g, 0));
                if (!ch)
                    continue;
                entries.append('<');
                hex4(entries, g);
                entries.append("> <");
                utf16Hex(entries, ch);
                entries.append(">\n");
                if (++count == 100) // the map format allows 100 entries per block
                    flush();
            }
            flush();
            map.append("endcmap CMapName currentdict /CMap defineresource pop end end\n");
            streamObject(toUnicode, QByteArray(), map);
        }
    }

    int imageObject(const QImage& source)
    {
        const PictureStreams p = pictureStreams(source);
        const QByteArray size = " /Width " + QByteArray::number(p.width) + " /Height " + QByteArray::number(p.height);
        int mask = 0;
        if (p.alpha.length > 0) {
            mask = reserve();
            writeStream(mask, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8" + size, p.alpha);
        }
        const int id = reserve();
        writeStream(id,
                    "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8" + size +
                        (mask ? " /SMask " + QByteArray::number(mask) + " 0 R" : QByteArray()),
                    p.rgb);
        return id;
    }

    // Pages show their slice of a text flow through a clip; it is set in device units before
    // the drawing's own transformation.
    void clipOperator(QByteArray& c)
    {
        // Written out once per clip: every text item and path repeats it.
        if (m_clipDirty) {
            m_clipDirty = false;
            QPainter* p = painter();
            m_clipOps.clear();
            if (p && p->hasClipping()) {
                const QPainterPath clip = m_transform.map(p->clipPath());
                appendPath(m_clipOps, clip);
                m_clipOps.append(clip.fillRule() == Qt::OddEvenFill ? "W* n " : "W n ");
            }
        }
        c.append(m_clipOps);
    }

    static void appendPath(QByteArray& c, const QPainterPath& path)
    {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                num(c, e.x), num(c, e.y), c.append("m ");
            } else if (e.isLineTo()) {
                num(c, e.x), num(c, e.y), c.append("l ");
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), c3 = path.elementAt(i + 2);
                num(c, e.x), num(c, e.y), num(c, c2.x), num(c, c2.y), num(c, c3.x), num(c, c3.y);
                c.append("c ");
                i += 2;
            }
        }
    }

    // Whether what covers `bounds` (painter coordinates), drawn with `pen`, lies wholly off the
    // page: it is not written. A table cell that runs over many pages has its frame drawn on
    // each of them whole.
    bool offPage(const QRectF& bounds, const QPen& pen) const
    {
        const double w = pen.style() == Qt::NoPen ? 0 : std::max(1.0, pen.widthF());
        const QRectF page(0, 0, m_pageSize.width() * m_dpi / 72.0, m_pageSize.height() * m_dpi / 72.0);
        return !m_transform.mapRect(bounds.adjusted(-w, -w, w, w)).intersects(page);
    }

    void transformOperator(QByteArray& c) const
    {
        if (m_transform.isIdentity())
            return;
        num(c, m_transform.m11()), num(c, m_transform.m12()), num(c, m_transform.m21()), num(c, m_transform.m22());
        num(c, m_transform.dx()), num(c, m_transform.dy());
        c.append("cm ");
    }

    static void fillColor(QByteArray& c, const QColor& color)
    {
        num(c, color.redF()), num(c, color.greenF()), num(c, color.blueF());
        c.append("rg ");
    }

    static void strokeStyle(QByteArray& c, const QPen& pen)
    {
        const QColor color = pen.color();
        num(c, color.redF()), num(c, color.greenF()), num(c, color.blueF());
        c.append("RG ");
        num(c, pen.widthF() > 0 ? pen.widthF() : 1.0); // a cosmetic pen draws the thinnest line
        c.append("w ");
        c.append(pen.capStyle() == Qt::FlatCap ? "0 J " : pen.capStyle() == Qt::RoundCap ? "1 J " : "2 J ");
    }

    void strokeLine(const QLineF& line, const QPen& pen)
    {
        if (pen.style() == Qt::NoPen || offPage(QRectF(line.p1(), line.p2()).normalized(), pen))
            return;
        QByteArray& c = m_content;
        c.append("q ");
        clipOperator(c);
        transformOperator(c);
        strokeStyle(c, pen);
        num(c, line.x1()), num(c, line.y1()), c.append("m "), num(c, line.x2()), num(c, line.y2());
        c.append("l S Q\n");
    }

    QIODevice* m_out;
    QSizeF m_pageSize;
    int m_dpi;
    QByteArray m_file;
    QByteArray m_content;
    QVector<qint64> m_objects; // file offset per object id - 1
    QVector<int> m_pages;
    int m_pagesId = 0;
    std::vector<UsedFont> m_fonts;
    QHash<QString, int> m_fontByFace;
    QHash<QString, QRawFont> m_rawByKey;
    struct KnownFont {
        int index;
        QRawFont raw;
    };
    QHash<QFont, KnownFont> m_byFont;
    QHash<QByteArray, int> m_fontIds;
    QSet<QByteArray> m_pageFonts;
    QFont m_lastFont;
    int m_lastFontIndex = -1;
    QRawFont m_lastRaw;
    QSet<int> m_pageImages;
    // The image objects written, by the image drawn (its cache key) and the part of it.
    using ImageKey = std::array<qint64, 5>;
    std::map<ImageKey, int> m_imageIds;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QFont m_font;
    bool m_clipDirty = true;
    QByteArray m_clipOps; // the clip as PDF operators, empty without a clip
};

PdfDevice::PdfDevice(QIODevice* out, QSizeF pageSizePoints, int dpi)
    : m_engine(std::make_unique<PdfEngine>(out, pageSizePoints, dpi)), m_pageSize(pageSizePoints), m_dpi(dpi)
{
}

PdfDevice::~PdfDevice() = default;

bool PdfDevice::newPage()
{
    if (!m_engine->isActive())
        return false;
    m_engine->newPage();
    return true;
}

void PdfDevice::setCreator(const QString& creator)
{
    m_engine->creator = creator;
}

void PdfDevice::setInfo(const QList<std::pair<QByteArray, QString>>& info)
{
    m_engine->weitereInfo.clear();
    for (const auto& e : info) {
        const bool name = !e.first.isEmpty() && std::all_of(e.first.begin(), e.first.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
        if (name)
            m_engine->weitereInfo << e;
    }
}

QPaintEngine* PdfDevice::paintEngine() const
{
    return m_engine.get();
}

int PdfDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return qRound(m_pageSize.width() * m_dpi / 72.0);
    case PdmHeight:
        return qRound(m_pageSize.height() * m_dpi / 72.0);
    case PdmWidthMM:
        return qRound(m_pageSize.width() * 25.4 / 72.0);
    case PdmHeightMM:
        return qRound(m_pageSize.height() * 25.4 / 72.0);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace velto::richtext

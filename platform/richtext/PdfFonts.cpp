#include "platform/richtext/PdfFonts.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>
#include <map>
#include <memory>
#include <mutex>

namespace velto::richtext {

namespace {

quint16 u16(const QByteArray& t, int at)
{
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}
qint16 s16(const QByteArray& t, int at)
{
    return qint16(u16(t, at));
}
quint32 u32(const QByteArray& t, int at)
{
    return at + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}
void put16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xff));
}
void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

QString faceKey(const QRawFont& f)
{
    return f.familyName() + u'|' + f.styleName() + u'|' + QString::number(f.weight()) + u'|' +
           QString::number(int(f.style()));
}

std::unique_ptr<PdfFontData> prepare(const QRawFont& source)
{
    auto d = std::make_unique<PdfFontData>();
    // The tables a viewer needs to draw TrueType outlines; hinting programs are kept so that
    // the glyphs render as the font intends at small sizes.
    static const char* const tags[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf",
                                       "cvt ", "fpgm", "prep", "OS/2", "name", "post"};
    for (const char* tag : tags) {
        const QByteArray t = source.fontTable(tag);
        if (!t.isEmpty())
            d->tables.insert(QByteArray(tag), t);
    }
    const QByteArray head = d->tables.value("head");
    const QByteArray maxp = d->tables.value("maxp");
    const QByteArray loca = d->tables.value("loca");
    d->unitsPerEm = qMax(16, int(u16(head, 18)));
    d->bbox[0] = s16(head, 36);
    d->bbox[1] = s16(head, 38);
    d->bbox[2] = s16(head, 40);
    d->bbox[3] = s16(head, 42);
    d->locaLong = s16(head, 50) == 1;
    d->numGlyphs = u16(maxp, 4);
    d->glyphOffsets.resize(d->numGlyphs + 1);
    for (int g = 0; g <= d->numGlyphs; ++g)
        d->glyphOffsets[g] = d->locaLong ? u32(loca, g * 4) : quint32(u16(loca, g * 2)) * 2;

    const QByteArray hhea = d->tables.value("hhea");
    const QByteArray hmtx = d->tables.value("hmtx");
    const int metrics = qMax(1, int(u16(hhea, 34)));
    const double scale = 1000.0 / d->unitsPerEm;
    d->widths.resize(d->numGlyphs);
    for (int g = 0; g < d->numGlyphs; ++g)
        d->widths[g] = qRound(u16(hmtx, 4 * qMin(g, metrics - 1)) * scale);
    d->ascent = qRound(s16(hhea, 4) * scale);
    d->descent = qRound(s16(hhea, 6) * scale);
    const QByteArray os2 = d->tables.value("OS/2");
    d->capHeight = os2.size() >= 90 ? qRound(s16(os2, 88) * scale) : d->ascent;
    for (int& b : d->bbox)
        b = qRound(b * scale);
    d->fixedPitch = u32(d->tables.value("post"), 12) != 0;
    d->italic = source.style() != QFont::StyleNormal;

    // Glyphs back to characters for the text map: one pass over the basic plane, lowest code
    // point first, so a glyph shared by several characters gives the usual one.
    QString all;
    all.reserve(0xD800 + 0x2000);
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        all.append(QChar(char16_t(c)));
    }
    const QVector<quint32> glyphs = source.glyphIndexesForString(all);
    for (int i = 0; i < glyphs.size() && i < all.size(); ++i)
        if (glyphs[i] != 0 && !d->glyphToChar.contains(glyphs[i]))
            d->glyphToChar.insert(glyphs[i], all.at(i).unicode());

    QString ps;
    for (QChar c : source.familyName() + u'-' + source.styleName())
        if (c.isLetterOrNumber() || c == u'-')
            ps.append(c);
    d->postscriptName = ps;
    return d;
}

} // namespace

const PdfFontData& preparedPdfFont(const QRawFont& font)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<PdfFontData>> cache;
    const QString key = faceKey(font);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, prepare(font)).first;
    return *it->second;
}

namespace {

// Only faces with TrueType outlines can be embedded as our subsets. Whether a face has them is
// kept: reading a table copies it, and the outlines of a CJK face run to megabytes.
bool trueType(const QRawFont& raw)
{
    static QHash<QString, bool> known;
    const QString key = faceKey(raw);
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, !raw.fontTable("loca").isEmpty());
    return it.value();
}

bool embeddable(const QRawFont& raw, char32_t ch)
{
    return raw.isValid() && raw.supportsCharacter(ch) && trueType(raw);
}

// The installed faces with TrueType outlines in the font's weight and slant, for characters
// whose face chosen by Qt has other outlines. Called under fallbackFace's lock, as is trueType.
const QList<QRawFont>& trueTypeFaces(const QFont& font)
{
    static QHash<QString, QList<QRawFont>> faces;
    const QString key = QString::number(font.weight()) + u'|' + QString::number(int(font.style()));
    auto it = faces.find(key);
    if (it == faces.end()) {
        QList<QRawFont> list;
        for (const QString& family : QFontDatabase::families()) {
            QFont f(family);
            f.setWeight(font.weight());
            f.setStyle(font.style());
            f.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont raw = QRawFont::fromFont(f);
            if (raw.isValid() && trueType(raw))
                list.append(raw);
        }
        it = faces.insert(key, list);
    }
    return it.value();
}

} // namespace

QRawFont fallbackFace(const QFont& font, char32_t ch)
{
    static std::mutex mutex;
    static QHash<QString, QRawFont> cache;
    const QString key = font.key() + u'|' + QString::number(quint32(ch));
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    // A layout of the one character runs Qt's fallback; the face of its glyph run is the one
    // the document's layout used for it.
    QRawFont found;
    QTextLayout layout(QString::fromUcs4(&ch, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        if (embeddable(run.rawFont(), ch)) {
            found = run.rawFont();
            break;
        }
    if (!found.isValid()) {
        for (const QRawFont& raw : trueTypeFaces(font))
            if (embeddable(raw, ch)) {
                found = raw;
                break;
            }
    }
    cache.insert(key, found);
    return found;
}

QByteArray subsetTrueType(const PdfFontData& font, const QSet<quint32>& used)
{
    const QByteArray glyf = font.tables.value("glyf");
    auto glyphBytes = [&](quint32 g) -> QByteArray {
        if (g >= quint32(font.numGlyphs))
            return {};
        const quint32 from = font.glyphOffsets[g], to = font.glyphOffsets[g + 1];
        if (to <= from || to > quint32(glyf.size()))
            return {};
        return glyf.mid(int(from), int(to - from));
    };
    // Close the set over the parts of composite glyphs.
    QSet<quint32> keep = used;
    keep.insert(0); // the missing-glyph box must stay
    QVector<quint32> work(keep.begin(), keep.end());
    while (!work.isEmpty()) {
        const QByteArray g = glyphBytes(work.takeLast());
        if (g.size() < 10 || s16(g, 0) >= 0)
            continue;
        int at = 10;
        for (;;) {
            const quint16 flags = u16(g, at);
            const quint16 part = u16(g, at + 2);
            if (!keep.contains(part)) {
                keep.insert(part);
                work.append(part);
            }
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at >= g.size())
                break;
        }
    }

    // The file ends after the highest glyph kept: the glyph, width and location tables shrink
    // with it, which for Latin text is a small part of the face.
    quint32 highest = 0;
    for (quint32 g : std::as_const(keep))
        if (g < quint32(font.numGlyphs))
            highest = qMax(highest, g);
    const int count = int(highest) + 1;

    QByteArray newGlyf, newLoca;
    for (int g = 0; g < count; ++g) {
        put32(newLoca, quint32(newGlyf.size()));
        if (keep.contains(quint32(g))) {
            newGlyf.append(glyphBytes(quint32(g)));
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    put32(newLoca, quint32(newGlyf.size()));

    const QByteArray hmtx = font.tables.value("hmtx");
    QByteArray hhea = font.tables.value("hhea");
    const int metrics = qMax(1, int(u16(hhea, 34)));
    QByteArray newHmtx;
    for (int g = 0; g < count; ++g) {
        // Advance from the last full entry, side bearing from the glyph's own.
        put16(newHmtx, u16(hmtx, 4 * qMin(g, metrics - 1)));
        put16(newHmtx, g < metrics ? u16(hmtx, 4 * g + 2) : u16(hmtx, 4 * metrics + 2 * (g - metrics)));
    }
    if (hhea.size() >= 36) {
        hhea[34] = char(count >> 8);
        hhea[35] = char(count & 0xff);
    }
    QByteArray maxp = font.tables.value("maxp");
    if (maxp.size() >= 6) {
        maxp[4] = char(count >> 8);
        maxp[5] = char(count & 0xff);
    }

    QMap<QByteArray, QByteArray> tables = font.tables;
    tables.insert("glyf", newGlyf);
    tables.insert("loca", newLoca);
    tables.insert("hmtx", newHmtx);
    tables.insert("hhea", hhea);
    tables.insert("maxp", maxp);
    QByteArray head = tables.value("head");
    if (head.size() >= 54) {
        head[50] = 0; // long offsets now
        head[51] = 1;
        head[8] = head[9] = head[10] = head[11] = 0; // checksum adjustment, not checked by viewers
        tables.insert("head", head);
    }
    tables.remove("post"); // glyph names are not needed for display
    tables.remove("name");

    const int n = tables.size();
    int pow2 = 1, log2 = 0;
    while (pow2 * 2 <= n) {
        pow2 *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, quint16(n));
    put16(out, quint16(pow2 * 16));
    put16(out, quint16(log2));
    put16(out, quint16(n * 16 - pow2 * 16));
    quint32 offset = quint32(12 + 16 * n);
    QByteArray body;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        QByteArray data = it.value();
        const quint32 length = quint32(data.size());
        while (data.size() % 4)
            data.append('\0');
        quint32 sum = 0;
        for (int i = 0; i < data.size(); i += 4)
            sum += u32(data, i);
        out.append(it.key().leftJustified(4, ' ', true));
        put32(out, sum);
        put32(out, offset + quint32(body.size()));
        put32(out, length);
        body.append(data);
    }
    return out + body;
}

} // namespace velto::richtext

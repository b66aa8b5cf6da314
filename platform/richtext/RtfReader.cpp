// The reading of RTF: the main loop over the tokens, groups and destinations, and the tables
// that dispatch control words to their handlers.
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/Fonts.h"

#include "platform/codepage/CodePage.h"
#include "platform/richtext/Images.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/intern/LayoutEstimate.h"
#include "platform/richtext/intern/RtfParse.h"
#include "platform/richtext/intern/RtfTokenizer.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/Units.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

namespace velto::richtext {

using namespace rtf;

// ------------------------------------------------------------------------- state helpers

RtfParse::Builder& RtfParse::builderFor(int flow)
{
    // One Builder per flow, created on first use: 0 is the body, the other keys are the header and
    // footer kinds. Each builder points at the parse's colour table and its cell and paragraph
    // counters, so the bounds count over all flows together and the builders must not outlive this
    // parse.
    auto& slot = builders_[flow];
    if (!slot) {
        slot = std::make_unique<Builder>(limits_);
        slot->colors = &colors_;
        slot->tableCells = &tableCells_;
        slot->paragraphs = &paragraphs_;
    }
    return *slot;
}

// The builder of the flow the current group writes to, which is the body unless a header or footer
// group is open.
RtfParse::Builder& RtfParse::builder()
{
    return builderFor(st_.flow);
}

// A charset of 255 or 254 decodes bytes above 0x7F as code page 437; any other charset, and a font
// number the table never named, use the document's code page set by \ansi, \pc and the like.
CodePage RtfParse::codePageOfFont(int font) const
{
    const auto it = fonts_.find(font);
    if (it != fonts_.end()) {
        if (it->second.charset == 255 || it->second.charset == 254)
            return CodePage::Dos437;
        if (it->second.charset == 0 || it->second.charset == 1)
            return docCodePage_;
    }
    return docCodePage_;
}

QTextCharFormat RtfParse::charFormat(const CharState& c) const
{
    QTextCharFormat f;
    // A negative font means no \f was given in this state, so the \deff font applies; a font
    // without a name leaves the family unset.
    const int font = c.font >= 0 ? c.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && !it->second.name.isEmpty())
        setFamily(f, it->second.name);
    // Sizes are kept in half points: \fs24 gives 12 pt.
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    // Colour index 0, indexes past the table and entries the table gave without components
    // (invalid colours) all leave the colour unset.
    if (c.fg > 0 && c.fg < colors_.size() && colors_[c.fg].isValid())
        f.setForeground(colors_[c.fg]);
    if (c.bg > 0 && c.bg < colors_.size() && colors_[c.bg].isValid())
        f.setBackground(colors_[c.bg]);
    if (c.vpos == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vpos == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Builds the paragraph format from the state as it stands at the word that ends the paragraph, so
// words given anywhere inside the paragraph count.
QTextBlockFormat RtfParse::blockFormat(const ParaState& p) const
{
    ParaAttributes a;
    a.alignment = p.align;
    // \sl0 is the default spacing. With \slmult the value is a share of 240: \sl360\slmult1 gives
    // 150 percent, clamped to 10..1000. Without it a negative value means exactly -sl twips and a
    // positive one at least sl, both capped at MaxLength.
    if (p.sl == 0)
        a.lineSpacing = LineSpacing{};
    else if (p.slmult)
        a.lineSpacing = LineSpacing{LineSpacing::Proportional, std::clamp(qRound(p.sl * 100 / 240.0), 10, 1000)};
    else if (p.sl < 0)
        a.lineSpacing = LineSpacing{LineSpacing::Exactly, std::min(-p.sl, MaxLength)};
    else
        a.lineSpacing = LineSpacing{LineSpacing::AtLeast, std::min(p.sl, MaxLength)};
    a.leftIndent = p.li;
    a.rightIndent = p.ri;
    a.firstIndent = p.fi;
    // Negative space before or after is read as none.
    a.spaceBefore = std::max(0, p.sb);
    a.spaceAfter = std::max(0, p.sa);
    QList<TabStop> tabs = p.tabs;
    // \tx words may come in any order; the stops are handed on sorted by position.
    std::sort(tabs.begin(), tabs.end(), [](const TabStop& x, const TabStop& y) { return x.position < y.position; });
    a.tabs = tabs;
    a.keepTogether = p.keep;
    a.keepWithNext = p.keepn;
    a.pageBreakBefore = p.pagebb;
    // A frame is written only when some side or the tab lines are on; double or single lines
    // follow \brdrdb, and without \brdrbtw the boxes of neighbouring paragraphs join.
    int bits = p.borderSides | (p.tabLines ? frame::TabLines : 0);
    if (bits) {
        bits |= p.borderDouble ? frame::DoubleLines : frame::SingleLines;
        if (!p.borderBetween)
            bits |= frame::Connected;
        a.frameBits = bits;
        // Without \brdrw the width is 20; the width is kept to 1..255 and the distance to 0..1440.
        a.frameWidth = std::clamp(p.borderWidth > 0 ? p.borderWidth : 20, 1, 255);
        a.frameDistance = std::clamp(p.borderSpace, 0, 1440);
    }
    QTextBlockFormat f;
    applyParaAttributes(f, a);
    return f;
}

// Searches from the innermost field out for one whose result is being read and which has an id. A
// field nested in another's result never gets an id, so its text is found as the outer field's.
int RtfParse::activeFieldId() const
{
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (it->inResult && it->id)
            return it->id;
    }
    return 0;
}

// Hands the collected text to the builder as one run. Only a run whose format or field differs
// from the run flushed before counts toward maxFormatRuns, so text split by groups of the same
// format costs nothing; over the bound the text is dropped and the read fails.
void RtfParse::flushRun()
{
    if (runText_.isEmpty())
        return;
    // A piece of text in a format other than the one before costs reading and laying out:
    // their number is bounded.
    const bool newFormat = formatRuns_ == 0 || runChar_ != lastRunChar_ || runField_ != lastRunField_;
    lastRunChar_ = runChar_;
    lastRunField_ = runField_;
    if (newFormat && ++formatRuns_ > limits_.maxFormatRuns) {
        fail(QStringLiteral("Der Text ist zu aufwendig gestaltet: er hätte mehr als %1 Formatwechsel.")
                 .arg(limits_.maxFormatRuns));
        runText_.clear();
        return;
    }
    // The run goes to the flow it began in, which may differ from the current one once a group has
    // changed st_.
    Builder& b = builderFor(runFlow_);
    Run r;
    r.kind = Run::Text;
    r.text = runText_;
    r.format = charFormat(runChar_);
    // Each run of a field carries the field's id, and its instruction when the instruction was
    // plain text rather than the stored id mark.
    if (runField_) {
        r.format.setProperty(prop::FieldId, runField_);
        for (const Field& f : fields_) {
            if (f.id == runField_ && !f.format.stringProperty(prop::FieldInstruction).isEmpty())
                r.format.setProperty(prop::FieldInstruction, f.format.stringProperty(prop::FieldInstruction));
        }
    }
    b.current.runs.push_back(std::move(r));
    runText_.clear();
}

// Collects a character of visible text; text in any other destination is dropped here.
void RtfParse::text(QChar c)
{
    if (st_.dest != Dest::Normal)
        return;
    const int field = activeFieldId();
    // A change of character state, field or flow closes the run so far: each run has one format.
    if (!runText_.isEmpty() && (runChar_ != st_.chr || runField_ != field || runFlow_ != st_.flow))
        flushRun();
    if (runText_.isEmpty()) {
        runChar_ = st_.chr;
        runField_ = field;
        runFlow_ = st_.flow;
        // Only ending a paragraph sets it again, and that ends the run first.
        builderFor(st_.flow).lastEndedByPar = false;
    }
    runText_ += c;
    ++textChars_;
    // Text after \page makes a following \par a real paragraph end again.
    swallowPar_ = false;
    // Every open field whose result is being read counts the character, so finishField can tell a
    // field that showed nothing.
    for (Field& f : fields_) {
        if (f.inResult)
            ++f.chars;
    }
}

namespace {

// The value of a hex digit, -1 for any other byte; -2 for the bytes that end the digits.
const std::array<signed char, 256>& hexWert()
{
    // Built once: the digits 0-9, a-f and A-F map to 0..15; backslash and both braces map to -2 so
    // pictHex stops before them and leaves them to the tokenizer.
    static const std::array<signed char, 256> wert = [] {
        std::array<signed char, 256> w{};
        w.fill(-1);
        for (int c = 0; c < 10; ++c)
            w['0' + c] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c)
            w['a' + c] = w['A' + c] = static_cast<signed char>(10 + c);
        w['\\'] = w['{'] = w['}'] = -2;
        return w;
    }();
    return wert;
}

// The byte two hex digits side by side make, by the two bytes as they lie in memory; -1 for a
// pair that is not two digits.
const std::array<qint16, 65536>& hexPaar()
{
    // A table of 65536 entries built once from hexWert. The key is the two bytes copied into a
    // quint16 by memcpy, as pictHex does when looking up, so byte order does not matter: the bytes
    // '3','f' give 0x3F, and a pair with any non-digit gives -1.
    static const std::array<qint16, 65536> paar = [] {
        std::array<qint16, 65536> t{};
        t.fill(-1);
        const auto& wert = hexWert();
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                if (wert[size_t(a)] < 0 || wert[size_t(b)] < 0)
                    continue;
                const char zwei[2] = {char(a), char(b)};
                quint16 k;
                std::memcpy(&k, zwei, 2);
                t[k] = qint16((wert[size_t(a)] << 4) | wert[size_t(b)]);
            }
        }
        return t;
    }();
    return paar;
}

// Bytes decoded before they are handed to pictBytes in one piece.
constexpr qsizetype PictBlock = 16 * 1024;

} // namespace

// Decodes hex digits of the innermost picture straight from the input and returns how many input
// bytes it used. It returns 0 when there is no picture or it is already over the bound, and it
// stops before a backslash or brace. Bytes that are not digits, such as line breaks, are passed
// over, and an odd digit waits in p.hexHigh for the next call.
qsizetype RtfParse::pictHex(const char* bytes, qsizetype n)
{
    if (picts_.empty() || picts_.back().tooBig)
        return 0;
    Pict& p = picts_.back();
    const auto& wert = hexWert();
    const auto& paar = hexPaar();
    // A picture's data comes in megabytes of digits, read here in one pass (not searched for
    // their end first), a block of bytes at a time.
    if (pictBlock_.isEmpty())
        pictBlock_.resize(PictBlock);
    char* const block = pictBlock_.data();
    int high = p.hexHigh;
    qsizetype i = 0;
    bool ended = false;
    while (i < n && !ended) {
        qsizetype k = 0;
        while (k < PictBlock && i < n) {
            if (high < 0) {
                // Two digits side by side, the usual case, make a byte at once.
                const qsizetype pairs = std::min((n - i) / 2, PictBlock - k);
                const char* s = bytes + i;
                qsizetype j = 0;
                for (; j < pairs; ++j) {
                    quint16 zwei;
                    std::memcpy(&zwei, s + 2 * j, 2);
                    const int v = paar[zwei];
                    if (v < 0)
                        break;
                    block[k + j] = char(v);
                }
                k += j;
                i += 2 * j;
                // A full block, or input used up, is handed on before going further.
                if (k == PictBlock || i == n)
                    break;
            }
            // The slow path takes one byte: a digit after a line break, a lone digit at the end of
            // the input or a byte that is not a digit. After it the loop tries whole pairs again.
            const int v = wert[static_cast<unsigned char>(bytes[i])];
            if (v == -2) {
                ended = true;
                break;
            }
            ++i;
            if (v < 0)
                continue;
            if (high < 0) {
                high = v;
                continue;
            }
            block[k++] = char((high << 4) | v);
            high = -1;
        }
        // Over the bound the picture is left out; its remaining digits are passed over.
        if (k > 0 && !pictBytes(p, block, k))
            return i;
    }
    // The half byte is kept, so a pair split across calls, e.g. by the end of the buffered input,
    // still makes one byte.
    p.hexHigh = high;
    return i;
}

// Adds decoded bytes to a picture and returns false once it goes over maxImageBytes; the bound
// counts bytes held in data and bytes matched against known alike.
bool RtfParse::pictBytes(Pict& p, const char* bytes, qsizetype n)
{
    if (p.data.size() + p.same + n > limits_.maxImageBytes) {
        p.tooBig = true;
        p.data.clear();
        p.known.clear();
        p.same = 0;
        return false;
    }
    // A picture large by now gets room for all it may still have, once: grown piece by piece,
    // its megabytes would be copied again and again. A small one grows as any array does (room
    // for the rest of the file, for each of thousands of tiny pictures, would cost more).
    constexpr qsizetype Gross = 4 * PictBlock;
    // Room to reserve once data reaches Gross (64 KiB): up to the larger of this piece and
    // pictRoom_ more (what the input can still hold, which run sets), never more than
    // maxImageBytes.
    const auto platz = [&](qsizetype schon) {
        if (schon + n < Gross)
            return schon + n;
        return qsizetype(std::min<qint64>(limits_.maxImageBytes, schon + std::max(n, pictRoom_)));
    };
    // p.known holds the bytes of the picture decoded before. While the new bytes repeat it, only
    // the count of matching bytes grows and nothing is copied.
    if (!p.known.isEmpty()) {
        if (p.same + n <= p.known.size() && std::memcmp(p.known.constData() + p.same, bytes, size_t(n)) == 0) {
            p.same += n;
            return true;
        }
        // At the first byte that differs, the matching part is copied into data and the comparing
        // stops for this picture.
        const QByteArray known = std::exchange(p.known, QByteArray());
        p.data.reserve(platz(p.same));
        p.data.append(known.constData(), std::exchange(p.same, 0));
    } else if (p.data.capacity() - p.data.size() < n && p.data.size() + n >= Gross) {
        p.data.reserve(platz(p.data.size()));
    }
    p.data.append(bytes, n);
    return true;
}

// Binary data outside a picture, or of a picture over the bound, is dropped.
void RtfParse::pictBinary(const char* bytes, qsizetype n)
{
    // Binary data belongs to a picture or is skipped.
    if (st_.dest != Dest::Pict || picts_.empty() || picts_.back().tooBig)
        return;
    pictBytes(picts_.back(), bytes, n);
}

// Gives a byte of text to the destination being read; destinations not named here drop it.
void RtfParse::textByte(unsigned char b)
{
    switch (st_.dest) {
    case Dest::Normal: {
        // ASCII bytes other than the tab and the printable ones are dropped, as are the line
        // breaks in the file.
        if (b < 0x80) {
            if (b == '\t')
                text(QChar(u'\t'));
            else if (b >= 0x20)
                text(QChar(b));
            return;
        }
        // Bytes above 0x7F are decoded in the code page of the current font, or of \deff's font
        // when none is set.
        const CodePage cp = codePageOfFont(st_.chr.font >= 0 ? st_.chr.font : defaultFont_);
        text(cp == CodePage::Dos437 ? codepage::fromCp437(b) : codepage::fromCp1252(b));
        return;
    }
    case Dest::FontTable:
        // A semicolon ends the name of the entry opened by \f; names are cut at 128 characters.
        if (b == ';') {
            if (fontEntry_ >= 0) {
                fonts_[fontEntry_].name = fontName_.trimmed();
                fontName_.clear();
            }
        } else if (b >= 0x20 && fontName_.size() < 128) {
            fontName_ += codepage::fromCp1252(b);
        }
        return;
    case Dest::ColorTable:
        // A semicolon ends an entry. An entry without any component (as the empty first one
        // usually is) becomes an invalid colour; a missing component among given ones counts as 0.
        // Entries past 4096 are dropped, and the components are reset for the next entry.
        if (b == ';') {
            if (colors_.size() < 4096) {
                if (red_ < 0 && green_ < 0 && blue_ < 0)
                    colors_.append(QColor());
                else
                    colors_.append(QColor(std::clamp(red_, 0, 255), std::clamp(green_, 0, 255), std::clamp(blue_, 0, 255)));
            }
            red_ = green_ = blue_ = -1;
        }
        return;
    case Dest::FieldInst:
        if (!fields_.empty() && fields_.back().instruction.size() < 4096 && b >= 0x20)
            fields_.back().instruction += codepage::fromCp1252(b);
        else if (fields_.size() > 1 && b >= 0x20) {
            // instruction of a nested field: part of the outer instruction text
        }
        return;
    case Dest::Pict:
        // A digit that reaches here alone goes through the same decoder, so a half byte waiting in
        // the picture carries on.
        pictHex(reinterpret_cast<const char*>(&b), 1);
        return;
    case Dest::ShapePropName:
        // Shape property names and values, and the user property names and values below, are kept
        // to 64 characters.
        if (!shapes_.empty() && shapes_.back().propName.size() < 64 && b >= 0x20)
            shapes_.back().propName += QChar(b);
        return;
    case Dest::ShapePropValue:
        if (!shapes_.empty() && shapes_.back().propValue.size() < 64 && b >= 0x20)
            shapes_.back().propValue += QChar(b);
        return;
    case Dest::PropName:
        if (propName_.size() < 64 && b >= 0x20)
            propName_ += QChar(b);
        return;
    case Dest::StaticVal:
        if (propValue_.size() < 64 && b >= 0x20)
            propValue_ += QChar(b);
        return;
    default:
        return;
    }
}

// Ends the paragraph being built. The paragraph bound is checked first and marks the failure as
// one of size; then the layout estimate over table cells and paragraphs.
void RtfParse::endParagraph(bool cell)
{
    if (++paragraphs_ > limits_.maxParagraphs) {
        const Result r = tooManyParagraphs(limits_.maxParagraphs);
        fail(r.error);
        sizeBound_ = true;
        return;
    }
    if (beyondLayoutWork(tableCells_, paragraphs_)) {
        fail(tooCostly().error);
        return;
    }
    flushRun();
    Builder& b = builder();
    b.current.block = blockFormat(st_.para);
    b.current.mark = charFormat(st_.chr);
    // A break from \page or \sect is put on the paragraph ended after it, as a page break before
    // it.
    if (pageBreakPending_) {
        b.current.block.setProperty(prop::PageBreakBefore, true);
        pageBreakPending_ = false;
    }
    Para p = std::move(b.current);
    b.current = Para{};
    // The second argument is true for a paragraph inside a table cell that does not end the cell;
    // \cell passes cell as true instead.
    if (!b.addParagraph(std::move(p), st_.para.intbl && !cell ? true : false, cell))
        fail(b.error);
    b.lastEndedByPar = true;
}

// Places an image as a character in the current paragraph, in the field whose result is being
// read, if any; as content it stops a following \par from being swallowed.
void RtfParse::addImageRun(const QString& name, double w, double h)
{
    flushRun();
    Run r;
    r.kind = Run::Image;
    r.image = name;
    r.width = w;
    r.height = h;
    r.format = charFormat(st_.chr);
    if (const int field = activeFieldId())
        r.format.setProperty(prop::FieldId, field);
    Builder& b = builder();
    b.current.runs.push_back(std::move(r));
    b.lastEndedByPar = false;
    swallowPar_ = false;
}

// Reports a picture that cannot be shown, naming its ordinal number (pictures_, counted in
// finishPict), its format and the reason.
void RtfParse::pictureNotDrawn(const Pict& p, const QString& why)
{
    const QString art = p.type == Pict::Png ? QStringLiteral("PNG")
                        : p.type == Pict::Jpeg ? QStringLiteral("JPEG")
                        : p.type == Pict::Dib  ? QStringLiteral("Bitmap")
                                               : QStringLiteral("Grafik");
    fail(QStringLiteral("Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das %1. Bild, %2): %3")
             .arg(pictures_)
             .arg(art, why));
}

void RtfParse::finishPict(Pict& p)
{
    // Every picture finished counts toward the number in the messages, even one left out.
    ++pictures_;
    // Bytes the same as a picture's read before, to their end, are that picture's.
    if (!p.known.isEmpty() && !p.tooBig)
        p.data = p.same == p.known.size() ? p.known : p.known.left(p.same);
    else if (p.data.capacity() > p.data.size())
        p.data.squeeze(); // the room made for the rest of the file
    // A picture whose bytes matched the one before to its end takes that one's data: the whole
    // when all bytes matched, else the matched start.
    p.known.clear();
    if (p.tooBig) {
        constexpr qint64 MB = 1024 * 1024;
        const qint64 grenze = limits_.maxImageBytes;
        pictureNotDrawn(p, QStringLiteral("es ist größer als die %1, die ein Bild haben darf.")
                               .arg(grenze >= MB ? QStringLiteral("%1 MB").arg(grenze / MB)
                                                 : QStringLiteral("%1 Bytes").arg(grenze)));
        return;
    }
    // No bytes read: nothing is added and nothing fails.
    if (p.data.isEmpty())
        return; // a picture without data shows nothing and holds nothing
    QByteArray bytes;
    switch (p.type) {
    case Pict::Png:
    case Pict::Jpeg:
        bytes = p.data;
        break;
    case Pict::Dib:
        // A device-independent bitmap is turned into a BMP file first; an empty result counts as
        // damaged.
        bytes = bmpFromDib(p.data);
        break;
    default:
        // Metafiles (WMF, EMF) and the like: the program draws PNG, JPEG and bitmaps.
        pictureNotDrawn(p, QStringLiteral("sein Format zeigt das Programm nicht; es zeigt PNG, JPEG und Bitmaps."));
        return;
    }
    if (bytes.isEmpty()) {
        pictureNotDrawn(p, QStringLiteral("es ist beschädigt."));
        return;
    }
    // Each image is decoded here, some 20 microseconds even for a tiny one; a card holds a
    // few (a logo, a signature).
    constexpr int MaxImages = 2'000;
    // The count and the total bytes are bounded over all images of the document, after the single
    // picture was checked in pictBytes.
    if (++images_ > MaxImages) {
        fail(QStringLiteral("Das RTF-Dokument hat zu viele Bilder: mehr als %1.").arg(MaxImages));
        return;
    }
    imageBytes_ += bytes.size();
    if (imageBytes_ > limits_.maxAllImageBytes) {
        fail(QStringLiteral("Die Bilder des RTF-Dokuments sind zu groß."));
        return;
    }
    // Placed at a size the file gives, the picture is decoded with the dots it prints with
    // there; else its size is its natural one, which needs it whole.
    const auto placed = [&p](QSize natural) {
        // The goal size when given, else the natural one, times the scale percent (1..1000):
        // \picwgoal1440 with \picscalex50 gives 720. Both sides end up within 1..MaxLength.
        const double w = p.goalW > 0 ? p.goalW : natural.width();
        const double h = p.goalH > 0 ? p.goalH : natural.height();
        return QSizeF(std::clamp(w * std::clamp(p.scaleX, 1, 1000) / 100.0, 1.0, double(MaxLength)),
                      std::clamp(h * std::clamp(p.scaleY, 1, 1000) / 100.0, 1.0, double(MaxLength)));
    };
    // With both goals known the size is known before decoding, and it is passed so the image is
    // decoded at that size.
    const QSizeF given = p.goalW > 0 && p.goalH > 0 ? placed({}) : QSizeF();
    QString why;
    auto image = decodeImage(bytes, ImageLimits{limits_.maxImageBytes, limits_.maxImagePixels}, &why, given);
    if (!image) {
        pictureNotDrawn(p, why);
        return;
    }
    const QSizeF size = given.isValid() ? given : placed(image->natural);
    const double w = size.width(), h = size.height();
    // The decoded image is stored once in the document's context; the name is what runs and shapes
    // refer to.
    const QString name = doc_.body().context()->addImage(std::move(*image));
    // A picture given as a shape's "pib" property becomes that shape's image; finishShape places
    // it.
    if (!shapes_.empty() && shapes_.back().propName == QLatin1String("pib")) {
        shapes_.back().image = name;
        shapes_.back().imageW = qRound(w);
        shapes_.back().imageH = qRound(h);
        return;
    }
    addImageRun(name, w, h);
}

// Places a shape's image when its group closes. A shape without an image adds nothing.
void RtfParse::finishShape(Shape& s)
{
    if (s.image.isEmpty())
        return;
    int w = s.right - s.left;
    int h = s.bottom - s.top;
    // A shape without a usable rectangle takes the picture's own size.
    if (w <= 0 || h <= 0) {
        w = s.imageW;
        h = s.imageH;
    }
    // A header or footer has no anchored images, so the shape's image becomes a character there.
    if (st_.flow != 0) { // in a header or footer: as a character
        addImageRun(s.image, w, h);
        return;
    }
    flushRun();
    PendingFixed f;
    f.name = s.image;
    // Positions relative to the margin get the document's left or top margin added; the image is
    // kept with the paragraph being built.
    f.x = s.left + (s.relMarginX ? doc_.RandLinks() : 0);
    f.y = s.top + (s.relMarginY ? doc_.RandOben() : 0);
    f.width = w;
    f.height = h;
    builder().current.fixed.push_back(f);
}

// A field with an id whose result showed no character leaves an empty-field run, so the field and
// its instruction survive; fields without an id add nothing.
void RtfParse::finishField(Field& f)
{
    if (f.id && f.chars == 0) {
        flushRun();
        Run r;
        r.kind = Run::EmptyField;
        r.fieldId = f.id;
        r.format = charFormat(st_.chr);
        r.format.setProperty(prop::FieldId, f.id);
        const QString instruction = f.format.stringProperty(prop::FieldInstruction);
        if (!instruction.isEmpty())
            r.format.setProperty(prop::FieldInstruction, instruction);
        builder().current.runs.push_back(std::move(r));
        builder().lastEndedByPar = false;
    }
}

// ------------------------------------------------------------------------- groups

void RtfParse::pushGroup()
{
    flushRun();
    stack_.push_back(st_);
    ++depth_;
    skipFallback_ = 0;
    // The depth is checked after the push; the failure ends the main loop at its next turn.
    if (depth_ > limits_.maxGroupDepth)
        fail(QStringLiteral("Das RTF-Dokument ist zu tief verschachtelt."));
}

bool RtfParse::popGroup()
{
    flushRun();
    skipFallback_ = 0;
    // A closing brace with nothing open is refused.
    if (stack_.empty())
        return false;
    // Whatever began in this group ends with it.
    while (!picts_.empty() && picts_.back().groupDepth >= depth_) {
        Pict p = std::move(picts_.back());
        picts_.pop_back();
        finishPict(p);
    }
    if (!fields_.empty() && fields_.back().inResult && fields_.back().groupDepth == depth_ - 1) {
        // the result group of the innermost field closes: nothing to do until the field ends
    }
    // Fields and shapes begun at this depth or deeper end with the group, innermost first, after
    // the pictures, so a shape's picture is already on the shape when the shape is finished.
    while (!fields_.empty() && fields_.back().groupDepth >= depth_) {
        Field f = std::move(fields_.back());
        fields_.pop_back();
        finishField(f);
    }
    while (!shapes_.empty() && shapes_.back().groupDepth >= depth_) {
        Shape s = std::move(shapes_.back());
        shapes_.pop_back();
        finishShape(s);
    }
    // A user property ends when its value group closes into a group that is not one.
    if (st_.dest == Dest::StaticVal && !stack_.empty() && stack_.back().dest != Dest::StaticVal) {
        // The number after the 13 letters of "VeltoAttribut" names a document attribute; only
        // 6..999 are taken, so the attributes 0..5 that \paperw, \paperh and the margin words set
        // cannot be changed this way.
        if (propName_.startsWith(QLatin1String("VeltoAttribut"))) {
            bool ok1 = false, ok2 = false;
            const int index = propName_.mid(13).toInt(&ok1);
            const int value = propValue_.trimmed().toInt(&ok2);
            if (ok1 && ok2 && index > 5 && index < 1000)
                doc_.setDokumentAttribut(index, value);
        }
        propValue_.clear();
    }
    // A posrelh or posrelv value of 0 makes the shape's position relative to the margin; any other
    // value to the page.
    if (st_.dest == Dest::ShapePropValue && !shapes_.empty()) {
        Shape& s = shapes_.back();
        if (s.propName == QLatin1String("posrelh"))
            s.relMarginX = s.propValue.trimmed() == QLatin1String("0");
        else if (s.propName == QLatin1String("posrelv"))
            s.relMarginY = s.propValue.trimmed() == QLatin1String("0");
    }
    // Closing into a group of another flow ends the header or footer, with the state as it stands
    // before it is restored.
    if (st_.flow != 0 && stack_.back().flow != st_.flow) {
        // The end of a header or footer group ends its text.
        Builder& b = builderFor(st_.flow);
        b.current.block = blockFormat(st_.para);
        b.current.mark = charFormat(st_.chr);
        if (!b.finish())
            fail(b.error);
    }
    // Leaving the group that opened an object ends the object.
    if (depth_ == objectDepth_)
        objectDepth_ = 0;
    st_ = stack_.back();
    stack_.pop_back();
    --depth_;
    return true;
}

// ------------------------------------------------------------------------- control words

void RtfParse::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        textByte(static_cast<unsigned char>(c));
        return;
    case '~':
        // \~ gives a no-break space, \- a soft hyphen and \_ a non-breaking hyphen.
        text(QChar(0x00A0));
        return;
    case '-':
        text(QChar(SoftHyphen));
        return;
    case '_':
        text(QChar(0x2011));
        return;
    // A backslash before a line break reads as \par.
    case '\n':
    case '\r': {
        static const QByteArray par("par");
        controlWord(ControlWord{par, 0, 0, true}, false);
        return;
    }
    // The next control word is a destination even if it is unknown; the main loop clears this
    // after any other symbol or word.
    case '*':
        nextIsDestination_ = true;
        return;
    case '\t':
        text(QChar(u'\t'));
        return;
    default:
        return;
    }
}

// Destinations are looked up first, then the words of the destination being read, then the content
// words of text.
void RtfParse::controlWord(const ControlWord& w, bool starred)
{
    const WordTable& destinations = destinationWords();
    const auto destination = destinations.find(w.key());
    // Inside a skipped group or an object every word is ignored, except \result inside an object,
    // which shows the object's result.
    const bool skipping = st_.dest == Dest::Skip || st_.dest == Dest::Object;
    if (starred || destination != destinations.end()) {
        if (skipping && !(st_.dest == Dest::Object && w.name == "result"))
            return;
        // A destination starts a new run, so text before it keeps its format.
        flushRun();
        if (destination != destinations.end()) {
            destination->second(*this, w);
        } else if (w.name == "vltabrahmen") {
            // The group ends right away; the paragraph it describes is the enclosing one.
            if (!stack_.empty())
                stack_.back().para.tabLines = true;
            // stack_.back() is the state restored when this group closes, so setting tabLines
            // there marks the paragraph around the group.
            st_.dest = Dest::Skip;
        } else {
            // Every unknown destination marked with \* is skipped.
            st_.dest = Dest::Skip;
        }
        return;
    }
    if (skipping)
        return;

    // In these destinations only their own words count; in the remaining ones every word is
    // ignored.
    switch (st_.dest) {
    case Dest::FontTable:
        fontTableWord(w);
        return;
    case Dest::ColorTable:
        colorTableWord(w);
        return;
    case Dest::Pict:
        pictWord(w);
        return;
    case Dest::ShapeInst:
        shapeWord(w);
        return;
    case Dest::FieldInst:
        fieldInstructionWord(w);
        return;
    case Dest::Normal:
        break;
    default:
        return;
    }

    // The prefix matches come after the table, so words such as \brdrt, \brdrw and \brdrcf find
    // their own handlers; any other word starting with "brdr" is a border style.
    const WordTable& words = contentWords();
    if (const auto it = words.find(w.key()); it != words.end())
        it->second(*this, w);
    else if (w.name.startsWith("trbrdr"))
        tableBorderWord();
    else if (w.name.startsWith("brdr"))
        borderStyleWord(w);
}

// ---- destinations

const RtfParse::WordTable& RtfParse::destinationWords()
{
    // Everything not handled here (style sheet, document information, linked files, object
    // data, footnotes, ...) is skipped with its group.
    static const auto skip = [](RtfParse& r, const ControlWord&) { r.st_.dest = Dest::Skip; };
    // Read only where text goes.
    static const auto onlyInText = [](RtfParse& r, const ControlWord&) {
        // \shppict, \pntext and \listtext are read only where text goes, so their content (a
        // picture, a list number) joins the text; anywhere else the group is skipped.
        if (r.st_.dest != Dest::Normal)
            r.st_.dest = Dest::Skip;
    };
    // The handlers set st_.dest of the group the word opens; popGroup restores the outer
    // destination.
    static const WordTable table = {
        {"fonttbl", [](RtfParse& r, const ControlWord&) { r.st_.dest = Dest::FontTable; }},
        {"colortbl", [](RtfParse& r, const ControlWord&) { r.st_.dest = Dest::ColorTable; }},
        {"pict", [](RtfParse& r, const ControlWord&) { r.startPict(); }},
        {"field", [](RtfParse& r, const ControlWord&) { r.startField(); }},
        {"fldinst",
         [](RtfParse& r, const ControlWord&) { r.st_.dest = r.fields_.empty() ? Dest::Skip : Dest::FieldInst; }},
        {"fldrslt", [](RtfParse& r, const ControlWord&) { r.startFieldResult(); }},
        {"header", [](RtfParse& r, const ControlWord&) { r.startHeaderFooter(kopffuss::Kopf); }},
        {"headerr", [](RtfParse& r, const ControlWord&) { r.startHeaderFooter(kopffuss::Kopf); }},
        {"footer", [](RtfParse& r, const ControlWord&) { r.startHeaderFooter(kopffuss::Fuss); }},
        {"footerr", [](RtfParse& r, const ControlWord&) { r.startHeaderFooter(kopffuss::Fuss); }},
        {"headerf", [](RtfParse& r, const ControlWord&) { r.startHeaderFooter(kopffuss::KopfErsteSeite); }},
        {"footerf", [](RtfParse& r, const ControlWord&) { r.startHeaderFooter(kopffuss::FussErsteSeite); }},
        {"shp", [](RtfParse& r, const ControlWord&) { r.startShape(); }},
        {"shpinst",
         [](RtfParse& r, const ControlWord&) { r.st_.dest = r.shapes_.empty() ? Dest::Skip : Dest::ShapeInst; }},
        {"sp",
         [](RtfParse& r, const ControlWord&) {
             // Each \sp starts a new property of the innermost shape.
             if (r.st_.dest != Dest::ShapeInst) {
                 r.st_.dest = Dest::Skip;
                 return;
             }
             r.shapes_.back().propName.clear();
             r.shapes_.back().propValue.clear();
         }},
        {"sn",
         [](RtfParse& r, const ControlWord&) {
             r.st_.dest = r.st_.dest == Dest::ShapeInst && !r.shapes_.empty() ? Dest::ShapePropName : Dest::Skip;
         }},
        {"sv",
         [](RtfParse& r, const ControlWord&) {
             r.st_.dest = r.st_.dest == Dest::ShapeInst && !r.shapes_.empty() ? Dest::ShapePropValue : Dest::Skip;
         }},
        {"shprslt",
         [](RtfParse& r, const ControlWord&) {
             // The stored result stands in for a shape we do not show as a picture.
             const bool picture = !r.shapes_.empty() && !r.shapes_.back().image.isEmpty();
             // A shape given as a picture skips its stored result; a shape without a picture shows
             // the result as text, and a result outside any shape is skipped.
             r.st_.dest = picture || r.shapes_.empty() ? Dest::Skip : Dest::Normal;
         }},
        {"shppict", onlyInText},
        {"pntext", onlyInText},
        {"listtext", onlyInText},
        {"object",
         [](RtfParse& r, const ControlWord&) {
             // objectDepth_ notes the group that opened the object; popGroup clears it when that
             // group closes.
             r.st_.dest = Dest::Object;
             r.objectDepth_ = r.depth_;
         }},
        {"result",
         [](RtfParse& r, const ControlWord&) { r.st_.dest = r.st_.dest == Dest::Object ? Dest::Normal : Dest::Skip; }},
        {"userprops", [](RtfParse& r, const ControlWord&) { r.st_.dest = Dest::UserProps; }},
        {"propname",
         [](RtfParse& r, const ControlWord&) {
             r.st_.dest = r.st_.dest == Dest::UserProps ? Dest::PropName : Dest::Skip;
             r.propName_.clear();
         }},
        {"staticval",
         [](RtfParse& r, const ControlWord&) {
             r.st_.dest = r.st_.dest == Dest::UserProps ? Dest::StaticVal : Dest::Skip;
             r.propValue_.clear();
         }},
        {"stylesheet", skip}, {"info", skip}, {"headerl", skip}, {"footerl", skip}, {"shptxt", skip},
        {"nonshppict", skip}, {"objdata", skip}, {"footnote", skip}, {"annotation", skip}, {"xe", skip},
        {"tc", skip}, {"txe", skip}, {"rxe", skip}, {"pn", skip}, {"nonesttables", skip}, {"bkmkstart", skip},
        {"bkmkend", skip}, {"template", skip}, {"filetbl", skip}, {"revtbl", skip}, {"listtable", skip},
        {"listoverridetable", skip},
    };
    return table;
}

void RtfParse::startPict()
{
    // Pictures are read in text and in a shape property value (the "pib" property); elsewhere they
    // are skipped.
    if (st_.dest != Dest::Normal && st_.dest != Dest::ShapePropValue) {
        st_.dest = Dest::Skip;
        return;
    }
    st_.dest = Dest::Pict;
    Pict p;
    p.groupDepth = depth_;
    // The bytes of the picture decoded before, so that a picture repeated in the file is compared
    // instead of stored again.
    p.known = lastDecodedPictureBytes();
    picts_.push_back(p);
}

void RtfParse::startField()
{
    if (st_.dest != Dest::Normal) {
        st_.dest = Dest::Skip;
        return;
    }
    // Fields nest at most 16 deep.
    if (fields_.size() >= 16) {
        fail(QStringLiteral("Das RTF-Dokument ist zu tief verschachtelt."));
        return;
    }
    Field f;
    f.groupDepth = depth_;
    fields_.push_back(f);
}

void RtfParse::startFieldResult()
{
    // A result inside an instruction, or without a field, is skipped.
    if (fields_.empty() || st_.dest == Dest::FieldInst) {
        st_.dest = Dest::Skip;
        return;
    }
    Field& f = fields_.back();
    st_.dest = Dest::Normal;
    // A further result group of the same field goes on in the field's result, with the id it has.
    if (f.resultStarted) {
        f.inResult = true;
        return;
    }
    f.resultStarted = true;
    f.inResult = true;
    // A field inside another field's result gets no id; its text counts as the outer field's.
    bool nested = false;
    for (size_t i = 0; i + 1 < fields_.size(); ++i)
        nested = nested || fields_[i].inResult;
    if (nested)
        return; // its text belongs to the outer field
    const QString instruction = f.instruction.simplified();
    const QString mark = QString::fromLatin1(MarkInstruction);
    int id = 0;
    // An instruction that is the id mark followed by a number reuses that id if it is 1..9999999
    // and not taken in this document; any other instruction is kept as the field's instruction.
    if (instruction.startsWith(mark)) {
        bool ok = false;
        const int stored = instruction.mid(mark.size()).trimmed().toInt(&ok);
        if (ok && stored > 0 && stored < 10000000 && !usedFieldIds_.count(stored))
            id = stored;
    } else if (!instruction.isEmpty()) {
        f.format.setProperty(prop::FieldInstruction, f.instruction.trimmed());
    }
    // Otherwise the next free id from the context is taken, passing over ids this read has already
    // given out.
    if (!id) {
        id = doc_.body().context()->nextFieldId;
        while (usedFieldIds_.count(id))
            ++id;
    }
    usedFieldIds_.insert(id);
    // The context's next id moves past the one taken, so later fields do not get it again.
    doc_.body().context()->nextFieldId = std::max(doc_.body().context()->nextFieldId, id + 1);
    f.id = id;
}

void RtfParse::startHeaderFooter(int kind)
{
    // A header or footer is read only from the body, in text, outside fields and once per kind; a
    // second one of a kind is skipped.
    if (st_.flow != 0 || headersSeen_.count(kind) || st_.dest != Dest::Normal || !fields_.empty()) {
        st_.dest = Dest::Skip;
        return;
    }
    headersSeen_.insert(kind);
    headerKinds_ |= kind;
    st_.flow = kind;
    // The builder is made now, so the part exists even if it holds no text.
    builderFor(kind);
}

void RtfParse::startShape()
{
    if (st_.dest != Dest::Normal) {
        st_.dest = Dest::Skip;
        return;
    }
    Shape s;
    s.groupDepth = depth_;
    shapes_.push_back(s);
}

// ---- words inside a destination

void RtfParse::fontTableWord(const ControlWord& w)
{
    // \f opens an entry whose name follows up to the semicolon; at most 4096 entries are made, and
    // \fcharset counts only for an entry that exists.
    if (w.name == "f") {
        fontEntry_ = w.n;
        fontName_.clear();
        if (fonts_.size() < 4096)
            fonts_[w.n];
    } else if (w.name == "fcharset" && fontEntry_ >= 0 && fonts_.count(fontEntry_)) {
        fonts_[fontEntry_].charset = w.n;
    }
}

void RtfParse::colorTableWord(const ControlWord& w)
{
    if (w.name == "red")
        red_ = w.n;
    else if (w.name == "green")
        green_ = w.n;
    else if (w.name == "blue")
        blue_ = w.n;
}

// Words of the innermost picture: the type words choose the decoder, and those naming a format the
// program does not draw make finishPict report it. Goal sizes are clamped to 0..MaxLength; the
// other values are kept as given.
void RtfParse::pictWord(const ControlWord& w)
{
    if (picts_.empty())
        return;
    Pict& p = picts_.back();
    using Set = void (*)(Pict&, int);
    static const std::unordered_map<std::string_view, Set> words = {
        {"pngblip", [](Pict& p, int) { p.type = Pict::Png; }},
        {"jpegblip", [](Pict& p, int) { p.type = Pict::Jpeg; }},
        {"dibitmap", [](Pict& p, int) { p.type = Pict::Dib; }},
        {"wbitmap", [](Pict& p, int) { p.type = Pict::Unsupported; }},
        {"wmetafile", [](Pict& p, int) { p.type = Pict::Unsupported; }},
        {"emfblip", [](Pict& p, int) { p.type = Pict::Unsupported; }},
        {"macpict", [](Pict& p, int) { p.type = Pict::Unsupported; }},
        {"pmmetafile", [](Pict& p, int) { p.type = Pict::Unsupported; }},
        {"picwgoal", [](Pict& p, int n) { p.goalW = std::clamp(n, 0, MaxLength); }},
        {"pichgoal", [](Pict& p, int n) { p.goalH = std::clamp(n, 0, MaxLength); }},
        {"picw", [](Pict& p, int n) { p.picW = n; }},
        {"pich", [](Pict& p, int n) { p.picH = n; }},
        {"picscalex", [](Pict& p, int n) { p.scaleX = n; }},
        {"picscaley", [](Pict& p, int n) { p.scaleY = n; }},
    };
    if (const auto it = words.find(w.key()); it != words.end())
        it->second(p, w.n);
}

// Shape coordinates are clamped from the full parameter, as shapeWord is given w.param.
void RtfParse::shapeWord(const ControlWord& w)
{
    if (shapes_.empty())
        return;
    Shape& s = shapes_.back();
    using Set = void (*)(Shape&, long long);
    static const std::unordered_map<std::string_view, Set> words = {
        {"shpleft", [](Shape& s, long long v) { s.left = clampLength(v); }},
        {"shptop", [](Shape& s, long long v) { s.top = clampLength(v); }},
        {"shpright", [](Shape& s, long long v) { s.right = clampLength(v); }},
        {"shpbottom", [](Shape& s, long long v) { s.bottom = clampLength(v); }},
        {"shpbxmargin", [](Shape& s, long long) { s.relMarginX = true; }},
        {"shpbymargin", [](Shape& s, long long) { s.relMarginY = true; }},
        {"shpbypara", [](Shape& s, long long) { s.relMarginY = true; }},
        {"shpbxpage", [](Shape& s, long long) { s.relMarginX = false; }},
        {"shpbypage", [](Shape& s, long long) { s.relMarginY = false; }},
    };
    if (const auto it = words.find(w.key()); it != words.end())
        it->second(s, w.param);
}

void RtfParse::fieldInstructionWord(const ControlWord& w)
{
    if (w.name != "u")
        return;
    if (!fields_.empty() && fields_.back().instruction.size() < 4096)
        fields_.back().instruction += QChar(char16_t(w.n & 0xFFFF));
    // The fallback characters that follow are skipped, so the character is not added twice.
    skipFallback_ = st_.uc;
}

// ---- words of the text: document, section, breaks, character and paragraph formats,
// borders, table rows and cells

const RtfParse::WordTable& RtfParse::contentWords()
{
    // Built once from the six groups of words, on the first word read in text.
    static const WordTable table = [] {
        WordTable t;
        addDocumentWords(t);
        addTextWords(t);
        addCharacterWords(t);
        addParagraphWords(t);
        addBorderWords(t);
        addTableWords(t);
        return t;
    }();
    return table;
}

// Document and section: code page, page, headers, Unicode, sections.
void RtfParse::addDocumentWords(WordTable& t)
{
    using R = RtfParse;
    using W = ControlWord;
    // \ansicpg with any code page, and \mac, read as 1252. The paper and margin words store
    // document attributes 0..5: paper width, height, then the left, top, right and bottom margins.
    t.insert({
        {"ansi", [](R& r, const W&) { r.docCodePage_ = CodePage::Ansi1252; }},
        {"ansicpg", [](R& r, const W&) { r.docCodePage_ = CodePage::Ansi1252; }},
        {"mac", [](R& r, const W&) { r.docCodePage_ = CodePage::Ansi1252; }},
        {"pc", [](R& r, const W&) { r.docCodePage_ = CodePage::Dos437; }},
        {"pca", [](R& r, const W&) { r.docCodePage_ = CodePage::Dos437; }},
        {"deff", [](R& r, const W& w) { r.defaultFont_ = w.n; }},
        {"paperw", [](R& r, const W& w) { r.paperValue(0, w.n); }},
        {"pgwsxn", [](R& r, const W& w) { r.paperValue(0, w.n); }},
        {"paperh", [](R& r, const W& w) { r.paperValue(1, w.n); }},
        {"pghsxn", [](R& r, const W& w) { r.paperValue(1, w.n); }},
        {"margl", [](R& r, const W& w) { r.pageValue(2, w.n, 0); }},
        {"marglsxn", [](R& r, const W& w) { r.pageValue(2, w.n, 0); }},
        {"margt", [](R& r, const W& w) { r.pageValue(3, w.n, 0); }},
        {"margtsxn", [](R& r, const W& w) { r.pageValue(3, w.n, 0); }},
        {"margr", [](R& r, const W& w) { r.pageValue(4, w.n, 0); }},
        {"margrsxn", [](R& r, const W& w) { r.pageValue(4, w.n, 0); }},
        {"margb", [](R& r, const W& w) { r.pageValue(5, w.n, 0); }},
        {"margbsxn", [](R& r, const W& w) { r.pageValue(5, w.n, 0); }},
        {"headery", [](R& r, const W& w) { r.doc_.setKopfFussAbstand(kopffuss::Kopf, std::clamp(w.n, 0, MaxLength)); }},
        {"footery", [](R& r, const W& w) { r.doc_.setKopfFussAbstand(kopffuss::Fuss, std::clamp(w.n, 0, MaxLength)); }},
        {"titlepg", [](R& r, const W& w) { r.titlePage_ = w.on; }},
        // A section starts with the default section formats: no different first page.
        {"sectd", [](R& r, const W&) { r.titlePage_ = false; }},
        {"deftab",
         [](R& r, const W& w) {
             if (w.n > 0)
                 r.doc_.setDefaultTab(std::min(w.n, MaxLength));
         }},
        {"uc", [](R& r, const W& w) { r.st_.uc = std::clamp(w.n, 0, 10); }},
        {"u",
         [](R& r, const W& w) {
             const char16_t u = char16_t(w.n & 0xFFFF);
             if (u >= 0x20 || u == u'\t')
                 r.text(QChar(u));
             r.skipFallback_ = r.st_.uc;
         }},
        {"sect",
         [](R& r, const W&) {
             // A section break ends the table before it: the paragraph it ends (its mark)
             // stands after the table, never in a row of it.
             r.st_.para.intbl = false;
             // The section's paragraph is ended outside any table, and the next paragraph starts a
             // new page unless \sbknone follows.
             r.endParagraph(false);
             r.pageBreakPending_ = true;
             r.pageBreakWritten_ = false;
             // The first section break fixes whether the document has a different first page, from
             // the \titlepg read before it.
             if (r.sections_++ == 0)
                 r.firstTitlePage_ = r.titlePage_;
         }},
        {"sbknone", [](R& r, const W&) { r.pageBreakPending_ = false; }},
    });
}

// Text and breaks.
void RtfParse::addTextWords(WordTable& t)
{
    using R = RtfParse;
    using W = ControlWord;
    // Nested table cells and rows are flattened: a nested cell becomes a tab and a nested row ends
    // the paragraph.
    t.insert({
        {"par", [](R& r, const W&) { r.paragraphWord(); }},
        {"page", [](R& r, const W&) { r.pageWord(); }},
        {"cell", [](R& r, const W&) { r.endParagraph(true); }},
        {"nestcell", [](R& r, const W&) { r.text(QChar(u'\t')); }},
        {"nestrow", [](R& r, const W&) { r.endParagraph(false); }},
        {"row", [](R& r, const W&) { r.rowWord(); }},
        {"line", [](R& r, const W&) { r.text(QChar(QChar::LineSeparator)); }},
        {"tab", [](R& r, const W&) { r.text(QChar(u'\t')); }},
        {"emdash", [](R& r, const W&) { r.text(QChar(0x2014)); }},
        {"endash", [](R& r, const W&) { r.text(QChar(0x2013)); }},
        {"emspace", [](R& r, const W&) { r.text(QChar(0x2003)); }},
        {"enspace", [](R& r, const W&) { r.text(QChar(0x2002)); }},
        {"qmspace", [](R& r, const W&) { r.text(QChar(0x2005)); }},
        {"bullet", [](R& r, const W&) { r.text(QChar(0x2022)); }},
        {"lquote", [](R& r, const W&) { r.text(QChar(0x2018)); }},
        {"rquote", [](R& r, const W&) { r.text(QChar(0x2019)); }},
        {"ldblquote", [](R& r, const W&) { r.text(QChar(0x201C)); }},
        {"rdblquote", [](R& r, const W&) { r.text(QChar(0x201D)); }},
    });
}

// Character formats.
void RtfParse::addCharacterWords(WordTable& t)
{
    using R = RtfParse;
    using W = ControlWord;
    t.insert({
        {"plain", [](R& r, const W&) { r.st_.chr = CharState{}; }},
        {"f", [](R& r, const W& w) { r.st_.chr.font = w.n; }},
        {"fs", [](R& r, const W& w) { r.st_.chr.halfPoints = std::clamp(w.n, 2, 3276); }},
        {"b", [](R& r, const W& w) { r.st_.chr.bold = w.on; }},
        {"i", [](R& r, const W& w) { r.st_.chr.italic = w.on; }},
        {"ul", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"uld", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"uldash", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"uldashd", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"uldashdd", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"uldb", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"ulth", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"ulw", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"ulwave", [](R& r, const W& w) { r.st_.chr.underline = w.on; }},
        {"ulnone", [](R& r, const W&) { r.st_.chr.underline = false; }},
        {"strike", [](R& r, const W& w) { r.st_.chr.strike = w.on; }},
        {"striked", [](R& r, const W& w) { r.st_.chr.strike = w.on; }},
        {"cf", [](R& r, const W& w) { r.st_.chr.fg = w.n; }},
        {"cb", [](R& r, const W& w) { r.st_.chr.bg = w.n; }},
        {"highlight", [](R& r, const W& w) { r.st_.chr.bg = w.n; }},
        {"chcbpat", [](R& r, const W& w) { r.st_.chr.bg = w.n; }},
        {"super", [](R& r, const W&) { r.st_.chr.vpos = 1; }},
        {"up",
         [](R& r, const W& w) {
             if (w.n > 0)
                 r.st_.chr.vpos = 1;
         }},
        {"sub", [](R& r, const W&) { r.st_.chr.vpos = 2; }},
        {"dn",
         [](R& r, const W& w) {
             if (w.n > 0)
                 r.st_.chr.vpos = 2;
         }},
        {"nosupersub", [](R& r, const W&) { r.st_.chr.vpos = 0; }},
    });
}

// Paragraph formats.
void RtfParse::addParagraphWords(WordTable& t)
{
    using R = RtfParse;
    using W = ControlWord;
    // \pard resets every paragraph word, table membership included.
    t.insert({
        {"pard", [](R& r, const W&) { r.st_.para = ParaState{}; }},
        {"ql", [](R& r, const W&) { r.st_.para.align = Alignment::Left; }},
        {"qr", [](R& r, const W&) { r.st_.para.align = Alignment::Right; }},
        {"qc", [](R& r, const W&) { r.st_.para.align = Alignment::Center; }},
        {"qj", [](R& r, const W&) { r.st_.para.align = Alignment::Justify; }},
        {"li", [](R& r, const W& w) { r.st_.para.li = clampLength(w.param); }},
        {"ri", [](R& r, const W& w) { r.st_.para.ri = clampLength(w.param); }},
        {"fi", [](R& r, const W& w) { r.st_.para.fi = clampLength(w.param); }},
        {"sb", [](R& r, const W& w) { r.st_.para.sb = clampLength(w.param); }},
        {"sa", [](R& r, const W& w) { r.st_.para.sa = clampLength(w.param); }},
        {"sl", [](R& r, const W& w) { r.st_.para.sl = clampLength(w.param); }},
        {"slmult", [](R& r, const W& w) { r.st_.para.slmult = w.on; }},
        {"tqr", [](R& r, const W&) { r.st_.para.tabKind = TabStop::Right; }},
        {"tqc", [](R& r, const W&) { r.st_.para.tabKind = TabStop::Center; }},
        {"tqdec", [](R& r, const W&) { r.st_.para.tabKind = TabStop::Decimal; }},
        {"tx",
         [](R& r, const W& w) {
             ParaState& pa = r.st_.para;
             // At most 64 stops per paragraph; a kind word such as \tqr counts only for the next
             // \tx, after which the kind is left again.
             if (pa.tabs.size() < 64)
                 pa.tabs.append(TabStop{std::clamp(w.n, 0, MaxLength), pa.tabKind});
             pa.tabKind = TabStop::Left;
         }},
        {"keep", [](R& r, const W& w) { r.st_.para.keep = w.on; }},
        {"keepn", [](R& r, const W& w) { r.st_.para.keepn = w.on; }},
        {"pagebb", [](R& r, const W& w) { r.st_.para.pagebb = w.on; }},
        {"intbl", [](R& r, const W& w) { r.st_.para.intbl = w.on; }},
        {"itap",
         [](R& r, const W& w) {
             // Any nesting level above 0 counts as in a table.
             r.st_.para.itap = w.n;
             r.st_.para.intbl = w.n > 0;
         }},
    });
}

// borders: the side words choose what the style words that follow describe
void RtfParse::addBorderWords(WordTable& t)
{
    using R = RtfParse;
    using W = ControlWord;
    // Side words choose what the width, colour and style words after them describe: the paragraph
    // sides, the space between paragraphs, or one side of the cell being defined (0 top, 1 left, 2
    // bottom, 3 right).
    t.insert({
        {"brdrt", [](R& r, const W&) { r.borderSideWord(frame::Top); }},
        {"brdrb", [](R& r, const W&) { r.borderSideWord(frame::Bottom); }},
        {"brdrl", [](R& r, const W&) { r.borderSideWord(frame::Left); }},
        {"brdrr", [](R& r, const W&) { r.borderSideWord(frame::Right); }},
        {"box", [](R& r, const W&) { r.borderSideWord(frame::Sides); }},
        {"brdrbtw", [](R& r, const W&) { r.borderSideWord(BetweenParagraphs); }},
        {"clbrdrt", [](R& r, const W&) { r.cellBorderSideWord(0); }},
        {"clbrdrl", [](R& r, const W&) { r.cellBorderSideWord(1); }},
        {"clbrdrb", [](R& r, const W&) { r.cellBorderSideWord(2); }},
        {"clbrdrr", [](R& r, const W&) { r.cellBorderSideWord(3); }},
        {"brdrw",
         [](R& r, const W& w) {
             // A cell side takes the width as given; a paragraph keeps the widest width of its
             // sides, and the space between paragraphs takes none.
             ParaState& pa = r.st_.para;
             CellDef& cell = r.builder().rowDef.pending;
             if (cell.borderTarget >= 0)
                 cell.borders[cell.borderTarget].width = std::clamp(w.n, 1, 255);
             else if (pa.borderTarget && pa.borderTarget != BetweenParagraphs)
                 pa.borderWidth = std::max(pa.borderWidth, std::clamp(w.n, 1, 255));
         }},
        {"brdrcf",
         [](R& r, const W& w) {
             CellDef& cell = r.builder().rowDef.pending;
             if (cell.borderTarget >= 0)
                 cell.borders[cell.borderTarget].color = w.n;
         }},
        {"brsp",
         [](R& r, const W& w) {
             ParaState& pa = r.st_.para;
             if (pa.borderTarget && pa.borderTarget != BetweenParagraphs)
                 pa.borderSpace = std::max(pa.borderSpace, std::clamp(w.n, 0, 1440));
         }},
    });
}

// Table rows and cells.
void RtfParse::addTableWords(WordTable& t)
{
    using R = RtfParse;
    using W = ControlWord;
    // The cell words collect in rowDef.pending until \cellx ends that cell's definition; \trowd
    // starts the row definition afresh.
    t.insert({
        {"trowd", [](R& r, const W&) { r.builder().rowDef = RowDef{}; }},
        {"trgaph", [](R& r, const W& w) { r.builder().rowDef.gap = std::clamp(w.n, 0, 1440); }},
        {"trleft",
         [](R& r, const W& w) {
             r.builder().rowDef.left = int(std::clamp<long long>(w.param, -MaxTableCoordinate, MaxTableCoordinate));
         }},
        {"trpaddt", [](R& r, const W& w) { r.builder().rowDef.padTop = std::clamp(w.n, 0, 1440); }},
        {"trpaddb", [](R& r, const W& w) { r.builder().rowDef.padBottom = std::clamp(w.n, 0, 1440); }},
        {"trpaddl", [](R& r, const W& w) { r.builder().rowDef.gap = std::clamp(w.n, 0, 1440); }},
        {"trpaddr", [](R& r, const W& w) { r.builder().rowDef.gap = std::clamp(w.n, 0, 1440); }},
        {"clvmgf", [](R& r, const W&) { r.builder().rowDef.pending.vFirst = true; }},
        {"clvmrg", [](R& r, const W&) { r.builder().rowDef.pending.vCont = true; }},
        {"clmgf", [](R& r, const W&) { r.builder().rowDef.pending.hFirst = true; }},
        {"clmrg", [](R& r, const W&) { r.builder().rowDef.pending.hCont = true; }},
        {"clvertalt", [](R& r, const W&) { r.builder().rowDef.pending.valign = 0; }},
        {"clvertalc", [](R& r, const W&) { r.builder().rowDef.pending.valign = 1; }},
        {"clvertalb", [](R& r, const W&) { r.builder().rowDef.pending.valign = 2; }},
        {"clcbpat", [](R& r, const W& w) { r.builder().rowDef.pending.shading = w.n; }},
        {"cellx", [](R& r, const W& w) { r.cellEndWord(w); }},
    });
}

// Stores a page value clamped to least..MaxLength; margins may be 0.
void RtfParse::pageValue(int index, int value, int least)
{
    doc_.setDokumentAttribut(index, std::clamp(value, least, MaxLength));
}

// A paper side must be at least 1.
void RtfParse::paperValue(int index, int value)
{
    // Checked against the margins once they are all read (settlePaper).
    pageValue(index, value, 1);
}

void RtfParse::settlePaper()
{
    // No paper is smaller than its margins and some text between them: a file that says so
    // (a page of a few twips, or margins that leave a sliver of it, would give every line a
    // page of its own, and the length bound thousands of pages) is read on A4, as a card is.
    // A margin the file does not give is the document's own.
    constexpr int MinText = 2880; // two inches
    // A4 in twips.
    constexpr int A4[2] = {11906, 16837};
    const auto margin = [this](int index, int own) {
        const int stored = doc_.DokumentAttribut(index);
        return stored >= 0 ? stored : own;
    };
    // With 1417 left and 1417 right, a paper width below 2834 + 2880 = 5714 is read as 11906.
    const int margins[2] = {margin(2, doc_.RandLinks()) + margin(4, doc_.RandRechts()),
                            margin(3, doc_.RandOben()) + margin(5, doc_.RandUnten())};
    for (const int index : {0, 1}) {
        const int paper = doc_.DokumentAttribut(index);
        if (paper >= 0 && paper < margins[index] + MinText)
            doc_.setDokumentAttribut(index, A4[index]);
    }
}

// A \par right after the one a \page ended, with nothing in between, is swallowed, so a page break
// followed by \par adds no empty paragraph.
void RtfParse::paragraphWord()
{
    if (swallowPar_ && builder().current.empty()) {
        swallowPar_ = false;
        return;
    }
    endParagraph(false);
}

void RtfParse::pageWord()
{
    flushRun();
    // A \page with nothing since the last paragraph ends no paragraph; with a break already
    // pending it ends an empty one, which keeps the page between the two breaks.
    if (builder().current.empty()) {
        // A break right after another one: the page between them stays, empty.
        if (pageBreakPending_)
            endParagraph(false);
    } else {
        endParagraph(false);
        swallowPar_ = true;
    }
    // The break goes on the next paragraph ended. pageBreakWritten_ tells a \page from a \sect,
    // which matters for a break at the very end.
    pageBreakPending_ = true;
    pageBreakWritten_ = true;
}

// Text after the last \cell and before \row goes into the current cell as one more paragraph, with
// the formats of that moment; then the builder ends the row.
void RtfParse::rowWord()
{
    flushRun();
    Builder& b = builder();
    if (!b.current.empty()) {
        b.current.block = blockFormat(st_.para);
        b.current.mark = charFormat(st_.chr);
        b.currentCell.push_back(std::move(b.current));
        b.current = Para{};
    }
    if (!b.endRow())
        fail(b.error);
    b.lastEndedByPar = true;
}

// A paragraph side turns off the cell target, so the style words that follow describe the
// paragraph.
void RtfParse::borderSideWord(int side)
{
    ParaState& pa = st_.para;
    pa.borderTarget = side;
    builder().rowDef.pending.borderTarget = -1;
    if (side == BetweenParagraphs)
        pa.borderBetween = true;
}

// A cell side turns off the paragraph target, as tableBorderWord does for both.
void RtfParse::cellBorderSideWord(int side)
{
    builder().rowDef.pending.borderTarget = side;
    st_.para.borderTarget = 0;
}

void RtfParse::tableBorderWord()
{
    st_.para.borderTarget = 0;
    builder().rowDef.pending.borderTarget = -1;
}

// The none words clear the cell side, or take the side off the paragraph. Any other style word
// gives a cell side at least width 10 and sets double only for \brdrdb; for a paragraph it adds
// the side, and \brdrdb makes all its lines double.
void RtfParse::borderStyleWord(const ControlWord& w)
{
    ParaState& pa = st_.para;
    CellDef& cell = builder().rowDef.pending;
    const bool none = w.name == "brdrnone" || w.name == "brdrnil" || w.name == "brdrtbl";
    if (cell.borderTarget >= 0) {
        Border& bd = cell.borders[cell.borderTarget];
        if (none) {
            bd = Border{};
        } else {
            bd.width = std::max(bd.width, 10);
            bd.dbl = w.name == "brdrdb";
        }
    } else if (pa.borderTarget && pa.borderTarget != BetweenParagraphs) {
        if (none)
            pa.borderSides &= ~pa.borderTarget;
        else
            pa.borderSides |= pa.borderTarget;
        if (w.name == "brdrdb")
            pa.borderDouble = true;
    }
}

void RtfParse::cellEndWord(const ControlWord& w)
{
    Builder& b = builder();
    CellDef& cell = b.rowDef.pending;
    // At most four times maxTableColumns cells per row; further \cellx words drop their cell's
    // definition.
    if (int(b.rowDef.cells.size()) >= 4 * limits_.maxTableColumns) {
        b.rowDef.pending = CellDef{};
        return;
    }
    // The right edge comes from the full parameter, clamped to ±MaxTableCoordinate; the side
    // target ends with the cell.
    cell.right = int(std::clamp<long long>(w.param, -MaxTableCoordinate, MaxTableCoordinate));
    cell.borderTarget = -1;
    if (cell.hCont && !b.rowDef.cells.empty()) {
        // An old-style merged cell widens the cell before it, and its text (a \cell of its
        // own in the row) goes there too.
        b.rowDef.cells.back().right = cell.right;
        ++b.rowDef.cells.back().merged;
    } else {
        b.rowDef.cells.push_back(cell);
    }
    b.rowDef.pending = CellDef{};
}
// ------------------------------------------------------------------------- main loop

Result RtfParse::run(const QByteArray& data)
{
    // Input over the bound is refused before any of it is read.
    if (data.size() > limits_.maxInputBytes)
        return Result::failure(QStringLiteral("Das RTF-Dokument ist zu groß."));
    RtfTokenizer tokens(data.constData(), data.size());
    return run(tokens);
}

// Reads the tokens into the document. The loop ends at the end of the input, at the closing brace
// of the document's group, or at the first failure; the builders hand their documents to the flows
// only once all has been read.
Result RtfParse::run(RtfTokenizer& tokens)
{
    if (!tokens.rtfBeginnt())
        return Result::failure(QStringLiteral("Die Datei ist kein RTF-Dokument."));

    // The body's builder exists even for a document without text.
    builderFor(0);
    bool closed = false;
    bool end = false;
    qint64 controls = 0; // groups, control words and symbols read
    while (!end && error_.isEmpty()) {
        // Within a picture the hex digits are taken straight from the tokenizer's buffer instead
        // of a token at a time; pictRoom_ is half the input left, two digits making one byte.
        if (st_.dest == Dest::Pict && skipFallback_ == 0 && !tokens.imBinaer()) {
            const auto [rest, left] = tokens.rest();
            pictRoom_ = tokens.nochZuLesen() / 2 + 1;
            if (const qsizetype taken = pictHex(rest, left); taken > 0) {
                tokens.skip(taken);
                continue;
            }
            // A picture left out, or digits outside a picture: passed over to their end.
            if (const auto [run, length] = tokens.textRun(); length > 0)
                continue;
        }
        // Control words, symbols, groups and hex bytes are counted; text bytes are not.
        const RtfToken t = tokens.next();
        if (t.kind == RtfToken::GroupOpen || t.kind == RtfToken::Word || t.kind == RtfToken::Symbol
            || t.kind == RtfToken::HexByte) {
            // Each costs reading far more than a byte of text does: their number is bounded,
            // so that no file of the size allowed takes long to read.
            if (++controls > limits_.maxControls) {
                fail(QStringLiteral("Das RTF-Dokument ist zu aufwendig: es hat mehr als %1 Gruppen und Steuerzeichen.")
                         .arg(limits_.maxControls));
                break;
            }
        }
        switch (t.kind) {
        case RtfToken::End:
            end = true;
            break;
        case RtfToken::GroupOpen:
            pushGroup();
            break;
        case RtfToken::GroupClose:
            // The closing brace of the outermost group ends the read; anything after it is
            // ignored.
            if (depth_ <= 1) { // the document's own group: what follows is not read
                closed = true;
                end = true;
                break;
            }
            popGroup();
            break;
        case RtfToken::HexByte:
            if (skipFallback_ > 0)
                --skipFallback_;
            else if (st_.dest != Dest::Pict)
                textByte(t.byte);
            break;
        case RtfToken::Symbol:
            // An escaped backslash or brace is passed on even during a fallback, since
            // controlSymbol counts it there.
            if (skipFallback_ > 0 && t.symbol != '\\' && t.symbol != '{' && t.symbol != '}') {
                --skipFallback_;
                break;
            }
            controlSymbol(t.symbol);
            // A \* counts only for the very next word.
            if (t.symbol != '*')
                nextIsDestination_ = false;
            break;
        case RtfToken::Word: {
            if (skipFallback_ > 0) {
                --skipFallback_;
                break;
            }
            const bool starred = nextIsDestination_;
            nextIsDestination_ = false;
            // The parameter is kept within INT_MIN/2..INT_MAX/2 as n, so the sum of two of them
            // still fits an int; on is true without a parameter or with a nonzero one, so \b turns
            // bold on and \b0 off.
            const int bounded = int(std::clamp<long long>(t.param, INT_MIN / 2, INT_MAX / 2));
            controlWord(ControlWord{t.word, t.param, bounded, !t.hasParam || t.param != 0}, starred);
            break;
        }
        case RtfToken::Binary:
            // Room for the picture is what this binary run and the rest of it hold.
            pictRoom_ = t.size + tokens.binaerRest();
            pictBinary(t.data, t.size);
            break;
        case RtfToken::Truncated:
            fail(QStringLiteral("Das RTF-Dokument ist unvollständig."));
            end = true;
            break;
        case RtfToken::Text:
            if (skipFallback_ > 0) {
                --skipFallback_;
                break;
            }
            textByte(t.byte);
            // textChars_ counts only characters added to text, so text of skipped groups does not
            // count.
            if (textChars_ > limits_.maxTextCharacters)
                fail(QStringLiteral("Das RTF-Dokument ist zu groß."));
            break;
        }
    }
    // A failure returns the first error, marked when it came from the paragraph bound; the
    // document is not given the text read.
    if (!error_.isEmpty()) {
        Result r = Result::failure(error_);
        r.sizeBound = sizeBound_;
        return r;
    }
    if (!closed)
        return Result::failure(QStringLiteral("Das RTF-Dokument ist unvollständig."));

    // The paper is checked once all margins are known; the run still open is then flushed.
    settlePaper();
    flushRun();
    {
        Builder& b = builderFor(0);
        b.current.block = blockFormat(st_.para);
        b.current.mark = charFormat(st_.chr);
        // The last paragraph needs no \par of its own, and a page break before it stays. A
        // page break at the very end gives the page it starts, with an empty paragraph (a
        // section ending there gives none).
        if (pageBreakPending_ && (!b.current.empty() || pageBreakWritten_))
            b.current.block.setProperty(prop::PageBreakBefore, true);
        if (pageBreakPending_ && b.current.empty() && pageBreakWritten_) {
            Para last = std::move(b.current);
            b.current = Para{};
            if (!b.addParagraph(std::move(last), false, false))
                return Result::failure(b.error);
        }
        if (!b.finish())
            return Result::failure(b.error);
    }
    // With section breaks, the first section decides whether there is a different first page;
    // without, the document's \titlepg does.
    const bool titlePage = sections_ > 0 ? firstTitlePage_ : titlePage_;
    int kinds = 0;
    for (int k : headersSeen_) {
        // First-page parts given without a different first page are dropped; with one, both
        // first-page parts are set even when the file gave only one.
        if ((k == kopffuss::KopfErsteSeite || k == kopffuss::FussErsteSeite) && !titlePage)
            continue;
        kinds |= k;
    }
    // A different first page has both first-page parts, as the header dialog sets them; a
    // part the file does not give is empty.
    if (titlePage)
        kinds |= kopffuss::KopfErsteSeite | kopffuss::FussErsteSeite;
    // Each flow takes its builder's document with undo enabled again; the builder no longer refers
    // to it.
    for (auto& [flow, b] : builders_) {
        TextFlow* f = flow == 0 ? &doc_.body() : doc_.kopfFuss(flow);
        b->cursor.endEditBlock();
        b->doc->setUndoRedoEnabled(true);
        f->adoptDocument(std::move(b->owned));
        b->doc = nullptr;
    }
    doc_.setKopfFussArten(kinds);
    // Empty fields and anchored images are added only after every flow has its document; anchored
    // images belong to the body only.
    for (auto& [flow, b] : builders_) {
        TextFlow* f = flow == 0 ? &doc_.body() : doc_.kopfFuss(flow);
        for (const EmptyAnchor& a : b->anchors)
            f->addEmptyField(a.id, a.position, a.format);
        if (flow == 0) {
            for (const FixedAnchor& x : b->fixed)
                doc_.addAnchoredImage({x.image.name, x.position, x.image.x, x.image.y, x.image.width, x.image.height});
        }
    }
    return {};
}

// ------------------------------------------------------------------------- public

RtfReader::RtfReader(const ReadLimits& limits)
    : limits_(limits)
{
}

// Each read uses a parse of its own, so no state is carried from one document to the next.
Result RtfReader::read(const QByteArray& rtf, Document& into)
{
    RtfParse parse(limits_, into);
    return parse.run(rtf);
}

// Reads from a source function through a tokenizer with a window of its own instead of one block
// of memory.
Result RtfReader::read(const std::function<qsizetype(char* to, qsizetype max)>& source, Document& into,
                       qsizetype window, qsizetype groesse)
{
    RtfTokenizer tokens(source, window, groesse);
    RtfParse parse(limits_, into);
    return parse.run(tokens);
}

} // namespace velto::richtext

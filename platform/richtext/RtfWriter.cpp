/*
 * Serializes a Document as RTF bytes in two passes: write first walks the body and every header
 * and footer flow with collect to register fonts and colors, then renders the flows into a
 * separate buffer, and only then puts the header with font table, color table, user properties and
 * page setup in front of it. Rendering descends from writeFlow through writeFrame into writeTable
 * and writeBlock, which share the per-flow state of the open field, the sorted empty-field anchors
 * and the cursor into them. The body's anchored images are tracked across the whole write by
 * fixedWritten_. Because the tables are emitted last, colors first met while rendering, such as
 * table border and cell background colors that collect does not visit, still reach them.
 */
#include "platform/richtext/RtfWriter.h"

#include "platform/codepage/CodePage.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <climits>

namespace velto::richtext {

namespace {

// Writes a control word with a numeric parameter and no delimiter, e.g. num(out, "fs", 24) appends
// \fs24; the caller must end it with a space, a backslash or a brace before any text.
void num(QByteArray& out, const char* word, long long n)
{
    out += '\\';
    out += word;
    out += QByteArray::number(n);
}

// The same without parameter, so the next character appended must not be a letter or digit.
void word(QByteArray& out, const char* w)
{
    out += '\\';
    out += w;
}

// Maps a family name to an RTF family word by substring tests whose order matters: "DejaVu Sans
// Mono" hits "mono" before "sans" and gets \fmodern, and a name holding "serif" becomes \fswiss
// only if it also holds "sans", as in "Sans Serif"; unmatched names get \fnil.
QByteArray fontFamilyClass(const QString& family)
{
    const QString f = family.toLower();
    if (f.contains(u"courier") || f.contains(u"mono") || f.contains(u"consol"))
        return "\\fmodern";
    if (f.contains(u"times") || f.contains(u"serif") || f.contains(u"georgia") || f.contains(u"garamond"))
        return f.contains(u"sans") ? "\\fswiss" : "\\froman";
    if (f.contains(u"symbol") || f.contains(u"wingding"))
        return "\\ftech";
    if (f.contains(u"arial") || f.contains(u"helvetica") || f.contains(u"sans") || f.contains(u"verdana")
        || f.contains(u"tahoma") || f.contains(u"calibri"))
        return "\\fswiss";
    return "\\fnil";
}

QString familyOf(const QTextCharFormat& f, const QFont& fallback)
{
    // A format without families falls back to the document's default font.
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? fallback.family() : families.first();
}

int halfPoints(const QTextCharFormat& f, const QFont& fallback)
{
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : fallback.pointSizeF();
    // Half-points, rounded and at least 2: 10.5 pt gives 21, and an unset size takes the fallback
    // font's point size.
    return std::max(2, qRound(pt * 2));
}

// Escapes text for RTF: ASCII as it is, the rest of Windows-1252 as \'xx, anything else as
// \uN with '?' for readers without Unicode.
void appendEscaped(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'{':
            out += "\\{";
            continue;
        case u'}':
            out += "\\}";
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        case QChar::LineSeparator:
            out += "\\line ";
            continue;
        case SoftHyphen:
            out += "\\-";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        case 0x2011:
            out += "\\_";
            continue;
        // These characters carry no text here; pictures and paragraph marks are written by
        // writeBlock and the frame walk.
        case ObjectChar:
        case QChar::ParagraphSeparator:
        case FrameStart:
        case FrameEnd:
            continue;
        default:
            break;
        }
        // Printable ASCII goes out as is; the remaining control characters below 0x20, tab aside,
        // are dropped.
        if (u >= 0x20 && u < 0x7F) {
            out += char(u);
            continue;
        }
        if (u < 0x20)
            continue;
        // A character becomes \'xx only if it survives the round trip through code page 1252,
        // matching the \ansicpg1252 in the header.
        const char b = codepage::toCp1252(c);
        if (codepage::fromCp1252(static_cast<unsigned char>(b)) == c) {
            static const char hex[] = "0123456789abcdef";
            const auto v = static_cast<unsigned char>(b);
            out += "\\'";
            out += hex[v >> 4];
            out += hex[v & 15];
            continue;
        }
        num(out, "u", static_cast<qint16>(u));
        out += '?';
    }
}

} // namespace

// Linear lookup by exact name; a new name is appended, so indices stay fixed for the whole write
// and index 0 is whichever family was registered first.
int RtfWriter::fontIndex(const QString& family)
{
    int i = int(fonts_.indexOf(family));
    if (i < 0) {
        fonts_.append(family);
        i = int(fonts_.size()) - 1;
    }
    return i;
}

// Indices are 1-based because the color table starts with an empty automatic entry; an invalid
// color maps to that entry, 0. Colors are compared by rgb(), which ignores alpha, so colors
// differing only in alpha share an entry.
int RtfWriter::colorIndex(const QColor& color)
{
    if (!color.isValid())
        return 0;
    const QColor c = color.toRgb();
    for (int i = 0; i < colors_.size(); ++i) {
        if (colors_[i].rgb() == c.rgb())
            return i + 1;
    }
    colors_.append(c);
    return int(colors_.size());
}

// Registers in document order so the tables are filled before text is written; the block's own
// character format counts too, since writeBlock writes it on the paragraph mark.
void RtfWriter::collect(const TextFlow& flow)
{
    const QTextDocument* doc = flow.qt();
    const QFont df = doc->defaultFont();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        fontIndex(familyOf(b.charFormat(), df));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            fontIndex(familyOf(f, df));
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                colorIndex(f.foreground().color());
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                colorIndex(f.background().color());
        }
    }
}

void RtfWriter::writeCharProps(const QTextCharFormat& f)
{
    const QFont df = flow_->qt()->defaultFont();
    num(out_, "f", fontIndex(familyOf(f, df)));
    num(out_, "fs", halfPoints(f, df));
    // Bold comes from the weight only when the format sets one, DemiBold or heavier counting as
    // bold; otherwise the default font decides.
    const bool bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : df.bold();
    if (bold)
        word(out_, "b");
    if (f.fontItalic())
        word(out_, "i");
    if (f.fontUnderline())
        word(out_, "ul");
    if (f.fontStrikeOut())
        word(out_, "strike");
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        num(out_, "cf", colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        num(out_, "chcbpat", colorIndex(f.background().color()));
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        word(out_, "super");
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        word(out_, "sub");
    // The space ends the last control word so the text that follows isn't read as part of it.
    out_ += ' ';
}

void RtfWriter::writeParagraphProps(const QTextBlock& block, bool inCell)
{
    const QTextBlockFormat bf = block.blockFormat();
    // \pard\plain resets paragraph and character formatting, so each paragraph states its
    // properties in full and nothing carries over from the one before.
    out_ += "\\pard\\plain";
    if (inCell)
        word(out_, "intbl");
    // The \* marks this destination as ignorable, so other readers skip it.
    if (bf.intProperty(prop::FrameSides) & frame::TabLines)
        out_ += "{\\*\\vltabrahmen}"; // our own: lines at the tab stops inside the frame
    const ParaAttributes p = flow_->paraAttributes(block.position(), 0);
    switch (*p.alignment) {
    case Alignment::Right:
        word(out_, "qr");
        break;
    case Alignment::Center:
        word(out_, "qc");
        break;
    case Alignment::Justify:
        word(out_, "qj");
        break;
    case Alignment::Left:
        break;
    }
    if (*p.leftIndent)
        num(out_, "li", *p.leftIndent);
    if (*p.rightIndent)
        num(out_, "ri", *p.rightIndent);
    if (*p.firstIndent)
        num(out_, "fi", *p.firstIndent);
    if (*p.spaceBefore)
        num(out_, "sb", *p.spaceBefore);
    if (*p.spaceAfter)
        num(out_, "sa", *p.spaceAfter);
    const LineSpacing ls = *p.lineSpacing;
    // A proportional percentage is scaled to 240ths: 150 gives \sl360\slmult1, while 100 is the
    // default and writes nothing.
    if (ls.rule == LineSpacing::Proportional && ls.value != 100) {
        num(out_, "sl", qRound(ls.value * 240 / 100.0));
        word(out_, "slmult1");
    } else if (ls.rule == LineSpacing::Exactly) {
        // Exact spacing is marked by a negative \sl, at-least spacing by a positive one, both
        // absolute with \slmult0.
        num(out_, "sl", -ls.value);
        word(out_, "slmult0");
    } else if (ls.rule == LineSpacing::AtLeast) {
        num(out_, "sl", ls.value);
        word(out_, "slmult0");
    }
    if (*p.keepTogether)
        word(out_, "keep");
    if (*p.keepWithNext)
        word(out_, "keepn");
    if (*p.pageBreakBefore)
        word(out_, "pagebb");
    // Each stop's alignment word precedes its \tx position; left stops need none.
    for (const TabStop& t : *p.tabs) {
        switch (t.kind) {
        case TabStop::Right:
            word(out_, "tqr");
            break;
        case TabStop::Center:
            word(out_, "tqc");
            break;
        case TabStop::Decimal:
            word(out_, "tqdec");
            break;
        case TabStop::Left:
            break;
        }
        num(out_, "tx", t.position);
    }
    const int bits = *p.frameBits;
    // Borders are written when any side or the tab-line bit is set; each set side gets the double
    // or single style, a width clamped to 1..255 and its distance from the text.
    if (bits & (frame::Sides | frame::TabLines)) {
        const char* style = (bits & frame::DoubleLines) ? "\\brdrdb" : "\\brdrs";
        auto side = [&](int bit, const char* name) {
            if (!(bits & bit))
                return;
            word(out_, name);
            out_ += style;
            num(out_, "brdrw", std::clamp(*p.frameWidth, 1, 255));
            num(out_, "brsp", *p.frameDistance);
        };
        side(frame::Top, "brdrt");
        side(frame::Left, "brdrl");
        side(frame::Bottom, "brdrb");
        side(frame::Right, "brdrr");
        // Unless the Connected bit is set, a top or bottom side also brings a between-paragraphs
        // border in the same style and width.
        if (!(bits & frame::Connected) && (bits & (frame::Top | frame::Bottom))) {
            word(out_, "brdrbtw");
            out_ += style;
            num(out_, "brdrw", std::clamp(*p.frameWidth, 1, 255));
        }
    }
    // A space ends the last control word; after a group it would be text.
    if (!out_.endsWith('}'))
        out_ += ' ';
}

void RtfWriter::writeImage(const QString& name, double widthTwips, double heightTwips)
{
    const auto& images = doc_->body().context()->images;
    const auto it = images.constFind(name);
    // A name missing from the document's images writes nothing, leaving a caller's surrounding
    // group empty.
    if (it == images.cend())
        return;
    out_ += "{\\pict";
    // Any format other than "jpeg" is labeled PNG.
    out_ += it->format == "jpeg" ? "\\jpegblip" : "\\pngblip";
    // Of the picture its bytes hold, however many of its pixels were decoded.
    const QSize pixels = it->pixels.isValid() ? it->pixels : it->image.size();
    num(out_, "picw", pixels.width());
    num(out_, "pich", pixels.height());
    // The goal sizes are the displayed size in twips, rounded from what the caller passes.
    num(out_, "picwgoal", qRound(widthTwips));
    num(out_, "pichgoal", qRound(heightTwips));
    out_ += '\n';
    // Hex digits, 128 per line (64 bytes), with newlines that readers skip inside picture data.
    const QByteArray hex = it->data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out_ += hex.mid(i, 128);
        out_ += '\n';
    }
    out_ += '}';
}

void RtfWriter::closeField()
{
    // openField_ holds the id of the field whose result group is open, 0 for none; the two braces
    // close \fldrslt and \field.
    if (openField_) {
        out_ += "}}";
        openField_ = 0;
    }
}

void RtfWriter::emitAnchorsUpTo(int position)
{
    // anchors_ is sorted by position and nextAnchor_ only moves forward, so each empty field is
    // written once, by the first call whose position reaches it; several at one position come out
    // in their stored order.
    while (nextAnchor_ < anchors_.size() && anchors_[nextAnchor_].position <= position) {
        const PendingAnchor& a = anchors_[nextAnchor_++];
        out_ += "{\\field{\\*\\fldinst ";
        // Without an instruction the field gets MarkInstruction and its id; with one, the
        // instruction is escaped like body text. The result stays empty.
        if (a.instruction.isEmpty()) {
            out_ += MarkInstruction;
            out_ += ' ';
            out_ += QByteArray::number(a.id);
        } else {
            appendEscaped(out_, a.instruction);
        }
        out_ += "}{\\fldrslt }}";
    }
}

void RtfWriter::writeFixedImages(int from, int to)
{
    // Anchored images belong to the body only; header and footer flows skip them.
    if (flow_ != &doc_->body())
        return;
    for (size_t i = 0; i < fixed_.size(); ++i) {
        const Document::AnchoredImage& f = fixed_[i];
        // The flag keeps an image from being written twice when its position is covered again,
        // e.g. by an anchor-only block and then writeFlow's final sweep.
        if (fixedWritten_[int(i)])
            continue;
        const int pos = f.position;
        // The range is inclusive, so an image anchored at a paragraph's separator goes with that
        // paragraph.
        if (pos < from || pos > to)
            continue;
        fixedWritten_[int(i)] = true;
        out_ += "{\\shp{\\*\\shpinst";
        // Corners are x and y plus the image size.
        num(out_, "shpleft", f.x);
        num(out_, "shptop", f.y);
        num(out_, "shpright", f.x + f.width);
        num(out_, "shpbottom", f.y + f.height);
        out_ += "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0";
        // Each shape gets a distinct id from its index in fixed_.
        num(out_, "shplid", 1025 + qsizetype(i));
        out_ += "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}";
        out_ += "{\\sp{\\sn pib}{\\sv ";
        // The picture becomes the pib value; the four braces after it close \sv, \sp, \shpinst and
        // \shp.
        writeImage(f.name, f.width, f.height);
        out_ += "}}}}";
    }
}

void RtfWriter::writeText(const QString& text)
{
    appendEscaped(out_, text);
}

void RtfWriter::writeBlock(const QTextBlock& block, bool inCell, bool lastInCell, bool lastInFlow)
{
    // For a block at 10 holding "abc", length is 4 and end is 13.
    const int end = block.position() + block.length() - 1; // the separator
    writeParagraphProps(block, inCell);
    // Anchored images come right after the paragraph properties, before any text.
    writeFixedImages(block.position(), end);
    const QTextDocument* doc = block.document();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        const QTextCharFormat f = fr.charFormat();
        const int fid = f.intProperty(prop::FieldId);
        // A field ends when a fragment of another field, or of none, begins.
        if (openField_ && openField_ != fid)
            closeField();
        // Written after that close, so empty fields never land inside the previous field's result.
        emitAnchorsUpTo(fr.position());
        // Opens the fragment's field unless it is already open from the previous fragment or
        // paragraph, so one field can span several fragments.
        if (fid && fid != openField_) {
            out_ += "{\\field{\\*\\fldinst ";
            const QString instruction = f.stringProperty(prop::FieldInstruction);
            if (instruction.isEmpty()) {
                out_ += MarkInstruction;
                out_ += ' ';
                out_ += QByteArray::number(fid);
            } else {
                appendEscaped(out_, instruction);
            }
            out_ += "}{\\fldrslt ";
            openField_ = fid;
        }
        if (f.isImageFormat()) {
            const QTextImageFormat img = f.toImageFormat();
            const QString text = fr.text();
            // One picture per object character, since a fragment may hold several.
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text.at(i).unicode() == ObjectChar)
                    writeImage(img.name(), fromQtLength(img.width()), fromQtLength(img.height()));
            }
            continue;
        }
        // Empty fields inside the run split it.
        const QString text = fr.text();
        int from = 0;
        // Example: a fragment at 20 holding "hello" with the next anchor at 22 gives at = 2, so
        // "he" is written, then the anchor, then "llo"; an anchor at the fragment's start or end
        // doesn't split it, as the emits before this fragment and after the paragraph cover it.
        while (from < text.size()) {
            int to = int(text.size());
            if (nextAnchor_ < anchors_.size()) {
                const int at = anchors_[nextAnchor_].position - fr.position();
                if (at > from && at < to)
                    to = at;
            }
            // Each run has its own group, so its character properties end with it.
            out_ += '{';
            writeCharProps(f);
            writeText(text.mid(from, to - from));
            out_ += '}';
            from = to;
            if (from < text.size()) {
                if (openField_)
                    out_ += "}}"; // an empty field never sits inside another field
                // The field is reopened by id with MarkInstruction after the empty field, so the
                // rest of the run stays inside a field with that id.
                const int reopen = openField_;
                openField_ = 0;
                emitAnchorsUpTo(fr.position() + from);
                if (reopen) {
                    out_ += "{\\field{\\*\\fldinst ";
                    out_ += MarkInstruction;
                    out_ += ' ';
                    out_ += QByteArray::number(reopen);
                    out_ += "}{\\fldrslt ";
                    openField_ = reopen;
                }
            }
        }
    }
    // A field that runs on into the next paragraph stays open across the paragraph mark.
    bool keepOpen = false;
    // The field stays open only if the block ends with a real paragraph separator and the next
    // paragraph with text starts in the same field; at the end of a cell or the flow it always
    // closes.
    if (openField_ && !lastInCell && !lastInFlow && doc->characterAt(end).unicode() == QChar::ParagraphSeparator) {
        // Empty paragraphs inside the field keep it open as well.
        QTextBlock next = block.next();
        // Skips paragraphs without fragments whose only character is the separator.
        while (next.isValid() && next.begin() == next.end() && next.length() == 1
               && doc->characterAt(next.position()).unicode() == QChar::ParagraphSeparator)
            next = next.next();
        if (next.isValid() && next.begin() != next.end())
            keepOpen = next.begin().fragment().charFormat().intProperty(prop::FieldId) == openField_;
    }
    if (!keepOpen)
        closeField();
    // The flow's last paragraph writes all remaining anchors, including those past its end.
    emitAnchorsUpTo(lastInFlow ? INT_MAX : end);
    // The paragraph mark carries the paragraph's own character format (height of an empty line).
    out_ += "\\plain";
    writeCharProps(block.charFormat());
    // Every paragraph ends with its mark; the last mark ends the last paragraph.
    out_ += lastInCell ? "\\cell" : "\\par";
    out_ += '\n';
}

void RtfWriter::writeTable(QTextTable* table)
{
    // A field can't stay open into the table rows.
    closeField();
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    const int columns = table->columns();
    QList<int> widths;
    for (int c = 0; c < columns; ++c) {
        // Fixed widths are converted with fromQtLength; other columns share the flow's text width
        // equally, e.g. 9000 over 3 columns gives 3000 each. Every width is at least 1.
        if (c < constraints.size() && constraints[c].type() == QTextLength::FixedLength)
            widths.append(std::max(1, qRound(fromQtLength(constraints[c].rawValue()))));
        else
            widths.append(std::max(1, flow_->textWidth() / std::max(1, columns)));
    }
    const int left = qRound(fromQtLength(tf.leftMargin()));
    for (int r = 0; r < table->rows(); ++r) {
        // Gap and top and bottom padding for the whole row are taken from the row's first cell.
        const QTextTableCellFormat first = table->cellAt(r, 0).format().toTableCellFormat();
        out_ += "\\trowd";
        num(out_, "trgaph", qRound(fromQtLength(first.leftPadding())));
        num(out_, "trleft", left);
        const int padTop = qRound(fromQtLength(first.topPadding()));
        const int padBottom = qRound(fromQtLength(first.bottomPadding()));
        if (padTop) {
            num(out_, "trpaddt", padTop);
            word(out_, "trpaddft3");
        }
        if (padBottom) {
            num(out_, "trpaddb", padBottom);
            word(out_, "trpaddfb3");
        }
        int x = left;
        QList<QTextTableCell> cells;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.column() != c)
                continue; // covered by a cell to the left, whose width took this column in

            cells.append(cell);
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // A row-spanning cell starts a vertical merge on its own row and continues it on the
            // rows it covers.
            if (cell.rowSpan() > 1)
                word(out_, cell.row() == r ? "clvmgf" : "clvmrg");
            switch (cf.verticalAlignment()) {
            case QTextCharFormat::AlignMiddle:
                word(out_, "clvertalc");
                break;
            case QTextCharFormat::AlignBottom:
                word(out_, "clvertalb");
                break;
            default:
                break;
            }
            // Borders without width or style are omitted; a color goes out only for a brushed,
            // non-black border and may add a color-table entry during rendering.
            auto border = [&](const char* name, double w, QTextFrameFormat::BorderStyle style, const QBrush& brush) {
                if (w <= 0 || style == QTextFrameFormat::BorderStyle_None)
                    return;
                word(out_, name);
                out_ += style == QTextFrameFormat::BorderStyle_Double ? "\\brdrdb" : "\\brdrs";
                num(out_, "brdrw", std::clamp(qRound(fromQtLength(w)), 1, 255));
                if (brush.style() != Qt::NoBrush && brush.color() != Qt::black)
                    num(out_, "brdrcf", colorIndex(brush.color()));
            };
            border("clbrdrt", cf.topBorder(), cf.topBorderStyle(), cf.topBorderBrush());
            border("clbrdrl", cf.leftBorder(), cf.leftBorderStyle(), cf.leftBorderBrush());
            border("clbrdrb", cf.bottomBorder(), cf.bottomBorderStyle(), cf.bottomBorderBrush());
            border("clbrdrr", cf.rightBorder(), cf.rightBorderStyle(), cf.rightBorderBrush());
            if (cf.hasProperty(QTextFormat::BackgroundBrush))
                num(out_, "clcbpat", colorIndex(cf.background().color()));
            // The right edge accumulates over the spanned columns: with left 0 and 3000 per
            // column, a cell spanning two columns gets \cellx6000. Spans past the last column are
            // cut.
            for (int k = 0; k < cell.columnSpan() && c + k < columns; ++k)
                x += widths[c + k];
            num(out_, "cellx", x);
        }
        out_ += '\n';
        for (const QTextTableCell& cell : cells) {
            if (cell.row() != r) { // covered by the cell above
                out_ += "\\pard\\plain\\intbl\\cell\n";
                continue;
            }
            QTextFrame::iterator it = cell.begin();
            QList<QTextBlock> blocks;
            for (; !it.atEnd(); ++it) {
                if (QTextFrame* child = it.currentFrame()) {
                    // A table inside a cell: its text goes into the cell paragraph by paragraph.
                    for (QTextBlock b = child->firstCursorPosition().block();
                         b.isValid() && b.position() <= child->lastPosition(); b = b.next())
                        blocks.append(b);
                } else {
                    blocks.append(it.currentBlock());
                }
            }
            // Only the cell's last paragraph ends with \cell; none counts as last in the flow, so
            // anchors beyond the cell wait for later paragraphs.
            for (int i = 0; i < blocks.size(); ++i)
                writeBlock(blocks[i], true, i + 1 == blocks.size(), false);
        }
        out_ += "\\row\n";
    }
}

void RtfWriter::writeFrame(QTextFrame* frame, bool inCell)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                writeTable(table);
            else
                writeFrame(child, inCell);
            continue;
        }
        const QTextBlock b = it.currentBlock();
        if (!b.isValid())
            continue;
        // A block without successor is the flow's last paragraph; writeBlock then writes all
        // remaining anchors.
        const bool last = !b.next().isValid();
        // The empty paragraph Qt keeps in front of a table is no paragraph of the text,
        // except between two tables, where it keeps them apart.
        const QTextDocument* d = b.document();
        const bool anchorOnly = b.length() == 1 && d->characterAt(b.position()).unicode() == FrameStart
            && (b.position() == 0 || d->characterAt(b.position() - 1).unicode() != FrameEnd);
        // The skipped block still places images anchored at its position; as the flow's last block
        // it is written like any paragraph.
        if (anchorOnly && !last) {
            writeFixedImages(b.position(), b.position());
            continue;
        }
        writeBlock(b, inCell, false, last);
    }
}

void RtfWriter::writeFlow(const TextFlow& flow, const Document* doc)
{
    // Per-flow state is reset, since headers, footers and body are written one after another by
    // the same writer.
    flow_ = &flow;
    anchors_.clear();
    nextAnchor_ = 0;
    openField_ = 0;
    for (const auto& e : flow.emptyFields())
        anchors_.append({e.id, e.position, e.format.stringProperty(prop::FieldInstruction)});
    // Stable, so empty fields at one position keep their stored order.
    std::stable_sort(anchors_.begin(), anchors_.end(),
                     [](const PendingAnchor& a, const PendingAnchor& b) { return a.position < b.position; });
    writeFrame(flow.qt()->rootFrame(), false);
    closeField();
    emitAnchorsUpTo(INT_MAX);
    // The final sweep writes anchored images no written range covered.
    if (doc && &flow == &doc->body())
        writeFixedImages(0, INT_MAX);
}

QByteArray RtfWriter::write(const Document& doc)
{
    doc_ = &doc;
    out_.clear();
    fonts_.clear();
    colors_.clear();
    // fixed_ is a copy for this write, with one written-flag per image.
    fixed_ = doc.anchoredImages();
    fixedWritten_ = QList<bool>(qsizetype(fixed_.size()), false);

    // Default font first (\deff0).
    fontIndex(doc.body().qt()->defaultFont().family());
    collect(doc.body());
    const int kinds = doc.KopfFussArten();
    // Kinds are bit flags; a kind counts only when its bit is set and its flow exists.
    for (int k : {1, 2, 4, 8}) {
        if ((kinds & k) && doc.kopfFuss(k))
            collect(*doc.kopfFuss(k));
    }

    QByteArray body;
    // Rendering goes into out_ after swapping in an empty buffer; the second swap moves the result
    // into body and leaves out_ empty for the header, which needs the final font and color tables.
    std::swap(out_, body);
    // Headers and footers.
    const struct {
        int kind;
        const char* name;
    } parts[] = {{1, "header"}, {4, "footer"}, {2, "headerf"}, {8, "footerf"}};
    for (const auto& part : parts) {
        const TextFlow* f = doc.kopfFuss(part.kind);
        if (!(kinds & part.kind) || !f)
            continue;
        out_ += "{\\";
        out_ += part.name;
        out_ += ' ';
        writeFlow(*f, &doc);
        out_ += "}\n";
    }
    writeFlow(doc.body(), &doc);
    std::swap(out_, body); // body now holds headers and body text

    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
    num(out_, "deftab", doc.defaultTab());
    out_ += "\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        out_ += "{";
        num(out_, "f", i);
        out_ += fontFamilyClass(fonts_[i]);
        out_ += "\\fcharset0 ";
        appendEscaped(out_, fonts_[i]);
        out_ += ";}";
    }
    // The leading ';' is the empty automatic entry that makes colorIndex 1-based.
    out_ += "}\n{\\colortbl;";
    for (const QColor& c : colors_) {
        num(out_, "red", c.red());
        num(out_, "green", c.green());
        num(out_, "blue", c.blue());
        out_ += ';';
    }
    out_ += "}\n";
    bool props = false;
    for (const auto& [index, value] : doc.dokumentAttribute()) {
        if (index <= 5)
            continue;
        if (!props) {
            out_ += "{\\*\\userprops";
            props = true;
        }
        out_ += "{\\propname VeltoAttribut";
        out_ += QByteArray::number(index);
        out_ += "}\\proptype3{\\staticval ";
        out_ += QByteArray::number(value);
        out_ += '}';
    }
    if (props)
        out_ += "}\n";
    num(out_, "paperw", doc.PapierBreite());
    num(out_, "paperh", doc.PapierHoehe());
    num(out_, "margl", doc.RandLinks());
    num(out_, "margr", doc.RandRechts());
    num(out_, "margt", doc.RandOben());
    num(out_, "margb", doc.RandUnten());
    out_ += "\\sectd";
    num(out_, "headery", doc.KopfFussAbstand(kopffuss::Kopf));
    num(out_, "footery", doc.KopfFussAbstand(kopffuss::Fuss));
    // \titlepg makes readers use the first-page header and footer written as headerf and footerf.
    if (kinds & (kopffuss::KopfErsteSeite | kopffuss::FussErsteSeite))
        word(out_, "titlepg");
    out_ += '\n';
    out_ += body;
    out_ += "}\n";
    doc_ = nullptr;
    // out_ keeps the text until the next write clears it.
    return out_;
}

} // namespace velto::richtext

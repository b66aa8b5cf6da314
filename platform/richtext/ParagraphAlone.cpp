#include "platform/richtext/intern/ParagraphAlone.h"

#include "platform/richtext/Fonts.h"
#include "platform/richtext/TextFlow.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace velto::richtext {

namespace {

std::atomic<quint64> aloneCount{0};

// Qt's lengths are fixed-point, 1/64 of a device unit; column edges fall on whole units.
double fixedPoint(double v) { return std::round(v * 64) / 64; }
double wholeUnits(double v) { return std::floor(v + 0.5); }

// The width of the text of a table's cell: Qt's layout puts the columns' edges on whole device
// units (each column's fixed width, the rounding carried on to the next), and takes from the
// cell its paddings and, its borders collapsed, half the wider of the two borders on each
// side (the cell's own and its neighbour's).
std::optional<double> cellRoom(const QTextTable* t, const QTextTableCell& cell)
{
    const QTextTableFormat tf = t->format();
    if (!tf.borderCollapse() || tf.border() != 0 || tf.cellSpacing() != 0)
        return std::nullopt;
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    const int columns = t->columns();
    if (constraints.size() != columns)
        return std::nullopt;
    const QPaintDevice* device = t->document()->documentLayout()->paintDevice();
    const double scale = device ? device->logicalDpiX() / 96.0 : 1;
    const int first = cell.column();
    const int last = first + cell.columnSpan() - 1;
    if (first < 0 || last >= columns)
        return std::nullopt;
    double width = 0;
    double error = 0;
    for (int c = 0; c <= last; ++c) {
        if (constraints[c].type() != QTextLength::FixedLength)
            return std::nullopt;
        const double given = fixedPoint(constraints[c].rawValue() * scale);
        const double w = wholeUnits(given - error);
        error = w - given;
        if (c >= first)
            width += w;
    }
    const QTextCharFormat own = cell.format();
    const auto padding = [&](int property) {
        const QVariant v = own.property(property);
        return fixedPoint((v.isNull() ? tf.cellPadding() : v.toReal()) * scale);
    };
    const auto half = [&](int edge, int column, int neighbourEdge) {
        double border = own.doubleProperty(edge);
        const QTextTableCell other = column >= 0 && column < columns ? t->cellAt(cell.row(), column) : QTextTableCell();
        if (other.isValid() && other != cell)
            border = std::max(border, other.format().doubleProperty(neighbourEdge));
        return fixedPoint(border / 2 * scale);
    };
    return width - padding(QTextFormat::TableCellLeftPadding) - padding(QTextFormat::TableCellRightPadding)
        - half(QTextFormat::TableCellLeftBorder, first - 1, QTextFormat::TableCellRightBorder)
        - half(QTextFormat::TableCellRightBorder, last + 1, QTextFormat::TableCellLeftBorder);
}

// What tells a text laid out alone from another, as a string of its parts.
struct Key {
    std::u16string bytes;

    void text(const QString& t)
    {
        number(t.size());
        bytes.append(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
    }
    template <typename T>
    void number(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        char16_t units[(sizeof(T) + 1) / 2] = {};
        std::memcpy(units, &v, sizeof v);
        bytes.append(units, std::size(units));
    }
    void font(const QFont& f)
    {
        const QStringList families = f.families();
        number(families.size());
        for (const QString& family : families)
            text(family);
        text(f.styleName());
        number(f.pointSizeF());
        number(f.pixelSize());
        number(int(f.weight()));
        number(int(f.style()));
        number(f.stretch());
        number(f.letterSpacing());
        number(int(f.letterSpacingType()));
        number(f.wordSpacing());
        number(int(f.capitalization()));
        number(f.kerning());
        number(int(f.styleStrategy()));
        number(int(f.hintingPreference()));
        number(f.fixedPitch());
        number(int(f.styleHint()));
    }
};

} // namespace

std::optional<ParagraphRoom> paragraphRoom(const QTextBlock& b, double rootWidth)
{
    if (!b.isValid())
        return std::nullopt;
    const QTextDocument* doc = b.document();
    const QTextBlockFormat bf = b.blockFormat();
    if (bf.indent() != 0 || b.textList())
        return std::nullopt;
    double width = rootWidth;
    QTextFrame* frame = doc->frameAt(b.position());
    if (frame != doc->rootFrame()) {
        const auto* t = qobject_cast<const QTextTable*>(frame);
        if (!t)
            return std::nullopt;
        const std::optional<double> cell = cellRoom(t, t->cellAt(b.position()));
        if (!cell)
            return std::nullopt;
        width = *cell;
    }
    return ParagraphRoom{width - bf.leftMargin() - bf.rightMargin(), bf.textIndent()};
}

std::optional<std::vector<int>> lineStartsAlone(const QTextBlock& b, const ParagraphRoom& room)
{
    if (!b.isValid() || b.length() > MaxAloneLength)
        return std::nullopt;
    const QTextDocument* doc = b.document();
    const QString text = b.text();
    if (text.contains(QChar::ObjectReplacementCharacter))
        return std::nullopt;
    QList<QTextLayout::FormatRange> formats;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        const QTextCharFormat cf = f.charFormat();
        if (cf.isImageFormat() || cf.objectType() != QTextFormat::NoObject)
            return std::nullopt;
        formats.append({f.position() - b.position(), f.length(), cf});
    }
    // As Qt's document layout sets a paragraph's layout up: the document's options with the
    // paragraph's direction, tab stops and alignment; lines that must not break are not wrapped.
    const QTextBlockFormat bf = b.blockFormat();
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(b.textDirection());
    option.setTabs(bf.tabPositions());
    if (bf.hasProperty(QTextFormat::BlockAlignment))
        option.setAlignment(bf.alignment());
    if (bf.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    option.setUseDesignMetrics(doc->useDesignMetrics());
    const QFont font = doc->defaultFont();
    // The same text in the same fonts and room breaks alike: a class's cards ask about the same
    // grade words and dashes in the same cells. What a layout reads of its formats, its fonts
    // (with their spacing) and raised or lowered letters, goes into the key.
    Key key;
    key.text(text);
    key.font(font);
    // A format's part of the key is made once for the formats seen last: a card's grade places
    // share their format.
    static thread_local std::vector<std::pair<QTextCharFormat, std::u16string>> gesehen;
    for (const QTextLayout::FormatRange& r : std::as_const(formats)) {
        key.number(r.start);
        key.number(r.length);
        auto it = std::find_if(gesehen.begin(), gesehen.end(), [&](const auto& e) { return e.first == r.format; });
        if (it == gesehen.end()) {
            Key teil;
            teil.number(r.format.verticalAlignment());
            teil.font(r.format.font());
            if (gesehen.size() >= 16)
                gesehen.erase(gesehen.begin());
            gesehen.emplace_back(r.format, std::move(teil.bytes));
            it = std::prev(gesehen.end());
        }
        key.bytes += it->second;
    }
    key.number(int(option.alignment()));
    key.number(option.wrapMode());
    key.number(option.textDirection());
    key.number(option.tabStopDistance());
    key.number(room.width);
    key.number(room.indent);
    for (const QTextOption::Tab& t : option.tabs()) {
        key.number(t.position);
        key.number(t.type);
        key.number(t.delimiter.unicode());
    }
    static thread_local std::unordered_map<std::u16string, std::vector<int>> laid;
    if (const auto it = laid.find(key.bytes); it != laid.end())
        return it->second;
    aloneCount.fetch_add(1, std::memory_order_relaxed);
    QTextLayout layout(text, font, layoutDevice());
    layout.setFormats(formats);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        if (line.lineNumber() == 0) {
            line.setLineWidth(room.width - room.indent);
        } else {
            line.setLineWidth(room.width);
            starts.push_back(line.textStart());
        }
    }
    layout.endLayout();
    if (laid.size() > 20'000)
        laid.clear();
    laid.emplace(std::move(key.bytes), starts);
    return starts;
}

bool laidOutInRoom(const QTextBlock& b, const ParagraphRoom& room)
{
    const QTextLayout* tl = b.isValid() ? b.layout() : nullptr;
    if (!tl || tl->lineCount() == 0)
        return false;
    // Qt keeps a line's width as a fixed-point number.
    const auto same = [](double laid, double given) { return std::abs(laid - given) < 1.0 / 128; };
    if (!same(tl->lineAt(0).width(), room.width - room.indent))
        return false;
    return tl->lineCount() < 2 || same(tl->lineAt(1).width(), room.width);
}

quint64 paragraphsAlone()
{
    return aloneCount.load(std::memory_order_relaxed);
}

} // namespace velto::richtext

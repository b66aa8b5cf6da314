/*
 * Reads a QTextDocument's finished layout into its own picture of the pages, then paints the pages
 * from that picture. The picture is the root flow's paragraphs and tables, where each table has
 * its grid of cells and its row and column places and row heights in 1/64 fixed units. It also
 * keeps, for each cell side, the collapsed border that wins there. read() must run first and fills
 * items_ and tables_; it returns false as soon as the document uses something this drawing does
 * not reproduce. Examples are a framed root, rulers, markers, lists, gradients, floating frames,
 * tables that are not collapsed or have header rows, or rows whose places cannot be worked out.
 * draw() then paints cell backgrounds, borders page by page, and text, in document order.
 * pagesDrawingOf pairs the two, and a set of process-wide counters and a switch sit beside it.
 */
#include "platform/richtext/intern/PagesDrawing.h"
#include "platform/richtext/TextFlow.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <optional>
#include <unordered_map>
#include <vector>

// QtGui's figure of the pixels per inch it reads a format's lengths in (its layout scales them
// to the paint device by it).
int qt_defaultDpi();

namespace velto::richtext {

namespace {

// Process-wide tally of pages drawn by Qt, bumped by countPageDrawnByQt and read by
// pagesDrawnByQt; relaxed order is enough for a plain count.
std::atomic<quint64> byQt{0};
// Process-wide switch, on by default; drawPagesFromLayout swaps it and hands back the old setting.
std::atomic<bool> fromLayout{true};

// Qt's layout keeps places as fixed-point numbers, 1/64 of a device unit, and takes a real
// number into them cut, not rounded.
int fixed(double r) { return int(r * qreal(64)); }
// Inverse of fixed: 96 fixed units are 1.5 device units.
double real(int f) { return double(f) / 64.0; }
// Rounds a fixed value to a whole device unit by adding half a unit (32) and clearing the six low
// bits: 100 gives 128 (2.0), 95 gives 64 (1.0).
int rounded(int f) { return (f + 32) & -64; }
// Floor division for a positive divisor: floorDiv(-1, 64) is -1 where plain division gives 0.
// Callers must rule out b <= 0 first, as the loop in placeTable does with H.
int floorDiv(qint64 a, qint64 b) { return int(a >= 0 ? a / b : -((-a + b - 1) / b)); }
// The page a place lies on as Qt's layout counts it: a fixed-point quotient, rounded to 1/64,
// then cut.
int layoutPage(qint64 place, qint64 pageHeight)
{
    // Works on magnitudes and keeps the sign apart, so the rounding below is symmetric about zero.
    qint64 a = place, b = pageHeight;
    bool negative = false;
    if (a < 0) {
        a = -a;
        negative = true;
    }
    if (b < 0) {
        b = -b;
        negative = !negative;
    }
    // Quotient in 1/64 of a page, rounded to nearest, then shifted down to whole pages. With a
    // 3200-unit page, place 3199 gives (204736 + 1600) / 3200 = 64, so page 1: a place within
    // 1/128 of a page above a boundary counts as the next page.
    const int q = int(((a << 6) + (b >> 1)) / b);
    return (negative ? -q : q) >> 6;
}

// The sides of a cell in Qt's order of CSS edges.
enum Edge { Top = 0, Right = 1, Bottom = 2, Left = 3, NoEdge = 4 };
// Edges in the index order shared by the enum and by the four property tables below; loops over
// sides use this array.
constexpr Edge Edges[4] = {Top, Right, Bottom, Left};

// NoEdge, or any value past Left, maps to NoEdge.
Edge opposite(Edge e)
{
    switch (e) {
    case Top: return Bottom;
    case Right: return Left;
    case Bottom: return Top;
    case Left: return Right;
    default: return NoEdge;
    }
}
// True for the edge itself or its opposite, i.e. both lie along the same direction.
bool sameAxis(Edge a, Edge b) { return a == b || a == opposite(b); }
// Right (1) and Left (3) are the odd values, the vertical sides.
bool vertical(Edge e) { return e % 2 > 0; }

// Indexed by Edge, so each table's order must stay Top, Right, Bottom, Left.
constexpr QTextFormat::Property WidthProperty[4] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellRightBorder,
                                                    QTextFormat::TableCellBottomBorder, QTextFormat::TableCellLeftBorder};
constexpr QTextFormat::Property StyleProperty[4] = {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellRightBorderStyle,
                                                    QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellLeftBorderStyle};
constexpr QTextFormat::Property BrushProperty[4] = {QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellRightBorderBrush,
                                                    QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellLeftBorderBrush};
constexpr QTextFormat::Property PaddingProperty[4] = {QTextFormat::TableCellTopPadding, QTextFormat::TableCellRightPadding,
                                                      QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding};

// A cell edge as the collapsed borders weigh it: the wider wins, then the more definite kind,
// then (at equal width) a bottom edge over a top one and a right edge over a left one.
enum EdgeKind { KindInvalid, KindNone, KindGrid, KindTableBorder, KindExplicit };
// A default EdgeData (KindInvalid, width 0) stands for "no cell here" and loses to any real edge,
// even an unstyled one of width 0.
struct EdgeData {
    double width = 0;
    int cell = -1;
    Edge edge = NoEdge;
    EdgeKind kind = KindInvalid;

    // Example: a 1.0-wide explicit border beats a 1.0-wide unstyled one by kind. Two equal
    // explicit edges, Top against Bottom, rank Top lower, so the bottom edge wins.
    bool operator<(const EdgeData& o) const
    {
        if (width < o.width)
            return true;
        if (width > o.width)
            return false;
        if (kind < o.kind)
            return true;
        if (kind > o.kind)
            return false;
        if (edge == Top && o.edge == Bottom)
            return true;
        if (edge == Bottom && o.edge == Top)
            return false;
        if (edge == Left && o.edge == Right)
            return true;
        return false;
    }
    bool operator>(const EdgeData& o) const { return o < *this; }
};
// Takes b only when a ranks strictly lower; on a full tie the first argument is kept, so in
// axisEdge the cell's own edge stays.
const EdgeData& wider(const EdgeData& a, const EdgeData& b) { return (a < b) ? b : a; }

// What a paragraph or a table of a flow is to the drawing.
struct Item {
    // Invalid for an item that is a table.
    QTextBlock block;
    int table = -1; // a table in the flow, else the paragraph
};

// A side with no style property keeps width 0 and counts as KindNone in the border contest.
struct Side {
    bool styled = false; // the cell's format gives the side a style
    double width = 0;
    int style = 0; // QTextFrameFormat::BorderStyle
    QBrush brush;
};

// A cell is held once, at its anchor (top-left slot); rowSpan and columnSpan are grown while the
// grid is built and then checked against the format.
struct Cell {
    QTextTableCell cell;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    Side side[4];
    int padding[4] = {};   // the padding the format gives (fixed)
    EdgeData axis[4];      // the border that wins on each side
    int inset[4] = {};     // Qt's padding: the format's and half the winning border (fixed)
    QBrush background;
    bool shifted = false;  // aligned to the middle or the bottom of its row
    int shift = 0;         // how far (fixed)
    // Filled lazily by originOf and cached for later calls.
    std::optional<QPointF> origin; // where its text begins, from the table's corner
    std::vector<Item> items;
};

// Places are relative to the table's corner; tables_ holds nested tables too, and Item::table
// indexes it.
struct Table {
    QTextTable* table = nullptr;
    QPointF position; // from the origin of the flow it stands in
    QSizeF size;
    int rows = 0, columns = 0;
    // Row-major; every slot a spanned cell covers holds that cell's index.
    std::vector<int> grid; // the cell standing at each row and column
    std::vector<Cell> cells;
    // rowPositions and heights are indexed by row, and columnPositions by column. Only columns in
    // which some cell is anchored get a place (columnKnown).
    std::vector<int> rowPositions, heights, columnPositions; // fixed; a column no cell begins in: unknown
    std::vector<bool> columnKnown;
    // Fixed place where the last column ends, from the table's width less its right margin and
    // half its widest right border.
    int right = 0;
    double topMargin = 0, bottomMargin = 0; // the pages' margins as the table keeps them (real)
};

// Built and read once by pagesDrawingOf; after that only the const draw path runs.
class Drawing final : public PagesDrawing {
public:
    explicit Drawing(QTextDocument* doc)
        : doc_(doc)
        , layout_(doc->documentLayout())
    {
    }

    bool read();
    bool draw(QPainter* painter, const QRectF& clip) const override;

private:
    // Brings a length given at Qt's default dpi to the paint device's logical dpi. With a 96
    // default and a 300 dpi device, 2 becomes 6.25. Without a paint device (dpi_ 0) lengths stay
    // as given.
    double scaled(double v) const { return dpi_ ? v * dpi_ / qreal(qt_defaultDpi()) : v; }
    bool readFlow(QTextFrame::iterator it, std::vector<Item>& items, const QPointF& origin, int left, int effTop,
                  int effBottom);
    bool readBlock(const QTextBlock& b) const;
    int readTable(QTextTable* t, const QPointF& origin, int left, int effTop, int effBottom);
    bool readCell(Table& tb, int anchor);
    bool placeTable(Table& tb, const QPointF& firstText, const QPointF& origin, int left, int effTop, int effBottom);
    std::optional<QPointF> originOf(Cell& c, const QPointF& tableAt) const;
    std::optional<int> textHeight(const Cell& c) const;

    EdgeData ownEdge(const Table& tb, int cell, Edge e) const;
    int adjacent(const Table& tb, int cell, Edge e) const;
    bool sharesAxis(const Table& tb, int cell, Edge e, int other, Edge otherEdge) const;
    EdgeData axisEdge(const Table& tb, int cell, Edge e) const;
    void checkJoined(const Table& tb, int cell, Edge competing, const EdgeData& edge, bool continuation,
                     EdgeData* maxCompeting, EdgeData* maxOrthogonal) const;
    double anchorOffset(const Table& tb, int cell, const EdgeData& edge, Edge orthogonal, bool continuation,
                        bool ignoreAbove) const;

    QRectF cellRect(const Table& tb, int cell) const;
    void drawFlow(QPainter* p, const QPointF& offset, const std::vector<Item>& items, const QRectF& clip) const;
    void drawBlock(QPainter* p, const QPointF& offset, const QTextBlock& b, const QRectF& clip) const;
    void drawTable(QPainter* p, const QPointF& offset, const Table& tb, const QRectF& clip) const;
    void drawCell(QPainter* p, const QRectF& rect, const Table& tb, int cell, const QRectF& clip) const;
    void drawCellBorders(QPainter* p, const QRectF& rect, const Table& tb, int cell) const;
    void drawCellBorder(QPainter* p, const Table& tb, int cell, const QRectF& rect, Edge e, bool adjustTop,
                        bool adjustBottom, bool ignoreAbove) const;

    // Not owned; the document must outlive this drawing.
    QTextDocument* doc_;
    QAbstractTextDocumentLayout* layout_;
    // 0 when the layout has no paint device.
    int dpi_ = 0;
    double deviceScale_ = 1;
    // Height of one page; 0 or less turns off every per-page split (Paginator, drawCell,
    // placeTable).
    double pageHeight_ = 0;
    QPointF rootPosition_;
    QSizeF rootSize_;
    // The root frame's rectangle less its side margins; text is clipped to it.
    QRectF clipRect_;
    std::vector<Item> items_;
    // Tables are appended in reading order: a table first, then the tables nested in its cells.
    std::vector<Table> tables_;
};

// ------------------------------------------------------------------ reading the layout

bool Drawing::read()
{
    // The device's vertical logical dpi is used for all scaling.
    if (const QPaintDevice* d = layout_->paintDevice())
        dpi_ = d->logicalDpiY();
    // Factor for lengths read as raw reals from cell formats (border halves and paddings).
    deviceScale_ = scaled(1);
    pageHeight_ = doc_->pageSize().height();
    QTextFrame* root = doc_->rootFrame();
    const QTextFrameFormat ff = root->frameFormat();
    // A background, border or padding on the root frame would have to be drawn too; such a
    // document is refused.
    if (ff.background() != Qt::NoBrush || ff.border() != 0 || ff.padding() != 0)
        return false;
    const QRectF r = layout_->frameBoundingRect(root);
    rootPosition_ = r.topLeft();
    rootSize_ = r.size();
    // Margins go to device units, then fixed, then rounded to whole units, the same way each later
    // margin is treated.
    const int left = rounded(fixed(scaled(ff.leftMargin())));
    const int right = rounded(fixed(scaled(ff.rightMargin())));
    // Only the horizontal margins narrow the text clip; the top and bottom ones are page margins
    // handed on to the flow.
    clipRect_ = QRectF(rootPosition_, rootSize_).adjusted(real(left), 0, -real(right), 0);
    const int top = rounded(fixed(scaled(ff.topMargin())));
    const int bottom = rounded(fixed(scaled(ff.bottomMargin())));
    // The root flow's origin is the root frame's corner; its top and bottom margins become the
    // page margins its tables keep.
    return readFlow(root->begin(), items_, rootPosition_, left, top, bottom);
}

// A flow whose text begins `left` (fixed) from its origin, its tables on pages whose margins it
// keeps as effTop and effBottom.
bool Drawing::readFlow(QTextFrame::iterator it, std::vector<Item>& items, const QPointF& origin, int left, int effTop,
                       int effBottom)
{
    // Any frame other than a non-empty in-flow table, or any refused paragraph, fails the whole
    // read at once, so a read never ends half-done but reporting success.
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            auto* t = qobject_cast<QTextTable*>(f);
            if (!t || f->firstPosition() > f->lastPosition() || f->frameFormat().position() != QTextFrameFormat::InFlow)
                return false;
            const int i = readTable(t, origin, left, effTop, effBottom);
            if (i < 0)
                return false;
            // A table item carries its index into tables_ and an invalid block.
            items.push_back({QTextBlock(), i});
        } else {
            if (!readBlock(it.currentBlock()))
                return false;
            // Items keep document order, which is the order drawFlow paints them in.
            items.push_back({it.currentBlock(), -1});
        }
    }
    return true;
}

// Refuses paragraphs with a trailing horizontal ruler, a marker, a gradient background, or
// membership in a list with a defined style, none of which drawBlock paints.
bool Drawing::readBlock(const QTextBlock& b) const
{
    const QTextBlockFormat bf = b.blockFormat();
    if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) || bf.hasProperty(QTextFormat::BlockMarker))
        return false;
    const QBrush bg = bf.background();
    // LinearGradientPattern through ConicalGradientPattern are the gradient brush styles, adjacent
    // in Qt::BrushStyle.
    if (bg.style() >= Qt::LinearGradientPattern && bg.style() <= Qt::ConicalGradientPattern)
        return false;
    if (const QTextObject* o = doc_->objectForFormat(bf); o && o->format().toListFormat().style() != QTextListFormat::ListStyleUndefined)
        return false;
    return true;
}

// Returns the table's index in tables_, or -1 when it cannot be drawn here.
int Drawing::readTable(QTextTable* t, const QPointF& origin, int left, int effTop, int effBottom)
{
    const QTextTableFormat tf = t->format();
    // Qt draws these as the tables of the cards never need: a grid, a frame of its own, header
    // rows repeated on every page.
    if (!tf.borderCollapse() || tf.border() != 0 || tf.padding() != 0 || tf.headerRowCount() > 0)
        return -1;
    // Nested frames must themselves be non-empty in-flow tables.
    for (QTextFrame* child : t->childFrames())
        if (!qobject_cast<QTextTable*>(child) || child->firstPosition() > child->lastPosition()
            || child->frameFormat().position() != QTextFrameFormat::InFlow)
            return -1;
    Table tb;
    tb.table = t;
    tb.rows = t->rows();
    tb.columns = t->columns();
    if (tb.rows < 1 || tb.columns < 1)
        return -1;
    // Qt gives a table's frame the place of its first cell's text (its own place and that
    // cell's), and its own size.
    const QRectF r = layout_->frameBoundingRect(t);
    // Only the size is taken from the frame rectangle; the position comes from placeTable.
    tb.size = r.size();
    // -1 marks a slot not yet filled; every slot is filled before the loop ends or the read fails.
    tb.grid.assign(size_t(tb.rows * tb.columns), -1);
    // A slot whose cell equals the one above or to its left joins that cell's entry, and otherwise
    // it anchors a new one. For one cell merged over 2x2 slots, (0,1) joins from the left
    // (columnSpan 2), then (1,0) and (1,1) join from above (rowSpan 2).
    for (int row = 0; row < tb.rows; ++row)
        for (int col = 0; col < tb.columns; ++col) {
            const QTextTableCell cell = t->cellAt(row, col);
            if (!cell.isValid())
                return -1;
            int at = -1;
            // Slots above and to the left are filled earlier in the row-major scan, so their grid
            // values are valid indices.
            if (row > 0 && tb.cells[size_t(tb.grid[size_t((row - 1) * tb.columns + col)])].cell == cell)
                at = tb.grid[size_t((row - 1) * tb.columns + col)];
            else if (col > 0 && tb.cells[size_t(tb.grid[size_t(row * tb.columns + col - 1)])].cell == cell)
                at = tb.grid[size_t(row * tb.columns + col - 1)];
            if (at < 0) {
                at = int(tb.cells.size());
                Cell c;
                c.cell = cell;
                c.row = row;
                c.column = col;
                tb.cells.push_back(std::move(c));
            } else {
                Cell& c = tb.cells[size_t(at)];
                c.rowSpan = std::max(c.rowSpan, row - c.row + 1);
                c.columnSpan = std::max(c.columnSpan, col - c.column + 1);
            }
            tb.grid[size_t(row * tb.columns + col)] = at;
        }
    // Sides and paddings of all cells must be read before any winning border is chosen.
    for (int i = 0; i < int(tb.cells.size()); ++i)
        if (!readCell(tb, i))
            return -1;
    // Each winner looks at neighbours' sides, so this runs only after every cell has been read.
    for (Cell& c : tb.cells)
        for (const Edge e : Edges)
            c.axis[e] = axisEdge(tb, int(&c - tb.cells.data()), e);
    // Inset is the padding plus half the winning border in device terms, in fixed units. For
    // example, 4 px padding and a 2-wide border at scale 1 give 256 + 64 = 320.
    for (Cell& c : tb.cells)
        for (const Edge e : Edges)
            c.inset[e] = c.padding[e] + fixed(c.axis[e].width / 2 * deviceScale_);
    if (!placeTable(tb, r.topLeft(), origin, left, effTop + rounded(fixed(scaled(tf.topMargin()))),
                    effBottom + rounded(fixed(scaled(tf.topMargin())))))
        return -1;
    // The flows of the cells, tables in them read with the cell's place as their origin.
    const int index = int(tables_.size());
    // The table is stored before its cells are read, because nested tables append to tables_ and
    // may move its storage. For that reason the loop below reaches the table through its index
    // each time and never keeps a reference across readFlow.
    tables_.push_back(std::move(tb));
    const int cellPadding = fixed(scaled(tf.cellPadding()));
    const int topMargin = rounded(fixed(scaled(tf.topMargin())));
    for (size_t i = 0; i < tables_[size_t(index)].cells.size(); ++i) {
        Table& here = tables_[size_t(index)];
        Cell& c = here.cells[i];
        std::vector<Item> items;
        const QTextTableCell cell = c.cell;
        // Marks whether the cell holds any frame, which can only be a table after the checks
        // above.
        bool nested = false;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
            nested = nested || it.currentFrame();
        QPointF at;
        if (nested) {
            // A table in a shifted cell is laid out from the unshifted place.
            if (c.shifted)
                return -1;
            // The cell's text origin, from the flow's place of this table; cached in the cell.
            const std::optional<QPointF> o = originOf(c, origin + here.position);
            if (!o)
                return -1;
            // Cells without a nested table leave `at` at zero, since readFlow uses the origin only
            // for tables.
            at = origin + here.position + *o;
        }
        // Cell flows begin at left 0; the page margins handed on grow by the table's top margin
        // and cell padding.
        if (!readFlow(cell.begin(), items, at, 0, effTop + topMargin + cellPadding, effBottom + topMargin + cellPadding))
            return -1;
        // Stored through the index again, since readFlow may have grown tables_.
        tables_[size_t(index)].cells[i].items = std::move(items);
    }
    return index;
}

bool Drawing::readCell(Table& tb, int anchor)
{
    Cell& c = tb.cells[size_t(anchor)];
    const QTextCharFormat f = c.cell.format();
    // Spans found from the grid must match the ones the cell format states; otherwise the cell is
    // refused.
    if (f.tableCellRowSpan() != c.rowSpan || f.tableCellColumnSpan() != c.columnSpan)
        return false;
    // Table-wide padding, used for any side whose format gives none.
    const int cellPadding = fixed(scaled(tb.table->format().cellPadding()));
    for (const Edge e : Edges) {
        Side& s = c.side[e];
        s.styled = f.hasProperty(StyleProperty[e]);
        // An unstyled side has width 0. A styled side without a width takes 3, before scaling.
        s.width = !s.styled ? 0 : f.hasProperty(WidthProperty[e]) ? f.property(WidthProperty[e]).toDouble() : 3;
        s.style = f.intProperty(StyleProperty[e]);
        s.brush = f.brushProperty(BrushProperty[e]);
        // Only these styles are drawn by drawEdge; any other style (dotted, dashed and so on)
        // refuses the table.
        switch (s.style) {
        case QTextFrameFormat::BorderStyle_None:
        case QTextFrameFormat::BorderStyle_Solid:
        case QTextFrameFormat::BorderStyle_Double:
        case QTextFrameFormat::BorderStyle_Inset:
        case QTextFrameFormat::BorderStyle_Outset:
            break;
        default:
            return false;
        }
        const QVariant v = f.property(PaddingProperty[e]);
        // A side's own padding is scaled by deviceScale_; unset sides take the table's
        // cellPadding, which is not rounded.
        c.padding[e] = v.isNull() ? cellPadding : fixed(v.toReal() * deviceScale_);
    }
    c.background = f.background();
    // Gradient cell backgrounds are refused, as for paragraphs.
    if (c.background.style() >= Qt::LinearGradientPattern && c.background.style() <= Qt::ConicalGradientPattern)
        return false;
    const auto align = f.verticalAlignment();
    // Middle- and bottom-aligned cells do not sit at their row's top, so they cannot give a row's
    // place; their shift is measured last.
    c.shifted = align == QTextCharFormat::AlignMiddle || align == QTextCharFormat::AlignBottom;
    return true;
}

// Where the text of cell c begins from its table's corner (at tableAt on the pages): from the
// place of its first paragraph, as the layout gives it.
std::optional<QPointF> Drawing::originOf(Cell& c, const QPointF& tableAt) const
{
    // Later calls return the cached place even when a different tableAt is passed.
    if (c.origin)
        return c.origin;
    const QTextBlock first = doc_->findBlock(c.cell.firstPosition());
    // The cell's first paragraph must be visible and start exactly at the cell's first position;
    // otherwise no place can be read from it.
    if (!first.isValid() || !first.isVisible() || first.position() != c.cell.firstPosition())
        return std::nullopt;
    const QRectF br = layout_->blockBoundingRect(first);
    // The block's bounding corner less its layout position is where the cell's text begins on the
    // pages; subtracting tableAt makes it relative to the table.
    c.origin = br.topLeft() - first.layout()->position() - tableAt;
    return c.origin;
}

// How far the text of a cell reaches down from where it begins (fixed), as Qt's layout of the
// cell counts it: to the end of its last line, its last paragraph's space after left out.
// None for a cell whose text a page break, a table or a line height of its own shapes.
std::optional<int> Drawing::textHeight(const Cell& c) const
{
    // Ends up as the cell's last paragraph; nested frames, forced page breaks and line heights
    // other than single or proportional give no answer.
    QTextBlock last;
    for (QTextFrame::iterator it = c.cell.begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            return std::nullopt;
        const QTextBlockFormat bf = it.currentBlock().blockFormat();
        if (bf.pageBreakPolicy() != QTextFormat::PageBreak_Auto
            || (bf.lineHeightType() != QTextBlockFormat::SingleHeight && bf.lineHeightType() != QTextBlockFormat::ProportionalHeight))
            return std::nullopt;
        last = it.currentBlock();
    }
    // An empty, hidden or unlaid-out last paragraph gives no height.
    if (!last.isValid() || !last.isVisible() || last.layout()->lineCount() == 0)
        return std::nullopt;
    const QTextLayout* tl = last.layout();
    const QTextLine line = tl->lineAt(tl->lineCount() - 1);
    // Line heights scale by the device's dpi against Qt's default when they differ, else by 1.
    const qreal scaling = dpi_ && dpi_ != qt_defaultDpi() ? qreal(dpi_) / qreal(qt_defaultDpi()) : 1;
    const QTextBlockFormat bf = last.blockFormat();
    // Top of the last line, from where the cell's text begins, in fixed units.
    const int start = fixed(tl->position().y()) + fixed(line.y());
    // For a single-height paragraph both heights reduce to their inputs. With ascent 10.3, descent
    // 3.2 and no leading, this gives ceil 14 against a line height of 13.5, and the larger, 14, is
    // used.
    const int lineHeight = fixed(bf.lineHeight(qCeil(line.ascent() + line.descent() + line.leading()), scaling));
    const int lineBottom = fixed(bf.lineHeight(line.height(), scaling));
    return std::max(start + lineHeight, start + lineBottom);
}

// The rows' and columns' places, found from where the cells' text begins, and the rows'
// heights. firstText: where the text of the table's first cell begins on the pages; origin:
// the origin of the flow the table stands in.
bool Drawing::placeTable(Table& tb, const QPointF& firstText, const QPointF& origin, int left, int effTop, int effBottom)
{
    const QTextTableFormat tf = tb.table->format();
    tb.rowPositions.assign(size_t(tb.rows), 0);
    tb.heights.assign(size_t(tb.rows), 0);
    tb.columnPositions.assign(size_t(tb.columns), 0);
    tb.columnKnown.assign(size_t(tb.columns), false);
    // Local only: unlike columns, every row must end up known.
    std::vector<bool> rowKnown(size_t(tb.rows), false);
    // Kept as reals for the page slicing in drawCell and drawCellBorders.
    tb.topMargin = real(effTop);
    tb.bottomMargin = real(effBottom);
    // The widest outer borders, half of which the table keeps round its cells.
    double outer[4] = {};
    // Takes the top side from row 0, the bottom side from the last row, and the left and right
    // sides from the first and last slot of every row. It compares each cell's own side, not the
    // winning one.
    for (int row = 0; row < tb.rows; ++row) {
        const auto widest = [&](int col, Edge e) {
            outer[e] = std::max(outer[e], ownEdge(tb, tb.grid[size_t(row * tb.columns + col)], e).width);
        };
        if (row == 0)
            for (int col = 0; col < tb.columns; ++col)
                widest(col, Top);
        if (row == tb.rows - 1)
            for (int col = 0; col < tb.columns; ++col)
                widest(col, Bottom);
        widest(0, Left);
        widest(tb.columns - 1, Right);
    }
    // Half a widest outer border in whole device units: 1.5 at scale 1 is 0.75, which is 48 fixed
    // and rounds to 64.
    const auto half = [&](Edge e) { return rounded(fixed(scaled(outer[e] / 2))); };
    const int leftMargin = rounded(fixed(scaled(tf.leftMargin())));
    const int rightMargin = rounded(fixed(scaled(tf.rightMargin())));
    const int topMargin = rounded(fixed(scaled(tf.topMargin())));
    const int bottomMargin = rounded(fixed(scaled(tf.bottomMargin())));
    // The first row stands at the table's top (a first row the layout moved to the next page
    // takes its table there with it); a first row beginning with a page break would not tell
    // the table's place. Its first cell not shifted in its row tells how far down it is.
    const Cell& first = tb.cells[size_t(tb.grid[0])];
    // Distance from the table's top to its first row, in fixed units.
    const int firstRow = topMargin + half(Top);
    // The table corner is found by backing off from the first cell's text by margin, half border
    // and the cell's inset on each axis.
    QPointF tableAt = firstText - QPointF(real(leftMargin + half(Left) + first.inset[Left]), real(firstRow + first.inset[Top]));
    const Cell* level = nullptr;
    // Cells are stored in anchor order, so `level` is the leftmost unshifted cell of row 0.
    for (const Cell& c : tb.cells) {
        if (c.row != 0)
            continue;
        if (doc_->findBlock(c.cell.firstPosition()).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return false;
        if (!level && !c.shifted)
            level = &c;
    }
    if (!level)
        return false;
    // A shifted first cell cannot give the row's top, so the table's y is taken from the level
    // cell instead.
    if (level != &first) {
        const QTextBlock b = doc_->findBlock(level->cell.firstPosition());
        if (!b.isValid() || !b.isVisible())
            return false;
        tableAt.setY(layout_->blockBoundingRect(b).top() - b.layout()->position().y() - real(firstRow + level->inset[Top]));
    }
    // Relative to the flow's origin, as drawFlow adds the offset back.
    tb.position = tableAt - origin;
    // A table stands at its flow's left (unless aligned elsewhere, or beside a float): where
    // it does not, its paddings were not found as Qt finds them.
    if (fixed(tb.position.x()) != left)
        return false;
    // For each row and column, the first anchored cell that can tell its place sets it: text
    // origin less the cell's inset on that side.
    for (Cell& c : tb.cells) {
        const bool needRow = !rowKnown[size_t(c.row)] && !c.shifted;
        const bool needColumn = !tb.columnKnown[size_t(c.column)];
        if (!needRow && !needColumn)
            continue;
        const std::optional<QPointF> o = originOf(c, tableAt);
        if (!o)
            return false;
        if (needRow) {
            tb.rowPositions[size_t(c.row)] = fixed(o->y()) - c.inset[Top];
            rowKnown[size_t(c.row)] = true;
        }
        if (needColumn) {
            tb.columnPositions[size_t(c.column)] = fixed(o->x()) - c.inset[Left];
            tb.columnKnown[size_t(c.column)] = true;
        }
    }
    // A row with no unshifted anchored cell (for instance one covered wholly by spans from above)
    // cannot be placed, so the table is refused.
    if (std::find(rowKnown.begin(), rowKnown.end(), false) != rowKnown.end())
        return false;
    // The first column must begin exactly at the table's left margin plus half its widest left
    // border.
    if (!tb.columnKnown[0] || tb.columnPositions[0] != leftMargin + half(Left))
        return false;
    tb.right = fixed(tb.size.width()) - (rightMargin + half(Right));
    // Every column in which some cell ends must have a place; columns lying only inside spans may
    // stay unknown.
    for (const Cell& c : tb.cells)
        if (c.column + c.columnSpan < tb.columns && !tb.columnKnown[size_t(c.column + c.columnSpan)])
            return false;
    // A row that begins on a later page than the one before it, at that page's top, was put
    // there by the layout: the row before it reaching down where its cells' text does (the
    // row begun in the next page's top margin, lifted to below it), or down to its page's foot
    // (the row moved on, its first lines not fitting on the page or it beginning in the foot).
    // Which, the places Qt's layout computes from the cells' text tell, found here as it finds
    // them.
    const qint64 H = fixed(pageHeight_);
    const qint64 tableY = fixed(tableAt.y());
    for (int row = 0; row + 1 < tb.rows; ++row) {
        const qint64 y = tb.rowPositions[size_t(row)];
        const qint64 next = tb.rowPositions[size_t(row + 1)];
        tb.heights[size_t(row)] = int(next - y);
        // Skipped when paging is off, when both rows start on one page, or when the next row does
        // not start exactly at its page's top margin.
        if (H <= 0 || floorDiv(tableY + y, H) == floorDiv(tableY + next, H) || (tableY + next - effTop) % H != 0)
            continue;
        const qint64 top = (tableY + next - effTop) / H;
        int height = 0;
        for (const Cell& c : tb.cells) {
            // A cell spanning across the break leaves the row's end unknown, so the table is
            // refused.
            if (c.row <= row && c.row + c.rowSpan - 1 >= row + 1)
                return false;
            if (c.row + c.rowSpan - 1 != row)
                continue;
            const std::optional<int> text = textHeight(c);
            // Only single-row cells with measurable text can give the row's end.
            if (c.rowSpan > 1 || !text)
                return false;
            // The row reaches the tallest text plus that cell's top and bottom insets, rounded to
            // a whole unit.
            height = std::max(height, rounded(*text + c.inset[Bottom] + c.inset[Top]));
        }
        const qint64 computed = y + height;
        const int page = layoutPage(computed + tableY, H);
        if (top == page + 1)
            tb.heights[size_t(row)] = int((page + 1) * H - effBottom - tableY - y);
        else if (top == page && computed < page * H + effTop - tableY)
            tb.heights[size_t(row)] = height;
        else
            return false;
    }
    // The last row runs to the table's height less its bottom margin and half its widest bottom
    // border.
    tb.heights[size_t(tb.rows - 1)] =
        fixed(tb.size.height()) - tb.rowPositions[size_t(tb.rows - 1)] - (bottomMargin + half(Bottom));
    // Shifts are measured after all rows are placed: text origin less row top less top inset.
    for (Cell& c : tb.cells)
        if (c.shifted) {
            const std::optional<QPointF> o = originOf(c, tableAt);
            if (!o)
                return false;
            c.shift = fixed(o->y()) - tb.rowPositions[size_t(c.row)] - c.inset[Top];
        }
    return true;
}

// ------------------------------------------------------------------ collapsed borders

EdgeData Drawing::ownEdge(const Table& tb, int cell, Edge e) const
{
    // Outside the table (cell -1) the edge is the default, which ranks below everything.
    if (cell < 0)
        return {};
    const Side& s = tb.cells[size_t(cell)].side[e];
    return s.styled ? EdgeData{s.width, cell, e, KindExplicit} : EdgeData{0, cell, e, KindNone};
}

// Looks from the cell's anchor row or column: Left and Top step one back, Right and Bottom step
// past the span. Returns -1 past the table's bounds.
int Drawing::adjacent(const Table& tb, int cell, Edge e) const
{
    const Cell& c = tb.cells[size_t(cell)];
    int dr = 0, dc = 0;
    switch (e) {
    case Left: dc = -1; break;
    case Right: dc = c.columnSpan; break;
    case Top: dr = -1; break;
    case Bottom: dr = c.rowSpan; break;
    default: break;
    }
    const int col = c.column + dc, row = c.row + dr;
    if (col < 0 || row < 0 || col >= tb.columns || row >= tb.rows)
        return -1;
    return tb.grid[size_t(row * tb.columns + col)];
}

// Whether the cell's side e lies on the same grid line as the other cell's otherEdge. Example: a
// cell at row 2 against a cell at row 0 with rowSpan 2, Top against Bottom, gives 2 == 0 + 2,
// true.
bool Drawing::sharesAxis(const Table& tb, int cell, Edge e, int other, Edge otherEdge) const
{
    const Cell& c = tb.cells[size_t(cell)];
    const Cell& o = tb.cells[size_t(other)];
    switch (e) {
    case Top: return c.row == o.row + (otherEdge == Bottom ? o.rowSpan : 0);
    case Bottom: return c.row + c.rowSpan == o.row + (otherEdge == Top ? 0 : o.rowSpan);
    case Left: return c.column == o.column + (otherEdge == Right ? o.columnSpan : 0);
    case Right: return c.column + c.columnSpan == o.column + (otherEdge == Left ? 0 : o.columnSpan);
    default: return false;
    }
}

// The winner among the cell's own side, the neighbour's facing side, and, past a spanning
// neighbour, one more cell.
EdgeData Drawing::axisEdge(const Table& tb, int cell, Edge e) const
{
    EdgeData result = ownEdge(tb, cell, e);
    const int next = adjacent(tb, cell, e);
    result = wider(result, ownEdge(tb, next, opposite(e)));
    if (next >= 0) {
        // Past a neighbour that does not share the cell's first corner, the cell beyond it
        // along the edge counts too.
        const bool third = (e == Top || e == Bottom) ? !sharesAxis(tb, cell, Left, next, Left)
                                                     : !sharesAxis(tb, cell, Top, next, Top);
        if (third)
            result = wider(result, ownEdge(tb, adjacent(tb, next, opposite(e)), e));
    }
    return result;
}

// Tests one cell's winning edge on side `competing` against `edge`, and overwrites maxCompeting
// (not keeping a maximum) when that edge ranks higher. It also overwrites when it ties in width
// and continues the same line (with `continuation`), or when `edge` is horizontal and `competing`
// vertical. maxOrthogonal keeps the widest width seen.
void Drawing::checkJoined(const Table& tb, int cell, Edge competing, const EdgeData& edge, bool continuation,
                          EdgeData* maxCompeting, EdgeData* maxOrthogonal) const
{
    const EdgeData other = tb.cells[size_t(cell)].axis[competing];
    if (other > edge) {
        *maxCompeting = other;
    } else if (other.width == edge.width) {
        if ((sameAxis(edge.edge, competing) && continuation) || (!vertical(edge.edge) && vertical(competing)))
            *maxCompeting = other;
    }
    if (maxOrthogonal && other.width > maxOrthogonal->width)
        *maxOrthogonal = other;
}

// How far an edge's end moves so that it meets the edges at its corner as Qt joins them.
double Drawing::anchorOffset(const Table& tb, int cell, const EdgeData& edge, Edge orthogonal, bool continuation,
                             bool ignoreAbove) const
{
    // Both start as default edges, width 0, ranking below any real edge.
    EdgeData maxCompeting, maxOrthogonal;
    // The cell's own winning edge on the crossing side.
    checkJoined(tb, cell, orthogonal, edge, false, &maxCompeting, &maxOrthogonal);
    // The neighbour across the crossing side, and its edge continuing this line; skipped for a
    // vertical edge whose cell begins at a page top after the break.
    if (!vertical(edge.edge) || !ignoreAbove) {
        const int other = adjacent(tb, cell, orthogonal);
        if (other >= 0)
            checkJoined(tb, other, edge.edge, edge, continuation, &maxCompeting, nullptr);
    }
    // The cell across this edge, when it lines up on the crossing side; skipped for a top edge at
    // a page top after the break.
    if (edge.edge != Top || !ignoreAbove) {
        const int other = adjacent(tb, cell, edge.edge);
        if (other >= 0 && sharesAxis(tb, cell, orthogonal, other, orthogonal))
            checkJoined(tb, other, orthogonal, edge, false, &maxCompeting, &maxOrthogonal);
    }
    // A winning edge runs over the crossing border and a losing one stops short of it. With a
    // crossing border 2 wide at scale 1, the offset is 1, returned as -1 for a winner.
    const bool priority = edge > maxCompeting;
    const double offset = scaled(maxOrthogonal.width) / 2.0;
    return priority ? -offset : offset;
}

// ------------------------------------------------------------------ drawing

// The pages of a rectangle, as Qt pages a cell's borders.
struct Paginator {
    // Pages are counted by truncating division; with no page height everything is page 0.
    Paginator(double pageHeight, const QRectF& rect, double topAfterBreak, double bottom)
        : pageHeight(pageHeight)
        , topPage(pageHeight > 0 ? static_cast<int>(rect.top() / pageHeight) : 0)
        , bottomPage(pageHeight > 0 ? static_cast<int>(rect.bottom() / pageHeight) : 0)
        , rect(rect)
        , topAfterBreak(topAfterBreak)
        , bottom(bottom)
    {
    }
    QRectF clipRect(int page) const
    {
        // Snapped to whole units before any page clipping.
        QRectF clipped = rect.toRect();
        if (topPage != bottomPage) {
            // A rectangle across pages is cut to each page's body between its top margin and its
            // bottom margin; a slice with nothing left is a null rectangle, which callers skip as
            // invalid.
            clipped.setTop(qMax(clipped.top(), page * pageHeight + topAfterBreak));
            clipped.setBottom(qMin(clipped.bottom(), (page + 1) * pageHeight - bottom));
            if (clipped.bottom() <= clipped.top())
                return QRectF();
        }
        return clipped;
    }
    double pageHeight;
    int topPage, bottomPage;
    QRectF rect;
    double topAfterBreak, bottom;
};

// Sets the brush origin so patterns start at `origin`; the painter's state is restored after.
void fillBackground(QPainter* p, const QRectF& rect, const QBrush& brush, const QPointF& origin)
{
    p->save();
    p->setBrushOrigin(origin);
    p->fillRect(rect, brush);
    p->restore();
}

// One side of a border as QtGui draws it (solid, double, inset, outset; without corners cut).
void drawEdge(QPainter* p, qreal x1, qreal y1, qreal x2, qreal y2, Edge edge, int style, QBrush brush)
{
    p->save();
    const qreal width = (edge == Top || edge == Bottom) ? (y2 - y1) : (x2 - x1);
    // A double border of 2 units or less is drawn solid.
    if (width <= 2 && style == QTextFrameFormat::BorderStyle_Double)
        style = QTextFrameFormat::BorderStyle_Solid;
    switch (style) {
    case QTextFrameFormat::BorderStyle_Inset:
    case QTextFrameFormat::BorderStyle_Outset:
        // Outset lightens its top and left sides and inset its bottom and right sides, then both
        // draw as a solid fill.
        if ((style == QTextFrameFormat::BorderStyle_Outset && (edge == Top || edge == Left))
            || (style == QTextFrameFormat::BorderStyle_Inset && (edge == Bottom || edge == Right)))
            brush = brush.color().lighter();
        [[fallthrough]];
    case QTextFrameFormat::BorderStyle_Solid:
        p->setPen(Qt::NoPen);
        p->setBrush(brush);
        p->drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
        break;
    case QTextFrameFormat::BorderStyle_Double: {
        // Two solid stripes of a rounded third of the thickness each: 6 gives stripes of 2 with a
        // gap of 2, and 7 gives stripes of 2 with a gap of 3. BorderStyle_None reaches the default
        // case and draws nothing.
        const int third = qRound(width / 3);
        const int solid = QTextFrameFormat::BorderStyle_Solid;
        switch (edge) {
        case Top:
            drawEdge(p, x1, y1, x2, y1 + third, Top, solid, brush);
            drawEdge(p, x1, y2 - third, x2, y2, Top, solid, brush);
            break;
        case Left:
            drawEdge(p, x1, y1, x1 + third, y2, Left, solid, brush);
            drawEdge(p, x2 - third, y1, x2, y2, Left, solid, brush);
            break;
        case Bottom:
            drawEdge(p, x1, y1, x2, y1 + third, Bottom, solid, brush);
            drawEdge(p, x1, y2 - third, x2, y2, Bottom, solid, brush);
            break;
        case Right:
            drawEdge(p, x2 - third, y1, x2, y2, Right, solid, brush);
            drawEdge(p, x1, y1, x1 + third, y2, Right, solid, brush);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    p->restore();
}

// Returns true with nothing drawn when the whole flow is outside the clip.
bool Drawing::draw(QPainter* p, const QRectF& clip) const
{
    // The root's corner snapped to whole units, like the table corners in drawTable.
    const QPointF off = QPointF(rootPosition_.toPoint());
    if (off.y() > clip.bottom() || off.y() + rootSize_.height() < clip.top() || off.x() > clip.right()
        || off.x() + rootSize_.width() < clip.left())
        return true;
    // Qt stops at its layout's check points below the clip: what begins right at the clip's
    // foot it may leave out or draw, which only it knows.
    for (const Item& i : items_) {
        // A table's top uses the unsnapped root position; a paragraph's top is its layout's
        // bounding top.
        const double top = i.table >= 0 ? rootPosition_.y() + tables_[size_t(i.table)].position.y()
                                         : off.y() + i.block.layout()->position().y() + i.block.layout()->boundingRect().top();
        // Returns false before anything has been painted.
        if (top >= clip.bottom() && top <= clip.bottom() + 0.5)
            return false;
    }
    drawFlow(p, off, items_, clip);
    return true;
}

// Paints in item order; a nested table is reached through its index into tables_.
void Drawing::drawFlow(QPainter* p, const QPointF& offset, const std::vector<Item>& items, const QRectF& clip) const
{
    for (const Item& i : items) {
        if (i.table >= 0)
            drawTable(p, offset, tables_[size_t(i.table)], clip);
        else
            drawBlock(p, offset, i.block, clip);
    }
}

// The layout's bounding rectangle moved onto the pages; hidden blocks and blocks wholly above or
// below the clip are skipped.
void Drawing::drawBlock(QPainter* p, const QPointF& offset, const QTextBlock& b, const QRectF& clip) const
{
    const QTextLayout* tl = b.layout();
    QRectF r = tl->boundingRect();
    r.translate(offset + tl->position());
    if (!b.isVisible() || r.bottom() < clip.y() || r.top() > clip.bottom())
        return;
    const QBrush bg = b.blockFormat().background();
    // The background covers the block's bounding rectangle, its pattern anchored at the
    // rectangle's corner.
    if (bg != Qt::NoBrush)
        fillBackground(p, r, bg, r.topLeft());
    const QPen oldPen = p->pen();
    // Text is drawn with a black pen, and the caller's pen is put back after.
    p->setPen(QColor(Qt::black));
    // Clipped both to the caller's clip and to the root's width less its side margins.
    tl->draw(p, offset, {}, clip & clipRect_);
    p->setPen(oldPen);
}

// Relative to the table's corner. A cell ending at the last column runs to tb.right: in a 3-column
// table, a cell at column 1 with span 2 ends there.
QRectF Drawing::cellRect(const Table& tb, int cell) const
{
    const Cell& c = tb.cells[size_t(cell)];
    const int left = tb.columnPositions[size_t(c.column)];
    const int end = c.column + c.columnSpan;
    const int right = end < tb.columns ? tb.columnPositions[size_t(end)] : tb.right;
    const int top = tb.rowPositions[size_t(c.row)];
    const int last = c.row + c.rowSpan - 1;
    const int bottom = tb.rowPositions[size_t(last)] + tb.heights[size_t(last)];
    return QRectF(real(left), real(top), real(right - left), real(bottom - top));
}

void Drawing::drawTable(QPainter* p, const QPointF& offset, const Table& tb, const QRectF& clip) const
{
    // Table corner snapped to whole units; cell rectangles are laid from it.
    const QPointF off = QPointF(QPointF(offset + tb.position).toPoint());
    if (off.y() > clip.bottom() || off.y() + tb.size.height() < clip.top() || off.x() > clip.right()
        || off.x() + tb.size.width() < clip.left())
        return;
    int firstRow = 0;
    int lastRow = tb.rows;
    const auto& rows = tb.rowPositions;
    // First row starting at or below the clip's top, stepped back one so the row straddling the
    // top is drawn; if none starts there, drawing starts from row 0.
    auto it = std::lower_bound(rows.begin(), rows.end(), fixed(clip.top() - off.y()));
    if (it != rows.end() && it != rows.begin()) {
        --it;
        firstRow = int(it - rows.begin());
    }
    // First row starting below the clip's foot, and one more after it, is the end; if none does,
    // drawing goes to the last row.
    it = std::upper_bound(rows.begin(), rows.end(), fixed(clip.bottom() - off.y()));
    if (it != rows.end()) {
        ++it;
        lastRow = int(it - rows.begin());
    }
    // Starts at the highest anchor row of any cell covering the first row, so a tall spanned cell
    // that begins above the clip is still drawn.
    for (int col = 0; col < tb.columns; ++col)
        firstRow = std::min(firstRow, tb.cells[size_t(tb.grid[size_t(firstRow * tb.columns + col)])].row);
    for (int row = firstRow; row < lastRow; ++row)
        for (int col = 0; col < tb.columns; ++col) {
            const int i = tb.grid[size_t(row * tb.columns + col)];
            const Cell& c = tb.cells[size_t(i)];
            // Each cell is drawn once, from its anchor slot.
            if (c.row != row || c.column != col)
                continue;
            QRectF rect = cellRect(tb, i);
            rect.translate(off);
            // Includes the half of each winning border that lies outside the cell.
            const QRectF reach = rect.adjusted(-c.axis[Left].width / 2, -c.axis[Top].width / 2, c.axis[Right].width / 2,
                                               c.axis[Bottom].width / 2);
            if (!reach.intersects(clip))
                continue;
            drawCell(p, rect, tb, i, clip);
        }
}

void Drawing::drawCell(QPainter* p, const QRectF& rect, const Table& tb, int cell, const QRectF& clip) const
{
    const Cell& c = tb.cells[size_t(cell)];
    const QBrush& bg = c.background;
    const QPoint brushOrigin = p->brushOrigin();
    // Across pages the background is filled per page slice, between the table's page margins and
    // within the clip; on one page it is filled whole.
    if (bg.style() != Qt::NoBrush) {
        const int topPage = pageHeight_ > 0 ? static_cast<int>(rect.top() / pageHeight_) : 0;
        const int bottomPage = pageHeight_ > 0 ? static_cast<int>(rect.bottom() / pageHeight_) : 0;
        if (topPage == bottomPage) {
            fillBackground(p, rect, bg, rect.topLeft());
        } else {
            for (int i = topPage; i <= bottomPage; ++i) {
                QRectF clipped = rect.toRect();
                const qreal top = qMax(i * pageHeight_ + tb.topMargin, clip.top());
                const qreal bottom = qMin((i + 1) * pageHeight_ - tb.bottomMargin, clip.bottom());
                clipped.setTop(qMax(clipped.top(), top));
                clipped.setBottom(qMin(clipped.bottom(), bottom));
                if (clipped.bottom() <= clipped.top())
                    continue;
                fillBackground(p, clipped, bg, rect.topLeft());
            }
        }
        // Patterned brushes anchor to the cell's corner while its borders and text draw; the
        // caller's origin is put back after.
        if (bg.style() > Qt::SolidPattern)
            p->setBrushOrigin(rect.topLeft());
    }
    drawCellBorders(p, rect, tb, cell);
    // Text begins after the inset, lowered by the vertical shift of middle- or bottom-aligned
    // cells.
    const QPointF at(rect.left() + real(c.inset[Left]), rect.top() + real(c.inset[Top] + c.shift));
    drawFlow(p, at, c.items, clip);
    if (bg.style() > Qt::SolidPattern)
        p->setBrushOrigin(brushOrigin);
}

void Drawing::drawCellBorders(QPainter* p, const QRectF& rect, const Table& tb, int cell) const
{
    const Cell& c = tb.cells[size_t(cell)];
    const Paginator paginator(pageHeight_, rect, tb.topMargin, tb.bottomMargin);
    // Borders are always antialiased, and the hint is switched off again only if it was off
    // before.
    const bool antialiased = p->renderHints() & QPainter::Antialiasing;
    p->setRenderHint(QPainter::Antialiasing);
    for (int page = paginator.topPage; page <= paginator.bottomPage; ++page) {
        const QRectF clipped = paginator.clipRect(page);
        if (!clipped.isValid())
            continue;
        // Maps grid places to drawn places, so neighbours' rectangles line up with this one.
        const qreal offset = rect.top() - real(tb.rowPositions[size_t(c.row)]);
        const bool firstRow = c.row == 0;
        const bool lastRow = c.row + c.rowSpan >= tb.rows;
        // Whether the row above ends on an earlier page than this slice.
        const bool previousOnPreviousPage =
            !firstRow
            && Paginator(pageHeight_, cellRect(tb, adjacent(tb, cell, Top)).translated(0, offset), tb.topMargin, tb.bottomMargin)
                       .bottomPage
                < page;
        // Whether the row below begins on a later page than this slice.
        const bool nextOnNextPage =
            !lastRow
            && Paginator(pageHeight_, cellRect(tb, adjacent(tb, cell, Bottom)).translated(0, offset), tb.topMargin, tb.bottomMargin)
                       .topPage
                > page;
        const bool startsOnPage = page == paginator.topPage;
        const bool endsOnPage = page == paginator.bottomPage;
        const bool startsOnPageTop = startsOnPage && previousOnPreviousPage;
        const bool suppressTop = !startsOnPage;
        // The top side is drawn only on the cell's first page. The bottom side is drawn only on
        // its last page, and not when the next row was pushed to a later page.
        const bool suppressBottom = !endsOnPage || nextOnNextPage;
        if (!suppressTop)
            drawCellBorder(p, tb, cell, clipped, Top, true, true, startsOnPageTop);
        // Left and right sides adjust their top ends only on the first page and their bottom ends
        // only where the bottom side is drawn.
        drawCellBorder(p, tb, cell, clipped, Left, startsOnPage, !suppressBottom, startsOnPageTop);
        drawCellBorder(p, tb, cell, clipped, Right, startsOnPage, !suppressBottom, startsOnPageTop);
        if (!suppressBottom)
            drawCellBorder(p, tb, cell, clipped, Bottom, true, true, false);
    }
    if (!antialiased)
        p->setRenderHint(QPainter::Antialiasing, false);
}

void Drawing::drawCellBorder(QPainter* p, const Table& tb, int cell, const QRectF& rect, Edge e, bool adjustTop,
                             bool adjustBottom, bool ignoreAbove) const
{
    // Style and brush come from the cell whose side won, which may be a neighbour.
    const EdgeData edge = tb.cells[size_t(cell)].axis[e];
    if (edge.width == 0)
        return;
    const Side& side = tb.cells[size_t(edge.cell)].side[edge.edge];
    if (side.style == QTextFrameFormat::BorderStyle_None)
        return;
    QBrush brush = side.brush;
    // An unset brush draws black.
    if (brush.style() == Qt::NoBrush)
        brush = Qt::black;
    QPointF p1, p2;
    qreal wh = 0, wv = 0;
    switch (e) {
    case Top:
        wv = scaled(edge.width);
        // Horizontal sides take their ends from the crossing borders, floored at the start and
        // ceiled at the end. The bottom side begins its thickness above the rectangle's foot.
        p1 = rect.topLeft() + QPointF(qFloor(anchorOffset(tb, cell, edge, Left, false, ignoreAbove)), 0);
        p2 = rect.topRight() + QPointF(-qCeil(anchorOffset(tb, cell, edge, Right, true, ignoreAbove)), 0);
        break;
    case Bottom:
        wv = scaled(edge.width);
        p1 = rect.bottomLeft() + QPointF(qFloor(anchorOffset(tb, cell, edge, Left, false, false)), -wv);
        p2 = rect.bottomRight() + QPointF(-qCeil(anchorOffset(tb, cell, edge, Right, true, false)), -wv);
        break;
    case Left:
        wh = scaled(edge.width);
        // Vertical sides move their ends only where the caller asks; the right side begins its
        // thickness inside the rectangle's right edge.
        p1 = rect.topLeft() + QPointF(0, adjustTop ? qFloor(anchorOffset(tb, cell, edge, Top, false, ignoreAbove)) : 0);
        p2 = rect.bottomLeft() + QPointF(0, adjustBottom ? -qCeil(anchorOffset(tb, cell, edge, Bottom, true, false)) : 0);
        break;
    case Right:
        wh = scaled(edge.width);
        p1 = rect.topRight() + QPointF(-wh, adjustTop ? qFloor(anchorOffset(tb, cell, edge, Top, false, ignoreAbove)) : 0);
        p2 = rect.bottomRight() + QPointF(-wh, adjustBottom ? -qCeil(anchorOffset(tb, cell, edge, Bottom, true, false)) : 0);
        break;
    default:
        break;
    }
    // Half the width outside the cell, where the neighbour's half lies.
    const double half = scaled(edge.width) / 2.0;
    QPointF shift;
    switch (e) {
    // Places a border 3 wide (half 1.5) across the line: a top border runs from 2 above to 1 below
    // the cell's top, and a bottom one from 2 above to 1 below its foot.
    case Top: shift = QPointF(0, -qCeil(half)); break;
    case Bottom: shift = QPointF(0, qFloor(half)); break;
    case Left: shift = QPointF(-qCeil(half), 0); break;
    case Right: shift = QPointF(qFloor(half), 0); break;
    default: break;
    }
    p1 += shift;
    p2 += shift;
    // Adding the thickness to p2 gives the rectangle's far corner.
    drawEdge(p, p1.x(), p1.y(), p2.x() + wh, p2.y() + wv, e, side.style, brush);
}

} // namespace

std::unique_ptr<PagesDrawing> pagesDrawingOf(QTextDocument* doc)
{
    // Gives null when read refuses the document.
    auto d = std::make_unique<Drawing>(doc);
    if (!d->read())
        return nullptr;
    return d;
}

quint64 pagesDrawnByQt() { return byQt.load(std::memory_order_relaxed); }

void countPageDrawnByQt() { byQt.fetch_add(1, std::memory_order_relaxed); }

// Returns the setting in force before this call.
bool drawPagesFromLayout(bool on) { return fromLayout.exchange(on); }

bool pagesFromLayout() { return fromLayout.load(); }

} // namespace velto::richtext

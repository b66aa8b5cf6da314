// The building of a flow while RTF is read: paragraphs, and tables with their grid, merged
// cells and cell formats.
#include "platform/richtext/intern/LayoutEstimate.h"
#include "platform/richtext/intern/RtfParse.h"

#include "platform/richtext/Fonts.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/TextFlow.h"
#include "platform/richtext/Units.h"

#include <QTextBlock>

namespace velto::richtext {

using namespace rtf;

namespace {

// A character format without the family and size of the documents' default font: the text
// comes out the same, and a table cell's format, which Qt copies over a hundred times per
// cell, gets two properties shorter.
QTextCharFormat withoutDefaultFont(QTextCharFormat f)
{
    static const QFont base = defaultFont();
    if (f.fontFamilies().toStringList() == QStringList{base.family()}) {
        f.clearProperty(QTextFormat::FontFamilies);
        f.clearProperty(prop::FamilyKey);
    }
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() == base.pointSizeF())
        f.clearProperty(QTextFormat::FontPointSize);
    return f;
}

// The grid: every cell boundary of every row. Rows get at least one cell and a cell
// definition for every cell they hold.
TableGrid gridOf(std::vector<TableRow>& rows, const ReadLimits& limits)
{
    TableGrid g;
    g.spans.resize(rows.size());
    for (TableRow& row : rows) {
        // A row has at least one cell, whatever the file says.
        const size_t n = std::max<size_t>(1, std::max(row.cells.size(), row.def.cells.size()));
        while (row.def.cells.size() < n) {
            CellDef d;
            d.right = (row.def.cells.empty() ? row.def.left : row.def.cells.back().right) + 1440;
            row.def.cells.push_back(d);
        }
        while (row.cells.size() < n)
            row.cells.emplace_back();
        int x = row.def.left;
        g.minLeft = std::min(g.minLeft, x);
        g.bounds.push_back(x);
        for (CellDef& d : row.def.cells) {
            d.right = std::max(d.right, x + 1); // cells grow from left to right
            x = d.right;
            g.bounds.push_back(x);
        }
    }
    std::sort(g.bounds.begin(), g.bounds.end());
    g.bounds.erase(std::unique(g.bounds.begin(), g.bounds.end()), g.bounds.end());
    // The column bound is one of a row: rows of different boundaries together make a grid
    // of more columns, which the bound of all cells holds.
    size_t most = 0;
    for (const TableRow& row : rows)
        most = std::max(most, row.cells.size());
    g.uniform = most > size_t(limits.maxTableColumns) || g.bounds.back() - g.bounds.front() > MaxTableWidth;
    g.columns = int(g.bounds.size()) - 1;
    if (g.uniform)
        g.columns = int(std::min<size_t>(most, size_t(limits.maxTableColumns)));
    g.columns = std::max(1, g.columns);
    return g;
}

// The grid columns each cell spans.
void placeCells(const std::vector<TableRow>& rows, TableGrid& g)
{
    const std::vector<int>& bounds = g.bounds;
    const int columns = g.columns;
    for (size_t r = 0; r < rows.size(); ++r) {
        const RowDef& def = rows[r].def;
        int x = def.left;
        for (size_t i = 0; i < def.cells.size(); ++i) {
            TableGrid::Span s;
            if (g.uniform) {
                s.g0 = std::min<int>(int(i), columns - 1);
                s.g1 = i + 1 == def.cells.size() ? columns : std::min<int>(int(i) + 1, columns);
            } else {
                s.g0 = int(std::lower_bound(bounds.begin(), bounds.end(), x) - bounds.begin());
                s.g1 = int(std::lower_bound(bounds.begin(), bounds.end(), def.cells[i].right) - bounds.begin());
            }
            if (s.g1 <= s.g0)
                s.g1 = s.g0 + 1;
            if (s.g0 >= columns)
                s.g0 = columns - 1;
            s.g1 = std::min(s.g1, columns);
            g.spans[r].push_back(s);
            x = def.cells[i].right;
        }
    }
}

// The cells of a row that old-style merges (\clmrg) joined to the cell before them, each still
// ended by a \cell of its own, go into that cell: the row has one cell over their widths, as
// word processors show it. Their paragraphs with text follow its text (word processors leave
// them empty); a page break in one of them stays with the cell.
void foldMergedCells(const RowDef& def, std::vector<std::vector<Para>>& cells)
{
    bool anyMerged = false;
    for (const CellDef& d : def.cells)
        anyMerged = anyMerged || d.merged > 0;
    if (!anyMerged)
        return;
    std::vector<std::vector<Para>> folded;
    size_t next = 0;
    for (const CellDef& d : def.cells) {
        if (next >= cells.size())
            break;
        std::vector<Para> cell = std::move(cells[next]);
        for (size_t k = next + 1; k <= next + size_t(d.merged) && k < cells.size(); ++k)
            for (Para& p : cells[k]) {
                if (!p.empty())
                    cell.push_back(std::move(p));
                else if (p.block.boolProperty(prop::PageBreakBefore) && !cell.empty())
                    cell.front().block.setProperty(prop::PageBreakBefore, true);
            }
        folded.push_back(std::move(cell));
        next += 1 + size_t(d.merged);
    }
    // Cells the definition does not reach stay as they are.
    for (; next < cells.size(); ++next)
        folded.push_back(std::move(cells[next]));
    cells = std::move(folded);
}

// Cells that land on a grid cell already taken in their row (only possible in the uniform
// fallback) give their paragraphs to the cell before that stands: all the cells past the
// grid's last column go to its last cell, none to a cell given away itself.
void foldCollidingCells(std::vector<TableRow>& rows, TableGrid& g)
{
    auto& spans = g.spans;
    for (size_t r = 0; r < rows.size(); ++r) {
        size_t steht = 0;
        for (size_t i = 1; i < spans[r].size(); ++i) {
            if (spans[r][i].g0 < spans[r][steht].g1) {
                auto& prev = rows[r].cells[steht];
                for (Para& p : rows[r].cells[i])
                    prev.push_back(std::move(p));
                rows[r].cells[i].clear();
                spans[r][i].g0 = -1;
            } else {
                steht = i;
            }
        }
    }
}

QTextTableFormat tableFormat(const TableGrid& g)
{
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    tf.setBorderCollapse(true);
    // A negative left edge is the usual form: \trgaph108\trleft-108 puts the cell text on
    // the margin, the cell boundary in the margin to the left of it.
    tf.setLeftMargin(toQtLength(std::clamp(g.minLeft, -MaxLength, MaxLength)));
    QList<QTextLength> widths;
    // A plain grid shares the table's width (at most the widest paper's) evenly.
    const double shared = std::min(g.bounds.back() - g.bounds.front(), MaxLength) / double(g.columns);
    for (int c = 0; c < g.columns; ++c) {
        const double w = g.uniform ? shared : double(g.bounds[c + 1] - g.bounds[c]);
        widths.append(QTextLength(QTextLength::FixedLength, toQtLength(w)));
    }
    tf.setColumnWidthConstraints(widths);
    return tf;
}

// Merges: horizontal spans and vertical runs. Gives, per row and cell, whether the cell is
// covered by a vertical merge begun above.
std::vector<std::vector<bool>> mergeCells(QTextTable* table, const std::vector<TableRow>& rows, const TableGrid& g)
{
    struct Merge {
        int row, col, rows, cols;
    };
    const auto& spans = g.spans;
    std::vector<Merge> merges;
    std::map<int, Merge> open; // by first grid column
    std::vector<std::vector<bool>> covered(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        covered[r].assign(spans[r].size(), false);
        std::set<int> seen;
        for (size_t i = 0; i < spans[r].size(); ++i) {
            const TableGrid::Span s = spans[r][i];
            if (s.g0 < 0)
                continue;
            seen.insert(s.g0);
            const CellDef& d = rows[r].def.cells[i];
            auto it = open.find(s.g0);
            if (d.vCont && it != open.end() && it->second.cols == s.g1 - s.g0) {
                it->second.rows = int(r) - it->second.row + 1;
                covered[r][i] = true;
                continue;
            }
            if (it != open.end()) {
                merges.push_back(it->second);
                open.erase(it);
            }
            if (d.vFirst)
                open[s.g0] = Merge{int(r), s.g0, 1, s.g1 - s.g0};
            else if (s.g1 - s.g0 > 1)
                merges.push_back(Merge{int(r), s.g0, 1, s.g1 - s.g0});
        }
        for (auto it = open.begin(); it != open.end();) {
            if (!seen.count(it->first)) {
                merges.push_back(it->second);
                it = open.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& [col, m] : open)
        merges.push_back(m);
    for (const Merge& m : merges) {
        if (m.rows > 1 || m.cols > 1)
            table->mergeCells(m.row, m.col, m.rows, m.cols);
    }
    return covered;
}

} // namespace

RtfParse::Builder::Builder(const ReadLimits& l)
    : owned(std::make_unique<SafeTextDocument>())
    , doc(owned.get())
    , cursor(doc)
    , limits(l)
{
    doc->setUndoRedoEnabled(false);
    // All of the reading is one edit: otherwise every inserted run has the cursor work
    // out its horizontal place, which analyses the paragraph's text each time.
    cursor.beginEditBlock();
}

void RtfParse::Builder::insertRuns(const Para& p)
{
    for (const Run& r : p.runs) {
        switch (r.kind) {
        case Run::Text:
            cursor.insertText(r.text, r.format);
            break;
        case Run::Image: {
            QTextImageFormat f;
            f.merge(r.format);
            f.setName(r.image);
            f.setWidth(toQtLength(r.width));
            f.setHeight(toQtLength(r.height));
            cursor.insertImage(f);
            break;
        }
        case Run::EmptyField:
            anchors.push_back({r.fieldId, cursor.position(), r.format});
            break;
        }
    }
}

void RtfParse::Builder::emitPara(const Para& p)
{
    if (blockFresh) {
        cursor.setBlockFormat(p.block);
        cursor.mergeBlockCharFormat(p.mark); // merge: the mark of a cell's first paragraph also holds the cell format
    } else {
        cursor.insertBlock(p.block, p.mark);
    }
    blockFresh = false;
    for (const PendingFixed& f : p.fixed)
        fixed.push_back({f, cursor.position()});
    insertRuns(p);
}

QColor RtfParse::Builder::color(int index) const
{
    if (!colors || index <= 0 || index >= colors->size())
        return {};
    return colors->at(index);
}

bool RtfParse::Builder::flushTable()
{
    // A row the file does not end is ended here, as \row ends one (a page break in it too).
    if ((!currentCell.empty() || !pendingCells.empty()) && !endRow())
        return false;
    if (pendingRows.empty())
        return true;
    std::vector<TableRow> rows = std::move(pendingRows);
    pendingRows.clear();

    // The rows were counted with the cells the file gives them, which is what gridOf gives
    // each row; the table built has the grid's cells, more where rows have different
    // boundaries, fewer where a grid too wide falls back to a plain one.
    TableGrid grid = gridOf(rows, limits);
    qint64 counted = 0;
    for (const TableRow& row : rows)
        counted += qint64(row.cells.size());
    if (!countCells(qint64(grid.columns) * qint64(rows.size()) - counted))
        return false;
    placeCells(rows, grid);
    foldCollidingCells(rows, grid);
    const QTextTableFormat tf = tableFormat(grid);

    // Where the table goes: behind the previous paragraph's text, so that no empty
    // paragraph stands in front of it.
    // An empty paragraph right before the table stays a paragraph of its own: the
    // paragraph a table is inserted into becomes the invisible one Qt keeps in front.
    // The empty paragraph with a page break between two tables is the one that keeps them
    // apart (a table broken before a row, written back): it stays the one in front.
    const int vor = cursor.block().position() - 1;
    const bool trenner = vor >= 0 && cursor.document()->characterAt(vor).unicode() == FrameEnd
                         && cursor.blockFormat().boolProperty(prop::PageBreakBefore);
    if (!blockFresh && cursor.block().length() == 1 && !trenner)
        cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
    QTextTable* table = cursor.insertTable(int(rows.size()), grid.columns, tf);

    const std::vector<std::vector<bool>> covered = mergeCells(table, rows, grid);

    for (size_t r = 0; r < rows.size(); ++r) {
        const RowDef& def = rows[r].def;
        for (size_t i = 0; i < grid.spans[r].size(); ++i) {
            const TableGrid::Span s = grid.spans[r][i];
            if (s.g0 < 0 || covered[r][i])
                continue;
            QTextTableCell cell = table->cellAt(int(r), s.g0);
            if (!cell.isValid())
                continue;
            cell.setFormat(cellFormat(cell.format().toTableCellFormat(), def, def.cells[i]));
            fillCell(cell, rows[r].cells[i]);
        }
    }
    cursor.setPosition(table->lastPosition() + 1);
    blockFresh = true;
    return true;
}

// Qt's layout and drawing copy a cell's format over a hundred times per cell (every border
// joint asks the neighbours), and each copy takes every property along. So a cell carries
// only what differs from what an absent property means: a padding of 0 is the table's, a side
// without width and style has no border (the table's own is 0), a border without a brush is
// drawn black, a cell without an alignment stands at the top. The pages and the file written
// back are the same.
QTextTableCellFormat RtfParse::Builder::cellFormat(QTextTableCellFormat cf, const RowDef& def, const CellDef& d) const
{
    auto padding = [&](QTextFormat::Property property, int twips) {
        if (twips > 0)
            cf.setProperty(property, toQtLength(twips));
    };
    padding(QTextFormat::TableCellLeftPadding, def.gap);
    padding(QTextFormat::TableCellRightPadding, def.gap);
    padding(QTextFormat::TableCellTopPadding, def.padTop);
    padding(QTextFormat::TableCellBottomPadding, def.padBottom);
    static constexpr QTextFormat::Property sideProperties[4][3] = {
        {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
         QTextFormat::TableCellTopBorderBrush},
        {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
         QTextFormat::TableCellLeftBorderBrush},
        {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
         QTextFormat::TableCellBottomBorderBrush},
        {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
         QTextFormat::TableCellRightBorderBrush},
    };
    for (int side = 0; side < 4; ++side) {
        const Border& b = d.borders[side];
        if (b.width <= 0)
            continue;
        const auto [width, style, brush] = sideProperties[side];
        cf.setProperty(width, toQtLength(b.width));
        cf.setProperty(style, int(b.dbl ? QTextFrameFormat::BorderStyle_Double : QTextFrameFormat::BorderStyle_Solid));
        const QColor c = color(b.color);
        if (c.isValid() && c != QColor(Qt::black))
            cf.setProperty(brush, QBrush(c));
    }
    const QColor shade = color(d.shading);
    if (shade.isValid())
        cf.setBackground(shade);
    if (d.valign == 1)
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (d.valign == 2)
        cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return cf;
}

// The paragraphs of a cell, written into it; the builder's cursor stays where it was.
void RtfParse::Builder::fillCell(QTextTableCell cell, const std::vector<Para>& paras)
{
    QTextCursor saved = cursor;
    cursor = cell.firstCursorPosition();
    bool first = true;
    for (const Para& p : paras) {
        if (first) {
            cursor.setBlockFormat(p.block);
            // merge: the mark of a cell's first paragraph also holds the cell format,
            // which is why it leaves out what the document's default font says anyway
            cursor.mergeBlockCharFormat(withoutDefaultFont(p.mark));
        } else {
            cursor.insertBlock(p.block, p.mark);
        }
        first = false;
        insertRuns(p);
    }
    cursor = saved;
}

bool beyondLayoutWork(qint64 cells, qint64 paragraphs)
{
    return double(cells) * CellWork + double(paragraphs) * BlockWork > MaxLayoutWork;
}

bool RtfParse::Builder::countCells(qint64 n)
{
    *tableCells += n;
    if (*tableCells > limits.maxTableCells) {
        error = tooManyTableCells(limits.maxTableCells).error;
        return false;
    }
    if (beyondLayoutWork(*tableCells, paragraphs ? *paragraphs : 0)) {
        error = tooCostly().error;
        return false;
    }
    return true;
}

// A row holds at least one cell and one for each cell definition; the cells ended before are
// counted already.
bool RtfParse::Builder::countRow(const RowDef& def, size_t cells)
{
    const qint64 n = qint64(std::max<size_t>(1, std::max(cells, def.cells.size())));
    const qint64 more = std::max<qint64>(0, n - rowCellsCounted);
    rowCellsCounted = 0;
    return countCells(more);
}

bool RtfParse::Builder::addParagraph(Para&& p, bool inTable, bool cellEnd)
{
    if (inTable || cellEnd) {
        currentCell.push_back(std::move(p));
        if (cellEnd) {
            pendingCells.push_back(std::move(currentCell));
            currentCell.clear();
            ++rowCellsCounted;
            return countCells(1);
        }
        return true;
    }
    if (!flushTable())
        return false;
    emitPara(p);
    return true;
}

bool RtfParse::Builder::endRow()
{
    if (!currentCell.empty()) {
        pendingCells.push_back(std::move(currentCell));
        currentCell.clear();
    }
    // A page break before a paragraph of a later row (right before the row, or in one of its
    // cells) breaks before the row, as word processors take it: the rows before it end their
    // table, and the paragraph Qt keeps in front of the next table, which begins with the row,
    // takes the page break (written back, it is the paragraph that keeps the tables apart).
    bool bricht = false;
    for (std::vector<Para>& zelle : pendingCells)
        for (Para& p : zelle)
            if (p.block.boolProperty(prop::PageBreakBefore)) {
                bricht = bricht || !pendingRows.empty();
                if (!pendingRows.empty())
                    p.block.clearProperty(prop::PageBreakBefore);
            }
    if (bricht) {
        std::vector<std::vector<Para>> zeile = std::move(pendingCells);
        pendingCells.clear();
        if (!flushTable())
            return false;
        QTextBlockFormat zwischen = cursor.blockFormat();
        zwischen.setProperty(prop::PageBreakBefore, true);
        cursor.setBlockFormat(zwischen);
        pendingCells = std::move(zeile);
    }
    foldMergedCells(rowDef, pendingCells);
    const bool within = countRow(rowDef, pendingCells.size());
    pendingRows.push_back({rowDef, std::move(pendingCells)});
    pendingCells.clear();
    return within;
}

bool RtfParse::Builder::finish()
{
    const bool haveCurrent = !current.empty();
    if (haveCurrent && (!currentCell.empty() || !pendingCells.empty())) {
        currentCell.push_back(std::move(current));
        current = Para{};
        return flushTable();
    }
    if (!flushTable())
        return false;
    if (haveCurrent) {
        emitPara(current);
    } else if (!lastEndedByPar && blockFresh) {
        cursor.setBlockFormat(current.block);
        cursor.mergeBlockCharFormat(current.mark);
    }
    current = Para{};
    return true;
}

} // namespace velto::richtext

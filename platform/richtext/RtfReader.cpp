#include "platform/richtext/RtfReader.h"

#include "platform/codepage/CodePage.h"
#include "platform/richtext/Images.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/Units.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace velto::richtext {

namespace {

constexpr int MaxLength = 31680; // bound for lengths in twips (22 inches, the largest page)
constexpr int MaxTableCoordinate = 1000000; // cell boundaries; wider tables get a plain grid
constexpr int MaxTableWidth = 4 * MaxLength;

int clampLength(long long v)
{
    return int(std::clamp<long long>(v, -MaxLength, MaxLength));
}

enum class Dest {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    FieldInst,
    Pict,
    ShapeInst,
    ShapePropName,
    ShapePropValue,
    UserProps,
    PropName,
    StaticVal,
    Object,
};

enum class CodePage { Ansi1252, Dos437 };

struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int fg = 0, bg = 0;
    int vpos = 0;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Alignment align = Alignment::Left;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int sl = 0;
    bool slmult = false;
    QList<TabStop> tabs;
    TabStop::Kind tabKind = TabStop::Left;
    bool keep = false, keepn = false, pagebb = false;
    bool intbl = false;
    int itap = 0;
    int borderSides = 0; // frame bits of the sides
    int borderTarget = 0; // side the border words apply to (16: between paragraphs)
    bool borderDouble = false;
    bool borderBetween = false;
    int borderWidth = 0;
    int borderSpace = 0;
    bool tabLines = false;
};

struct State {
    Dest dest = Dest::Normal;
    CharState chr;
    ParaState para;
    int uc = 1;
    int flow = 0; // 0 body, else header or footer kind
};

struct Run {
    enum Kind { Text, Image, EmptyField } kind = Text;
    QString text;
    QTextCharFormat format;
    QString image;
    double width = 0, height = 0;
    int fieldId = 0;
};

struct PendingFixed {
    QString name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Para {
    QTextBlockFormat block;
    QTextCharFormat mark;
    std::vector<Run> runs;
    std::vector<PendingFixed> fixed;
    bool empty() const { return runs.empty() && fixed.empty(); }
};

struct Border {
    int width = 0;
    bool dbl = false;
    int color = 0;
};

struct CellDef {
    int right = 0;
    bool vFirst = false, vCont = false, hFirst = false, hCont = false;
    Border borders[4]; // top, left, bottom, right
    int shading = 0;
    int valign = 0; // 0 top, 1 centre, 2 bottom
    int borderTarget = -1;
};

struct RowDef {
    int left = 0;
    int gap = 0;
    int padTop = 0, padBottom = 0;
    std::vector<CellDef> cells;
    CellDef pending;
};

struct TableRow {
    RowDef def;
    std::vector<std::vector<Para>> cells;
};

struct Field {
    int groupDepth = 0;
    QString instruction;
    int id = 0;        // 0 while nested in another field's result, or before the result
    bool inResult = false;
    bool resultStarted = false;
    int chars = 0;
    QTextCharFormat format;
};

struct Pict {
    int groupDepth = 0;
    enum Type { None, Png, Jpeg, Dib, Unsupported } type = None;
    QByteArray data;
    int hexHigh = -1;
    int goalW = 0, goalH = 0, picW = 0, picH = 0;
    int scaleX = 100, scaleY = 100;
    bool tooBig = false;
};

struct Shape {
    int groupDepth = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool relMarginX = false, relMarginY = false;
    QString propName;
    QString propValue;
    QString image;
    int imageW = 0, imageH = 0;
};

class FlowBuilder;

} // namespace

// The reading itself; kept apart from the public class so that the header stays small.
class RtfParse {
public:
    RtfParse(const ReadLimits& limits, Document& doc)
        : limits_(limits)
        , doc_(doc)
    {
    }
    Result run(const QByteArray& data);

private:
    friend class velto::richtext::RtfReader;
    struct Builder;

    // tokens
    void controlWord(const QByteArray& word, bool hasParam, long long param, bool starred);
    void controlSymbol(char c);
    void text(QChar c);
    void textByte(unsigned char b);
    void pushGroup();
    bool popGroup();

    Builder& builder();
    Builder& builderFor(int flow);
    QTextCharFormat charFormat(const CharState& c) const;
    QTextBlockFormat blockFormat(const ParaState& p) const;
    void flushRun();
    void endParagraph(bool cell);
    void finishField(Field& f);
    void finishPict(Pict& p);
    void finishShape(Shape& s);
    void addImageRun(const QString& name, double w, double h);
    int activeFieldId() const;
    CodePage codePageOfFont(int font) const;
    bool fail(const QString& message)
    {
        if (error_.isEmpty())
            error_ = message;
        return false;
    }

    ReadLimits limits_;
    Document& doc_;
    QString error_;
    std::vector<State> stack_;
    State st_;
    int depth_ = 0;
    int skipFallback_ = 0;
    bool nextIsDestination_ = false;
    CodePage docCodePage_ = CodePage::Ansi1252;
    int defaultFont_ = 0;
    struct FontEntry {
        QString name;
        int charset = 0;
    };
    std::map<int, FontEntry> fonts_;
    int fontEntry_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    int red_ = -1, green_ = -1, blue_ = -1;
    std::vector<Field> fields_;
    std::vector<Pict> picts_;
    std::vector<Shape> shapes_;
    std::set<int> usedFieldIds_;
    qint64 imageBytes_ = 0;
    qint64 textChars_ = 0;
    // run collection
    QString runText_;
    CharState runChar_;
    int runField_ = 0;
    int runFlow_ = 0;
    bool pageBreakPending_ = false;
    bool swallowPar_ = false;
    bool titlePage_ = false;
    std::set<int> headersSeen_;
    int headerKinds_ = 0;
    std::map<int, std::unique_ptr<Builder>> builders_;
    QString propName_;
    QString propValue_;
    int objectDepth_ = 0;
};

namespace {

struct EmptyAnchor {
    int id;
    int position;
    QTextCharFormat format;
};

struct FixedAnchor {
    PendingFixed image;
    int position;
};

} // namespace

struct RtfParse::Builder {
    // The text is built in a document without a layout: Qt would otherwise lay the text out
    // again after every insertion. The flow takes the document over when reading is done.
    explicit Builder(const ReadLimits& l)
        : owned(std::make_unique<SafeTextDocument>())
        , doc(owned.get())
        , cursor(doc)
        , limits(l)
    {
        doc->setUndoRedoEnabled(false);
    }
    std::unique_ptr<QTextDocument> owned;
    QTextDocument* doc;
    QTextCursor cursor;
    const ReadLimits& limits;
    bool blockFresh = true;
    Para current;
    std::vector<Para> currentCell;
    std::vector<std::vector<Para>> pendingCells;
    std::vector<TableRow> pendingRows;
    RowDef rowDef;
    bool lastEndedByPar = false;
    std::vector<EmptyAnchor> anchors;
    std::vector<FixedAnchor> fixed;
    QString error;
    const QList<QColor>* colors = nullptr;

    void insertRuns(const Para& p)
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

    void emitPara(const Para& p)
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

    QColor color(int index) const
    {
        if (!colors || index <= 0 || index >= colors->size())
            return {};
        return colors->at(index);
    }

    bool flushTable()
    {
        if (!currentCell.empty()) {
            pendingCells.push_back(std::move(currentCell));
            currentCell.clear();
        }
        if (!pendingCells.empty()) {
            pendingRows.push_back({rowDef, std::move(pendingCells)});
            pendingCells.clear();
        }
        if (pendingRows.empty())
            return true;
        std::vector<TableRow> rows = std::move(pendingRows);
        pendingRows.clear();

        // The grid: every cell boundary of every row.
        struct Span {
            int g0, g1;
        };
        std::vector<std::vector<Span>> spans(rows.size());
        std::vector<int> bounds;
        int minLeft = MaxLength;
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
            minLeft = std::min(minLeft, x);
            bounds.push_back(x);
            for (CellDef& d : row.def.cells) {
                d.right = std::max(d.right, x + 1); // cells grow from left to right
                x = d.right;
                bounds.push_back(x);
            }
        }
        std::sort(bounds.begin(), bounds.end());
        bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
        bool uniform = int(bounds.size()) - 1 > limits.maxTableColumns
            || bounds.back() - bounds.front() > MaxTableWidth;
        int columns = int(bounds.size()) - 1;
        if (uniform) {
            size_t most = 0;
            for (const TableRow& row : rows)
                most = std::max(most, row.cells.size());
            columns = int(std::min<size_t>(most, size_t(limits.maxTableColumns)));
        }
        columns = std::max(1, columns);
        if (qint64(columns) * qint64(rows.size()) > limits.maxTableCells) {
            error = QStringLiteral("Eine Tabelle des RTF-Dokuments ist zu groß.");
            return false;
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            const RowDef& def = rows[r].def;
            int x = def.left;
            for (size_t i = 0; i < def.cells.size(); ++i) {
                Span s;
                if (uniform) {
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
                spans[r].push_back(s);
                x = def.cells[i].right;
            }
        }
        // Cells that land on a grid cell already taken in their row (only possible in the
        // uniform fallback) give their paragraphs to the cell before.
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t i = 1; i < spans[r].size(); ++i) {
                if (spans[r][i].g0 < spans[r][i - 1].g1) {
                    auto& prev = rows[r].cells[i - 1];
                    for (Para& p : rows[r].cells[i])
                        prev.push_back(std::move(p));
                    rows[r].cells[i].clear();
                    spans[r][i].g0 = -1;
                }
            }
        }

        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setMargin(0);
        tf.setBorderCollapse(true);
        tf.setLeftMargin(toQtLength(std::clamp(minLeft, 0, MaxLength)));
        QList<QTextLength> widths;
        for (int c = 0; c < columns; ++c) {
            const double w = uniform ? 1440.0 : double(bounds[c + 1] - bounds[c]);
            widths.append(QTextLength(QTextLength::FixedLength, toQtLength(w)));
        }
        tf.setColumnWidthConstraints(widths);

        // Where the table goes: behind the previous paragraph's text, so that no empty
        // paragraph stands in front of it.
        // An empty paragraph right before the table stays a paragraph of its own: the
        // paragraph a table is inserted into becomes the invisible one Qt keeps in front.
        if (!blockFresh && cursor.block().length() == 1)
            cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
        QTextTable* table = cursor.insertTable(int(rows.size()), columns, tf);

        // Merges: horizontal spans and vertical runs.
        struct Merge {
            int row, col, rows, cols;
        };
        std::vector<Merge> merges;
        std::map<int, Merge> open; // by first grid column
        std::vector<std::vector<bool>> covered(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            covered[r].assign(spans[r].size(), false);
            std::set<int> seen;
            for (size_t i = 0; i < spans[r].size(); ++i) {
                const Span s = spans[r][i];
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

        for (size_t r = 0; r < rows.size(); ++r) {
            const RowDef& def = rows[r].def;
            for (size_t i = 0; i < spans[r].size(); ++i) {
                const Span s = spans[r][i];
                if (s.g0 < 0 || covered[r][i])
                    continue;
                QTextTableCell cell = table->cellAt(int(r), s.g0);
                if (!cell.isValid())
                    continue;
                const CellDef& d = def.cells[i];
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                cf.setLeftPadding(toQtLength(std::max(0, def.gap)));
                cf.setRightPadding(toQtLength(std::max(0, def.gap)));
                cf.setTopPadding(toQtLength(std::max(0, def.padTop)));
                cf.setBottomPadding(toQtLength(std::max(0, def.padBottom)));
                auto setBorder = [&](int side, const Border& b) {
                    const double w = b.width > 0 ? toQtLength(b.width) : 0;
                    const auto style = b.width > 0 ? (b.dbl ? QTextFrameFormat::BorderStyle_Double
                                                            : QTextFrameFormat::BorderStyle_Solid)
                                                   : QTextFrameFormat::BorderStyle_None;
                    const QColor c = color(b.color);
                    const QBrush brush(c.isValid() ? c : QColor(Qt::black));
                    switch (side) {
                    case 0:
                        cf.setTopBorder(w);
                        cf.setTopBorderStyle(style);
                        cf.setTopBorderBrush(brush);
                        break;
                    case 1:
                        cf.setLeftBorder(w);
                        cf.setLeftBorderStyle(style);
                        cf.setLeftBorderBrush(brush);
                        break;
                    case 2:
                        cf.setBottomBorder(w);
                        cf.setBottomBorderStyle(style);
                        cf.setBottomBorderBrush(brush);
                        break;
                    default:
                        cf.setRightBorder(w);
                        cf.setRightBorderStyle(style);
                        cf.setRightBorderBrush(brush);
                        break;
                    }
                };
                for (int side = 0; side < 4; ++side)
                    setBorder(side, d.borders[side]);
                const QColor shade = color(d.shading);
                if (shade.isValid())
                    cf.setBackground(shade);
                cf.setVerticalAlignment(d.valign == 1   ? QTextCharFormat::AlignMiddle
                                        : d.valign == 2 ? QTextCharFormat::AlignBottom
                                                        : QTextCharFormat::AlignTop);
                cell.setFormat(cf);
                const std::vector<Para>& paras = rows[r].cells[i];
                QTextCursor saved = cursor;
                cursor = cell.firstCursorPosition();
                bool first = true;
                for (const Para& p : paras) {
                    if (first) {
                        cursor.setBlockFormat(p.block);
                        cursor.mergeBlockCharFormat(p.mark); // merge: the mark of a cell's first paragraph also holds the cell format
                    } else {
                        cursor.insertBlock(p.block, p.mark);
                    }
                    first = false;
                    insertRuns(p);
                }
                cursor = saved;
            }
        }
        cursor.setPosition(table->lastPosition() + 1);
        blockFresh = true;
        return true;
    }

    bool addParagraph(Para&& p, bool inTable, bool cellEnd)
    {
        if (inTable || cellEnd) {
            currentCell.push_back(std::move(p));
            if (cellEnd) {
                pendingCells.push_back(std::move(currentCell));
                currentCell.clear();
            }
            return true;
        }
        if (!flushTable())
            return false;
        emitPara(p);
        return true;
    }

    void endRow()
    {
        if (!currentCell.empty()) {
            pendingCells.push_back(std::move(currentCell));
            currentCell.clear();
        }
        pendingRows.push_back({rowDef, std::move(pendingCells)});
        pendingCells.clear();
    }

    // At the end of the flow (current.block and current.mark hold the formats in force): text
    // after the last paragraph mark is a paragraph of its own; the last mark itself ends the
    // last paragraph, as in every word processor.
    bool finish()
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
};

// ------------------------------------------------------------------------- state helpers

RtfParse::Builder& RtfParse::builderFor(int flow)
{
    auto& slot = builders_[flow];
    if (!slot) {
        slot = std::make_unique<Builder>(limits_);
        slot->colors = &colors_;
    }
    return *slot;
}

RtfParse::Builder& RtfParse::builder()
{
    return builderFor(st_.flow);
}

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
    const int font = c.font >= 0 ? c.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && !it->second.name.isEmpty())
        f.setFontFamilies(QStringList{it->second.name});
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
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

QTextBlockFormat RtfParse::blockFormat(const ParaState& p) const
{
    ParaAttributes a;
    a.alignment = p.align;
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
    a.spaceBefore = std::max(0, p.sb);
    a.spaceAfter = std::max(0, p.sa);
    QList<TabStop> tabs = p.tabs;
    std::sort(tabs.begin(), tabs.end(), [](const TabStop& x, const TabStop& y) { return x.position < y.position; });
    a.tabs = tabs;
    a.keepTogether = p.keep;
    a.keepWithNext = p.keepn;
    a.pageBreakBefore = p.pagebb;
    int bits = p.borderSides | (p.tabLines ? frame::TabLines : 0);
    if (bits) {
        bits |= p.borderDouble ? frame::DoubleLines : frame::SingleLines;
        if (!p.borderBetween)
            bits |= frame::Connected;
        a.frameBits = bits;
        a.frameWidth = std::clamp(p.borderWidth > 0 ? p.borderWidth : 20, 1, 255);
        a.frameDistance = std::clamp(p.borderSpace, 0, 1440);
    }
    QTextBlockFormat f;
    applyParaAttributes(f, a);
    return f;
}

int RtfParse::activeFieldId() const
{
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (it->inResult && it->id)
            return it->id;
    }
    return 0;
}

void RtfParse::flushRun()
{
    if (runText_.isEmpty())
        return;
    Builder& b = builderFor(runFlow_);
    Run r;
    r.kind = Run::Text;
    r.text = runText_;
    r.format = charFormat(runChar_);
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

void RtfParse::text(QChar c)
{
    if (st_.dest != Dest::Normal)
        return;
    const int field = activeFieldId();
    if (!runText_.isEmpty() && (runChar_ != st_.chr || runField_ != field || runFlow_ != st_.flow))
        flushRun();
    if (runText_.isEmpty()) {
        runChar_ = st_.chr;
        runField_ = field;
        runFlow_ = st_.flow;
    }
    runText_ += c;
    ++textChars_;
    swallowPar_ = false;
    builderFor(st_.flow).lastEndedByPar = false;
    for (Field& f : fields_) {
        if (f.inResult)
            ++f.chars;
    }
}

void RtfParse::textByte(unsigned char b)
{
    switch (st_.dest) {
    case Dest::Normal: {
        if (b < 0x80) {
            if (b == '\t')
                text(QChar(u'\t'));
            else if (b >= 0x20)
                text(QChar(b));
            return;
        }
        const CodePage cp = codePageOfFont(st_.chr.font >= 0 ? st_.chr.font : defaultFont_);
        text(cp == CodePage::Dos437 ? codepage::fromCp437(b) : codepage::fromCp1252(b));
        return;
    }
    case Dest::FontTable:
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
    case Dest::Pict: {
        if (picts_.empty())
            return;
        Pict& p = picts_.back();
        int v = -1;
        if (b >= '0' && b <= '9')
            v = b - '0';
        else if (b >= 'a' && b <= 'f')
            v = b - 'a' + 10;
        else if (b >= 'A' && b <= 'F')
            v = b - 'A' + 10;
        if (v < 0 || p.tooBig)
            return;
        if (p.hexHigh < 0) {
            p.hexHigh = v;
        } else {
            if (p.data.size() >= limits_.maxImageBytes) {
                p.tooBig = true;
                p.data.clear();
                return;
            }
            p.data.append(char((p.hexHigh << 4) | v));
            p.hexHigh = -1;
        }
        return;
    }
    case Dest::ShapePropName:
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

void RtfParse::endParagraph(bool cell)
{
    flushRun();
    Builder& b = builder();
    b.current.block = blockFormat(st_.para);
    b.current.mark = charFormat(st_.chr);
    if (pageBreakPending_) {
        b.current.block.setProperty(prop::PageBreakBefore, true);
        pageBreakPending_ = false;
    }
    Para p = std::move(b.current);
    b.current = Para{};
    if (!b.addParagraph(std::move(p), st_.para.intbl && !cell ? true : false, cell))
        fail(b.error);
    b.lastEndedByPar = true;
}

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

void RtfParse::finishPict(Pict& p)
{
    if (p.tooBig || p.data.isEmpty())
        return;
    QByteArray bytes;
    switch (p.type) {
    case Pict::Png:
    case Pict::Jpeg:
        bytes = p.data;
        break;
    case Pict::Dib:
        bytes = bmpFromDib(p.data);
        break;
    default:
        return;
    }
    if (bytes.isEmpty())
        return;
    imageBytes_ += bytes.size();
    if (imageBytes_ > limits_.maxAllImageBytes) {
        fail(QStringLiteral("Die Bilder des RTF-Dokuments sind zu groß."));
        return;
    }
    auto image = decodeImage(bytes, ImageLimits{limits_.maxImageBytes, limits_.maxImagePixels});
    if (!image)
        return;
    const QSize natural = naturalSizeTwips(image->image);
    double w = p.goalW > 0 ? p.goalW : natural.width();
    double h = p.goalH > 0 ? p.goalH : natural.height();
    w = std::clamp(w * std::clamp(p.scaleX, 1, 1000) / 100.0, 1.0, double(MaxLength));
    h = std::clamp(h * std::clamp(p.scaleY, 1, 1000) / 100.0, 1.0, double(MaxLength));
    const QString name = doc_.ctx_->addImage(std::move(*image));
    if (!shapes_.empty() && shapes_.back().propName == QLatin1String("pib")) {
        shapes_.back().image = name;
        shapes_.back().imageW = qRound(w);
        shapes_.back().imageH = qRound(h);
        return;
    }
    addImageRun(name, w, h);
}

void RtfParse::finishShape(Shape& s)
{
    if (s.image.isEmpty())
        return;
    int w = s.right - s.left;
    int h = s.bottom - s.top;
    if (w <= 0 || h <= 0) {
        w = s.imageW;
        h = s.imageH;
    }
    if (st_.flow != 0) { // in a header or footer: as a character
        addImageRun(s.image, w, h);
        return;
    }
    flushRun();
    PendingFixed f;
    f.name = s.image;
    f.x = s.left + (s.relMarginX ? doc_.RandLinks() : 0);
    f.y = s.top + (s.relMarginY ? doc_.RandOben() : 0);
    f.width = w;
    f.height = h;
    builder().current.fixed.push_back(f);
}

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
    if (depth_ > limits_.maxGroupDepth)
        fail(QStringLiteral("Das RTF-Dokument ist zu tief verschachtelt."));
}

bool RtfParse::popGroup()
{
    flushRun();
    skipFallback_ = 0;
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
    if (st_.dest == Dest::StaticVal && !stack_.empty() && stack_.back().dest != Dest::StaticVal) {
        if (propName_.startsWith(QLatin1String("VeltoAttribut"))) {
            bool ok1 = false, ok2 = false;
            const int index = propName_.mid(13).toInt(&ok1);
            const int value = propValue_.trimmed().toInt(&ok2);
            if (ok1 && ok2 && index > 5 && index < 1000)
                doc_.setDokumentAttribut(index, value);
        }
        propValue_.clear();
    }
    if (st_.dest == Dest::ShapePropValue && !shapes_.empty()) {
        Shape& s = shapes_.back();
        if (s.propName == QLatin1String("posrelh"))
            s.relMarginX = s.propValue.trimmed() == QLatin1String("0");
        else if (s.propName == QLatin1String("posrelv"))
            s.relMarginY = s.propValue.trimmed() == QLatin1String("0");
    }
    if (st_.flow != 0 && stack_.back().flow != st_.flow) {
        // The end of a header or footer group ends its text.
        Builder& b = builderFor(st_.flow);
        b.current.block = blockFormat(st_.para);
        b.current.mark = charFormat(st_.chr);
        if (!b.finish())
            fail(b.error);
    }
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
        text(QChar(0x00A0));
        return;
    case '-':
        text(QChar(SoftHyphen));
        return;
    case '_':
        text(QChar(0x2011));
        return;
    case '\n':
    case '\r':
        controlWord("par", false, 0, false);
        return;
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

void RtfParse::controlWord(const QByteArray& w, bool hasParam, long long param, bool starred)
{
    const int n = int(std::clamp<long long>(param, INT_MIN / 2, INT_MAX / 2));
    const bool on = !hasParam || param != 0;
    ParaState& pa = st_.para;
    CharState& ch = st_.chr;
    auto dest = [&](Dest d) { st_.dest = d; };
    const bool skipping = st_.dest == Dest::Skip || st_.dest == Dest::Object;

    // Destinations first.
    if (starred || w == "fonttbl" || w == "colortbl" || w == "stylesheet" || w == "info" || w == "pict"
        || w == "field" || w == "fldinst" || w == "fldrslt" || w == "header" || w == "footer" || w == "headerf"
        || w == "footerf" || w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" || w == "shp"
        || w == "shpinst" || w == "shprslt" || w == "shptxt" || w == "sp" || w == "sn" || w == "sv"
        || w == "nonshppict" || w == "shppict" || w == "object" || w == "objdata" || w == "result"
        || w == "footnote" || w == "annotation" || w == "xe" || w == "tc" || w == "txe" || w == "rxe"
        || w == "pn" || w == "pntext" || w == "listtext" || w == "nonesttables" || w == "userprops"
        || w == "propname" || w == "staticval" || w == "bkmkstart" || w == "bkmkend" || w == "template"
        || w == "filetbl" || w == "revtbl" || w == "listtable" || w == "listoverridetable") {
        if (skipping && !(st_.dest == Dest::Object && w == "result"))
            return;
        flushRun();
        if (w == "fonttbl") {
            dest(Dest::FontTable);
        } else if (w == "colortbl") {
            dest(Dest::ColorTable);
        } else if (w == "pict") {
            if (st_.dest != Dest::Normal && st_.dest != Dest::ShapePropValue) {
                dest(Dest::Skip);
                return;
            }
            dest(Dest::Pict);
            Pict p;
            p.groupDepth = depth_;
            picts_.push_back(p);
        } else if (w == "field") {
            if (st_.dest != Dest::Normal) {
                dest(Dest::Skip);
                return;
            }
            if (fields_.size() >= 16) {
                fail(QStringLiteral("Das RTF-Dokument ist zu tief verschachtelt."));
                return;
            }
            Field f;
            f.groupDepth = depth_;
            fields_.push_back(f);
        } else if (w == "fldinst") {
            dest(fields_.empty() ? Dest::Skip : Dest::FieldInst);
        } else if (w == "fldrslt") {
            if (fields_.empty() || st_.dest == Dest::FieldInst) {
                dest(Dest::Skip);
                return;
            }
            Field& f = fields_.back();
            dest(Dest::Normal);
            if (f.resultStarted) {
                f.inResult = true;
                return;
            }
            f.resultStarted = true;
            f.inResult = true;
            bool nested = false;
            for (size_t i = 0; i + 1 < fields_.size(); ++i)
                nested = nested || fields_[i].inResult;
            if (nested)
                return; // its text belongs to the outer field
            const QString instruction = f.instruction.simplified();
            const QString mark = QString::fromLatin1(MarkInstruction);
            int id = 0;
            if (instruction.startsWith(mark)) {
                bool ok = false;
                const int stored = instruction.mid(mark.size()).trimmed().toInt(&ok);
                if (ok && stored > 0 && stored < 10000000 && !usedFieldIds_.count(stored))
                    id = stored;
            } else if (!instruction.isEmpty()) {
                f.format.setProperty(prop::FieldInstruction, f.instruction.trimmed());
            }
            if (!id) {
                id = doc_.ctx_->nextFieldId;
                while (usedFieldIds_.count(id))
                    ++id;
            }
            usedFieldIds_.insert(id);
            doc_.ctx_->nextFieldId = std::max(doc_.ctx_->nextFieldId, id + 1);
            f.id = id;
        } else if (w == "header" || w == "footer" || w == "headerf" || w == "footerf" || w == "headerr"
                   || w == "footerr") {
            int kind = (w == "header" || w == "headerr") ? kopffuss::Kopf
                       : (w == "footer" || w == "footerr") ? kopffuss::Fuss
                       : w == "headerf"                    ? kopffuss::KopfErsteSeite
                                                           : kopffuss::FussErsteSeite;
            if (st_.flow != 0 || headersSeen_.count(kind) || st_.dest != Dest::Normal || !fields_.empty()) {
                dest(Dest::Skip);
                return;
            }
            headersSeen_.insert(kind);
            headerKinds_ |= kind;
            st_.flow = kind;
            builderFor(kind);
        } else if (w == "shp") {
            if (st_.dest != Dest::Normal) {
                dest(Dest::Skip);
                return;
            }
            Shape s;
            s.groupDepth = depth_;
            shapes_.push_back(s);
        } else if (w == "shpinst") {
            dest(shapes_.empty() ? Dest::Skip : Dest::ShapeInst);
        } else if (w == "sp") {
            if (st_.dest != Dest::ShapeInst) {
                dest(Dest::Skip);
                return;
            }
            shapes_.back().propName.clear();
            shapes_.back().propValue.clear();
        } else if (w == "sn") {
            dest(st_.dest == Dest::ShapeInst && !shapes_.empty() ? Dest::ShapePropName : Dest::Skip);
        } else if (w == "sv") {
            dest(st_.dest == Dest::ShapeInst && !shapes_.empty() ? Dest::ShapePropValue : Dest::Skip);
        } else if (w == "shprslt") {
            // The stored result stands in for a shape we do not show as a picture.
            const bool picture = !shapes_.empty() && !shapes_.back().image.isEmpty();
            dest(picture || shapes_.empty() ? Dest::Skip : Dest::Normal);
        } else if (w == "shppict" || w == "pntext" || w == "listtext") {
            if (st_.dest != Dest::Normal)
                dest(Dest::Skip);
        } else if (w == "object") {
            dest(Dest::Object);
            objectDepth_ = depth_;
        } else if (w == "result") {
            dest(st_.dest == Dest::Object ? Dest::Normal : Dest::Skip);
        } else if (w == "userprops") {
            dest(Dest::UserProps);
        } else if (w == "propname") {
            dest(st_.dest == Dest::UserProps ? Dest::PropName : Dest::Skip);
            propName_.clear();
        } else if (w == "staticval") {
            dest(st_.dest == Dest::UserProps ? Dest::StaticVal : Dest::Skip);
            propValue_.clear();
        } else if (starred && w == "vltabrahmen") {
            // The group ends right away; the paragraph it describes is the enclosing one.
            if (!stack_.empty())
                stack_.back().para.tabLines = true;
            dest(Dest::Skip);
        } else {
            // Everything else, and every unknown destination marked with \*, is skipped:
            // style sheet, document information, linked files, object data, footnotes, ...
            dest(Dest::Skip);
        }
        return;
    }

    if (skipping)
        return;

    if (st_.dest == Dest::FontTable) {
        if (w == "f") {
            fontEntry_ = n;
            fontName_.clear();
            if (fonts_.size() < 4096)
                fonts_[n];
        } else if (w == "fcharset" && fontEntry_ >= 0 && fonts_.count(fontEntry_)) {
            fonts_[fontEntry_].charset = n;
        }
        return;
    }
    if (st_.dest == Dest::ColorTable) {
        if (w == "red")
            red_ = n;
        else if (w == "green")
            green_ = n;
        else if (w == "blue")
            blue_ = n;
        return;
    }
    if (st_.dest == Dest::Pict) {
        if (picts_.empty())
            return;
        Pict& p = picts_.back();
        if (w == "pngblip")
            p.type = Pict::Png;
        else if (w == "jpegblip")
            p.type = Pict::Jpeg;
        else if (w == "dibitmap")
            p.type = Pict::Dib;
        else if (w == "wbitmap" || w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "pmmetafile")
            p.type = Pict::Unsupported;
        else if (w == "picwgoal")
            p.goalW = std::clamp(n, 0, MaxLength);
        else if (w == "pichgoal")
            p.goalH = std::clamp(n, 0, MaxLength);
        else if (w == "picw")
            p.picW = n;
        else if (w == "pich")
            p.picH = n;
        else if (w == "picscalex")
            p.scaleX = n;
        else if (w == "picscaley")
            p.scaleY = n;
        return;
    }
    if (st_.dest == Dest::ShapeInst) {
        if (shapes_.empty())
            return;
        Shape& s = shapes_.back();
        if (w == "shpleft")
            s.left = clampLength(param);
        else if (w == "shptop")
            s.top = clampLength(param);
        else if (w == "shpright")
            s.right = clampLength(param);
        else if (w == "shpbottom")
            s.bottom = clampLength(param);
        else if (w == "shpbxmargin")
            s.relMarginX = true;
        else if (w == "shpbymargin" || w == "shpbypara")
            s.relMarginY = true;
        else if (w == "shpbxpage")
            s.relMarginX = false;
        else if (w == "shpbypage")
            s.relMarginY = false;
        return;
    }
    if (st_.dest == Dest::FieldInst) {
        if (w == "u" && !fields_.empty() && fields_.back().instruction.size() < 4096)
            fields_.back().instruction += QChar(char16_t(n & 0xFFFF));
        if (w == "u")
            skipFallback_ = st_.uc;
        return;
    }
    if (st_.dest != Dest::Normal)
        return;

    // Document and section.
    if (w == "ansi" || w == "ansicpg" || w == "mac") {
        docCodePage_ = CodePage::Ansi1252;
        return;
    }
    if (w == "pc" || w == "pca") {
        docCodePage_ = CodePage::Dos437;
        return;
    }
    if (w == "deff") {
        defaultFont_ = n;
        return;
    }
    if (w == "paperw" || w == "pgwsxn") {
        doc_.setDokumentAttribut(0, std::clamp(n, 1, MaxLength));
        return;
    }
    if (w == "paperh" || w == "pghsxn") {
        doc_.setDokumentAttribut(1, std::clamp(n, 1, MaxLength));
        return;
    }
    if (w == "margl" || w == "marglsxn") {
        doc_.setDokumentAttribut(2, std::clamp(n, 0, MaxLength));
        return;
    }
    if (w == "margt" || w == "margtsxn") {
        doc_.setDokumentAttribut(3, std::clamp(n, 0, MaxLength));
        return;
    }
    if (w == "margr" || w == "margrsxn") {
        doc_.setDokumentAttribut(4, std::clamp(n, 0, MaxLength));
        return;
    }
    if (w == "margb" || w == "margbsxn") {
        doc_.setDokumentAttribut(5, std::clamp(n, 0, MaxLength));
        return;
    }
    if (w == "headery") {
        doc_.setKopfFussAbstand(kopffuss::Kopf, std::clamp(n, 0, MaxLength));
        return;
    }
    if (w == "footery") {
        doc_.setKopfFussAbstand(kopffuss::Fuss, std::clamp(n, 0, MaxLength));
        return;
    }
    if (w == "titlepg") {
        titlePage_ = on;
        return;
    }
    if (w == "uc") {
        st_.uc = std::clamp(n, 0, 10);
        return;
    }
    if (w == "u") {
        const char16_t u = char16_t(n & 0xFFFF);
        if (u >= 0x20 || u == u'\t')
            text(QChar(u));
        skipFallback_ = st_.uc;
        return;
    }

    // Text and breaks.
    if (w == "par") {
        if (swallowPar_ && builder().current.empty()) {
            swallowPar_ = false;
            return;
        }
        endParagraph(false);
        return;
    }
    if (w == "sect") {
        endParagraph(false);
        pageBreakPending_ = true;
        return;
    }
    if (w == "sbknone") {
        pageBreakPending_ = false;
        return;
    }
    if (w == "page") {
        flushRun();
        if (builder().current.empty()) {
            pageBreakPending_ = true;
        } else {
            endParagraph(false);
            pageBreakPending_ = true;
            swallowPar_ = true;
        }
        return;
    }
    if (w == "cell") {
        endParagraph(true);
        return;
    }
    if (w == "nestcell") {
        text(QChar(u'\t'));
        return;
    }
    if (w == "nestrow") {
        endParagraph(false);
        return;
    }
    if (w == "row") {
        flushRun();
        Builder& b = builder();
        if (!b.current.empty()) {
            b.current.block = blockFormat(pa);
            b.current.mark = charFormat(ch);
            b.currentCell.push_back(std::move(b.current));
            b.current = Para{};
        }
        b.endRow();
        b.lastEndedByPar = true;
        return;
    }
    if (w == "line") {
        text(QChar(QChar::LineSeparator));
        return;
    }
    if (w == "tab") {
        text(QChar(u'\t'));
        return;
    }
    static const std::pair<const char*, char16_t> symbols[] = {
        {"emdash", 0x2014},  {"endash", 0x2013},  {"emspace", 0x2003},    {"enspace", 0x2002},
        {"qmspace", 0x2005}, {"bullet", 0x2022},  {"lquote", 0x2018},     {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    };
    for (const auto& [name, code] : symbols) {
        if (w == name) {
            text(QChar(code));
            return;
        }
    }

    // Character formatting.
    if (w == "plain") {
        ch = CharState{};
        return;
    }
    if (w == "f") {
        ch.font = n;
        return;
    }
    if (w == "fs") {
        ch.halfPoints = std::clamp(n, 2, 3276);
        return;
    }
    if (w == "b") {
        ch.bold = on;
        return;
    }
    if (w == "i") {
        ch.italic = on;
        return;
    }
    if (w == "ul" || w == "uld" || w == "uldash" || w == "uldashd" || w == "uldashdd" || w == "uldb"
        || w == "ulth" || w == "ulw" || w == "ulwave") {
        ch.underline = on;
        return;
    }
    if (w == "ulnone") {
        ch.underline = false;
        return;
    }
    if (w == "strike" || w == "striked") {
        ch.strike = on;
        return;
    }
    if (w == "cf") {
        ch.fg = n;
        return;
    }
    if (w == "cb" || w == "highlight" || w == "chcbpat") {
        ch.bg = n;
        return;
    }
    if (w == "super" || (w == "up" && n > 0)) {
        ch.vpos = 1;
        return;
    }
    if (w == "sub" || (w == "dn" && n > 0)) {
        ch.vpos = 2;
        return;
    }
    if (w == "nosupersub") {
        ch.vpos = 0;
        return;
    }

    // Paragraph formatting.
    if (w == "pard") {
        pa = ParaState{};
        return;
    }
    if (w == "ql") {
        pa.align = Alignment::Left;
        return;
    }
    if (w == "qr") {
        pa.align = Alignment::Right;
        return;
    }
    if (w == "qc") {
        pa.align = Alignment::Center;
        return;
    }
    if (w == "qj") {
        pa.align = Alignment::Justify;
        return;
    }
    if (w == "li") {
        pa.li = clampLength(param);
        return;
    }
    if (w == "ri") {
        pa.ri = clampLength(param);
        return;
    }
    if (w == "fi") {
        pa.fi = clampLength(param);
        return;
    }
    if (w == "sb") {
        pa.sb = clampLength(param);
        return;
    }
    if (w == "sa") {
        pa.sa = clampLength(param);
        return;
    }
    if (w == "sl") {
        pa.sl = clampLength(param);
        return;
    }
    if (w == "slmult") {
        pa.slmult = on;
        return;
    }
    if (w == "tqr") {
        pa.tabKind = TabStop::Right;
        return;
    }
    if (w == "tqc") {
        pa.tabKind = TabStop::Center;
        return;
    }
    if (w == "tqdec") {
        pa.tabKind = TabStop::Decimal;
        return;
    }
    if (w == "tx") {
        if (pa.tabs.size() < 64)
            pa.tabs.append(TabStop{std::clamp(n, 0, MaxLength), pa.tabKind});
        pa.tabKind = TabStop::Left;
        return;
    }
    if (w == "keep") {
        pa.keep = on;
        return;
    }
    if (w == "keepn") {
        pa.keepn = on;
        return;
    }
    if (w == "pagebb") {
        pa.pagebb = on;
        return;
    }
    if (w == "intbl") {
        pa.intbl = on;
        return;
    }
    if (w == "itap") {
        pa.itap = n;
        pa.intbl = n > 0;
        return;
    }

    // Borders: the side words choose what the style words that follow describe.
    Builder& b = builder();
    CellDef& cell = b.rowDef.pending;
    auto sideWord = [&](const QByteArray& x) {
        if (x == "brdrt")
            return frame::Top;
        if (x == "brdrb")
            return frame::Bottom;
        if (x == "brdrl")
            return frame::Left;
        if (x == "brdrr")
            return frame::Right;
        if (x == "box")
            return frame::Sides;
        if (x == "brdrbtw")
            return 16;
        return 0;
    };
    if (const int side = sideWord(w)) {
        pa.borderTarget = side;
        cell.borderTarget = -1;
        if (side == 16)
            pa.borderBetween = true;
        return;
    }
    if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
        cell.borderTarget = w == "clbrdrt" ? 0 : w == "clbrdrl" ? 1 : w == "clbrdrb" ? 2 : 3;
        pa.borderTarget = 0;
        return;
    }
    if (w.startsWith("trbrdr")) {
        pa.borderTarget = 0;
        cell.borderTarget = -1;
        return;
    }
    if (w.startsWith("brdr") && w != "brdrw" && w != "brdrcf") {
        const bool none = w == "brdrnone" || w == "brdrnil" || w == "brdrtbl";
        if (cell.borderTarget >= 0) {
            Border& bd = cell.borders[cell.borderTarget];
            if (none) {
                bd = Border{};
            } else {
                bd.width = std::max(bd.width, 10);
                bd.dbl = w == "brdrdb";
            }
        } else if (pa.borderTarget && pa.borderTarget != 16) {
            if (none)
                pa.borderSides &= ~pa.borderTarget;
            else
                pa.borderSides |= pa.borderTarget;
            if (w == "brdrdb")
                pa.borderDouble = true;
        }
        return;
    }
    if (w == "brdrw") {
        if (cell.borderTarget >= 0)
            cell.borders[cell.borderTarget].width = std::clamp(n, 1, 255);
        else if (pa.borderTarget && pa.borderTarget != 16)
            pa.borderWidth = std::max(pa.borderWidth, std::clamp(n, 1, 255));
        return;
    }
    if (w == "brdrcf") {
        if (cell.borderTarget >= 0)
            cell.borders[cell.borderTarget].color = n;
        return;
    }
    if (w == "brsp") {
        if (pa.borderTarget && pa.borderTarget != 16)
            pa.borderSpace = std::max(pa.borderSpace, std::clamp(n, 0, 1440));
        return;
    }

    // Table rows and cells.
    if (w == "trowd") {
        b.rowDef = RowDef{};
        return;
    }
    if (w == "trgaph") {
        b.rowDef.gap = std::clamp(n, 0, 1440);
        return;
    }
    if (w == "trleft") {
        b.rowDef.left = int(std::clamp<long long>(param, -MaxTableCoordinate, MaxTableCoordinate));
        return;
    }
    if (w == "trpaddt") {
        b.rowDef.padTop = std::clamp(n, 0, 1440);
        return;
    }
    if (w == "trpaddb") {
        b.rowDef.padBottom = std::clamp(n, 0, 1440);
        return;
    }
    if (w == "trpaddl" || w == "trpaddr") {
        b.rowDef.gap = std::clamp(n, 0, 1440);
        return;
    }
    if (w == "clvmgf") {
        cell.vFirst = true;
        return;
    }
    if (w == "clvmrg") {
        cell.vCont = true;
        return;
    }
    if (w == "clmgf") {
        cell.hFirst = true;
        return;
    }
    if (w == "clmrg") {
        cell.hCont = true;
        return;
    }
    if (w == "clvertalt" || w == "clvertalc" || w == "clvertalb") {
        cell.valign = w == "clvertalc" ? 1 : w == "clvertalb" ? 2 : 0;
        return;
    }
    if (w == "clcbpat") {
        cell.shading = n;
        return;
    }
    if (w == "cellx") {
        if (int(b.rowDef.cells.size()) >= 4 * limits_.maxTableColumns) {
            b.rowDef.pending = CellDef{};
            return;
        }
        cell.right = int(std::clamp<long long>(param, -MaxTableCoordinate, MaxTableCoordinate));
        cell.borderTarget = -1;
        if (cell.hCont && !b.rowDef.cells.empty()) {
            // An old-style merged cell widens the cell before it.
            b.rowDef.cells.back().right = cell.right;
        } else {
            b.rowDef.cells.push_back(cell);
        }
        b.rowDef.pending = CellDef{};
        return;
    }
}

// ------------------------------------------------------------------------- main loop

Result RtfParse::run(const QByteArray& data)
{
    if (data.size() > limits_.maxInputBytes)
        return Result::failure(QStringLiteral("Das RTF-Dokument ist zu groß."));
    const qsizetype n = data.size();
    const char* p = data.constData();
    qsizetype i = 0;
    if (n >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
        i = 3;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n'))
        ++i;
    if (n - i < 5 || std::memcmp(p + i, "{\\rtf", 5) != 0)
        return Result::failure(QStringLiteral("Die Datei ist kein RTF-Dokument."));

    builderFor(0);
    bool closed = false;
    while (i < n && error_.isEmpty()) {
        const char c = p[i];
        if (c == '{') {
            ++i;
            pushGroup();
            continue;
        }
        if (c == '}') {
            ++i;
            if (depth_ <= 1) { // the document's own group: what follows is not read
                closed = true;
                break;
            }
            popGroup();
            continue;
        }
        if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char d = p[i];
            const bool letter = (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z');
            if (!letter) {
                ++i;
                if (d == '\'') {
                    // \'hh: a byte of the code page
                    int v = 0;
                    int digits = 0;
                    while (digits < 2 && i < n) {
                        const char h = p[i];
                        int x = -1;
                        if (h >= '0' && h <= '9')
                            x = h - '0';
                        else if (h >= 'a' && h <= 'f')
                            x = h - 'a' + 10;
                        else if (h >= 'A' && h <= 'F')
                            x = h - 'A' + 10;
                        if (x < 0)
                            break;
                        v = v * 16 + x;
                        ++digits;
                        ++i;
                    }
                    if (skipFallback_ > 0) {
                        --skipFallback_;
                        continue;
                    }
                    if (st_.dest == Dest::Pict)
                        continue;
                    textByte(static_cast<unsigned char>(v));
                    continue;
                }
                if (skipFallback_ > 0 && d != '\\' && d != '{' && d != '}') {
                    --skipFallback_;
                    continue;
                }
                const bool starred = d == '*';
                controlSymbol(d);
                if (starred)
                    continue;
                nextIsDestination_ = false;
                continue;
            }
            const qsizetype start = i;
            while (i < n && i - start < 32 && ((p[i] >= 'a' && p[i] <= 'z') || (p[i] >= 'A' && p[i] <= 'Z')))
                ++i;
            const QByteArray word(p + start, i - start);
            while (i < n && ((p[i] >= 'a' && p[i] <= 'z') || (p[i] >= 'A' && p[i] <= 'Z')))
                ++i; // an overlong word is cut, its tail ignored
            bool hasParam = false;
            bool negative = false;
            long long param = 0;
            if (i < n && p[i] == '-' && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '9') {
                negative = true;
                ++i;
            }
            int digits = 0;
            while (i < n && p[i] >= '0' && p[i] <= '9') {
                if (digits < 10)
                    param = param * 10 + (p[i] - '0');
                ++digits;
                ++i;
                hasParam = true;
            }
            if (negative)
                param = -param;
            if (i < n && p[i] == ' ')
                ++i;
            if (word == "bin") {
                // Binary data: belongs to a picture or is skipped.
                if (param < 0 || param > n - i) {
                    fail(QStringLiteral("Das RTF-Dokument ist unvollständig."));
                    break;
                }
                if (st_.dest == Dest::Pict && !picts_.empty()) {
                    Pict& pic = picts_.back();
                    if (pic.data.size() + param > limits_.maxImageBytes)
                        pic.tooBig = true;
                    else
                        pic.data.append(p + i, qsizetype(param));
                }
                i += qsizetype(param);
                continue;
            }
            if (skipFallback_ > 0) {
                --skipFallback_;
                continue;
            }
            const bool starred = nextIsDestination_;
            nextIsDestination_ = false;
            controlWord(word, hasParam, param, starred);
            continue;
        }
        ++i;
        if (c == '\r' || c == '\n')
            continue;
        if (skipFallback_ > 0) {
            --skipFallback_;
            continue;
        }
        textByte(static_cast<unsigned char>(c));
        if (textChars_ > limits_.maxTextCharacters)
            fail(QStringLiteral("Das RTF-Dokument ist zu groß."));
    }
    if (!error_.isEmpty())
        return Result::failure(error_);
    if (!closed)
        return Result::failure(QStringLiteral("Das RTF-Dokument ist unvollständig."));

    flushRun();
    {
        Builder& b = builderFor(0);
        b.current.block = blockFormat(st_.para);
        b.current.mark = charFormat(st_.chr);
        if (!b.finish())
            return Result::failure(b.error);
    }
    int kinds = 0;
    for (int k : headersSeen_) {
        if ((k == kopffuss::KopfErsteSeite || k == kopffuss::FussErsteSeite) && !titlePage_)
            continue;
        kinds |= k;
    }
    for (auto& [flow, b] : builders_) {
        TextFlow* f = flow == 0 ? &doc_.body() : doc_.kopfFuss(flow);
        b->doc->setUndoRedoEnabled(true);
        f->adoptDocument(std::move(b->owned));
        b->doc = nullptr;
    }
    doc_.setKopfFussArten(kinds);
    for (auto& [flow, b] : builders_) {
        TextFlow* f = flow == 0 ? &doc_.body() : doc_.kopfFuss(flow);
        for (const EmptyAnchor& a : b->anchors)
            f->addEmptyField(a.id, a.position, a.format);
        if (flow == 0) {
            for (const FixedAnchor& x : b->fixed) {
                auto fx = std::make_unique<Document::Fixed>();
                fx->name = x.image.name;
                fx->anchor = QTextCursor(f->qt());
                fx->anchor.setPosition(std::clamp(x.position, 0, f->length()));
                fx->x = x.image.x;
                fx->y = x.image.y;
                fx->width = x.image.width;
                fx->height = x.image.height;
                doc_.fixed_.push_back(std::move(fx));
            }
        }
    }
    return {};
}

// ------------------------------------------------------------------------- public

RtfReader::RtfReader(const ReadLimits& limits)
    : limits_(limits)
{
}

Result RtfReader::read(const QByteArray& rtf, Document& into)
{
    RtfParse parse(limits_, into);
    return parse.run(rtf);
}

} // namespace velto::richtext

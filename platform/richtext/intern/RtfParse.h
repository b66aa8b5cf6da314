#pragma once
// Internal to the rich-text library: the reading of RTF behind RtfReader. RtfReader.cpp holds
// the reading with its control-word tables, RtfTokenizer the tokens, RtfTableBuilder.cpp the
// building of paragraphs and tables into a flow.
#include "platform/richtext/Document.h"
#include "platform/richtext/Formats.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/intern/LayoutEstimate.h"
#include "platform/richtext/intern/RtfTokenizer.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QTextCursor>
#include <QTextFormat>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velto::richtext {

namespace rtf {

constexpr int MaxLength = 31680; // bound for lengths in twips (22 inches, the largest page)
constexpr int MaxTableCoordinate = 1000000; // cell boundaries; wider tables get a plain grid
constexpr int MaxTableWidth = 4 * MaxLength;

inline int clampLength(long long v)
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
    int merged = 0; // cells merged into this one by \clmrg after it: their text goes into it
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
    // The bytes of a picture read before, while this one's are the same as its first `same`
    // (and `data` is empty): they are held only from where they differ.
    QByteArray known;
    qsizetype same = 0;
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

// Border target of \brdrbtw (between paragraphs), beside the frame side bits.
constexpr int BetweenParagraphs = 16;

// A control word as its handler sees it.
struct ControlWord {
    const QByteArray& name;
    long long param; // as read, 0 without one
    int n;           // the parameter within int range
    bool on;         // no parameter, or one other than 0
    std::string_view key() const { return {name.constData(), size_t(name.size())}; }
};

struct EmptyAnchor {
    int id;
    int position;
    QTextCharFormat format;
};

struct FixedAnchor {
    PendingFixed image;
    int position;
};

// A table's grid: every cell boundary of every row is a column boundary, unless a row has too
// many cells or the table is too wide; then (uniform) each row's cells take one column each,
// the columns sharing the table's width.
struct TableGrid {
    // Where each cell of each row lies: from grid column g0 to g1 (g0 -1: the cell gave its
    // paragraphs to the one before).
    struct Span {
        int g0, g1;
    };
    std::vector<std::vector<Span>> spans;
    std::vector<int> bounds;
    int minLeft = MaxLength;
    int columns = 0;
    bool uniform = false;
};

} // namespace rtf

// The reading itself; kept apart from the public class so that the header stays small.
class RtfParse {
public:
    RtfParse(const ReadLimits& limits, Document& doc)
        : limits_(limits)
        , doc_(doc)
    {
    }
    Result run(const QByteArray& data);
    Result run(rtf::RtfTokenizer& tokens);

private:
    friend class velto::richtext::RtfReader;
    struct Builder;

    using WordHandler = void (*)(RtfParse&, const rtf::ControlWord&);
    using WordTable = std::unordered_map<std::string_view, WordHandler>;

    // tokens
    void controlWord(const rtf::ControlWord& word, bool starred);
    void controlSymbol(char c);
    // Destinations: the words that open a group of their own kind.
    static const WordTable& destinationWords();
    void startPict();
    void startField();
    void startFieldResult();
    void startHeaderFooter(int kind);
    void startShape();
    // Words within the font and colour tables, pictures, shapes and field instructions.
    void fontTableWord(const rtf::ControlWord& w);
    void colorTableWord(const rtf::ControlWord& w);
    void pictWord(const rtf::ControlWord& w);
    void shapeWord(const rtf::ControlWord& w);
    void fieldInstructionWord(const rtf::ControlWord& w);
    // Words where text goes: document and section, breaks, formats, borders, tables.
    static const WordTable& contentWords();
    static void addDocumentWords(WordTable& t);
    static void addTextWords(WordTable& t);
    static void addCharacterWords(WordTable& t);
    static void addParagraphWords(WordTable& t);
    static void addBorderWords(WordTable& t);
    static void addTableWords(WordTable& t);
    void pageValue(int index, int value, int least);
    void paperValue(int index, int value); // 0 width, 1 height
    void settlePaper();
    void paragraphWord();
    void pageWord();
    void rowWord();
    void borderSideWord(int side);
    void cellBorderSideWord(int side);
    void tableBorderWord();
    void borderStyleWord(const rtf::ControlWord& w);
    void cellEndWord(const rtf::ControlWord& w);
    void text(QChar c);
    void textByte(unsigned char b);
    // Hex digits of the picture being read; other bytes among them are passed over, and the
    // first group mark or backslash ends them. Gives the number of bytes taken.
    qsizetype pictHex(const char* bytes, qsizetype n);
    // Binary data (\\bin) of the picture being read; skipped outside one.
    void pictBinary(const char* bytes, qsizetype n);
    // The next bytes of picture `p`; false (and the picture left out) over the bound.
    bool pictBytes(rtf::Pict& p, const char* bytes, qsizetype n);
    void pushGroup();
    bool popGroup();

    Builder& builder();
    Builder& builderFor(int flow);
    QTextCharFormat charFormat(const rtf::CharState& c) const;
    QTextBlockFormat blockFormat(const rtf::ParaState& p) const;
    void flushRun();
    void endParagraph(bool cell);
    void finishField(rtf::Field& f);
    void finishPict(rtf::Pict& p);
    // Refuses the document for a picture it holds that is not drawn, naming the picture (its
    // place among the document's pictures, its kind) and why: no picture is left out unsaid.
    void pictureNotDrawn(const rtf::Pict& p, const QString& why);
    void finishShape(rtf::Shape& s);
    void addImageRun(const QString& name, double w, double h);
    int activeFieldId() const;
    rtf::CodePage codePageOfFont(int font) const;
    bool fail(const QString& message)
    {
        if (error_.isEmpty())
            error_ = message;
        return false;
    }

    ReadLimits limits_;
    Document& doc_;
    QString error_;
    std::vector<rtf::State> stack_;
    rtf::State st_;
    int depth_ = 0;
    int skipFallback_ = 0;
    bool nextIsDestination_ = false;
    rtf::CodePage docCodePage_ = rtf::CodePage::Ansi1252;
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
    std::vector<rtf::Field> fields_;
    std::vector<rtf::Pict> picts_;
    QByteArray pictBlock_; // a picture's bytes as its hex digits give them, a block at a time
    qsizetype pictRoom_ = 0; // the bytes the picture being read may still have, as far as known
    std::vector<rtf::Shape> shapes_;
    std::set<int> usedFieldIds_;
    qint64 imageBytes_ = 0;
    int images_ = 0;
    int pictures_ = 0; // pictures read, drawn or not
    qint64 textChars_ = 0;
    qint64 paragraphs_ = 0;
    qint64 formatRuns_ = 0; // changes of format
    rtf::CharState lastRunChar_;
    int lastRunField_ = 0;
    bool sizeBound_ = false; // the error is a length bound
    // run collection
    QString runText_;
    rtf::CharState runChar_;
    int runField_ = 0;
    int runFlow_ = 0;
    bool pageBreakPending_ = false;
    bool pageBreakWritten_ = false; // the break pending is a \\page, not the end of a section
    bool swallowPar_ = false;
    bool titlePage_ = false;
    int sections_ = 0; // ended with \\sect
    bool firstTitlePage_ = false; // \\titlepg of the first section, which holds the first page
    std::set<int> headersSeen_;
    int headerKinds_ = 0;
    std::map<int, std::unique_ptr<Builder>> builders_;
    qint64 tableCells_ = 0; // of all flows, counted as the cells are read and as they are built
    QString propName_;
    QString propValue_;
    int objectDepth_ = 0;
};

// Builds one flow (the body, a header or a footer): paragraphs go in as they end, the
// paragraphs of table cells wait for the end of the table.
// Whether cells and paragraphs read are beyond the budget of laying them out.
bool beyondLayoutWork(qint64 cells, qint64 paragraphs);

struct RtfParse::Builder {
    // The text is built in a document without a layout: Qt would otherwise lay the text out
    // again after every insertion. The flow takes the document over when reading is done.
    explicit Builder(const ReadLimits& l);
    std::unique_ptr<QTextDocument> owned;
    QTextDocument* doc;
    QTextCursor cursor;
    const ReadLimits& limits;
    bool blockFresh = true;
    rtf::Para current;
    std::vector<rtf::Para> currentCell;
    std::vector<std::vector<rtf::Para>> pendingCells;
    std::vector<rtf::TableRow> pendingRows;
    rtf::RowDef rowDef;
    bool lastEndedByPar = false;
    std::vector<rtf::EmptyAnchor> anchors;
    std::vector<rtf::FixedAnchor> fixed;
    QString error;
    const QList<QColor>* colors = nullptr;
    qint64* tableCells = nullptr; // the count of the whole document
    const qint64* paragraphs = nullptr; // the paragraphs read so far, of the whole document
    qint64 rowCellsCounted = 0;

    void insertRuns(const rtf::Para& p);
    void emitPara(const rtf::Para& p);
    QColor color(int index) const;
    bool flushTable();
    QTextTableCellFormat cellFormat(QTextTableCellFormat cf, const rtf::RowDef& def, const rtf::CellDef& d) const;
    void fillCell(QTextTableCell cell, const std::vector<rtf::Para>& paras);
    bool addParagraph(rtf::Para&& p, bool inTable, bool cellEnd);
    bool endRow();
    // Counts cells against the bound of the document; false (with the error) beyond it. So a
    // file of far too many cells is refused while it is read, not once it is read whole. Cells
    // and paragraphs together whose layout would be beyond its budget (each cell and each
    // paragraph some work however little it holds) are refused as too costly here too: building
    // them in the Qt document costs as much as laying them out.
    bool countCells(qint64 n);
    bool countRow(const rtf::RowDef& def, size_t cells);
    // At the end of the flow (current.block and current.mark hold the formats in force): text
    // after the last paragraph mark is a paragraph of its own; the last mark itself ends the
    // last paragraph, as in every word processor.
    bool finish();
};

} // namespace velto::richtext

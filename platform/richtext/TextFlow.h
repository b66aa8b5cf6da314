#pragma once
// One flow of rich text: the body of a document, or one of its headers and footers.
//
// Positions count characters of the plain text from 0 (see PlainText.h); every position of
// the flow is one character of text(). A flow is laid out on the 1440-dpi layout device at
// its text width, without pages; line metrics are in twips.
//
// Text fields: a field is a run of characters that carry the field's id; its text is the
// run's text. An empty field has no characters and is kept as an anchor at a position.
// Field ids are unique within a document and survive text replacement, save and load.
//
// Tables are numbered 1, 2, ... in document order; rows and columns count from 1, a column
// being the n-th cell of the row (a merged cell counts once).
#include "platform/richtext/Formats.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QTextTable;
class QTextTableCell;

namespace velto::richtext {

// A QTextDocument that never fetches a resource from outside: images live in the document.
class SafeTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Qt lays a document without a page height out as if its one page ended at INT_MAX/256
// layout units, and that layout never ends once the text reaches that point. The layout
// unit here is the twip, so about 500 pages of text reached it. A flow is therefore laid
// out on one page of its own height, taller than any document allowed (page breaks are
// kept apart from Qt's page-break policy for this, see prop::PageBreakBefore).
inline constexpr int FlowPageHeight = 12'000'000;
// The length bound: the tallest document allowed, in twips of pages (about 475 A4 pages).
// Far beyond it Qt's fixed-point layout positions run out of range.
inline constexpr double MaxFlowHeight = 8'000'000;
// The most table cells (rows times columns, all tables of a flow together) laid out: Qt's
// table layout costs some 50 microseconds per cell, however little the cell holds, so this
// many take well under a second (4,000 rows of three columns). A document with more is
// refused before any layout, and RTF with more while it is read.
inline constexpr qint64 MaxTableCells = 12'000;
// The most paragraphs RTF read may hold, cells' paragraphs included: Qt lays this many out
// in under a second (body text this long is some 900 pages, beyond the length bound anyway;
// in table cells side by side, or in a tiny font, it is not).
inline constexpr qint64 MaxParagraphs = 60'000;
// Default tab stops every half inch, unless a document says otherwise.
inline constexpr int DefaultTabTwips = 720;

// Prepares a Qt document for layout in twips (device, metrics, default font, no margin).
// A flow is laid out at the flow page height, and only once ensureLaidOut asks for its
// layout: until then changes to it lay nothing out.
void prepareQtDocument(QTextDocument* doc);
// Sets the width of a flow's Qt document, keeping its page height.
void setFlowWidth(QTextDocument* doc, double width);
// The width a flow's Qt document is laid out at.
double flowWidth(const QTextDocument* doc);
// The height a Qt document will roughly take when laid out at its width, found without
// laying it out: one line per paragraph (more for long ones, whose width is measured), the
// tallest cell of a table row, inline images. It errs low, so that a refusal on it is always
// right. A text Qt could not lay out in reasonable time (one word of more than 50,000
// characters, tables of more than 4,000 rows in all, paragraphs, lines and table cells that
// would take Qt more than a second) is given a height beyond every bound.
double estimateFlowHeight(const QTextDocument* doc);
// The cells of all tables of a Qt document (rows times columns, nested tables included).
qint64 tableCells(const QTextDocument* doc);
// The whole content of a Qt document, or the content between two positions, taken without
// laying it out (a cursor moved to the end would lay the document out).
QTextDocumentFragment wholeContent(const QTextDocument* doc);
QTextDocumentFragment contentBetween(const QTextDocument* doc, int from, int to);
// Starts a flow's layout if it has not started yet, and finishes a layout that Qt would
// otherwise complete later on a timer. Everything that reads a flow's layout calls it first.
void ensureLaidOut(QTextDocument* doc);
// Layouts of a whole text begun in this process: a flow laid out for the first time or
// again at a new width, a document's pages laid out. Loading a document is held to these.
quint64 wholeLayouts();
void countWholeLayout();
// Layouts of documents' pages in this process: the pages laid out whole, or the changes of a
// body carried over into its pages and laid out again from there (in a table, all of the table
// and what follows it). A question about the pages after a change costs one.
quint64 pageLayouts();
void countPageLayout();
// Paragraphs laid out alone in this process, to tell where their lines wrap without laying out
// the pages (Document::wrapsAlone); a text asked about again in the same fonts and room is not
// laid out again.
quint64 paragraphsAlone();
// Pieces in which the bodies of documents were put into their pages in this process: each
// lays out what is put in, and a little of what was in before.
quint64 pagePieces();
void countPagePiece();
// Edits in which the pages moved table rows to the next page, or took breaks foreseen back,
// in this process: each lays its table out again. Whether a table's row breaks are foreseen
// as it goes into the pages (on by default; off, the pages settle its rows one by one); gives
// what it was. For tests, as a wrong foresight would: foreseen breaks put this many rows later;
// the first row that goes to the next page overlooked (the rows after it foreseen as Qt lays
// them out with that row over two pages); the places foreseen for the rows after the first
// this many device units off, the table's foot where foreseen.
quint64 tableRowEdits();
bool foreseeTableRows(bool on);
void misplaceForeseenTableRows(int rows);
void overlookForeseenTableRow(bool on);
void misplaceForeseenRowTops(int units);
// Fonts the estimate of a text's layout loaded, and characters it measured, in this process: a
// text refused on what it counts is refused before either.
quint64 estimateFontsLoaded();
quint64 estimateCharactersMeasured();
// Draws a laid-out Qt document and its paragraph frames (painter unit: one twip);
// pageHeight 0 for a document without pages.
void drawLaidOut(QPainter* painter, QTextDocument* doc, const QRectF& clip, double pageHeight);

// RTF adds a paragraph's space after and the next one's space before, also around tables;
// Qt's layout puts only the larger between paragraphs and drops both around a table. Settles
// the Qt margins of the paragraphs of [from, to] (with their neighbours) and of the tables
// so that Qt lays the spaces out as RTF does.
void settleSpacing(QTextDocument* doc, int from, int to);

struct StoredImage {
    QByteArray data;   // the bytes as read (PNG or JPEG), written back unchanged
    QByteArray format; // "png" or "jpeg"
    QImage image;      // as decoded: with the dots it prints with where it had more
    QSize pixels;      // all its pixels; empty: those of image
    QSize natural;     // twips, of all its pixels at its resolution; empty: that of image
};

// What the flows of one document share: id counters and the images.
struct FlowContext {
    int nextFieldId = 1;
    QHash<QString, StoredImage> images;
    int nextImage = 1;

    int takeFieldId() { return nextFieldId++; }
    // Stores an image and returns its resource name.
    QString addImage(StoredImage image);
    void registerImages(QTextDocument* doc) const;
};

class TextFlow {
public:
    explicit TextFlow(FlowContext* context);
    ~TextFlow();
    TextFlow(const TextFlow&) = delete;
    TextFlow& operator=(const TextFlow&) = delete;

    QTextDocument* qt() { return doc_.get(); }
    const QTextDocument* qt() const { return doc_.get(); }
    FlowContext* context() const { return ctx_; }
    // Replaces the Qt document (after reading a file); the flow takes ownership.
    void adoptDocument(std::unique_ptr<QTextDocument> doc);
    // Exchanges text, formats and fields with another flow; both keep their identity. The
    // text width goes along with the text, so that neither is laid out again here.
    void swapContent(TextFlow& other);
    // Counts every change of content, format or layout width.
    quint64 revision() const { return revision_; }

    void setTextWidth(int twips);
    int textWidth() const { return textWidth_; }
    // Distance of the default tab stops, which stand beyond the paragraph's own tab stops.
    void setDefaultTab(int twips);
    int defaultTab() const { return defaultTab_; }

    // Filling a template puts text into many places in a row, and Qt lays the edited part of
    // a flow out again after every edit. While a hold lasts (holds nest), edits only drop the
    // layout of what they touch; the flow is laid out again when the last hold ends, or as
    // soon as it is asked about its layout (lines, extent, drawing). Qt's layout of qt() is
    // not to be read during a hold.
    void holdLayout();
    void releaseLayout();

    // ---- plain text
    int length() const;
    QString text() const;
    void setText(const QString& plain);
    QString textRange(int start, int length) const;
    // Replaces [start, start+length) with plain text in the formatting found at start;
    // returns the position behind the inserted text.
    int replaceRange(int start, int length, const QString& plain);
    // Position of the first match at or after start (forward), or of the last match that
    // begins before start (backward); -1 when there is none.
    int find(const QString& what, int start, bool backward, bool caseSensitive = true) const;
    // Clamps a range to the flow; length -1 reaches to the end.
    std::pair<int, int> clampRange(int start, int length) const;
    bool isEmpty() const { return length() == 0; }

    // ---- formats
    CharAttributes charAttributes(int start, int length) const;
    void setCharAttributes(int start, int length, const CharAttributes& attributes);
    ParaAttributes paraAttributes(int start, int length) const;
    void setParaAttributes(int start, int length, const ParaAttributes& attributes);
    // Frame bits written as the frame dialog does: the low byte switches parts on, the high
    // byte (part bit times 256) switches them off.
    void applyFrameBits(int start, int length, int value);

    // ---- text fields
    struct FieldSpan {
        int id = 0;
        int start = 0;
        int length = 0;
    };
    QList<FieldSpan> fields() const; // in document order
    int FeldNaechstes(int id) const; // 0 gives the first; 0 after the last
    QString FeldText(int id) const;
    bool setFeldText(int id, const QString& text);
    // A new field over [start, start+length): with a text, the text replaces the range; with
    // an empty text the range's characters become the field's text. Returns the new id, 0
    // when the range overlaps another field.
    int FeldEinfuegen(int start, int length, const QString& text, const QString& instruction = {});
    // Deletes the field; keepText leaves its characters as ordinary text.
    bool FeldLoeschen(int id, bool keepText);
    int FeldAnfang(int id) const; // first character, counted from 1; 0 when there is no field
    int FeldEnde(int id) const;   // last character, counted from 1
    // The field that holds the character at position (or, with atEnd, ends right there).
    int fieldAt(int position, bool atEnd = false) const;
    QString fieldInstruction(int id) const; // empty for our own text marks
    // Gives fresh ids to runs that repeat an id (after text was copied inside the flow).
    void renumberDuplicateFields();

    // Empty fields, for reader and writer.
    struct EmptyField {
        int id;
        int position;
        QTextCharFormat format;
    };
    std::vector<EmptyField> emptyFields() const;
    void addEmptyField(int id, int position, const QTextCharFormat& format);

    // ---- tables
    int tableCount() const;
    QTextTable* table(int number) const; // nullptr when there is none
    int tableAt(int position) const;     // 0: none (the innermost table)
    int rowAt(int position) const;       // 0: not in a table
    int columnAt(int position) const;
    int tableRows(int number) const;
    int tableColumns(int number) const;
    QString cellText(int number, int row, int column) const;
    bool setCellText(int number, int row, int column, const QString& text);
    int cellStart(int number, int row, int column) const;  // counted from 1; 0 when none
    int cellLength(int number, int row, int column) const; // -1 when none
    int insertTable(int position, int rows, int columns, int width);
    bool removeTable(int number);

    // ---- images
    // Inserts a stored image as a character, sized in twips.
    bool insertImage(int position, const QString& name, int width, int height);

    // ---- lines (layout at the text width)
    int ZeilenZahl() const;
    int ZeilenAnfang(int line) const;                 // -1 when there is no such line
    std::array<int, 4> ZeilenAusdehnung(int line) const; // x, y, width of the text, height
    std::array<int, 2> TextAusdehnung() const;        // used width, used height
    int lineOfPosition(int position) const;           // from 0

    struct Line {
        int start;
        int length;
        double x, y, width, height;
    };
    const std::vector<Line>& lines() const;

    // Draws the flow as laid out (text, tables, images, paragraph frames): the painter's unit
    // is one twip and its origin the flow's top left corner; only what meets clip is drawn.
    void draw(QPainter* painter, const QRectF& clip) const;

    // Character format at a position (of the character there; at the end the one before).
    QTextCharFormat formatAt(int position) const;
    // A character format for new text derived from f: no image, no field.
    static QTextCharFormat plainTextFormat(const QTextCharFormat& f);

private:
    void connectDocument();
    void changed();
    QTextTableCell cellAt(int number, int row, int column) const;
    void modifyCharFormats(int start, int length, const std::function<void(QTextCharFormat&)>& fn);
    const std::vector<FieldSpan>& fieldCache() const;
    int anchorIndex(int id) const;
    // Ends a hold's suspension of the layout (the flow's width again).
    void layoutNeeded() const;

    FlowContext* ctx_;
    std::unique_ptr<QTextDocument> doc_;
    int textWidth_ = 11906;
    int defaultTab_ = DefaultTabTwips;
    quint64 revision_ = 0;
    bool settling_ = false;
    int layoutHolds_ = 0;
    mutable bool layoutHeld_ = false; // the Qt document has no page size: nothing is laid out
    mutable bool resumeLayout_ = false; // the flow was laid out when the hold began

    struct Anchor {
        int id;
        QTextCursor cursor;
        QTextCharFormat format;
    };
    std::vector<Anchor> anchors_;

    mutable quint64 linesRev_ = ~0ull;
    mutable std::vector<Line> lines_;
    // After setFeldText: the field's new length, the spans after it moved along; the cache
    // holds from then on without a new reading.
    void feldVerschoben(const FieldSpan& vorher, int neueLaenge) const;
    mutable quint64 fieldsRev_ = ~0ull;
    mutable std::vector<FieldSpan> fields_;
    mutable quint64 tablesRev_ = ~0ull;
    mutable std::vector<QTextTable*> tables_;
    mutable quint64 textRev_ = ~0ull;
    // Short ranges read from their paragraphs since the text last changed (shortRev_).
    mutable quint64 shortRev_ = ~0ull;
    mutable int shortReads_ = 0;
    mutable QString text_;
};

// Holds a flow's layout back for as long as it lives (see TextFlow::holdLayout).
class LayoutHold {
public:
    explicit LayoutHold(TextFlow& flow) : flow_(flow) { flow_.holdLayout(); }
    ~LayoutHold() { flow_.releaseLayout(); }
    LayoutHold(const LayoutHold&) = delete;
    LayoutHold& operator=(const LayoutHold&) = delete;

private:
    TextFlow& flow_;
};

} // namespace velto::richtext

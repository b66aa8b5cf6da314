#pragma once
// A rich-text document: the body, its headers and footers, the page geometry, values kept in
// the file, images at fixed places on a page; laid out in pages, drawn onto any paint device
// and printed. Its file formats (RTF read and written, PDF written) build on it and are not
// known to it (DocumentFiles.h).
//
// All lengths are twips. The body and the headers and footers are laid out at the text
// width (paper width less the left and right margins); pages add the paper height, the
// margins and the header and footer space, and never change a line break.
//
// The editing control (platform/richtext/ui) holds the caret, the selection and which flow is
// being edited (the body, a header or a footer); everything else it asks of this model: the
// text of a flow and of a range and its replacement, search, the character and paragraph
// formats of a range (std::nullopt where they differ), fields, tables and cells, lines and
// their extents, positions as the user counts them, the pages and their drawing. Reading and
// writing RTF (at the caret too) is DocumentFiles.h, printing the print library's drucke
// (Drucken.h). A file loaded keeps the flow objects (contentReplaced tells that their Qt
// documents were exchanged).
#include "platform/richtext/TextFlow.h"

#include <QObject>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace velto::richtext {

// File formats of DateiLaden and DateiSpeichern.
enum Dateiformat : int {
    FormatRtf = 5,
    FormatPdf = 12,
};

// Header and footer kinds (bits of KopfFussArten).
namespace kopffuss {
enum Teil : int {
    Kopf = 1,
    KopfErsteSeite = 2,
    Fuss = 4,
    FussErsteSeite = 8,
    Haupttext = 16, // KopfFussBearbeiten: back to the body
};
} // namespace kopffuss

struct Result {
    bool ok = true;
    QString error; // German, for a message box
    bool sizeBound = false; // refused for the length bound: other forms of the content are as long

    static Result failure(QString message) { return Result{false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

// The refusal of tables with more than `most` cells in all. Not a length bound: the plain
// text of the same content may well be taken.
Result tooManyTableCells(qint64 most);
// The refusal of a text of more than `most` paragraphs, a length bound.
Result tooManyParagraphs(qint64 most);
// The refusal of a text too costly to lay out (or to read): too many paragraphs, lines,
// changes of format, fonts, cells or images for its size. Not a length bound: its plain text
// may well be taken.
Result tooCostly();

// Bounds for reading RTF from outside.
struct ReadLimits {
    qint64 maxInputBytes = 64ll * 1024 * 1024;
    int maxGroupDepth = 256;
    qint64 maxImageBytes = 16ll * 1024 * 1024;      // one image, decoded
    qint64 maxAllImageBytes = 64ll * 1024 * 1024;   // all images of the document
    qint64 maxImagePixels = 40ll * 1000 * 1000;     // width times height
    qint64 maxTextCharacters = 16ll * 1024 * 1024;
    int maxTableColumns = 63;
    qint64 maxTableCells = MaxTableCells; // of all tables together, as the file gives them and as built
    qint64 maxParagraphs = MaxParagraphs; // of all flows together, cells included
    // Changes of the character format, and groups, control words, symbols and \\'hh: each
    // costs far more to read and lay out than a character does.
    qint64 maxFormatRuns = 30'000;
    qint64 maxControls = 5'000'000;
};

// Page geometry of a document loaded whole: kept as it is, or taken from the values the file
// was saved with (document attributes 0 to 5) before the document is laid out.
enum class PageGeometry {
    Keep,
    Stored,
};

struct PrintOptions {
    int fromPage = 1;
    int toPage = 0; // 0: the last page
    int copies = 1;
    bool duplex = false; // long edge, when the document has more than one page
};

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    TextFlow& body() { return *body_; }
    const TextFlow& body() const { return *body_; }

    // ---- page geometry
    int PapierBreite() const { return paperWidth_; }
    int PapierHoehe() const { return paperHeight_; }
    int RandLinks() const { return margins_[0]; }
    int RandOben() const { return margins_[1]; }
    int RandRechts() const { return margins_[2]; }
    int RandUnten() const { return margins_[3]; }
    void setPapierBreite(int twips);
    void setPapierHoehe(int twips);
    void setRandLinks(int twips);
    void setRandOben(int twips);
    void setRandRechts(int twips);
    void setRandUnten(int twips);
    int textWidth() const;

    // Values kept in the saved file. 0 to 5 are the page geometry the file was saved with
    // (paper width and height, left, top, right and bottom margin); -1 when not stored.
    int DokumentAttribut(int index) const;
    void setDokumentAttribut(int index, int value);
    const std::map<int, int>& dokumentAttribute() const { return attributes_; }
    // Takes over the page geometry stored in attributes 0 to 5; a value not stored leaves
    // that part of the page as it is.
    void applyStoredPage();

    // Distance of the default tab stops in all texts of the document (RTF \\deftab).
    int defaultTab() const { return defaultTab_; }
    void setDefaultTab(int twips);

    // ---- headers and footers
    int KopfFussArten() const { return headerKinds_; }
    void setKopfFussArten(int kinds);
    // Kind 1 (header) or 4 (footer): distance from the page edge in twips.
    int KopfFussAbstand(int part) const;
    void setKopfFussAbstand(int part, int twips);
    // The text of a header or footer kind (1, 2, 4, 8); created on demand.
    TextFlow* kopfFuss(int kind);
    const TextFlow* kopfFuss(int kind) const; // nullptr when it was never created

    // ---- images
    // Image file types that are read, as a Qt file-dialog filter (see platform/dialogs).
    static QString ImageFilters();
    // Reads an image from a file or from bytes within the read limits; returns its name in
    // the document, empty on failure (with the reason in error).
    QString addImageFile(const QString& path, QString* error = nullptr);
    QString addImageData(const QByteArray& data, QString* error = nullptr);
    QSize imageSizeTwips(const QString& name) const; // natural size at the image's resolution
    // The size a picture is placed at when inserted (at 100 %): its natural size, at most the
    // page's text width (its proportions kept).
    QSize imagePlacedSizeTwips(const QString& name) const;
    // As a character at a position of the body, scaled in percent.
    bool BildAlsZeichen(int position, const QString& name, int scaleX = 100, int scaleY = 100);

    struct FixedImage {
        QString name;
        int page = 1;
        int x = 0, y = 0, width = 0, height = 0; // twips from the page's top left corner
    };
    // At a fixed place on a page (page counted from 1); the image stays on the page whose
    // text holds its anchor.
    bool BildFest(int page, int x, int y, const QString& name, int scaleX = 100, int scaleY = 100);
    std::vector<FixedImage> fixedImages() const;
    // A fixed image by the body position that anchors it, as the file formats read and write
    // it.
    struct AnchoredImage {
        QString name;
        int position = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<AnchoredImage> anchoredImages() const;
    // Adds one; the position is clamped to the body.
    void addAnchoredImage(const AnchoredImage& image);
    bool removeFixedImage(int index);

    // ---- pages
    int SeitenZahl() const;
    // Page, line and column of a body position: page and line count from 1, the line over
    // the whole body, the column from 0 within the line.
    std::array<int, 3> eingabePosition(int position) const;
    int positionAus(const std::array<int, 3>& pageLineColumn) const;
    int pageOfPosition(int position) const;
    // Where a body position stands on its page: the page (from 1), the position's x and the
    // top of its line, in twips from the top left corner of the paper.
    struct PagePoint {
        int page = 1;
        int x = 0;
        int y = 0;
    };
    PagePoint pagePointOf(int position) const;
    // Where the lines of a range of body positions stand: the page of the line of its first
    // position and that line's top, the page of the line of its last position and that line's
    // bottom, in twips from the top of their pages. A paragraph's place is found once.
    struct PageSpan {
        int firstPage = 1;
        int top = 0;
        int lastPage = 1;
        int bottom = 0;
    };
    PageSpan pageSpanOf(int first, int last) const;
    // Where the pages wrap the lines of a range of body positions: each position of
    // (first, last] at which a line begins within its paragraph, ascending (a paragraph's own
    // start is no wrap).
    std::vector<int> wrapsWithin(int first, int last) const;
    // The same, found without laying the pages out: each paragraph of the range laid out alone
    // in the room the pages give it (the text width, or its table cell's, less its indents), as
    // its formats tell that room. std::nullopt where they do not tell it for sure (a table whose
    // columns are not all of a fixed width, another kind of frame) or where the paragraph is
    // not laid out alone (an image in it, a long one): the pages tell it then. The rooms taken
    // are kept for roomsAloneHeld.
    std::optional<std::vector<int>> wrapsAlone(int first, int last) const;
    // Whether every paragraph wrapsAlone laid out since this was last asked stands in the pages,
    // laid out now with all changes since, in the room it was laid out in (a cell may have
    // grown for what was put into it); forgets them. Lays the pages out where one was asked.
    bool roomsAloneHeld() const;
    // Draws page n (from 1) with the painter's unit being one twip and its origin at the
    // top left corner of the paper.
    void drawPage(QPainter* painter, int page) const;
    // Draws page n onto the painter's device at its resolution, scaled by zoom percent.
    void SeiteDrucken(QPainter* painter, int page, double zoomPercent = 100) const;

    // ---- files: loading and saving in the file formats are on the formats' side
    // (DocumentFiles.h); the document gives them its page and its parts.
    // Takes the page geometry (paper and margins) of another document over.
    void copyPage(const Document& other);
    // A document of its own holding a range of the body (clamped to the body), with this
    // document's page, default tab, images and the empty fields within the range.
    std::unique_ptr<Document> excerpt(int start, int length) const;

    // ---- length bound
    // Refuses a document whose pages would reach beyond the length bound (MaxFlowHeight
    // twips of pages, about 475 A4 pages): Qt could not lay its flows out; and one too costly
    // to lay out. A far too long or costly text, and a flow of more than MaxTableCells table
    // cells, is refused on an estimate, before any layout; otherwise the pages are laid out
    // (once: counting the pages later takes that layout), counting their work against a
    // budget of about a second, and the work of the headers and footers all pages repeat is
    // counted (pruefeAusgabe). Each refusal names its cause: "zu lang" where the length stops
    // it, "zu aufwendig" where the work does.
    Result pruefeUmfang() const;
    // Refuses the output of all pages (PDF, print) of a document whose pages, as laid out,
    // stopped at their budget of work or reach beyond the length bound (a document made by
    // the program is laid out without an estimate first), or whose pages cost too much to
    // draw: headers and footers on every page (pruefeWiederholung), and table rows that span
    // many pages, each drawn whole on every page it reaches.
    Result pruefeAusgabe() const;
    // Refuses a document whose headers and footers, drawn on every page again, would cost
    // more to draw than a budget of about a second: what every page repeats is counted.
    Result pruefeWiederholung() const;
    // The work of drawing the header and footer of a page (units of the layout's work).
    double repeatedWork(int page) const;

    // Refuses the body of `added` (itself within the bounds) inserted into a flow of this
    // document (the body or a header or footer) when this makes the document too long or
    // gives the flow too many table cells.
    Result pruefeZuwachs(const TextFlow& flow, const Document& added) const;
    // The same for plain text.
    Result pruefeEinfuegen(const TextFlow& flow, const QString& plain) const;

    // Moves everything but the page geometry over from another document; withPage: the two
    // documents exchange their page geometry too, and the text is laid out at none other.
    void takeContent(Document& other, bool withPage = false);
    // Inserts the body of another document at a body position.
    void insertBody(Document& other, int position);
    // Makes the body of another document this document's to put in: its fields get fresh ids
    // of this document (ids are the identity of a field: one repeated would be taken for a
    // field already here), its images names of this document. Returns the ids given, old to
    // new, the empty fields' included.
    QHash<int, int> adoptBody(Document& other);

signals:
    // The Qt documents of the flows were replaced (after a file was loaded).
    void contentReplaced();

private:
    QSize placedSize(QSize natural) const;
    struct Paged;
    struct Fixed {
        QString name;
        QTextCursor anchor; // in the body: the image stays on the page of this position
        int x = 0, y = 0, width = 0, height = 0;
    };
    const Paged& paged() const;
    // The top of a paragraph of the pages, from the top of the document.
    static double blockTop(const Paged& pg, const QTextBlock& b);
    // Carries the body's changes since the pages were laid out over into them; false when
    // they have to be laid out anew.
    bool updatePaged(Paged& pg) const;
    // Space above and below the body on a page: the margins, or the header and footer where
    // they reach further.
    std::pair<int, int> pageBand() const;
    std::vector<quint64> pagedKey() const;
    double pagedHeight() const;
    Result tooLong() const;
    // The header and footer kinds drawn on a page (0: none).
    std::pair<int, int> headerFooterOf(int page) const;
    // The work of drawing the headers and footers of all pages (repeatedWork of each page).
    double repeatedWorkOfPages() const;
    // The work of drawing the table rows of the pages that span pages (units of the drawing
    // work of pruefeWiederholung).
    double spanningRowsWork() const;
    void geometryChanged();
    void setGeometry(int& slot, int twips);

    std::unique_ptr<FlowContext> ctx_;
    std::unique_ptr<TextFlow> body_;
    std::map<int, std::unique_ptr<TextFlow>> headers_;
    int paperWidth_ = 11906;
    int paperHeight_ = 16837;
    std::array<int, 4> margins_{0, 0, 0, 0};
    int headerKinds_ = 0;
    int defaultTab_ = DefaultTabTwips;
    int headerDistance_ = 720;
    int footerDistance_ = 720;
    std::map<int, int> attributes_;
    std::vector<std::unique_ptr<Fixed>> fixed_;
    quint64 geometryRev_ = 0;
    mutable std::unique_ptr<Paged> paged_;
    // The paragraphs wrapsAlone laid out, and their rooms, until roomsAloneHeld.
    struct Alone;
    mutable std::vector<Alone> alone_;
};

// Takes over the page geometry a loaded document was saved with (its document attributes 0
// to 5; a value not stored leaves the page as it is). Serves a document and the editing
// control alike.
template <class Page>
void takeStoredPage(Page& tx)
{
    if (tx.DokumentAttribut(2) >= 0)
        tx.setRandLinks(tx.DokumentAttribut(2));
    if (tx.DokumentAttribut(3) >= 0)
        tx.setRandOben(tx.DokumentAttribut(3));
    if (tx.DokumentAttribut(4) >= 0)
        tx.setRandRechts(tx.DokumentAttribut(4));
    if (tx.DokumentAttribut(5) >= 0)
        tx.setRandUnten(tx.DokumentAttribut(5));
    if (tx.DokumentAttribut(0) > 0)
        tx.setPapierBreite(tx.DokumentAttribut(0));
    if (tx.DokumentAttribut(1) > 0)
        tx.setPapierHoehe(tx.DokumentAttribut(1));
}

} // namespace velto::richtext

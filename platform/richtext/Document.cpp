#include "platform/richtext/Document.h"
#include "platform/journal/DateiLesen.h"

#include "platform/richtext/Fonts.h"
#include "platform/richtext/Images.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/intern/LayoutEstimate.h"
#include "platform/richtext/intern/ParagraphAlone.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QSignalBlocker>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace velto::richtext {

namespace {

// Qt keeps layout positions as fixed-point numbers of 26 bits before the point: beyond some
// 33 million twips (about 2,000 A4 pages) they wrap, and Qt's page count with them. The
// pages are therefore counted here, from the places of the paragraphs and tables; a place
// that goes back or lies beyond this range means the layout ran out of it, and gives 0.
constexpr double QtPositionRange = 30'000'000;

// Qt hides an empty paragraph right before a table (the one every table has in front of it)
// and one right after it: it lays the one out where it stands and then puts the table in its
// place, the other into the table's lower corner. Neither takes room of its own, so neither
// marks where the text has come to.
bool hiddenByTable(const QTextFrame::iterator& it, const QTextFrame* previous)
{
    const QTextBlock b = it.currentBlock();
    if (!b.isValid() || b.length() != 1)
        return false;
    if (qobject_cast<const QTextTable*>(previous) && previous->lastPosition() == b.position() - 1)
        return true;
    QTextFrame::iterator next = it;
    ++next;
    const QTextBlockFormat bf = b.blockFormat();
    return !next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame())
        && next.currentFrame()->firstPosition() == b.position() + 1
        && !bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) && !bf.hasProperty(QTextFormat::BackgroundBrush);
}

int pagesLaidOut(QTextDocument* doc, double pageHeight)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    double top = 0;
    double bottom = 0;
    const QTextFrame* previous = nullptr;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame* frame = it.currentFrame();
        const QTextFrame* before = std::exchange(previous, frame);
        if (!frame && hiddenByTable(it, before))
            continue;
        const QRectF r = frame ? layout->frameBoundingRect(frame) : layout->blockBoundingRect(it.currentBlock());
        double end = r.bottom();
        // Qt moves the lines of a paragraph that does not fit onto the next page inside the
        // paragraph's own layout, beyond its bounding rectangle.
        if (const QTextLayout* lines = frame ? nullptr : it.currentBlock().layout(); lines && lines->lineCount() > 0) {
            const QTextLine last = lines->lineAt(lines->lineCount() - 1);
            end = std::max(end, r.top() + last.y() + last.height());
        }
        if (!(r.top() >= top - 1) || !(r.height() >= 0) || !(end <= QtPositionRange))
            return 0;
        top = r.top();
        bottom = std::max(bottom, end);
    }
    // The page of the lowest line; a line ending exactly at a page's end stays on it.
    return std::max(1, int(std::floor(std::max(0.0, bottom - 0.5) / pageHeight)) + 1);
}

} // namespace

// ---------------------------------------------------------------- paragraph frames

namespace {

struct FrameProps {
    int sides = 0;
    int width = 20;
    int distance = 0;
    bool dbl = false;
    bool connected = true;
    bool operator==(const FrameProps&) const = default;
};

FrameProps frameOf(const QTextBlockFormat& bf)
{
    FrameProps p;
    p.sides = bf.intProperty(prop::FrameSides) & (frame::Sides | frame::TabLines);
    p.width = bf.hasProperty(prop::FrameWidth) ? bf.intProperty(prop::FrameWidth) : 20;
    p.distance = bf.intProperty(prop::FrameDistance);
    p.dbl = bf.boolProperty(prop::FrameDouble);
    p.connected = bf.hasProperty(prop::FrameConnected) ? bf.boolProperty(prop::FrameConnected) : true;
    return p;
}

void drawFrameLine(QPainter* p, QPointF a, QPointF b, const FrameProps& f, QPointF outward)
{
    const double w = std::max(1, f.width);
    p->setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap));
    if (!f.dbl) {
        p->drawLine(a + outward * (w / 2), b + outward * (w / 2));
        return;
    }
    p->drawLine(a + outward * (w / 2), b + outward * (w / 2));
    p->drawLine(a + outward * (w * 2.5), b + outward * (w * 2.5));
}

// A box of paragraph frames on one page: consecutive paragraphs with the same connected frame
// share one box; each page gets its own piece of a box.
struct FramePiece {
    QRectF box;
    FrameProps props;
    QList<double> tabs;
    int page = 0; // from 0; 0 for a document without pages
};

// The frame pieces of a laid-out document, in its order; pageHeight 0: no pages.
std::vector<FramePiece> framePieces(QTextDocument* doc, double pageHeight)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    std::vector<FramePiece> pieces;
    FrameProps current;
    QTextFrame* currentFrame = nullptr;
    bool open = false;
    auto pageOf = [&](double y) { return pageHeight > 0 ? int(std::floor(y / pageHeight)) : 0; };
    int lastPage = -1;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const FrameProps fp = frameOf(bf);
        if (fp.sides == 0) {
            open = false;
            continue;
        }
        QTextFrame* fr = QTextCursor(b).currentFrame();
        const bool extend = open && fp.connected && fp == current && fr == currentFrame;
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        const double left = br.x() + bf.leftMargin();
        const double right = br.x() + br.width() - bf.rightMargin();
        QList<double> tabs;
        for (const auto& t : bf.tabPositions())
            tabs.append(br.x() + fromQtLength(t.position));
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double top = br.y() + line.y();
            const QRectF r(left, top, right - left, line.height());
            const int page = pageOf(top);
            if (!pieces.empty() && (extend || i > 0) && page == lastPage) {
                pieces.back().box = pieces.back().box.united(r);
            } else {
                pieces.push_back({r, fp, tabs, page});
            }
            lastPage = page;
        }
        open = true;
        current = fp;
        currentFrame = fr;
    }
    return pieces;
}

void drawFramePieces(QPainter* painter, std::span<const FramePiece> pieces, const QRectF& clip)
{
    painter->save();
    for (const FramePiece& pc : pieces) {
        const double d = pc.props.distance;
        const QRectF box = pc.box.adjusted(-d, -d, d, d);
        if (!box.intersects(clip))
            continue;
        const int s = pc.props.sides;
        if (s & frame::Top)
            drawFrameLine(painter, box.topLeft(), box.topRight(), pc.props, QPointF(0, -1));
        if (s & frame::Bottom)
            drawFrameLine(painter, box.bottomLeft(), box.bottomRight(), pc.props, QPointF(0, 1));
        if (s & frame::Left)
            drawFrameLine(painter, box.topLeft(), box.bottomLeft(), pc.props, QPointF(-1, 0));
        if (s & frame::Right)
            drawFrameLine(painter, box.topRight(), box.bottomRight(), pc.props, QPointF(1, 0));
        if (s & frame::TabLines) {
            for (double x : pc.tabs) {
                if (x > box.left() && x < box.right()) {
                    painter->setPen(QPen(Qt::black, std::max(1, pc.props.width)));
                    painter->drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
                }
            }
        }
    }
    painter->restore();
}

// The text of a laid-out document (without its paragraph frames).
void drawText(QPainter* painter, QTextDocument* doc, const QRectF& clip)
{
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.clip = clip;
    doc->documentLayout()->draw(painter, ctx);
}

} // namespace

void drawLaidOut(QPainter* painter, QTextDocument* doc, const QRectF& clip, double pageHeight)
{
    drawText(painter, doc, clip);
    drawFramePieces(painter, framePieces(doc, pageHeight), clip);
}

struct Document::Paged {
    std::vector<quint64> key;
    std::unique_ptr<SafeTextDocument> doc;
    int top = 0;
    int bottom = 0;
    // Counted from the layout's positions (pagesLaidOut). A layout beyond the range Qt's
    // positions hold, which no document allowed reaches, has no true count: it is refused.
    int pageCount = 1;
    bool beyondRange = false;
    // The layout stopped at its budget (beyondRange too): the text is too costly to lay out.
    bool overBudget = false;
    // The paragraph frames of the pages by page, found when the pages are first drawn: each
    // page draws its own, not the whole document's.
    mutable std::optional<std::vector<FramePiece>> frames;
    // Where the text of a table row's cells begins on the pages (their paragraphs' places are
    // relative to it), found once per row: Qt finds a cell's place anew for every paragraph
    // asked, its borders weighed against its neighbours' each time. A cell of another top
    // padding, top border or vertical alignment than the one it was found for finds its own.
    struct RowOrigin {
        double y = 0;
        QVariant padding, border, alignment;
    };
    mutable QHash<QPair<const QTextTable*, int>, RowOrigin> rowOrigins;

    void countPages(QTextDocument* laidOut, double pageHeight)
    {
        const int counted = pagesLaidOut(laidOut, pageHeight);
        beyondRange = counted == 0;
        pageCount = beyondRange ? std::max(1, laidOut->pageCount()) : counted;
    }

    // The body's changes since the pages were laid out, to be carried over into them: the
    // first changed position and the number of unchanged characters at the end (max:
    // nothing changed).
    static constexpr int None = std::numeric_limits<int>::max();
    QTextDocument* watched = nullptr;
    QMetaObject::Connection watch;
    int changedFrom = None;
    int unchangedTail = None;

    Paged() = default;
    Paged(const Paged&) = delete;
    Paged& operator=(const Paged&) = delete;
    ~Paged() { QObject::disconnect(watch); }

    void watchBody(QTextDocument* body)
    {
        QObject::disconnect(watch);
        watched = body;
        changedFrom = unchangedTail = None;
        watch = QObject::connect(body, &QTextDocument::contentsChange, body, [this, body](int position, int, int added) {
            changedFrom = std::min(changedFrom, position);
            unchangedTail = std::min(unchangedTail, std::max(0, body->characterCount() - position - added));
        });
    }
};

struct Document::Alone {
    QTextCursor at; // the paragraph's start in the body, carried along by the changes
    ParagraphRoom room;
};

Document::Document(QObject* parent)
    : QObject(parent)
    , ctx_(std::make_unique<FlowContext>())
    , body_(std::make_unique<TextFlow>(ctx_.get()))
{
    body_->setTextWidth(textWidth());
}

Document::~Document() = default;

// ---------------------------------------------------------------- geometry

int Document::textWidth() const
{
    return std::max(1, paperWidth_ - margins_[0] - margins_[2]);
}

void Document::geometryChanged()
{
    ++geometryRev_;
    const int w = textWidth();
    body_->setTextWidth(w);
    for (auto& [kind, flow] : headers_)
        flow->setTextWidth(w);
}

void Document::setGeometry(int& slot, int twips)
{
    // The same value again changes nothing: the pages stay laid out.
    if (slot == twips)
        return;
    slot = twips;
    geometryChanged();
}

void Document::setPapierBreite(int twips)
{
    setGeometry(paperWidth_, std::max(1, twips));
}

void Document::setPapierHoehe(int twips)
{
    setGeometry(paperHeight_, std::max(1, twips));
}

void Document::setRandLinks(int twips)
{
    setGeometry(margins_[0], std::max(0, twips));
}

void Document::setRandOben(int twips)
{
    setGeometry(margins_[1], std::max(0, twips));
}

void Document::setRandRechts(int twips)
{
    setGeometry(margins_[2], std::max(0, twips));
}

void Document::setRandUnten(int twips)
{
    setGeometry(margins_[3], std::max(0, twips));
}

void Document::applyStoredPage()
{
    takeStoredPage(*this);
}

int Document::DokumentAttribut(int index) const
{
    const auto it = attributes_.find(index);
    return it == attributes_.end() ? -1 : it->second;
}

void Document::setDokumentAttribut(int index, int value)
{
    if (index < 0)
        return;
    attributes_[index] = value;
}

void Document::setDefaultTab(int twips)
{
    defaultTab_ = std::max(1, twips);
    body_->setDefaultTab(defaultTab_);
    for (auto& [kind, flow] : headers_)
        flow->setDefaultTab(defaultTab_);
}

// ---------------------------------------------------------------- headers and footers

void Document::setKopfFussArten(int kinds)
{
    headerKinds_ = kinds & 15;
    for (int k : {1, 2, 4, 8}) {
        if (headerKinds_ & k)
            kopfFuss(k);
    }
    ++geometryRev_;
}

int Document::KopfFussAbstand(int part) const
{
    if (part == kopffuss::Kopf || part == kopffuss::KopfErsteSeite)
        return headerDistance_;
    if (part == kopffuss::Fuss || part == kopffuss::FussErsteSeite)
        return footerDistance_;
    return 0;
}

void Document::setKopfFussAbstand(int part, int twips)
{
    twips = std::max(0, twips);
    if (part == kopffuss::Kopf || part == kopffuss::KopfErsteSeite)
        headerDistance_ = twips;
    else if (part == kopffuss::Fuss || part == kopffuss::FussErsteSeite)
        footerDistance_ = twips;
    ++geometryRev_;
}

TextFlow* Document::kopfFuss(int kind)
{
    if (kind != 1 && kind != 2 && kind != 4 && kind != 8)
        return nullptr;
    auto& slot = headers_[kind];
    if (!slot) {
        slot = std::make_unique<TextFlow>(ctx_.get());
        slot->setTextWidth(textWidth());
        slot->setDefaultTab(defaultTab_);
    }
    return slot.get();
}

const TextFlow* Document::kopfFuss(int kind) const
{
    const auto it = headers_.find(kind);
    return it == headers_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- images

QString Document::ImageFilters()
{
    return QStringLiteral("Bilddateien (*.png *.jpg *.jpeg *.bmp);;PNG (*.png);;JPEG (*.jpg *.jpeg);;Bitmap (*.bmp)");
}

QString Document::addImageData(const QByteArray& data, QString* error)
{
    const ReadLimits limits;
    auto image = decodeImage(data, ImageLimits{limits.maxImageBytes, limits.maxImagePixels}, error);
    if (!image)
        return {};
    const QString name = ctx_->addImage(std::move(*image));
    return name;
}

QString Document::addImageFile(const QString& path, QString* error)
{
    // A user's pick is read as every file is: never waited on, a plain file only, no more than
    // a picture can hold; what stands there otherwise is named.
    const ReadLimits limits;
    const GeleseneDatei datei = GewoehnlicheDateiLesen(path, limits.maxImageBytes);
    if (!datei.gelesen()) {
        if (error) {
            if (datei.zustand == GeleseneDatei::ZuGross)
                *error = QStringLiteral("Das Bild ist zu groß.");
            else if (datei.zustand == GeleseneDatei::Fehlt)
                *error = QStringLiteral("Die Bilddatei %1 gibt es nicht.").arg(path);
            else
                *error = QStringLiteral("Die Bilddatei %1 kann nicht geöffnet werden: %2.").arg(path, datei.grund);
        }
        return {};
    }
    const ImageLimits bounds{limits.maxImageBytes, limits.maxImagePixels};
    std::optional<StoredImage> image = decodeImage(datei.inhalt, bounds, error);
    if (!image)
        return {};
    // Held, as a template's picture is, with the dots it prints with at the size it is placed
    // at (at most PrintDpi of it): a photo of millions of pixels is not carried whole.
    const QSize placed = placedSize(image->natural.isValid() ? image->natural : naturalSizeTwips(image->image));
    if (const QSize dots = printedDots(QSizeF(placed)); dots.width() < image->image.width() || dots.height() < image->image.height()) {
        if (std::optional<StoredImage> kleiner = decodeImage(datei.inhalt, bounds, error, QSizeF(placed)))
            image = std::move(kleiner);
    }
    return ctx_->addImage(std::move(*image));
}

QSize Document::placedSize(QSize natural) const
{
    // At its printed size, but no wider than the page's text.
    const int breite = std::max(1, textWidth());
    if (natural.width() <= breite || natural.isEmpty())
        return natural;
    return QSize(breite, std::max(1, int(std::lround(double(natural.height()) * breite / natural.width()))));
}

QSize Document::imageSizeTwips(const QString& name) const
{
    const auto it = ctx_->images.constFind(name);
    if (it == ctx_->images.cend())
        return QSize();
    return it->natural.isValid() ? it->natural : naturalSizeTwips(it->image);
}

QSize Document::imagePlacedSizeTwips(const QString& name) const { return placedSize(imageSizeTwips(name)); }

bool Document::BildAlsZeichen(int position, const QString& name, int scaleX, int scaleY)
{
    const QSize natural = imagePlacedSizeTwips(name);
    if (natural.isEmpty() || scaleX <= 0 || scaleY <= 0)
        return false;
    return body_->insertImage(position, name, qRound(natural.width() * scaleX / 100.0),
                              qRound(natural.height() * scaleY / 100.0));
}

bool Document::BildFest(int page, int x, int y, const QString& name, int scaleX, int scaleY)
{
    const QSize natural = imagePlacedSizeTwips(name);
    if (natural.isEmpty() || scaleX <= 0 || scaleY <= 0)
        return false;
    // Anchor: the first position of the page, so that the image stays with that page.
    int anchor = body_->length();
    const Paged& pg = paged();
    page = std::clamp(page, 1, pg.pageCount);
    for (const TextFlow::Line& l : body_->lines()) {
        if (pageOfPosition(l.start) >= page) {
            anchor = l.start;
            break;
        }
    }
    auto f = std::make_unique<Fixed>();
    f->name = name;
    f->anchor = QTextCursor(body_->qt());
    f->anchor.setPosition(anchor);
    f->x = x;
    f->y = y;
    f->width = qRound(natural.width() * scaleX / 100.0);
    f->height = qRound(natural.height() * scaleY / 100.0);
    fixed_.push_back(std::move(f));
    ++geometryRev_;
    return true;
}

std::vector<Document::FixedImage> Document::fixedImages() const
{
    std::vector<FixedImage> out;
    for (const auto& f : fixed_)
        out.push_back({f->name, pageOfPosition(f->anchor.position()), f->x, f->y, f->width, f->height});
    return out;
}

std::vector<Document::AnchoredImage> Document::anchoredImages() const
{
    std::vector<AnchoredImage> out;
    for (const auto& f : fixed_)
        out.push_back({f->name, f->anchor.position(), f->x, f->y, f->width, f->height});
    return out;
}

void Document::addAnchoredImage(const AnchoredImage& image)
{
    auto f = std::make_unique<Fixed>();
    f->name = image.name;
    f->anchor = QTextCursor(body_->qt());
    f->anchor.setPosition(std::clamp(image.position, 0, body_->length()));
    f->x = image.x;
    f->y = image.y;
    f->width = image.width;
    f->height = image.height;
    fixed_.push_back(std::move(f));
    ++geometryRev_;
}

bool Document::removeFixedImage(int index)
{
    if (index < 0 || index >= int(fixed_.size()))
        return false;
    fixed_.erase(fixed_.begin() + index);
    ++geometryRev_;
    return true;
}

// ---------------------------------------------------------------- pages

std::vector<quint64> Document::pagedKey() const
{
    std::vector<quint64> key{body_->revision(), geometryRev_, quint64(paperWidth_), quint64(paperHeight_),
                             quint64(quintptr(body_->qt()))};
    for (const auto& [kind, flow] : headers_) {
        key.push_back(quint64(kind));
        key.push_back(flow->revision());
        key.push_back(quint64(quintptr(flow->qt())));
    }
    return key;
}

namespace {

// What the pages put into their own copy of the body to keep a table row together: on the
// table's frame, that it starts a page (bool); on the last paragraph of a cell of the row
// before, the page break policy it had (int) before it took a page break after it. Never in
// the body, never written.
constexpr int KeptTable = QTextFormat::UserProperty + 40;
constexpr int KeptAfter = QTextFormat::UserProperty + 41;

// A paragraph that starts a page after a page break: the new page starts with the
// paragraph's own space before, without the space after of the paragraph before it.
QTextBlockFormat startingPage(QTextBlockFormat bf)
{
    bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (const int carried = bf.intProperty(prop::SpaceCarried)) {
        bf.setTopMargin(toQtLength(std::max(0.0, fromQtLength(bf.topMargin()) - carried)));
        bf.clearProperty(prop::SpaceCarried);
    }
    return bf;
}

// Whether a paragraph of row r of a table has a page break before it.
bool rowBreaks(const QTextTable* t, int r)
{
    const QTextDocument* doc = t->document();
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        if (!cell.isValid() || cell.row() != r || cell.column() != c)
            continue;
        for (QTextBlock x = doc->findBlock(cell.firstPosition()); x.isValid() && x.position() <= cell.lastPosition();
             x = x.next())
            if (x.blockFormat().boolProperty(prop::PageBreakBefore))
                return true;
    }
    return false;
}

// The paragraph before b ends at an ordinary paragraph break (not at a table).
bool breakBefore(const QTextBlock& b)
{
    return b.previous().isValid() && b.position() > 0
        && b.document()->characterAt(b.position() - 1) == QChar::ParagraphSeparator;
}

// A body paragraph's format in the pages' own copy of the body, where page breaks take
// effect: the space after of the paragraph before a break stays behind on its page (Qt
// would put the larger of the two spaces below the break). A page break in a table's cell
// breaks before the cell's row, as word processors do, which the pages see to (PageKeeper):
// Qt would move that one cell's text to the next page and leave the rest of its row behind.
QTextBlockFormat pagedBlockFormat(const QTextBlock& body)
{
    QTextBlockFormat bf = body.blockFormat();
    if (bf.boolProperty(prop::PageBreakBefore) && !QTextCursor(body).currentTable())
        bf = startingPage(bf);
    // A table whose first row has a page break (where RTF read puts every page break of a
    // table, a section's too) starts a page: the empty paragraph every table has in front of
    // it, which Qt lays out in the table's place, starts it.
    if (body.length() == 1 && body.document()->characterAt(body.position()).unicode() == FrameStart) {
        const QTextTable* t = QTextCursor(body.next()).currentTable();
        while (t && t->firstPosition() != body.position() + 1)
            t = qobject_cast<const QTextTable*>(t->parentFrame());
        if (t && rowBreaks(t, 0))
            bf = startingPage(bf);
    }
    const QTextBlock next = body.next();
    if (next.isValid() && next.blockFormat().boolProperty(prop::PageBreakBefore) && breakBefore(next))
        bf.setBottomMargin(0);
    return bf;
}

// A page break the pages put in themselves (to keep paragraphs together).
void breakPageBefore(const QTextBlock& b)
{
    QTextCursor(b).setBlockFormat(startingPage(b.blockFormat()));
    if (breakBefore(b)) {
        QTextBlockFormat pf = b.previous().blockFormat();
        pf.setBottomMargin(0);
        QTextCursor(b.previous()).setBlockFormat(pf);
    }
}

// Gives a paragraph of the pages the format of its body paragraph.
void takePagedFormat(const QTextBlock& paged, const QTextBlock& body)
{
    const QTextBlockFormat bf = pagedBlockFormat(body);
    if (paged.blockFormat() != bf)
        QTextCursor(paged).setBlockFormat(bf);
}

// An empty paragraph takes the height of its line from the paragraph's own character format,
// which a piece put into the pages does not carry: it takes that of its body paragraph. A
// paragraph with text takes its lines' heights from its text.
void takeEmptyLineFormat(const QTextBlock& paged, const QTextBlock& body)
{
    if (body.length() == 1 && paged.charFormat() != body.charFormat())
        QTextCursor(paged).setBlockCharFormat(body.charFormat());
}

// Pages are laid out to be drawn: the shaped glyphs stay with the lines, so that drawing
// does not shape every line a second time.
void keepGlyphs(const QTextBlock& b)
{
    b.layout()->setCacheEnabled(true);
}

// Paragraphs first to last lie in the document's own text (no table, no other frame) and
// are separated by ordinary paragraph breaks, so their text can be exchanged on its own.
bool plainParagraphs(const QTextDocument* doc, const QTextBlock& first, const QTextBlock& last)
{
    QTextFrame* root = doc->rootFrame();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (QTextCursor(b).currentFrame() != root)
            return false;
        if (b == last)
            return true;
        if (doc->characterAt(b.position() + b.length() - 1) != QChar::ParagraphSeparator)
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- table rows foreseen
//
// Qt lays a table out whole after every edit in it, and the pages put a page break before a
// table row that would stand on two pages (PageKeeper): each such row laid its table out once
// more. So a table put into the pages is laid out beforehand as Qt will lay it out (the lines
// of its cells' paragraphs, the cells' paddings, the rows' places on the pages) and the page
// breaks the pages would put in one by one go in with it: Qt lays it out once. What is
// foreseen is checked where Qt laid the table out; where it differs, the breaks go and the
// pages settle the table row by row, as without foresight.

// Qt's lengths are fixed-point: 1/64 of a device unit, rounded to whole units in places.
double fixedPoint(double v) { return std::round(v * 64) / 64; }
double wholeUnits(double v) { return std::floor(v + 0.5); }

// The options of a text laid out alone as the pages' layout lays it out: design metrics (on
// the layout device), wrapped as given.
QTextOption pagesTextOption(QTextOption::WrapMode wrap)
{
    QTextOption o;
    o.setUseDesignMetrics(true);
    o.setWrapMode(wrap);
    return o;
}

// The width of a text on one line in one font, and the line's height, as the pages' layout
// measures them.
double measuredWidth(const QFont& font, const QString& text, double* lineHeight = nullptr)
{
    QTextLayout l(text, font, layoutDevice());
    l.setTextOption(pagesTextOption(QTextOption::NoWrap));
    l.beginLayout();
    QTextLine line = l.createLine();
    line.setLeadingIncluded(true);
    l.endLayout();
    if (lineHeight)
        *lineHeight = line.height();
    return line.naturalTextWidth();
}

// The lines a text in one font takes at width w (its first line narrower by indent), laid
// out as Qt lays out a paragraph, with Qt's own line breaking (after a hyphen or a slash, at
// any blank) and its fonts for a letter the font lacks: for a text whose measured words
// cannot tell. Where a line is not lineHeight high (a letter from another font) heights gets
// every line's height. -1 where a line would be wider than its room (Qt breaks it anew
// between letters).
int exactLines(const QString& text, const QFont& font, double w, double indent, double lineHeight,
               std::vector<double>& heights)
{
    QTextLayout l(text, font, layoutDevice());
    l.setTextOption(pagesTextOption(QTextOption::WrapAtWordBoundaryOrAnywhere));
    l.beginLayout();
    int lines = 0;
    bool wide = false;
    bool even = true;
    std::vector<double> each;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        const double room = lines == 0 ? w - indent : w;
        line.setLeadingIncluded(true);
        line.setLineWidth(room);
        wide = wide || line.naturalTextWidth() > room;
        even = even && line.height() == lineHeight;
        each.push_back(line.height());
        ++lines;
    }
    l.endLayout();
    if (wide)
        return -1;
    if (!even)
        heights = std::move(each);
    return lines;
}

// A font's line height, the widths of its words and the lines of the texts laid out alone,
// measured as the pages' layout measures them (design metrics on the layout device), each
// once per process: words, grades and remarks repeat across a table and the cards of a class.
class FontMeasure {
public:
    explicit FontMeasure(const QFont& font)
        : font_(font)
    {
        const double x = measuredWidth(font, QStringLiteral("x"), &line_);
        space_ = measuredWidth(font, QStringLiteral("x x")) - 2 * x;
    }
    double line() const { return line_; }
    double space() const { return space_; }
    double word(QStringView text)
    {
        const std::u16string_view key(text.utf16(), size_t(text.size()));
        auto it = words_.find(key);
        if (it == words_.end()) {
            if (words_.size() > 20'000)
                words_.clear();
            it = words_.emplace(std::u16string(key), measuredWidth(font_, text.toString())).first;
        }
        return it->second;
    }
    // exactLines of a text at width w (its first line narrower by indent), with heights where
    // given; -1 also where its lines' heights differ and heights is not given.
    int laidOut(QStringView text, double w, double indent, std::vector<double>* heights)
    {
        std::u16string key(text.utf16(), size_t(text.size()));
        key.push_back(0);
        for (const double v : {w, indent}) {
            char16_t bits[sizeof(double) / sizeof(char16_t)];
            std::memcpy(bits, &v, sizeof v);
            key.append(bits, std::size(bits));
        }
        auto it = laid_.find(key);
        if (it == laid_.end()) {
            if (laid_.size() > 20'000)
                laid_.clear();
            Laid l;
            l.lines = exactLines(text.toString(), font_, w, indent, line_, l.heights);
            it = laid_.emplace(std::move(key), std::move(l)).first;
        }
        const Laid& l = it->second;
        if (!l.heights.empty() && !heights)
            return -1;
        if (heights)
            *heights = l.heights;
        return l.lines;
    }

private:
    struct Laid {
        int lines = 0;
        std::vector<double> heights; // where not all are the font's line high
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
    };
    QFont font_;
    double line_ = 0;
    double space_ = 0;
    std::unordered_map<std::u16string, double, Hash, std::equal_to<>> words_;
    std::unordered_map<std::u16string, Laid, Hash, std::equal_to<>> laid_;
};

FontMeasure& measureOf(const QFont& font)
{
    // Nodes stay where they are: the fonts of a document keep pointers to them. Each thread
    // measures with its own.
    static thread_local std::unordered_map<QString, FontMeasure, std::hash<QString>> fonts;
    const QString key = font.key();
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.emplace(key, FontMeasure(font)).first;
    return it->second;
}

// The fonts of a document's character formats as Qt lays them out, found once per format.
struct FontCache {
    struct Entry {
        FontMeasure* measure = nullptr;
        bool plain = false; // no letter or word spacing, no kerning, no image
    };
    QHash<int, Entry> byFormat;
    template<typename Format>
    Entry of(const QTextDocument* doc, int index, Format&& format)
    {
        auto it = byFormat.find(index);
        if (it == byFormat.end()) {
            const QTextCharFormat cf = format();
            const QFont font = cf.font().resolve(doc->defaultFont());
            Entry e;
            e.plain = !cf.isImageFormat() && !cf.hasProperty(QTextFormat::FontLetterSpacing)
                && !cf.hasProperty(QTextFormat::FontWordSpacing) && !font.kerning();
            e.measure = &measureOf(font);
            it = byFormat.insert(index, e);
        }
        return *it;
    }
};

// The lines paragraph b takes at width w (its first line narrower by indent), wrapped where
// Qt wraps a paragraph (in a table's cells too where the table is wider than its room: Qt
// breaks between any two letters only to size the columns); its lines' height. A text of
// letters and single blanks is counted from its measured words; any other (hyphens, slashes,
// quotes, dashes, signs, blanks in a row) and one whose count is not sure is laid out alone
// as Qt lays it out. Nothing (-1) where it is not sure: a paragraph in more than one font,
// with an image, a tab or a character that breaks a line. Where a line is higher than the
// font's (a letter from another font), heights gets every line's height, or without it
// nothing.
int foreseeLines(const QTextBlock& b, double w, double indent, FontCache& fonts, double* lineHeight,
                 std::vector<double>* heights = nullptr)
{
    const QTextDocument* doc = b.document();
    FontMeasure* font = nullptr;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const FontCache::Entry e = fonts.of(doc, f.charFormatIndex(), [&] { return f.charFormat(); });
        if (!e.plain || (font && e.measure != font))
            return -1;
        font = e.measure;
    }
    if (!font) {
        const FontCache::Entry e = fonts.of(doc, b.charFormatIndex(), [&] { return b.charFormat(); });
        if (!e.plain)
            return -1;
        font = e.measure;
    }
    FontMeasure& m = *font;
    *lineHeight = m.line();
    const QString text = b.text();
    if (text.isEmpty())
        return 1;
    // Words tell the lines where Qt breaks only at single blanks: a text of letters, digits and
    // the signs that break no line, not beginning with a blank.
    bool words = true;
    bool blank = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == QChar::LineSeparator || u == QChar::ParagraphSeparator
            || u == QChar::ObjectReplacementCharacter)
            return -1;
        if (u == ' ') {
            words = words && !blank;
            blank = true;
            continue;
        }
        blank = false;
        words = words
            && ((u > 0x20 && u < 0x7f && u != '-' && u != '/') || (u >= 0xc0 && u <= 0xff && u != 0xd7 && u != 0xf7));
    }
    if (!words)
        return m.laidOut(text, w, indent, heights);
    // Qt's own sums may differ a little from these at a line's end (the blank before the
    // break, the overhang of the last letter): a count is sure where it is the same for a
    // little less and a little more room.
    const double slack = m.space() + m.line() / 4;
    std::vector<double> widths; // per word
    widths.reserve(size_t(text.size() / 4 + 1));
    const QStringView all(text);
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype to = all.indexOf(QLatin1Char(' '), from);
        if (to < 0)
            to = all.size();
        widths.push_back(m.word(all.sliced(from, to - from)));
        if (widths.back() > w - indent - slack)
            return m.laidOut(text, w, indent, heights);
        from = to + 1;
    }
    auto count = [&](double room) {
        int lines = 1;
        double x = indent;
        bool empty = true;
        for (const double a : widths) {
            const double with = x + (empty ? 0 : m.space()) + a;
            if (!empty && with > room) {
                ++lines;
                x = a;
            } else {
                x = with;
            }
            empty = false;
        }
        return lines;
    };
    const int lines = count(w - slack);
    return lines == count(w + slack) ? lines : m.laidOut(text, w, indent, heights);
}

// A plain table as Qt will lay it out in the pages: per row and cell the paddings (each with
// half the wider border of the edge it shares, the table's borders collapsed), the lines of
// its paragraphs and the space between them. Read only for a table without spans, tables in
// cells, heading rows, page breaks, line heights, indents or vertical alignment in its cells,
// with fixed column widths; for any other, or a paragraph whose lines are not sure, nothing.
class TableForesight {
public:
    struct Block {
        int lines = 0;
        double lineHeight = 0;
        std::vector<double> heights; // per line, where not all are lineHeight high
        double before = 0; // Qt's space before it (after the first), device units
        double top = 0, bottom = 0; // its own spaces as formatted
    };
    struct Cell {
        double top = 0, bottom = 0; // paddings with the borders' halves
        double padTop = 0;          // the top padding alone, which a new page repeats
        std::vector<Block> blocks;
    };

    // rootTop, rootBottom: the pages' margins.
    bool read(QTextTable* t, double rootTop, double rootBottom, FontCache& fonts)
    {
        QTextDocument* doc = t->document();
        QPaintDevice* device = doc->documentLayout()->paintDevice();
        scale_ = device ? device->logicalDpiY() / 96.0 : 1;
        const QTextTableFormat tf = t->format();
        if (!tf.borderCollapse() || tf.cellSpacing() != 0 || tf.border() != 0 || tf.padding() != 0 || tf.cellPadding() != 0
            || tf.headerRowCount() > 0 || tf.pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            return false;
        const QList<QTextLength> constraints = tf.columnWidthConstraints();
        const int rows = t->rows(), columns = t->columns();
        if (constraints.size() != columns || rows < 2)
            return false;
        std::vector<double> widths(static_cast<size_t>(columns));
        double error = 0;
        for (int c = 0; c < columns; ++c) {
            if (constraints[c].type() != QTextLength::FixedLength)
                return false;
            const double given = fixedPoint(constraints[c].rawValue() * scale_);
            widths[size_t(c)] = wholeUnits(given - error);
            error = widths[size_t(c)] - given;
        }
        frameTop_ = wholeUnits(fixedPoint(tf.topMargin() * scale_));
        frameBottom_ = wholeUnits(fixedPoint(tf.bottomMargin() * scale_));
        effTop_ = rootTop + frameTop_;
        effBottom_ = rootBottom + frameTop_; // Qt adds the frame's top margin below as well

        // Each cell's format once: Qt's cell format is a copy of all its properties.
        struct Look {
            double border[4] = {}; // top, left, bottom, right
            double padding[4] = {};
            int first = 0, last = 0;
        };
        std::vector<Look> looks(size_t(rows * columns));
        static constexpr int Borders[4] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                                           QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
        static constexpr int Paddings[4] = {QTextFormat::TableCellTopPadding, QTextFormat::TableCellLeftPadding,
                                            QTextFormat::TableCellBottomPadding, QTextFormat::TableCellRightPadding};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (!cell.isValid())
                    return false;
                const QTextCharFormat cf = cell.format();
                if (cf.tableCellRowSpan() != 1 || cf.tableCellColumnSpan() != 1)
                    return false;
                const auto align = cf.verticalAlignment();
                if (align != QTextCharFormat::AlignNormal && align != QTextCharFormat::AlignTop)
                    return false;
                Look& k = looks[size_t(r * columns + c)];
                for (int e = 0; e < 4; ++e) {
                    k.border[e] = cf.doubleProperty(Borders[e]);
                    const QVariant v = cf.property(Paddings[e]);
                    k.padding[e] = v.isNull() ? 0.0 : fixedPoint(v.toReal() * scale_);
                }
                k.first = cell.firstPosition();
                k.last = cell.lastPosition();
            }
        const auto look = [&](int r, int c) -> const Look* {
            return r >= 0 && r < rows && c >= 0 && c < columns ? &looks[size_t(r * columns + c)] : nullptr;
        };
        // Each edge a cell shares takes half the wider of its two borders into the cell's padding.
        const auto half = [&](const Look& k, int e, const Look* other, int otherEdge) {
            return fixedPoint(std::max(k.border[e], other ? other->border[otherEdge] : 0.0) / 2 * scale_);
        };
        double outerTop = 0, outerBottom = 0;
        for (int c = 0; c < columns; ++c) {
            outerTop = std::max(outerTop, look(0, c)->border[0]);
            outerBottom = std::max(outerBottom, look(rows - 1, c)->border[2]);
        }
        topBorder_ = wholeUnits(fixedPoint(outerTop / 2 * scale_));
        bottomBorder_ = wholeUnits(fixedPoint(outerBottom / 2 * scale_));
        rows_.assign(size_t(rows), {});
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const Look& k = *look(r, c);
                Cell x;
                x.padTop = k.padding[0];
                x.top = x.padTop + half(k, 0, look(r - 1, c), 2);
                x.bottom = k.padding[2] + half(k, 2, look(r + 1, c), 0);
                const double width = widths[size_t(c)] - k.padding[1] - half(k, 1, look(r, c - 1), 3) - k.padding[3]
                    - half(k, 3, look(r, c + 1), 1);
                if (!readBlocks(doc, k.first, k.last, width, fonts, x))
                    return false;
                rows_[size_t(r)].push_back(std::move(x));
            }
        return true;
    }

    // The rows laid out with the table's frame at tableY (from the pages' top) and a page
    // break before each row in `breaks`: per row its place (Qt's row position on the pages),
    // the top of its first cell's text, the pages of its cells' first and last lines, the
    // height of its tallest cell's lines standing on one page (as the pages measure it); the
    // table's top and bottom as Qt gives its frame.
    struct Laid {
        std::vector<double> firstTop, height;
        std::vector<int> firstPage, lastPage;
        double top = 0, bottom = 0;
    };
    Laid lay(double tableY, double H, const std::vector<bool>& breaks) const
    {
        const size_t n = rows_.size();
        Laid out;
        out.firstTop.assign(n, 0);
        out.height.assign(n, 0);
        out.firstPage.assign(n, 0);
        out.lastPage.assign(n, 0);
        std::vector<double> pos(n), heights(n);
        for (size_t r = 0; r < n; ++r) {
            pos[r] = r == 0 ? frameTop_ + topBorder_ : pos[r - 1] + heights[r - 1];
            const int page = int(std::floor((pos[r] + tableY) / H));
            const double pageBottom = (page + 1) * H - effBottom_ - tableY;
            const double pageTop = page * H + effTop_ - tableY;
            if (pos[r] > pageBottom)
                pos[r] = pageTop + H;
            else if (pos[r] < pageTop)
                pos[r] = pageTop;
            // A row none of whose cells' first lines fits on the page goes over whole (Qt).
            for (int pass = 0; pass < 2; ++pass) {
                bool drop = true;
                double rowHeight = 0;
                int firstPage = std::numeric_limits<int>::max(), lastPage = -1;
                double tallest = 0;
                for (size_t c = 0; c < rows_[r].size(); ++c) {
                    const Cell& x = rows_[r][c];
                    const double frameY = tableY + pos[r] + x.top;
                    const double pageTopMargin = effTop_ + x.padTop;
                    const double pageBottomMargin = effBottom_ + bottomBorder_ + x.bottom;
                    double cellBottom = (std::floor(frameY / H) + 1) * H - pageBottomMargin;
                    const double room = H - pageBottomMargin - pageTopMargin;
                    auto newPage = [&](double y) {
                        cellBottom += H;
                        return std::max(y, cellBottom - H + pageBottomMargin + pageTopMargin - frameY);
                    };
                    double y = std::max(0.0, std::floor(frameY / H) * H + pageTopMargin - frameY);
                    double first = -1, lines = 0;
                    for (size_t b = 0; b < x.blocks.size(); ++b) {
                        const Block& k = x.blocks[b];
                        y += k.before;
                        lines += b == 0 ? fromQtLength(k.bottom) : fromQtLength(k.top) + fromQtLength(k.bottom);
                        for (int i = 0; i < k.lines; ++i) {
                            const double h = k.heights.empty() ? k.lineHeight : k.heights[size_t(i)];
                            while (frameY + y + h > cellBottom && room >= h)
                                y = newPage(y);
                            const int p = int(std::floor((frameY + y) / H));
                            if (first < 0) {
                                first = y;
                                firstPage = std::min(firstPage, p);
                            }
                            lastPage = std::max(lastPage, p);
                            y += h;
                            lines += h;
                        }
                    }
                    if (r + 1 < n && breaks[r + 1])
                        y = newPage(y);
                    tallest = std::max(tallest, lines);
                    rowHeight = std::max(rowHeight, wholeUnits(y + x.bottom + x.top));
                    if (c == 0)
                        out.firstTop[r] = frameY + std::max(first, 0.0);
                    if (pos[r] + x.top + std::max(first, 0.0) < pageBottom)
                        drop = false;
                }
                if (drop && pass == 0) {
                    if (r > 0)
                        heights[r - 1] = pageBottom - pos[r - 1];
                    pos[r] = pageTop + H;
                    continue;
                }
                heights[r] = rowHeight;
                out.firstPage[r] = firstPage;
                out.lastPage[r] = lastPage;
                out.height[r] = tallest;
                break;
            }
        }
        out.top = tableY + pos[0] + rows_[0][0].top;
        out.bottom = out.top + pos[n - 1] + heights[n - 1] + frameBottom_ + bottomBorder_;
        return out;
    }

    size_t rows() const { return rows_.size(); }
    // Where the first row lies below the frame's top.
    double firstRow() const { return frameTop_ + topBorder_; }

private:
    // The paragraphs of a cell, from first to last (its positions), at its width.
    bool readBlocks(const QTextDocument* doc, int first, int last, double width, FontCache& fonts, Cell& x)
    {
        double lastBottom = 0;
        for (QTextBlock b = doc->findBlock(first); b.isValid() && b.position() <= last; b = b.next()) {
            const Paragraph p = paragraph(b);
            if (!p.plain)
                return false;
            Block k;
            k.lines = foreseeLines(b, width - p.left - p.right, p.indent, fonts, &k.lineHeight, &k.heights);
            if (k.lines < 0)
                return false;
            k.top = p.top;
            k.bottom = p.bottom;
            if (!x.blocks.empty())
                k.before = fixedPoint(std::max(k.top, lastBottom) * scale_);
            lastBottom = k.bottom;
            x.blocks.push_back(k);
        }
        return !x.blocks.empty();
    }

    // What a paragraph format gives the lines, once per format.
    struct Paragraph {
        bool plain = false; // no page break, line height, indent or lines that must not break
        double left = 0, right = 0, indent = 0, top = 0, bottom = 0;
    };
    Paragraph paragraph(const QTextBlock& b)
    {
        const int index = b.blockFormatIndex();
        auto it = paragraphs_.find(index);
        if (it == paragraphs_.end()) {
            const QTextBlockFormat bf = b.blockFormat();
            Paragraph p;
            p.plain = bf.pageBreakPolicy() == QTextFormat::PageBreak_Auto && !bf.boolProperty(prop::PageBreakBefore)
                && bf.lineHeightType() == QTextBlockFormat::SingleHeight && bf.indent() == 0 && !bf.nonBreakableLines();
            p.left = bf.leftMargin();
            p.right = bf.rightMargin();
            p.indent = bf.textIndent();
            p.top = bf.topMargin();
            p.bottom = bf.bottomMargin();
            it = paragraphs_.insert(index, p);
        }
        return *it;
    }

    QHash<int, Paragraph> paragraphs_;
    double scale_ = 1;
    double frameTop_ = 0, frameBottom_ = 0, effTop_ = 0, effBottom_ = 0, topBorder_ = 0, bottomBorder_ = 0;
    std::vector<std::vector<Cell>> rows_;
};

// The page break before row r (r > 0) of a table in the pages, put in (on) or taken out: the
// last paragraph of each cell that ends in the row before breaks the page after it, so that Qt
// lays row r out from the next page's top, its cells side by side.
// A paragraph the pages pass over: one Qt gives no line (where laid out), or the empty one Qt
// lays out in a table's place.
bool skippedInBreak(const QTextBlock& b, bool laidOut)
{
    return (laidOut && b.layout()->lineCount() == 0)
        || (b.length() == 1 && b.document()->characterAt(b.position()).unicode() == FrameStart);
}

void rowBreak(QTextTable* t, int r, bool on, bool laidOut = true)
{
    QTextDocument* doc = t->document();
    const int before = r - 1;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(before, c);
        // A cell reaching down from a row above counts where it ends; one reaching into
        // the row moved goes over with it.
        if (!cell.isValid() || cell.column() != c || cell.row() + cell.rowSpan() - 1 != before)
            continue;
        QTextBlock x = doc->findBlock(cell.lastPosition());
        while (x.isValid() && x.position() >= cell.firstPosition() && skippedInBreak(x, laidOut))
            x = x.previous();
        if (!x.isValid() || x.position() < cell.firstPosition())
            continue;
        QTextBlockFormat bf = x.blockFormat();
        if (on) {
            if (!bf.hasProperty(KeptAfter))
                bf.setProperty(KeptAfter, int(bf.pageBreakPolicy()));
            bf.setPageBreakPolicy(bf.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
        } else {
            if (!bf.hasProperty(KeptAfter))
                continue;
            bf.setPageBreakPolicy(QTextFormat::PageBreakFlags(bf.intProperty(KeptAfter)));
            bf.clearProperty(KeptAfter);
        }
        QTextCursor(x).setBlockFormat(bf);
    }
}

std::atomic<bool>& overlookedForeseenRow()
{
    static std::atomic<bool> on{false};
    return on;
}

// The rows of a table before which the pages will put a page break, found on the table as
// foreseen the way the page keeper's walk finds them one by one (rowToMove): a row whose
// cells' lines would fall on two pages, which does not start a page and a page holds. Nothing
// where the table's first row would go over: the walk takes the table to the next page with
// what is kept with it. Each row's first text's top as Qt will lay it out, to check.
struct ForeseenRows {
    bool tableMoved = false; // the table begins a page
    std::vector<int> rows;
    std::vector<double> firstTops;
    double bottom = 0; // of the table's frame as Qt gives it
};

// prevPage: the page of the top of the last line before the table (none: not known, and a
// table whose first row would go over is not foreseen); rootTop: the pages' top margin, where a
// table that goes over begins.
std::optional<ForeseenRows> foreseeRows(const TableForesight& f, double tableY, double H, double textHeight,
                                        std::optional<int> prevPage, double rootTop)
{
    const size_t n = f.rows();
    const auto page = [H](double y) { return int(std::floor(y / H)); };
    std::vector<bool> breaks(n, false);
    bool tableMoved = false;
    TableForesight::Laid laid = f.lay(tableY, H, breaks);
    size_t r = 0;
    bool overlook = overlookedForeseenRow();
    for (;;) {
        // A table on one page keeps its rows on it.
        if (page(laid.top) == page(laid.bottom - 1))
            break;
        bool moved = false;
        for (; r < n; ++r) {
            const double next = r + 1 < n ? laid.firstTop[r + 1] : laid.bottom - 1;
            if (page(laid.firstTop[r]) == page(next))
                continue;
            const bool onePage = laid.firstPage[r] == laid.lastPage[r];
            if (r == 0 && !tableMoved && !prevPage)
                return std::nullopt;
            const bool startsPage = r == 0 ? tableMoved || *prevPage < laid.firstPage[0]
                                           : laid.lastPage[r - 1] < laid.firstPage[r];
            if (startsPage || onePage || laid.height[r] > textHeight)
                continue;
            if (r > 0 && std::exchange(overlook, false))
                continue;
            if (r == 0) {
                // The table goes to the next page.
                tableMoved = true;
                tableY = std::max(tableY, (std::floor(tableY / H) + 1) * H + rootTop);
            } else {
                breaks[r] = true;
            }
            moved = true;
            break;
        }
        if (!moved)
            break;
        laid = f.lay(tableY, H, breaks);
    }
    ForeseenRows out;
    out.tableMoved = tableMoved;
    for (size_t k = 1; k < n; ++k)
        if (breaks[k])
            out.rows.push_back(int(k));
    out.firstTops = laid.firstTop;
    out.bottom = laid.bottom;
    return out;
}

// The pages' height, top and bottom margins and the width between the side margins (twips).
struct PageFrame {
    double height = 0, top = 0, bottom = 0, width = 0;
};

// Tables whose row breaks went into the pages with them, until the walk reaches them.
using ForeseenTables = std::map<const QTextTable*, ForeseenRows>;

std::atomic<bool>& tableRowForesight()
{
    static std::atomic<bool> on{true};
    return on;
}

std::atomic<int>& misplacedForeseenRows()
{
    static std::atomic<int> rows{0};
    return rows;
}

std::atomic<int>& misplacedForeseenTops()
{
    static std::atomic<int> by{0};
    return by;
}

std::atomic<quint64>& tableRowEditCount()
{
    static std::atomic<quint64> n{0};
    return n;
}

// Copies the body into the pages' own document a piece at a time: from one ordinary paragraph
// break to another (tables go whole). The paragraphs take the formats they have in the pages
// (pagedBlockFormat).
//
// A paragraph the pages move to the next page lays out again what follows it in the pages, and
// each piece lays out again a little of the text before it. A piece therefore ends right after
// what decides a move (a paragraph kept together, or paragraphs kept with the next one and the
// paragraph or table that follows them), once it is long enough: short at first and after a
// piece in which a paragraph was moved, twice as long after each piece without one, so that a
// body whose kept paragraphs move seldom or never goes in a few long pieces. A body without
// kept paragraphs goes in pieces of the longest.
class PagedCopy {
public:
    // frame: the pages' height, margins and the width between them (twips); foreseen: where
    // the row breaks of the tables put in beforehand go.
    PagedCopy(QTextDocument* body, QTextDocument* pages, PageFrame frame, ForeseenTables* foreseen)
        : src_(body)
        , dst_(pages)
        , it_(body->rootFrame()->begin())
        , frame_(frame)
        , foreseen_(tableRowForesight() && frame.height > 0 ? foreseen : nullptr)
    {
    }

    // Appends the next piece; false when the body is copied whole. moved: a paragraph was
    // moved since the last piece was appended.
    bool more(bool moved = false)
    {
        if (it_.atEnd())
            return false;
        if (moved)
            least_ = ShortPiece;
        else if (copied_ > 0)
            least_ = std::min(LongPiece, least_ * 2);
        int chars = 0;
        bool chain = false;   // paragraphs kept with the next one wait for what follows them
        bool decided = false; // what was put in last decides a move
        bool longTable = false; // the last table put in is a long one
        bool leaveOpen = false;
        int end = src_->characterCount() - 1;
        // A table the piece begins with is foreseen from where the pages end now.
        const std::optional<Start> start = tableStart();
        for (; !it_.atEnd(); ++it_) {
            if (const QTextFrame* f = it_.currentFrame()) {
                chars += f->lastPosition() - f->firstPosition() + 2;
                decided = chain;
                chain = false;
                longTable = endsPieceAfter(f);
                continue;
            }
            const QTextBlock b = it_.currentBlock();
            const bool anchor = b.length() == 1 && src_->characterAt(b.position()).unicode() == FrameStart;
            // After a long table the piece ends before a paragraph with text, which the next
            // piece puts into the empty paragraph this one leaves open.
            if (!anchor && !chain && ((longTable && b.length() > 1) || (decided && chars >= least_) || chars >= LongPiece)
                && b.position() > copied_ && breakBefore(b)) {
                leaveOpen = longTable && b.length() > 1;
                end = b.position() - (leaveOpen ? 0 : 1);
                break;
            }
            // The paragraph leading into a table whose rows may go to the next page begins a
            // piece: where the table begins on its page is known then, before Qt lays it out.
            if (!chain && chars > 0 && b.position() > copied_ && breakBefore(b) && ledTable(b)) {
                end = b.position() - 1;
                break;
            }
            chars += b.length();
            if (anchor)
                continue;
            const QTextBlockFormat bf = b.blockFormat();
            const bool keepNext = bf.boolProperty(prop::KeepWithNext);
            decided = (chain && !keepNext) || bf.boolProperty(prop::KeepTogether);
            chain = keepNext;
        }
        const QTextDocumentFragment piece = contentBetween(src_, copied_, end);
        QTextCursor c(dst_);
        c.beginEditBlock();
        c.setPosition(dst_->characterCount() - 1);
        c.insertFragment(piece);
        // The paragraphs of the piece take their formats; the one it continues keeps its own,
        // which may hold a page break the pages put in, unless it was left open.
        const int first = open_ ? copied_ : copied_ + 1;
        QTextBlock d = dst_->findBlock(first);
        for (QTextBlock b = src_->findBlock(first); b.isValid() && d.isValid(); b = b.next(), d = d.next()) {
            takePagedFormat(d, b);
            takeEmptyLineFormat(d, b);
            keepGlyphs(d);
        }
        if (start)
            foresee(*start);
        open_ = leaveOpen;
        if (open_) {
            // The paragraph left open stays empty and plain until the next piece fills it.
            const QTextBlock last = dst_->lastBlock();
            QTextCursor(last).setBlockFormat(QTextBlockFormat());
            QTextCursor(last).setBlockCharFormat(QTextCharFormat());
        }
        c.endEditBlock();
        countPagePiece();
        copied_ = end;
        return true;
    }

    // A table after which a piece ends: one of at least LongTable rows. Its rows may move to
    // the next page, and each move lays the table out again with all that follows it in the
    // pages: the tables after it would be laid out once more for every such move. Qt lays out
    // text appended from its last check point before it, which lies after a table this long
    // (its check points lie some 2,000 twips apart) once a paragraph with text follows it, so
    // the piece takes the paragraph after the table with it. A short table goes with what follows
    // it, or every piece after it would lay it out again.
    static bool endsPieceAfter(const QTextFrame* f)
    {
        const auto* t = qobject_cast<const QTextTable*>(f);
        return t && t->rows() >= LongTable;
    }

private:
    // The table a paragraph of the body leads into (its last character begins the table's
    // frame), if its rows may be foreseen: one of the body's own of at least two rows.
    const QTextTable* ledTable(const QTextBlock& lead) const
    {
        if (!foreseen_ || !lead.isValid())
            return nullptr;
        const int at = lead.position() + lead.length();
        if (src_->characterAt(at - 1).unicode() != FrameStart)
            return nullptr;
        const auto* t = qobject_cast<const QTextTable*>(src_->frameAt(at));
        if (!t || t->parentFrame() != src_->rootFrame() || t->firstPosition() != at || t->rows() < 2)
            return nullptr;
        return t;
    }

    // Where the paragraph leading into a table that the next piece begins with will begin: the
    // bottom of what the pages hold as laid out now, and the space after their last paragraph
    // (none at the body's top or after a table).
    struct Start {
        int table = 0; // the table's first position
        double after = 0;
        std::optional<double> space;
    };
    std::optional<Start> tableStart() const
    {
        if (!foreseen_ || it_.atEnd() || it_.currentFrame())
            return std::nullopt;
        const QTextBlock lead = it_.currentBlock();
        const QTextTable* t = ledTable(lead);
        if (!t)
            return std::nullopt;
        if (copied_ == 0)
            return open_ && lead.position() == 0 ? std::optional<Start>(Start{t->firstPosition(), frame_.top, {}})
                                                 : std::nullopt;
        const QTextBlock last = dst_->lastBlock();
        if (last.layout()->lineCount() == 0 || (last.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
            return std::nullopt;
        const double bottom = dst_->documentLayout()->blockBoundingRect(last).bottom();
        const QChar before = last.position() > 0 ? dst_->characterAt(last.position() - 1) : QChar();
        if (open_) {
            // The empty paragraph left open, which the lead fills, follows a table's foot or a
            // paragraph (Qt lays an empty one right after a table at the table's foot).
            if (last.position() != lead.position() || last.length() != 1)
                return std::nullopt;
            if (before.unicode() == FrameEnd)
                return Start{t->firstPosition(), bottom, {}};
            const QTextBlock prev = last.previous();
            if (before != QChar::ParagraphSeparator || !prev.isValid() || prev.layout()->lineCount() == 0
                || (prev.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
                return std::nullopt;
            return Start{t->firstPosition(), dst_->documentLayout()->blockBoundingRect(prev).bottom(),
                         prev.blockFormat().bottomMargin()};
        }
        // An ordinary paragraph before the lead: the text's first, or one after a paragraph break.
        if (last.position() + last.length() != lead.position() || (last.position() > 0 && before != QChar::ParagraphSeparator))
            return std::nullopt;
        return Start{t->firstPosition(), bottom, last.blockFormat().bottomMargin()};
    }

    // Puts the page breaks foreseen for the table just put in (its edit still open, so that Qt
    // has not laid it out).
    void foresee(const Start& start)
    {
        // Qt links the frames of text put in only as its edit ends: the table is found by the
        // format its first cell begins with.
        const auto* from = qobject_cast<const QTextTable*>(src_->frameAt(start.table));
        const QTextCharFormat first = dst_->findBlock(start.table).charFormat();
        auto* t = first.objectIndex() < 0 ? nullptr : qobject_cast<QTextTable*>(dst_->objectForFormat(first));
        if (!from || !t || t->firstPosition() != start.table || t->rows() != from->rows() || t->columns() != from->columns()
            || !from->childFrames().isEmpty())
            return;
        const QTextBlock lead = dst_->findBlock(start.table - 1);
        const QTextBlockFormat lf = lead.blockFormat();
        if (lf.pageBreakPolicy() != QTextFormat::PageBreak_Auto || lf.boolProperty(prop::KeepTogether)
            || lf.boolProperty(prop::KeepWithNext) || lf.lineHeightType() != QTextBlockFormat::SingleHeight
            || lf.indent() != 0 || lf.nonBreakableLines() || lf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
            || lf.hasProperty(QTextFormat::BackgroundBrush))
            return;
        TableForesight f;
        if (!f.read(t, frame_.top, frame_.bottom, fonts_))
            return;
        const double H = frame_.height;
        double y = start.after;
        std::optional<int> prevPage;
        if (lead.length() == 1) {
            // An empty lead: Qt lays it out in the table's place, with the larger of the two
            // spaces around it as they stand.
            y += std::max(start.space.value_or(0), lf.topMargin());
        } else {
            if (start.space)
                y += fixedPoint(std::max(lf.topMargin(), *start.space) * QtLengthScale);
            double lineHeight = 0;
            const int lines = foreseeLines(lead, frame_.width - lf.leftMargin() - lf.rightMargin(), lf.textIndent(), fonts_,
                                           &lineHeight);
            if (lines < 0)
                return;
            double pageBottom = (std::floor(y / H) + 1) * H - frame_.bottom;
            for (int i = 0; i < lines; ++i) {
                while (y + lineHeight > pageBottom && H - frame_.top - frame_.bottom >= lineHeight) {
                    pageBottom += H;
                    y = std::max(y, pageBottom - H + frame_.bottom + frame_.top);
                }
                prevPage = int(std::floor(y / H));
                y += lineHeight;
            }
        }
        // Qt takes the table to the next page when its first row would begin below the
        // page's text.
        if (y + f.firstRow() > (std::floor(y / H) + 1) * H - frame_.bottom)
            y = std::max(y, (std::floor(y / H) + 1) * H + frame_.top);
        std::optional<ForeseenRows> rows = foreseeRows(f, y, H, H - frame_.top - frame_.bottom, prevPage, frame_.top);
        if (!rows || (rows->rows.empty() && !rows->tableMoved))
            return;
        for (int& r : rows->rows)
            r = std::clamp(r + misplacedForeseenRows(), 1, t->rows() - 1);
        for (size_t r = 1; r < rows->firstTops.size(); ++r)
            rows->firstTops[r] += misplacedForeseenTops();
        if (rows->tableMoved) {
            QTextTableFormat tf = t->format();
            tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            tf.setProperty(KeptTable, true);
            t->setFormat(tf);
        }
        for (const int r : rows->rows)
            rowBreak(t, r, true, false);
        (*foreseen_)[t] = std::move(*rows);
    }

    static constexpr int ShortPiece = 500;
    static constexpr int LongPiece = 50'000;
    static constexpr int LongTable = 20;
    QTextDocument* src_;
    QTextDocument* dst_;
    QTextFrame::iterator it_;
    PageFrame frame_;
    ForeseenTables* foreseen_;
    FontCache fonts_; // of the pages' character formats
    int copied_ = 0; // the body is copied up to here
    // The last piece ended with its paragraph break: the pages end in an empty paragraph that
    // the next piece's first paragraph fills (text appended there lies after Qt's check point
    // at the paragraph before it).
    bool open_ = true;
    int least_ = ShortPiece; // the least length of a piece, before it grows
};

// Keeping paragraphs together over page breaks, in the laid-out pages: a paragraph with
// "keep together" (\\keep) whose lines would fall on two pages goes to the next page whole;
// paragraphs with "keep with next" (\\keepn) go to the next page with the first line of the
// paragraph (or table) that follows them. A table row stands whole on one page, as word
// processors keep it: a row whose cells' lines would fall on two pages (Qt moves each cell's
// lines apart, so that a subject's second line stood on the next page beside nothing) goes to
// the next page whole, and so does a row one of whose cells' paragraphs has a page break before
// it. What already starts a page, or is taller than a page's text, breaks where it falls:
// between two lines, in every cell alike.
//
// The pages are walked from the top. Where the text is put in as the walk reaches its end
// (PagedCopy), a page break put in lays out again only what lies between the paragraph moved
// and the walk, not the text to its end. With a budget the walk counts what is laid out
// (paragraphs, lines, pieces of text, table cells, paragraphs laid out again) and stops beyond
// it, as it stops beyond the length bound.


class PageKeeper {
    static constexpr double QtCheckPointDistance = 2'000;
    // The share of the layout's budget that keeping table rows together may take.
    static constexpr double RowKeepWork = MaxLayoutWork / 4;

public:
    // more: appends more text to the document, false when there is none (PagedCopy); it is
    // told whether a paragraph was moved since it was last asked.
    // foreseen: the tables whose row breaks went in with them (PagedCopy), checked here.
    PageKeeper(QTextDocument* doc, double pageHeight, double textHeight, LayoutWork* work = nullptr,
               std::function<bool(bool)> more = {}, ForeseenTables* foreseen = nullptr)
        : doc_(doc)
        , layout_(doc->documentLayout())
        , pageHeight_(pageHeight)
        , textHeight_(textHeight)
        , work_(work)
        , more_(std::move(more))
        , foreseen_(foreseen)
    {
    }

    enum class Stop { None, Budget, Length };
    Stop run()
    {
        int from = 0;
        // Each move puts a page break before a paragraph or a table row that did not start a
        // page: the walk goes on from there.
        while (stop_ == Stop::None) {
            const Move move = firstToMove(from);
            if (!move.block.isValid())
                break;
            if (move.table)
                breakBeforeRow(move);
            else
                breakPageBefore(move.block);
            moved_ = true;
            if (!move.table)
                relaid(move.block);
            else if (work_)
                work_->add(move.work);
            from = move.block.position();
            checked_ = {};
            quiet_ = {-1, -2};
        }
        return stop_;
    }

    // Takes out what the pages put in to keep the rows of the tables from `from` on together,
    // so that a walk settles them anew.
    static void releaseRows(QTextDocument* doc, int from)
    {
        for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
            auto* t = qobject_cast<QTextTable*>(frame);
            if (!t || t->lastPosition() < from)
                continue;
            QTextTableFormat tf = t->format();
            if (tf.hasProperty(KeptTable)) {
                tf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                tf.clearProperty(KeptTable);
                t->setFormat(tf);
            }
            for (QTextBlock b = doc->findBlock(t->firstPosition()); b.isValid() && b.position() <= t->lastPosition();
                 b = b.next()) {
                QTextBlockFormat bf = b.blockFormat();
                if (!bf.hasProperty(KeptAfter))
                    continue;
                bf.setPageBreakPolicy(QTextFormat::PageBreakFlags(bf.intProperty(KeptAfter)));
                bf.clearProperty(KeptAfter);
                QTextCursor(b).setBlockFormat(bf);
            }
        }
    }

private:
    double top(const QTextBlock& b, int line) const
    {
        return layout_->blockBoundingRect(b).y() + b.layout()->lineAt(line).y();
    }
    double bottom(const QTextBlock& b, int line) const
    {
        return top(b, line) + b.layout()->lineAt(line).height();
    }
    int page(double y) const { return int(std::floor(y / pageHeight_)); }
    static bool hidden(const QTextBlock& b) { return skippedInBreak(b, true); }
    // The last visible paragraph before b.
    static QTextBlock before(QTextBlock b)
    {
        for (b = b.previous(); b.isValid() && hidden(b); b = b.previous()) {
        }
        return b;
    }
    bool startsPage(const QTextBlock& b) const
    {
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return true;
        const QTextBlock prev = before(b);
        return !prev.isValid() || page(top(prev, prev.layout()->lineCount() - 1)) < page(top(b, 0));
    }
    bool inBody(const QTextBlock& b) const { return QTextCursor(b).currentFrame() == doc_->rootFrame(); }
    // Height of lines [0, count) of a paragraph when they stand on one page.
    static double linesHeight(const QTextBlock& b, int count)
    {
        double h = 0;
        for (int i = 0; i < count; ++i)
            h += b.layout()->lineAt(i).height();
        return h;
    }

    // Lays the walk out as far as b and counts what that laid out the first time; false (the
    // walk stops) beyond the budget or the length bound. A table is laid out whole when its
    // first paragraph is reached, and counted then with the tables in its cells: the
    // paragraphs of its cells need no layout of their own.
    bool reach(const QTextBlock& b)
    {
        if (b.position() >= reached_) {
            reached_ = b.position() + b.length();
            if (b.position() > tableEnd_) {
                bottom_ = layout_->blockBoundingRect(b).bottom();
                if (QTextFrame* t = QTextCursor(b).currentTable()) {
                    while (qobject_cast<QTextTable*>(t->parentFrame()))
                        t = t->parentFrame();
                    tableEnd_ = t->lastPosition();
                    if (work_)
                        countTables(t);
                }
            }
            if (work_)
                work_->add(paragraphWork(b));
        }
        if (work_ && work_->exceeded())
            stop_ = Stop::Budget;
        else if (work_ && bottom_ > MaxFlowHeight + pageHeight_)
            stop_ = Stop::Length;
        return stop_ == Stop::None;
    }

    void countTables(const QTextFrame* frame)
    {
        if (const auto* t = qobject_cast<const QTextTable*>(frame))
            work_->add(tableWork(t));
        for (const QTextFrame* child : frame->childFrames())
            countTables(child);
    }

    // Qt lays text appended out from the last of its check points before it, which lie some
    // 2,000 layout units apart: the paragraphs of that stretch before the text appended were
    // laid out again.
    void appended(int lastBefore)
    {
        if (!work_)
            return;
        QTextBlock p = doc_->findBlock(lastBefore);
        const double from = layout_->blockBoundingRect(p).bottom() - QtCheckPointDistance;
        for (; p.isValid() && layout_->blockBoundingRect(p).bottom() >= from; p = p.previous())
            work_->add(paragraphWork(p));
    }

    // The paragraphs from a moved one (a table: from its start) to the end were laid out again.
    static double relayWork(const QTextBlock& moved)
    {
        double units = MoveWork;
        for (QTextBlock b = moved; b.isValid(); b = b.next())
            units += paragraphWork(b);
        return units;
    }
    void relaid(const QTextBlock& moved)
    {
        if (work_)
            work_->add(relayWork(moved));
    }

    // A paragraph to go to the next page, or a table row (the first paragraph of its first
    // cell, its table and its number).
    struct Move {
        QTextBlock block;
        QTextTable* table = nullptr;
        int row = -1;
        double work = 0; // of laying the table and what follows it out again
    };

    // Where the lines of a table row lie: the pages of the first line of each cell (the
    // earliest and the latest) and the page of its last line; the height of its tallest cell's
    // lines, standing on one page. breaks: a paragraph in it has a page break before it.
    struct RowLines {
        int firstPage = std::numeric_limits<int>::max();
        int firstPageLatest = -1;
        int lastPage = -1;
        double height = 0;
        bool breaks = false;
        bool any() const { return lastPage >= 0; }
        bool onOnePage() const { return firstPage == lastPage; }
    };
    RowLines rowLines(QTextTable* t, int r) const
    {
        RowLines out;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            bool first = true;
            double height = 0;
            for (QTextBlock x = doc_->findBlock(cell.firstPosition()); x.isValid() && x.position() <= cell.lastPosition();
                 x = x.next()) {
                const QTextBlockFormat bf = x.blockFormat();
                out.breaks = out.breaks || bf.boolProperty(prop::PageBreakBefore);
                if (hidden(x))
                    continue;
                // Where a paragraph lies costs a look at its cell: once for all its lines.
                const double y = layout_->blockBoundingRect(x).y();
                const QTextLayout* l = x.layout();
                if (first) {
                    const int p = page(y + l->lineAt(0).y());
                    out.firstPage = std::min(out.firstPage, p);
                    out.firstPageLatest = std::max(out.firstPageLatest, p);
                } else {
                    height += fromQtLength(bf.topMargin());
                }
                first = false;
                height += linesHeight(x, l->lineCount()) + fromQtLength(bf.bottomMargin());
                out.lastPage = std::max(out.lastPage, page(y + l->lineAt(l->lineCount() - 1).y()));
            }
            out.height = std::max(out.height, height);
        }
        return out;
    }

    // The top of row r: of its first cell's first paragraph, where that cell is its own (not
    // one reaching down from a row above).
    std::optional<double> rowTop(QTextTable* t, int r)
    {
        if (checked_.topRow == r)
            return checked_.top;
        const QTextTableCell cell = t->cellAt(r, 0);
        if (!cell.isValid() || cell.row() != r)
            return {};
        checked_.topRow = r;
        checked_.top = layout_->blockBoundingRect(doc_->findBlock(cell.firstPosition())).y();
        return checked_.top;
    }

    // The row of an outermost table that paragraph b begins, the first time the walk meets it:
    // the row to go to the next page, if the lines of its cells fall on two pages (or a page
    // break in it asks for a new page), it does not start a page already and a page holds it.
    // The row before it was seen just before it.
    std::optional<Move> rowToMove(const QTextBlock& b)
    {
        // Within a table whose rows need no look (see below).
        if (rowsLeft_ || (b.position() >= quiet_.first && b.position() <= quiet_.second))
            return {};
        const QTextFrame* root = doc_->rootFrame();
        QTextFrame* f = doc_->frameAt(b.position());
        while (f && f != root && f->parentFrame() != root)
            f = f->parentFrame();
        auto* t = qobject_cast<QTextTable*>(f);
        if (!t)
            return {};
        if (checked_.table != t)
            settleForeseen(t);
        // A table on one page keeps its rows on it; only a page break before its first row
        // (where RTF read puts every page break of a table) can move one.
        if (checked_.table != t) {
            const QRectF tr = layout_->frameBoundingRect(t);
            const bool onePage = page(tr.top()) == page(tr.bottom() - 1);
            if (onePage && !rowBreaks(t, 0)) {
                quiet_ = {t->firstPosition(), t->lastPosition()};
                return {};
            }
            checked_ = Checked{};
            checked_.table = t;
            checked_.onePage = onePage;
        }
        const int r = t->cellAt(b.position()).row();
        if (r < 0 || checked_.row == r || checked_.within == r || (r > 0 && checked_.onePage))
            return {};
        // A row whose top and the next row's top lie on one page lies on it whole: its cells'
        // first lines stand on one page, there is nothing to move. Only a page break before a
        // paragraph of the first row needs the look at every cell.
        if (r > 0 || !rowBreaks(t, 0)) {
            const std::optional<double> oben = rowTop(t, r);
            const std::optional<double> unten = r + 1 < t->rows()
                                                    ? rowTop(t, r + 1)
                                                    : std::optional<double>(layout_->frameBoundingRect(t).bottom() - 1);
            if (oben && unten && page(*oben) == page(*unten)) {
                checked_.within = r;
                return {};
            }
        }
        const RowLines before = checked_.table == t && checked_.row == r - 1 ? checked_.lines
                                : r > 0                                       ? rowLines(t, r - 1)
                                                                              : RowLines{};
        const RowLines lines = rowLines(t, r);
        checked_.row = r;
        checked_.lines = lines;
        if (!lines.any())
            return {};
        bool startsPage = false;
        if (r == 0) {
            const QTextBlock prev = PageKeeper::before(b);
            startsPage = t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore || !prev.isValid()
                || page(top(prev, prev.layout()->lineCount() - 1)) < lines.firstPage;
        } else {
            startsPage = before.any() && before.lastPage < lines.firstPage;
        }
        // A page break in a later row (not put at a table's head by RTF read: made in the
        // editor) is not kept. A row taller than a page's text breaks where it falls.
        if (startsPage || (!(lines.breaks && r == 0) && lines.onOnePage()) || lines.height > textHeight_)
            return {};
        // A row moved before and still not starting a page is left where it falls.
        if (++tries_[{t, r}] > 3)
            return {};
        // Each row moved lays its table and what follows out again: the rows of a long table
        // beyond a share of the budget break where they fall, as Qt lays them out.
        const double work = relayWork(doc_->findBlock(t->firstPosition()));
        if (rowWork_ + work > RowKeepWork) {
            rowsLeft_ = true;
            return {};
        }
        rowWork_ += work;
        return Move{b, t, r, work};
    }

    // Puts row move.row on the next page. The first row of a table: the table starts a page.
    // A later one: the row before it ends its page, each cell that ends in it with a page
    // break after its last paragraph, so that Qt lays the next row out from the next page's
    // top, its cells side by side. The text of no cell moves within it. A page break in such a
    // row is not kept: RTF read puts a row with one at the head of a table of its own.
    void breakBeforeRow(const Move& move)
    {
        QTextTable* t = move.table;
        // One edit for the whole row: Qt lays a table out whole after each edit in it, and
        // what follows it with it. Rows foreseen after it stand where they do no longer.
        QTextCursor edit(doc_);
        edit.beginEditBlock();
        if (const auto k = kept_.find(t); k != kept_.end()) {
            for (const int r : k->second)
                if (r > move.row)
                    rowBreak(t, r, false);
            kept_.erase(k);
        }
        if (move.row == 0) {
            QTextTableFormat tf = t->format();
            tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            tf.setProperty(KeptTable, true);
            t->setFormat(tf);
        } else {
            rowBreak(t, move.row, true);
        }
        edit.endEditBlock();
        ++tableRowEditCount();
    }

    // The first time the walk reaches a table whose row breaks went in with it: each row's
    // text stands where foreseen, or the breaks go (one edit) and the walk settles the rows
    // one by one. Breaks that went in with the table laid nothing out again: they count
    // toward no budget of moves.
    void settleForeseen(QTextTable* t)
    {
        if (!foreseen_)
            return;
        const auto it = foreseen_->find(t);
        if (it == foreseen_->end())
            return;
        const ForeseenRows rows = std::move(it->second);
        foreseen_->erase(it);
        bool right = int(rows.firstTops.size()) == t->rows()
            && std::abs(layout_->frameBoundingRect(t).bottom() - rows.bottom) < 1e-6;
        for (int r = 0; right && r < t->rows(); ++r)
            right = std::abs(layout_->blockBoundingRect(doc_->findBlock(t->cellAt(r, 0).firstPosition())).y()
                             - rows.firstTops[size_t(r)])
                < 1e-6;
        if (right) {
            for (const int r : rows.rows)
                ++tries_[{t, r}];
            if (rows.tableMoved)
                ++tries_[{t, 0}];
            kept_[t] = rows.rows;
            return;
        }
        QTextCursor edit(doc_);
        edit.beginEditBlock();
        if (rows.tableMoved) {
            QTextTableFormat tf = t->format();
            tf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            tf.clearProperty(KeptTable);
            t->setFormat(tf);
        }
        for (const int r : rows.rows)
            rowBreak(t, r, false);
        edit.endEditBlock();
        ++tableRowEditCount();
        if (work_)
            work_->add(relayWork(doc_->findBlock(t->firstPosition())));
    }

    // The walk keeps positions, not paragraphs: text appended splits the last paragraph.
    Move firstToMove(int from)
    {
        QTextBlock chain; // the first of the paragraphs kept with the next one
        int chainAt = -1;
        int last = -1;
        int lastLength = 0;
        for (QTextBlock b = doc_->findBlock(from);; b = b.next()) {
            if (!b.isValid()) {
                if (last < 0 || !more_ || !more_(std::exchange(moved_, false)))
                    break;
                appended(last);
                b = doc_->findBlock(last);
                if (b.length() != lastLength) {
                    // The empty paragraph the pages ended in was filled: the walk takes it anew.
                    reached_ = std::min(reached_, last);
                    if (chainAt == last)
                        chainAt = -1;
                } else {
                    b = b.next();
                }
                chain = chainAt >= 0 ? doc_->findBlock(chainAt) : QTextBlock();
                if (!b.isValid())
                    break;
            }
            last = b.position();
            lastLength = b.length();
            if (!reach(b))
                return {};
            if (const std::optional<Move> row = rowToMove(b)) {
                // A table's first row going over takes the paragraphs kept with it along (a
                // heading above a field), unless they start their page already or the row goes
                // for a page break of its own.
                if (row->row == 0 && chain.isValid() && !startsPage(chain) && !checked_.lines.breaks)
                    return {chain};
                return *row;
            }
            if (hidden(b))
                continue;
            const int lines = b.layout()->lineCount();
            if (chain.isValid()) {
                const QTextBlock prev = before(b);
                const int prevLast = prev.layout()->lineCount() - 1;
                // A paragraph (or table row) after a page break of the text's own is on the next
                // page whatever comes before it: what is kept with it stays, as word processors
                // keep it.
                const bool gebrochen = b.blockFormat().boolProperty(prop::PageBreakBefore)
                                       || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
                if (page(top(prev, prevLast)) != page(top(b, 0)) && !startsPage(chain) && !gebrochen
                    && bottom(prev, prevLast) - top(chain, 0) + linesHeight(b, 1) <= textHeight_)
                    return {chain};
            }
            const QTextBlockFormat bf = b.blockFormat();
            const bool keep = bf.boolProperty(prop::KeepTogether);
            const bool keepNext = bf.boolProperty(prop::KeepWithNext);
            if ((keep || keepNext) && !inBody(b)) {
                chain = QTextBlock();
                chainAt = -1;
                continue;
            }
            if (keep && page(top(b, 0)) != page(top(b, lines - 1)) && !startsPage(b)
                && linesHeight(b, lines) <= textHeight_)
                return {b};
            if (keepNext) {
                if (!chain.isValid()) {
                    chain = b;
                    chainAt = b.position();
                }
            } else {
                chain = QTextBlock();
                chainAt = -1;
            }
        }
        return {};
    }

    QTextDocument* doc_;
    QAbstractTextDocumentLayout* layout_;
    double pageHeight_;
    double textHeight_;
    LayoutWork* work_;
    std::function<bool(bool)> more_;
    ForeseenTables* foreseen_;
    std::map<const QTextTable*, std::vector<int>> kept_; // rows foreseen and found right
    bool moved_ = false; // a paragraph was moved since more text was last asked for
    int reached_ = 0; // the walk has laid out and counted the text before this position
    int tableEnd_ = -1; // the last table reached ends here
    // The table the walk is in, whether it stands on one page, the row it saw last there;
    // a table whose rows need no look (its text from, to); how often each row was moved.
    struct Checked {
        QTextTable* table = nullptr;
        bool onePage = false;
        int row = -1;
        RowLines lines;
        int within = -1; // the last row seen to lie on one page whole
        int topRow = -1; // the row whose top was looked up last, and its top
        double top = 0;
    } checked_;
    std::pair<int, int> quiet_{-1, -2};
    std::map<std::pair<QTextTable*, int>, int> tries_;
    double rowWork_ = 0;    // of the rows moved so far
    bool rowsLeft_ = false; // the rows from here on break where they fall
    double bottom_ = 0;  // of the last paragraph outside a table reached, or a table's first
    Stop stop_ = Stop::None;
};

} // namespace

bool foreseeTableRows(bool on)
{
    return tableRowForesight().exchange(on);
}

void misplaceForeseenTableRows(int rows)
{
    misplacedForeseenRows() = rows;
}

void overlookForeseenTableRow(bool on)
{
    overlookedForeseenRow() = on;
}

void misplaceForeseenRowTops(int units)
{
    misplacedForeseenTops() = units;
}

quint64 tableRowEdits()
{
    return tableRowEditCount().load();
}

bool Document::updatePaged(Paged& pg) const
{
    // Only the body's text changed since the pages were laid out: the changed paragraphs are
    // carried over into the pages, and Qt lays out again from there, only as far as the
    // page breaks move.
    QTextDocument* src = body_->qt();
    QTextDocument* dst = pg.doc.get();
    if (pg.watched != src || !pg.watch)
        return false;
    if (pg.changedFrom == Paged::None)
        return true;
    if (dst->defaultFont() != src->defaultFont()
        || dst->defaultTextOption().tabStopDistance() != src->defaultTextOption().tabStopDistance()
        || dst->defaultTextOption().wrapMode() != src->defaultTextOption().wrapMode())
        return false;
    const int newLength = src->characterCount();
    const int oldLength = dst->characterCount();
    const int from = std::clamp(pg.changedFrom, 0, std::min(newLength, oldLength) - 1);
    const int tail = std::clamp(pg.unchangedTail, 1, std::min(newLength, oldLength) - from);
    const QTextBlock srcFirst = src->findBlock(from);
    const QTextBlock srcLast = src->findBlock(newLength - tail);
    const QTextBlock dstFirst = dst->findBlock(from);
    const QTextBlock dstLast = dst->findBlock(oldLength - tail);
    if (!srcFirst.isValid() || !srcLast.isValid() || !dstFirst.isValid() || !dstLast.isValid())
        return false;
    const int srcEnd = srcLast.position() + srcLast.length() - 1;
    const int dstEnd = dstLast.position() + dstLast.length() - 1;
    if (srcFirst.position() != dstFirst.position() || newLength - srcEnd != oldLength - dstEnd)
        return false;
    if (!plainParagraphs(src, srcFirst, srcLast) || !plainParagraphs(dst, dstFirst, dstLast))
        return false;
    pg.frames.reset();
    pg.rowOrigins.clear();
    countPageLayout();

    const QTextDocumentFragment text = contentBetween(src, srcFirst.position(), srcEnd);
    ctx_->registerImages(dst);
    QTextCursor c(dst);
    c.beginEditBlock();
    c.setPosition(dstFirst.position());
    c.setPosition(dstEnd, QTextCursor::KeepAnchor);
    c.insertFragment(text);
    // The paragraphs take the body's formats, the first one too (it keeps its own in the
    // insertion), and so does the paragraph before them, whose space after depends on a page
    // break before the first.
    QTextBlock d = dst->findBlock(srcFirst.position());
    if (srcFirst.previous().isValid() && d.previous().isValid())
        takePagedFormat(d.previous(), srcFirst.previous());
    for (QTextBlock b = srcFirst; b.isValid() && d.isValid(); b = b.next(), d = d.next()) {
        takePagedFormat(d, b);
        takeEmptyLineFormat(d, b);
        keepGlyphs(d);
        if (b == srcLast)
            break;
    }
    if (dst->characterCount() != newLength) {
        c.endEditBlock();
        return false;
    }
    // Page breaks the pages put in to keep paragraphs together are settled anew from the
    // first paragraph whose place may have changed: the one before the change, or the first
    // of the paragraphs kept with it. Before it, the pages are as they were.
    QTextBlock start = dst->findBlock(srcFirst.position());
    if (start.previous().isValid())
        start = start.previous();
    for (QTextBlock p = start.previous(); p.isValid(); p = p.previous()) {
        const bool anchor = p.length() == 1 && dst->characterAt(p.position()).unicode() == FrameStart;
        if (!anchor && !p.blockFormat().boolProperty(prop::KeepWithNext))
            break;
        start = p;
    }
    for (QTextBlock p = start, b = src->findBlock(start.position()); p.isValid() && b.isValid();
         p = p.next(), b = b.next())
        takePagedFormat(p, b);
    PageKeeper::releaseRows(dst, start.position());
    c.endEditBlock();
    ensureLaidOut(dst);
    PageKeeper(dst, paperHeight_, paperHeight_ - pg.top - pg.bottom).run();
    pg.countPages(dst, paperHeight_);
    return true;
}

const Document::Paged& Document::paged() const
{
    const std::vector<quint64> key = pagedKey();
    if (paged_ && paged_->key == key)
        return *paged_;
    // The first element of the key is the body's revision: with the rest unchanged, only
    // the body's text changed.
    if (paged_ && paged_->key.size() == key.size() && std::equal(key.begin() + 1, key.end(), paged_->key.begin() + 1)
        && updatePaged(*paged_)) {
        paged_->key = key;
        paged_->changedFrom = paged_->unchangedTail = Paged::None;
        return *paged_;
    }

    auto pg = std::make_unique<Paged>();
    pg->key = key;
    std::tie(pg->top, pg->bottom) = pageBand();

    auto doc = std::make_unique<SafeTextDocument>();
    prepareQtDocument(doc.get());
    doc->setDefaultFont(body_->qt()->defaultFont());
    doc->setDefaultTextOption(body_->qt()->defaultTextOption());
    ctx_->registerImages(doc.get());
    // Pages and frame first: the text put in is then laid out once, in pages.
    QTextFrameFormat ff = doc->rootFrame()->frameFormat();
    ff.setLeftMargin(toQtLength(margins_[0]));
    ff.setRightMargin(toQtLength(margins_[2]));
    ff.setTopMargin(toQtLength(pg->top));
    ff.setBottomMargin(toQtLength(pg->bottom));
    ff.setBorder(0);
    ff.setPadding(0);
    doc->rootFrame()->setFrameFormat(ff);
    doc->setPageSize(QSizeF(paperWidth_, paperHeight_));
    countWholeLayout();
    countPageLayout();
    // The body goes into the pages piece by piece, as the page keeper's walk reaches the end
    // of what is in: each piece is laid out once, the walk counts it, and a paragraph moved
    // to the next page lays out again only the little behind it.
    ForeseenTables foreseen;
    PagedCopy copy(body_->qt(), doc.get(),
                   {double(paperHeight_), double(pg->top), double(pg->bottom), double(paperWidth_ - margins_[0] - margins_[2])},
                   &foreseen);
    LayoutWork work;
    // Each table's cells count once the walk reaches the table, but a table goes in whole and
    // is laid out at once with the tables in its cells: cells beyond the whole budget stop the
    // walk before that layout, which for tables in tables would take seconds.
    const bool zuVieleZellen = double(tableCells(body_->qt())) * CellWork > work.budget;
    if (!zuVieleZellen)
        copy.more();
    const PageKeeper::Stop stop = zuVieleZellen
        ? PageKeeper::Stop::Budget
        : PageKeeper(doc.get(), paperHeight_, paperHeight_ - pg->top - pg->bottom, &work,
                     [&](bool moved) { return copy.more(moved); }, &foreseen)
              .run();
    if (stop == PageKeeper::Stop::None) {
        ensureLaidOut(doc.get());
        pg->countPages(doc.get(), paperHeight_);
    } else {
        // Not laid out to its end: the document is refused, and nothing is counted.
        pg->overBudget = stop == PageKeeper::Stop::Budget;
        pg->beyondRange = true;
    }
    pg->doc = std::move(doc);
    pg->watchBody(body_->qt());
    paged_ = std::move(pg);
    return *paged_;
}

std::pair<int, int> Document::pageBand() const
{
    int top = margins_[1];
    int bottom = margins_[3];
    for (const auto& [kind, flow] : headers_) {
        if (!(headerKinds_ & kind) || flow->isEmpty())
            continue;
        const int h = flow->TextAusdehnung()[1];
        if (kind == kopffuss::Kopf || kind == kopffuss::KopfErsteSeite)
            top = std::max(top, headerDistance_ + h);
        else
            bottom = std::max(bottom, footerDistance_ + h);
    }
    if (top + bottom > paperHeight_ - 240) { // keep room for one line per page
        top = std::min(top, paperHeight_ / 2 - 120);
        bottom = std::min(bottom, paperHeight_ / 2 - 120);
    }
    return {std::max(0, top), std::max(0, bottom)};
}

int Document::SeitenZahl() const
{
    return paged().pageCount;
}

Document::PagePoint Document::pagePointOf(int position) const
{
    const Paged& pg = paged();
    QTextDocument* doc = pg.doc.get();
    position = std::clamp(position, 0, std::max(0, doc->characterCount() - 1));
    const QTextBlock b = doc->findBlock(position);
    if (!b.isValid())
        return {};
    const QRectF br = doc->documentLayout()->blockBoundingRect(b);
    const QTextLayout* tl = b.layout();
    double x = br.x();
    double y = br.y();
    const int inBlock = position - b.position();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        if (inBlock >= line.textStart() || i == 0) {
            x = br.x() + line.cursorToX(std::min(inBlock, line.textStart() + line.textLength()));
            y = br.y() + line.y();
        }
    }
    const int page = std::clamp(int(std::floor(y / paperHeight_)) + 1, 1, pg.pageCount);
    return {page, roundTwips(x), roundTwips(y - double(page - 1) * paperHeight_)};
}

double Document::blockTop(const Paged& pg, const QTextBlock& b)
{
    QAbstractTextDocumentLayout* layout = pg.doc->documentLayout();
    auto* t = qobject_cast<QTextTable*>(pg.doc->frameAt(b.position()));
    if (!t)
        return layout->blockBoundingRect(b).y();
    const QTextTableCell cell = t->cellAt(b.position());
    const QTextTableCellFormat cf = cell.format().toTableCellFormat();
    Paged::RowOrigin here{0, cf.property(QTextFormat::TableCellTopPadding), cf.property(QTextFormat::TableCellTopBorder),
                          cf.property(QTextFormat::TextVerticalAlignment)};
    const auto key = qMakePair(static_cast<const QTextTable*>(t), cell.row());
    const auto it = pg.rowOrigins.constFind(key);
    if (it != pg.rowOrigins.cend() && it->padding == here.padding && it->border == here.border
        && it->alignment == here.alignment)
        return it->y + b.layout()->position().y();
    const double y = layout->blockBoundingRect(b).y();
    here.y = y - b.layout()->position().y();
    pg.rowOrigins.insert(key, here);
    return y;
}

Document::PageSpan Document::pageSpanOf(int first, int last) const
{
    const Paged& pg = paged();
    QTextDocument* doc = pg.doc.get();
    const int end = std::max(0, doc->characterCount() - 1);
    first = std::clamp(first, 0, end);
    last = std::clamp(last, first, end);
    // The top (or bottom) of the line of a position, from the top of the document.
    QTextBlock block;
    QRectF rect;
    const auto linie = [&](int position, bool unten) {
        const QTextBlock b = doc->findBlock(position);
        if (!b.isValid())
            return 0.0;
        if (b != block) {
            block = b;
            rect = QRectF(0, blockTop(pg, b), 0, 0);
        }
        const QTextLayout* tl = b.layout();
        const QTextLine line = tl->lineForTextPosition(position - b.position());
        const QTextLine l = line.isValid() ? line : (tl->lineCount() > 0 ? tl->lineAt(0) : QTextLine());
        if (!l.isValid())
            return rect.y();
        return rect.y() + l.y() + (unten ? l.height() : 0.0);
    };
    const auto seite = [&](double y) { return std::clamp(int(std::floor(y / paperHeight_)) + 1, 1, pg.pageCount); };
    const double oben = linie(first, false);
    const double unten = linie(last, true);
    const int von = seite(oben);
    // A line ending exactly at a page's end stays on it.
    const int bis = seite(unten - 0.5);
    return {von, roundTwips(oben - double(von - 1) * paperHeight_), bis, roundTwips(unten - double(bis - 1) * paperHeight_)};
}

std::vector<int> Document::wrapsWithin(int first, int last) const
{
    const Paged& pg = paged();
    const QTextDocument* doc = pg.doc.get();
    std::vector<int> out;
    for (QTextBlock b = doc->findBlock(std::max(0, first)); b.isValid() && b.position() <= last; b = b.next()) {
        const QTextLayout* tl = b.layout();
        for (int i = 1; i < tl->lineCount(); ++i) {
            const int at = b.position() + tl->lineAt(i).textStart();
            if (at > first && at <= last)
                out.push_back(at);
        }
    }
    return out;
}

std::optional<std::vector<int>> Document::wrapsAlone(int first, int last) const
{
    QTextDocument* doc = body_->qt();
    std::vector<int> out;
    std::vector<Alone> asked;
    for (QTextBlock b = doc->findBlock(std::max(0, first)); b.isValid() && b.position() <= last; b = b.next()) {
        const std::optional<ParagraphRoom> room = paragraphRoom(b, textWidth());
        if (!room)
            return std::nullopt;
        const std::optional<std::vector<int>> starts = lineStartsAlone(b, *room);
        if (!starts)
            return std::nullopt;
        for (const int s : *starts) {
            const int at = b.position() + s;
            if (at > first && at <= last)
                out.push_back(at);
        }
        asked.push_back({QTextCursor(b), *room});
    }
    alone_.insert(alone_.end(), std::make_move_iterator(asked.begin()), std::make_move_iterator(asked.end()));
    return out;
}

bool Document::roomsAloneHeld() const
{
    if (alone_.empty())
        return true;
    const std::vector<Alone> asked = std::move(alone_);
    alone_.clear();
    const Paged& pg = paged();
    // Pages not laid out to their end are refused for their length or cost, whatever their
    // lines.
    if (pg.beyondRange)
        return true;
    const QTextDocument* body = body_->qt();
    for (const Alone& a : asked) {
        if (a.at.isNull() || a.at.document() != body)
            continue;
        const QTextBlock b = a.at.block();
        const QTextBlock p = pg.doc->findBlockByNumber(b.blockNumber());
        if (!p.isValid() || p.position() != b.position() || !laidOutInRoom(p, a.room))
            return false;
    }
    return true;
}

int Document::pageOfPosition(int position) const
{
    return pagePointOf(position).page;
}

std::array<int, 3> Document::eingabePosition(int position) const
{
    position = std::clamp(position, 0, body_->length());
    const int line = body_->lineOfPosition(position);
    const int start = std::max(0, body_->ZeilenAnfang(line));
    return {pageOfPosition(position), line + 1, position - start};
}

int Document::positionAus(const std::array<int, 3>& plc) const
{
    const auto& lines = body_->lines();
    if (lines.empty())
        return 0;
    const int line = plc[1];
    if (line < 1)
        return 0;
    if (line > int(lines.size()))
        return body_->length();
    const TextFlow::Line& l = lines[line - 1];
    return l.start + std::clamp(plc[2], 0, l.length);
}

void TextFlow::draw(QPainter* painter, const QRectF& clip) const
{
    layoutNeeded();
    ensureLaidOut(doc_.get());
    drawLaidOut(painter, doc_.get(), clip, 0);
}

std::pair<int, int> Document::headerFooterOf(int page) const
{
    // A different first page has its own header and footer; the one it lacks stays empty
    // there, as in the word processors.
    const bool ownFirstPage = page == 1 && (headerKinds_ & (kopffuss::KopfErsteSeite | kopffuss::FussErsteSeite));
    return {headerKinds_ & (ownFirstPage ? kopffuss::KopfErsteSeite : kopffuss::Kopf),
            headerKinds_ & (ownFirstPage ? kopffuss::FussErsteSeite : kopffuss::Fuss)};
}

double Document::repeatedWork(int page) const
{
    double units = 0;
    const auto [headerKind, footerKind] = headerFooterOf(page);
    for (const int kind : {headerKind, footerKind}) {
        const TextFlow* flow = kind ? kopfFuss(kind) : nullptr;
        if (!flow || flow->isEmpty())
            continue;
        (void)flow->TextAusdehnung(); // laid out, so that its lines are known
        units += drawingWork(flow->qt());
    }
    return units;
}

double Document::repeatedWorkOfPages() const
{
    // The first page may have its own; the others all draw the same.
    const int pages = SeitenZahl();
    return repeatedWork(1) + (pages > 1 ? (pages - 1) * repeatedWork(2) : 0.0);
}

Result Document::pruefeWiederholung() const
{
    if (repeatedWorkOfPages() <= MaxRepeatedWork)
        return {};
    return Result::failure(QStringLiteral("Die Kopf- und Fußzeilen sind zu aufwendig: auf %1 Seiten wiederholt, "
                                          "bräuchte ihre Ausgabe zu lange.")
                               .arg(SeitenZahl()));
}

void Document::drawPage(QPainter* painter, int page) const
{
    const Paged& pg = paged();
    if (page < 1 || page > pg.pageCount)
        return;
    const double W = paperWidth_;
    const double H = paperHeight_;
    painter->save();
    painter->setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    auto drawFlow = [&](const TextFlow* flow, double x, double y) {
        // Every page draws its header and footer: their lines keep their glyphs once shaped.
        for (QTextBlock b = flow->qt()->begin(); b.isValid(); b = b.next())
            keepGlyphs(b);
        painter->save();
        painter->translate(x, y);
        flow->draw(painter, QRectF(0, 0, flow->textWidth(), H));
        painter->restore();
    };

    const auto [headerKind, footerKind] = headerFooterOf(page);
    if (const TextFlow* h = headerKind ? kopfFuss(headerKind) : nullptr)
        drawFlow(h, margins_[0], headerDistance_);
    if (const TextFlow* f = footerKind ? kopfFuss(footerKind) : nullptr) {
        const double h = f->TextAusdehnung()[1];
        drawFlow(f, margins_[0], H - footerDistance_ - h);
    }

    painter->save();
    const double top = (page - 1) * H;
    painter->translate(0, -top);
    const QRectF clip(0, top, W, H);
    drawText(painter, pg.doc.get(), clip);
    if (!pg.frames) {
        std::vector<FramePiece> pieces = framePieces(pg.doc.get(), H);
        std::stable_sort(pieces.begin(), pieces.end(), [](const FramePiece& a, const FramePiece& b) { return a.page < b.page; });
        pg.frames = std::move(pieces);
    }
    // A box's distance may reach over the edge of its page.
    const auto from = std::lower_bound(pg.frames->begin(), pg.frames->end(), page - 2,
                                       [](const FramePiece& p, int at) { return p.page < at; });
    const auto to = std::upper_bound(from, pg.frames->end(), page, [](int at, const FramePiece& p) { return at < p.page; });
    drawFramePieces(painter, std::span<const FramePiece>(from, to), clip);
    painter->restore();

    for (const auto& f : fixed_) {
        if (pageOfPosition(f->anchor.position()) != page)
            continue;
        const auto it = ctx_->images.constFind(f->name);
        if (it != ctx_->images.cend())
            drawPicture(painter, QRectF(f->x, f->y, f->width, f->height), it->image);
    }
    painter->restore();
}

void Document::SeiteDrucken(QPainter* painter, int page, double zoomPercent) const
{
    if (!painter || !painter->device())
        return;
    const double sx = painter->device()->logicalDpiX() / double(LayoutDpi) * zoomPercent / 100.0;
    const double sy = painter->device()->logicalDpiY() / double(LayoutDpi) * zoomPercent / 100.0;
    painter->save();
    painter->scale(sx, sy);
    drawPage(painter, page);
    painter->restore();
}

// ---------------------------------------------------------------- length bound

namespace {

// A header or footer is never taller than a page; this much is absurd already and still
// far within what Qt lays out.
constexpr double MaxHeaderHeight = 1'000'000;

} // namespace

Result tooCostly()
{
    // Not a length bound: the plain text of the same content may well be taken.
    return Result::failure(QStringLiteral("Der Text ist zu aufwendig gestaltet: zu viele Absätze, Zeilen, "
                                          "Formatwechsel, Schriften, Zellen oder Bilder, um ihn in angemessener "
                                          "Zeit zu setzen."));
}

Result Document::tooLong() const
{
    Result r = Result::failure(QStringLiteral("Der Text ist zu lang: das Dokument hätte mehr als %1 Seiten.")
                                   .arg(std::max(1, int(MaxFlowHeight / std::max(1, paperHeight_)))));
    r.sizeBound = true;
    return r;
}

double Document::pagedHeight() const
{
    const Paged& pg = paged();
    return pg.beyondRange ? std::numeric_limits<double>::infinity() : double(pg.pageCount) * paperHeight_;
}

Result tooManyTableCells(qint64 most)
{
    return Result::failure(
        QStringLiteral("Die Tabellen des Dokuments sind zu groß: sie hätten zusammen mehr als %1 Zellen.").arg(most));
}

Result tooManyParagraphs(qint64 most)
{
    Result r = Result::failure(QStringLiteral("Der Text ist zu lang: er hätte mehr als %1 Absätze.").arg(most));
    r.sizeBound = true;
    return r;
}

Result Document::pruefeUmfang() const
{
    // The flows of the document share one bound of layout work.
    double work = 0;
    for (const auto& [kind, flow] : headers_) {
        if (tableCells(flow->qt()) > MaxTableCells)
            return tooManyTableCells(MaxTableCells);
        const double h = estimateFlowHeight(flow->qt(), 0, &work);
        if (h > MaxHeaderHeight) {
            Result r = Result::failure(QStringLiteral("Eine Kopf- oder Fußzeile ist zu lang."));
            r.sizeBound = true;
            return r;
        }
        if (work > MaxLayoutWork)
            return tooCostly();
    }
    if (tableCells(body_->qt()) > MaxTableCells)
        return tooManyTableCells(MaxTableCells);
    const double h = estimateFlowHeight(body_->qt(), paperHeight_, &work);
    if (h > MaxFlowHeight)
        return tooLong();
    if (work > MaxLayoutWork)
        return tooCostly();
    // In pages Qt's layout has a real page height and ends; the body, laid out without
    // pages, is never taller than its pages. The pages count their own work, which the
    // estimate may not know, and stop at its budget.
    return pruefeAusgabe();
}

Result Document::pruefeAusgabe() const
{
    if (paged().overBudget)
        return tooCostly();
    if (pagedHeight() > MaxFlowHeight)
        return tooLong();
    if (const Result r = pruefeWiederholung(); !r)
        return r;
    // What the header and footer leave of the budget of drawing the pages.
    return repeatedWorkOfPages() + spanningRowsWork() > MaxRepeatedWork ? tooCostly() : Result{};
}

double Document::spanningRowsWork() const
{
    const Paged& pg = paged();
    QAbstractTextDocumentLayout* layout = pg.doc->documentLayout();
    const double H = paperHeight_;
    double units = 0;
    for (QTextFrame* frame : pg.doc->rootFrame()->childFrames()) {
        auto* t = qobject_cast<QTextTable*>(frame);
        // A table on few pages has no row that spans many.
        if (!t || layout->frameBoundingRect(t).height() <= FewPages * H)
            continue;
        for (int r = 0; r < t->rows(); ++r) {
            double top = std::numeric_limits<double>::infinity();
            double bottom = -top;
            int cells = 0;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // a merged cell counts once, where it starts
                ++cells;
                top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
                bottom = std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
            if (top < bottom) {
                const double spanned = std::floor(bottom / H) - std::floor(top / H) + 1;
                units += cells * spanned * spanned * SpannedPageWork;
            }
        }
    }
    return units;
}

Result Document::pruefeZuwachs(const TextFlow& flow, const Document& added) const
{
    // Each part is within the cell bound; together they may not be.
    if (tableCells(flow.qt()) + tableCells(added.body_->qt()) > MaxTableCells)
        return tooManyTableCells(MaxTableCells);
    if (&flow != body_.get()) {
        double work = 0;
        const double h = estimateFlowHeight(flow.qt(), 0, &work) + estimateFlowHeight(added.body_->qt(), 0, &work);
        if (h > MaxHeaderHeight)
            return tooLong();
        return work > MaxLayoutWork ? tooCostly() : Result{};
    }
    if (pagedHeight() + added.pagedHeight() > MaxFlowHeight)
        return tooLong();
    return {};
}

Result Document::pruefeEinfuegen(const TextFlow& flow, const QString& plain) const
{
    Document part;
    part.paperWidth_ = paperWidth_;
    part.paperHeight_ = paperHeight_;
    part.margins_ = margins_;
    part.geometryChanged();
    // A line of the default font per paragraph, before the text is set and laid out.
    const QFontMetricsF metrics(body_->qt()->defaultFont(), layoutDevice());
    if ((plain.count(u'\n') + plain.count(u'\r') + 1) * (metrics.ascent() + metrics.descent()) > MaxFlowHeight)
        return tooLong();
    part.body_->setText(plain);
    if (const Result r = part.pruefeUmfang(); !r)
        return r;
    return pruefeZuwachs(flow, part);
}

// ---------------------------------------------------------------- content moves


void Document::takeContent(Document& other, bool withPage)
{
    // The flow objects stay; their contents change places, so that references to body()
    // and to the headers stay valid.
    const bool otherPagesCurrent = other.paged_ && other.paged_->key == other.pagedKey();
    const bool samePage = withPage
        || (paperWidth_ == other.paperWidth_ && paperHeight_ == other.paperHeight_ && margins_ == other.margins_);
    if (withPage) {
        std::swap(paperWidth_, other.paperWidth_);
        std::swap(paperHeight_, other.paperHeight_);
        std::swap(margins_, other.margins_);
    }
    std::swap(*ctx_, *other.ctx_);
    body_->swapContent(*other.body_);
    for (int k : {1, 2, 4, 8}) {
        if (headers_.count(k) || other.headers_.count(k))
            kopfFuss(k)->swapContent(*other.kopfFuss(k));
    }
    std::swap(headerKinds_, other.headerKinds_);
    std::swap(headerDistance_, other.headerDistance_);
    const int tab = defaultTab_;
    setDefaultTab(other.defaultTab_);
    other.setDefaultTab(tab);
    std::swap(footerDistance_, other.footerDistance_);
    std::swap(attributes_, other.attributes_);
    std::swap(fixed_, other.fixed_);
    // Each document gives the texts it now holds its own width: laid out again only where
    // that differs from the width they were laid out at.
    geometryChanged();
    other.geometryChanged();
    // The pages of the other document hold this content now: at the page they were laid
    // out at they stay laid out.
    paged_.reset();
    if (otherPagesCurrent && samePage) {
        paged_ = std::move(other.paged_);
        paged_->key = pagedKey();
        paged_->watchBody(body_->qt());
    }
    other.paged_.reset();
    emit contentReplaced();
}

void Document::insertBody(Document& other, int position)
{
    const QHash<int, int> ids = adoptBody(other);
    const auto empties = other.body_->emptyFields();
    position = std::clamp(position, 0, body_->length());
    QTextCursor at(body_->qt());
    at.setPosition(position);
    at.insertFragment(wholeContent(other.body_->qt()));
    for (const auto& e : empties)
        body_->addEmptyField(ids.value(e.id), position + e.position, e.format);
}

QHash<int, int> Document::adoptBody(Document& other)
{
    QTextDocument* src = other.body_->qt();
    // Images get names of this document, fields fresh ids.
    QHash<QString, QString> names;
    for (auto it = other.ctx_->images.cbegin(); it != other.ctx_->images.cend(); ++it)
        names.insert(it.key(), ctx_->addImage(it.value()));
    QHash<int, int> ids;
    auto newId = [&](int old) {
        auto it = ids.find(old);
        if (it == ids.end())
            it = ids.insert(old, ctx_->takeFieldId());
        return it.value();
    };
    {
        QTextCursor c(src);
        c.beginEditBlock();
        for (QTextBlock b = src->begin(); b.isValid(); b = b.next()) {
            std::vector<std::pair<QTextFragment, QTextCharFormat>> changes;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QTextCharFormat f = it.fragment().charFormat();
                bool change = false;
                if (const int id = f.intProperty(prop::FieldId); id > 0) {
                    f.setProperty(prop::FieldId, newId(id));
                    change = true;
                }
                if (f.isImageFormat()) {
                    QTextImageFormat img = f.toImageFormat();
                    if (names.contains(img.name())) {
                        img.setName(names.value(img.name()));
                        f = img;
                        change = true;
                    }
                }
                if (change)
                    changes.emplace_back(it.fragment(), f);
            }
            for (auto& [fr, f] : changes) {
                c.setPosition(fr.position());
                c.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
                c.setCharFormat(f);
            }
        }
        c.endEditBlock();
    }
    for (const auto& e : other.body_->emptyFields())
        newId(e.id);
    ctx_->registerImages(body_->qt());
    return ids;
}

// ---------------------------------------------------------------- files

void Document::copyPage(const Document& other)
{
    paperWidth_ = other.paperWidth_;
    paperHeight_ = other.paperHeight_;
    margins_ = other.margins_;
    geometryChanged();
}

std::unique_ptr<Document> Document::excerpt(int start, int length) const
{
    auto [s, l] = body_->clampRange(start, length);
    auto part = std::make_unique<Document>();
    part->copyPage(*this);
    part->setDefaultTab(defaultTab_);
    part->ctx_->images = ctx_->images;
    part->ctx_->registerImages(part->body_->qt());
    QTextCursor sel(body_->qt());
    sel.setPosition(s);
    sel.setPosition(s + l, QTextCursor::KeepAnchor);
    QTextCursor(part->body_->qt()).insertFragment(QTextDocumentFragment(sel));
    for (const auto& e : body_->emptyFields()) {
        if (e.position >= s && e.position <= s + l)
            part->body_->addEmptyField(e.id, e.position - s, e.format);
    }
    return part;
}

} // namespace velto::richtext

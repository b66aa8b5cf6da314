#include "platform/richtext/TextFlow.h"

#include "platform/richtext/Fonts.h"
#include "platform/richtext/Images.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/intern/LayoutEstimate.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <atomic>
#include <limits>
#include <set>
#include <unordered_map>

namespace velto::richtext {

QVariant SafeTextDocument::loadResource(int, const QUrl&)
{
    return {};
}

namespace {

// The width a flow's document is to be laid out at, kept while it is not laid out yet.
constexpr char FlowWidthProperty[] = "veltoFlowWidth";

// Qt lays a document out on every change once it has a page size; without one (a null
// size) it lays nothing out. A flow's document gets its page size when its layout is first
// asked for, so that loading, filling and setting up a document lay nothing out in vain.
bool layoutStarted(const QTextDocument* doc)
{
    return !doc->pageSize().isNull();
}

std::atomic<quint64> wholeLayoutCount{0};
std::atomic<quint64> pagePieceCount{0};
std::atomic<quint64> pageLayoutCount{0};
std::atomic<quint64> estimateFontCount{0};
std::atomic<quint64> estimateMeasuredCount{0};

} // namespace

quint64 wholeLayouts()
{
    return wholeLayoutCount.load(std::memory_order_relaxed);
}

void countWholeLayout()
{
    wholeLayoutCount.fetch_add(1, std::memory_order_relaxed);
}

quint64 pageLayouts()
{
    return pageLayoutCount.load(std::memory_order_relaxed);
}

void countPageLayout()
{
    pageLayoutCount.fetch_add(1, std::memory_order_relaxed);
}

quint64 pagePieces()
{
    return pagePieceCount.load(std::memory_order_relaxed);
}

void countPagePiece()
{
    pagePieceCount.fetch_add(1, std::memory_order_relaxed);
}

quint64 estimateFontsLoaded()
{
    return estimateFontCount.load(std::memory_order_relaxed);
}

quint64 estimateCharactersMeasured()
{
    return estimateMeasuredCount.load(std::memory_order_relaxed);
}

void ensureLaidOut(QTextDocument* doc)
{
    if (!layoutStarted(doc)) {
        countWholeLayout();
        doc->setPageSize(QSizeF(flowWidth(doc), FlowPageHeight));
    }
    // Qt lays large documents out in steps on a timer; counting the pages finishes the layout.
    (void)doc->documentLayout()->pageCount();
}

void setFlowWidth(QTextDocument* doc, double width)
{
    doc->setProperty(FlowWidthProperty, width);
    if (layoutStarted(doc)) {
        countWholeLayout();
        doc->setPageSize(QSizeF(width, FlowPageHeight));
    }
}

double flowWidth(const QTextDocument* doc)
{
    const QVariant width = doc->property(FlowWidthProperty);
    return width.isValid() ? width.toDouble() : doc->pageSize().width();
}

QTextDocumentFragment contentBetween(const QTextDocument* doc, int from, int to)
{
    // Inside an edit block the cursor leaves its horizontal position open instead of asking
    // the layout for it; nothing is changed, so ending the block lays nothing out. Qt would
    // still report a change of content when the block ends.
    auto* d = const_cast<QTextDocument*>(doc);
    const QSignalBlocker quiet(d);
    QTextCursor c(d);
    c.beginEditBlock();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextDocumentFragment content(c);
    c.endEditBlock();
    return content;
}

QTextDocumentFragment wholeContent(const QTextDocument* doc)
{
    return contentBetween(doc, 0, std::max(0, doc->characterCount() - 1));
}

void prepareQtDocument(QTextDocument* doc)
{
    setUpFonts();
    // Laid out when first asked for (ensureLaidOut), after everything below is set.
    const double width = std::max(1.0, flowWidth(doc));
    doc->setPageSize(QSizeF(0, 0));
    setFlowWidth(doc, width);
    doc->documentLayout()->setPaintDevice(layoutDevice());
    drawPicturesAsPrinted(doc);
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(defaultFont());
    QTextOption option = doc->defaultTextOption();
    option.setTabStopDistance(toQtLength(DefaultTabTwips));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
}

QString FlowContext::addImage(StoredImage image)
{
    const QString name = QStringLiteral("velto-bild:%1").arg(nextImage++);
    images.insert(name, std::move(image));
    return name;
}

void FlowContext::registerImages(QTextDocument* doc) const
{
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), QVariant(it.value().image));
}

namespace {

bool isAnchorBlock(const QTextBlock& b)
{
    // A paragraph that is empty and ends where a table starts: Qt lays it out without height.
    // An empty table cell ends where the next cell starts, with the same character, but it is
    // a laid-out line of its own.
    if (b.length() != 1 || b.document()->characterAt(b.position()).unicode() != FrameStart)
        return false;
    return QTextCursor(b).currentTable() == nullptr;
}

// Height of one line of a font, and its mean advance.
struct LineMetrics {
    double height = 0;
    double advance = 0;
};

// Qt's line breaking scans a word to its end (or some 84,000 characters at twip scale)
// before it breaks it inside, for every line the word fills: the layout of one word that
// fills many lines grows with the square of its length, and Qt's table layout costs far more
// per row than a paragraph does (and per cell, see MaxTableCells). Text beyond these bounds
// is refused as too costly, before any layout: no report text or template comes near them
// (50,000 characters are some 600 lines of one word; 4,000 rows some 55 pages of table).
constexpr int MaxUnbrokenRun = 50'000;
constexpr int MaxTableRows = 4'000;
// What Qt's layout costs is counted in units of about a microsecond (LayoutEstimate.h). Beside
// the height, which bounds the body, this bounds what stands side by side: the paragraphs and
// lines of the cells of one table row, paragraphs of a tiny font, words broken in narrow
// cells. A document whose layout would cost more than about a second is refused before any
// layout, and the estimate stops counting there, so that it takes no longer itself.
// From this length on a paragraph's width is measured rather than taken from the mean
// advance, in pieces of this many characters (Qt shapes a measured string whole).
constexpr int MeasuredFrom = 2'000;
constexpr int MeasurePiece = 4'096;
// From this many characters on, a laid-out paragraph's words are looked at for what breaking
// them costs.
constexpr int WordsFrom = 200;

// What breaking a paragraph into lines costs beyond shaping its text, and its forced line
// breaks (\\line). Qt scans a word that fills more than one line to its end for every line it
// fills, character by character and piece by piece of its formats: a word in many formats
// costs with the square of its pieces (the pieces of one paragraph spread over many would
// cost once each). A forced line break starts a line whose text is shaped apart.
struct LineBreaking {
    int forced = 0;
    double work = 0;
};

// `lines`: the lines the paragraph fills (at least one); its characters per line follow.
LineBreaking lineBreaking(const QTextBlock& b, double lines)
{
    LineBreaking out;
    const double perLine = std::max(1.0, (b.length() - 1) / std::max(1.0, lines));
    double scannedCharacters = 0;
    double scannedPieces = 0;
    double word = 0;
    double pieces = 0;
    const auto wordEnds = [&] {
        if (word > perLine) {
            const double filled = word / perLine;
            scannedCharacters += word * filled / 2;
            scannedPieces += pieces * filled / 2;
        }
        word = pieces = 0;
    };
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        bool pieceCounted = false; // this piece of text counted for the word it continues
        const QString text = it.fragment().text();
        for (const QChar c : text) {
            if (c == QChar::LineSeparator) {
                ++out.forced;
                wordEnds();
                pieceCounted = false;
            } else if (c.isSpace()) {
                wordEnds();
                pieceCounted = false;
            } else {
                if (!pieceCounted)
                    ++pieces;
                pieceCounted = true;
                ++word;
            }
        }
    }
    wordEnds();
    out.work = scannedCharacters / ScannedPerWork + scannedPieces * ScannedPieceWork + out.forced * ForcedBreakWork;
    return out;
}

class HeightEstimate {
public:
    // Above every bound: what the estimate gives a text that must be refused unlaid.
    static constexpr double Refused = 1e300;

    HeightEstimate(double pageHeight, double* work)
        : pageHeight_(pageHeight)
        , work_(work ? work : &ownWork_)
    {
        beyondLayout_ = *work_ > MaxLayoutWork;
    }

    double flow(QTextFrame::iterator it, double width)
    {
        double h = frame(it, width, true);
        // A page holds less text than its height: pages counted whole still err low. Stopped
        // at the bound of work, the height counted so far errs low as well: a text too costly
        // may be too long too, which is the refusal's cause then.
        if (pageHeight_ > 0)
            h = std::ceil(h / pageHeight_) * pageHeight_;
        return h;
    }

private:
    double frame(QTextFrame::iterator it, double width, bool body = false)
    {
        double h = 0;
        for (; !it.atEnd() && !beyondLayout_; ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    h += this->table(table, width);
                else
                    h += frame(child->begin(), width);
                continue;
            }
            const QTextBlock b = it.currentBlock();
            // A page break puts the paragraph at the top of the next page.
            if (body && pageHeight_ > 0 && h > 0 && b.blockFormat().boolProperty(prop::PageBreakBefore))
                h = std::ceil(h / pageHeight_) * pageHeight_;
            h += block(b, width);
        }
        return h;
    }

    // Width of each column: the table's own widths (RTF's \cellx), else an even share.
    static std::vector<double> columnWidths(const QTextTable* t, double width)
    {
        const int columns = std::max(1, t->columns());
        const QList<QTextLength> given = t->format().columnWidthConstraints();
        std::vector<double> widths(size_t(columns), width / columns);
        for (int c = 0; c < columns && c < given.size(); ++c) {
            if (given[c].type() == QTextLength::FixedLength)
                widths[size_t(c)] = fromQtLength(given[c].rawValue());
            else if (given[c].type() == QTextLength::PercentageLength)
                widths[size_t(c)] = width * given[c].rawValue() / 100;
        }
        return widths;
    }

    double table(QTextTable* t, double width)
    {
        rows_ += t->rows();
        work(CellWork * t->rows() * t->columns());
        if (rows_ > MaxTableRows || beyondLayout_) {
            beyond();
            return 0;
        }
        const std::vector<double> widths = columnWidths(t, width);
        double h = 0;
        for (int r = 0; r < t->rows() && !beyondLayout_; ++r) {
            double row = 0;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                double cellWidth = 0;
                for (int s = c; s < c + cell.columnSpan() && s < t->columns(); ++s)
                    cellWidth += widths[size_t(s)];
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                cellWidth -= fromQtLength(cf.leftPadding() + cf.rightPadding());
                const double cellHeight = frame(cell.begin(), cellWidth);
                row = std::max(row, cellHeight / std::max(1, cell.rowSpan()));
            }
            h += row;
        }
        return h;
    }

    double block(const QTextBlock& b, double width)
    {
        if (isAnchorBlock(b))
            return 0;
        const QTextBlockFormat bf = b.blockFormat();
        // Line height from the smallest font of the paragraph, the text's width from each
        // piece's own font; an inline image makes its line at least as tall as itself.
        double line = 0;
        double textWidth = 0;
        double image = 0;
        for (auto it = b.begin(); !it.atEnd() && !beyondLayout_; ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat()) {
                work(ImageWork * f.length());
                image = std::max(image, fromQtLength(cf.toImageFormat().height()));
                continue;
            }
            // Each piece of its own format is shaped apart, with its own font.
            work(FragmentWork);
            const LineMetrics m = metricsOf(f.charFormatIndex(), cf);
            line = line > 0 ? std::min(line, m.height) : m.height;
            // Half the mean advance: wrapping at word ends and narrow letters never make
            // fewer lines.
            textWidth += f.length() * m.advance / 2;
        }
        if (line <= 0)
            line = metricsOf(b.charFormatIndex(), b.charFormat()).height;
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::FixedHeight:
            line = std::min(line, std::min(bf.lineHeight(), fromQtLength(bf.lineHeight())));
            break;
        case QTextBlockFormat::ProportionalHeight:
            line *= std::min(1.0, bf.lineHeight() / 100);
            break;
        default:
            break;
        }
        const int characters = b.length() - 1;
        // The characters are counted before a long paragraph is measured, which costs as
        // much as shaping it.
        work(characters * CharWork);
        if (beyondLayout_)
            return 0;
        // A paragraph whose forced line breaks alone make it taller than any document allowed
        // is not measured: its width is of no account then, and measuring costs as much as
        // shaping it.
        const bool tooTall = b.length() > MeasuredFrom
            && (double(b.text().count(QChar::LineSeparator)) + 1) * line > MaxFlowHeight;
        if (b.length() > MeasuredFrom && !tooTall) {
            // A long paragraph (a very long line, one long word) is measured: no line holds
            // more than its width, however it wraps.
            textWidth = std::max(textWidth, measuredWidth(b));
            if (b.length() > MaxUnbrokenRun && longestUnbrokenRun(b.text()) > MaxUnbrokenRun)
                beyond();
        }
        // Indents narrow the lines; a line holds at least one character, however narrow. Forced
        // line breaks make lines of their own however short.
        const double room = width - std::max(0.0, bf.leftMargin()) - std::max(0.0, bf.rightMargin());
        const double wrapped = std::clamp(std::floor(textWidth / std::max(1.0, room)), 1.0,
                                          std::max(1.0, double(characters)));
        const LineBreaking breaking = characters > 0 ? lineBreaking(b, wrapped) : LineBreaking{};
        const double lines = std::max(wrapped, breaking.forced + 1.0);
        const bool kept = bf.boolProperty(prop::KeepTogether) || bf.boolProperty(prop::KeepWithNext);
        work(BlockWork + lines * LineWork + breaking.work + (kept ? KeepWork : 0));
        return std::max(std::max(0.0, lines * line), image)
            + std::max(0.0, fromQtLength(bf.topMargin()) - bf.intProperty(prop::SpaceCarried))
            + std::max(0.0, fromQtLength(bf.bottomMargin()));
    }

    void work(double units)
    {
        *work_ += units;
        if (*work_ > MaxLayoutWork)
            beyondLayout_ = true;
    }
    // A text Qt could not lay out in time, whatever was counted so far.
    void beyond()
    {
        *work_ = std::numeric_limits<double>::infinity();
        beyondLayout_ = true;
    }

    double measuredWidth(const QTextBlock& b)
    {
        double w = 0;
        for (auto it = b.begin(); !it.atEnd() && !beyondLayout_; ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat())
                continue;
            const QFontMetricsF* fm = fontByFormat(f.charFormatIndex(), cf);
            if (!fm)
                break;
            const QString text = f.text();
            estimateMeasuredCount.fetch_add(quint64(text.size()), std::memory_order_relaxed);
            for (qsizetype at = 0; at < text.size(); at += MeasurePiece)
                w += fm->horizontalAdvance(QStringView(text).mid(at, MeasurePiece).toString());
        }
        return w;
    }

    // The most characters between two places where a line may break.
    static qsizetype longestUnbrokenRun(const QString& text)
    {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype longest = 0;
        qsizetype from = 0;
        for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
            longest = std::max(longest, at - from);
            from = at;
        }
        return std::max(longest, text.size() - from);
    }

    // Paragraphs mostly share a few formats: the metrics are kept by format too, so that the
    // font is not built and named for every piece of text.
    LineMetrics metricsOf(int formatIndex, const QTextCharFormat& format)
    {
        auto it = byFormat_.constFind(formatIndex);
        if (it == byFormat_.cend()) {
            LineMetrics m;
            if (const QFontMetricsF* fm = fontByFormat(formatIndex, format))
                m = {fm->ascent() + fm->descent(), fm->averageCharWidth()};
            it = byFormat_.insert(formatIndex, m);
        }
        return *it;
    }

    // The font of a format, named once per format rather than per piece of text.
    const QFontMetricsF* fontByFormat(int formatIndex, const QTextCharFormat& format)
    {
        auto it = fontsByFormat_.constFind(formatIndex);
        if (it == fontsByFormat_.cend())
            it = fontsByFormat_.insert(formatIndex, fontOf(format.font()));
        return *it;
    }

    // The font's metrics, loaded once; nullptr once the estimate is beyond its bound (no
    // more fonts are loaded then).
    const QFontMetricsF* fontOf(const QFont& font)
    {
        const QString key = font.key();
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            // A size not seen before makes Qt load the font anew, glyphs and all.
            const bool newSize = sizes_.insert(font.pointSizeF()).second;
            work(FontWork + (newSize ? FontSizeWork : 0));
            if (beyondLayout_)
                return nullptr;
            estimateFontCount.fetch_add(1, std::memory_order_relaxed);
            it = fonts_.emplace(key, QFontMetricsF(font, layoutDevice())).first;
        }
        return &it->second;
    }

    double pageHeight_;
    double ownWork_ = 0;
    double* work_;
    struct KeyHash {
        size_t operator()(const QString& key) const { return qHash(key); }
    };
    std::unordered_map<QString, QFontMetricsF, KeyHash> fonts_; // nodes stay where they are
    QHash<int, LineMetrics> byFormat_;
    QHash<int, const QFontMetricsF*> fontsByFormat_; // into fonts_, whose nodes stay
    std::set<double> sizes_;
    int rows_ = 0;
    bool beyondLayout_ = false; // a text Qt could not lay out in time
};

// Between two pieces of one field there may be paragraph breaks, empty paragraphs among them.
bool onlyParagraphBreaks(const QTextDocument* doc, int from, int to)
{
    if (to < from)
        return false;
    for (int i = from; i < to; ++i) {
        if (doc->characterAt(i).unicode() != QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void collectTables(QTextFrame* frame, std::vector<QTextTable*>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            out.push_back(t);
        collectTables(child, out);
    }
}

Alignment alignmentOf(const QTextBlockFormat& bf)
{
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return Alignment::Justify;
    if (a & Qt::AlignHCenter)
        return Alignment::Center;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Alignment::Right;
    return Alignment::Left;
}

Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Justify:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

LineSpacing lineSpacingOf(const QTextBlockFormat& bf)
{
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return {LineSpacing::Proportional, roundTwips(bf.lineHeight())};
    case QTextBlockFormat::FixedHeight:
        return {LineSpacing::Exactly, roundTwips(fromQtLength(bf.lineHeight()))};
    case QTextBlockFormat::MinimumHeight:
        return {LineSpacing::AtLeast, roundTwips(fromQtLength(bf.lineHeight()))};
    default:
        return {LineSpacing::Proportional, 100};
    }
}

int frameBitsOf(const QTextBlockFormat& bf)
{
    const int sides = bf.intProperty(prop::FrameSides) & (frame::Sides | frame::TabLines);
    if (sides == 0)
        return 0;
    int bits = sides;
    bits |= bf.boolProperty(prop::FrameDouble) ? frame::DoubleLines : frame::SingleLines;
    const bool connected = bf.hasProperty(prop::FrameConnected) ? bf.boolProperty(prop::FrameConnected) : true;
    if (connected)
        bits |= frame::Connected;
    return bits;
}

ParaAttributes paraOf(const QTextBlockFormat& bf)
{
    ParaAttributes p;
    p.alignment = alignmentOf(bf);
    p.lineSpacing = lineSpacingOf(bf);
    p.leftIndent = roundTwips(bf.leftMargin());
    p.rightIndent = roundTwips(bf.rightMargin());
    p.firstIndent = roundTwips(bf.textIndent());
    p.spaceBefore = roundTwips(fromQtLength(bf.topMargin()) - bf.intProperty(prop::FrameRoomTop)
                               - bf.intProperty(prop::SpaceCarried));
    p.spaceAfter = roundTwips(fromQtLength(bf.bottomMargin()) - bf.intProperty(prop::FrameRoomBottom));
    QList<TabStop> tabs;
    for (const QTextOption::Tab& t : bf.tabPositions()) {
        TabStop s;
        s.position = roundTwips(fromQtLength(t.position));
        switch (t.type) {
        case QTextOption::RightTab:
            s.kind = TabStop::Right;
            break;
        case QTextOption::CenterTab:
            s.kind = TabStop::Center;
            break;
        case QTextOption::DelimiterTab:
            s.kind = TabStop::Decimal;
            break;
        default:
            s.kind = TabStop::Left;
            break;
        }
        tabs.append(s);
    }
    p.tabs = tabs;
    p.keepTogether = bf.boolProperty(prop::KeepTogether);
    p.keepWithNext = bf.boolProperty(prop::KeepWithNext);
    p.pageBreakBefore = bf.boolProperty(prop::PageBreakBefore);
    p.frameBits = frameBitsOf(bf);
    p.frameWidth = bf.hasProperty(prop::FrameWidth) ? bf.intProperty(prop::FrameWidth) : 20;
    p.frameDistance = bf.intProperty(prop::FrameDistance);
    return p;
}

template <typename T>
void fold(std::optional<T>& acc, const std::optional<T>& v, bool first)
{
    if (first)
        acc = v;
    else if (acc && !(v && *acc == *v))
        acc.reset();
}

CharAttributes charOf(const QTextCharFormat& f, const QFont& defaultFont)
{
    CharAttributes a;
    const QStringList families = f.fontFamilies().toStringList();
    a.family = !families.isEmpty() ? families.first() : defaultFont.family();
    a.pointSize = f.fontPointSize() > 0 ? f.fontPointSize() : defaultFont.pointSizeF();
    a.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : defaultFont.bold();
    a.italic = f.fontItalic();
    a.underline = f.fontUnderline();
    a.strikeOut = f.fontStrikeOut();
    a.color = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
    a.background = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        a.verticalPosition = 1;
        break;
    case QTextCharFormat::AlignSubScript:
        a.verticalPosition = 2;
        break;
    default:
        a.verticalPosition = 0;
        break;
    }
    return a;
}

void applyChar(QTextCharFormat& f, const CharAttributes& a)
{
    if (a.family)
        setFamily(f, *a.family);
    if (a.pointSize && *a.pointSize > 0)
        f.setFontPointSize(*a.pointSize);
    if (a.bold)
        f.setFontWeight(*a.bold ? QFont::Bold : QFont::Normal);
    if (a.italic)
        f.setFontItalic(*a.italic);
    if (a.underline)
        f.setFontUnderline(*a.underline);
    if (a.strikeOut)
        f.setFontStrikeOut(*a.strikeOut);
    if (a.color) {
        if (a.color->isValid())
            f.setForeground(*a.color);
        else
            f.clearForeground();
    }
    if (a.background) {
        if (a.background->isValid())
            f.setBackground(*a.background);
        else
            f.clearBackground();
    }
    if (a.verticalPosition) {
        f.setVerticalAlignment(*a.verticalPosition == 1   ? QTextCharFormat::AlignSuperScript
                               : *a.verticalPosition == 2 ? QTextCharFormat::AlignSubScript
                                                          : QTextCharFormat::AlignNormal);
    }
}

// A framed paragraph keeps room for its frame lines above and below its text, as word
// processors do; the room is held apart from the paragraph's own spacing.
void removeFrameRoom(QTextBlockFormat& bf)
{
    // The space carried from the paragraph before goes as well; it is settled again once the
    // format is set (settleSpacing).
    if (const int carried = bf.intProperty(prop::SpaceCarried))
        bf.setTopMargin(toQtLength(std::max(0.0, fromQtLength(bf.topMargin()) - carried)));
    bf.clearProperty(prop::SpaceCarried);
    const int top = bf.intProperty(prop::FrameRoomTop);
    const int bottom = bf.intProperty(prop::FrameRoomBottom);
    if (top)
        bf.setTopMargin(toQtLength(std::max(0.0, fromQtLength(bf.topMargin()) - top)));
    if (bottom)
        bf.setBottomMargin(toQtLength(std::max(0.0, fromQtLength(bf.bottomMargin()) - bottom)));
    bf.clearProperty(prop::FrameRoomTop);
    bf.clearProperty(prop::FrameRoomBottom);
}

void addFrameRoom(QTextBlockFormat& bf)
{
    const int sides = bf.intProperty(prop::FrameSides);
    const int width = bf.hasProperty(prop::FrameWidth) ? bf.intProperty(prop::FrameWidth) : 20;
    const int room = width + bf.intProperty(prop::FrameDistance);
    if (sides & frame::Top) {
        bf.setTopMargin(toQtLength(fromQtLength(bf.topMargin()) + room));
        bf.setProperty(prop::FrameRoomTop, room);
    }
    if (sides & frame::Bottom) {
        bf.setBottomMargin(toQtLength(fromQtLength(bf.bottomMargin()) + room));
        bf.setProperty(prop::FrameRoomBottom, room);
    }
}

void applyPara(QTextBlockFormat& bf, const ParaAttributes& p)
{
    removeFrameRoom(bf);
    if (p.alignment)
        bf.setAlignment(qtAlignment(*p.alignment));
    if (p.lineSpacing) {
        const LineSpacing& ls = *p.lineSpacing;
        if (ls.rule == LineSpacing::Proportional) {
            if (ls.value == 100 || ls.value <= 0)
                bf.setLineHeight(0, QTextBlockFormat::SingleHeight);
            else
                bf.setLineHeight(ls.value, QTextBlockFormat::ProportionalHeight);
        } else {
            bf.setLineHeight(toQtLength(std::max(0, ls.value)), ls.rule == LineSpacing::Exactly
                                                                    ? QTextBlockFormat::FixedHeight
                                                                    : QTextBlockFormat::MinimumHeight);
        }
    }
    if (p.leftIndent)
        bf.setLeftMargin(*p.leftIndent);
    if (p.rightIndent)
        bf.setRightMargin(*p.rightIndent);
    if (p.firstIndent)
        bf.setTextIndent(*p.firstIndent);
    if (p.spaceBefore)
        bf.setTopMargin(toQtLength(*p.spaceBefore));
    if (p.spaceAfter)
        bf.setBottomMargin(toQtLength(*p.spaceAfter));
    if (p.tabs) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& s : *p.tabs) {
            QTextOption::TabType type = QTextOption::LeftTab;
            QChar delimiter;
            switch (s.kind) {
            case TabStop::Right:
                type = QTextOption::RightTab;
                break;
            case TabStop::Center:
                type = QTextOption::CenterTab;
                break;
            case TabStop::Decimal:
                type = QTextOption::DelimiterTab;
                delimiter = QChar(u',');
                break;
            case TabStop::Left:
                break;
            }
            tabs.append(QTextOption::Tab(toQtLength(s.position), type, delimiter));
        }
        bf.setTabPositions(tabs);
    }
    if (p.keepTogether) {
        if (*p.keepTogether)
            bf.setProperty(prop::KeepTogether, true);
        else
            bf.clearProperty(prop::KeepTogether);
    }
    if (p.keepWithNext) {
        if (*p.keepWithNext)
            bf.setProperty(prop::KeepWithNext, true);
        else
            bf.clearProperty(prop::KeepWithNext);
    }
    if (p.pageBreakBefore) {
        if (*p.pageBreakBefore)
            bf.setProperty(prop::PageBreakBefore, true);
        else
            bf.clearProperty(prop::PageBreakBefore);
    }
    if (p.frameBits) {
        const int bits = *p.frameBits;
        const int sides = bits & (frame::Sides | frame::TabLines);
        if (sides == 0) {
            bf.clearProperty(prop::FrameSides);
            bf.clearProperty(prop::FrameDouble);
            bf.clearProperty(prop::FrameConnected);
        } else {
            bf.setProperty(prop::FrameSides, sides);
            bf.setProperty(prop::FrameDouble, (bits & frame::DoubleLines) != 0);
            bf.setProperty(prop::FrameConnected, (bits & frame::Connected) != 0);
        }
    }
    if (p.frameWidth)
        bf.setProperty(prop::FrameWidth, std::max(0, *p.frameWidth));
    if (p.frameDistance)
        bf.setProperty(prop::FrameDistance, std::max(0, *p.frameDistance));
    addFrameRoom(bf);
}

} // namespace

void applyCharAttributes(QTextCharFormat& format, const CharAttributes& attributes)
{
    applyChar(format, attributes);
}

void applyParaAttributes(QTextBlockFormat& format, const ParaAttributes& attributes)
{
    applyPara(format, attributes);
}

namespace {

// Whether a paragraph follows the one before it in the same frame (not the first of a cell
// or frame, not the first after a table).
bool followsParagraph(const QTextDocument* doc, const QTextBlock& b)
{
    return b.position() > 0 && doc->characterAt(b.position() - 1) == QChar::ParagraphSeparator;
}

int carriedInto(const QTextDocument* doc, const QTextBlock& b)
{
    if (isAnchorBlock(b) || !followsParagraph(doc, b))
        return 0;
    return roundTwips(fromQtLength(b.previous().blockFormat().bottomMargin()));
}

// A table's top margin takes the space after of the paragraph before it, its bottom margin
// the space before of the paragraph after it: Qt drops both.
std::pair<int, int> spaceAroundTable(const QTextDocument* doc, const QTextTable* table)
{
    int above = 0;
    if (table->firstPosition() > 0) {
        QTextBlock before = doc->findBlock(table->firstPosition() - 1);
        // Qt moves the empty paragraph it keeps in front of a table up by the larger of the
        // two margins, taken as layout units: that much of the space is there already.
        double there = 0;
        if (before.isValid() && isAnchorBlock(before)) {
            const QTextBlock anchor = before;
            before = followsParagraph(doc, anchor) ? anchor.previous() : QTextBlock();
            there = std::max(anchor.blockFormat().topMargin(), before.isValid() ? before.blockFormat().bottomMargin() : 0.0);
        }
        if (before.isValid() && QTextCursor(before).currentFrame() == table->parentFrame())
            above = roundTwips(fromQtLength(before.blockFormat().bottomMargin()) - there);
    }
    int below = 0;
    const QTextBlock after = doc->findBlock(table->lastPosition() + 1);
    // Qt hides an empty paragraph right behind a table.
    if (after.isValid() && after.length() > 1 && after.position() == table->lastPosition() + 1) {
        const QTextBlockFormat bf = after.blockFormat();
        below = roundTwips(fromQtLength(bf.topMargin()) - bf.intProperty(prop::SpaceCarried));
    }
    return {std::max(0, above), std::max(0, below)};
}

} // namespace

void settleSpacing(QTextDocument* doc, int from, int to)
{
    // Changes first, then applied in one go that joins the edit that asked for them: an undo
    // step takes both back.
    std::vector<std::pair<int, QTextBlockFormat>> blocks;
    QTextBlock b = doc->findBlock(std::max(0, from));
    if (b.isValid() && b.previous().isValid())
        b = b.previous();
    const QTextBlock last = doc->findBlock(std::clamp(to, 0, std::max(0, doc->characterCount() - 1)));
    const QTextBlock stop = last.isValid() && last.next().isValid() ? last.next().next() : QTextBlock();
    std::set<QTextTable*> near; // tables right before or after the paragraphs
    auto tableAt = [&](int position, bool starts) {
        for (QTextFrame* f = doc->frameAt(position); f; f = f->parentFrame()) {
            if ((starts ? f->firstPosition() : f->lastPosition()) == position) {
                if (auto* t = qobject_cast<QTextTable*>(f))
                    near.insert(t);
                return;
            }
        }
    };
    for (; b.isValid() && b != stop; b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const int old = bf.intProperty(prop::SpaceCarried);
        const int carried = carriedInto(doc, b);
        if (b.position() > 0 && doc->characterAt(b.position() - 1).unicode() == FrameEnd)
            tableAt(b.position() - 1, false);
        if (doc->characterAt(b.position() + b.length() - 1).unicode() == FrameStart)
            tableAt(b.position() + b.length(), true);
        if (carried == old)
            continue;
        QTextBlockFormat f = bf;
        f.setTopMargin(toQtLength(std::max(0.0, fromQtLength(bf.topMargin()) - old + carried)));
        if (carried)
            f.setProperty(prop::SpaceCarried, carried);
        else
            f.clearProperty(prop::SpaceCarried);
        blocks.emplace_back(b.position(), f);
    }
    std::vector<std::pair<QTextTable*, QTextTableFormat>> tables;
    for (QTextTable* t : near) {
        QTextTableFormat tf = t->format();
        const auto [above, below] = spaceAroundTable(doc, t);
        if (roundTwips(fromQtLength(tf.topMargin())) == above && roundTwips(fromQtLength(tf.bottomMargin())) == below)
            continue;
        tf.setTopMargin(toQtLength(above));
        tf.setBottomMargin(toQtLength(below));
        tables.emplace_back(t, tf);
    }
    if (blocks.empty() && tables.empty())
        return;
    QTextCursor c(doc);
    c.joinPreviousEditBlock();
    for (auto& [position, f] : blocks) {
        c.setPosition(position);
        c.setBlockFormat(f);
    }
    for (auto& [t, tf] : tables)
        t->setFormat(tf);
    c.endEditBlock();
}

namespace {

// A laid-out paragraph's lines and pieces of text, shaped (or drawn) one by one.
double shapingWork(const QTextBlock& b)
{
    double units = BlockWork + CharWork * std::max(0, b.length() - 1);
    if (const QTextLayout* l = b.layout())
        units += LineWork * l->lineCount();
    for (auto it = b.begin(); !it.atEnd(); ++it)
        units += it.fragment().charFormat().isImageFormat() ? ImageWork * it.fragment().length() : FragmentWork;
    return units;
}

} // namespace

double paragraphWork(const QTextBlock& b)
{
    // Words broken over lines: only a long paragraph has words to look at.
    const int lines = b.layout() ? b.layout()->lineCount() : 0;
    const double breaking = lines > 1 && b.length() - 1 >= WordsFrom ? lineBreaking(b, lines).work : 0;
    return shapingWork(b) + breaking;
}

double tableWork(const QTextTable* t)
{
    return CellWork * double(t->rows()) * double(t->columns());
}

double drawingWork(const QTextDocument* doc)
{
    double units = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        units += shapingWork(b);
    std::vector<QTextTable*> tables;
    collectTables(doc->rootFrame(), tables);
    for (const QTextTable* t : tables)
        units += tableWork(t);
    return units;
}

// Whether the fonts the layout of a document loads are beyond the budget of its work on their
// own (with `work` done already): each distinct font (a name not installed costs the most: Qt
// asks the system what stands in for it) and each size not loaded before. Counted before one
// of them is loaded, and only where the document has formats enough to reach the budget.
static bool fontsBeyondBudget(const QTextDocument* doc, double work)
{
    if (double(doc->allFormats().size()) * FontWork + work <= MaxLayoutWork)
        return false;
    QSet<int> formats;
    QSet<QString> fonts;
    std::set<double> sizes;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (formats.contains(f.charFormatIndex()))
                continue;
            formats.insert(f.charFormatIndex());
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat())
                continue;
            const QFont font = cf.font();
            fonts.insert(font.key());
            sizes.insert(font.pointSizeF());
            if (work + double(fonts.size()) * FontWork + double(sizes.size()) * FontSizeWork > MaxLayoutWork)
                return true;
        }
    }
    return false;
}

double estimateFlowHeight(const QTextDocument* doc, double pageHeight, double* work)
{
    if (fontsBeyondBudget(doc, work ? *work : 0)) {
        if (work)
            *work = std::numeric_limits<double>::infinity();
        return 0;
    }
    return HeightEstimate(pageHeight, work).flow(doc->rootFrame()->begin(), std::max(1.0, flowWidth(doc)));
}

double estimateFlowHeight(const QTextDocument* doc)
{
    double work = 0;
    const double h = estimateFlowHeight(doc, 0, &work);
    return work > MaxLayoutWork ? HeightEstimate::Refused : h;
}

static qint64 tableCellsOf(const QTextFrame* frame)
{
    qint64 n = 0;
    if (auto* t = qobject_cast<const QTextTable*>(frame))
        n += qint64(t->rows()) * t->columns();
    for (const QTextFrame* child : frame->childFrames())
        n += tableCellsOf(child);
    return n;
}

qint64 tableCells(const QTextDocument* doc)
{
    return tableCellsOf(doc->rootFrame());
}

// ---------------------------------------------------------------- TextFlow

static void applyDefaultTab(QTextDocument* doc, int twips)
{
    QTextOption option = doc->defaultTextOption();
    if (option.tabStopDistance() == toQtLength(twips))
        return;
    option.setTabStopDistance(toQtLength(twips));
    doc->setDefaultTextOption(option);
}

TextFlow::TextFlow(FlowContext* context)
    : ctx_(context)
    , doc_(std::make_unique<SafeTextDocument>())
{
    prepareQtDocument(doc_.get());
    setFlowWidth(doc_.get(), textWidth_);
    connectDocument();
}

TextFlow::~TextFlow() = default;

void TextFlow::connectDocument()
{
    QObject::connect(doc_.get(), &QTextDocument::contentsChange, doc_.get(), [this](int from, int, int added) {
        changed();
        if (settling_)
            return;
        settling_ = true;
        settleSpacing(doc_.get(), from, from + added);
        settling_ = false;
    });
}

void TextFlow::changed()
{
    ++revision_;
}

void TextFlow::adoptDocument(std::unique_ptr<QTextDocument> doc)
{
    anchors_.clear();
    doc_ = std::move(doc);
    layoutHeld_ = false; // the new document gets the flow's width below
    prepareQtDocument(doc_.get());
    setFlowWidth(doc_.get(), textWidth_);
    applyDefaultTab(doc_.get(), defaultTab_);
    ctx_->registerImages(doc_.get());
    connectDocument();
    settleSpacing(doc_.get(), 0, doc_->characterCount());
    // Settling is no step a user could take back.
    doc_->clearUndoRedoStacks();
    changed();
}

void TextFlow::swapContent(TextFlow& other)
{
    // Each document goes over with its layout complete.
    layoutNeeded();
    other.layoutNeeded();
    std::swap(doc_, other.doc_);
    std::swap(anchors_, other.anchors_);
    // Each document keeps the width it is laid out at; laying it out at another width is
    // left to the owner, which sets the width it wants once (or never, for a document that
    // is thrown away).
    std::swap(textWidth_, other.textWidth_);
    applyDefaultTab(doc_.get(), defaultTab_);
    applyDefaultTab(other.doc_.get(), other.defaultTab_);
    // Each document reports its changes to the flow that now holds it.
    QObject::disconnect(doc_.get(), &QTextDocument::contentsChange, nullptr, nullptr);
    QObject::disconnect(other.doc_.get(), &QTextDocument::contentsChange, nullptr, nullptr);
    connectDocument();
    other.connectDocument();
    changed();
    other.changed();
}

void TextFlow::setDefaultTab(int twips)
{
    twips = std::max(1, twips);
    if (twips == defaultTab_)
        return;
    defaultTab_ = twips;
    applyDefaultTab(doc_.get(), twips);
    changed();
}

void TextFlow::setTextWidth(int twips)
{
    twips = std::max(1, twips);
    if (twips == textWidth_)
        return;
    textWidth_ = twips;
    if (!layoutHeld_)
        setFlowWidth(doc_.get(), twips);
    changed();
}

void TextFlow::holdLayout()
{
    ++layoutHolds_;
    if (layoutHeld_)
        return;
    // Without a page size Qt's layout drops the layout of the blocks an edit touches and lays
    // nothing out. A flow that was not laid out yet stays so until its layout is asked for.
    resumeLayout_ = layoutStarted(doc_.get());
    doc_->setPageSize(QSizeF(0, 0));
    layoutHeld_ = true;
}

void TextFlow::releaseLayout()
{
    if (layoutHolds_ > 0 && --layoutHolds_ == 0)
        layoutNeeded();
}

void TextFlow::layoutNeeded() const
{
    if (!layoutHeld_)
        return;
    layoutHeld_ = false;
    setFlowWidth(doc_.get(), textWidth_);
    if (resumeLayout_)
        ensureLaidOut(doc_.get());
}

// ---------------------------------------------------------------- plain text

int TextFlow::length() const
{
    return doc_->characterCount() - 1;
}

QString TextFlow::text() const
{
    if (textRev_ != revision_) {
        text_ = plainFromModel(doc_->toRawText());
        textRev_ = revision_;
    }
    return text_;
}

std::pair<int, int> TextFlow::clampRange(int start, int len) const
{
    const int n = length();
    start = std::clamp(start, 0, n);
    if (len < 0 || len > n - start)
        len = n - start;
    return {start, len};
}

QString TextFlow::textRange(int start, int len) const
{
    auto [s, l] = clampRange(start, len);
    // A short range of a text changed since it was last read whole (a card reads each field
    // right before it sets it) is read from its paragraphs: reading the whole text again for
    // it would cost the text's length each time. Many ranges read with no change between them
    // (all the marks of a card, one after another) read the whole text once instead.
    constexpr int ShortRange = 256;
    constexpr int ShortReadsBeforeWhole = 16;
    if (shortRev_ != revision_) {
        shortRev_ = revision_;
        shortReads_ = 0;
    }
    if (textRev_ == revision_ || l > ShortRange || ++shortReads_ > ShortReadsBeforeWhole)
        return text().mid(s, l);
    QString raw;
    raw.reserve(l);
    const int end = s + l;
    for (QTextBlock b = doc_->findBlock(s); b.isValid() && b.position() < end; b = b.next()) {
        const int from = std::max(s, b.position());
        const int to = std::min(end, b.position() + b.length()); // the block's separator included
        const QString text = b.text();
        const int inText = std::min(to, b.position() + int(text.size())) - from;
        if (inText > 0)
            raw += QStringView(text).mid(from - b.position(), inText);
        if (to == b.position() + b.length())
            raw += doc_->characterAt(to - 1);
    }
    return plainFromModel(raw);
}

QTextCharFormat TextFlow::plainTextFormat(const QTextCharFormat& f)
{
    QTextCharFormat out = f;
    if (out.isImageFormat() || out.objectType() != QTextFormat::NoObject) {
        out.clearProperty(QTextFormat::ObjectType);
        out.clearProperty(QTextFormat::ImageName);
        out.clearProperty(QTextFormat::ImageWidth);
        out.clearProperty(QTextFormat::ImageHeight);
        out.clearProperty(QTextFormat::ImageQuality);
        out.setObjectType(QTextFormat::NoObject);
    }
    out.clearProperty(prop::FieldId);
    out.clearProperty(prop::FieldInstruction);
    out.clearProperty(QTextFormat::AnchorHref);
    out.clearProperty(QTextFormat::IsAnchor);
    out.clearProperty(QTextFormat::AnchorName);
    return QTextCharFormat(out);
}

QTextCharFormat TextFlow::formatAt(int position) const
{
    const int n = length();
    if (n == 0)
        return doc_->begin().charFormat();
    position = std::clamp(position, 0, n - 1);
    const QTextBlock block = doc_->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (fr.position() <= position && position < fr.position() + fr.length())
            return fr.charFormat();
    }
    // The position is a paragraph separator: the cursor's format there.
    QTextCursor c(doc_.get());
    c.setPosition(position);
    return c.charFormat();
}

int TextFlow::replaceRange(int start, int len, const QString& plain)
{
    auto [s, l] = clampRange(start, len);
    QTextCharFormat base;
    if (l > 0) {
        base = formatAt(s);
    } else {
        QTextCursor at(doc_.get());
        at.setPosition(s);
        base = at.charFormat();
    }
    // The new text belongs to a field only when it stays inside that field.
    int keepId = 0;
    for (const FieldSpan& f : fieldCache()) {
        if (f.length == 0)
            continue;
        const int fe = f.start + f.length;
        if (l > 0 ? (f.start <= s && s + l <= fe) : (f.start < s && s < fe)) {
            keepId = f.id;
            break;
        }
    }
    const QString instruction = base.stringProperty(prop::FieldInstruction);
    QTextCharFormat fmt = plainTextFormat(base);
    if (keepId) {
        fmt.setProperty(prop::FieldId, keepId);
        if (!instruction.isEmpty())
            fmt.setProperty(prop::FieldInstruction, instruction);
    }
    QTextCursor c(doc_.get());
    c.setPosition(s);
    c.setPosition(s + l, QTextCursor::KeepAnchor);
    const QString model = modelFromPlain(plain);
    if (model.isEmpty()) {
        c.removeSelectedText();
    } else {
        c.insertText(model, fmt);
    }
    return c.position();
}

void TextFlow::setText(const QString& plain)
{
    QTextBlockFormat bf = doc_->begin().blockFormat();
    QTextCharFormat cf = plainTextFormat(formatAt(0));
    anchors_.clear();
    QTextCursor c(doc_.get());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(bf);
    c.setBlockCharFormat(cf);
    const QString model = modelFromPlain(plain);
    if (!model.isEmpty())
        c.insertText(model, cf);
    c.endEditBlock();
    changed();
}

int TextFlow::find(const QString& what, int start, bool backward, bool caseSensitive) const
{
    if (what.isEmpty())
        return -1;
    const QString t = text();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (backward) {
        if (start <= 0)
            return -1;
        const int from = std::min<int>(start - 1, t.size() - 1);
        return int(t.lastIndexOf(what, from, cs));
    }
    if (start < 0)
        start = 0;
    if (start > t.size())
        return -1;
    return int(t.indexOf(what, start, cs));
}

// ---------------------------------------------------------------- formats

void TextFlow::modifyCharFormats(int start, int len, const std::function<void(QTextCharFormat&)>& fn)
{
    auto [s, l] = clampRange(start, len);
    if (l == 0)
        return;
    const int end = s + l;
    struct Piece {
        int from, to;
        QTextCharFormat fmt;
    };
    std::vector<Piece> pieces;
    for (QTextBlock b = doc_->findBlock(s); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int from = std::max(s, fr.position());
            const int to = std::min(end, fr.position() + fr.length());
            if (from >= to)
                continue;
            QTextCharFormat f = fr.charFormat();
            fn(f);
            pieces.push_back({from, to, f});
        }
    }
    QTextCursor c(doc_.get());
    c.beginEditBlock();
    for (const Piece& p : pieces) {
        c.setPosition(p.from);
        c.setPosition(p.to, QTextCursor::KeepAnchor);
        c.setCharFormat(p.fmt);
    }
    c.endEditBlock();
}

CharAttributes TextFlow::charAttributes(int start, int len) const
{
    auto [s, l] = clampRange(start, len);
    const QFont df = doc_->defaultFont();
    if (l == 0) {
        QTextCursor c(doc_.get());
        c.setPosition(s);
        return charOf(c.charFormat(), df);
    }
    CharAttributes acc;
    bool first = true;
    const int end = s + l;
    for (QTextBlock b = doc_->findBlock(s); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.position() + fr.length() <= s || fr.position() >= end)
                continue;
            const CharAttributes a = charOf(fr.charFormat(), df);
            fold(acc.family, a.family, first);
            fold(acc.pointSize, a.pointSize, first);
            fold(acc.bold, a.bold, first);
            fold(acc.italic, a.italic, first);
            fold(acc.underline, a.underline, first);
            fold(acc.strikeOut, a.strikeOut, first);
            fold(acc.color, a.color, first);
            fold(acc.background, a.background, first);
            fold(acc.verticalPosition, a.verticalPosition, first);
            first = false;
        }
    }
    if (first) { // only paragraph separators in the range
        QTextCursor c(doc_.get());
        c.setPosition(s);
        return charOf(c.charFormat(), df);
    }
    return acc;
}

void TextFlow::setCharAttributes(int start, int len, const CharAttributes& a)
{
    modifyCharFormats(start, len, [&](QTextCharFormat& f) { applyChar(f, a); });
}

ParaAttributes TextFlow::paraAttributes(int start, int len) const
{
    auto [s, l] = clampRange(start, len);
    const QTextBlock last = doc_->findBlock(l > 0 ? s + l - 1 : s);
    ParaAttributes acc;
    bool first = true;
    for (QTextBlock b = doc_->findBlock(s); b.isValid(); b = b.next()) {
        const ParaAttributes p = paraOf(b.blockFormat());
        fold(acc.alignment, p.alignment, first);
        fold(acc.lineSpacing, p.lineSpacing, first);
        fold(acc.leftIndent, p.leftIndent, first);
        fold(acc.rightIndent, p.rightIndent, first);
        fold(acc.firstIndent, p.firstIndent, first);
        fold(acc.spaceBefore, p.spaceBefore, first);
        fold(acc.spaceAfter, p.spaceAfter, first);
        fold(acc.tabs, p.tabs, first);
        fold(acc.keepTogether, p.keepTogether, first);
        fold(acc.keepWithNext, p.keepWithNext, first);
        fold(acc.pageBreakBefore, p.pageBreakBefore, first);
        fold(acc.frameBits, p.frameBits, first);
        fold(acc.frameWidth, p.frameWidth, first);
        fold(acc.frameDistance, p.frameDistance, first);
        first = false;
        if (b == last)
            break;
    }
    return acc;
}

void TextFlow::setParaAttributes(int start, int len, const ParaAttributes& p)
{
    auto [s, l] = clampRange(start, len);
    const QTextBlock last = doc_->findBlock(l > 0 ? s + l - 1 : s);
    QTextCursor c(doc_.get());
    c.beginEditBlock();
    for (QTextBlock b = doc_->findBlock(s); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        applyPara(bf, p);
        c.setPosition(b.position());
        c.setBlockFormat(bf);
        if (b == last)
            break;
    }
    c.endEditBlock();
}

void TextFlow::applyFrameBits(int start, int len, int value)
{
    const int on = value & 0xFF;
    const int off = (value >> 8) & 0xFF;
    auto [s, l] = clampRange(start, len);
    const QTextBlock last = doc_->findBlock(l > 0 ? s + l - 1 : s);
    QTextCursor c(doc_.get());
    c.beginEditBlock();
    for (QTextBlock b = doc_->findBlock(s); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        removeFrameRoom(bf);
        int sides = bf.intProperty(prop::FrameSides) & (frame::Sides | frame::TabLines);
        bool dbl = bf.boolProperty(prop::FrameDouble);
        bool connected = bf.hasProperty(prop::FrameConnected) ? bf.boolProperty(prop::FrameConnected) : true;
        sides = (sides | (on & (frame::Sides | frame::TabLines))) & ~(off & (frame::Sides | frame::TabLines));
        if (on & frame::DoubleLines)
            dbl = true;
        else if (on & frame::SingleLines)
            dbl = false;
        if (off & frame::DoubleLines)
            dbl = false;
        if (on & frame::Connected)
            connected = true;
        if (off & frame::Connected)
            connected = false;
        if (sides == 0) {
            bf.clearProperty(prop::FrameSides);
            bf.clearProperty(prop::FrameDouble);
        } else {
            bf.setProperty(prop::FrameSides, sides);
            bf.setProperty(prop::FrameDouble, dbl);
        }
        bf.setProperty(prop::FrameConnected, connected);
        addFrameRoom(bf);
        c.setPosition(b.position());
        c.setBlockFormat(bf);
        if (b == last)
            break;
    }
    c.endEditBlock();
}

// ---------------------------------------------------------------- fields

const std::vector<TextFlow::FieldSpan>& TextFlow::fieldCache() const
{
    if (fieldsRev_ == revision_)
        return fields_;
    fields_.clear();
    std::set<int> seen;
    FieldSpan run;
    auto flush = [&] {
        if (run.id > 0 && run.length > 0 && !seen.count(run.id)) {
            fields_.push_back(run);
            seen.insert(run.id);
        }
        run = FieldSpan{};
    };
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int id = fr.charFormat().intProperty(prop::FieldId);
            if (id > 0 && id == run.id) {
                const int end = run.start + run.length;
                const bool adjacent = onlyParagraphBreaks(doc_.get(), end, fr.position());
                if (adjacent) {
                    run.length = fr.position() + fr.length() - run.start;
                    continue;
                }
            }
            flush();
            if (id > 0)
                run = FieldSpan{id, fr.position(), fr.length()};
        }
    }
    flush();
    for (const Anchor& a : anchors_) {
        if (!seen.count(a.id)) {
            fields_.push_back(FieldSpan{a.id, a.cursor.position(), 0});
            seen.insert(a.id);
        }
    }
    std::stable_sort(fields_.begin(), fields_.end(), [](const FieldSpan& x, const FieldSpan& y) {
        if (x.start != y.start)
            return x.start < y.start;
        return x.length < y.length;
    });
    fieldsRev_ = revision_;
    return fields_;
}

QList<TextFlow::FieldSpan> TextFlow::fields() const
{
    const auto& f = fieldCache();
    return QList<FieldSpan>(f.begin(), f.end());
}

int TextFlow::FeldNaechstes(int id) const
{
    const auto& f = fieldCache();
    if (f.empty())
        return 0;
    if (id == 0)
        return f.front().id;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i].id == id)
            return i + 1 < f.size() ? f[i + 1].id : 0;
    }
    return 0;
}

namespace {
const TextFlow::FieldSpan* findSpan(const std::vector<TextFlow::FieldSpan>& f, int id)
{
    for (const auto& s : f) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}
} // namespace

QString TextFlow::FeldText(int id) const
{
    const FieldSpan* s = findSpan(fieldCache(), id);
    return s ? textRange(s->start, s->length) : QString();
}

int TextFlow::FeldAnfang(int id) const
{
    const FieldSpan* s = findSpan(fieldCache(), id);
    return s ? s->start + 1 : 0;
}

int TextFlow::FeldEnde(int id) const
{
    const FieldSpan* s = findSpan(fieldCache(), id);
    return s ? s->start + s->length : 0;
}

QString TextFlow::fieldInstruction(int id) const
{
    const FieldSpan* s = findSpan(fieldCache(), id);
    if (!s)
        return {};
    if (s->length == 0) {
        const int i = anchorIndex(id);
        return i >= 0 ? anchors_[i].format.stringProperty(prop::FieldInstruction) : QString();
    }
    return formatAt(s->start).stringProperty(prop::FieldInstruction);
}

int TextFlow::anchorIndex(int id) const
{
    for (size_t i = 0; i < anchors_.size(); ++i) {
        if (anchors_[i].id == id)
            return int(i);
    }
    return -1;
}

int TextFlow::fieldAt(int position, bool atEnd) const
{
    for (const FieldSpan& s : fieldCache()) {
        if (s.start <= position && (position < s.start + s.length || (atEnd && position == s.start + s.length)))
            return s.id;
    }
    return 0;
}

bool TextFlow::setFeldText(int id, const QString& newText)
{
    const FieldSpan* sp = findSpan(fieldCache(), id);
    if (!sp)
        return false;
    const FieldSpan span = *sp;
    // A card sets dozens of fields one after the other: the spans stay known without reading
    // the whole document again, where no other field touches the place of this one (an empty
    // field at its start or end would move with the new text or stay, as Qt's cursors do, and
    // share its place with it emptied).
    const int ende = span.start + span.length;
    bool verschiebbar = true;
    for (const FieldSpan& f : fields_) {
        const bool davor = f.length > 0 ? f.start + f.length <= span.start : f.start < span.start;
        const bool dahinter = f.length > 0 ? f.start >= std::max(ende, span.start + 1) : f.start > ende;
        verschiebbar = verschiebbar && (f.id == id || davor || dahinter);
    }
    const QString model = modelFromPlain(newText);
    int neueLaenge = 0;
    if (span.length > 0) {
        QTextCharFormat fmt = TextFlow::plainTextFormat(formatAt(span.start));
        fmt.setProperty(prop::FieldId, id);
        const QString instruction = formatAt(span.start).stringProperty(prop::FieldInstruction);
        if (!instruction.isEmpty())
            fmt.setProperty(prop::FieldInstruction, instruction);
        QTextCursor c(doc_.get());
        c.setPosition(span.start);
        c.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
        if (model.isEmpty()) {
            c.removeSelectedText();
            addEmptyField(id, span.start, fmt);
        } else {
            c.insertText(model, fmt);
            neueLaenge = c.position() - span.start;
        }
    } else {
        const int i = anchorIndex(id);
        if (i < 0)
            return false;
        if (model.isEmpty())
            return true;
        const Anchor a = anchors_[i];
        anchors_.erase(anchors_.begin() + i);
        QTextCharFormat fmt = a.format;
        fmt.setProperty(prop::FieldId, id);
        QTextCursor c(doc_.get());
        c.setPosition(a.cursor.position());
        c.insertText(model, fmt);
        neueLaenge = c.position() - a.cursor.position();
    }
    changed();
    if (verschiebbar)
        feldVerschoben(span, neueLaenge);
    return true;
}

void TextFlow::feldVerschoben(const FieldSpan& vorher, int neueLaenge) const
{
    const int ende = vorher.start + vorher.length;
    const int versatz = neueLaenge - vorher.length;
    for (FieldSpan& f : fields_) {
        if (f.id == vorher.id && f.start == vorher.start)
            f.length = neueLaenge;
        else if (f.start >= ende && f.start > vorher.start)
            f.start += versatz;
    }
    fieldsRev_ = revision_;
}

int TextFlow::FeldEinfuegen(int start, int len, const QString& newText, const QString& instruction)
{
    auto [s, l] = clampRange(start, len);
    for (const FieldSpan& f : fieldCache()) {
        const int fe = f.start + f.length;
        const bool overlaps = l > 0 ? (f.start < s + l && s < fe && f.length > 0) : (f.start < s && s < fe);
        if (overlaps)
            return 0;
    }
    QTextCharFormat base;
    if (l > 0) {
        base = formatAt(s);
    } else {
        QTextCursor at(doc_.get());
        at.setPosition(s);
        base = at.charFormat();
    }
    QTextCharFormat fmt = plainTextFormat(base);
    const int id = ctx_->takeFieldId();
    fmt.setProperty(prop::FieldId, id);
    if (!instruction.isEmpty())
        fmt.setProperty(prop::FieldInstruction, instruction);
    const QString model = modelFromPlain(newText);
    QTextCursor c(doc_.get());
    c.setPosition(s);
    c.setPosition(s + l, QTextCursor::KeepAnchor);
    if (!model.isEmpty()) {
        c.insertText(model, fmt);
    } else if (l > 0) {
        modifyCharFormats(s, l, [&](QTextCharFormat& f) {
            f.setProperty(prop::FieldId, id);
            if (!instruction.isEmpty())
                f.setProperty(prop::FieldInstruction, instruction);
            else
                f.clearProperty(prop::FieldInstruction);
        });
    } else {
        addEmptyField(id, s, fmt);
    }
    changed();
    return id;
}

bool TextFlow::FeldLoeschen(int id, bool keepText)
{
    const FieldSpan* sp = findSpan(fieldCache(), id);
    if (!sp)
        return false;
    const FieldSpan span = *sp;
    if (span.length == 0) {
        const int i = anchorIndex(id);
        if (i >= 0)
            anchors_.erase(anchors_.begin() + i);
    } else if (keepText) {
        modifyCharFormats(span.start, span.length, [&](QTextCharFormat& f) {
            if (f.intProperty(prop::FieldId) == id) {
                f.clearProperty(prop::FieldId);
                f.clearProperty(prop::FieldInstruction);
            }
        });
    } else {
        QTextCursor c(doc_.get());
        c.setPosition(span.start);
        c.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    changed();
    return true;
}

void TextFlow::renumberDuplicateFields()
{
    // Runs whose id is taken by an earlier run get a fresh id each.
    struct Fix {
        int from, to, id;
    };
    std::vector<Fix> fixes;
    std::set<int> firstSeen;
    int runId = 0, runEnd = -1;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int id = fr.charFormat().intProperty(prop::FieldId);
            if (id <= 0) {
                runId = 0;
                continue;
            }
            const bool continues = id == runId && onlyParagraphBreaks(doc_.get(), runEnd, fr.position());
            if (!continues) {
                runId = id;
                if (firstSeen.count(id))
                    fixes.push_back({fr.position(), fr.position() + fr.length(), ctx_->takeFieldId()});
                else
                    firstSeen.insert(id);
            } else if (!fixes.empty() && fixes.back().to == runEnd) {
                fixes.back().to = fr.position() + fr.length();
            }
            runEnd = fr.position() + fr.length();
        }
    }
    for (const Fix& f : fixes) {
        modifyCharFormats(f.from, f.to - f.from, [&](QTextCharFormat& fmt) { fmt.setProperty(prop::FieldId, f.id); });
    }
    if (!fixes.empty())
        changed();
}

std::vector<TextFlow::EmptyField> TextFlow::emptyFields() const
{
    std::vector<EmptyField> out;
    for (const Anchor& a : anchors_)
        out.push_back({a.id, a.cursor.position(), a.format});
    return out;
}

void TextFlow::addEmptyField(int id, int position, const QTextCharFormat& format)
{
    QTextCursor c(doc_.get());
    c.setPosition(std::clamp(position, 0, length()));
    QTextCharFormat f = plainTextFormat(format);
    f.setProperty(prop::FieldId, id);
    const QString instruction = format.stringProperty(prop::FieldInstruction);
    if (!instruction.isEmpty())
        f.setProperty(prop::FieldInstruction, instruction);
    anchors_.push_back({id, c, f});
    if (id >= ctx_->nextFieldId)
        ctx_->nextFieldId = id + 1;
    changed();
}

// ---------------------------------------------------------------- tables

int TextFlow::tableCount() const
{
    if (tablesRev_ != revision_) {
        tables_.clear();
        collectTables(doc_->rootFrame(), tables_);
        tablesRev_ = revision_;
    }
    return int(tables_.size());
}

QTextTable* TextFlow::table(int number) const
{
    if (number < 1 || number > tableCount())
        return nullptr;
    return tables_[number - 1];
}

int TextFlow::tableAt(int position) const
{
    QTextCursor c(doc_.get());
    c.setPosition(std::clamp(position, 0, length()));
    QTextTable* t = c.currentTable();
    if (!t)
        return 0;
    const int n = tableCount();
    for (int i = 0; i < n; ++i) {
        if (tables_[i] == t)
            return i + 1;
    }
    return 0;
}

int TextFlow::rowAt(int position) const
{
    QTextTable* t = table(tableAt(position));
    if (!t)
        return 0;
    return t->cellAt(std::clamp(position, 0, length())).row() + 1;
}

int TextFlow::columnAt(int position) const
{
    QTextTable* t = table(tableAt(position));
    if (!t)
        return 0;
    const QTextTableCell cell = t->cellAt(std::clamp(position, 0, length()));
    if (!cell.isValid())
        return 0;
    const int r = cell.row();
    int ordinal = 0;
    for (int gc = 0; gc < t->columns(); ++gc) {
        const QTextTableCell c = t->cellAt(r, gc);
        if (c.column() != gc)
            continue;
        ++ordinal;
        if (c == cell)
            return ordinal;
    }
    return 0;
}

QTextTableCell TextFlow::cellAt(int number, int row, int column) const
{
    QTextTable* t = table(number);
    if (!t || row < 1 || row > t->rows() || column < 1)
        return {};
    int ordinal = 0;
    for (int gc = 0; gc < t->columns(); ++gc) {
        const QTextTableCell c = t->cellAt(row - 1, gc);
        if (c.column() != gc)
            continue;
        if (++ordinal == column)
            return c;
    }
    return {};
}

int TextFlow::tableRows(int number) const
{
    QTextTable* t = table(number);
    return t ? t->rows() : 0;
}

int TextFlow::tableColumns(int number) const
{
    QTextTable* t = table(number);
    return t ? t->columns() : 0;
}

QString TextFlow::cellText(int number, int row, int column) const
{
    const QTextTableCell c = cellAt(number, row, column);
    if (!c.isValid())
        return {};
    return textRange(c.firstPosition(), c.lastPosition() - c.firstPosition());
}

bool TextFlow::setCellText(int number, int row, int column, const QString& newText)
{
    const QTextTableCell c = cellAt(number, row, column);
    if (!c.isValid())
        return false;
    replaceRange(c.firstPosition(), c.lastPosition() - c.firstPosition(), newText);
    return true;
}

int TextFlow::cellStart(int number, int row, int column) const
{
    const QTextTableCell c = cellAt(number, row, column);
    return c.isValid() ? c.firstPosition() + 1 : 0;
}

int TextFlow::cellLength(int number, int row, int column) const
{
    const QTextTableCell c = cellAt(number, row, column);
    return c.isValid() ? c.lastPosition() - c.firstPosition() : -1;
}

int TextFlow::insertTable(int position, int rows, int columns, int width)
{
    rows = std::clamp(rows, 1, 1000);
    columns = std::clamp(columns, 1, 63);
    if (width <= 0)
        width = textWidth_;
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    tf.setBorderCollapse(true);
    QList<QTextLength> widths;
    for (int i = 0; i < columns; ++i)
        widths.append(QTextLength(QTextLength::FixedLength, toQtLength(double(width) / columns)));
    tf.setColumnWidthConstraints(widths);
    QTextCursor c(doc_.get());
    c.setPosition(std::clamp(position, 0, length()));
    c.beginEditBlock();
    QTextTable* t = c.insertTable(rows, columns, tf);
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < columns; ++col) {
            QTextTableCell cell = t->cellAt(r, col);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const double line = toQtLength(10);
            cf.setBorder(line);
            cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cf.setBorderBrush(QColor(Qt::black));
            cf.setLeftPadding(toQtLength(108));
            cf.setRightPadding(toQtLength(108));
            cell.setFormat(cf);
        }
    }
    c.endEditBlock();
    const int n = tableCount();
    for (int i = 0; i < n; ++i) {
        if (tables_[i] == t)
            return i + 1;
    }
    return 0;
}

bool TextFlow::removeTable(int number)
{
    QTextTable* t = table(number);
    if (!t)
        return false;
    QTextCursor c(doc_.get());
    c.setPosition(t->firstPosition() - 1);
    c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return true;
}

// ---------------------------------------------------------------- images

bool TextFlow::insertImage(int position, const QString& name, int width, int height)
{
    const auto it = ctx_->images.constFind(name);
    if (it == ctx_->images.cend() || width <= 0 || height <= 0)
        return false;
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(it->image));
    QTextCursor c(doc_.get());
    c.setPosition(std::clamp(position, 0, length()));
    QTextImageFormat f;
    const QTextCharFormat around = plainTextFormat(c.charFormat());
    f.merge(around);
    f.setName(name);
    f.setWidth(toQtLength(width));
    f.setHeight(toQtLength(height));
    c.insertImage(f);
    return true;
}

// ---------------------------------------------------------------- lines

const std::vector<TextFlow::Line>& TextFlow::lines() const
{
    if (linesRev_ == revision_)
        return lines_;
    layoutNeeded();
    lines_.clear();
    QAbstractTextDocumentLayout* layout = doc_->documentLayout();
    ensureLaidOut(doc_.get());
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        if (isAnchorBlock(b))
            continue;
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            lines_.push_back(Line{b.position() + line.textStart(), line.textLength(), br.x() + line.x(),
                                  br.y() + line.y(), line.naturalTextWidth(), line.height()});
        }
    }
    linesRev_ = revision_;
    return lines_;
}

int TextFlow::ZeilenZahl() const
{
    return int(lines().size());
}

int TextFlow::ZeilenAnfang(int line) const
{
    const auto& l = lines();
    if (line < 0 || line >= int(l.size()))
        return -1;
    return l[line].start;
}

std::array<int, 4> TextFlow::ZeilenAusdehnung(int line) const
{
    const auto& l = lines();
    if (line < 0 || line >= int(l.size()))
        return {0, 0, 0, 0};
    const Line& x = l[line];
    return {roundTwips(x.x), roundTwips(x.y), roundTwips(x.width), roundTwips(x.height)};
}

std::array<int, 2> TextFlow::TextAusdehnung() const
{
    layoutNeeded();
    ensureLaidOut(doc_.get());
    const QSizeF size = doc_->documentLayout()->documentSize();
    double width = 0;
    for (const Line& l : lines())
        width = std::max(width, l.x + l.width);
    return {roundTwips(width), roundTwips(size.height())};
}

int TextFlow::lineOfPosition(int position) const
{
    const auto& l = lines();
    if (l.empty())
        return 0;
    auto it = std::upper_bound(l.begin(), l.end(), position, [](int pos, const Line& x) { return pos < x.start; });
    if (it == l.begin())
        return 0;
    return int(it - l.begin()) - 1;
}

} // namespace velto::richtext

/*
 * Places the flow's layout, measured in twips, in the viewport and paints it. transformation()
 * scales twips by skala() and shifts them by ursprung(), which is the margin minus the scroll
 * values. caretTwips, caretRect and positionAt convert between caret positions, layout rectangles
 * and viewport pixels through this transform. nachAenderung and resizeEvent refresh the scroll bar
 * ranges from the laid-out size. paintEvent draws the selection, text and table grid in twips,
 * then the control marks and the caret in pixels.
 */
#include "platform/richtext/ui/TextControl.h"

#include "platform/richtext/Fonts.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QtMath>
#include <algorithm>
#include <cmath>

// The view: where the flow lies in the viewport, the scroll bars, and painting.

namespace velto::richtext {

namespace {

// Room around the text on the screen, in twips.
constexpr double kRand = 60;

} // namespace

// ---------------------------------------------------------------- after a change

// The view follows a change of the text: the scroll bars, the viewport, and the signals.
void TextControl::nachAenderung()
{
    // The change flag is cleared even while sperre_ holds, so a change made under the lock is
    // never announced later. The status is reported in every case.
    const bool melden = geaendert_;
    geaendert_ = false;
    if (!sperre_) {
        aktualisiereRollbalken();
        viewport()->update();
        if (melden)
            emit Aenderung();
    }
    meldeStatus();
}

// ---------------------------------------------------------------- geometry of the view

double TextControl::skala() const
{
    // Falls back to 96 dpi when the viewport reports none. At 200% zoom and a screen dpi equal to
    // LayoutDpi, the scale is 2.
    const int dpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    return dpi / double(LayoutDpi) * zoom_ / 100.0;
}

QPointF TextControl::ursprung() const
{
    const double s = skala();
    // The left edge also makes room for the document's left margin RandLinks; the top gets only
    // kRand.
    return QPointF((kRand + doc_->RandLinks()) * s - horizontalScrollBar()->value(),
                   kRand * s - verticalScrollBar()->value());
}

QTransform TextControl::transformation() const
{
    const double s = skala();
    const QPointF o = ursprung();
    // A uniform scale plus a translation, so its inverse maps pixels back to twips.
    return QTransform(s, 0, 0, s, o.x(), o.y());
}

QRectF TextControl::caretTwips(int position) const
{
    QTextDocument* qd = flow_->qt();
    // Lays the document out first so the block and line geometry is current.
    ensureLaidOut(qd);
    position = std::clamp(position, 0, flow_->length());
    QTextBlock b = qd->findBlock(position);
    if (!b.isValid())
        b = qd->lastBlock();
    const QRectF br = qd->documentLayout()->blockBoundingRect(b);
    const QTextLayout* tl = b.layout();
    const int rel = position - b.position();
    QTextLine line = tl->lineForTextPosition(rel);
    // A position after the last line's text, such as the block's end, takes the last line.
    if (!line.isValid() && tl->lineCount() > 0)
        line = tl->lineAt(tl->lineCount() - 1);
    // A block with no lines yet gets a caret the default font's height tall at the block's
    // top-left.
    if (!line.isValid()) {
        const QFontMetricsF fm(qd->defaultFont(), layoutDevice());
        return QRectF(br.x(), br.y(), 1, fm.height());
    }
    const double x = br.x() + line.cursorToX(rel);
    return QRectF(x, br.y() + line.y(), 1, line.height());
}

QRect TextControl::caretRect() const
{
    const QRectF r = transformation().mapRect(caretTwips(cursor_.position()));
    // Rounded outwards to whole pixels: one pixel wide and at least one high.
    return QRect(qFloor(r.x()), qFloor(r.y()), 1, std::max(1, qCeil(r.height())));
}

int TextControl::positionAt(const QPoint& p) const
{
    const QPointF tw = transformation().inverted().map(QPointF(p));
    QTextDocument* qd = flow_->qt();
    ensureLaidOut(qd);
    const int pos = qd->documentLayout()->hitTest(tw, Qt::FuzzyHit);
    if (pos >= 0)
        return std::clamp(pos, 0, flow_->length());
    // A miss lands at the end when the point lies below half the document's height, and at the
    // start otherwise.
    return tw.y() > qd->documentLayout()->documentSize().height() / 2 ? flow_->length() : 0;
}

QSize TextControl::sizeHint() const
{
    return QSize(400, 200);
}

void TextControl::aktualisiereRollbalken()
{
    const double s = skala();
    QTextDocument* qd = flow_->qt();
    ensureLaidOut(qd);
    const double hoehe = qd->documentLayout()->documentSize().height();
    // The content width is the margin plus the left margin plus the text width; the content height
    // is the laid-out height plus a margin above and below. The ranges subtract the viewport size:
    // 900 px of content in a 600 px viewport gives 0..300.
    const int breitePx = qCeil((kRand + doc_->RandLinks() + flow_->textWidth()) * s);
    const int hoehePx = qCeil((hoehe + 2 * kRand) * s);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, breitePx - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    // Arrow steps are 240 twips at the current scale, and never less than one pixel.
    h->setSingleStep(std::max(1, qRound(240 * s)));
    v->setRange(0, std::max(0, hoehePx - viewport()->height()));
    v->setPageStep(std::max(1, viewport()->height()));
    v->setSingleStep(std::max(1, qRound(240 * s)));
}

void TextControl::sichtbarMachen()
{
    const QRect c = caretRect();
    const QRect sichtbar = viewport()->rect();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // Scrolls only as far as needed to bring the caret's top or bottom into view. Horizontally it
    // overshoots by 10 px so the caret does not sit on the edge.
    if (c.top() < 0)
        v->setValue(v->value() + c.top());
    else if (c.bottom() > sichtbar.bottom())
        v->setValue(v->value() + c.bottom() - sichtbar.bottom());
    if (c.left() < 0)
        h->setValue(h->value() + c.left() - 10);
    else if (c.right() > sichtbar.right())
        h->setValue(h->value() + c.right() - sichtbar.right() + 10);
}

void TextControl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    aktualisiereRollbalken();
}

void TextControl::scrollContentsBy(int, int)
{
    // Repaints the whole viewport instead of moving pixels, because ursprung already folds in the
    // scroll values. The ruler is repainted as well.
    viewport()->update();
    if (ruler_)
        ruler_->update();
}

// ---------------------------------------------------------------- painting

void TextControl::zeichneAuswahl(QPainter& p, int von, int bis) const
{
    QTextDocument* qd = flow_->qt();
    const QColor farbe(173, 214, 255);
    // Walks the blocks from the one holding von while they start at or before bis, and clips the
    // range to each line.
    for (QTextBlock b = qd->findBlock(von); b.isValid() && b.position() <= bis; b = b.next()) {
        const QRectF br = qd->documentLayout()->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const int anfang = b.position() + line.textStart();
            const int ende = anfang + line.textLength();
            const int a = std::max(von, anfang);
            const int e = std::min(bis, ende);
            const bool weiter = bis > ende; // the selection goes on past this line
            // An empty clip is skipped unless the selection runs on, so an empty line inside a
            // selection still gets a mark.
            if (a > e || (a == e && !weiter))
                continue;
            const double x1 = br.x() + line.cursorToX(a - b.position());
            double x2 = br.x() + line.cursorToX(e - b.position());
            // A line the selection continues past is widened by 80 twips so its break looks
            // selected. Example: selection 5..20 over a line holding 0..10 fills from x(5) to
            // x(10) plus 80.
            if (weiter)
                x2 += 80;
            p.fillRect(QRectF(x1, br.y() + line.y(), std::max(0.0, x2 - x1), line.height()), farbe);
        }
    }
}

void TextControl::zeichneSteuerzeichen(QPainter& p, const QRectF& clip) const
{
    QTextDocument* qd = flow_->qt();
    const QTransform t = transformation();
    // The marks are drawn after paintEvent resets the painter transform, so each point is mapped
    // through t by hand. The font is sized in pixels: 70% of the line's scaled height, at least 6
    // px.
    p.save();
    p.setPen(QColor(128, 128, 128));
    for (QTextBlock b = qd->begin(); b.isValid(); b = b.next()) {
        const QRectF br = qd->documentLayout()->blockBoundingRect(b);
        // Skips blocks that lie wholly outside the clip rectangle, which is in twips.
        if (br.bottom() < clip.top() || br.top() > clip.bottom())
            continue;
        // The empty paragraph in front of a table takes no room and shows no mark.
        if (b.length() == 1 && qd->characterAt(b.position()).unicode() == FrameStart
            && QTextCursor(b).currentTable() != QTextCursor(qd->findBlock(b.position() + 1)).currentTable())
            continue;
        const QString s = b.text();
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            QFont f = p.font();
            f.setPixelSize(std::max(6, qRound(line.height() * t.m22() * 0.7)));
            p.setFont(f);
            const double y = br.y() + line.y() + line.ascent();
            for (int k = line.textStart(); k < line.textStart() + line.textLength() && k < s.size(); ++k) {
                QChar zeichen;
                if (s[k] == u' ')
                    zeichen = QChar(0x00B7);
                else if (s[k] == u'\t')
                    zeichen = QChar(0x2192);
                else
                    continue;
                // Each mark is centred between the two edges of its character.
                const double x = br.x() + (line.cursorToX(k) + line.cursorToX(k + 1)) / 2;
                const QPointF d = t.map(QPointF(x, y));
                const double w = QFontMetricsF(f).horizontalAdvance(zeichen);
                p.drawText(QPointF(d.x() - w / 2, d.y()), QString(zeichen));
            }
            // Only a block's last line gets the paragraph mark, drawn just right of the block's
            // final position.
            if (i == tl->lineCount() - 1) {
                const double x = br.x() + line.cursorToX(b.length() - 1);
                p.drawText(t.map(QPointF(x, y)) + QPointF(1, 0), QStringLiteral("\u00B6"));
            }
        }
    }
    p.restore();
}

void TextControl::zeichneGitternetz(QPainter& p) const
{
    QTextDocument* qd = flow_->qt();
    QPen stift(QColor(150, 150, 150), 0, Qt::DotLine);
    // Cosmetic, so the dotted line stays one pixel wide at every zoom.
    stift.setCosmetic(true);
    p.save();
    p.setPen(stift);
    p.setBrush(Qt::NoBrush);
    // Tables are numbered from 1 to tableCount().
    for (int n = 1; n <= flow_->tableCount(); ++n) {
        QTextTable* t = flow_->table(n);
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A merged cell answers for every grid position it covers, so it is drawn only
                // from its own top-left position.
                if (cell.row() != r || cell.column() != c)
                    continue;
                QRectF box;
                for (QTextBlock b = qd->findBlock(cell.firstPosition());
                     b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
                    box = box.united(qd->documentLayout()->blockBoundingRect(b));
                if (!box.isEmpty())
                    p.drawRect(box.adjusted(-60, -20, 60, 20));
            }
        }
    }
    p.restore();
}

void TextControl::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    p.fillRect(e->rect(), Qt::white);
    const QTransform t = transformation();
    const QRectF clipTwips = t.inverted().mapRect(QRectF(e->rect()));
    p.setTransform(t);
    // The selection shows while focused, and also without focus unless auswahlVerbergen_ is set.
    const bool auswahlZeigen = SelLength() > 0 && (hasFocus() || !auswahlVerbergen_);
    if (auswahlZeigen)
        zeichneAuswahl(p, SelStart(), SelStart() + SelLength());
    flow_->draw(&p, clipTwips);
    if (gitternetz_)
        zeichneGitternetz(p);
    // From here on the painter works in viewport pixels.
    p.resetTransform();
    if (steuerzeichen_)
        zeichneSteuerzeichen(p, clipTwips);
    if (hasFocus() && !sperre_) {
        const QRect c = caretRect();
        // The caret is 20 twips wide at the current scale and at least one pixel; it is hidden
        // without focus or under sperre_.
        p.fillRect(QRect(c.x(), c.y(), std::max(1, qRound(skala() * 20)), c.height()), Qt::black);
    }
}

} // namespace velto::richtext

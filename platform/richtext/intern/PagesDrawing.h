#pragma once
// A laid-out document's text drawn as Qt's document layout draws it (QTextDocumentLayout::draw
// with a clip, without selections or a cursor): paragraph by paragraph and table by table in
// the document's order, with the very painter calls Qt makes, so that a PDF comes out byte for
// byte as Qt's drawing gives it. Qt weighs every collapsed cell border against its neighbours'
// for each cell and edge as it draws a table (and again for each corner), asking the cells'
// formats and places anew each time; here a table's borders, its rows' and columns' places and
// its cells' paddings are found once per layout and every page is drawn from them.
#include <QRectF>
#include <memory>

class QPainter;
class QTextDocument;

namespace velto::richtext {

class PagesDrawing {
public:
    virtual ~PagesDrawing() = default;
    // Draws what of the document lies in `clip` (the document's own coordinates, as the painter
    // is set); false, with nothing drawn, where that clip is Qt's to draw.
    virtual bool draw(QPainter* painter, const QRectF& clip) const = 0;
};

// What drawing `doc` (laid out to its end) needs, found from its layout; nullptr where the
// document holds what only Qt draws as Qt does (lists, rules, floating frames, frames that are
// no tables, tables with a border or padding of their own, repeated header rows, dotted or
// dashed cell borders, rows whose places the layout does not tell for sure).
std::unique_ptr<PagesDrawing> pagesDrawingOf(QTextDocument* doc);

// A page Qt drew (pagesDrawnByQt), and whether pages are drawn from their layout at all.
void countPageDrawnByQt();
bool pagesFromLayout();

} // namespace velto::richtext

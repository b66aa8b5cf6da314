#pragma once
// What a user sees of a window, judged on the real widgets: the screen of a widget test made
// the size of a small laptop's, and a check that names every control that hides, cuts or
// leaves another.
//
//     int main(int argc, char** argv) {
//         velto::test::OffscreenBildschirm(1366, 768);   // before the QApplication
//         ...
//     }
//     const QStringList fehler = velto::test::Layoutfehler(fenster);   // on a shown window
//
// The check looks at every visible control of the window (labels, boxes, buttons, lists, remark
// fields, button bars; group boxes as frames): no two overlap, a control never reaches out of
// the widget that holds it (a scroll area's content may be larger than its view), a caption's
// text fits its label in the label's font, a caption never takes the clicks of a box it lies
// over, a button's text fits the button, a one-line box is as high as its text, a list with a
// few entries shows them, a remark field has no horizontal scroll bar, shows at least one
// line and a vertical scroll bar exactly when its text is longer than it; and the window fits
// the screen.
#include "platform/richtext/ui/TextControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <vector>

namespace velto::test {

// Makes the offscreen platform's one screen `breite` x `hoehe` pixels at 96 dpi. Call before
// the application object exists; the test runs offscreen whatever the environment says. The
// screen's file is this program's own, written whole before Qt reads it, and goes when the
// program ends: test programs started at once never read one another's file half-written.
inline void OffscreenBildschirm(int breite, int hoehe)
{
    static std::vector<std::unique_ptr<QTemporaryFile>> dateien;
    auto f = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("velto-bildschirm-XXXXXX.json")));
    if (f->open()) {
        f->write(QStringLiteral("{\"screens\":[{\"name\":\"Bildschirm\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                     .arg(breite)
                     .arg(hoehe)
                     .toUtf8());
        f->close();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(f->fileName()));
    dateien.push_back(std::move(f));
}

// The main function of a QtTest class whose windows are judged on an offscreen screen of
// breite x hoehe pixels.
#define VELTO_QTEST_MAIN_BILDSCHIRM(Klasse, breite, hoehe)                                                   \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        velto::test::OffscreenBildschirm(breite, hoehe);                                                     \
        QApplication app(argc, argv);                                                                        \
        Klasse t;                                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&t, argc, argv);                                                                 \
    }

namespace layout {

// A widget that only holds others: the check goes into it. Every other widget is one control,
// whose inner parts (a list's view, a field's scroll bars, a bar's buttons) belong to it.
inline bool istBehaelter(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QStackedWidget::staticMetaObject
        || m == &QScrollArea::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}

inline QString name(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty()) {
        if (auto* l = qobject_cast<const QLabel*>(w))
            n = QLatin1Char('"') + l->text().left(40) + QLatin1Char('"');
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            n = QLatin1Char('"') + b->text().left(40) + QLatin1Char('"');
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            n = QLatin1Char('"') + g->title().left(40) + QLatin1Char('"');
    }
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + n;
}

// The part of a control that is painted: a label's text where its alignment puts it, else the
// whole widget.
inline QRect gezeichnet(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->frameShape() == QFrame::NoFrame && l->pixmap().isNull()
                                                    && !Qt::mightBeRichText(l->text())) {
        const QRect c = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        return QFontMetrics(l->font()).boundingRect(c, flags, l->text()).intersected(l->rect());
    }
    return w->rect();
}

inline bool leer(const QWidget* w)
{
    auto* l = qobject_cast<const QLabel*>(w);
    return l && l->frameShape() == QFrame::NoFrame && l->text().trimmed().isEmpty() && l->pixmap().isNull();
}

// The visible controls and frames under w (w's own coordinates left to the caller).
inline void sammeln(QWidget* w, QWidget* fenster, QList<QWidget*>& controls, QList<QGroupBox*>& rahmen)
{
    for (QObject* o : w->children()) {
        auto* k = qobject_cast<QWidget*>(o);
        if (!k || k->isWindow() || !k->isVisibleTo(fenster) || qobject_cast<QMenuBar*>(k))
            continue;
        if (auto* g = qobject_cast<QGroupBox*>(k))
            rahmen << g;
        if (istBehaelter(k))
            sammeln(k, fenster, controls, rahmen);
        else
            controls << k;
    }
}

// The rectangle in which a control must lie: its parent's, or for the content of a scroll
// area none (it scrolls): a control on the page in a scroll area's view, or the page itself.
inline bool imScrollInhalt(const QWidget* w)
{
    auto istAnsicht = [](const QWidget* v) {
        auto* area = v && v->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(v->parentWidget()) : nullptr;
        return area && area->viewport() == v;
    };
    const QWidget* p = w->parentWidget();
    return p && (istAnsicht(p) || istAnsicht(p->parentWidget()));
}

// The room inside a frame below its title.
inline QRect rahmenInnen(const QGroupBox* g)
{
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect titel = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    QRect innen = g->rect();
    if (!g->title().isEmpty())
        innen.setTop(titel.bottom() + 1);
    return innen;
}

inline QRect titelRect(const QGroupBox* g)
{
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
}

// What is wrong with one control on its own.
inline QStringList eigeneFehler(QWidget* w)
{
    QStringList f;
    const QString n = name(w);
    if (auto* l = qobject_cast<QLabel*>(w); l && !leer(l)) {
        const QRect c = l->contentsRect();
        if (l->wordWrap()) {
            if (l->heightForWidth(c.width()) > c.height())
                f << n + QStringLiteral(": Text braucht %1 Pixel Höhe, hat %2").arg(l->heightForWidth(c.width())).arg(c.height());
        } else if (l->pixmap().isNull()) {
            const QSize s = l->sizeHint();
            if (s.width() > l->width() || QFontMetrics(l->font()).height() > c.height())
                f << n + QStringLiteral(": Text braucht %1x%2 Pixel, hat %3x%4")
                             .arg(s.width()).arg(QFontMetrics(l->font()).height()).arg(l->width()).arg(c.height());
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QSize s = b->sizeHint();
        if (s.width() > b->width() || QFontMetrics(b->font()).height() > b->height())
            f << n + QStringLiteral(": Beschriftung braucht %1x%2 Pixel, hat %3x%4")
                         .arg(s.width()).arg(s.height()).arg(b->width()).arg(b->height());
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const int noetig = QFontMetrics(e->font()).height();
        if (e->height() < noetig)
            f << n + QStringLiteral(": %1 Pixel hoch, der Text braucht %2").arg(e->height()).arg(noetig);
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        const int zeilen = v->model() ? v->model()->rowCount() : 0;
        const int zeigen = zeilen <= 5 ? zeilen : 3;
        if (zeigen > 0 && v->viewport()->height() < zeigen * v->sizeHintForRow(0))
            f << n + QStringLiteral(": zeigt keine %1 Einträge (%2 Pixel hoch)").arg(zeigen).arg(v->viewport()->height());
    } else if (auto* t = qobject_cast<richtext::TextControl*>(w)) {
        if (t->horizontalScrollBar()->isVisible())
            f << n + QStringLiteral(": waagrechter Rollbalken");
        if (t->viewport()->height() < QFontMetrics(t->font()).height())
            f << n + QStringLiteral(": zeigt keine Textzeile (%1 Pixel hoch)").arg(t->viewport()->height());
        // A vertical scroll bar only for a text longer than the field (with the room of 60
        // twips the control keeps above and below it).
        const int textPixel = (t->TextAusdehnung()[1] + 120) * t->logicalDpiY() / 1440;
        if (t->verticalScrollBar()->isVisible() && textPixel <= t->viewport()->height())
            f << n + QStringLiteral(": senkrechter Rollbalken bei %1 Pixel Text in %2 Pixel")
                         .arg(textPixel).arg(t->viewport()->height());
        if (!t->verticalScrollBar()->isVisible() && textPixel > t->viewport()->height() + 1)
            f << n + QStringLiteral(": %1 Pixel Text in %2 Pixel ohne Rollbalken").arg(textPixel).arg(t->viewport()->height());
    }
    return f;
}

} // namespace layout

// Everything the check finds on window `fenster` as it is shown, each finding naming its
// controls; empty when the window is fine. `bildschirm`: the room the window must fit.
inline QStringList Layoutfehler(QWidget* fenster, const QSize& bildschirm = QSize(1366, 768))
{
    using namespace layout;
    QStringList fehler;
    const QRect aussen = fenster->frameGeometry();
    if (aussen.width() > bildschirm.width() || aussen.height() > bildschirm.height())
        fehler << QStringLiteral("Fenster %1x%2 größer als der Bildschirm %3x%4")
                      .arg(aussen.width()).arg(aussen.height()).arg(bildschirm.width()).arg(bildschirm.height());
    QList<QWidget*> controls;
    QList<QGroupBox*> rahmen;
    sammeln(fenster, fenster, controls, rahmen);
    // Where a rectangle of w shows in the window: cut to every widget that holds it (a page
    // scrolled in its area shows only the part in view).
    auto imFenster = [fenster](const QWidget* w, const QRect& r) {
        QRect sichtbar(w->mapTo(fenster, r.topLeft()), r.size());
        for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
            sichtbar &= QRect(p->mapTo(fenster, QPoint(0, 0)), p->size());
        return sichtbar;
    };

    // Each control and frame inside what holds it.
    QList<QWidget*> alle = controls;
    for (QGroupBox* g : rahmen)
        alle << g;
    for (QWidget* w : alle) {
        QWidget* p = w->parentWidget();
        if (!p || imScrollInhalt(w))
            continue;
        if (!p->rect().contains(w->geometry()))
            fehler << name(w) + QStringLiteral(" ragt aus %1 (%2,%3 %4x%5 in %6x%7)")
                                    .arg(name(p)).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                                    .arg(p->width()).arg(p->height());
    }
    for (QWidget* w : controls)
        fehler << eigeneFehler(w);

    // No two controls overlap where they are painted.
    QList<QPair<QWidget*, QRect>> flaechen;
    for (QWidget* w : controls)
        if (!leer(w))
            flaechen << qMakePair(w, imFenster(w, gezeichnet(w)));
    for (int i = 0; i < flaechen.size(); ++i)
        for (int j = i + 1; j < flaechen.size(); ++j) {
            const QRect s = flaechen[i].second.intersected(flaechen[j].second);
            if (!s.isEmpty())
                fehler << name(flaechen[i].first) + QStringLiteral(" überdeckt ") + name(flaechen[j].first)
                        + QStringLiteral(" (%1x%2 Pixel)").arg(s.width()).arg(s.height());
        }
    // A caption that lies over a box, button or field lets the clicks through to it.
    for (QWidget* w : controls) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || l->testAttribute(Qt::WA_TransparentForMouseEvents) || !l->parentWidget())
            continue;
        const QObjectList& geschwister = l->parentWidget()->children();
        for (QWidget* z : controls) {
            if (z->parentWidget() != l->parentWidget() || geschwister.indexOf(z) > geschwister.indexOf(l)
                || !(qobject_cast<QLineEdit*>(z) || qobject_cast<QAbstractButton*>(z)
                     || qobject_cast<QAbstractScrollArea*>(z)))
                continue;
            if (l->geometry().intersects(z->geometry()))
                fehler << name(l) + QStringLiteral(" nimmt ") + name(z) + QStringLiteral(" die Mausklicks");
        }
    }
    // A frame holds a control wholly below its title or not at all; its title is covered by none.
    for (QGroupBox* g : rahmen) {
        const QRect innen = imFenster(g, rahmenInnen(g));
        const QRect ganz = imFenster(g, g->rect());
        const QRect titel = imFenster(g, titelRect(g));
        for (const auto& [w, r] : flaechen) {
            if (g->isAncestorOf(w) ? !innen.contains(r) : (ganz.intersects(r) && !innen.contains(r)))
                fehler << name(w) + QStringLiteral(" liegt halb in ") + name(g);
            else if (!g->title().isEmpty() && titel.intersects(r))
                fehler << name(w) + QStringLiteral(" überdeckt den Titel von ") + name(g);
        }
    }
    return fehler;
}

} // namespace velto::test

/*
 * Scans a key string for names in braces and turns each "{TAB}" into a deferred focus move. The
 * move runs from the event loop, takes whichever widget has the focus at that moment and passes
 * the focus to the next tab stop that nextTabWidget finds.
 */
#include "records/ui/SendeTasten.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velto {

namespace {

// The next widget after w in its window's tab order that takes focus by Tab.
QWidget* nextTabWidget(QWidget* w)
{
    QWidget* window = w->window();
    QWidget* next = w->nextInFocusChain();
    // The walk stops when the chain comes back to w, so a window with no other tab stop gives null
    // and the focus stays where it is.
    while (next && next != w) {
        if (next->window() == window && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy())
            return next;
        next = next->nextInFocusChain();
    }
    return nullptr;
}

void postFocusMove()
{
    QTimer::singleShot(0, qApp, [] {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return;
        if (QWidget* next = nextTabWidget(w))
            next->setFocus(Qt::TabFocusReason);
    });
}

} // namespace

void SendeTasten(const QString& keys)
{
    qsizetype i = 0;
    while (i < keys.size()) {
        if (keys.at(i) == QLatin1Char('{')) {
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 1);
            // An unclosed brace ends the scan, and no name after it is read.
            if (close < 0)
                return;
            const QString name = keys.mid(i + 1, close - i - 1);
            if (name.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
                postFocusMove();
            i = close + 1;
        } else {
            ++i;
        }
    }
}

} // namespace velto

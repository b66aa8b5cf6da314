#pragma once
// Helpers of the window tests: acting inside a modal window once it is shown.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace velto::test {

// Runs f on the modal window of type W as soon as it is the active modal window (checked
// from the event loop that its exec runs). When f leaves the window open (a failed check
// returns early), the window is rejected so that the test does not hang.
template <class W>
void imDialog(std::function<void(W*)> f, int versuche = 200)
{
    QTimer::singleShot(versuche == 200 ? 0 : 10, [f, versuche] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            (void)QTest::qWaitForWindowActive(w);
            f(w);
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && QApplication::activeModalWidget() == d)
                QTimer::singleShot(0, d, [d] {
                    if (d->isVisible())
                        d->reject();
                });
            return;
        }
        if (versuche > 0)
            imDialog<W>(f, versuche - 1);
    });
}

} // namespace velto::test

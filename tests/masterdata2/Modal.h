#pragma once
// Acting inside a modal window (a pick list) once its exec has shown it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace velto::test {

// Runs f on the modal window of type W as soon as it is the active modal window.
template <class W>
void wennModal(std::function<void(W*)> f, int versuche = 200)
{
    QTimer::singleShot(versuche == 200 ? 0 : 10, [f, versuche] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            f(w);
            return;
        }
        if (versuche > 0)
            wennModal<W>(f, versuche - 1);
    });
}

} // namespace velto::test

#pragma once
// Acting inside a modal window that the code under test opens with exec(): the one helper of
// all window tests.
//
//     imDialog<KlLstZ>([&](KlLstZ* box) { ...; box->OK->click(); });
//     KlLstZ::Zeigen(g, ...);   // runs the window's exec; the lambda acts inside it
//
// Arm it before the call that opens the window (or, for a window that a window opens, inside
// the outer lambda before the click that opens it). It watches from the event loop that the
// window's exec runs and then:
// - runs f once on the first active modal window of type W;
// - closes that window when f leaves it open (a failed check returns from f early), so a test
//   never waits on an exec that nobody ends;
// - fails the test when no such window comes up within the waiting time, and closes whatever
//   other modal window is up instead (a message box nobody expected) so the test goes on;
// - fails the test, too, when the test function ends without the window having come up: the
//   watcher then reports at the next event loop of a later test, or at the end of the run.
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace velto::test {

namespace modal {

// How long a window may take to come up once the watcher is armed, unless told otherwise.
inline constexpr int kWartezeitMs = 20000;

struct Erwartung {
    QByteArray typ;          // the class name of the window waited for
    QByteArray testfunktion; // the test function that armed the watcher
    QElapsedTimer seit;
    int wartezeitMs = kWartezeitMs;
    bool erledigt = false;   // came up, or its failure was reported
};

// Every watcher of the run; at the end of the run one still waiting fails the executable (the
// test functions have ended by then, so a message and the exit code are what is left).
struct Register {
    std::vector<std::shared_ptr<Erwartung>> erwartungen;
    ~Register()
    {
        bool offen = false;
        for (const auto& e : erwartungen) {
            if (e->erledigt)
                continue;
            std::fprintf(stderr, "FAIL: the modal window %s that %s waited for never came up\n", e->typ.constData(),
                         e->testfunktion.constData());
            offen = true;
        }
        if (offen)
            std::_Exit(1);
    }
};

inline Register& register_()
{
    static Register r;
    return r;
}

inline QByteArray aktuelleTestfunktion()
{
    const char* f = QTest::currentTestFunction();
    return f ? QByteArray(f) : QByteArray();
}

// Ends a modal window: a dialog is rejected, another window closed.
inline void schliessen(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else if (w)
        w->close();
}

inline void fehlschlag(const Erwartung& e, const char* grund)
{
    const QByteArray text = "modal window " + e.typ + " " + grund
        + (e.testfunktion == aktuelleTestfunktion() ? QByteArray() : " (armed in " + e.testfunktion + ")");
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

template <class W>
void warte(std::shared_ptr<Erwartung> e, std::function<void(W*)> f, int abstandMs)
{
    QTimer::singleShot(abstandMs, [e, f] {
        if (e->erledigt)
            return;
        if (aktuelleTestfunktion() != e->testfunktion) {
            e->erledigt = true;
            fehlschlag(*e, "never came up before its test function ended");
            return;
        }
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            e->erledigt = true;
            const QPointer<QWidget> fenster(w);
            (void)QTest::qWaitForWindowActive(w); // keys and focus go where a user's would
            if (!fenster)
                return;
            f(w);
            // Left open by f: closed once f's own events are through. Only a window still up
            // right after f: a window that f closed may be shown again by the next call (many
            // stay loaded), and that showing belongs to the next watcher.
            if (fenster && fenster->isVisible() && QApplication::activeModalWidget() == fenster)
                QTimer::singleShot(0, [fenster] {
                    if (fenster && fenster->isVisible() && QApplication::activeModalWidget() == fenster)
                        schliessen(fenster);
                });
            return;
        }
        if (e->seit.elapsed() > e->wartezeitMs) {
            e->erledigt = true;
            fehlschlag(*e, "did not come up in time");
            if (QWidget* anderes = QApplication::activeModalWidget())
                schliessen(anderes);
            return;
        }
        warte<W>(e, f, 10);
    });
}

} // namespace modal

// Runs f on the modal window of type W that the code under test brings up next (see above).
// Answers the watcher: a test for which no window may be the right outcome hands it to
// abbestellen once the code under test has returned.
template <class W>
std::shared_ptr<modal::Erwartung> imDialog(std::function<void(W*)> f, int wartezeitMs = modal::kWartezeitMs)
{
    auto e = std::make_shared<modal::Erwartung>();
    e->typ = W::staticMetaObject.className();
    e->testfunktion = modal::aktuelleTestfunktion();
    e->wartezeitMs = wartezeitMs;
    e->seit.start();
    auto& erwartungen = modal::register_().erwartungen;
    std::erase_if(erwartungen, [](const auto& x) { return x->erledigt; });
    erwartungen.push_back(e);
    modal::warte<W>(e, std::move(f), 0);
    return e;
}

// Calls off a watcher whose window has not come up: it neither fails later nor acts on a
// window of the same type that a later call brings up.
inline void abbestellen(const std::shared_ptr<modal::Erwartung>& e) { e->erledigt = true; }

} // namespace velto::test

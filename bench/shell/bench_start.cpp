// The program's start on the large data set (2,000 pupils in 80 classes, 10,000 text modules,
// 10,000 hyphenation words): the main window's load as the program runs it, from the start
// to the password prompt coming up, and to the main window ready for commands (the choice of
// the data folder and the password answered at once, as a user quick at the keys would).
// The program's services are set up once before, as the start does before its main window.
#include "bench/common/BenchAnwendung.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "bench/common/GrosserDatensatz.h"
#include "editor/EditorZustand.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/QtLinePrinter.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Stapeldruck.h"
#include "shell/ui/FrmKlAuswahl.h"
#include "shell/ui/Pwort.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace velto;

namespace {

QApplication& anwendung()
{
    static QApplication* app = &velto::bench::benchAnwendung<QApplication>("bench_start");
    return *app;
}

// Answers the start's windows as they come up and notes when the password prompt showed.
class Antworten : public QObject {
public:
    QElapsedTimer uhr;
    qint64 passwortMs = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        if (auto* p = qobject_cast<Pwort*>(o)) {
            if (passwortMs < 0)
                passwortMs = uhr.elapsed();
            QPointer<Pwort> w(p);
            QTimer::singleShot(0, p, [w] {
                if (!w)
                    return;
                w->Text1->setText(QStringLiteral("demo"));
                w->Befehl1->click();
            });
        } else if (auto* a = qobject_cast<frmKlAuswahl*>(o)) {
            QPointer<frmKlAuswahl> w(a);
            QTimer::singleShot(0, a, [w] {
                if (w)
                    w->cmdOK->click();
            });
        }
        return false;
    }
};

struct Programmordner {
    QTemporaryDir tmp;
    QString prg;
    bool ok = false;
    Programmordner()
    {
        prg = tmp.path() + QStringLiteral("/prg/");
        const QString daten = prg + QStringLiteral("Daten_J26_5a/");
        ok = QDir().mkpath(daten) && bench::GrosserDatensatzSchreiben(daten, prg)
            && TclasszSchreiben(prg, daten, QString());
    }
};

void BM_StartGrosserDatensatz(benchmark::State& state)
{
    anwendung();
    static Programmordner ordner;
    if (!ordner.ok) {
        state.SkipWithError("no data set");
        return;
    }
    // As the program sets them up; the scripted boxes below answer whatever a box would ask.
    setStandardDialogs(&qtDialogs);
    setSystemPrinter(&systemPrinter);
    ScriptedDialogsGuard dialoge;
    {
        VlGlobal dienste;
        ProgrammDiensteEinrichten(dienste);
    }
    Antworten antworten;
    qApp->installEventFilter(&antworten);
    double passwortSumme = 0;
    for (auto _ : state) {
        VlGlobal g;
        g.zustand<EditorZustand>();
        g.zustand<Stapeldruck>();
        g.zustand<BausteinWahl>();
        antworten.passwortMs = -1;
        antworten.uhr.start();
        MDIZeugn w(g);
        const bool geladen = w.starten(ordner.prg, {});
        QApplication::processEvents();
        const double ms = double(antworten.uhr.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        if (!geladen || antworten.passwortMs < 0) {
            state.SkipWithError("the start did not reach the main window");
            break;
        }
        passwortSumme += double(antworten.passwortMs);
        if (QAction* ende = w.menuEintrag(QStringLiteral("menuDateiEnde")))
            ende->trigger();
    }
    qApp->removeEventFilter(&antworten);
    state.counters["ms_bis_Passwort"] = benchmark::Counter(passwortSumme, benchmark::Counter::kAvgIterations);
    state.SetLabel("time: to the main window; ms_bis_Passwort: to the password prompt");
}
BENCHMARK(BM_StartGrosserDatensatz)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

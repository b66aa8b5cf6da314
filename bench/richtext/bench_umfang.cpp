// The length bound on texts a data folder may hold: one unbroken word of 20,000 characters,
// 300,000 characters and 1 MB, a file of 5 MB (one unbroken word, and remark sentences),
// tables of 5,000 and 20,000 rows, square tables of 400 x 400 and 1,000 x 1,000 cells, a table
// of 60 x 60 cells holding 100 paragraphs each, 300,000 paragraphs of a tiny font, and, just
// within the bounds, a table of 3,990 rows of three cells; documents of 24,000, 30,400 and 40,000
// one-word paragraphs, around the 475 pages of the bound. Each must be laid out or refused
// before the user waits long; the label says which it was. The same for the PDF output of
// documents the program makes, which are laid out without an estimate first: 40,000 lines,
// 60,000 lines at 1 pt, 11,000 cells in a table's cell, and table rows spanning many pages.
#include "bench/common/BenchAnwendung.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

#include <algorithm>

using namespace velto::richtext;

namespace {

void ensureApplication()
{
    static QGuiApplication* app = &velto::bench::benchAnwendung<QGuiApplication>("bench_umfang");
    (void)app;
}

QByteArray rtfMitText(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "}";
}

QByteArray wort(int bytes)
{
    return rtfMitText(QByteArray(bytes, 'x'));
}

QByteArray saetze(int bytes)
{
    const QByteArray satz = "Er arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";
    QByteArray t;
    while (t.size() < bytes)
        t += satz + (t.size() % 4000 < int(satz.size()) ? "\\par " : "");
    return rtfMitText(t);
}

QByteArray tabelle(int zeilen)
{
    QByteArray t = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int r = 0; r < zeilen; ++r)
        t += "\\trowd\\cellx3000\\cellx6000\\cellx9000 \\intbl Fach " + QByteArray::number(r)
            + "\\cell gut\\cell 2\\cell\\row ";
    return t + "\\pard}";
}

// A table of `zeilen` rows of `spalten` cells, each cell holding `inhalt` (400 x 400 cells of
// one digit: 2.7 MB, 1,000 x 1,000: 16 MB).
QByteArray gitter(int zeilen, int spalten, const QByteArray& inhalt)
{
    QByteArray zeile = "\\trowd";
    for (int c = 1; c <= spalten; ++c)
        zeile += "\\cellx" + QByteArray::number(c * std::max(20, 9000 / spalten));
    zeile += " \\intbl";
    for (int c = 0; c < spalten; ++c)
        zeile += " " + inhalt + "\\cell";
    zeile += "\\row ";
    QByteArray t = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    t.reserve(t.size() + zeile.size() * zeilen + 8);
    for (int r = 0; r < zeilen; ++r)
        t += zeile;
    return t + "\\pard}";
}

void laden(benchmark::State& state, const QByteArray& rtf)
{
    ensureApplication();
    QString was;
    int seiten = 0;
    for (auto _ : state) {
        Document doc;
        doc.setRandLinks(1134);
        doc.setRandRechts(1134);
        const Result r = ladeRtf(doc, rtf);
        seiten = r ? doc.SeitenZahl() : 0;
        was = r ? QStringLiteral("laid out") : (r.sizeBound ? QStringLiteral("refused") : r.error);
    }
    state.counters["pages"] = seiten;
    state.SetLabel(was.toStdString());
}

void a4(Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
}

// `count` paragraphs of one word in Times 12 pt, on A4 with margins of 2 cm.
void wortAbsaetze(benchmark::State& state, int count)
{
    ensureApplication();
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs24 ";
    for (int i = 0; i < count; ++i)
        rtf += "Wort\\par\n";
    rtf += '}';
    QString was;
    int seiten = 0;
    for (auto _ : state) {
        Document doc;
        a4(doc);
        const Result r = ladeRtf(doc, rtf);
        seiten = r ? doc.SeitenZahl() : 0;
        was = r ? QStringLiteral("laid out") : QStringLiteral("refused");
    }
    state.counters["pages"] = seiten;
    state.SetLabel(was.toStdString());
}

// A document the program made, filled by `fuellen`, written as PDF.
void alsPdf(benchmark::State& state, const std::function<void(Document&)>& fuellen)
{
    ensureApplication();
    QTemporaryDir dir;
    QString was;
    for (auto _ : state) {
        state.PauseTiming();
        Document doc;
        a4(doc);
        fuellen(doc);
        state.ResumeTiming();
        const Result r = speicherePdf(doc, dir.filePath(QStringLiteral("aus.pdf")));
        was = r ? QStringLiteral("written") : QStringLiteral("refused: ") + r.error.left(40);
    }
    state.SetLabel(was.toStdString());
}

// `zeilen` lines of one character in a table of `reihen` rows of one cell.
void zeilenInReihen(Document& d, int zeilen, int reihen)
{
    TextFlow& t = d.body();
    t.setText(QStringLiteral("Liste\n"));
    const int tabelle = t.insertTable(t.length(), reihen, 1, 9000);
    for (int r = 1; r <= reihen; ++r)
        t.setCellText(tabelle, r, 1, QStringLiteral("x\n").repeated(zeilen / reihen));
}

void BM_WortAbsaetze24000(benchmark::State& s) { wortAbsaetze(s, 24000); }
void BM_WortAbsaetze30400(benchmark::State& s) { wortAbsaetze(s, 30400); }
void BM_WortAbsaetze40000(benchmark::State& s) { wortAbsaetze(s, 40000); }
void BM_Pdf40000Zeilen(benchmark::State& s)
{
    alsPdf(s, [](Document& d) { d.body().setText(QStringLiteral("Zeile\n").repeated(40000)); });
}
void BM_Pdf60000ZeilenIn1pt(benchmark::State& s)
{
    alsPdf(s, [](Document& d) {
        d.body().setText(QStringLiteral("x\n").repeated(60000));
        CharAttributes winzig;
        winzig.pointSize = 1;
        d.body().setCharAttributes(0, d.body().length(), winzig);
    });
}
void BM_Pdf11000ZellenInEinerZelle(benchmark::State& s)
{
    alsPdf(s, [](Document& d) {
        TextFlow& t = d.body();
        const int aussen = t.insertTable(0, 1, 1, 9000);
        t.insertTable(t.cellStart(aussen, 1, 1) - 1, 200, 55, 8000);
    });
}
void BM_PdfZelleVon8000Zeilen(benchmark::State& s) { alsPdf(s, [](Document& d) { zeilenInReihen(d, 8000, 1); }); }
void BM_PdfZelleVon24000Zeilen(benchmark::State& s) { alsPdf(s, [](Document& d) { zeilenInReihen(d, 24000, 1); }); }
void BM_Pdf24000ZeilenIn100Reihen(benchmark::State& s) { alsPdf(s, [](Document& d) { zeilenInReihen(d, 24000, 100); }); }

void BM_UngebrochenesWort1MB(benchmark::State& s) { laden(s, wort(1'000'000)); }
void BM_UngebrochenesWort20k(benchmark::State& s) { laden(s, wort(20'000)); }
void BM_UngebrochenesWort300k(benchmark::State& s) { laden(s, wort(300'000)); }
void BM_UngebrochenesWort5MB(benchmark::State& s) { laden(s, wort(5'000'000)); }
void BM_Saetze5MB(benchmark::State& s) { laden(s, saetze(5'000'000)); }
void BM_Tabelle20000Zeilen(benchmark::State& s) { laden(s, tabelle(20000)); }
void BM_Tabelle5000Zeilen(benchmark::State& s) { laden(s, tabelle(5000)); }
void BM_Tabelle400x400(benchmark::State& s) { laden(s, gitter(400, 400, "7")); }
void BM_Tabelle1000x1000(benchmark::State& s) { laden(s, gitter(1000, 1000, "7")); }
void BM_Tabelle60x60Absaetze(benchmark::State& s) { laden(s, gitter(60, 60, QByteArray("x\\par ").repeated(100) + "x")); }
void BM_Tabelle3990x3(benchmark::State& s) { laden(s, gitter(3990, 3, "Fach")); }
void BM_KleineAbsaetze300k(benchmark::State& s) { laden(s, rtfMitText("\\fs2 " + QByteArray("x\\par ").repeated(300'000))); }
BENCHMARK(BM_UngebrochenesWort20k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UngebrochenesWort300k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UngebrochenesWort1MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UngebrochenesWort5MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Saetze5MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tabelle5000Zeilen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tabelle20000Zeilen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tabelle400x400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Tabelle1000x1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Tabelle60x60Absaetze)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KleineAbsaetze300k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Tabelle3990x3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WortAbsaetze24000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WortAbsaetze30400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WortAbsaetze40000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdf40000Zeilen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Pdf60000ZeilenIn1pt)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Pdf11000ZellenInEinerZelle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdfZelleVon8000Zeilen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdfZelleVon24000Zeilen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Pdf24000ZeilenIn100Reihen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

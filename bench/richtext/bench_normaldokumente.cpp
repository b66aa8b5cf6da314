// Documents as the program meets them every day, each read from RTF (with its stored page
// where it has one), its pages counted and written as PDF: a report-card template, a filled
// card, 30 pages of remarks under headings kept with the next paragraph, a list of 30 pages
// whose lines are each kept together, grade tables (grades plain, and with a sign: "3-"), and
// a pupil's remark file (plain, and one holding a table, its text plain and with a dash) as the
// entry window's remark field loads and measures it. Every benchmark runs a fixed number of
// rounds, so that callgrind counts the same work in any build; the rounds run in
// normalerDurchlauf:
//   valgrind --tool=callgrind --toggle-collect='*normalerDurchlauf*' \
//       build/bench/bench_normaldokumente --benchmark_filter=BM_DreissigSeiten
// and the total it collects, divided by the rounds, is one document.
#include "bench/common/BenchAnwendung.h"
#include "bench/richtext/Beispielkarte.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Units.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace velto::richtext;

namespace {

constexpr int Runden = 10;

void ensureApplication()
{
    static QGuiApplication* app = [] {
        auto* a = &velto::bench::benchAnwendung<QGuiApplication>("bench_normaldokumente");
        setUpFonts();
        return a;
    }();
    (void)app;
}

const QString Satz = QString::fromUtf8(
    "Kim arbeitete im Unterricht aufmerksam und konzentriert mit, ihre Beiträge waren häufig "
    "weiterführend und zeugten von gutem Verständnis. ");

// RTF of a document that keeps its page, as the program saves it.
QByteArray mitSeite(Document& doc)
{
    const int werte[] = {doc.PapierBreite(), doc.PapierHoehe(), doc.RandLinks(), doc.RandOben(), doc.RandRechts(), doc.RandUnten()};
    for (int i = 0; i < 6; ++i)
        doc.setDokumentAttribut(i, werte[i]);
    return rtfOf(doc);
}

// A card as the renderer fills it (Beispielkarte.h), with its page.
QByteArray karte()
{
    Document doc;
    velto::bench::karteFuellen(doc, 1);
    return mitSeite(doc);
}

// 30 pages: a bold heading kept with the next paragraph, then five paragraphs of remarks,
// some 50 times; header and footer.
QByteArray dreissigSeiten()
{
    Document doc;
    velto::bench::kartenSeite(doc);
    doc.setKopfFussArten(kopffuss::Kopf | kopffuss::Fuss);
    doc.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("Bemerkungen der Klasse 4a"));
    doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Grundschule Musterstadt"));
    TextFlow& t = doc.body();
    QString text;
    for (int k = 1; k <= 52; ++k) {
        text += QStringLiteral("Schülerin %1\n").arg(k);
        for (int a = 0; a < 5; ++a)
            text += Satz.repeated(2 + (k + a) % 3) + QStringLiteral("\n");
    }
    t.setText(text);
    ParaAttributes ueberschrift;
    ueberschrift.keepWithNext = true;
    ueberschrift.spaceBefore = 240;
    CharAttributes fett;
    fett.bold = true;
    for (int at = t.find(QStringLiteral("Schülerin "), 0, false); at >= 0;
         at = t.find(QStringLiteral("Schülerin "), at + 1, false)) {
        t.setParaAttributes(at, 1, ueberschrift);
        t.setCharAttributes(at, 12, fett);
    }
    return mitSeite(doc);
}

// A list of 30 pages whose lines are each kept together, as some word processors set every
// paragraph: nothing moves, yet every paragraph is one the pages may move.
QByteArray liste()
{
    Document doc;
    velto::bench::kartenSeite(doc);
    TextFlow& t = doc.body();
    QString text;
    for (int i = 1; i <= 1500; ++i)
        text += QStringLiteral("%1. Name%1, Kim: Deutsch 2, Mathematik 3, Englisch 2\n").arg(i);
    t.setText(text);
    ParaAttributes zusammen;
    zusammen.keepTogether = true;
    t.setParaAttributes(0, t.length(), zusammen);
    return mitSeite(doc);
}

// Grade tables: six classes of 30 pupils, four columns, each under its heading; zeichen after
// every grade ("3-").
QByteArray tabellen(const QString& zeichen = {})
{
    Document doc;
    velto::bench::kartenSeite(doc);
    TextFlow& t = doc.body();
    for (int k = 1; k <= 6; ++k) {
        t.replaceRange(t.length(), 0, QStringLiteral("Klasse %1a\n").arg(k));
        const int tabelle = t.insertTable(t.length(), 30, 4, 9638);
        for (int r = 1; r <= 30; ++r) {
            t.setCellText(tabelle, r, 1, QStringLiteral("Name%1, Kim").arg(r));
            t.setCellText(tabelle, r, 2, QStringLiteral("Deutsch"));
            t.setCellText(tabelle, r, 3, QString::number(1 + (r + k) % 6) + zeichen);
            t.setCellText(tabelle, r, 4, QStringLiteral("mündlich und schriftlich"));
        }
        t.replaceRange(t.length(), 0, QStringLiteral("\n"));
    }
    return mitSeite(doc);
}

// A pupil's remark: some 1,500 characters in two paragraphs, as the entry window saves it.
QByteArray bemerkung()
{
    Document doc;
    doc.body().setText(Satz.repeated(6) + QStringLiteral("\n") + Satz.repeated(4));
    return rtfOf(doc);
}

// A remark holding a table of 25 rows of two lines each (a subject beside two lines of text),
// as a teacher pastes it from a word processor: in the remark field's low page most rows cross
// a page and go to the next one whole. zusatz after each row's first line (" -").
QByteArray bemerkungMitTabelle(const QString& zusatz = {})
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(Satz + QStringLiteral("\n"));
    const int tabelle = t.insertTable(t.length(), 25, 2, 9000);
    for (int r = 1; r <= 25; ++r) {
        t.setCellText(tabelle, r, 1, QStringLiteral("Fach %1").arg(r));
        t.setCellText(tabelle, r, 2, QStringLiteral("arbeitete aufmerksam mit") + zusatz + QStringLiteral("\nund half anderen"));
    }
    // With some space after each line a row is no whole part of the field's height: rows fall
    // across its page ends.
    ParaAttributes abstand;
    abstand.spaceAfter = 90;
    const int anfang = t.cellStart(tabelle, 1, 1) - 1;
    t.setParaAttributes(anfang, t.length() - anfang, abstand);
    return rtfOf(doc);
}

QByteArray vorlage()
{
    QFile f(QString::fromUtf8(VELTO_BIN_DIR) + QStringLiteral("/Zeugnisse/JZGYMNEU.rtf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One document, read at its stored page, its pages counted and written as PDF; false on a
// failure.
bool alsPdf(const QByteArray& rtf)
{
    Document d;
    if (!ladeRtf(d, rtf, -1, {}, PageGeometry::Stored))
        return false;
    benchmark::DoNotOptimize(d.SeitenZahl());
    return !pdfOf(d).isEmpty();
}

// A remark file in the remark field of an entry window: 16 cm wide, the field's height as its
// page; its height measured as the field's space check does.
bool alsBemerkung(const QByteArray& rtf)
{
    Document d;
    d.setPapierBreite(16 * TwipsPerCm);
    d.setPapierHoehe(4 * TwipsPerCm);
    if (!ladeRtf(d, rtf))
        return false;
    benchmark::DoNotOptimize(d.body().TextAusdehnung());
    return true;
}

} // namespace

// Outside the anonymous namespace, so that callgrind's toggle finds it by name.
bool normalerDurchlauf(const QByteArray& rtf, bool bemerkungsfeld)
{
    bool ok = true;
    for (int i = 0; i < Runden; ++i)
        ok = (bemerkungsfeld ? alsBemerkung(rtf) : alsPdf(rtf)) && ok;
    return ok;
}

namespace {

void messen(benchmark::State& state, const QByteArray& rtf, bool bemerkungsfeld = false)
{
    if (rtf.isEmpty()) {
        state.SkipWithError("no document");
        return;
    }
    // Once before, so that what a process prepares once (fonts, the PDF's faces) is not counted.
    if (!(bemerkungsfeld ? alsBemerkung(rtf) : alsPdf(rtf))) {
        state.SkipWithError("refused");
        return;
    }
    for (auto _ : state) {
        if (!normalerDurchlauf(rtf, bemerkungsfeld))
            state.SkipWithError("refused");
    }
    state.counters["Runden"] = Runden;
    Document d;
    if (!bemerkungsfeld && ladeRtf(d, rtf, -1, {}, PageGeometry::Stored))
        state.counters["Seiten"] = d.SeitenZahl();
}

void BM_Vorlage(benchmark::State& s) { ensureApplication(); messen(s, vorlage()); }
void BM_Karte(benchmark::State& s) { ensureApplication(); messen(s, karte()); }
void BM_DreissigSeiten(benchmark::State& s) { ensureApplication(); messen(s, dreissigSeiten()); }
void BM_ListeZusammengehalten(benchmark::State& s) { ensureApplication(); messen(s, liste()); }
void BM_Tabellen(benchmark::State& s) { ensureApplication(); messen(s, tabellen()); }
void BM_TabellenNotenMitZeichen(benchmark::State& s) { ensureApplication(); messen(s, tabellen(QStringLiteral("-"))); }
void BM_Bemerkungsdatei(benchmark::State& s) { ensureApplication(); messen(s, bemerkung(), true); }
void BM_BemerkungMitTabelle(benchmark::State& s) { ensureApplication(); messen(s, bemerkungMitTabelle(), true); }
void BM_BemerkungMitTabelleStrich(benchmark::State& s)
{
    ensureApplication();
    messen(s, bemerkungMitTabelle(QStringLiteral(" -")), true);
}
BENCHMARK(BM_Vorlage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Karte)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DreissigSeiten)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ListeZusammengehalten)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Tabellen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TabellenNotenMitZeichen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bemerkungsdatei)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BemerkungMitTabelle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BemerkungMitTabelleStrich)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// What a user waits for in rich text: reading, laying out and writing a long document,
// measuring a remark field on every keystroke, and a report card as PDF.
#include "bench/common/BenchAnwendung.h"
#include "bench/richtext/Beispielkarte.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Units.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace velto::richtext;

namespace {

// The function-local static makes the application object be obtained only on the first call, so
// every benchmark in the file shares one application however many of them run; each benchmark
// calls this before touching a Document.
void ensureApplication()
{
    static QGuiApplication* app = &velto::bench::benchAnwendung<QGuiApplication>("bench_richtext");
    (void)app;
}

// Shared by fiftyPages and remark1500, so the long document and the remark field hold the same
// kind of text.
const QString Sentence = QStringLiteral(
    "Die Schülerin arbeitete im Unterricht aufmerksam und konzentriert mit, ihre Beiträge waren häufig "
    "weiterführend und zeugten von gutem Verständnis. ");

// About 50 pages: paragraphs of remark text with some bold words, a field per page and a
// grade table every ten pages, with header and footer.
QByteArray fiftyPages()
{
    // The lambda runs only on the first call, so the document is built and turned into RTF once
    // per process, and every benchmark reads the same bytes.
    static const QByteArray rtf = [] {
        Document doc;
        velto::bench::kartenSeite(doc);
        doc.setKopfFussArten(kopffuss::Kopf | kopffuss::Fuss);
        doc.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("Klassenbemerkungen 4a"));
        doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Seite"));
        TextFlow& t = doc.body();
        QString text;
        // 420 paragraphs, each made of three sentences and ended by a newline.
        for (int i = 0; i < 420; ++i)
            text += Sentence + Sentence + Sentence + QStringLiteral("\n");
        t.setText(text);
        CharAttributes bold;
        bold.bold = true;
        // Every 4,000 characters the first 12 are made bold and a field is placed 20 characters
        // further on; t.length() is read again on each pass.
        for (int at = 0; at < t.length(); at += 4000) {
            t.setCharAttributes(at, 12, bold);
            t.FeldEinfuegen(at + 20, 0, QStringLiteral("NameVorname"));
        }
        for (int k = 0; k < 5; ++k) {
            // The table is put just after the first newline found from k * 55000, so the five
            // tables sit roughly 55,000 characters apart.
            const int at = t.find(QStringLiteral("\n"), k * 55000, false) + 1;
            const int table = t.insertTable(at, 6, 3, 9000);
            // Rows are addressed from 1, so r runs over all six rows and fills the first cell of
            // each.
            for (int r = 1; r <= 6; ++r)
                t.setCellText(table, r, 1, QStringLiteral("Fach %1").arg(r));
        }
        return rtfOf(doc);
    }();
    return rtf;
}

void BM_Read50Pages(benchmark::State& state)
{
    ensureApplication();
    // The RTF is made outside the loop, so only the read itself is timed.
    const QByteArray rtf = fiftyPages();
    for (auto _ : state) {
        // A fresh document with the card's page setup on each pass, so every load starts from an
        // empty document.
        Document doc;
        velto::bench::kartenSeite(doc);
        benchmark::DoNotOptimize(ladeRtf(doc, rtf).ok);
    }
    // Bytes processed are the RTF size times the iterations, which lets the results be reported as
    // throughput.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_Read50Pages)->Unit(benchmark::kMillisecond);

void BM_Layout50Pages(benchmark::State& state)
{
    ensureApplication();
    const QByteArray rtf = fiftyPages();
    int pages = 0;
    for (auto _ : state) {
        // Loading is paused out of the timing, so only the TextAusdehnung and SeitenZahl calls
        // count.
        state.PauseTiming();
        Document doc;
        velto::bench::kartenSeite(doc);
        ladeRtf(doc, rtf);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.body().TextAusdehnung());
        pages = doc.SeitenZahl();
    }
    // The counter holds the page count from the last iteration.
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Layout50Pages)->Unit(benchmark::kMillisecond);

void BM_Write50Pages(benchmark::State& state)
{
    ensureApplication();
    // Loaded once before the loop, so each iteration writes the same document.
    Document doc;
    velto::bench::kartenSeite(doc);
    ladeRtf(doc, fiftyPages());
    for (auto _ : state)
        benchmark::DoNotOptimize(rtfOf(doc));
}
BENCHMARK(BM_Write50Pages)->Unit(benchmark::kMillisecond);

void BM_ReadLayoutWrite50Pages(benchmark::State& state)
{
    ensureApplication();
    const QByteArray rtf = fiftyPages();
    int pages = 0;
    // Read, page count and write are all timed together, without pausing, as one round trip.
    for (auto _ : state) {
        Document doc;
        velto::bench::kartenSeite(doc);
        ladeRtf(doc, rtf);
        pages = doc.SeitenZahl();
        benchmark::DoNotOptimize(rtfOf(doc));
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReadLayoutWrite50Pages)->Unit(benchmark::kMillisecond);

QString remark1500()
{
    // Sentences are appended until there are at least 1,500 characters, then the text is cut to
    // exactly 1,500.
    QString s;
    while (s.size() < 1500)
        s += Sentence;
    s.truncate(1500);
    return s;
}

// A remark field of 16 cm measured after each keystroke.
void BM_RemarkHeightAfterKeystroke(benchmark::State& state)
{
    ensureApplication();
    Document doc;
    doc.setPapierBreite(16 * TwipsPerCm);
    doc.body().setText(remark1500());
    (void)doc.body().TextAusdehnung();
    // One iteration is two keystrokes: a letter typed and deleted again, each measured.
    for (auto _ : state) {
        // Position 700 lies near the middle of the 1,500 characters.
        doc.body().replaceRange(700, 0, QStringLiteral("x"));
        benchmark::DoNotOptimize(doc.body().TextAusdehnung()[1]);
        // Deleting the typed letter restores the text, so every iteration starts from the same
        // state.
        doc.body().replaceRange(700, 1, QString());
        benchmark::DoNotOptimize(doc.body().TextAusdehnung()[1]);
    }
    // Two items per iteration, matching the two measured keystrokes.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RemarkHeightAfterKeystroke)->Unit(benchmark::kMicrosecond);

// The same text measured from scratch (a remark file loaded into a scratch document).
void BM_RemarkHeightFresh(benchmark::State& state)
{
    ensureApplication();
    const QString text = remark1500();
    for (auto _ : state) {
        Document doc;
        doc.setPapierBreite(16 * TwipsPerCm);
        doc.body().setText(text);
        benchmark::DoNotOptimize(doc.body().TextAusdehnung()[1]);
    }
}
BENCHMARK(BM_RemarkHeightFresh)->Unit(benchmark::kMicrosecond);

void BM_RemarkHeightFromRtf(benchmark::State& state)
{
    ensureApplication();
    // The source has no paper width set; the 16 cm width is applied to each target before the RTF
    // is loaded.
    Document source;
    source.body().setText(remark1500());
    const QByteArray rtf = rtfOf(source);
    for (auto _ : state) {
        Document doc;
        doc.setPapierBreite(16 * TwipsPerCm);
        ladeRtf(doc, rtf);
        benchmark::DoNotOptimize(doc.body().TextAusdehnung()[1]);
    }
}
BENCHMARK(BM_RemarkHeightFromRtf)->Unit(benchmark::kMicrosecond);

// A two-page report card: header, footer, seal image, grade table, text marks, remarks.
void buildCard(Document& doc)
{
    velto::bench::kartenSeite(doc);
    doc.setKopfFussArten(kopffuss::Kopf | kopffuss::KopfErsteSeite | kopffuss::Fuss);
    doc.kopfFuss(kopffuss::KopfErsteSeite)->setText(QStringLiteral("Grundschule Musterstadt"));
    doc.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("Zeugnis für "));
    // "Zeugnis für " is 12 characters long, so position 12 puts the field right at the end of the
    // header text.
    doc.kopfFuss(kopffuss::Kopf)->FeldEinfuegen(12, 0, QStringLiteral("NameVorname"));
    doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Unterschrift"));
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("JAHRESZEUGNIS\n"));
    // A 200 x 200 solid image is encoded as PNG in memory and added to the document's image data.
    QImage seal(200, 200, QImage::Format_RGB32);
    seal.fill(Qt::darkBlue);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    seal.save(&png, "PNG");
    doc.BildAlsZeichen(t.length(), doc.addImageData(png.data()), 50, 50);
    const int table = t.insertTable(t.length(), 8, 4, 9000);
    for (int r = 1; r <= 8; ++r) {
        t.setCellText(table, r, 1, QStringLiteral("Fach %1").arg(r));
        t.setCellText(table, r, 2, QStringLiteral("gut"));
    }
    QString remark;
    // Fourteen paragraphs, each opened by a newline so the first one starts after the table.
    for (int i = 0; i < 14; ++i)
        remark += QStringLiteral("\n") + Sentence + Sentence + Sentence;
    t.replaceRange(t.length(), 0, remark);
}

void BM_PdfTwoPageCard(benchmark::State& state)
{
    ensureApplication();
    Document doc;
    buildCard(doc);
    TextFlow* header = doc.kopfFuss(kopffuss::Kopf);
    // Looked up once before the loop; mark is then reused to set the header field's text on each
    // pass.
    const int mark = header->FeldNaechstes(0);
    int n = 0;
    int pages = 0;
    for (auto _ : state) {
        // Filled anew each time, so the pages are laid out again as after rendering.
        header->setFeldText(mark, QStringLiteral("Anna Beispiel %1").arg(n++));
        const QByteArray pdf = pdfOf(doc);
        benchmark::DoNotOptimize(pdf.size());
        pages = doc.SeitenZahl();
    }
    // The page count reported is the one from the last pass.
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PdfTwoPageCard)->Unit(benchmark::kMillisecond);

} // namespace

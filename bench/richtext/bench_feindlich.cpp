// What each hostile RTF shape takes (tests/richtext/HostileShapes.h): refused or laid out, a
// taken one written as PDF where its pages repeat a costly header, and the PDF of a document
// whose header grew past what the pages may draw. The goal is a refusal within about one
// second of processor time and a shape taken within two. Each shape is read in a process of its
// own, as a program reads a file once, so that none finds fonts another one loaded: the time
// given is that process's processor time for the shape (Qt may load fonts on threads of its
// own), its outcome the label.
#include "bench/common/BenchAnwendung.h"
#include "bench/common/EigenerProzess.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "tests/richtext/HostileShapes.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>


using namespace velto::richtext;

namespace {

constexpr char FormVariable[] = "VELTO_BENCH_FEINDLICH";
constexpr int KopfGewachsen = -1; // the PDF of a header grown after reading

using velto::bench::prozessRechenzeitMs;

void a4(Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
}

// In the process of its own: the shape once.
int eineForm(const QString& fall)
{
    velto::bench::benchAnwendung<QGuiApplication>("bench_feindlich");
    const int index = fall.toInt();
    Document doc;
    a4(doc);
    QString ausgang;
    double ms = 0;
    if (index == KopfGewachsen) {
        if (!ladeRtf(doc, test::underHeader("Kopf", 475)).ok)
            return 2;
        TextFlow* kopf = doc.kopfFuss(kopffuss::Kopf);
        kopf->insertTable(kopf->length(), 1000, 3, 9000);
        QTemporaryDir dir;
        const double start = prozessRechenzeitMs();
        const Result r = speicherePdf(doc, dir.filePath(QStringLiteral("aus.pdf")));
        ms = prozessRechenzeitMs() - start;
        ausgang = r.ok ? QStringLiteral("written") : QStringLiteral("refused: ") + r.error.left(60);
    } else {
        const test::Shape& s = test::shapes()[size_t(index)];
        const QByteArray datei = s.rtf();
        const double start = prozessRechenzeitMs();
        Result r = ladeRtf(doc, datei, -1, {}, s.storedPage ? PageGeometry::Stored : PageGeometry::Keep);
        const int seiten = r.ok ? doc.SeitenZahl() : 0;
        if (r.ok && s.pdf && pdfOf(doc).isEmpty())
            r = Result::failure(QStringLiteral("no PDF"));
        ms = prozessRechenzeitMs() - start;
        ausgang = r.ok ? QStringLiteral("laid out, %1 pages%2").arg(seiten).arg(s.pdf ? QStringLiteral(", PDF") : QString())
                       : QStringLiteral("refused: ") + r.error.left(60);
        if (r.ok != s.taken)
            ausgang = QStringLiteral("UNEXPECTED ") + ausgang;
    }
    velto::bench::fallMelden(ms, ausgang);
    return 0;
}

void BM_Feindlich(benchmark::State& state, int index)
{
    velto::bench::fallBench(state, FormVariable, QString::number(index));
}

// One benchmark per shape, named by it.
void formenAnmelden()
{
    const auto anmelden = [](const char* was, int index) {
        benchmark::RegisterBenchmark(velto::bench::benchName("BM_Feindlich/", was).c_str(), BM_Feindlich, index)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    };
    for (size_t i = 0; i < test::shapes().size(); ++i)
        anmelden(test::shapes()[i].was, int(i));
    anmelden("PDF of a header of 3,000 cells grown on 475 pages", KopfGewachsen);
}

} // namespace

int main(int argc, char** argv)
{
    return velto::bench::benchMain(argc, argv, FormVariable, eineForm, formenAnmelden);
}

// libFuzzer target for the RTF reader: read, lay out in pages, write, and read the written
// RTF again, which must succeed and give the same text.
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/RtfReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void ensureApplication()
{
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_richtext_rtf";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velto::richtext;
    ensureApplication();
    // Smaller bounds than in the program, so that one input stays quick.
    ReadLimits limits;
    limits.maxInputBytes = 1 << 20;
    limits.maxTextCharacters = 200000;
    limits.maxTableCells = 5000;
    limits.maxImagePixels = 1000 * 1000;

    Document doc;
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.size() <= limits.maxInputBytes) {
        // Read in pieces through a small window (as a file is read), it is the same document,
        // or the same refusal.
        Document whole, pieces;
        const Result a = RtfReader(limits).read(input, whole);
        qsizetype at = 0;
        const auto source = [&](char* to, qsizetype max) {
            const qsizetype n = std::min({max, qsizetype(5), input.size() - at});
            std::memcpy(to, input.constData() + at, size_t(n));
            at += n;
            return n;
        };
        const Result b = RtfReader(limits).read(source, pieces, 16);
        if (a.ok != b.ok || a.error != b.error || (a.ok && rtfOf(whole) != rtfOf(pieces))) {
            std::fprintf(stderr, "read in pieces, not the same: %s / %s\n", qPrintable(a.error), qPrintable(b.error));
            std::abort();
        }
    }
    // At the page the file gives, as a card or template is read: paper and margins from
    // outside too.
    if (!ladeRtf(doc, input, -1, limits, PageGeometry::Stored).ok)
        return 0;
    (void)doc.SeitenZahl();
    (void)doc.body().TextAusdehnung();
    (void)doc.eingabePosition(doc.body().length() / 2);
    for (int id = doc.body().FeldNaechstes(0); id; id = doc.body().FeldNaechstes(id))
        (void)doc.body().FeldText(id);

    const QByteArray written = rtfOf(doc);
    Document again;
    const Result r = ladeRtf(again, written, -1, limits);
    if (!r.ok || again.body().text() != doc.body().text()) {
        std::fprintf(stderr, "written RTF does not read back: %s\n", qPrintable(r.error));
        std::abort();
    }
    return 0;
}

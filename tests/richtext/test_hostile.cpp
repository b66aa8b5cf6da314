// RTF from outside built to cost the layout as much as possible, each shape at its bound and
// just past it: every file is refused or laid out within a second of processor time (two
// allowed, for a busy machine), and the pages of what is taken are counted right.
#include "RichTextTestSupport.h"
#include "common/Zeitgrenze.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <ctime>
#include <cstdio>

using namespace velto::richtext;

namespace {

QByteArray rtf(const QByteArray& fonts, const QByteArray& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}" + fonts + "}\\f0\\fs20 " + body + "}";
}

QByteArray rtf(const QByteArray& body)
{
    return rtf({}, body);
}

// n fonts of names of their own (none of them installed), each used for `text`.
QByteArray manyFonts(int n, const QByteArray& text)
{
    QByteArray table;
    QByteArray body;
    for (int i = 1; i <= n; ++i) {
        table += "{\\f" + QByteArray::number(i) + " Schrift" + QByteArray::number(i) + ";}";
        body += "{\\f" + QByteArray::number(i) + ' ' + text + '}';
    }
    return rtf(table, body);
}

// n tables rows of `columns` cells each `width` twips wide, each holding `content`.
QByteArray cells(int rows, int columns, int width, const QByteArray& content)
{
    QByteArray row = "\\trowd";
    for (int c = 1; c <= columns; ++c)
        row += "\\cellx" + QByteArray::number(c * width);
    row += " \\intbl";
    for (int c = 0; c < columns; ++c)
        row += content + "\\cell ";
    return rtf(row.append("\\row ").repeated(rows) + "\\pard ");
}

QByteArray tinyImages(int n)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    const QByteArray pict = "{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 " + png.toHex() + "}";
    return rtf(pict.repeated(n));
}

qint64 processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void a4(Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
}

// The true pages of a document whose lines are all of one height, counted from its flow laid
// out without pages: as many lines to a page as fit its text height; a page break starts a
// new page.
int truePages(const Document& doc, int pageBreaks)
{
    if (pageBreaks > 0)
        return pageBreaks + 1;
    const TextFlow& t = doc.body();
    const int perPage = (doc.PapierHoehe() - doc.RandOben() - doc.RandUnten()) / t.ZeilenAusdehnung(0)[3];
    return (t.ZeilenZahl() + perPage - 1) / perPage;
}

// A table breaks its rows over pages where a page ends: its pages are its height in text
// heights, and a few more where a page's last line of a row did not fit whole.
void expectTablePages(const Document& doc, int pages)
{
    const int textHeight = doc.PapierHoehe() - doc.RandOben() - doc.RandUnten();
    const int filled = int(std::ceil(double(doc.body().TextAusdehnung()[1]) / textHeight));
    EXPECT_GE(pages, filled);
    EXPECT_LE(pages, filled + 1 + filled / 100);
}

struct Shape {
    const char* was;
    QByteArray rtf;
    bool taken;
    int pageBreaks = 0; // of a taken document: its pages are these plus one
    bool table = false;
};

// The shapes of hostile files, each at its bound and just past it where the bound is one of
// the shape itself: page breaks beyond the pages allowed (Qt's page count wraps beyond some
// 2,000 pages), paragraphs indented beyond the text width, thousands of fonts, long words in
// narrow cells, paragraphs starting in a tiny font, thousands of images, the table cell bound
// with text and with paragraphs in the cells. The CPU time of the whole process is measured
// (Qt may lay out or load fonts on other threads); each case prints its figure.
TEST(RichTextHostile, EveryShapeIsRefusedOrLaidOutWithinASecond)
{
    const QByteArray page = "{\\fs2 x\\par\\page }";
    const QByteArray word1990(1990, 'x');
    const QByteArray sentence = "Er arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";
    const QByteArray tinyFirst = "{\\fs1 x}" + sentence.repeated(4) + "\\par ";
    const Shape shapes[] = {
        // 475 pages are allowed on A4 (the length bound): 474 breaks, the last paragraph
        // without \\par, fill them; one break more does not fit.
        {"474 page breaks", rtf(page.repeated(474) + "x"), true, 474},
        {"475 page breaks", rtf(page.repeated(475) + "x"), false},
        {"2,499 page breaks", rtf(page.repeated(2499)), false},
        {"15,000 page breaks", rtf(page.repeated(15000)), false},
        {"40 paragraphs of 1,990 letters at \\li9000", rtf(("\\li9000 " + word1990 + "\\par ").repeated(40)), true},
        {"2,000 paragraphs of 1,990 letters at \\li9600", rtf(("\\li9600 " + word1990 + "\\par ").repeated(2000)), false},
        {"1,900 fonts of one letter each", manyFonts(1900, "x"), true},
        {"2,000 fonts of one letter each", manyFonts(2000, "x"), false},
        {"4,000 fonts of one letter each", manyFonts(4000, "x"), false},
        {"8,000 fonts of one paragraph each", manyFonts(8000, "x\\par"), false},
        {"59,000 fonts", manyFonts(59000, "x"), false},
        {"250 cells 3 twips wide of a 1,990-letter word", cells(250, 1, 3, word1990), true, 0, true},
        {"5,000 paragraphs starting in 0.5 pt", rtf(tinyFirst.repeated(5000)), true},
        {"7,000 paragraphs starting in 0.5 pt", rtf(tinyFirst.repeated(7000)), false},
        {"2,000 tiny images", tinyImages(2000), true},
        {"2,001 tiny images", tinyImages(2001), false},
        {"50,000 tiny images", tinyImages(50000), false},
        {"4,500 cells of 200 letters", cells(1500, 3, 3000, QByteArray(200, 'a')), true, 0, true},
        {"12,000 cells of 200 letters", cells(4000, 3, 3000, QByteArray(200, 'a')), false},
        {"12,003 cells of 200 letters", cells(4001, 3, 3000, QByteArray(200, 'a')), false},
        {"12,000 cells of 4 paragraphs", cells(4000, 3, 3000, "a\\par b\\par c\\par d"), false},
    };
    std::printf("%-50s %8s  %s\n", "shape", "CPU ms", "outcome");
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.was);
        Document doc;
        a4(doc);
        const qint64 start = processCpuMs();
        const Result r = ladeRtf(doc, s.rtf);
        const int pages = r.ok ? doc.SeitenZahl() : 0;
        const qint64 cpu = processCpuMs() - start;
        std::printf("%-50s %8lld  %s\n", s.was, static_cast<long long>(cpu),
                    r.ok ? qPrintable(QStringLiteral("laid out, %1 pages").arg(pages)) : qPrintable(r.error));
        std::fflush(stdout);
        EXPECT_LT(cpu, 2000 * velto::test::kZeitFaktor);
        EXPECT_EQ(r.ok, s.taken) << r.error.toStdString();
        if (r.ok && s.taken) {
            if (s.table)
                expectTablePages(doc, pages);
            else
                EXPECT_EQ(pages, truePages(doc, s.pageBreaks));
            EXPECT_EQ(doc.pageOfPosition(doc.body().length()), pages);
        }
    }
}

} // namespace

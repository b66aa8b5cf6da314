// RTF from outside built to cost the layout as much as possible, each shape at its bound and
// just past it: every file is refused or laid out (and a taken one written as PDF where its
// pages repeat a costly header) within a second of processor time (two allowed, for a busy
// machine), and the pages of what is taken are counted right. A refusal stops where the work
// it refuses is counted, before that work is done: within half a second (one allowed), so that
// it stays within two on a machine busier still. Each shape is read in a process of its own,
// so that no shape finds fonts loaded by another.
#include "RichTextTestSupport.h"
#include "common/Foto.h"
#include "common/Zeitgrenze.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace velto::richtext;

namespace {

using velto::richtext::test::tableRows;

QByteArray rtf(const QByteArray& fonts, const QByteArray& body)
{
    return velto::richtext::test::arialRtf(body, fonts);
}

QByteArray rtf(const QByteArray& body)
{
    return velto::richtext::test::arialRtf(body);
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

QByteArray cells(int rows, int columns, int width, const QByteArray& content)
{
    return rtf(tableRows(rows, columns, width, content));
}

QByteArray tinyPng()
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 " + png.toHex() + "}";
}

QByteArray tinyImages(int n)
{
    return rtf(tinyPng().repeated(n));
}

// n paragraphs of `lines` lines each (broken by \\line), with paragraph words `words`.
QByteArray paragraphs(int n, int lines, const QByteArray& words)
{
    return ("\\pard" + words + " " + QByteArray("x\\line ").repeated(lines - 1) + "x\\par ").repeated(n);
}

// A paragraph kept with the next one, then that one: `pairs` times.
QByteArray keptPairs(int pairs, int lines)
{
    return (paragraphs(1, lines, "\\keepn") + paragraphs(1, lines, {})).repeated(pairs);
}

// A body of page breaks filling `pages` pages under a header of `header`.
QByteArray underHeader(const QByteArray& header, int pages)
{
    return rtf("{\\header " + header + "}" + QByteArray("{\\fs2 x\\par\\page }").repeated(pages - 1) + "x");
}

// The same under a header of a letter in each of n fonts of names of their own.
QByteArray fontHeader(int n, int pages)
{
    QByteArray table;
    QByteArray header;
    for (int i = 1; i <= n; ++i) {
        table += "{\\f" + QByteArray::number(i) + " Schrift" + QByteArray::number(i) + ";}";
        header += "{\\f" + QByteArray::number(i) + " x}";
    }
    return rtf(table, "{\\header " + header + "}" + QByteArray("{\\fs2 x\\par\\page }").repeated(pages - 1) + "x");
}

// A body on the paper and margins of `page`.
QByteArray onPaper(const QByteArray& page, const QByteArray& body)
{
    return "{\\rtf1\\ansi" + page + "{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
}

void a4(Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
}

// Lines of the body's line height that fit a page's text height.
int linesPerPage(const Document& doc)
{
    return (doc.PapierHoehe() - doc.RandOben() - doc.RandUnten()) / doc.body().ZeilenAusdehnung(0)[3];
}

// The true pages of a document without spacing between its paragraphs, counted from its flow
// laid out without pages: lines go onto a page while they fit its text height, a line that
// does not goes to the next; a page break starts a new page.
int truePages(const Document& doc, int pageBreaks)
{
    if (pageBreaks > 0)
        return pageBreaks + 1;
    const int textHeight = doc.PapierHoehe() - doc.RandOben() - doc.RandUnten();
    const TextFlow& t = doc.body();
    int pages = 1;
    int y = 0;
    for (int i = 0; i < t.ZeilenZahl(); ++i) {
        const int h = t.ZeilenAusdehnung(i)[3];
        if (y > 0 && y + h > textHeight) {
            ++pages;
            y = 0;
        }
        y += h;
    }
    return pages;
}

// The true pages of paragraphs of `lines` lines each (of one height) kept together in groups
// of `kept` paragraphs: as many whole groups to a page as fit.
int keptPages(const Document& doc, int groups, int lines)
{
    const int perPage = linesPerPage(doc) / lines;
    return (groups + perPage - 1) / perPage;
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

enum class Check {
    Lines,  // lines of one height (truePages)
    Table,  // table rows broken over pages (expectTablePages)
    Kept,   // groups of `lines` lines kept together (keptPages)
};

struct Shape {
    const char* was;
    std::function<QByteArray()> rtf;
    bool taken;
    int pageBreaks = 0; // of a taken document: its pages are these plus one
    Check check = Check::Lines;
    int groups = 0, lines = 0; // Check::Kept
    bool pdf = false; // a taken document is written as PDF too
    const char* refusal = nullptr; // how the refusal of a refused one begins, where it matters
    bool storedPage = false; // read at the page the file gives, as a card or template is
};

constexpr char TooCostly[] = "Der Text ist zu aufwendig gestaltet";
constexpr char TooLong[] = "Der Text ist zu lang";

// The shapes of hostile files, each at its bound and just past it where the bound is one of
// the shape itself: page breaks beyond the pages allowed (Qt's page count wraps beyond some
// 2,000 pages), paragraphs indented beyond the text width, thousands of fonts and of font
// sizes, long words in narrow cells, paragraphs starting in a tiny font, thousands of images,
// the table cell bound with text and with paragraphs in the cells, paragraphs kept together
// or with the next one that the pages move (each move lays the text after it out again),
// format runs, deep groups, masses of \\u, headers that every page draws again; format runs in
// one word (Qt scans a word to its end for each line it fills, piece by piece of its formats),
// forced line breaks by the hundred thousand, paper too small for its margins, tables and a
// word whose layout, not their length, is beyond reach.
const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = [] {
        const QByteArray page = "{\\fs2 x\\par\\page }";
        const QByteArray word1990(1990, 'x');
        const QByteArray sentence = "Er arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";
        const QByteArray tinyFirst = "{\\fs1 x}" + sentence.repeated(4) + "\\par ";
        auto fontSizes = [](int n) {
            QByteArray body;
            for (int i = 0; i < n; ++i)
                body += "{\\fs" + QByteArray::number(2 + i) + " x\\par}";
            return rtf(body);
        };
        auto deepGroups = [](int n, int depth) {
            return rtf((QByteArray(depth, '{') + 'x' + QByteArray(depth, '}')).repeated(n / depth));
        };
        std::vector<Shape> v = {
            // 475 pages are allowed on A4 (the length bound): 474 breaks, the last paragraph
            // without \\par, fill them; one break more does not fit.
            {"474 page breaks", [=] { return rtf(page.repeated(474) + "x"); }, true, 474},
            {"475 page breaks", [=] { return rtf(page.repeated(475) + "x"); }, false},
            {"2,499 page breaks", [=] { return rtf(page.repeated(2499)); }, false},
            {"15,000 page breaks", [=] { return rtf(page.repeated(15000)); }, false},
            {"40 paragraphs of 1,990 letters at \\li9000", [=] { return rtf(("\\li9000 " + word1990 + "\\par ").repeated(40)); }, true},
            {"2,000 paragraphs of 1,990 letters at \\li9600", [=] { return rtf(("\\li9600 " + word1990 + "\\par ").repeated(2000)); }, false},
            {"1,900 fonts of one letter each", [] { return manyFonts(1900, "x"); }, true},
            {"2,000 fonts of one letter each", [] { return manyFonts(2000, "x"); }, false},
            {"4,000 fonts of one letter each", [] { return manyFonts(4000, "x"); }, false},
            {"8,000 fonts of one paragraph each", [] { return manyFonts(8000, "x\\par"); }, false},
            {"59,000 fonts", [] { return manyFonts(59000, "x"); }, false},
            {"500 font sizes", [=] { return fontSizes(500); }, true},
            {"3,000 font sizes", [=] { return fontSizes(3000); }, false},
            {"5 cells 3 twips wide of a 1,990-letter word", [=] { return cells(5, 1, 3, word1990); }, true, 0, Check::Table},
            {"250 cells 3 twips wide of a 1,990-letter word", [=] { return cells(250, 1, 3, word1990); }, false},
            {"4,000 paragraphs starting in 0.5 pt", [=] { return rtf(tinyFirst.repeated(4000)); }, true},
            {"7,000 paragraphs starting in 0.5 pt", [=] { return rtf(tinyFirst.repeated(7000)); }, false},
            {"2,000 tiny images", [] { return tinyImages(2000); }, true},
            {"2,001 tiny images", [] { return tinyImages(2001); }, false},
            {"50,000 tiny images", [] { return tinyImages(50000); }, false},
            {"3,000 cells of 200 letters", [] { return cells(1000, 3, 3000, QByteArray(200, 'a')); }, true, 0, Check::Table},
            {"12,000 cells of 200 letters", [] { return cells(4000, 3, 3000, QByteArray(200, 'a')); }, false},
            {"12,003 cells of 200 letters", [] { return cells(4001, 3, 3000, QByteArray(200, 'a')); }, false},
            {"12,000 cells of 4 paragraphs", [] { return cells(4000, 3, 3000, "a\\par b\\par c\\par d"); }, false},
            // Kept paragraphs: two of them never fit one page, so each goes to a page of its own.
            {"250 paragraphs of 40 lines kept together", [] { return rtf(paragraphs(250, 40, "\\keep")); }, true, 0, Check::Kept, 250, 40},
            {"200 pairs of 30 lines kept with the next", [] { return rtf(keptPairs(200, 30)); }, true, 0, Check::Kept, 200, 60},
            {"3,900 paragraphs of 3 lines at 20 pt kept together", [] { return rtf("\\fs40 " + paragraphs(3900, 3, "\\keep")); }, true, 0, Check::Kept, 3900, 3},
            {"10,000 paragraphs of 2 lines at 1 pt kept together", [] { return rtf("\\fs2 " + paragraphs(10000, 2, "\\keep")); }, true, 0, Check::Kept, 10000, 2},
            {"40,000 paragraphs of 2 lines at 1 pt kept together", [] { return rtf("\\fs2 " + paragraphs(40000, 2, "\\keep")); }, false},
            // Lines broken by \\line, which the estimate does not see: the layout counts them.
            {"2,000 paragraphs of 40 lines at 1 pt", [] { return rtf("\\fs2 " + paragraphs(2000, 40, {})); }, true},
            {"5,000 paragraphs of 40 lines at 1 pt", [] { return rtf("\\fs2 " + paragraphs(5000, 40, {})); }, false},
            {"600 pairs of 30 lines kept with the next", [] { return rtf(keptPairs(600, 30)); }, false},
            {"30,000 runs of bold, italic, underlined", [] { return rtf(QByteArray("{\\b x}{\\i y}{\\ul z }").repeated(10000)); }, true},
            {"600,000 runs of bold, italic, underlined", [] { return rtf(QByteArray("{\\b x}{\\i y}{\\ul z }").repeated(200000)); }, false},
            {"100,000 groups 250 deep", [=] { return deepGroups(100000, 250); }, true, 0},
            {"25,000,000 groups 250 deep", [=] { return deepGroups(25000000, 250); }, false},
            {"7,500,000 \\u", [] { return rtf(QByteArray("\\u8364?").repeated(7500000)); }, false},
            // A header every page draws again.
            {"header of 3,000 cells on 475 pages", [] { return underHeader(tableRows(1000, 3, 3000, "a"), 475); }, false},
            {"header of 30 cells on 475 pages", [] { return underHeader(tableRows(10, 3, 3000, "a"), 475); }, true, 474, Check::Lines, 0, 0, true},
            {"header of 1,999 tiny images on 475 pages", [] { return underHeader(tinyPng().repeated(1999), 475); }, false},
            {"header of 20 tiny images on 475 pages", [] { return underHeader(tinyPng().repeated(20), 475); }, true, 474, Check::Lines, 0, 0, true},
            {"header of 500 fonts on 474 pages", [] { return fontHeader(500, 474); }, true, 473, Check::Lines, 0, 0, true},
            {"header of 700 fonts on 474 pages", [] { return fontHeader(700, 474); }, false},
            // Format runs: in one word they cost with their square, over paragraphs once each.
            {"12,000 format runs in one word", [] { return rtf(QByteArray("{\\i y}{\\b x}").repeated(6000)); }, true},
            {"29,999 format runs in one word", [] { return rtf(QByteArray("{\\i y}{\\b x}").repeated(14999) + "{\\i y}"); },
             false, 0, Check::Lines, 0, 0, false, TooCostly},
            {"29,999 format runs over 300 paragraphs",
             [] { return rtf((QByteArray("{\\i y}{\\b x}").repeated(50) + "\\par ").repeated(300)); }, true},
            // Forced line breaks make lines of their own, however short.
            {"25,000 \\line", [] { return rtf(QByteArray("x\\line ").repeated(25000)); }, true},
            {"150,000 \\line", [] { return rtf(QByteArray("x\\line ").repeated(150000)); }, false, 0, Check::Lines, 0, 0, false, TooLong},
            {"400,000 \\line", [] { return rtf(QByteArray("x\\line ").repeated(400000)); }, false, 0, Check::Lines, 0, 0, false, TooLong},
            // Paper too small for its margins is read as A4; from there on pages of the paper given.
            {"5,001 pages of paper an inch square",
             [=] { return onPaper("\\paperw1440\\paperh1440\\margl0\\margr0\\margt0\\margb0", page.repeated(5000) + "x"); }, false, 0, Check::Lines, 0, 0, false,
             TooLong, true},
            {"100 sentences on paper too small for its margins",
             [=] { return onPaper("\\paperw4000\\paperh4000\\margl1500\\margr1500\\margt1500\\margb1500", sentence.repeated(100)); },
             true, 0, Check::Lines, 0, 0, true, nullptr, true},
            {"2,777 pages of paper two inches square",
             [=] { return onPaper("\\paperw2880\\paperh2880\\margl0\\margr0\\margt0\\margb0", page.repeated(2776) + "x"); }, true, 2776, Check::Lines, 0, 0, true,
             nullptr, true},
            // Layout beyond reach, not length: refused as too costly.
            {"3,990 rows of 3 cells", [] { return cells(3990, 3, 3000, "Fach"); }, false, 0, Check::Lines, 0, 0, false, TooCostly},
            {"9,999 rows of one cell", [] { return cells(9999, 1, 9000, "Fach"); }, false, 0, Check::Lines, 0, 0, false, TooCostly},
            {"a word of 60,000 letters", [] { return rtf(QByteArray(60000, 'x')); }, false, 0, Check::Lines, 0, 0, false, TooCostly},
            // A photo of 12 megapixels placed 5 cm wide, alone and in a cell 3 twips wide: drawn
            // at the dots it prints with, and laid out without converting it for each line.
            {"a 12-megapixel photo 5 cm wide", [] { return rtf(velto::test::FotoRtf(2835)); }, true, 0, Check::Lines, 0, 0, true},
            {"a 12-megapixel photo in a cell 3 twips wide", [] { return cells(1, 1, 3, velto::test::FotoRtf(2835)); }, true, 0,
             Check::Table, 0, 0, true},
        };
        return v;
    }();
    return all;
}

constexpr char ShapeVariable[] = "VELTO_HOSTILE_SHAPE";

// One shape, in a process of its own (started by the test below with the shape's number).
TEST(RichTextHostile, DISABLED_OneShape)
{
    bool ok = false;
    const int index = qEnvironmentVariableIntValue(ShapeVariable, &ok);
    ASSERT_TRUE(ok && index >= 0 && index < int(shapes().size()));
    const Shape& s = shapes()[size_t(index)];
    const QByteArray file = s.rtf();
    Document doc;
    a4(doc);
    const qint64 start = velto::test::processCpuMs();
    Result r = ladeRtf(doc, file, -1, {}, s.storedPage ? PageGeometry::Stored : PageGeometry::Keep);
    const int pages = r.ok ? doc.SeitenZahl() : 0;
    QByteArray pdf;
    if (r.ok && s.pdf) {
        pdf = pdfOf(doc);
        if (pdf.isEmpty())
            r = Result::failure(QStringLiteral("no PDF"));
    }
    const qint64 cpu = velto::test::processCpuMs() - start;
    std::printf("%-55s %8lld  %s\n", s.was, static_cast<long long>(cpu),
                r.ok ? qPrintable(QStringLiteral("laid out, %1 pages%2").arg(pages).arg(s.pdf ? QStringLiteral(", PDF of %1 kB").arg(pdf.size() / 1024) : QString()))
                     : qPrintable(r.error));
    std::fflush(stdout);
    EXPECT_LT(cpu, (s.taken ? 2000 : 1000) * velto::test::kZeitFaktor);
    EXPECT_EQ(r.ok, s.taken) << r.error.toStdString();
    if (s.refusal) {
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(s.refusal))) << r.error.toStdString();
    }
    if (r.ok && s.taken) {
        switch (s.check) {
        case Check::Table:
            expectTablePages(doc, pages);
            break;
        case Check::Kept:
            EXPECT_EQ(pages, keptPages(doc, s.groups, s.lines));
            break;
        case Check::Lines:
            EXPECT_EQ(pages, truePages(doc, s.pageBreaks));
            break;
        }
        EXPECT_EQ(doc.pageOfPosition(doc.body().length()), pages);
        if (s.pdf) {
            EXPECT_EQ(velto::richtext::test::pdfPageCount(pdf), pages);
        }
    }
}

// A refusal stops where the work it refuses is counted, before that work is done: refusing a
// text costs less than laying out a far smaller one of the same kind. Thousands of fonts are
// counted before one of them is loaded (a name not installed makes Qt ask the system what
// stands in for it), and lines forced by the hundred thousand are not measured. (Cells beyond
// the budget are refused as they are read: RichTextRtf.CellsAndParagraphsBeyondTheLayout...)
TEST(RichTextHostile, ARefusalCostsLessThanTakingASmallerText)
{
    struct Fall {
        const char* was;
        QByteArray abgelehnt;   // refused
        QByteArray genommen;    // laid out, of the same kind and far smaller
    };
    QByteArray andere; // fonts of other names, so that the refused text finds none of them loaded
    QByteArray text;
    for (int i = 1; i <= 300; ++i) {
        andere += "{\\f" + QByteArray::number(i) + " Andere" + QByteArray::number(i) + ";}";
        text += "{\\f" + QByteArray::number(i) + " x}";
    }
    const Fall faelle[] = {
        {"4,000 fonts against 300", manyFonts(4000, "x"), rtf(andere, text)},
        {"400,000 forced lines against 25,000", rtf(QByteArray("x\\line ").repeated(400000)),
         rtf(QByteArray("y\\line ").repeated(25000))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Document klein;
        a4(klein);
        qint64 start = velto::test::threadCpuMs();
        ASSERT_TRUE(ladeRtf(klein, f.genommen).ok);
        const qint64 nehmen = velto::test::threadCpuMs() - start;
        Document gross;
        a4(gross);
        start = velto::test::threadCpuMs();
        EXPECT_FALSE(ladeRtf(gross, f.abgelehnt).ok);
        const qint64 ablehnen = velto::test::threadCpuMs() - start;
        std::printf("%-55s refused in %lld ms, the smaller taken in %lld ms\n", f.was, static_cast<long long>(ablehnen),
                    static_cast<long long>(nehmen));
        EXPECT_LT(ablehnen, nehmen);
    }
}

// The PDF writer counts what every page draws again (the header and footer) and stops at its
// budget, also for a document whose header grew after it was read.
TEST(RichTextHostile, PdfOutputCountsTheHeaderOfEveryPage)
{
    Document doc;
    a4(doc);
    ASSERT_TRUE(ladeRtf(doc, underHeader("Kopf", 475)).ok);
    ASSERT_EQ(doc.SeitenZahl(), 475);
    TextFlow* header = doc.kopfFuss(kopffuss::Kopf);
    header->insertTable(header->length(), 1000, 3, 9000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aus.pdf"));
    const qint64 start = velto::test::processCpuMs();
    const Result r = speicherePdf(doc, path);
    const qint64 cpu = velto::test::processCpuMs() - start;
    std::printf("%-55s %8lld  %s\n", "PDF of a header of 3,000 cells grown on 475 pages", static_cast<long long>(cpu),
                qPrintable(r.error));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Die Kopf- und Fußzeilen sind zu aufwendig"))) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_LT(cpu, 2000 * velto::test::kZeitFaktor);
    EXPECT_TRUE(pdfOf(doc).isEmpty());
}

// The CPU time of the whole process is measured (Qt may lay out or load fonts on other
// threads); each case prints its figure.
TEST(RichTextHostile, EveryShapeIsRefusedOrLaidOutWithinASecond)
{
    std::printf("%-55s %8s  %s\n", "shape", "CPU ms", "outcome");
    std::fflush(stdout);
    for (size_t i = 0; i < shapes().size(); ++i) {
        SCOPED_TRACE(shapes()[i].was);
        QProcess one;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ShapeVariable), QString::number(i));
        one.setProcessEnvironment(env);
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=RichTextHostile.DISABLED_OneShape"),
                   QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(one.waitForFinished(600'000));
        const QByteArray out = one.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (!line.isEmpty() && !line.startsWith('[') && !line.contains("gtest"))
                std::printf("%s\n", line.constData());
        }
        std::fflush(stdout);
        EXPECT_EQ(one.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(one.exitCode(), 0);
    }
}

} // namespace

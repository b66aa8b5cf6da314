// RTF from outside built to cost the layout as much as possible, each shape at its bound and
// just past it (HostileShapes.h): every file is refused or laid out (and a taken one written as
// PDF where its pages repeat a costly header), and the pages of what is taken are counted
// right. A refusal stops where the work it refuses is counted, before that work is done: the
// work the layout did is counted. Each shape is read in a process of its own, so that no shape
// finds fonts loaded by another; the processor time it took is printed, and bounded only by a
// backstop against a hang: what each takes is bench_feindlich's figure.
#include "HostileShapes.h"
#include "RichTextTestSupport.h"
#include "common/Foto.h"
#include "common/Zeitgrenze.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/TextFlow.h"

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

using namespace velto::richtext::test;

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

// A table's pages are at least its height in text heights. A table of `rows` rows of one
// height keeps each row whole on a page: at most as many pages as whole rows fill, one more for
// a page the table does not begin at its top. Other text: a few more where a page's last line
// did not fit whole.
void expectTablePages(const Document& doc, int pages, int rows)
{
    const int textHeight = doc.PapierHoehe() - doc.RandOben() - doc.RandUnten();
    const double height = doc.body().TextAusdehnung()[1];
    const int filled = int(std::ceil(height / textHeight));
    EXPECT_GE(pages, filled);
    if (rows > 0) {
        const int perPage = std::max(1, int(std::floor(textHeight / (height / rows))));
        EXPECT_LE(pages, (rows + perPage - 1) / perPage + 1);
    } else {
        EXPECT_LE(pages, filled + 1 + filled / 100);
    }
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
    // A backstop against a hang or a runaway; what each shape takes is bench_feindlich's.
    EXPECT_LT(cpu, velto::test::kNotbremseMs);
    EXPECT_EQ(r.ok, s.taken) << r.error.toStdString();
    if (s.refusal) {
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(s.refusal))) << r.error.toStdString();
    }
    if (r.ok && s.taken) {
        switch (s.check) {
        case Check::Table:
            expectTablePages(doc, pages, s.groups);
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

// A refusal stops where the work it refuses is counted, before that work is done: thousands of
// fonts are counted before one of them is loaded (a name not installed makes Qt ask the system
// what stands in for it), and lines forced by the hundred thousand are not measured; neither
// text is laid out. A far smaller text of the same kind is taken, and the same counts show its
// work. (Cells beyond the budget are refused as they are read:
// RichTextRtf.CellsAndParagraphsBeyondTheLayout...)
TEST(RichTextHostile, ARefusalIsMadeBeforeTheWorkItRefuses)
{
    struct Arbeit {
        quint64 layouts = wholeLayouts();
        quint64 fonts = estimateFontsLoaded();
        quint64 gemessen = estimateCharactersMeasured();
        Arbeit seit(const Arbeit& vorher) const
        {
            return {layouts - vorher.layouts, fonts - vorher.fonts, gemessen - vorher.gemessen};
        }
    };
    struct Fall {
        const char* was;
        QByteArray abgelehnt;  // refused
        QByteArray genommen;   // laid out, of the same kind and far smaller
        quint64 Arbeit::*zahl; // the work the refusal comes before
    };
    QByteArray andere; // fonts of other names, so that the refused text finds none of them loaded
    QByteArray text;
    for (int i = 1; i <= 300; ++i) {
        andere += "{\\f" + QByteArray::number(i) + " Andere" + QByteArray::number(i) + ";}";
        text += "{\\f" + QByteArray::number(i) + " x}";
    }
    const Fall faelle[] = {
        {"4,000 fonts against 300", manyFonts(4000, "x"), rtf(andere, text), &Arbeit::fonts},
        {"400,000 forced lines against 25,000", rtf(QByteArray("x\\line ").repeated(400000)),
         rtf(QByteArray("y\\line ").repeated(25000)), &Arbeit::gemessen},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Document klein;
        a4(klein);
        Arbeit vorher;
        ASSERT_TRUE(ladeRtf(klein, f.genommen).ok);
        const Arbeit nehmen = Arbeit().seit(vorher);
        Document gross;
        a4(gross);
        vorher = Arbeit();
        EXPECT_FALSE(ladeRtf(gross, f.abgelehnt).ok);
        const Arbeit ablehnen = Arbeit().seit(vorher);
        std::printf("%-40s refused after %llu layouts, %llu fonts loaded, %llu characters measured; the smaller taken "
                    "after %llu, %llu, %llu\n",
                    f.was, ablehnen.layouts, ablehnen.fonts, ablehnen.gemessen, nehmen.layouts, nehmen.fonts, nehmen.gemessen);
        EXPECT_GT(nehmen.layouts, 0u);
        EXPECT_GT(nehmen.*f.zahl, 0u);
        EXPECT_EQ(ablehnen.layouts, 0u);
        EXPECT_EQ(ablehnen.*f.zahl, 0u);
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
    EXPECT_LT(cpu, velto::test::kNotbremseMs);
    EXPECT_TRUE(pdfOf(doc).isEmpty());
}

// The CPU time of the whole process is printed (Qt may lay out or load fonts on other threads).
TEST(RichTextHostile, EveryShapeIsRefusedOrLaidOutWithItsPages)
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
        // A shape that has not ended long after the backstop within it hangs: it is ended.
        if (!one.waitForFinished(int(3 * velto::test::kNotbremseMs))) {
            one.kill();
            one.waitForFinished();
            ADD_FAILURE() << "the shape hangs";
        }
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

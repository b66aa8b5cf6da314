// Pages: header and footer, pagination, PDF, printing with page range, copies and duplex,
// drawing a page at a zoom onto any paint device.
#include "RichTextTestSupport.h"
#include "common/Zeitgrenze.h"

#include "platform/richtext/Drucken.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace velto::richtext;

namespace {

const QString Filler = QStringLiteral(
    "Die Schülerin arbeitete im Unterricht aufmerksam mit und zeigte großes Interesse an allen Fächern. ");

// A report card of two pages: header (a different one on the first page), footer (the same
// on the first page), an image, a table with a grade, and remark text that runs onto the
// second page.
void buildCard(Document& doc, int paragraphs = 30)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1417);
    doc.setRandUnten(1134);
    doc.setKopfFussArten(kopffuss::Kopf | kopffuss::KopfErsteSeite | kopffuss::Fuss | kopffuss::FussErsteSeite);
    doc.kopfFuss(kopffuss::KopfErsteSeite)->setText(QStringLiteral("Grundschule Musterstadt"));
    doc.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("Zeugnis für Anna Beispiel"));
    doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Unterschrift der Klassenleitung"));
    doc.kopfFuss(kopffuss::FussErsteSeite)->setText(QStringLiteral("Unterschrift der Klassenleitung"));
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("JAHRESZEUGNIS\n"));
    const QString png = doc.addImageData(test::samplePng());
    doc.BildAlsZeichen(t.length(), png, 1000, 1000);
    const int table = t.insertTable(t.length(), 2, 2, 9000);
    t.setCellText(table, 1, 1, QStringLiteral("Deutsch"));
    t.setCellText(table, 1, 2, QStringLiteral("gut"));
    t.setCellText(table, 2, 1, QStringLiteral("Mathematik"));
    t.setCellText(table, 2, 2, QStringLiteral("sehr gut"));
    QString remark;
    for (int i = 0; i < paragraphs; ++i)
        remark += QStringLiteral("\n") + Filler + Filler;
    t.replaceRange(t.length(), 0, remark + QStringLiteral("\nENDE DER BEMERKUNG"));
}

TEST(RichTextPages, HeaderFooterImageAndTableOnTwoPages)
{
    Document doc;
    buildCard(doc);
    ASSERT_EQ(doc.SeitenZahl(), 2);
    EXPECT_EQ(doc.pageOfPosition(0), 1);
    EXPECT_EQ(doc.pageOfPosition(doc.body().length()), 2);

    const QByteArray pdf = pdfOf(doc);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    EXPECT_TRUE(pdf.contains("/FontFile2")); // fonts are embedded

    // Through a file of its own, as the editor saves it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J_4a_3_Beispiel.pdf"));
    ASSERT_TRUE(DateiSpeichern(doc, path, FormatPdf).ok);
    EXPECT_EQ(QFileInfo(path).size(), pdf.size());

    if (!test::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed; the page texts are not checked";
    const QStringList pages = test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Grundschule Musterstadt")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Zeugnis für Anna Beispiel")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("JAHRESZEUGNIS")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Deutsch")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("sehr gut")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Unterschrift der Klassenleitung")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Zeugnis für Anna Beispiel")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Grundschule Musterstadt")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("ENDE DER BEMERKUNG")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Unterschrift der Klassenleitung")));
    // The header comes first on a page, the footer last.
    EXPECT_TRUE(pages[1].trimmed().startsWith(QStringLiteral("Zeugnis für Anna Beispiel")));
    EXPECT_TRUE(pages[1].trimmed().endsWith(QStringLiteral("Unterschrift der Klassenleitung")));
}

TEST(RichTextPages, CardSurvivesRtfAndStillPrintsOnTwoPages)
{
    Document doc;
    buildCard(doc);
    auto back = test::roundTrip(doc);
    EXPECT_EQ(test::describe(*back), test::describe(doc));
    EXPECT_EQ(back->SeitenZahl(), 2);

    // Read back, the table's cells keep only what differs from Qt's defaults (black borders,
    // no padding, top alignment): the pages still look the same, borders included.
    const QImage before = test::pageImage(doc, 1, 70, QSize(600, 850));
    EXPECT_TRUE(before == test::pageImage(*back, 1, 70, QSize(600, 850)));
    // The table's borders are there to compare: a line across the page.
    bool border = false;
    for (int y = 0; y < before.height() && !border; ++y)
        border = qGray(before.pixel(before.width() / 2, y)) < 200 && qGray(before.pixel(before.width() / 3, y)) < 200
                 && qGray(before.pixel(before.width() * 2 / 3, y)) < 200;
    EXPECT_TRUE(border);
}

TEST(RichTextPages, HeaderTallerThanTheMarginPushesTheText)
{
    Document doc;
    doc.setRandOben(500);
    doc.body().setText(QStringLiteral("Text"));
    const int before = doc.SeitenZahl();
    (void)before;
    doc.setKopfFussArten(kopffuss::Kopf);
    doc.kopfFuss(kopffuss::Kopf)->setText(QStringLiteral("eins\nzwei\ndrei"));
    doc.setKopfFussAbstand(kopffuss::Kopf, 400);
    // The text starts below the header: 400 + 3 lines of 276.
    QImage page(11906 / 10, 16837 / 10, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(144 / 0.0254));
    page.setDotsPerMeterY(qRound(144 / 0.0254));
    page.fill(Qt::white);
    {
        QPainter p(&page);
        doc.SeiteDrucken(&p, 1, 100);
    }
    auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < page.width(); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        }
        return ink;
    };
    EXPECT_EQ(inkInRows(0, 40), 0);     // above the header distance
    EXPECT_GT(inkInRows(40, 123), 0);   // the header
    EXPECT_GT(inkInRows(123, 152), 0);  // "Text" right below it
    EXPECT_EQ(inkInRows(152, page.height()), 0);
}

TEST(RichTextPages, ZoomedPageOnAnImageAndFixedImages)
{
    Document doc;
    doc.body().setText(QStringLiteral("Seite eins\nzwei"));
    ParaAttributes br;
    br.pageBreakBefore = true;
    doc.body().setParaAttributes(11, 0, br);
    ASSERT_EQ(doc.SeitenZahl(), 2);
    const QString png = doc.addImageData(test::samplePng());
    ASSERT_TRUE(doc.BildFest(2, 2000, 3000, png, 1000, 1000)); // 600 x 450 twips on page 2
    ASSERT_EQ(doc.fixedImages().size(), 1u);
    EXPECT_EQ(doc.fixedImages()[0].page, 2);

    // Page 2 at 50 % on a 96-dpi image: one twip is 1/30 pixel.
    QImage img = test::pageImage(doc, 2, 50, QSize(400, 600));
    const QRgb topLeft = img.pixel(2000 / 30 + 1, 3000 / 30 + 1);
    EXPECT_GT(qRed(topLeft), 200);
    EXPECT_LT(qGreen(topLeft), 80);
    EXPECT_EQ(qGray(img.pixel(2000 / 30 + 15, 3000 / 30 + 10)), 255); // white part of the image
    // Page 1 has no image, and a page that does not exist draws nothing.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        doc.SeiteDrucken(&p, 1, 50);
        doc.SeiteDrucken(&p, 3, 50);
    }
    EXPECT_EQ(img.pixel(2000 / 30 + 1, 3000 / 30 + 1), qRgb(255, 255, 255));
}

QByteArray printToPdf(const Document& doc, const PrintOptions& options, QString* error = nullptr)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    const Result r = drucke(doc, printer, options);
    if (error)
        *error = r.error;
    if (!r.ok)
        return {};
    QFile f(dir.filePath(QStringLiteral("p.pdf")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(RichTextPages, PrintingRangesCopiesAndDuplex)
{
    Document doc;
    doc.body().setText(QStringLiteral("eins\nzwei\ndrei"));
    ParaAttributes br;
    br.pageBreakBefore = true;
    doc.body().setParaAttributes(5, 0, br);
    doc.body().setParaAttributes(10, 0, br);
    ASSERT_EQ(doc.SeitenZahl(), 3);

    // Pages 2 to 3 in two copies: 2, 3, 2, 3.
    const QByteArray twoCopies = printToPdf(doc, PrintOptions{2, 3, 2, false});
    EXPECT_EQ(test::pdfPageCount(twoCopies), 4);
    if (test::havePdfToText()) {
        QStringList texts;
        for (const QString& p : test::pdfPages(twoCopies))
            texts << p.trimmed();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("zwei"), QStringLiteral("drei"), QStringLiteral("zwei"), QStringLiteral("drei")}));
    }
    // Double-sided: each copy of an odd number of pages starts on a front side.
    EXPECT_EQ(test::pdfPageCount(printToPdf(doc, PrintOptions{1, 0, 2, true})), 7);
    EXPECT_EQ(test::pdfPageCount(printToPdf(doc, PrintOptions{1, 2, 2, true})), 4);
    // A range beyond the document prints nothing and says so.
    QString error;
    EXPECT_TRUE(printToPdf(doc, PrintOptions{4, 5, 1, false}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(RichTextPages, LongTablesAndKeepTogetherBreakCleanly)
{
    Document doc;
    doc.setPapierHoehe(4000);
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Liste"));
    const int table = t.insertTable(t.length(), 40, 2, 6000);
    for (int r = 1; r <= 40; ++r)
        t.setCellText(table, r, 1, QStringLiteral("Zeile %1").arg(r));
    EXPECT_GT(doc.SeitenZahl(), 2);
    for (int r = 1; r <= 40; ++r)
        EXPECT_EQ(t.cellText(table, r, 1), QStringLiteral("Zeile %1").arg(r));
    const QByteArray pdf = pdfOf(doc);
    EXPECT_EQ(test::pdfPageCount(pdf), doc.SeitenZahl());
    if (test::havePdfToText()) {
        const QString all = test::pdfPages(pdf).join(u'\n');
        for (int r = 1; r <= 40; ++r)
            EXPECT_TRUE(all.contains(QStringLiteral("Zeile %1\n").arg(r)) || all.contains(QStringLiteral("Zeile %1 ").arg(r))) << r;
    }
}

// One-word paragraphs in Times 12 pt on A4 with 2 cm margins: about 52 to a page.
QByteArray wordParagraphs(int count)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs24 ";
    rtf.reserve(rtf.size() + qsizetype(count) * 10 + 1);
    for (int i = 0; i < count; ++i)
        rtf += "Wort\\par\n";
    rtf += '}';
    return rtf;
}

void a4(Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1134);
    doc.setRandUnten(1134);
}

// A document just short of the length bound is laid out in pages; longer ones, which used
// to hang in the layout from about 500 pages on, are refused quickly with the reason, and
// the document keeps what it held.
TEST(RichTextLengthBound, LongDocumentsAreLaidOutOrRefusedQuickly)
{
    {
        Document doc;
        a4(doc);
        ASSERT_TRUE(ladeRtf(doc, wordParagraphs(24000)).ok);
        EXPECT_GT(doc.SeitenZahl(), 450);
        EXPECT_EQ(doc.pageOfPosition(doc.body().length()), doc.SeitenZahl());
        EXPECT_EQ(doc.eingabePosition(doc.body().length())[1], 24000);
    }
    for (const int paragraphs : {30400, 40000}) {
        Document doc;
        a4(doc);
        doc.body().setText(QStringLiteral("bleibt"));
        const QByteArray rtf = wordParagraphs(paragraphs);
        // A backstop against the hang these used to be; what they take is bench_umfang's.
        const qint64 start = velto::test::threadCpuMs();
        const Result r = ladeRtf(doc, rtf);
        EXPECT_LT(velto::test::threadCpuMs() - start, velto::test::kNotbremseMs) << paragraphs;
        EXPECT_FALSE(r.ok) << paragraphs;
        EXPECT_TRUE(r.sizeBound) << paragraphs;
        EXPECT_EQ(r.error, QStringLiteral("Der Text ist zu lang: das Dokument hätte mehr als 475 Seiten.")) << paragraphs;
        EXPECT_EQ(doc.body().text(), QStringLiteral("bleibt")) << paragraphs;
        EXPECT_EQ(doc.SeitenZahl(), 1) << paragraphs;
    }
}

// Texts whose layout grows faster than their pages: one unbroken word (Qt scans it to its end
// for every line it fills), a file of 5 MB, a table of 20,000 rows, square tables of 400 and
// 1,000 cells a side, the paragraphs of table cells side by side, paragraphs of a tiny font.
// Each is laid out or refused without hanging (bench_umfang times them); a long word
// that stays within reach is laid out and broken where the line ends, filling every line but
// its last.
TEST(RichTextLengthBound, LongWordsAndTablesAreLaidOutOrRefusedQuickly)
{
    const auto rtf = [](const QByteArray& body) {
        return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
    };
    QByteArray tabelle;
    for (int r = 0; r < 20000; ++r)
        tabelle += "\\trowd\\cellx3000\\cellx6000 \\intbl Fach\\cell gut\\cell\\row ";
    QByteArray saetze;
    while (saetze.size() < 5'000'000)
        saetze += "Er arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";
    // n rows of n cells, each cell holding `inhalt`.
    const auto quadrat = [](int n, const QByteArray& inhalt) {
        QByteArray zeile = "\\trowd";
        for (int c = 1; c <= n; ++c)
            zeile += "\\cellx" + QByteArray::number(c * 150);
        zeile += " \\intbl";
        for (int c = 0; c < n; ++c)
            zeile += inhalt + "\\cell ";
        return (zeile + "\\row ").repeated(n) + "\\pard ";
    };
    QByteArray absaetze;
    for (int i = 0; i < 100; ++i)
        absaetze += "x\\par ";
    struct Fall {
        const char* was;
        QByteArray rtf;
    };
    const Fall faelle[] = {
        {"1 MB word", rtf(QByteArray(1'000'000, 'x'))},
        {"5 MB word", rtf(QByteArray(5'000'000, 'x'))},
        {"5 MB of sentences", rtf(saetze)},
        {"20000 table rows", rtf(tabelle + "\\pard ")},
        {"400 x 400 cells", rtf(quadrat(400, "7"))},
        {"1000 x 1000 cells", rtf(quadrat(1000, "7"))},
        {"60 x 60 cells of 100 paragraphs", rtf(quadrat(60, absaetze))},
        {"300,000 paragraphs of a tiny font", rtf("\\fs2 " + QByteArray("x\\par ").repeated(300'000))},
    };
    const auto cpuMs = velto::test::threadCpuMs;
    for (const Fall& f : faelle) {
        Document doc;
        a4(doc);
        const qint64 start = cpuMs();
        const Result r = ladeRtf(doc, f.rtf);
        if (r.ok) {
            EXPECT_GT(doc.SeitenZahl(), 0) << f.was;
        }
        EXPECT_LT(cpuMs() - start, velto::test::kNotbremseMs) << f.was;
        EXPECT_TRUE(r.ok || r.sizeBound || r.error == tooManyTableCells(MaxTableCells).error
                    || r.error == tooCostly().error)
            << f.was << ": " << r.error.toStdString();
    }

    Document doc;
    a4(doc);
    const qint64 start = cpuMs();
    ASSERT_TRUE(ladeRtf(doc, rtf(QByteArray(20'000, 'x'))).ok);
    const TextFlow& t = doc.body();
    ASSERT_GT(t.ZeilenZahl(), 100);
    EXPECT_LT(cpuMs() - start, velto::test::kNotbremseMs);
    const int breite = doc.textWidth();
    for (int z = 0; z + 1 < t.ZeilenZahl(); ++z) {
        const int w = t.ZeilenAusdehnung(z)[2];
        EXPECT_LE(w, breite) << z;
        EXPECT_GT(w, breite - 300) << z; // full, but for less than two letters
    }
}

// Growth by insertion at a position: each part alone fits, together they do not.
TEST(RichTextLengthBound, InsertionBeyondTheBoundIsRefused)
{
    Document doc;
    a4(doc);
    ASSERT_TRUE(ladeRtf(doc, wordParagraphs(15000)).ok);
    const int length = doc.body().length();

    const Result rtf = ladeRtf(doc, wordParagraphs(15000), length / 2);
    EXPECT_FALSE(rtf.ok);
    EXPECT_TRUE(rtf.sizeBound);
    EXPECT_EQ(doc.body().length(), length);

    const QString plain = QStringLiteral("Wort\n").repeated(15000);
    const Result text = doc.pruefeEinfuegen(doc.body(), plain);
    EXPECT_FALSE(text.ok);
    EXPECT_EQ(text.error, rtf.error);

    // What fits goes in.
    EXPECT_TRUE(doc.pruefeEinfuegen(doc.body(), QStringLiteral("Wort\n").repeated(100)).ok);
    EXPECT_TRUE(ladeRtf(doc, wordParagraphs(100), 0).ok);
    EXPECT_GT(doc.body().length(), length);
}

// Tables: each within the cell bound, together beyond it; the refusal says so, and leaves the
// plain text of the table to be taken (no length bound).
TEST(RichTextLengthBound, TablesInsertedBeyondTheCellBoundAreRefused)
{
    QByteArray zeilen;
    for (int r = 0; r < 2500; ++r)
        zeilen += "\\trowd\\cellx3000\\cellx6000\\cellx9000 \\intbl Fach\\cell gut\\cell 2\\cell\\row ";
    const QByteArray tabelle = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + zeilen + "\\pard}";
    Document doc;
    a4(doc);
    ASSERT_TRUE(ladeRtf(doc, tabelle).ok);
    const int length = doc.body().length();
    const Result r = ladeRtf(doc, tabelle, length - 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.sizeBound);
    EXPECT_EQ(r.error, QStringLiteral("Die Tabellen des Dokuments sind zu groß: sie hätten zusammen mehr als 12000 Zellen."));
    EXPECT_EQ(doc.body().length(), length);
}

} // namespace

// A refusal for the length (`cause` empty), a length bound that other forms of the text meet
// as well, or as `cause`, which is not.
void expectRefusal(const Result& r, const Result& cause, const char* was)
{
    ASSERT_FALSE(r.ok) << was;
    if (cause.error.isEmpty()) {
        EXPECT_EQ(r.error, QStringLiteral("Der Text ist zu lang: das Dokument hätte mehr als 475 Seiten.")) << was;
        EXPECT_TRUE(r.sizeBound) << was;
    } else {
        EXPECT_EQ(r.error, cause.error) << was;
        EXPECT_FALSE(r.sizeBound) << was;
    }
}

// A refusal names what stops the text: its length ("zu lang", a length bound that its plain
// text meets as well), or the work of laying it out ("zu aufwendig gestaltet", which its plain
// text may not meet): tables, a word and format runs whose layout is beyond reach on few
// pages are too costly, not too long.
TEST(RichTextLengthBound, EachRefusalNamesItsCause)
{
    using test::arialRtf;
    struct Fall {
        const char* was;
        QByteArray rtf;
        Result cause;
    };
    const Fall faelle[] = {
        {"475 page breaks", arialRtf(QByteArray("{\\fs2 x\\par\\page }").repeated(475) + "x"), Result{}},
        {"150,000 forced line breaks", arialRtf(QByteArray("x\\line ").repeated(150000)), Result{}},
        {"3,990 rows of 3 cells (some 56 pages)", arialRtf(test::tableRows(3990, 3, 3000, "Fach")), tooCostly()},
        {"9,999 rows of one cell (some 140 pages)", arialRtf(test::tableRows(9999, 1, 9000, "Fach")), tooCostly()},
        {"a word of 60,000 letters (some 11 pages)", arialRtf(QByteArray(60000, 'x')), tooCostly()},
        {"29,999 format runs in one word (some 6 pages)",
         arialRtf(QByteArray("{\\i y}{\\b x}").repeated(14999) + "{\\i y}"), tooCostly()},
    };
    for (const Fall& f : faelle) {
        Document doc;
        a4(doc);
        expectRefusal(ladeRtf(doc, f.rtf), f.cause, f.was);
    }
}

// What word processors write around tables: an empty paragraph with space before or after it
// (Qt lays the empty paragraph right before a table out where it stands and puts the table in
// its place), a continuous or a next-page section break, before a table, after it and between
// two. Each document is laid out with its true pages, however many times it repeats, and a
// section break ends a table rather than adding a row to it.
TEST(RichTextPages, EmptyParagraphsAndSectionBreaksAroundTables)
{
    const QByteArray tabelle = "\\trowd\\cellx4000\\cellx8000\n\\pard\\plain\\intbl Deutsch\\cell gut\\cell\n\\row\n";
    const QByteArray andere = "\\trowd\\cellx3000\\cellx5000\\cellx9000\n\\pard\\plain\\intbl A\\cell B\\cell C\\cell\n\\row\n";
    struct Fall {
        const char* was;
        QByteArray zwischen; // between text and table, and between two tables
        int neueSeiten;      // pages each of them starts
    };
    const Fall faelle[] = {
        {"nichts", "", 0},
        {"leerer Absatz mit Abstand davor", "\\pard\\plain\\sb120 \\par\n", 0},
        {"leerer Absatz mit 2 mm davor", "\\pard\\plain\\sb113 \\par\n", 0},
        {"leerer Absatz mit Abstand danach", "\\pard\\plain\\sa120 \\par\n", 0},
        {"zwei leere Absätze mit Abstand", "\\pard\\plain\\sb120\\par\\pard\\plain\\sb120\\par\n", 0},
        {"fortlaufender Abschnittswechsel", "\\sect\\sectd\\sbknone\n", 0},
        {"fortlaufender Abschnittswechsel mit Abstand", "\\pard\\plain\\sb120\\sect\\sectd\\sbknone\n", 0},
        {"Abschnittswechsel auf eine neue Seite", "\\sect\\sectd\n", 1},
    };
    std::map<int, int> ohne; // pages of the document with nothing around its tables
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const int mal : {1, 40}) {
            QByteArray body = "\\pard\\plain Kopf\\par\n";
            for (int i = 0; i < mal; ++i)
                body += f.zwischen + tabelle + f.zwischen + andere + f.zwischen + "\\pard\\plain Text\\par\n";
            Document doc;
            a4(doc);
            const Result r = ladeRtf(doc, test::arialRtf(body));
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(doc.pruefeAusgabe().ok);
            // The tables stay as the file gives them: rows one after another are one table, a
            // section break between two ends the first.
            EXPECT_EQ(doc.body().tableCount(), f.zwischen.isEmpty() ? mal : 2 * mal);
            // Pages as the layout counts them, the last text on the last; as many in the PDF.
            const int seiten = doc.SeitenZahl();
            if (f.zwischen.isEmpty())
                ohne[mal] = seiten;
            if (f.neueSeiten > 0)
                EXPECT_EQ(seiten, 1 + 3 * mal * f.neueSeiten);
            else
                EXPECT_GE(seiten, ohne[mal]);
            EXPECT_EQ(doc.pageOfPosition(doc.body().text().lastIndexOf(QStringLiteral("Text"))), seiten);
            EXPECT_EQ(test::pdfPageCount(pdfOf(doc)), seiten);
        }
    }
}

// A document that ends in a table row, at the default font size and at others, with a text
// before the table or none, with a paragraph after it or none: laid out on one page (the
// paragraph Qt puts after the last table takes the size the file ended with, and never reads
// as the layout going back).
TEST(RichTextPages, DocumentsEndingInATable)
{
    const QByteArray zeile = "\\trowd\\cellx2000\\pard\\intbl Lied\\cell\\row";
    for (const QByteArray& groesse : {QByteArray(), QByteArray("\\fs20"), QByteArray("\\fs12"), QByteArray("\\fs48")})
        for (const QByteArray& davor : {QByteArray(), QByteArray("Er.\\par")})
            for (const QByteArray& danach : {QByteArray(), QByteArray("\\pard\\par")}) {
                const QByteArray rtf = "{\\rtf1\\ansi" + groesse + " " + davor + zeile + danach + "}";
                SCOPED_TRACE(rtf.toStdString());
                Document doc;
                a4(doc);
                const Result r = ladeRtf(doc, rtf);
                ASSERT_TRUE(r.ok) << r.error.toStdString();
                EXPECT_EQ(doc.SeitenZahl(), 1);
                EXPECT_TRUE(doc.pruefeAusgabe().ok);
                EXPECT_EQ(test::pdfPageCount(pdfOf(doc)), 1);
            }
}

// Where each cell's text stands, as the pages give it for a range (found once per row) and for
// a point (found for each paragraph): the same, in rows whose cells differ in top padding, top
// border and vertical alignment, in a cell of several paragraphs, and over a page's end.
TEST(RichTextPages, CellPlacesForARangeAsForAPoint)
{
    QByteArray rows;
    for (int r = 0; r < 30; ++r)
        rows += "\\trowd\\clpadft3\\clpadt300\\cellx3000\\clbrdrt\\brdrs\\brdrw60\\cellx6000\\clvertalc\\cellx9000"
                "\\pard\\intbl Fach\\cell Note\\par zweiter\\cell Mitte\\cell\\row\n";
    Document doc;
    a4(doc);
    ASSERT_TRUE(ladeRtf(doc, test::arialRtf("\\pard Kopf\\par " + rows + "\\pard Ende\\par")).ok);
    ASSERT_GT(doc.SeitenZahl(), 1);
    const QString text = doc.body().text();
    for (const QString& wort : {QStringLiteral("Fach"), QStringLiteral("Note"), QStringLiteral("zweiter"), QStringLiteral("Mitte")})
        for (int at = int(text.indexOf(wort)); at >= 0; at = int(text.indexOf(wort, at + 1))) {
            const Document::PageSpan span = doc.pageSpanOf(at, at);
            const Document::PagePoint point = doc.pagePointOf(at);
            EXPECT_EQ(span.firstPage, point.page) << wort.toStdString() << " " << at;
            EXPECT_EQ(span.top, point.y) << wort.toStdString() << " " << at;
        }
}

// Forced line breaks (\line) make lines of their own however short: the estimate before any
// layout counts them, and errs low.
TEST(RichTextLengthBound, ForcedLineBreaksCountAsLinesBeforeLayout)
{
    for (const int breaks : {0, 100, 3000}) {
        Document doc;
        a4(doc);
        doc.body().setText(QStringLiteral("x") + QString(QStringLiteral("%1x").arg(QChar(LineBreakPlain))).repeated(breaks));
        const double estimated = estimateFlowHeight(doc.body().qt());
        const int laidOut = doc.body().TextAusdehnung()[1];
        EXPECT_LE(estimated, laidOut) << breaks;
        EXPECT_GE(estimated, 0.8 * laidOut) << breaks;
    }
}

// Pages not laid out to their end (beyond the length bound, or stopped at the budget of their
// work) are not written or printed: a document the program makes is laid out without an
// estimate first, and writing it as it stands would give a PDF of the pages laid out so far.
// Each refusal names its cause and leaves no file (bench_umfang times them).
TEST(RichTextLengthBound, OutputOfPagesNotLaidOutToTheirEndIsRefused)
{
    struct Fall {
        const char* was;
        std::function<void(Document&)> fill;
        Result cause;
    };
    const Fall faelle[] = {
        {"40,000 lines", [](Document& d) { d.body().setText(QStringLiteral("Zeile\n").repeated(40000)); }, Result{}},
        {"60,000 lines at 1 pt",
         [](Document& d) {
             d.body().setText(QStringLiteral("x\n").repeated(60000));
             CharAttributes tiny;
             tiny.pointSize = 1;
             d.body().setCharAttributes(0, d.body().length(), tiny);
         },
         tooCostly()},
        // The cells of a table in a table's cell count as those of any table.
        {"11,000 cells in a table's cell",
         [](Document& d) {
             TextFlow& t = d.body();
             const int aussen = t.insertTable(0, 1, 1, 9000);
             t.insertTable(t.cellStart(aussen, 1, 1) - 1, 200, 55, 8000);
         },
         tooCostly()},
    };
    QTemporaryDir dir;
    for (const Fall& f : faelle) {
        Document doc;
        a4(doc);
        f.fill(doc);
        const QString path = dir.filePath(QStringLiteral("aus.pdf"));
        const qint64 start = velto::test::threadCpuMs();
        const Result r = speicherePdf(doc, path);
        EXPECT_LT(velto::test::threadCpuMs() - start, velto::test::kNotbremseMs) << f.was;
        expectRefusal(r, f.cause, f.was);
        EXPECT_FALSE(QFile::exists(path)) << f.was;
        EXPECT_TRUE(pdfOf(doc).isEmpty()) << f.was;
        PdfSammlung sammlung(path);
        EXPECT_EQ(sammlung.anhaengen(doc).error, r.error) << f.was;
        EXPECT_FALSE(sammlung.beenden()) << f.was;
        EXPECT_FALSE(QFile::exists(path)) << f.was;
        QString gedruckt;
        EXPECT_TRUE(printToPdf(doc, {}, &gedruckt).isEmpty()) << f.was;
        EXPECT_EQ(gedruckt, r.error) << f.was;
    }
    // What is within both is written whole.
    Document doc;
    a4(doc);
    doc.body().setText(QStringLiteral("Zeile\n").repeated(3000));
    ASSERT_TRUE(speicherePdf(doc, dir.filePath(QStringLiteral("ganz.pdf"))).ok);
    QFile written(dir.filePath(QStringLiteral("ganz.pdf")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::pdfPageCount(written.readAll()), doc.SeitenZahl());
    EXPECT_GT(doc.SeitenZahl(), 40);
}

// Paragraph frames are drawn on every page they reach, each page its own piece of a box, and
// on no page they do not: a box of framed paragraphs over several pages, then a page without.
TEST(RichTextPages, ParagraphFramesOnEveryPageTheyReach)
{
    Document doc;
    a4(doc);
    TextFlow& t = doc.body();
    t.setText((Filler + Filler + QStringLiteral("\n")).repeated(90) + QStringLiteral("ohne Rahmen"));
    ParaAttributes framed;
    framed.frameBits = frame::Left | frame::Top | frame::Bottom | frame::SingleLines | frame::Connected;
    framed.frameWidth = 20;
    framed.frameDistance = 150;
    t.setParaAttributes(0, t.find(QStringLiteral("ohne"), 0, false) - 1, framed);
    ParaAttributes newPage;
    newPage.pageBreakBefore = true;
    t.setParaAttributes(t.length() - 1, 0, newPage);
    const int pages = doc.SeitenZahl();
    ASSERT_GE(pages, 4);
    // The left line stands 150 twips and half its width left of the text: at 1/15 pixel a twip,
    // in a column of its own.
    const int column = (1134 - 150 - 10) / 15;
    const QSize size(doc.PapierBreite() / 15, doc.PapierHoehe() / 15);
    for (int page = 1; page <= pages; ++page) {
        const QImage image = test::pageImage(doc, page, 100, size);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            dark += std::min(qGray(image.pixel(column, y)), qGray(image.pixel(column + 1, y))) < 160 ? 1 : 0;
        if (page < pages) {
            EXPECT_GT(dark, 50) << page;
        } else {
            EXPECT_EQ(dark, 0) << page;
        }
    }
}

// Qt draws a table row whole on every page it reaches, with the frames of its cells on all the
// pages it spans: a row spanning hundreds of pages costs with their square to write. Such
// output is refused as too costly (bench_umfang times it); the same lines in a row spanning
// fewer pages, or spread over many rows, are written.
TEST(RichTextLengthBound, TableRowsSpanningManyPagesCostTheirSquareToWrite)
{
    struct Fall {
        const char* was;
        int lines, rows;
        bool written;
    };
    const Fall faelle[] = {
        {"a cell of 8,000 lines (some 150 pages)", 8000, 1, true},
        {"a cell of 24,000 lines (some 460 pages)", 24000, 1, false},
        {"24,000 lines in 100 rows", 24000, 100, true},
    };
    QTemporaryDir dir;
    for (const Fall& f : faelle) {
        Document doc;
        a4(doc);
        TextFlow& t = doc.body();
        t.setText(QStringLiteral("Liste\n"));
        const int table = t.insertTable(t.length(), f.rows, 1, 9000);
        for (int r = 1; r <= f.rows; ++r)
            t.setCellText(table, r, 1, QStringLiteral("x\n").repeated(f.lines / f.rows));
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(f.lines / f.rows));
        const qint64 start = velto::test::threadCpuMs();
        const Result r = speicherePdf(doc, path);
        EXPECT_LT(velto::test::threadCpuMs() - start, velto::test::kNotbremseMs) << f.was;
        EXPECT_EQ(r.ok, f.written) << f.was << ": " << r.error.toStdString();
        EXPECT_EQ(QFile::exists(path), f.written) << f.was;
        if (!f.written) {
            EXPECT_EQ(r.error, tooCostly().error) << f.was;
        }
        EXPECT_GT(doc.SeitenZahl(), f.lines / 60) << f.was;
    }
}

// A table of 20 rows or more ends a piece of the pages (each row it moves would otherwise lay
// out what follows it again); a shorter one goes with what follows. Either way its rows stand
// whole on their pages, and the heading after it stays with its text.
TEST(RichTextPages, APieceOfThePagesEndsAfterALongTable)
{
    const struct {
        int rows;
        quint64 pieces;
    } cases[] = {{19, 1}, {20, 2}, {35, 2}};
    for (const auto& c : cases) {
        Document doc;
        doc.setPapierHoehe(4000);
        TextFlow& t = doc.body();
        t.setText(QStringLiteral("Noten"));
        const int table = t.insertTable(t.length(), c.rows, 2, 6000);
        for (int r = 1; r <= c.rows; ++r) {
            t.setCellText(table, r, 1, QStringLiteral("Name%1").arg(r));
            t.setCellText(table, r, 2, r % 3 ? QStringLiteral("gut") : QStringLiteral("mündlich und schriftlich, mündlich und schriftlich"));
        }
        t.replaceRange(t.length(), 0, QStringLiteral("\nBemerkungen\n") + QStringLiteral("Sie arbeitete gut mit. ").repeated(30));
        ParaAttributes heading;
        heading.keepWithNext = true;
        t.setParaAttributes(t.find(QStringLiteral("Bemerkungen"), 0, false), 0, heading);
        const quint64 before = pagePieces();
        ASSERT_GE(doc.SeitenZahl(), 3) << c.rows;
        EXPECT_EQ(pagePieces() - before, c.pieces) << c.rows;
        for (int r = 1; r <= c.rows; ++r) {
            const int page = doc.pageOfPosition(t.cellStart(table, r, 1) - 1);
            EXPECT_EQ(doc.pageOfPosition(t.cellStart(table, r, 2) - 1 + t.cellLength(table, r, 2) - 1), page) << c.rows << " " << r;
        }
        const int heading_at = t.find(QStringLiteral("Bemerkungen"), 0, false);
        EXPECT_EQ(doc.pageOfPosition(heading_at), doc.pageOfPosition(heading_at + 12)) << c.rows;
    }
}

namespace {

// A remark holding a table as a teacher pastes it: a subject beside text of some lines (kind
// 0: two lines each; 1 and 2: one to four, changing from row to row; 3: three lines), with
// space after each paragraph; before it a paragraph of `lead` sentences (none: the table
// begins the text), after it a paragraph.
QByteArray remarkWithTable(int rows, int spaceAfter, int kind, int lead = 1, const QString& tail = {})
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText((QStringLiteral("Kim arbeitete im Unterricht aufmerksam mit") + tail + QStringLiteral(". ")).repeated(lead).trimmed()
              + (lead > 0 ? QStringLiteral("\n") : QString()));
    const int table = t.insertTable(t.length(), rows, 2, 9000);
    for (int r = 1; r <= rows; ++r) {
        t.setCellText(table, r, 1, QStringLiteral("Fach %1").arg(r));
        const int lines = kind == 0 ? 2 : kind == 1 ? 1 + r % 3 : kind == 2 ? 1 + (r * 7) % 4 : 3;
        QStringList text;
        for (int l = 0; l < lines; ++l)
            text << QStringLiteral("arbeitete aufmerksam mit und half anderen").left(10 + (r * 13 + l * 5) % 30) + tail;
        t.setCellText(table, r, 2, text.join(QLatin1Char('\n')));
    }
    if (spaceAfter > 0) {
        ParaAttributes space;
        space.spaceAfter = spaceAfter;
        const int from = t.cellStart(table, 1, 1) - 1;
        t.setParaAttributes(from, t.length() - from, space);
    }
    t.replaceRange(t.length(), 0, QStringLiteral("\nEnde"));
    return rtfOf(doc);
}

// Grade tables one after the other, each under its heading, on A4: a cell's text one line or
// two ("mündlich und schriftlich" in a narrow column); where texts are given, the cells hold
// them in turn; where firstIndent is, the first lines of every second table's cells begin that
// far in.
QByteArray gradeTables(int tables, int rows, int columns, int width, const QStringList& texts = {},
                       int firstIndent = 0)
{
    Document doc;
    TextFlow& t = doc.body();
    for (int k = 1; k <= tables; ++k) {
        t.replaceRange(t.length(), 0, QStringLiteral("Klasse %1a\n").arg(k));
        const int table = t.insertTable(t.length(), rows, columns, width);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                t.setCellText(table, r, c,
                              !texts.isEmpty()                    ? texts[(r * columns + c + k) % texts.size()]
                              : c == columns && (r + k) % 3 == 0 ? QStringLiteral("mündlich und schriftlich")
                                                                  : QStringLiteral("Name%1, Kim").arg(r));
        if (firstIndent != 0 && k % 2 == 0) {
            ParaAttributes indent;
            indent.firstIndent = firstIndent;
            const int from = t.cellStart(table, 1, 1);
            t.setParaAttributes(from, t.length() - from, indent);
        }
        t.replaceRange(t.length(), 0, QStringLiteral("\n"));
    }
    return rtfOf(doc);
}

struct Laid {
    std::vector<std::tuple<int, int, int>> points; // page and place of every position
    quint64 edits = 0;                              // edits that moved table rows
};

// The document read at the paper's height, its pages as foreseen (or settled one by one).
Laid laidOut(const QByteArray& rtf, double cm, bool foresee)
{
    const bool was = foreseeTableRows(foresee);
    Document doc;
    doc.setPapierBreite(16 * TwipsPerCm);
    doc.setPapierHoehe(int(cm * TwipsPerCm));
    const quint64 before = tableRowEdits();
    Laid out;
    EXPECT_TRUE(ladeRtf(doc, rtf));
    for (int p = 0; p < doc.body().length(); ++p) {
        const Document::PagePoint at = doc.pagePointOf(p);
        out.points.emplace_back(at.page, at.x, at.y);
    }
    out.edits = tableRowEdits() - before;
    foreseeTableRows(was);
    return out;
}

} // namespace

// A table's rows that go to the next page are foreseen as the table goes into the pages and
// go with it, so that Qt lays it out once: every position stands where moving the rows one by
// one puts it, and no edit moves a row, over page heights, rows of changing heights, tables
// under a paragraph of some lines, at the text's top, one after the other, and a table whose
// first row goes over.
TEST(RichTextPages, TableRowsForeseenStandWhereMovedOneByOne)
{
    const struct {
        QByteArray rtf;
        double cm;
        const char* what;
    } cases[] = {
        {remarkWithTable(25, 90, 0), 4, "two-line rows"},
        {remarkWithTable(25, 0, 0), 4, "no space"},
        {remarkWithTable(40, 45, 1), 5, "changing rows"},
        {remarkWithTable(60, 137, 2), 4.5, "changing rows 2"},
        {remarkWithTable(30, 90, 3), 9, "three-line rows"},
        {remarkWithTable(40, 45, 1), 3.5, "low page"},
        {remarkWithTable(45, 120, 2), 5.25, "more space"},
        {remarkWithTable(40, 70, 2, 0), 6, "table at the top"},
        {remarkWithTable(40, 20, 1, 7), 4.5, "lead of some lines"},
        {remarkWithTable(20, 90, 0, 4), 3, "first row goes over"},
        {gradeTables(6, 30, 4, 9638), 29.7, "grade tables"},
        {gradeTables(3, 40, 3, 8000), 21, "grade tables, A5"},
    };
    quint64 oneByOne = 0;
    for (const auto& c : cases) {
        const Laid foreseen = laidOut(c.rtf, c.cm, true);
        const Laid alone = laidOut(c.rtf, c.cm, false);
        EXPECT_EQ(foreseen.points, alone.points) << c.what;
        EXPECT_EQ(foreseen.edits, 0u) << c.what;
        oneByOne += alone.edits;
    }
    EXPECT_GT(oneByOne, 20u);
}

// The text a school writes in its tables (grades with a sign, slashes, quotes, dashes, signs,
// blanks in a row, in front or longer than a line, hyphenated names, ticks from another font, in the cells and in
// the paragraph leading into the table) is foreseen as Qt breaks its lines and as high as Qt
// lays them: every position stands where moving the rows one by one puts it, and no edit moves
// a row.
TEST(RichTextPages, TableRowsOfTheTextASchoolWritesForeseen)
{
    const QStringList school = {
        QStringLiteral("3-"),
        QStringLiteral("2+"),
        QStringLiteral("gut/sehr gut"),
        QStringLiteral("„Lesen“ – 2-"),
        QStringLiteral("§ 5 Abs. 2"),
        QStringLiteral("20 °C und 5 m²"),
        QStringLiteral("mündlich  und  schriftlich"),
        QStringLiteral(" Müller-Lüdenscheid"),
        QStringLiteral("„mündlich“ und ‚schriftlich‘ – befriedigend/ausreichend"),
        QStringLiteral("Deutsch/Mathematik/Sachunterricht"),
        QStringLiteral("1–2 »gut«"),
        QStringLiteral("Name, Kim"),
        QStringLiteral("Lesen") + QString(120, QLatin1Char(' ')) + QStringLiteral("gut"), // blanks longer than a line
        QStringLiteral("✓ sicher"), // a letter from another font, its line higher
        QStringLiteral("Lesen ✓ Schreiben ✓ Rechnen ✓ Sachunterricht"),
    };
    const struct {
        QByteArray rtf;
        double cm;
        const char* what;
    } cases[] = {
        {gradeTables(6, 30, 4, 9638, school), 29.7, "grade tables"},
        {gradeTables(3, 40, 3, 8000, school), 21, "grade tables, A5"},
        {gradeTables(2, 40, 5, 9638, school), 29.7, "five narrow columns"},
        {gradeTables(4, 30, 4, 9638, school, 567), 29.7, "every second table indented"},
        {remarkWithTable(25, 90, 0, 1, QStringLiteral(" -")), 4, "remark, a dash after a blank"},
        {remarkWithTable(40, 45, 1, 1, QStringLiteral(" – „gut“/2-")), 5, "remark, quotes and signs"},
        {remarkWithTable(20, 90, 0, 4, QStringLiteral("-")), 3, "first row goes over, lead with a hyphen"},
    };
    for (const auto& c : cases) {
        const Laid foreseen = laidOut(c.rtf, c.cm, true);
        const Laid alone = laidOut(c.rtf, c.cm, false);
        EXPECT_EQ(foreseen.points, alone.points) << c.what;
        EXPECT_EQ(foreseen.edits, 0u) << c.what;
        EXPECT_GT(alone.edits, 0u) << c.what;
    }
}

// A cell's tab stands where the document's tab stops put it, which a text laid out alone does
// not know: a table with tabs in its cells is not foreseen, its rows are settled one by one as
// without foresight, not foreseen wrong and taken back.
TEST(RichTextPages, TablesWithTabsInTheirCellsAreSettledRowByRow)
{
    const QByteArray rtf = gradeTables(3, 40, 3, 8000,
                                       {QStringLiteral("Deutsch\t2\tgut\tmündlich\t3-"), QStringLiteral("Name, Kim"),
                                        QStringLiteral("Lesen:\tsicher und flüssig")});
    const Laid foreseen = laidOut(rtf, 21, true);
    const Laid alone = laidOut(rtf, 21, false);
    EXPECT_EQ(foreseen.points, alone.points);
    EXPECT_EQ(foreseen.edits, alone.edits);
    EXPECT_GT(alone.edits, 0u);
}

// Breaks that went in with a table but do not stand where foreseen (here put a row early or
// late, as a wrong foresight would) are taken back where the walk finds the table, and the
// rows are settled one by one: the pages are those without foresight. A row put over early
// would stand there whole and starting a page, where no walk looks again.
TEST(RichTextPages, ForeseenRowBreaksThatStandElsewhereAreTakenBack)
{
    const QByteArray rtf = remarkWithTable(25, 90, 0);
    const Laid alone = laidOut(rtf, 4, false);
    for (const int shift : {-1, 1}) {
        misplaceForeseenTableRows(shift);
        const Laid foreseen = laidOut(rtf, 4, true);
        misplaceForeseenTableRows(0);
        EXPECT_EQ(foreseen.points, alone.points) << shift;
        EXPECT_GT(foreseen.edits, 0u) << shift;
    }
}

// A foresight is judged by every row's place, not by the table's foot alone: rows foreseen a
// unit off, the foot where foreseen, take the breaks back as well.
TEST(RichTextPages, ForeseenRowsOffWhereTheFootIsRightAreTakenBack)
{
    const QByteArray rtf = remarkWithTable(25, 90, 0);
    const Laid alone = laidOut(rtf, 4, false);
    const Laid right = laidOut(rtf, 4, true);
    misplaceForeseenRowTops(1);
    const Laid off = laidOut(rtf, 4, true);
    misplaceForeseenRowTops(0);
    EXPECT_EQ(right.edits, 0u);
    EXPECT_EQ(off.points, alone.points);
    EXPECT_GT(off.edits, 0u);
}

// A row the foresight overlooked (its rows after it foreseen as Qt lays them out with that row
// over two pages, so that they stand where foreseen) is moved by the walk; the breaks foreseen
// after it stand where they do no longer and go with that move, and the rows after it are
// settled one by one: the pages are those without foresight.
TEST(RichTextPages, ForeseenBreaksAfterARowTheWalkMovesAreTakenBack)
{
    for (const double cm : {4.0, 3.5, 5.0}) {
        const QByteArray rtf = remarkWithTable(25, 90, 0);
        const Laid alone = laidOut(rtf, cm, false);
        overlookForeseenTableRow(true);
        const Laid overlooked = laidOut(rtf, cm, true);
        overlookForeseenTableRow(false);
        EXPECT_EQ(overlooked.points, alone.points) << cm;
        EXPECT_GT(overlooked.edits, 0u) << cm;
    }
}

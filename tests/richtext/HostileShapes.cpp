#include "HostileShapes.h"

#include "RtfBausteine.h"
#include "common/Foto.h"

#include <QBuffer>
#include <QImage>

namespace velto::richtext::test {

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

static QByteArray cells(int rows, int columns, int width, const QByteArray& content)
{
    return rtf(tableRows(rows, columns, width, content));
}

static QByteArray tinyPng()
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 " + png.toHex() + "}";
}

static QByteArray tinyImages(int n)
{
    return rtf(tinyPng().repeated(n));
}

// n paragraphs of `lines` lines each (broken by \\line), with paragraph words `words`.
static QByteArray paragraphs(int n, int lines, const QByteArray& words)
{
    return ("\\pard" + words + " " + QByteArray("x\\line ").repeated(lines - 1) + "x\\par ").repeated(n);
}

// A paragraph kept with the next one, then that one: `pairs` times.
static QByteArray keptPairs(int pairs, int lines)
{
    return (paragraphs(1, lines, "\\keepn") + paragraphs(1, lines, {})).repeated(pairs);
}

// A body of page breaks filling `pages` pages under a header of `header`.
QByteArray underHeader(const QByteArray& header, int pages)
{
    return rtf("{\\header " + header + "}" + QByteArray("{\\fs2 x\\par\\page }").repeated(pages - 1) + "x");
}

// The same under a header of a letter in each of n fonts of names of their own.
static QByteArray fontHeader(int n, int pages)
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
static QByteArray onPaper(const QByteArray& page, const QByteArray& body)
{
    return "{\\rtf1\\ansi" + page + "{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
}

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
            {"3,000 cells of 200 letters", [] { return cells(1000, 3, 3000, QByteArray(200, 'a')); }, true, 0, Check::Table, 1000},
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

} // namespace velto::richtext::test

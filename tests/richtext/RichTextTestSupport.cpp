/*
 * Gives the rich-text tests a common setup and common helpers. A global GoogleTest environment,
 * registered during static initialisation, creates one offscreen QGuiApplication before any test
 * runs and checks that the common fonts resolve to the Liberation faces. describe and describeFlow
 * turn a Document into text with one line per block, run, field and table, so that two documents
 * can be compared as strings. The remaining helpers make small sample images, count the pages in
 * PDF bytes or read their text through pdftotext, draw one page onto an image, and read RTF into a
 * new Document, either directly or after writing it back out.
 */
#include "RichTextTestSupport.h"

#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/TextFlow.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

namespace velto::richtext::test {

namespace {
// These are at namespace scope because QGuiApplication keeps references to argc and argv, so both
// must stay valid for as long as the application exists.
int argc = 1;
char name[] = "richtext-tests";
char* argv[] = {name, nullptr};
} // namespace

void GuiEnvironment::SetUp()
{
    // Must be set before the application is constructed, because the platform plugin is chosen at
    // construction; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QGuiApplication(argc, argv);
    setUpFonts();
    // The layout tests rely on the metric-compatible faces.
    ASSERT_EQ(resolvedFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    ASSERT_EQ(resolvedFamily(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    ASSERT_EQ(resolvedFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
}

// Runs after every test has finished, so no test uses fonts or layout after the application is
// gone.
void GuiEnvironment::TearDown()
{
    delete app_;
    app_ = nullptr;
}

// AddGlobalTestEnvironment takes ownership of the environment; registering it here means the test
// main needs no code of its own for it.
static const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Produces comma-separated attributes in a fixed order: family, size, then flags. For example, a
// bold format with no family and no size set gives the default font's family and point size
// followed by "b".
static QString charText(const QTextCharFormat& f, const QFont& df)
{
    // Attributes as they take effect: what a format leaves open comes from the default font.
    QStringList p;
    const QStringList fam = f.fontFamilies().toStringList();
    p << (fam.isEmpty() ? df.family() : fam.first());
    p << QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : df.pointSizeF());
    // Weights from DemiBold upward all count as bold, so a description shows only bold or not
    // bold.
    if (f.fontWeight() >= QFont::DemiBold)
        p << QStringLiteral("b");
    if (f.fontItalic())
        p << QStringLiteral("i");
    if (f.fontUnderline())
        p << QStringLiteral("u");
    if (f.fontStrikeOut())
        p << QStringLiteral("s");
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        p << QStringLiteral("fg") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        p << QStringLiteral("bg") + f.background().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p << QStringLiteral("sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p << QStringLiteral("sub");
    if (const int id = f.intProperty(prop::FieldId))
        p << QStringLiteral("field%1").arg(id);
    if (f.hasProperty(prop::FieldInstruction))
        p << QStringLiteral("instr[%1]").arg(f.stringProperty(prop::FieldInstruction));
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        // Image sizes are in pixels at 96 dpi and are multiplied by 15 to give twips; a
        // 4-pixel-wide image is shown as 60.
        p << QStringLiteral("image %1x%2").arg(qRound(img.width() * 15)).arg(qRound(img.height() * 15));
    }
    return p.join(u',');
}

static QString paraText(const TextFlow& flow, int pos)
{
    // Every attribute is dereferenced without a check, so this depends on paraAttributes filling
    // each one for a single position.
    const ParaAttributes a = flow.paraAttributes(pos, 0);
    QStringList p;
    p << QStringLiteral("align%1").arg(int(*a.alignment));
    p << QStringLiteral("ls%1:%2").arg(int(a.lineSpacing->rule)).arg(a.lineSpacing->value);
    p << QStringLiteral("li%1 ri%2 fi%3 sb%4 sa%5")
             .arg(*a.leftIndent)
             .arg(*a.rightIndent)
             .arg(*a.firstIndent)
             .arg(*a.spaceBefore)
             .arg(*a.spaceAfter);
    for (const TabStop& t : *a.tabs)
        p << QStringLiteral("tab%1@%2").arg(int(t.kind)).arg(t.position);
    if (*a.keepTogether)
        p << QStringLiteral("keep");
    if (*a.keepWithNext)
        p << QStringLiteral("keepn");
    if (*a.pageBreakBefore)
        p << QStringLiteral("pagebb");
    if (*a.frameBits)
        p << QStringLiteral("frame%1 w%2 d%3").arg(*a.frameBits).arg(*a.frameWidth).arg(*a.frameDistance);
    return p.join(u' ');
}

QString describeFlow(const TextFlow& flow)
{
    QStringList out;
    const QTextDocument* doc = flow.qt();
    // Newlines are escaped so that the whole text fits on the single first line of the
    // description.
    out << QStringLiteral("text[%1]").arg(flow.text().replace(u'\n', QStringLiteral("\\n")));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Each block line shows its position, its paragraph attributes and the character format of
        // its paragraph mark.
        QString line = QStringLiteral("block@%1 %2 mark(%3)").arg(b.position()).arg(paraText(flow, b.position()), charText(b.charFormat(), doc->defaultFont()));
        // Only blocks inside a table get cell coordinates and spans, taken from the cell at the
        // block's start.
        if (QTextTable* t = QTextCursor(b).currentTable()) {
            const QTextTableCell c = t->cellAt(b.position());
            line += QStringLiteral(" cell(%1,%2 span %3x%4)").arg(c.row()).arg(c.column()).arg(c.rowSpan()).arg(c.columnSpan());
        }
        out << line;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QString t = fr.text();
            // The object replacement character that stands for images is written as <obj> so that
            // it can be read in a failure message.
            t.replace(QChar(0xFFFC), QStringLiteral("<obj>"));
            out << QStringLiteral("  run@%1 [%2] %3").arg(fr.position()).arg(t, charText(fr.charFormat(), doc->defaultFont()));
        }
    }
    for (const auto& f : flow.fields())
        out << QStringLiteral("field %1 @%2+%3 [%4] instr[%5]").arg(f.id).arg(f.start).arg(f.length).arg(flow.FeldText(f.id), flow.fieldInstruction(f.id));
    // Tables are numbered from 1 up to tableCount.
    for (int t = 1; t <= flow.tableCount(); ++t) {
        QTextTable* tab = flow.table(t);
        QStringList widths;
        for (const QTextLength& l : tab->format().columnWidthConstraints())
            widths << QString::number(qRound(l.rawValue() * 15));
        out << QStringLiteral("table %1: %2x%3 widths %4 left %5").arg(t).arg(tab->rows()).arg(tab->columns()).arg(widths.join(u'/')).arg(qRound(tab->format().leftMargin() * 15));
    }
    return out.join(u'\n');
}

QString describe(const Document& doc)
{
    QStringList out;
    // The kinds value is a bit set of the header and footer parts; the offsets of kinds 1 and 4
    // are listed.
    out << QStringLiteral("kinds %1 header@%2 footer@%3").arg(doc.KopfFussArten()).arg(doc.KopfFussAbstand(1)).arg(doc.KopfFussAbstand(4));
    // 0 to 5 repeat the page geometry of the file and are checked on their own.
    for (const auto& [i, v] : doc.dokumentAttribute()) {
        if (i > 5)
            out << QStringLiteral("attr %1=%2").arg(i).arg(v);
    }
    out << QStringLiteral("== body") << describeFlow(doc.body());
    // A part is described only when its bit is set in the kinds and the document also holds that
    // part.
    for (int k : {1, 2, 4, 8}) {
        if ((doc.KopfFussArten() & k) && doc.kopfFuss(k))
            out << QStringLiteral("== part %1").arg(k) << describeFlow(*doc.kopfFuss(k));
    }
    for (const auto& f : doc.fixedImages())
        out << QStringLiteral("fixed page%1 %2,%3 %4x%5").arg(f.page).arg(f.x).arg(f.y).arg(f.width).arg(f.height);
    return out.join(u'\n');
}

static QImage sampleImage()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    return img;
}

QByteArray samplePng()
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    sampleImage().save(&b, "PNG");
    return b.data();
}

QByteArray sampleJpeg()
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    sampleImage().save(&b, "JPEG");
    return b.data();
}

int pdfPageCount(const QByteArray& pdf)
{
    // Matches /Type /Page but not /Type /Pages, which is the page tree node, so each match counts
    // one page object. Latin-1 maps each byte to one character, so binary content does not
    // interfere with the search.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString runPdfTool(const QString& tool, const QStringList& options, const QByteArray& pdf, const QStringList& after)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(tool, options + QStringList{path} + after);
    // If the tool is still running after 30 seconds, only the output written so far is returned.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QByteArray& pdf)
{
    if (!havePdfToText())
        return {};
    const QString all = runPdfTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf,
                                   {QStringLiteral("-")});
    // pdftotext ends every page with a form feed, so the piece after the last one is empty and is
    // removed.
    QStringList pages = all.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

std::unique_ptr<Document> readRtf(const QByteArray& rtf)
{
    auto doc = std::make_unique<Document>();
    const Result r = ladeRtf(*doc, rtf);
    // EXPECT, not ASSERT: the failure is recorded and the caller still receives the document as
    // far as it was read.
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return doc;
}

QImage pageImage(const Document& doc, int page, double zoomPercent, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 is about 96 dpi, the resolution at which one twip is 1/15
    // pixel at 100 % zoom.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    doc.SeiteDrucken(&p, page, zoomPercent);
    return img;
}

std::unique_ptr<Document> roundTrip(const Document& doc)
{
    auto back = std::make_unique<Document>();
    // The paper and margins are copied first, so that the read-back document starts from the same
    // geometry as the original before the written RTF is loaded into it.
    back->setPapierBreite(doc.PapierBreite());
    back->setPapierHoehe(doc.PapierHoehe());
    back->setRandLinks(doc.RandLinks());
    back->setRandRechts(doc.RandRechts());
    back->setRandOben(doc.RandOben());
    back->setRandUnten(doc.RandUnten());
    const QByteArray rtf = rtfOf(doc);
    const Result r = ladeRtf(*back, rtf);
    EXPECT_TRUE(r.ok) << r.error.toStdString() << "\n" << rtf.toStdString();
    return back;
}

} // namespace velto::richtext::test

// Layout done once and kept up to date: pages carried along edit by edit end up as pages laid
// out from scratch; a document loaded with its stored page geometry has the pages of one
// loaded first and given that geometry afterwards; a flow laid out only when first asked
// for measures as one laid out all along.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <type_traits>

using namespace velto::richtext;

namespace {

const QString Filler = QStringLiteral(
    "Die Schülerin arbeitete im Unterricht aufmerksam mit und zeigte großes Interesse an allen Fächern. ");

// About four pages: a heading, remark paragraphs with an empty one among them, a table in
// the middle, a paragraph with a page break before it, a footer.
void build(Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1417);
    doc.setRandUnten(1134);
    doc.setKopfFussArten(kopffuss::Fuss);
    doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Unterschrift"));
    TextFlow& t = doc.body();
    QString text = QStringLiteral("BEMERKUNGEN");
    for (int i = 0; i < 24; ++i)
        text += QStringLiteral("\n") + (i == 5 ? QString() : i % 6 == 3 ? QStringLiteral("Fach %1").arg(i) : Filler.repeated(1 + i % 4));
    t.setText(text);
    // Subject headings kept with their remark, one remark kept in one piece.
    ParaAttributes heading;
    heading.keepWithNext = true;
    for (int at = t.find(QStringLiteral("Fach "), 0, false); at >= 0; at = t.find(QStringLiteral("Fach "), at + 1, false))
        t.setParaAttributes(at, 0, heading);
    ParaAttributes together;
    together.keepTogether = true;
    t.setParaAttributes(t.find(QStringLiteral("\n"), t.length() / 2, false) + 1, 0, together);
    const int table = t.insertTable(t.find(QStringLiteral("\n"), t.length() / 4, false) + 1, 3, 2, 9000);
    t.setCellText(table, 1, 1, QStringLiteral("Deutsch"));
    t.setCellText(table, 2, 2, QStringLiteral("gut"));
    ParaAttributes breakBefore;
    breakBefore.pageBreakBefore = true;
    t.setParaAttributes(t.find(QStringLiteral("\n"), t.length() * 3 / 4, false) + 1, 0, breakBefore);
}

// Every page drawn at 72 dpi.
std::vector<QImage> pages(const Document& doc)
{
    std::vector<QImage> out;
    for (int p = 1; p <= doc.SeitenZahl(); ++p) {
        QImage image(doc.PapierBreite() / 20, doc.PapierHoehe() / 20, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        doc.SeiteDrucken(&painter, p);
        painter.end();
        out.push_back(image);
    }
    return out;
}

// The page of the start of every body line.
std::vector<int> linePages(const Document& doc)
{
    std::vector<int> out;
    for (const TextFlow::Line& l : doc.body().lines())
        out.push_back(doc.pageOfPosition(l.start));
    return out;
}

void expectSamePages(const Document& carried, const Document& fresh)
{
    ASSERT_EQ(carried.SeitenZahl(), fresh.SeitenZahl());
    EXPECT_EQ(linePages(carried), linePages(fresh));
    const auto a = pages(carried);
    const auto b = pages(fresh);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i] == b[i]) << "page " << i + 1 << " differs";
}

using Edit = std::function<void(TextFlow&)>;

// A paragraph start well inside the remarks (after the table, before the page break).
int middle(const TextFlow& t)
{
    return t.find(QStringLiteral("\n"), t.length() / 2, false) + 1;
}

Edit typeAt(std::function<int(const TextFlow&)> where, QString text)
{
    return [=](TextFlow& t) {
        int at = where(t);
        for (const QChar c : text)
            at = t.replaceRange(at, 0, QString(c));
    };
}

struct Case {
    const char* name;
    std::vector<Edit> edits;
};

} // namespace

TEST(RichTextRelayout, PagesCarriedAlongEditsMatchPagesLaidOutAfresh)
{
    const auto at = [](int pos) { return [pos](const TextFlow&) { return pos; }; };
    const auto inMiddle = [](const TextFlow& t) { return middle(t) + 20; };
    // The paragraph after the one that holds position `near`, its start.
    const auto next = [](const TextFlow& t, int near) { return t.find(QStringLiteral("\n"), near, false) + 1; };
    const auto spaceAfter = [next](auto near) {
        return [=](TextFlow& t) {
            ParaAttributes p;
            p.spaceAfter = 480;
            if constexpr (std::is_same_v<decltype(near), int>)
                t.setParaAttributes(next(t, near) - 2, 0, p);
            else
                t.setParaAttributes(near(t), 0, p);
        };
    };
    const auto pageBreak = [next](int near, bool on) {
        return [=](TextFlow& t) {
            ParaAttributes p;
            p.pageBreakBefore = on;
            t.setParaAttributes(next(t, near), 0, p);
        };
    };
    // The paragraph with the page break of build(), or one before it (-2: the end of the one
    // before).
    const auto breakParagraph = [](int offset) {
        return [=](const TextFlow& t) {
            for (int p = 0;;) {
                if (t.paraAttributes(p, 0).pageBreakBefore.value_or(false))
                    return p + offset;
                const int end = t.find(QStringLiteral("\n"), p, false);
                if (end < 0)
                    return 0;
                p = end + 1;
            }
        };
    };
    const auto bold = [](int from, int length) {
        return [=](TextFlow& t) {
            CharAttributes a;
            a.bold = true;
            t.setCharAttributes(from, length, a);
        };
    };
    const std::vector<Case> cases = {
        {"keystrokes inside a paragraph", {typeAt(inMiddle, QStringLiteral("Sehr erfreulich war ihr Einsatz. "))}},
        {"keystrokes at the very start", {typeAt(at(0), QStringLiteral("Zeugnis: "))}},
        {"keystrokes at the end", {typeAt([](const TextFlow& t) { return t.length(); }, QStringLiteral(" Ende."))}},
        {"paragraph breaks typed, page breaks move",
         {typeAt(inMiddle, QStringLiteral("\n\n\n")), typeAt(at(30), QStringLiteral("\n"))}},
        {"paragraphs joined by deleting their break",
         {[](TextFlow& t) { t.replaceRange(middle(t) - 1, 1, QString()); },
          [](TextFlow& t) { t.replaceRange(middle(t) - 1, 1, QString()); }}},
        {"several paragraphs deleted at once",
         {[](TextFlow& t) { t.replaceRange(middle(t) - 300, 900, QString()); }}},
        {"the empty paragraph typed into", {typeAt([](const TextFlow& t) {
             return t.find(QStringLiteral("\n\n"), 0, false) + 1;
         }, QStringLiteral("Neu"))}},
        {"bold words make lines longer", {bold(200, 400), bold(4000, 50)}},
        {"alignment and space after of a paragraph",
         {[](TextFlow& t) {
             ParaAttributes p;
             p.alignment = Alignment::Justify;
             p.spaceAfter = 480;
             t.setParaAttributes(middle(t), 10, p);
         }}},
        {"space after, then a page break before the next paragraph", {spaceAfter(1500), pageBreak(1500, true)}},
        {"a page break set and taken away again", {spaceAfter(1500), pageBreak(1500, true), pageBreak(1500, false)}},
        {"typing behind a paragraph break that starts a page",
         {spaceAfter(breakParagraph(-2)), typeAt([=](const TextFlow& t) { return breakParagraph(0)(t) + 5; },
                                                 QStringLiteral("Neue Seite. "))}},
        {"typing in a table cell and after it",
         {[](TextFlow& t) { t.setCellText(1, 1, 2, QStringLiteral("sehr gut und noch ein langer Zusatz dazu")); },
          typeAt(inMiddle, QStringLiteral("abc"))}},
        {"text replaced whole", {[](TextFlow& t) { t.setText(Filler.repeated(30)); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document carried;
        Document fresh;
        build(carried);
        build(fresh);
        ASSERT_GE(carried.SeitenZahl(), 3);
        for (const Edit& e : c.edits) {
            e(carried.body());
            e(fresh.body());
            // The status bar asks after every edit: the pages are carried along.
            (void)carried.eingabePosition(carried.body().length() / 2);
            (void)carried.SeitenZahl();
        }
        expectSamePages(carried, fresh);
    }
}

// A table row whose grade, in a large font, would fall on the next page while its subject stays
// goes over whole; a line taken out above it again brings it back where it fits, as a fresh
// layout of the same text has it.
TEST(RichTextRelayout, ATableRowMovedToTheNextPageComesBackWhereItFits)
{
    const auto grosseNote = [](TextFlow& t) {
        t.setCellText(1, 2, 1, QStringLiteral("Mathematik"));
        t.setCellText(1, 2, 2, QStringLiteral("befriedigend"));
        CharAttributes big;
        big.pointSize = 24;
        t.setCharAttributes(t.cellStart(1, 2, 2) - 1, t.cellLength(1, 2, 2), big);
    };
    // Lines typed at the start of the second paragraph are carried into the pages alone.
    const auto zeile = [](const TextFlow& t) { return t.find(QStringLiteral("\n"), 0, false) + 1; };
    Document carried;
    build(carried);
    grosseNote(carried.body());
    TextFlow& t = carried.body();
    int zeilen = 0;
    const auto page = [&](int row, int column) { return carried.pageOfPosition(t.cellStart(1, row, column) - 1); };
    for (; zeilen < 80 && page(2, 1) == page(1, 1); ++zeilen)
        t.replaceRange(zeile(t), 0, QStringLiteral("\n"));
    ASSERT_LT(zeilen, 80);
    EXPECT_EQ(page(2, 1), page(1, 1) + 1);
    EXPECT_EQ(page(2, 2), page(2, 1));
    t.replaceRange(zeile(t), 1, QString());
    (void)carried.SeitenZahl();
    EXPECT_EQ(page(2, 1), page(1, 1));
    Document fresh;
    build(fresh);
    grosseNote(fresh.body());
    fresh.body().replaceRange(zeile(fresh.body()), 0, QString(QLatin1Char('\n')).repeated(zeilen - 1));
    expectSamePages(carried, fresh);
}

TEST(RichTextRelayout, LoadingWithTheStoredPageGivesThePagesOfTakingItAfterwards)
{
    Document source;
    build(source);
    source.setPapierBreite(11000);
    source.setRandLinks(1800);
    source.setDokumentAttribut(0, 11000);
    source.setDokumentAttribut(1, source.PapierHoehe());
    source.setDokumentAttribut(2, 1800);
    source.setDokumentAttribut(3, source.RandOben());
    source.setDokumentAttribut(4, source.RandRechts());
    source.setDokumentAttribut(5, source.RandUnten());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vorlage.rtf"));
    ASSERT_TRUE(DateiSpeichern(source, file));

    // Loaded over a laid-out text at another page: the pages and the footer are laid out
    // once, at the stored page, and the old text is not laid out again on its way out.
    Document stored;
    build(stored);
    (void)stored.body().TextAusdehnung();
    ASSERT_GE(stored.SeitenZahl(), 3);
    const quint64 before = wholeLayouts();
    ASSERT_TRUE(DateiLaden(stored, file, FormatRtf, -1, PageGeometry::Stored));
    (void)stored.SeitenZahl();
    EXPECT_EQ(wholeLayouts() - before, 2u);
    Document afterwards;
    ASSERT_TRUE(DateiLaden(afterwards, file));
    EXPECT_EQ(afterwards.PapierBreite(), 11906); // kept until taken over
    afterwards.applyStoredPage();

    EXPECT_EQ(stored.PapierBreite(), 11000);
    EXPECT_EQ(stored.RandLinks(), 1800);
    EXPECT_EQ(stored.textWidth(), afterwards.textWidth());
    expectSamePages(stored, afterwards);
    // Inserted content takes the geometry of the document it goes into.
    Document host;
    ASSERT_TRUE(DateiLaden(host, file, FormatRtf, 0, PageGeometry::Stored));
    EXPECT_EQ(host.PapierBreite(), 11906);
    EXPECT_EQ(host.RandLinks(), 0);
}

TEST(RichTextRelayout, FlowLaidOutWhenFirstAskedMeasuresAsOneLaidOutAllAlong)
{
    Document late;
    Document early;
    early.setPapierBreite(6000);
    (void)early.body().TextAusdehnung(); // laid out from the start, on every change
    late.setPapierBreite(6000);
    for (Document* d : {&late, &early}) {
        d->body().setText(Filler.repeated(6) + QStringLiteral("\n") + Filler);
        d->body().replaceRange(40, 0, QStringLiteral("eingefügt "));
        d->setPapierBreite(9000);
        d->setRandLinks(1000);
    }
    EXPECT_EQ(late.body().TextAusdehnung(), early.body().TextAusdehnung());
    EXPECT_EQ(late.body().ZeilenZahl(), early.body().ZeilenZahl());
    for (int i = 0; i < late.body().ZeilenZahl(); ++i)
        EXPECT_EQ(late.body().ZeilenAusdehnung(i), early.body().ZeilenAusdehnung(i)) << "line " << i;
}

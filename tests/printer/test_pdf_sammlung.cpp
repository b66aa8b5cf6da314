// Several documents into one PDF file (PdfSammlung): the file is the one named when the
// collection is made, whatever is appended; each document's pages follow the last one's at
// its own paper size; a page range takes only those pages; a collection nothing went into,
// pages that do not exist and a file that cannot be written leave no file and say so.
#include "../richtext/RichTextTestSupport.h"

#include "platform/richtext/Drucken.h"

#include <QFile>
#include <QTemporaryDir>

using namespace velto::richtext;
using namespace velto::richtext::test;

namespace {

// A document of one page per text, each text on a page of its own.
std::unique_ptr<Document> seiten(const QStringList& texte, int breite = 11906, int hoehe = 16837)
{
    auto d = std::make_unique<Document>();
    d->setPapierBreite(breite);
    d->setPapierHoehe(hoehe);
    d->setRandLinks(1134);
    d->setRandOben(1134);
    d->body().setText(texte.join(QLatin1Char('\n')));
    int pos = 0;
    for (int i = 0; i < texte.size(); ++i) {
        if (i > 0) {
            ParaAttributes umbruch;
            umbruch.pageBreakBefore = true;
            d->body().setParaAttributes(pos, 0, umbruch);
        }
        pos += int(texte.at(i).size()) + 1;
    }
    EXPECT_EQ(d->SeitenZahl(), texte.size());
    return d;
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first word of every page.
QStringList seitenAnfaenge(const QByteArray& pdf)
{
    QStringList anfaenge;
    for (const QString& s : pdfPages(pdf))
        anfaenge << s.simplified().section(QLatin1Char(' '), 0, 0);
    return anfaenge;
}

// "595.276 x 841.89 pts (A4)" per page, rounded to whole points.
QStringList seitenGroessen(const QByteArray& pdf)
{
    const int n = pdfPageCount(pdf);
    const QString info =
        runPdfTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(n)}, pdf);
    QStringList groessen;
    for (const QString& z : info.split(QLatin1Char('\n'))) {
        if (!z.startsWith(QLatin1String("Page")) || !z.contains(QLatin1String("size:")))
            continue;
        const QStringList w = z.section(QLatin1String("size:"), 1).simplified().split(QLatin1Char(' '));
        groessen << QStringLiteral("%1x%2").arg(qRound(w.value(0).toDouble())).arg(qRound(w.value(2).toDouble()));
    }
    return groessen;
}

} // namespace

TEST(PdfSammlung, DocumentsFollowEachOtherInTheFileNamedAtTheStartEachAtItsPaperSize)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("klassen.pdf"));
    PdfSammlung sammlung(pfad);
    EXPECT_EQ(sammlung.pfad(), pfad);
    const auto a4 = seiten({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    const auto a5 = seiten({QStringLiteral("Gamma")}, 8391, 11906);
    const auto drei = seiten({QStringLiteral("Delta"), QStringLiteral("Epsilon"), QStringLiteral("Zeta")});
    EXPECT_TRUE(sammlung.anhaengen(*a4).ok);
    EXPECT_TRUE(sammlung.anhaengen(*a5).ok);
    // A range: only its pages; a range reaching past the end ends at the last page.
    EXPECT_TRUE(sammlung.anhaengen(*drei, PrintOptions{2, 2}).ok);
    EXPECT_TRUE(sammlung.anhaengen(*drei, PrintOptions{3, 9}).ok);
    EXPECT_TRUE(sammlung.beenden());
    const QByteArray pdf = lesen(pfad);
    EXPECT_EQ(seitenAnfaenge(pdf),
              (QStringList{"Alpha", "Beta", "Gamma", "Epsilon", "Zeta"}));
    EXPECT_EQ(seitenGroessen(pdf), (QStringList{"595x842", "595x842", "420x595", "595x842", "595x842"}));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"klassen.pdf"});

    // Appending after the end begins the file anew.
    EXPECT_TRUE(sammlung.anhaengen(*a5).ok);
    EXPECT_TRUE(sammlung.beenden());
    EXPECT_EQ(seitenAnfaenge(lesen(pfad)), QStringList{"Gamma"});
}

TEST(PdfSammlung, NothingWrittenLeavesNoFileAndTellsWhy)
{
    QTemporaryDir tmp;
    const auto zwei = seiten({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    {
        // Nothing appended.
        PdfSammlung leer(tmp.filePath(QStringLiteral("leer.pdf")));
        EXPECT_FALSE(leer.beenden());
    }
    {
        // Pages the document does not have.
        PdfSammlung ohneSeiten(tmp.filePath(QStringLiteral("seiten.pdf")));
        const Result r = ohneSeiten.anhaengen(*zwei, PrintOptions{3, 4});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Die gewählten Seiten gibt es nicht."));
        EXPECT_FALSE(ohneSeiten.beenden());
    }
    // A folder that does not exist: named in the message.
    const QString fehlt = tmp.filePath(QStringLiteral("fehlt/datei.pdf"));
    PdfSammlung unschreibbar(fehlt);
    const Result r = unschreibbar.anhaengen(*zwei);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(fehlt))) << r.error.toStdString();
    EXPECT_FALSE(unschreibbar.beenden());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

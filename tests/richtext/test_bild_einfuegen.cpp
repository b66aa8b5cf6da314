// The editor's "Bild einfügen" and "Siegel einfügen" read the picture a user picked. What stands
// at that name and is no picture file (a named pipe, a socket, a folder, a link to /dev/zero, a
// sparse file of 1 GiB) is refused by name with what stands there: no open of it waits, and the
// memory the process holds does not grow by what it would give. A photo of millions of pixels
// is placed at its printed size, at most the page's text width, and held with the dots it
// prints with there (at most PrintDpi), as a template's picture is.
#include "common/KeineDatei.h"
#include "common/Notbremse.h"
#include "common/Systemaufrufe.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/Images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace velto;
using namespace velto::richtext;

namespace {

long hoechsterSpeicher()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

} // namespace

TEST(BildEinfuegen, WasKeinBildIstWirdBenanntNieAbgewartet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Fall {
        const char* was;
        std::function<bool(const QString&)> legen;
        QString wort;
    };
    using Art = test::KeineDatei;
    const auto art = [](Art a) { return [a](const QString& p) { return test::KeineDateiLegen(p, a); }; };
    const Fall faelle[] = {
        {"a named pipe", art(Art::Pipe), test::KeineDateiWort(Art::Pipe)},
        {"a socket", art(Art::Socket), test::KeineDateiWort(Art::Socket)},
        {"a folder", art(Art::Ordner), test::KeineDateiWort(Art::Ordner)},
        {"a link to /dev/zero", art(Art::NullGeraet), test::KeineDateiWort(Art::NullGeraet)},
        {"a sparse file of 1 GiB",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30);
         },
         QStringLiteral("Das Bild ist zu groß.")},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString name = QStringLiteral("bild%1.png").arg(++n);
        const QString pfad = dir.filePath(name);
        ASSERT_TRUE(f.legen(pfad));
        velto::testing::oeffnungenZaehlen({name});
        const long speicher = hoechsterSpeicher();
        Document doc;
        QString fehler;
        QString bild;
        {
            const test::Notbremse bremse(std::string("the picture ") + f.was);
            bild = doc.addImageFile(pfad, &fehler);
        }
        EXPECT_TRUE(bild.isEmpty());
        EXPECT_TRUE(fehler.contains(f.wort)) << fehler.toStdString();
        if (!f.wort.startsWith(QStringLiteral("Das Bild")))
            EXPECT_TRUE(fehler.contains(pfad)) << fehler.toStdString();
        EXPECT_EQ(velto::testing::wartendeOeffnungen(name), 0);
        EXPECT_LT(hoechsterSpeicher() - speicher, 200L * 1024);
    }
}

TEST(BildEinfuegen, EinFotoStehtInSeinerDruckgroesseHoechstensSeitenbreit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A photo of 12 megapixels at 96 dpi: over a metre wide at its resolution.
    QImage foto(4000, 3000, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    const QString pfad = dir.filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(foto.save(pfad, "JPEG", 60));
    Document doc;
    QString fehler;
    const QString name = doc.addImageFile(pfad, &fehler);
    ASSERT_FALSE(name.isEmpty()) << fehler.toStdString();
    const QSize natur = doc.imageSizeTwips(name);
    const QSize platz = doc.imagePlacedSizeTwips(name);
    EXPECT_GT(natur.width(), doc.textWidth());
    EXPECT_EQ(platz.width(), doc.textWidth());
    EXPECT_NEAR(double(platz.height()) / platz.width(), 0.75, 0.01);
    ASSERT_TRUE(doc.BildAlsZeichen(0, name));
    // Held with the dots it prints with at that size, not with all its pixels.
    const StoredImage& gehalten = doc.body().context()->images.value(name);
    const QSize punkte = printedDots(QSizeF(platz));
    EXPECT_LE(gehalten.image.width(), punkte.width());
    EXPECT_LE(gehalten.image.height(), punkte.height());
    EXPECT_LT(gehalten.image.width(), 4000);

    // A picture narrower than the text stays at its natural size.
    QImage klein(96, 48, QImage::Format_RGB32);
    klein.fill(Qt::red);
    const QString kleinPfad = dir.filePath(QStringLiteral("klein.png"));
    ASSERT_TRUE(klein.save(kleinPfad, "PNG"));
    const QString k = doc.addImageFile(kleinPfad);
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(doc.imagePlacedSizeTwips(k), doc.imageSizeTwips(k));
}

// A school's logo taken as a photo of 12 megapixels (4000 by 3000) and placed 5 cm wide at the
// top of every card template: the class run of 3a of the demo data set decodes it once, at the
// dots it prints with (300 per inch of its 5 cm), and packs it once for all its PDFs; each card's
// PDF holds the picture once and is at most 2 MB. The run, in a process of its own as the
// program makes it (started, the data set loaded, the cards written), and the same run without
// the logo, each in a process of its own so that neither finds fonts or pictures the other
// prepared, print their processor time (bench_karten sets them side by side).
// VELTO_BILDER=<folder> keeps the first card of the run with the logo there, to look at.
#include "GuiUmgebung.h"
#include "common/EigenerProzess.h"
#include "common/Foto.h"
#include "common/KartenLauf.h"
#include "common/Zeitgrenze.h"
#include "entry/DemoUmgebung.h"

#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/Images.h"
#include "records/dienste/Klassen.h"
#include "render/ZeugnisAusgabe.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr char MitLogo[] = "VELTO_FOTOLOGO";
constexpr char ZeitDatei[] = "VELTO_FOTOLOGO_CPU";
constexpr char ProgrammOrdner[] = "VELTO_FOTOLOGO_PROGRAMM";
constexpr int LogoBreite = 2835; // 5 cm

// The class run of 3a as the program makes it, started, its data set loaded: the processor time
// of the whole process goes to the file the parent names. The templates come from the program
// folder the parent names (the build's, or a copy whose templates carry the logo).
TEST(FotoLogo, DISABLED_Klassenlauf)
{
    RecordingPrinterGuard drucker;
    velto::testing::DemoUmgebung demo(u("Demodaten"));
    ASSERT_TRUE(demo.bereit);
    VlGlobal& g = demo.g;
    g.PrgPfad = MitSchraegstrich(qEnvironmentVariable(ProgrammOrdner));
    const bool logo = qEnvironmentVariableIsSet(MitLogo);
    QList<int> klassen;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[size_t(i)].trimmed() == u("3a"))
            klassen << i;
    ASSERT_EQ(klassen.size(), 1);

    qint16 abbruch = 0;
    const richtext::PictureWork vorher = richtext::pictureWork();
    const qint64 start = test::processCpuMs();
    const LaufEnde ende = test::PdfKlassenlauf(g, klassen, abbruch);
    const qint64 ende_ = test::processCpuMs();
    const richtext::PictureWork nachher = richtext::pictureWork();
    // The logo, on two templates and three cards, is decoded once (at the dots it prints with,
    // so that it is not scaled again) and packed once for the PDFs.
    EXPECT_EQ(nachher.decoded - vorher.decoded, logo ? 1u : 0u);
    EXPECT_EQ(nachher.scaled - vorher.scaled, 0u);
    EXPECT_EQ(nachher.packed - vorher.packed, logo ? 1u : 0u);
    EXPECT_EQ(int(ende), int(LaufEnde::Fertig));
    EXPECT_EQ(abbruch, 0);
    EXPECT_TRUE(demo.dialoge->messages().isEmpty()) << demo.dialoge->messages().value(0).text.toStdString();

    static const QRegularExpression seite(u("/Type\\s*/Page(?![s\\w])"));
    static const QRegularExpression bild(u("/Subtype /Image[^>]*/Width (\\d+) /Height (\\d+)"));
    QStringList karten;
    qint64 groesste = 0;
    for (QDirIterator it(g.DatPfad, {u("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile pdf(it.next());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(pdf.readAll());
        groesste = std::max(groesste, pdf.size());
        QStringList bilder;
        for (auto m = bild.globalMatch(text); m.hasNext();) {
            const auto b = m.next();
            bilder << b.captured(1) + u("x") + b.captured(2);
        }
        karten << u("%1 (%2 p., %3 kB, pictures %4)")
                      .arg(QFileInfo(pdf).completeBaseName().section(QLatin1Char('_'), -1))
                      .arg(text.count(seite))
                      .arg(pdf.size() / 1024)
                      .arg(bilder.join(u(" ")));
        // The logo once, at 300 dots per inch of 5 cm by 3.76 cm (its height as laid out, whole
        // 96-dpi pixels: 2130 twips).
        EXPECT_EQ(bilder, logo ? QStringList{u("591x444")} : QStringList{}) << pdf.fileName().toStdString();
        EXPECT_LE(pdf.size(), 2 * 1024 * 1024) << pdf.fileName().toStdString();
        if (const QString bilderOrdner = qEnvironmentVariable("VELTO_BILDER"); logo && !bilderOrdner.isEmpty() && karten.size() == 1)
            QFile::copy(pdf.fileName(), bilderOrdner + u("/karte_mit_fotologo.pdf"));
    }
    std::printf("%-12s %6lld ms CPU the process, %6lld ms the run; %lld cards, the largest %lld kB: %s\n",
                logo ? "with logo" : "without logo", static_cast<long long>(ende_), static_cast<long long>(ende_ - start),
                static_cast<long long>(karten.size()), static_cast<long long>(groesste / 1024),
                qPrintable(karten.join(u(", "))));
    std::fflush(stdout);
    EXPECT_GE(karten.size(), 2);
    // What decoding the photo once costs, at the dots it prints with, as the run decodes it.
    qint64 dekodieren = 0;
    if (logo) {
        QBuffer puffer;
        puffer.setData(test::FotoJpeg());
        const qint64 vorher = test::processCpuMs();
        puffer.open(QIODevice::ReadOnly);
        QImageReader leser(&puffer);
        leser.setScaledSize(QSize(591, 444));
        EXPECT_FALSE(leser.read().isNull());
        dekodieren = test::processCpuMs() - vorher;
        std::printf("decoding the photo once: %lld ms CPU\n", static_cast<long long>(dekodieren));
    }
    if (const QString zeit = qEnvironmentVariable(ZeitDatei); !zeit.isEmpty()) {
        QFile out(zeit);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::number(ende_) + ' ' + QByteArray::number(dekodieren));
    }
}

struct Lauf {
    qint64 cpu = -1;        // the whole process
    qint64 dekodieren = 0;  // decoding the photo once
};

// The run in a process of its own, with the templates of `programmOrdner`.
Lauf lauf(const QString& programmOrdner, bool logo)
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(ZeitDatei), dir.filePath(u("cpu")));
    env.insert(QString::fromLatin1(ProgrammOrdner), programmOrdner);
    if (logo)
        env.insert(QString::fromLatin1(MitLogo), u("1"));
    EXPECT_TRUE(test::ImEigenenProzess(u("FotoLogo.DISABLED_Klassenlauf"), env).normal);
    QFile zeit(dir.filePath(u("cpu")));
    if (!zeit.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> zahlen = zeit.readAll().split(' ');
    return {zahlen.value(0).toLongLong(), zahlen.value(1).toLongLong()};
}

TEST(FotoLogo, DerKlassenlaufVerarbeitetDasBildEinmal)
{
    // The program folder as the build wrote it, its templates with the logo.
    const QString gebaut = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    QTemporaryDir prg;
    QDir().mkpath(prg.filePath(u("Zeugnisse")));
    for (const QString& n : QDir(gebaut).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(gebaut + n, prg.filePath(n)));
    for (const QString& n : QDir(gebaut + u("Zeugnisse")).entryList(QDir::Files)) {
        QFile von(gebaut + u("Zeugnisse/") + n);
        QFile nach(prg.filePath(u("Zeugnisse/") + n));
        ASSERT_TRUE(von.open(QIODevice::ReadOnly) && nach.open(QIODevice::WriteOnly));
        const QByteArray inhalt = von.readAll();
        nach.write(n.endsWith(u(".rtf")) ? test::MitFotoLogo(inhalt, LogoBreite) : inhalt);
    }
    const Lauf ohne = lauf(gebaut, false);
    const Lauf mit = lauf(prg.path(), true);
    ASSERT_GT(ohne.cpu, 0);
    ASSERT_GT(mit.cpu, 0);
    std::printf("with the logo %.2f times the run without it (decoding the photo once: %lld ms)\n",
                double(mit.cpu) / double(ohne.cpu), static_cast<long long>(mit.dekodieren));
    // What the run does with the picture is done once: the child checks it by its counts. What
    // that costs beside the run without the logo is bench_karten's figure.
}

} // namespace

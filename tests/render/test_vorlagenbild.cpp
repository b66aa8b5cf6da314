// A picture the program does not draw (here one of 31 MB, beyond the bound of one picture) in
// a card template: the document path refuses the file naming the picture, and the class run
// stops at the template with that cause, naming the template: no card without the picture, no
// run that ends as made.
#include "GuiUmgebung.h"
#include "Vorlagenordner.h"
#include "common/KartenLauf.h"
#include "entry/DemoUmgebung.h"

#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/DocumentFiles.h"
#include "records/dienste/Klassen.h"
#include "render/VorlagenWahl.h"
#include "render/ZeugnisAusgabe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

// A PNG of 31 MB as RTF: the header makes it one; its bytes are never decoded.
QByteArray bild31MB()
{
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    png.append(31 * 1000 * 1000 - png.size(), '\x7f');
    return "\\pard\\plain\\qr {\\pict\\pngblip\\picwgoal2835\\pichgoal2835 " + png.toHex() + "}\\par\n";
}

// The picture as the first paragraph of a template's body.
QByteArray mitBild(const QByteArray& vorlage)
{
    const qsizetype tabelle = vorlage.indexOf("\n\\trowd");
    const qsizetype absatz = vorlage.indexOf("\n\\pard");
    const qsizetype an = tabelle < 0 ? absatz : absatz < 0 ? tabelle : std::min(tabelle, absatz);
    return an < 0 ? vorlage : vorlage.left(an + 1) + bild31MB() + vorlage.mid(an + 1);
}

const QString Grund = u("Das RTF-Dokument enthält ein Bild, das nicht gezeigt werden kann (das 1. Bild, PNG): es ist größer "
                        "als die 16 MB, die ein Bild haben darf.");

TEST(VorlagenBild, EinBildUeberDerGrenzeWirdGenannt)
{
    RecordingPrinterGuard drucker;
    velto::testing::DemoUmgebung demo(u("Demodaten"));
    ASSERT_TRUE(demo.bereit);
    VlGlobal& g = demo.g;
    QList<int> klassen;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[size_t(i)].trimmed() == u("3a"))
            klassen << i;
    ASSERT_EQ(klassen.size(), 1);
    // The template of the class's first card.
    TextListe liste;
    ASSERT_TRUE(SchuelerInListe(g, klassen.first(), liste));
    ASSERT_TRUE(SchuelerLesen(g, 1));
    const auto wahl = render::VorlagenWahl(render::VorlagenEingabe{
        g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(), g.AktSchueler.wert(SchuelerSatz::FORMULAR), g.ZeugnisTeile[1],
        g.ZeugnisTeile[2], g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE), g.AktSchueler.text(SchuelerSatz::EIGNUNG5),
        g.AktKlasse.text(KlassenSatz::K_ART), g.AktSchule.text(SchulSatz::S_SCHULJAHR)});
    ASSERT_TRUE(wahl.has_value());
    // The program folder as the build wrote it, that template with the picture.
    QTemporaryDir prg;
    ASSERT_NO_FATAL_FAILURE(velto::testing::programmordnerKopieren(prg.path(), [&](const QString& n, const QByteArray& inhalt) {
        return n == wahl->vorlagenname ? mitBild(inhalt) : inhalt;
    }));

    // The document path.
    richtext::Document d;
    const richtext::Result r = richtext::DateiLaden(d, prg.filePath(u("Zeugnisse/") + wahl->vorlagenname));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, Grund);

    // The class run: the first card's template stops it, named with the picture.
    g.PrgPfad = MitSchraegstrich(prg.path());
    qint16 abbruch = 0;
    const LaufEnde ende = test::PdfKlassenlauf(g, klassen, abbruch);
    EXPECT_NE(int(ende), int(LaufEnde::Fertig));
    const QList<MessageRequest> meldungen = demo.dialoge->messages();
    ASSERT_FALSE(meldungen.isEmpty());
    EXPECT_TRUE(meldungen.first().text.contains(u(" kann nicht gelesen werden! Abbruch!"))) << meldungen.first().text.toStdString();
    EXPECT_TRUE(meldungen.first().text.contains(u("/Zeugnisse/") + wahl->vorlagenname)) << meldungen.first().text.toStdString();
    EXPECT_TRUE(meldungen.first().text.endsWith(Grund)) << meldungen.first().text.toStdString();
    int karten = 0;
    for (QDirIterator it(g.DatPfad, {u("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++karten;
    EXPECT_EQ(karten, 0);
}

} // namespace

// The cards of a class read back after a merge of the fourth compulsory-elective row and its
// flags. A Realschule and a Gymnasium class of the demo sets go to their teachers through the
// network folder; on the laptop an older version ticked dyslexia for a pupil over the second
// letter of his fourth row's code ("INF" became "I1F"), while the coordinator changed the
// pupil's birthplace. Read back, he holds the flag beside the cut code and the centre's
// birthplace, and the class run as the menu starts it makes every pupil's card (the card's own
// checks refuse none), his saying that his spelling was not graded.
#include "../render/GuiUmgebung.h"
#include "../render/Vorlagenordner.h"
#include "common/KartenLauf.h"
#include "common/SchuelerAendern.h"
#include "entry/DemoUmgebung.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/Dateinamen.h"
#include "records/Saetze.h"
#include "records/dienste/Klassen.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// A card's text as a reader of its PDF sees it.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

struct Fall {
    const char* ordner;
    const char* klasse;
    const char* schueler;
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.ordner << " " << f.klasse << " " << f.schueler; }

class ZusammenfuehrenKarten : public ::testing::TestWithParam<Fall> {};

} // namespace

TEST_P(ZusammenfuehrenKarten, EveryCardOfTheMergedClassIsMade)
{
    const Fall fall = GetParam();
    velto::testing::DemoUmgebung d(QLatin1String(fall.ordner));
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    VlGlobal& g = d.g;
    ASSERT_NO_FATAL_FAILURE(velto::testing::vorlagenKopieren(g));
    const QString klasse = QLatin1String(fall.klasse), name = QLatin1String(fall.schueler);
    int pos = 0;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[i].trimmed() == klasse)
            pos = i;
    ASSERT_GT(pos, 0);
    const auto zeile = [](SchuelerSatz& s, const char* vier) {
        s.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL).left(12) + QLatin1String(vier));
    };
    ASSERT_TRUE(test::SchuelerAendern(d.dzsn(), name, [&](SchuelerSatz& s) { zeile(s, "INF "); }));

    const QString netz = d.tmp.filePath(QStringLiteral("netz/")) + SicherName(klasse) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(netz));
    ASSERT_TRUE(KlasseVerteilen(g, pos, netz, {})) << d.dialoge->lastMessage().text.toStdString();
    ASSERT_TRUE(test::SchuelerAendern(DateiPfad(netz + QStringLiteral("DZSN.DAT")), name, [&](SchuelerSatz& s) { zeile(s, "I1F "); }));
    ASSERT_TRUE(test::SchuelerAendern(d.dzsn(), name,
                                      [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, QStringLiteral("Zentralstadt")); }));

    const qsizetype vorher = d.dialoge->messages().size();
    ASSERT_TRUE(KlassenOrdnerEinlesen(g, netz)) << d.dialoge->lastMessage().text.toStdString();
    EXPECT_EQ(d.dialoge->messages().size(), vorher + 1) << "no question";
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains(
        QString::fromUtf8(": zusammengeführt – vom Klassenleiter Noten der Wahlpflichtfächer, Legasthenie/LRS; aus der "
                          "Zentraldatei Geburtsort")))
        << d.dialoge->lastMessage().text.toStdString();

    RecordingPrinterGuard drucker; // the run's closing steps end the printer's job
    qint16 abbruch = 0;
    test::PdfKlassenlauf(g, {pos}, abbruch);
    EXPECT_EQ(abbruch, 0);
    EXPECT_FALSE(QFile::exists(DateiPfad(g.DatPfad + QStringLiteral("Zeugnisdokument_nicht_erstellt.txt"))))
        << "a card was refused";
    const QDir karten(g.DatPfad + QStringLiteral("Zeugnisdokument_") + SicherName(klasse));
    const QStringList pdfs = karten.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    TextListe schueler;
    ASSERT_TRUE(SchuelerInListe(g, pos, schueler));
    EXPECT_EQ(pdfs.size(), g.KlSchuelerAnz) << pdfs.join(QLatin1Char(' ')).toStdString();
    int seine = 0;
    for (const QString& pdf : pdfs) {
        const bool er = pdf.contains(QLatin1Char('_') + name + QStringLiteral(".pdf"));
        seine += er ? 1 : 0;
        const QString text = pdfText(karten.filePath(pdf));
        EXPECT_EQ(text.contains(QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet.")), er) << pdf.toStdString();
        if (er)
            EXPECT_TRUE(text.contains(QStringLiteral("Zentralstadt"))) << text.toStdString();
    }
    EXPECT_EQ(seine, 1);
}

INSTANTIATE_TEST_SUITE_P(RealschuleUndGymnasium, ZusammenfuehrenKarten,
                         ::testing::Values(Fall{"Demodaten_RS", "7a", "Brandl"}, Fall{"Demodaten_GY", "6c", "Arnold"}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.ordner).substr(10); });

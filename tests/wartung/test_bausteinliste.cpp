// The printed text-module list: to a text file against golden files (no module, a full page
// of 16 modules with all forms, a full page of 42 modules with the first male form), to the
// screen pager with its cancel, and to the printer.
#include "../common/Heimordner.h"
#include "WartungTest.h"

#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/Zeilenausgabe.h"
#include "shell/wartung/BausteinListe.h"

#include <QRegularExpression>
#include <deque>

using namespace velto;
using namespace velto::test;

namespace {

struct TestSeite : Seitenanzeige {
    VlGlobal& g;
    QStringList seite;
    QList<QStringList>* gezeigt;
    std::deque<int>* antworten;
    TestSeite(VlGlobal& g, QList<QStringList>* gezeigt, std::deque<int>* antworten)
        : g(g), gezeigt(gezeigt), antworten(antworten)
    {
    }
    void zeileAnhaengen(const QString& z) override { seite << z; }
    void leeren() override { seite.clear(); }
    bool seiteZeigen() override
    {
        *gezeigt << seite;
        const int antwort = antworten->empty() ? 0 : antworten->front();
        if (!antworten->empty())
            antworten->pop_front();
        return antwort == 0;
    }
};

class Liste : public WartungTest {
protected:
    velto::test::Heimordner heim; // the text files are proposed in ~/Zeugnisse/
    void SetUp() override
    {
        WartungTest::SetUp();
        AusgabeZustand(g).DrckScrFabrik = [this](VlGlobal& gl) {
            ++pagerGemacht;
            return std::make_shared<TestSeite>(gl, &gezeigt, &antworten);
        };
        drucker->setFontName("Liberation Mono");
        drucker->setFontSize(10);
    }
    // n modules, the later ones first in the file so that the list order differs from it;
    // one deleted module that the list never shows.
    void bausteine(int n)
    {
        DatensatzBauer b;
        b.klasse("5a", 5);
        for (int i = n; i >= 1; --i) {
            const QString k = QStringLiteral("K%1").arg(i, 2, 10, QChar('0'));
            b.baustein(k, "01DSE",
                       i == 1 ? QString(160, 'x') : QStringLiteral("Er arbeitet im Fach %1 gründlich mit.").arg(i),
                       QStringLiteral("Sie arbeitet im Fach %1 gründlich mit.").arg(i),
                       QStringLiteral("er arbeitet mit (%1).").arg(i),
                       QStringLiteral("sie arbeitet mit (%1).").arg(i));
            if (i == 2)
                b.baustein("WEG", "01DSE", "gelöscht", "", "", "").setText(BemerkSatz::BEM_STATUS, "*");
        }
        ASSERT_TRUE(b.schreiben(g.DatPfad));
        laden();
    }
    void inDatei(const QString& ziel)
    {
        dialogs->answerFile(ziel);
        DrckwahlOk(g, EinheitDatei);
        ASSERT_EQ(AusgabeZustand(g).AusgabeGeraet[3] > 0, true);
    }
    void vergleiche(const QString& ziel, const QString& golden)
    {
        const QString pfad = QDir(qEnvironmentVariable("VELTO_SOURCE_DIR")).filePath("tests/wartung/golden/" + golden);
        if (qEnvironmentVariableIsSet("VELTO_GOLDEN_NEU"))
            writeBytes(pfad, bytes(ziel));
        EXPECT_EQ(bytes(ziel), bytes(pfad)) << golden.toStdString();
    }

    RecordingPrinterGuard drucker;
    int pagerGemacht = 0;
    QList<QStringList> gezeigt;
    std::deque<int> antworten;
};

TEST_F(Liste, TextFilesMatchTheGoldenFiles)
{
    struct Fall {
        int module;
        qint16 option;
        const char* golden;
    };
    for (const Fall& f : {Fall{0, 0, "bausteinliste_0.txt"}, Fall{16, 0, "bausteinliste_16_alle.txt"},
                          Fall{42, -1, "bausteinliste_42_erste.txt"}}) {
        SCOPED_TRACE(f.golden);
        bausteine(f.module);
        const QString ziel = tmp.filePath(f.golden);
        inDatei(ziel);
        AusgabeZustand(g).AusgabeGeraet[4] = f.option;
        g.ZgnRandOben = 2.5;
        g.ZgnRandLinks = 1.5;
        EXPECT_TRUE(BausteinListeDrucken(g));
        EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0); // the file is closed
        EXPECT_EQ(g.ZgnRandOben, 0);
        EXPECT_EQ(g.ZgnRandLinks, 0);
        vergleiche(ziel, f.golden);
    }
}

TEST_F(Liste, TheScreenShowsEveryPageAndTheLastOne)
{
    bausteine(17);
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    const bool fertig = BausteinListeDrucken(g);
    ASSERT_EQ(gezeigt.size(), 2);
    // Page 1: header, rule, 16 modules of 5 lines; page 2: header, rule, module 17.
    EXPECT_EQ(gezeigt[0].size(), 2 + 16 * 5);
    EXPECT_EQ(gezeigt[1].size(), 2 + 5);
    EXPECT_EQ(gezeigt[0][0].trimmed(), "Z e u g n i s b e m e r k u n g e n (M=männl./W=weibl.)  Datum: 17.03.2026");
    EXPECT_EQ(gezeigt[1][2].trimmed(), "K17");
    EXPECT_TRUE(fertig);
    EXPECT_FALSE(AusgabeZustand(g).DrckScr);
}

TEST_F(Liste, AListShorterThanAPageIsStillShown)
{
    bausteine(1);
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    AusgabeZustand(g).AusgabeGeraet[4] = -1;
    BausteinListeDrucken(g);
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_EQ(gezeigt[0].size(), 4);
    EXPECT_EQ(gezeigt[0][3], "M1:" + QString(147, 'x'));
}

TEST_F(Liste, CancellingThePagerEndsTheList)
{
    bausteine(40);
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    antworten = {1};
    EXPECT_FALSE(BausteinListeDrucken(g));
    EXPECT_EQ(gezeigt.size(), 1);
    EXPECT_EQ(pagerGemacht, 1);
    EXPECT_FALSE(AusgabeZustand(g).DrckScr);
}

TEST_F(Liste, ThePrinterGetsPagesAndTheDocumentEnds)
{
    bausteine(43);
    drucker->height = 1000000; // no automatic page break
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    AusgabeZustand(g).AusgabeGeraet[4] = -1;
    BausteinListeDrucken(g);
    int seiten = 0;
    bool ende = false;
    for (const auto& e : drucker->events) {
        seiten += e.kind == RecordingPrinter::Kind::NewPage;
        ende = ende || e.kind == RecordingPrinter::Kind::EndDoc;
    }
    EXPECT_EQ(seiten, 1);
    EXPECT_TRUE(ende);
    // 43 modules of 2 lines, two headers with their rules; the first module's text, wider than
    // the paper, wraps and comes whole.
    QString x;
    for (const RecordingPrinter::Event& e : drucker->texts())
        x += QString(e.text).remove(QRegularExpression("[^x]"));
    EXPECT_EQ(x, QString(ListenZeilenBreite - 3, 'x'));
    EXPECT_EQ(drucker->texts().size(), 43 * 2 + 4 + 3);
}

} // namespace

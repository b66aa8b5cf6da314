// The outputs of a filled card: PDF names, page ranges of the blank-form print, failures
// reported with the batch flag reset, and the preview's write-back of edited remark cells.
#include "BemerkFixture.h"
#include "reporttext/Stapeldruck.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "render/ZeugnisAusgabe.h"
#include "journal/Absturz.h"
#include "platform/journal/Journal.h"

#include <QFile>

using namespace velto;
using namespace velto::render;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

class Ausgabe : public velto::testing::BemerkFixture {
protected:
    // A card with upper and lower remark block; both remarks are own text.
    void bloecke(const QString& schulart)
    {
        k.wahl.dreiBemerkBloecke = true;
        k.Schulart = schulart;
        k.teile[8] = u("J");
        k.teile[14] = u("J");
        karte({u("ObereBem"), u("UntereBem")});
    }
    ScriptedDialogsGuard dialoge;
};

} // namespace

TEST(Pdf, NamenNurInDenNamensteilenSicher)
{
    VlGlobal g;
    g.DatPfad = u("/daten/");
    g.AktKlasse.setText(KlassenSatz::K_NAME, u("5/6a"));
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, u("../Huber"));
    const QString p = PdfDatei(g, u("J"), 12);
    EXPECT_TRUE(p.startsWith(u("/daten/Zeugnisdokument_5-6a/J_5-6a_12_"))) << p.toStdString();
    EXPECT_TRUE(p.endsWith(u("Huber.pdf")));
    EXPECT_FALSE(p.mid(7).contains(u("../")));
}

TEST(Pdf, Seitenbereich)
{
    struct Fall {
        int seiten, wahl, von, bis;
    };
    for (const Fall& f : {Fall{1, 0, 1, 1}, Fall{1, 2, 1, 1}, Fall{2, 0, 1, 2}, Fall{2, 1, 1, 1}, Fall{2, 2, 2, 2},
                          Fall{2, 7, 1, 2}, Fall{3, 1, 1, 3}, Fall{4, 0, 1, 4}}) {
        const auto [von, bis] = Seitenbereich(f.seiten, f.wahl);
        EXPECT_EQ(von, f.von) << f.seiten << "/" << f.wahl;
        EXPECT_EQ(bis, f.bis) << f.seiten << "/" << f.wahl;
    }
}

TEST_F(Ausgabe, PdfUndDruckInPdfListe)
{
    karte({u("Text")});
    ASSERT_TRUE(PdfAusgeben(k));
    EXPECT_TRUE(QFile::exists(dir.path() + u("/Zeugnisdokument_7-2/J_7-2_12_Beispiel.pdf")));
    EXPECT_EQ(g.zustand<Stapeldruck>().PdfListe, u("7/2 Beispiel (Platz 12)\r\n"));

    // A failing printer, also in a batch (the printer's fault, not the pupil's): told, the
    // batch flag reset, the pupil not listed.
    k.imStapel = true;
    DruckAuftrag a;
    int aufrufe = 0;
    bool duplexGefragt = true;
    a.duplex = true;
    a.seitenWahl = 2;
    a.drucker = [&](richtext::Document&, int, int, bool duplex) {
        ++aufrufe;
        duplexGefragt = duplex;
        return richtext::Result::failure(u("Papierstau"));
    };
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    EXPECT_FALSE(FormularDrucken(k, a));
    EXPECT_EQ(aufrufe, 1);
    EXPECT_FALSE(duplexGefragt); // one page: single-sided
    EXPECT_EQ(g.zustand<Stapeldruck>().DruckLaeuft, 0);
    EXPECT_EQ(g.zustand<Stapeldruck>().PdfListe, u("7/2 Beispiel (Platz 12)\r\n"));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages()[0].text.startsWith(u("Fehler beim Druck")));
    EXPECT_TRUE(dialoge->messages()[0].text.contains(u("Papierstau")));

    // A card folder that cannot be made (the disk's fault): the same in a batch.
    QFile datei(dir.path() + u("/keinOrdner"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    g.DatPfad = datei.fileName() + u("/");
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    dialoge->clear();
    EXPECT_FALSE(PdfAusgeben(k));
    EXPECT_EQ(g.zustand<Stapeldruck>().DruckLaeuft, 0);
    EXPECT_TRUE(k.abgelehnt.isEmpty());
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages()[0].text.startsWith(u("Fehler beim Druck")));
}

// A card refused for the output (here too long to draw) is the pupil's: in a batch neither the
// PDF nor the printer is reached, nothing is told and the batch flag stays, the cause goes to
// the run; alone it is told as a failed print and resets the flag.
TEST_F(Ausgabe, AusgabeAbgelehnt)
{
    karte({u("Text")});
    k.dok.dokument().body().setText(u("x\n").repeated(20000));
    richtext::CharAttributes gross;
    gross.pointSize = 40;
    k.dok.dokument().body().setCharAttributes(0, k.dok.dokument().body().length(), gross);
    int gedruckt = 0;
    DruckAuftrag a;
    a.drucker = [&](richtext::Document&, int, int, bool) {
        ++gedruckt;
        return richtext::Result{};
    };
    const QString pdf = dir.path() + u("/Zeugnisdokument_7-2/J_7-2_12_Beispiel.pdf");
    for (const bool imStapel : {true, false}) {
        SCOPED_TRACE(imStapel ? "im Stapel" : "allein");
        for (int modus : {2, 3}) {
            SCOPED_TRACE(modus);
            k.imStapel = imStapel;
            k.abgelehnt.clear();
            g.zustand<Stapeldruck>().DruckLaeuft = -1;
            dialoge->clear();
            EXPECT_FALSE(modus == 2 ? PdfAusgeben(k) : FormularDrucken(k, a));
            EXPECT_EQ(gedruckt, 0);
            EXPECT_FALSE(QFile::exists(pdf));
            EXPECT_TRUE(g.zustand<Stapeldruck>().PdfListe.isEmpty());
            const QString grund = u("Der Text ist zu lang: das Dokument hätte mehr als");
            if (imStapel) {
                EXPECT_TRUE(k.abgelehnt.startsWith(u("das Zeugnis kann nicht ausgegeben werden: ") + grund))
                    << k.abgelehnt.toStdString();
                EXPECT_TRUE(dialoge->messages().isEmpty());
                EXPECT_EQ(g.zustand<Stapeldruck>().DruckLaeuft, -1);
            } else {
                EXPECT_TRUE(k.abgelehnt.isEmpty());
                ASSERT_EQ(dialoge->messages().size(), 1);
                EXPECT_TRUE(dialoge->messages()[0].text.startsWith(u("Fehler beim Druck\r\n") + grund))
                    << dialoge->messages()[0].text.toStdString();
                EXPECT_EQ(g.zustand<Stapeldruck>().DruckLaeuft, 0);
            }
        }
    }
}

// Per-field card: fill from the files, edit in the "preview", hand back; the edited cell is
// the new file, the marks the renderer added are gone, an emptied cell deletes its file.
TEST_F(Ausgabe, ZurueckschreibenFelder)
{
    k.wahl.dreiBemerkBloecke = false;
    karte({u("B0"), u("B1"), u("B2")});
    for (int i = 0; i < 3; ++i) {
        k.Feldlayout.Breiten << 12;
        k.Feldlayout.Hoehen << 5;
    }
    datei(0, u("Alt null."));
    datei(1, u("Alt eins."));
    ASSERT_TRUE(BemerkFelder(k, abbruch));
    zelleSetzen(1, u("Neu null. -/-"));
    zelleSetzen(2, QString());
    zelleSetzen(3, u("Neu zwei."));
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, false, false));
    EXPECT_EQ(gelesen(0), u("Neu null."));
    EXPECT_EQ(gelesen(1), u("<keine Datei>"));
    EXPECT_EQ(gelesen(2), u("Neu zwei."));
    EXPECT_FALSE(QFile::exists(Bemerkungsdatei(k, 0) + u(".neu")));
}

// Each remark goes back to its own file, read from its own cell: a remark with a table of its
// own before another table's place, or a table the user puts at the head of the card in the
// preview, moves no cell the write-back reads.
TEST_F(Ausgabe, ZurueckschreibenNachTabellenDavor)
{
    k.wahl.dreiBemerkBloecke = false;
    richtext::TextFlow& f = dok.dokument().body();
    f.setText(u("Zeugnis\nMitte\nEnde"));
    f.insertTable(int(f.text().indexOf(u("Mitte"))), 1, 1, 9000);
    f.setCellText(1, 1, 1, u("B0"));
    f.insertTable(int(f.text().indexOf(u("Ende"))), 1, 1, 9000);
    f.setCellText(2, 1, 1, u("B1"));
    ASSERT_EQ(f.tableCount(), 2);
    k.Feldlayout.Breiten = {12.0, 12.0};
    k.Feldlayout.Hoehen = {5.0, 5.0};
    {
        QFile null(Bemerkungsdatei(k, 0));
        ASSERT_TRUE(null.open(QIODevice::WriteOnly));
        null.write("{\\rtf1\\ansi Vorher.\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard Nachher.\\par}");
    }
    datei(1, u("Eins."));
    ASSERT_TRUE(BemerkFelder(k, abbruch));
    ASSERT_EQ(f.tableCount(), 3);
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, false, false));
    EXPECT_EQ(gelesen(1).toStdString(), "Eins.");
    EXPECT_EQ(gelesen(0).simplified().toStdString(), "Vorher. a b Nachher.");

    f.insertTable(0, 1, 2, 9000);
    f.setCellText(1, 1, 1, u("Eingefügt"));
    const ZellOrt eins = k.Zellen[1];
    const Zellbereich z = ZellBereich(f, eins);
    ASSERT_TRUE(z.da());
    f.replaceRange(z.anfang, z.laenge, u("Eins, neu."));
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, false, false));
    EXPECT_EQ(gelesen(1).toStdString(), "Eins, neu.");
    EXPECT_EQ(gelesen(0).simplified().toStdString(), "Vorher. a b Nachher.");
}

// The write-back is one change: killed at any of its file operations, the remark files are
// after the next load's recovery all as before or all new, and what the load says is true.
TEST_F(Ausgabe, ZurueckschreibenGetoetetGanzAltOderGanzNeu)
{
    k.wahl.dreiBemerkBloecke = false;
    karte({u("B0"), u("B1"), u("B2")});
    for (int i = 0; i < 3; ++i) {
        k.Feldlayout.Breiten << 12;
        k.Feldlayout.Hoehen << 5;
    }
    const auto anfang = [&] {
        for (int i = 0; i < 3; ++i)
            QFile::remove(Bemerkungsdatei(k, i));
        datei(0, u("Alt null."));
        datei(1, u("Alt eins."));
    };
    const auto abbild = [&] { return QStringList{gelesen(0), gelesen(1), gelesen(2)}; };
    anfang();
    ASSERT_TRUE(BemerkFelder(k, abbruch));
    const QStringList alt = abbild();
    zelleSetzen(1, u("Neu null."));
    zelleSetzen(2, QString());
    zelleSetzen(3, u("Neu zwei."));
    test::Absturz zaehlen;
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, false, false, nullptr, &zaehlen));
    const QStringList neu = abbild();
    ASSERT_NE(alt, neu);
    for (int bei = 0; bei <= zaehlen.operationen; ++bei) {
        SCOPED_TRACE(bei);
        anfang();
        {
            test::Absturz tod(bei);
            BemerkungenZurueckschreiben(k, false, false, nullptr, &tod);
        }
        const JournalBericht b = JournalWiederherstellen(dir.path());
        const QStringList jetzt = abbild();
        EXPECT_TRUE(jetzt == alt || jetzt == neu) << qPrintable(jetzt.join('|'));
        if (b.ergebnis == JournalBericht::Vollendet) {
            EXPECT_EQ(jetzt, neu);
        }
        if (b.ergebnis == JournalBericht::Zurueckgenommen) {
            EXPECT_EQ(jetzt, alt);
        }
        if (b.ergebnis == JournalBericht::Vollendet || b.ergebnis == JournalBericht::Zurueckgenommen) {
            EXPECT_TRUE(JournalMeldung(b, dir.path()).contains(u("Bemerkungen von Beispiel")))
                << qPrintable(JournalMeldung(b, dir.path()));
        }
        EXPECT_NE(b.ergebnis, JournalBericht::Fehler);
    }
}

// Blocks: the own-text flags of the caller decide. A remark longer than its block never
// reaches the card cut (so no preview could write the head back over the file): the card is
// refused, naming the block and its length, and the file stays whole.
TEST_F(Ausgabe, ZurueckschreibenBloecke)
{
    bloecke(u("GY"));
    datei(1, u("Oben alt."));
    datei(0, QString(u("x")).repeated(BlockZeichenMax + 5));
    EXPECT_FALSE(BemerkBloecke(k, abbruch));
    EXPECT_EQ(abbruch, 0);
    EXPECT_TRUE(k.abgelehnt.contains(u("die untere Bemerkung („UntereBem“) hat %1 Zeichen").arg(BlockZeichenMax + 5)))
        << k.abgelehnt.toStdString();
    EXPECT_EQ(gelesen(0).size(), BlockZeichenMax + 5);

    k.abgelehnt.clear();
    datei(0, u("Unten alt."));
    karte({u("ObereBem"), u("UntereBem")});
    ASSERT_TRUE(BemerkBloecke(k, abbruch));
    zelleSetzen(1, u("Oben neu."));
    zelleSetzen(2, u("kurz"));
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, false, true));
    EXPECT_EQ(gelesen(1), u("Oben alt.")); // not own text: stays
    EXPECT_EQ(gelesen(0), u("kurz"));
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, true, true));
    EXPECT_EQ(gelesen(1), u("Oben neu."));
}

// Realschule: one cell for both remarks; the split follows the boundary through the edits.
TEST_F(Ausgabe, ZurueckschreibenRealschuleGrenze)
{
    bloecke(u("RS"));
    datei(1, u("Oben eins.\nOben zwei."));
    datei(0, u("Unten."));
    ASSERT_TRUE(BemerkBloecke(k, abbruch));
    richtext::TextFlow& f = dok.dokument().body();
    const int start = f.cellStart(1, 1, 2) - 1;
    EXPECT_EQ(f.cellText(1, 1, 2), u("Oben eins.\nOben zwei.\nUnten."));
    // The user adds a paragraph to the upper remark and a word to the lower one.
    f.replaceRange(start + 10, 0, u("\nOben neu."));
    f.replaceRange(f.cellStart(1, 1, 2) - 1 + f.cellLength(1, 1, 2), 0, u(" Mehr."));
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, true, true));
    EXPECT_EQ(gelesen(1), u("Oben eins.\nOben neu.\nOben zwei."));
    EXPECT_EQ(gelesen(0), u("Unten. Mehr."));

    // Without the boundary neither file is touched, and that is told.
    f.replaceRange(f.cellStart(1, 1, 2) - 1, 4, u("Neu"));
    ASSERT_TRUE(f.FeldLoeschen(k.RSGrenze, false));
    ASSERT_TRUE(BemerkungenZurueckschreiben(k, true, true));
    EXPECT_EQ(gelesen(1), u("Oben eins.\nOben neu.\nOben zwei."));
    EXPECT_EQ(gelesen(0), u("Unten. Mehr."));
    ASSERT_EQ(k.hinweise.size(), 1);
    EXPECT_TRUE(k.hinweise[0].contains(u("Grenze")));
}

// Remarks into their cells: placeholders found as the whole text of a cell before any text
// goes in, per-field remark files with the fit test on the laid-out text, and remark blocks
// by school type.
#include "BemerkFixture.h"
#include "records/Dateinamen.h"
#include "render/ZeugnisDrucken.h"
#include "reporttext/Leermarke.h"

#include <QDir>
#include <QFile>

using namespace velto;
using namespace velto::render;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

class Bemerk : public velto::testing::BemerkFixture {};

} // namespace

TEST(Platzhalter, GanzeZelleUndAusserhalb)
{
    richtext::Document d;
    velto::testing::karteMitZellen(d, {u("B10"), u("Niveau B1"), u(" B1 "), u("B1"), u("B2x")}, {u("B2"), u("B3 und mehr")});
    QStringList aussen;
    const auto z = PlatzhalterZellen(d.body(), {u("B1"), u("B2"), u("B3"), u("B10")}, &aussen);
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z.value(u("B10")).spalte, 1);
    EXPECT_EQ(z.value(u("B1")).spalte, 3); // the first cell that is nothing but B1
    EXPECT_EQ(aussen, QStringList{u("B2")});
}

TEST_F(Bemerk, FelderNiveauB1UndB10VorB1)
{
    karte({u("B10"), u("B1"), u("B0"), u("B2")}, {u("B3")});
    for (int i = 0; i < 11; ++i) {
        k.Feldlayout.Breiten << 12.5;
        k.Feldlayout.Hoehen << 3.0;
    }
    datei(1, u("Sie erreicht das Niveau B1 und B10."));
    datei(10, u("B1"));
    datei(2, QString());
    ASSERT_TRUE(BemerkFelder(k, abbruch));
    EXPECT_EQ(k.LetzterZellIndex, 11);
    EXPECT_EQ(zelle(1, 1, 1).trimmed(), u("B1"));
    EXPECT_EQ(zelle(1, 1, 2).trimmed(), u("Sie erreicht das Niveau B1 und B10."));
    // No file: the place prints " -/-", as an entry window saves a field nobody filled.
    EXPECT_EQ(zelle(1, 1, 3), u(" -/-"));
    EXPECT_EQ(zelle(1, 1, 4), u(" "));    // an empty file gives one blank
    EXPECT_EQ(k.Zellen[10].spalte, 1);
    EXPECT_EQ(k.Zellen[1].spalte, 2);
    EXPECT_FALSE(k.Zellen[3].platziert());
    // B3 stands outside a cell: reported, and no other cell takes its text.
    ASSERT_EQ(k.hinweise.size(), 1);
    EXPECT_TRUE(k.hinweise[0].contains(u("\"B3\"")));
    EXPECT_TRUE(dok.dokument().body().text().endsWith(u("B3")));
}

TEST_F(Bemerk, FelderSeitenwahlNurBeiFormulardruck)
{
    karte({u("B0"), u("B1"), u("B2"), u("B3")});
    for (int i = 0; i < 4; ++i) {
        k.Feldlayout.Breiten << 10;
        k.Feldlayout.Hoehen << 3;
        datei(i, u("Feld %1").arg(i));
    }
    k.Feldlayout.Werte.insert(u("erstesBemerkungsfeldAufZweiterSeite"), u("2"));
    struct Fall {
        int modus, wahl;
        const char* erwartet;
    };
    for (const Fall& f : {Fall{3, 1, "Feld 0|Feld 1|B2|B3"}, Fall{3, 2, "B0|B1|Feld 2|Feld 3"},
                          Fall{3, 0, "Feld 0|Feld 1|Feld 2|Feld 3"}, Fall{2, 1, "Feld 0|Feld 1|Feld 2|Feld 3"}}) {
        karte({u("B0"), u("B1"), u("B2"), u("B3")});
        k.modus = f.modus;
        k.SeitenWahl = f.wahl;
        ASSERT_TRUE(BemerkFelder(k, abbruch));
        QStringList t;
        for (int c = 1; c <= 4; ++c)
            t << zelle(1, 1, c).trimmed();
        EXPECT_EQ(t.join(u("|")), u(f.erwartet)) << f.modus << " " << f.wahl;
        EXPECT_EQ(k.LetzterZellIndex, 4);
    }
}

// The fit test lays the remark out in the bundled fonts at the field's width: a text whose
// height equals the limit does not fit, one twip more room and it does.
TEST(Passen, GrenzeAufDemLayout)
{
    richtext::Document d;
    d.body().setText(u("Eine Zeile"));
    richtext::CharAttributes c;
    c.family = u("Arial");
    c.pointSize = 10;
    d.body().setCharAttributes(0, d.body().length(), c);
    ASSERT_TRUE(BemerkungPasst(d, 12.5, 10.0));
    const int eine = d.body().TextAusdehnung()[1];
    ASSERT_GT(eine, 100);
    EXPECT_FALSE(BemerkungPasst(d, 12.5, eine / 567.0));
    EXPECT_TRUE(BemerkungPasst(d, 12.5, (eine + 1) / 567.0));
    // The same words wrap in a narrow field and take more height.
    d.body().setText(QString(u("Wort ")).repeated(12));
    d.body().setCharAttributes(0, d.body().length(), c);
    EXPECT_TRUE(BemerkungPasst(d, 16.0, (eine + 1) / 567.0));
    EXPECT_FALSE(BemerkungPasst(d, 4.0, (eine + 1) / 567.0));
}

TEST_F(Bemerk, BloeckeNachSchulart)
{
    k.teile[8] = u("J");
    k.teile[14] = u("J");
    struct Fall {
        const char* schulart;
        bool oben, unten, dritte;
        const char* obenZelle;
        const char* untenZelle;
        const char* dritteZelle;
    };
    const Fall faelle[] = {
        {"GY", true, false, false, "Oben.", "-/-", "DritteBem"},
        {"GY", false, true, false, "-/-", "Unten.", "DritteBem"},
        // A special school's lower and third remarks keep their paragraphs.
        {"SVS", true, true, true, "Oben.", "Unten\nDritte.", "Drei-eins.\nDrei-zwei."},
        {"RS", true, false, false, "ObereBem", "Oben. -/-", "DritteBem"},
        {"RS", true, true, false, "ObereBem", "Oben.\nUnten.", "DritteBem"},
    };
    for (const Fall& f : faelle) {
        QFile::remove(Bemerkungsdatei(k, 0));
        QFile::remove(Bemerkungsdatei(k, 1));
        QFile::remove(Bemerkungsdatei(k, 2));
        if (f.oben)
            datei(1, u("Oben."));
        if (f.unten)
            datei(0, QLatin1String(f.schulart) == QLatin1String("SVS") ? u("Unten\nDritte.") : u("Unten."));
        if (f.dritte)
            datei(2, u("Drei-eins.\nDrei-zwei."));
        karte({u("ObereBem"), u("UntereBem"), u("DritteBem")});
        k.Schulart = u(f.schulart);
        ASSERT_TRUE(BemerkBloecke(k, abbruch));
        EXPECT_EQ(zelle(1, 1, 1), u(f.obenZelle)) << f.schulart;
        EXPECT_EQ(zelle(1, 1, 2), u(f.untenZelle)) << f.schulart;
        EXPECT_EQ(zelle(1, 1, 3), u(f.dritteZelle)) << f.schulart;
    }
}

// A remark field takes 8,001 characters whole; one more refuses the card, naming the field,
// the place and the length, instead of printing the head of the text. The refusal is the
// pupil's alone as in a batch: the run lists the card as not made.
TEST_F(Bemerk, FeldLaengeAnDerGrenze)
{
    for (int i = 0; i < 2; ++i) {
        k.Feldlayout.Breiten << 16.0;
        k.Feldlayout.Hoehen << 3.0;
    }
    struct Fall {
        int zeichen;
        bool ganz;
    };
    for (const bool stapel : {false, true}) {
        for (const Fall& f : {Fall{FeldZeichenMax, true}, Fall{FeldZeichenMax + 1, false}, Fall{10000, false}}) {
            SCOPED_TRACE(f.zeichen);
            karte({u("B0"), u("B1")});
            k.imStapel = stapel;
            k.abgelehnt.clear();
            datei(1, QString(u("Wort ")).repeated(f.zeichen / 5) + QString(u("x")).repeated(f.zeichen % 5));
            EXPECT_EQ(BemerkFelder(k, abbruch), f.ganz);
            EXPECT_EQ(abbruch, 0);
            if (f.ganz) {
                EXPECT_EQ(zelle(1, 1, 2).size(), f.zeichen);
                EXPECT_TRUE(k.abgelehnt.isEmpty());
            } else {
                EXPECT_EQ(k.abgelehnt, u("die Bemerkung im Feld 1 („B1“) hat %1 Zeichen, ihr Platz auf dem Zeugnis fasst "
                                         "%2; sie würde gekürzt gedruckt.")
                                           .arg(f.zeichen)
                                           .arg(FeldZeichenMax));
                EXPECT_EQ(zelle(1, 1, 2), u("B1")); // nothing of it on the card
            }
        }
    }
}

// A remark is measured at its field's width within the bounds of every document: it is read
// there, and a text that a page takes may run far beyond the length bound in a narrow field.
// Measuring such a text laid tens of thousands of lines out without a bound; it is refused on
// the estimate with the document's own cause, and with no more layouts than the same file read
// as a document at that width.
TEST_F(Bemerk, FeldmassInDenGrenzenDesDokuments)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\li3000\\ri3000\\f0\\fs20 ";
    for (int i = 0; i < 12000; ++i)
        rtf += "eins zwei drei vier fuenf\\par ";
    rtf += "}";
    {
        QFile f(Bemerkungsdatei(k, 1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    // As a document on a page of its own the text is within the bounds.
    richtext::Document seite;
    ASSERT_TRUE(DateiLaden(seite, Bemerkungsdatei(k, 1)).ok);

    richtext::Document feld;
    FeldbreiteSetzen(feld, 12.5);
    quint64 vorher = richtext::wholeLayouts();
    const richtext::Result dokument = DateiLaden(feld, Bemerkungsdatei(k, 1));
    const quint64 dokumentLayouts = richtext::wholeLayouts() - vorher;
    ASSERT_FALSE(dokument.ok);
    EXPECT_TRUE(dokument.error.startsWith(u("Der Text ist zu lang"))) << dokument.error.toStdString();

    karte({u("B0"), u("B1")});
    for (int i = 0; i < 2; ++i) {
        k.Feldlayout.Breiten << 12.5;
        k.Feldlayout.Hoehen << 3.0;
    }
    k.imStapel = true;
    vorher = richtext::wholeLayouts();
    EXPECT_FALSE(BemerkFelder(k, abbruch));
    EXPECT_LE(richtext::wholeLayouts() - vorher, dokumentLayouts);
    EXPECT_EQ(k.abgelehnt, u("die Bemerkungsdatei J_7-2_12_Beispiel_1.RTF kann nicht gelesen werden: ") + dokument.error);
    EXPECT_EQ(zelle(1, 1, 2), u("B1"));
}

// The remark path takes what the document path takes and refuses what it refuses, with the
// same cause: a long table within the field's length is laid out on the card as it is as a
// document; a text too costly to lay out (more fonts than a layout may load) is refused there
// and here alike, as the file is read.
TEST_F(Bemerk, GleicheGrenzenWieDasDokument)
{
    QByteArray tabelle = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int r = 0; r < 600; ++r)
        tabelle += "\\trowd\\trgaph70\\cellx1500\\cellx4000\\pard\\intbl Z" + QByteArray::number(r) + "\\cell gut\\cell\\row\n";
    tabelle += "\\pard\\par}";
    QByteArray schriften = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    QByteArray text;
    for (int i = 0; i < 2100; ++i) {
        schriften += "{\\f" + QByteArray::number(i) + " Schrift" + QByteArray::number(i) + ";}";
        text += "{\\f" + QByteArray::number(i) + " x}";
    }
    schriften += "}" + text + "}";
    struct Fall {
        const char* was;
        QByteArray rtf;
        bool dokument; // laid out as a document
    };
    for (const Fall& f : {Fall{"600 Tabellenzeilen", tabelle, true}, Fall{"2100 Schriften", schriften, false}}) {
        SCOPED_TRACE(f.was);
        {
            QFile datei(Bemerkungsdatei(k, 1));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(f.rtf);
        }
        richtext::Document dokument;
        const richtext::Result alsDokument =
            DateiLaden(dokument, Bemerkungsdatei(k, 1), richtext::FormatRtf, -1, richtext::PageGeometry::Stored);
        ASSERT_EQ(alsDokument.ok, f.dokument) << alsDokument.error.toStdString();
        ASSERT_LE(dokument.body().length(), FeldZeichenMax);

        karte({u("B0"), u("B1")});
        k.Feldlayout.Breiten = {12.5, 12.5};
        k.Feldlayout.Hoehen = {3.0, 3.0};
        k.imStapel = true;
        k.abgelehnt.clear();
        const bool gesetzt = BemerkFelder(k, abbruch);
        EXPECT_EQ(gesetzt, alsDokument.ok) << k.abgelehnt.toStdString();
        if (alsDokument.ok) {
            EXPECT_TRUE(dok.dokument().pruefeAusgabe().ok) << dok.dokument().pruefeAusgabe().error.toStdString();
            EXPECT_GT(dok.dokument().SeitenZahl(), 5);
        } else {
            EXPECT_TRUE(k.abgelehnt.endsWith(alsDokument.error)) << k.abgelehnt.toStdString();
        }
    }
}

// The last check reads each remark at the template's own place, as found when it was loaded,
// against the text composed for it, blind to how it got there: whatever moved, emptied or
// dropped a remark after it was put in refuses the card, naming the place.
TEST_F(Bemerk, LetztePruefungLiestJedeBemerkungAnIhremPlatz)
{
    struct Fall {
        const char* was;
        std::function<void(richtext::TextFlow&)> danach;
        QStringList fehler;
    };
    const Fall faelle[] = {
        {"nichts", [](richtext::TextFlow&) {}, {}},
        {"vertauscht",
         [](richtext::TextFlow& f) {
             f.setCellText(1, 1, 1, u("Zweite."));
             f.setCellText(1, 1, 2, u("Erste."));
         },
         {u("an der Stelle „B0“ steht nicht ihre Bemerkung „Erste.“, sondern „Zweite.“"),
          u("an der Stelle „B1“ steht nicht ihre Bemerkung „Zweite.“, sondern „Erste.“")}},
        {"geleert", [](richtext::TextFlow& f) { f.setCellText(1, 1, 2, QString()); },
         {u("an der Stelle „B1“ steht nicht ihre Bemerkung „Zweite.“, sondern „“")}},
        {"Tabelle entfernt", [](richtext::TextFlow& f) { f.removeTable(1); },
         {u("die Bemerkung für „B0“ fehlt auf dem Zeugnis: ihr Platz ist nicht mehr da"),
          u("die Bemerkung für „B1“ fehlt auf dem Zeugnis: ihr Platz ist nicht mehr da")}},
        {"Tabelle davor", [](richtext::TextFlow& f) { f.insertTable(0, 1, 2, 9000); }, {}},
    };
    k.Feldlayout.Breiten = {12.0, 12.0};
    k.Feldlayout.Hoehen = {5.0, 5.0};
    datei(0, u("Erste."));
    datei(1, u("Zweite."));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        karte({u("B0"), u("B1")});
        k.MarkenMerken();
        ASSERT_TRUE(BemerkFelder(k, abbruch));
        f.danach(dok.dokument().body());
        EXPECT_EQ(KartenInhaltAbweichungen(k, nullptr).join(u(" | ")).toStdString(), f.fehler.join(u(" | ")).toStdString());
    }
}

// A Realschule card's upper remark that ends in a table gets its closing mark after the table,
// never in the table's last cell; one that ends in a paragraph break gets it before the break.
TEST_F(Bemerk, RealschulMarkeNachDerTabelle)
{
    k.Schulart = u("RS");
    k.teile[8] = u("J");
    k.teile[14] = u("J");
    struct Fall {
        const char* was;
        QByteArray rtf;
        const char* zelle;   // the cell's text, simplified
        const char* letzte;  // the last cell of the remark's table
    };
    const Fall faelle[] = {
        {"Tabelle am Ende",
         "{\\rtf1\\ansi Oben.\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard\\par}",
         "Oben. a b -/-", "b"},
        {"Absatz am Ende", "{\\rtf1\\ansi Oben.\\par}", "Oben. -/-", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        {
            QFile datei(Bemerkungsdatei(k, 1));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(f.rtf);
        }
        karte({u("ObereBem"), u("UntereBem")});
        ASSERT_TRUE(BemerkBloecke(k, abbruch));
        EXPECT_EQ(zelle(1, 1, 2).simplified().toStdString(), f.zelle);
        if (f.letzte) {
            ASSERT_EQ(dok.dokument().body().tableCount(), 2);
            EXPECT_EQ(zelle(2, 1, 2).toStdString(), f.letzte);
        }
    }
}

// A file at the pupil's list position under another family name refuses his card only where it
// holds a text of its own, as his own files are judged: the empty-field mark or nothing at all
// takes nothing from his card. A name on disk in decomposed form ("Do\u0308rfler", as shares of
// other systems write it) is his own name spelt composed: his file, read for his card.
TEST_F(Bemerk, FremdeDateienAmPlatzNurMitTextUndNamenZusammengesetzt)
{
    const QString zusammen = QString::fromUtf8("Dörfler");
    const QString zerlegt = QStringLiteral("Do\u0308rfler");
    ASSERT_NE(zusammen, zerlegt);
    ASSERT_EQ(zerlegt.normalized(QString::NormalizationForm_C), zusammen);
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, zusammen);
    k.bemerkungsdateien = g.DatPfad + BemerkungsdateiAnfang(u("J"), u("7/2"), 12, zusammen);
    k.teile[8] = u("J"); // his upper block is his own text, read from field 1's file
    k.teile[14] = u("N");
    k.Schulart = u("VS");
    k.wahl.dreiBemerkBloecke = true;
    const QString platz = u("J_7-2_12_");
    const QByteArray text = "{\\rtf1\\ansi Er liest gern.\\par}";
    const QByteArray leer = "{\\rtf1\\ansi " + QByteArray(Leermarke.data(), Leermarke.size()) + "\\par}";
    struct Datei {
        QString name;
        QByteArray inhalt;
    };
    struct Fall {
        const char* was;
        QList<Datei> dateien;
        QStringList abgelehnt; // the names the refusal gives
    };
    const QString zimmer = platz + u("Zimmer_1.RTF");
    const QString zoellner = platz + QStringLiteral("Zo\u0308llner_1.RTF");
    const Fall faelle[] = {
        {"fremd, Leermarke", {{zimmer, leer}}, {}},
        {"fremd, 0 Bytes", {{zimmer, QByteArray()}}, {}},
        {"fremd, Text", {{zimmer, text}}, {zimmer}},
        {"fremd zerlegt, Text", {{zoellner, text}}, {zoellner}},
        {"fremd zerlegt, Leermarke", {{zoellner, leer}}, {}},
        {"eigene zerlegt, Text", {{platz + zerlegt + u("_1.RTF"), text}}, {}},
        {"eigene zerlegt, Leermarke", {{platz + zerlegt + u("_1.RTF"), leer}}, {}},
        {"eigene zusammengesetzt, Text", {{platz + zusammen + u("_1.RTF"), text}}, {}},
        {"eigene zerlegt mit Text, fremd mit Text", {{platz + zerlegt + u("_1.RTF"), text}, {zimmer, text}}, {}},
        {"eigene zerlegt leer, fremd mit Text, fremd leer",
         {{platz + zerlegt + u("_1.RTF"), leer}, {zimmer, text}, {zoellner, QByteArray()}}, {zimmer}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(g.DatPfad + n));
        for (const Datei& d : f.dateien) {
            QFile datei(g.DatPfad + d.name);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(d.inhalt);
        }
        EXPECT_EQ(BemerkungenUnterAnderemNamen(k), f.abgelehnt);
        // His own file, however its name is composed, is the one his card reads.
        for (const Datei& d : f.dateien)
            if (d.name.startsWith(platz + zerlegt))
                EXPECT_EQ(DateiPfad(Bemerkungsdatei(k, 1)), g.DatPfad + d.name);
    }
}

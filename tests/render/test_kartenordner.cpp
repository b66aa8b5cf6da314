// A class's documents folder after a run of its cards into PDF files holds, for the pupils the
// run went over, exactly the cards this run made: their other cards (another kind, another
// list position, another family name) are moved into the run's folder of older cards, named
// in the run's lists under the pupil each was made for, and nothing else is touched. Which
// pupil a card is of is read from the record it carries against the class as it stands.
#include "GuiUmgebung.h"
#include "Klasse8b.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "render/Kartenordner.h"
#include "platform/richtext/DocumentFiles.h"
#include "render/Laufbericht.h"
#include "render/ZeugnisDrucken.h"
#include "render/ZeugnisDokument.h"
#include "records/VlGlobal.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;
using velto::testing::Klasse8b;
using velto::testing::Klasse8bNummer;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

// The names in a folder, sorted; folders end in "/".
QStringList inhalt(const QString& ordner)
{
    QStringList out;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        out << fi.fileName() + (fi.isDir() && !fi.isSymLink() ? u("/") : QString());
    out.sort();
    return out;
}

// The run's folder of older cards in the class's folder: the one named so that is not among
// `frueher`.
QString aeltere(const Klasse8b& k, const QStringList& frueher = {})
{
    QStringList o = QDir(k.ordner()).entryList({u("ältere_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& f : frueher)
        o.removeAll(QDir(f).dirName());
    return o.size() == 1 ? k.ordner() + o.first() + u("/") : QString();
}

// Every message text of the run, joined.
QString gesagt(ScriptedDialogsGuard& d)
{
    QStringList t;
    for (const MessageRequest& m : d->messages())
        t << m.text;
    return t.join(u("\n"));
}

} // namespace

// Which files are cards of a class, by their names; whom a card is of, by the record it
// carries and the class as it stands, never by its name.
TEST(Kartenordner, KartenNamenDerKlasse)
{
    struct Fall {
        const char* datei;
        bool karte;
    };
    const Fall faelle[] = {
        {"J_8b_2_Brandt.pdf", true},   {"E_8b_7_Huber.pdf", true},    {"J_8a_2_Brandt.pdf", false}, // another class
        {"J_8b_02_Brandt.pdf", false}, // not a position as the program writes it
        {"JA_8b_2_Brandt.pdf", false}, // a kind is one character
        {"J_8b_2_Brandt.rtf", false},  {"J_8b__Brandt.pdf", false},   {"Notizen.pdf", false},
        {"_8b_5_Cramer.pdf", true},    // a card of a pupil without a kind
        {"J_8b_5_Cramer.PDF", true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(render::IstKartenName(u(f.datei), u("8b")), f.karte) << f.datei;
    // A class name as the folder writes it, in composed or decomposed letters.
    EXPECT_TRUE(render::IstKartenName(u("J_Ü-Kl 7-8_1_Abel.pdf"), u("Ü-Kl 7/8")));
    EXPECT_TRUE(render::IstKartenName(u("J_U\u0308-Kl 7-8_1_Abel.pdf"), u("Ü-Kl 7/8")));
    EXPECT_EQ(render::KartenDateiName(u("J "), u("Ü-Kl 7/8"), 1, u("Abel  ")), u("J_Ü-Kl 7-8_1_Abel.pdf"));
}

namespace {

render::KartenSchueler schueler(qint32 nr, const char* familie, const char* rufname, const char* geburt = "01012012")
{
    render::KartenSchueler k;
    k.nummer = nr;
    k.klasse = u("8b");
    k.familie = u(familie);
    k.vornamen = u(rufname);
    k.rufname = u(rufname);
    k.geburtsdatum = u(geburt);
    return k;
}

} // namespace

TEST(Kartenordner, BesitzerNachDemVermerkDerKarte)
{
    // The class as it stands: siblings of one family name, a pupil whose name the suite spelt
    // anew, a pupil added in this program (no number), and two records the suite gave one
    // number by mistake.
    const std::vector<render::KlassenPlatz> klasse{
        {1, schueler(501, "Bäcker", "Anna")},       {2, schueler(502, "Bäcker", "Ben")},
        {3, schueler(503, "Fuchs-Berg", "Max")},    {4, schueler(0, "Löw", "Lea", "03032012")},
        {5, schueler(507, "Dorn", "Dana")},         {6, schueler(507, "Dorn", "Dirk")},
        {7, schueler(508, "Ebert", "Emil")},
        // Two pupils without a number whose first names and birth date agree.
        {8, schueler(0, "Zahn", "Zoe", "05052012")}, {9, schueler(0, "Zorn", "Zoe", "05052012")},
    };
    using B = render::KartenBesitz;
    struct Fall {
        const char* was;
        std::optional<render::KartenSchueler> vermerk;
        B::Art art;
        int pos;
    };
    const Fall faelle[] = {
        {"one sibling", schueler(502, "Bäcker", "Ben"), B::Schueler, 2},
        {"the other sibling", schueler(501, "Bäcker", "Anna"), B::Schueler, 1},
        {"the number decides, not the name", schueler(501, "Bäcker", "Ben"), B::Schueler, 1},
        {"a name spelt anew", schueler(503, "Fuchs", "Max"), B::Schueler, 3},
        {"a pupil who left the class", schueler(599, "Bäcker", "Anna"), B::NichtInKlasse, 0},
        {"no number: by names and birth date", schueler(0, "Löw", "Lea", "03032012"), B::Schueler, 4},
        {"no number, another birth date", schueler(0, "Löw", "Lea", "04032012"), B::NichtInKlasse, 0},
        {"no number, another call name", schueler(0, "Löw", "Lia", "03032012"), B::NichtInKlasse, 0},
        {"no number, decomposed letters", schueler(0, "Lo\u0308w", "Lea", "03032012"), B::Schueler, 4},
        {"a card without a number, its pupil has one now", schueler(0, "Ebert", "Emil"), B::Schueler, 7},
        {"no number, family name corrected: first names and birth date", schueler(0, "Loew", "Lea", "03032012"),
         B::Schueler, 4},
        {"no number, family name and birth date other", schueler(0, "Loew", "Lea", "03042012"), B::NichtInKlasse, 0},
        {"no number, family name and first names other", schueler(0, "Loew", "Lena", "03032012"), B::NichtInKlasse, 0},
        {"a pupil with a number is not his by first names", schueler(0, "Eberhardt", "Emil"), B::NichtInKlasse, 0},
        {"all names alike tell him among pupils of one birth date", schueler(0, "Zahn", "Zoe", "05052012"), B::Schueler, 8},
        {"first names and birth date alone tell no one of two", schueler(0, "Zeller", "Zoe", "05052012"), B::Mehrdeutig, 0},
        {"a number two pupils bear", schueler(507, "Dorn", "Dana"), B::Mehrdeutig, 0},
        {"no record", std::nullopt, B::Unvermerkt, 0},
    };
    for (const Fall& f : faelle) {
        const B b = render::KartenBesitzer(f.vermerk, klasse);
        EXPECT_EQ(int(b.art), int(f.art)) << f.was;
        EXPECT_EQ(b.pos, f.pos) << f.was;
    }
}

// What a card records of its pupil is read back from the PDF the program writes, whatever
// his names hold; an end without a whole record of the program's form records no one.
TEST(Kartenordner, VermerkImPdf)
{
    render::KartenSchueler k = schueler(-12345, "Müller; (Lüdenscheid)", "Zoë%20", "15122010");
    k.vornamen = u("Zoë Marie\\n>");
    k.klasse = u("Ü-Kl 7/8");
    richtext::Document d;
    d.body().setText(u("Zeugnis"));
    const QByteArray pdf = richtext::pdfOf(d, {{QByteArray(render::KartenVermerkName), render::KartenVermerk(k)}});
    ASSERT_FALSE(pdf.isEmpty());
    const std::optional<render::KartenSchueler> gelesen = render::KartenVermerkLesen(pdf.right(render::KartenVermerkBereich));
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(gelesen->nummer, k.nummer);
    EXPECT_EQ(gelesen->klasse, k.klasse);
    EXPECT_EQ(gelesen->familie, k.familie);
    EXPECT_EQ(gelesen->vornamen, k.vornamen);
    EXPECT_EQ(gelesen->rufname, k.rufname);
    EXPECT_EQ(gelesen->geburtsdatum, k.geburtsdatum);
    // A PDF without it, and damaged or foreign records.
    EXPECT_FALSE(render::KartenVermerkLesen(richtext::pdfOf(d)));
    const auto mit = [](const QString& wert) {
        QByteArray hex;
        for (QChar c : wert)
            hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        return QByteArray("<< /VeltoSchueler <FEFF") + hex + ">> >>";
    };
    EXPECT_TRUE(render::KartenVermerkLesen(mit(u("1;7;8b;Abel;Kim;Kim;01012012"))));
    for (const char* kaputt : {"2;7;8b;Abel;Kim;Kim;01012012", "1;07;8b;Abel;Kim;Kim;01012012", "1;x;8b;Abel;Kim;Kim;01012012",
                               "1;7;8b;Abel;Kim;Kim", "1;7;8b;Abel;Kim;Kim;01012012;mehr"})
        EXPECT_FALSE(render::KartenVermerkLesen(mit(u(kaputt)))) << kaputt;
    QByteArray halb = mit(u("1;7;8b;Abel;Kim;Kim;01012012"));
    halb.remove(halb.indexOf(">>") - 2, 2);
    EXPECT_FALSE(render::KartenVermerkLesen(halb));
    // An edited PDF appends: the last record counts.
    const std::optional<render::KartenSchueler> letzter =
        render::KartenVermerkLesen(mit(u("1;7;8b;Abel;Kim;Kim;01012012")) + mit(u("1;8;8b;Brandt;Kim;Kim;01012012")));
    ASSERT_TRUE(letzter);
    EXPECT_EQ(letzter->familie, u("Brandt"));
}

// Brandt's report kind changes from J to E between two runs, and no template fits his E card:
// his J card with the old grades goes into the run's folder of older cards and his line in the
// list of cards not made says so; the other cards are made anew in place; files that are no
// pupil's card of this class stay.
TEST(Kartenordner, ArtwechselZwischenZweiLaeufen)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    Klasse8b k;
    ASSERT_TRUE(k.bauen({{"Abel"}, {"Brandt"}, {"Cramer"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    const QStringList ersteKarten{u("J_8b_1_Abel.pdf"), u("J_8b_2_Brandt.pdf"), u("J_8b_3_Cramer.pdf")};
    ASSERT_EQ(inhalt(k.ordner()), ersteKarten);
    const QByteArray brandtAlt = velto::testing::sha256(k.ordner() + u("J_8b_2_Brandt.pdf"));
    // No one's: another class's card, a position no pupil holds, a note.
    for (const char* fremd : {"J_8a_2_Brandt.pdf", "J_8b_9_Zorn.pdf", "Notizen.txt"}) {
        QFile f(k.ordner() + u(fremd));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fremd");
    }

    dialoge->clear();
    ASSERT_TRUE(k.bauen({{"Abel"}, {"Brandt", "E", "000"}, {"Cramer"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    const QString alt = aeltere(k);
    ASSERT_FALSE(alt.isEmpty()) << inhalt(k.ordner()).join(u(", ")).toStdString();
    const QString altName = QDir(alt).dirName();
    // A file named as a card of the class that records no pupil goes aside as well.
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8a_2_Brandt.pdf"), u("J_8b_1_Abel.pdf"), u("J_8b_3_Cramer.pdf"),
                                               u("Notizen.txt"), altName + u("/")}));
    EXPECT_EQ(inhalt(alt), QStringList({u("J_8b_2_Brandt.pdf"), u("J_8b_9_Zorn.pdf")}));
    EXPECT_EQ(velto::testing::sha256(alt + u("J_8b_2_Brandt.pdf")), brandtAlt);
    EXPECT_TRUE(altName.startsWith(u("ältere_"))) << altName.toStdString();

    // On his own line, once; the file holds what the window showed.
    const QString liste = k.nichtErstellt();
    const QString zeile = liste.section(u("\r\n8b Brandt, Kim: "), 1).section(u("\r\n"), 0, 0);
    EXPECT_TRUE(zeile.startsWith(u("kein Zeugnis – es konnte keine Zeugnisvorlage zugeordnet werden"))) << liste.toStdString();
    EXPECT_TRUE(zeile.endsWith(u(" Das frühere Zeugnis Zeugnisdokument_8b/J_8b_2_Brandt.pdf wurde in den Ordner "
                                 "Zeugnisdokument_8b/%1 verschoben.").arg(altName)))
        << liste.toStdString();
    EXPECT_EQ(liste.count(u("frühere")), 1) << liste.toStdString();
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages().last().text.contains(zeile));
}

// The class's order changes between runs (a new pupil at the front): every card of the new run
// stands in the folder, every card of the earlier run beside them went into the run's folder of
// older cards, each told under its pupil. A run over one chosen pupil later moves his card alone,
// one under his earlier family name included, and leaves the others' older cards where they are.
TEST(Kartenordner, KlassenfolgeGeaendertUndEinzelneSchueler)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    Klasse8b k;
    ASSERT_TRUE(k.bauen({{"Abel"}, {"Brandt"}, {"Cramer"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    QMap<QString, QByteArray> vorher;
    for (const QString& f : inhalt(k.ordner()))
        vorher[f] = velto::testing::sha256(k.ordner() + f);
    ASSERT_EQ(vorher.size(), 3);

    dialoge->clear();
    ASSERT_TRUE(k.bauen({{"Aaron"}, {"Abel"}, {"Brandt"}, {"Cramer"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    const QString alt = aeltere(k);
    ASSERT_FALSE(alt.isEmpty());
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Aaron.pdf"), u("J_8b_2_Abel.pdf"), u("J_8b_3_Brandt.pdf"),
                                               u("J_8b_4_Cramer.pdf"), QDir(alt).dirName() + u("/")}));
    EXPECT_EQ(inhalt(alt), QStringList(vorher.keys()));
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
        EXPECT_EQ(velto::testing::sha256(alt + it.key()), it.value()) << it.key().toStdString();
    // Every card was made: the moves are the run's notes, each on its pupil's line.
    EXPECT_TRUE(k.nichtErstellt().isEmpty());
    ASSERT_EQ(dialoge->messages().size(), 1);
    const QString notiz = dialoge->messages().last().text;
    const QStringList zeilen = notiz.split(u("\r\n"));
    ASSERT_EQ(zeilen.size(), 3) << notiz.toStdString();
    const char* const namen[] = {"Abel", "Brandt", "Cramer"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(zeilen[i], u("8b %1, Kim: Das frühere Zeugnis Zeugnisdokument_8b/J_8b_%2_%1.pdf wurde in den Ordner "
                               "Zeugnisdokument_8b/%3 verschoben.")
                                 .arg(u(namen[i]))
                                 .arg(i + 1)
                                 .arg(QDir(alt).dirName()));

    // Cramer is now called Czerny and the order changed again; a run over him alone (now at 4)
    // moves his card under his earlier name and nothing of the others, into a folder of its own
    // (even within the same second as the run before).
    dialoge->clear();
    ASSERT_TRUE(k.bauen({{"Abel"}, {"Brandt"}, {"Aaron"}, {"Czerny", "J", "3RD", "Cramer"}}));
    ASSERT_EQ(int(k.lauf({4})), int(LaufEnde::Fertig));
    const QString dritte = aeltere(k, {alt});
    ASSERT_FALSE(dritte.isEmpty()) << inhalt(k.ordner()).join(u(", ")).toStdString();
    QStringList erwartet{u("J_8b_1_Aaron.pdf"), u("J_8b_2_Abel.pdf"), u("J_8b_3_Brandt.pdf"), u("J_8b_4_Czerny.pdf"),
                         QDir(alt).dirName() + u("/"), QDir(dritte).dirName() + u("/")};
    erwartet.sort();
    EXPECT_EQ(inhalt(k.ordner()), erwartet);
    EXPECT_EQ(inhalt(dritte), QStringList({u("J_8b_4_Cramer.pdf")}));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages().last().text.startsWith(u("8b Czerny, Kim: Das frühere Zeugnis "
                                                              "Zeugnisdokument_8b/J_8b_4_Cramer.pdf wurde")))
        << dialoge->messages().last().text.toStdString();
}

namespace {

// The pupil a card file records; nullopt when it records none.
std::optional<render::KartenSchueler> vermerkVon(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return render::KartenVermerkLesen(f.readAll().right(render::KartenVermerkBereich));
}

// The cards in a class's folder: each records a pupil of `klasse` (list order, family and call
// name) and no two the same one. Their pupils' numbers.
QList<qint32> kartenJeSchueler(const QString& ordner, const QList<std::pair<const char*, const char*>>& klasse)
{
    QList<qint32> nummern;
    for (const QString& f : QDir(ordner).entryList({u("*.pdf")}, QDir::Files)) {
        const auto v = vermerkVon(ordner + f);
        EXPECT_TRUE(v) << f.toStdString();
        if (!v)
            continue;
        bool inKlasse = false;
        for (const auto& [name, ruf] : klasse)
            inKlasse = inKlasse || v->nummer == Klasse8bNummer(name, ruf);
        EXPECT_TRUE(inKlasse) << f.toStdString();
        EXPECT_FALSE(nummern.contains(v->nummer)) << f.toStdString();
        nummern << v->nummer;
    }
    return nummern;
}

void bemerkungSchreiben(const Klasse8b& k, const char* name, const QByteArray& text)
{
    QFile f(k.daten + u(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi " + text + "\\par}");
}

} // namespace

// Two runs of a class with a new export of the administration suite between them: siblings of
// one family name whose order changes, a pupil who comes in and shifts the one after him, a
// report kind that changes, and a family name spelt anew. After each run the folder holds one
// card per pupil who got one, each recording him; every older card lies in the run's folder of
// older cards and is told under the pupil it was made for, none left beside the new ones and
// none written over. The renamed pupil's card is refused naming his remark file under his
// former name; once that file bears his name, his card is made with it.
TEST(Kartenordner, ZweiLaeufeMitGeschwisternVerschiebungUndNeuemNamen)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    Klasse8b k;
    render::Laufbericht bericht;
    int listen = 0;
    render::StapelListeFensterSetzen([&](VlGlobal&, const QString&, const render::Laufbericht& b) {
        bericht = b;
        ++listen;
    });
    const auto zurueck = qScopeGuard([] { render::StapelListeFensterSetzen({}); });

    ASSERT_TRUE(k.bauen({{"Bäcker", "J", "3RD", nullptr, "Anna"},
                         {"Bäcker", "J", "3RD", nullptr, "Ben"},
                         {"Cramer"},
                         {"Dorn"},
                         {"Fuchs", "J", "3RD", nullptr, "Max", "15122010", true},
                         {"Huber"}}));
    bemerkungSchreiben(k, "J_8b_5_Fuchs_1.RTF", "Max arbeitet gewissenhaft mit.");
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Bäcker.pdf"), u("J_8b_2_Bäcker.pdf"), u("J_8b_3_Cramer.pdf"),
                                               u("J_8b_4_Dorn.pdf"), u("J_8b_5_Fuchs.pdf"), u("J_8b_6_Huber.pdf")}));
    const QList<std::pair<const char*, const char*>> erste{{"Bäcker", "Anna"}, {"Bäcker", "Ben"}, {"Cramer", "Kim"},
                                                            {"Dorn", "Kim"},    {"Fuchs", "Max"},  {"Huber", "Kim"}};
    EXPECT_EQ(kartenJeSchueler(k.ordner(), erste).size(), 6);
    EXPECT_EQ(vermerkVon(k.ordner() + u("J_8b_1_Bäcker.pdf"))->rufname, u("Anna"));
    EXPECT_EQ(vermerkVon(k.ordner() + u("J_8b_2_Bäcker.pdf"))->rufname, u("Ben"));
    // Nothing to tell beyond the cards made: no list.
    EXPECT_EQ(listen, 0);
    const QByteArray benAlt = velto::testing::sha256(k.ordner() + u("J_8b_2_Bäcker.pdf"));
    const QByteArray annaAlt = velto::testing::sha256(k.ordner() + u("J_8b_1_Bäcker.pdf"));

    // The next export: Ben before Anna, Dorn's kind E on "000" (no template fits), Fuchs now
    // Fuchs-Berg, a new pupil Gerber before Huber.
    ASSERT_TRUE(k.bauen({{"Bäcker", "J", "3RD", nullptr, "Ben"},
                         {"Bäcker", "J", "3RD", nullptr, "Anna"},
                         {"Cramer"},
                         {"Dorn", "E", "000"},
                         {"Fuchs-Berg", "J", "3RD", "Fuchs", "Max", "15122010", true},
                         {"Gerber"},
                         {"Huber"}}));
    ASSERT_TRUE(QFileInfo::exists(k.daten + u("J_8b_5_Fuchs_1.RTF")));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    ASSERT_EQ(listen, 1);
    const QString alt = aeltere(k);
    ASSERT_FALSE(alt.isEmpty()) << inhalt(k.ordner()).join(u(", ")).toStdString();
    const QString altName = QDir(alt).dirName();
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Bäcker.pdf"), u("J_8b_2_Bäcker.pdf"), u("J_8b_3_Cramer.pdf"),
                                               u("J_8b_6_Gerber.pdf"), u("J_8b_7_Huber.pdf"), altName + u("/")}));
    const QList<std::pair<const char*, const char*>> zweite{{"Bäcker", "Ben"}, {"Bäcker", "Anna"}, {"Cramer", "Kim"},
                                                             {"Dorn", "Kim"},   {"Fuchs", "Max"},   {"Gerber", "Kim"},
                                                             {"Huber", "Kim"}};
    EXPECT_EQ(kartenJeSchueler(k.ordner(), zweite).size(), 5);
    EXPECT_EQ(vermerkVon(k.ordner() + u("J_8b_1_Bäcker.pdf"))->rufname, u("Ben"));
    EXPECT_EQ(vermerkVon(k.ordner() + u("J_8b_2_Bäcker.pdf"))->rufname, u("Anna"));
    // Every older card aside, each whole: Anna's where Ben's card now goes, Ben's where Anna's
    // goes, Dorn's and Fuchs's beside their refusals, Huber's from his former place.
    EXPECT_EQ(inhalt(alt), QStringList({u("J_8b_1_Bäcker.pdf"), u("J_8b_2_Bäcker.pdf"), u("J_8b_4_Dorn.pdf"),
                                        u("J_8b_5_Fuchs.pdf"), u("J_8b_6_Huber.pdf")}));
    EXPECT_EQ(velto::testing::sha256(alt + u("J_8b_1_Bäcker.pdf")), annaAlt);
    EXPECT_EQ(velto::testing::sha256(alt + u("J_8b_2_Bäcker.pdf")), benAlt);

    // The list: a row per pupil; each older card told once, on the row of the pupil it records.
    EXPECT_EQ(bericht.erstellt(), 5);
    EXPECT_EQ(bericht.nichtErstellt(), 2);
    EXPECT_EQ(bericht.verschoben(), 5);
    ASSERT_EQ(bericht.zeilen.size(), 7);
    int erzaehlt = 0;
    for (const render::LaufZeile& z : std::as_const(bericht.zeilen)) {
        ASSERT_TRUE(z.wer) << z.schueler.toStdString();
        EXPECT_TRUE(z.imLauf);
        for (const QString& satz : z.aeltere) {
            const QString datei = satz.section(u("Zeugnisdokument_8b/"), 1).section(u(" "), 0, 0);
            const auto v = vermerkVon(alt + datei);
            ASSERT_TRUE(v) << satz.toStdString();
            EXPECT_TRUE(render::KarteVon(*v, *z.wer)) << z.schueler.toStdString() << ": " << satz.toStdString();
            ++erzaehlt;
        }
    }
    EXPECT_EQ(erzaehlt, 5);
    const auto zeile = [&](const char* wer) {
        for (const render::LaufZeile& z : std::as_const(bericht.zeilen))
            if (z.schueler == u(wer))
                return z;
        return render::LaufZeile{};
    };
    EXPECT_EQ(zeile("8b Bäcker, Anna").aeltere,
              QStringList{u("Das frühere Zeugnis Zeugnisdokument_8b/J_8b_1_Bäcker.pdf wurde in den Ordner "
                            "Zeugnisdokument_8b/%1 verschoben, denn an seine Stelle kommt das Zeugnis von 8b Bäcker, Ben.")
                              .arg(altName)});
    EXPECT_EQ(zeile("8b Bäcker, Ben").aeltere,
              QStringList{u("Das frühere Zeugnis Zeugnisdokument_8b/J_8b_2_Bäcker.pdf wurde in den Ordner "
                            "Zeugnisdokument_8b/%1 verschoben.")
                              .arg(altName)});
    EXPECT_TRUE(zeile("8b Cramer, Kim").aeltere.isEmpty());
    EXPECT_TRUE(zeile("8b Dorn, Kim").zeugnis.startsWith(u("kein Zeugnis – es konnte keine Zeugnisvorlage zugeordnet werden")));
    const render::LaufZeile fuchs = zeile("8b Fuchs-Berg, Max");
    EXPECT_FALSE(fuchs.erstellt);
    EXPECT_TRUE(fuchs.zeugnis.contains(u("J_8b_5_Fuchs_1.RTF"))) << fuchs.zeugnis.toStdString();
    EXPECT_TRUE(fuchs.zeugnis.contains(u("in J_8b_5_Fuchs-Berg_1.RTF umzubenennen"))) << fuchs.zeugnis.toStdString();
    // The record says a girl: the files and the name are hers.
    EXPECT_TRUE(fuchs.zeugnis.contains(u("unter ihrem Familiennamen „Fuchs-Berg“ fehlen Bemerkungen, die an ihrem "
                                         "Listenplatz")))
        << fuchs.zeugnis.toStdString();
    EXPECT_TRUE(fuchs.zeugnis.contains(u("Gehört die Datei ihr (ihr Familienname wurde geändert)"))) << fuchs.zeugnis.toStdString();
    EXPECT_EQ(fuchs.verschoben, 1);
    // The list of cards not made names him the same way, his older card on his line.
    EXPECT_TRUE(k.nichtErstellt().contains(u("8b Fuchs-Berg, Max: kein Zeugnis mit der Vorlage "))) << k.nichtErstellt().toStdString();

    // The file is renamed as the list says: his card is made, the others' replaced in place.
    ASSERT_TRUE(QFile::rename(k.daten + u("J_8b_5_Fuchs_1.RTF"), k.daten + u("J_8b_5_Fuchs-Berg_1.RTF")));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Bäcker.pdf"), u("J_8b_2_Bäcker.pdf"), u("J_8b_3_Cramer.pdf"),
                                               u("J_8b_5_Fuchs-Berg.pdf"), u("J_8b_6_Gerber.pdf"), u("J_8b_7_Huber.pdf"),
                                               altName + u("/")}));
    EXPECT_EQ(kartenJeSchueler(k.ordner(), zweite).size(), 6);
    EXPECT_EQ(inhalt(alt).size(), 5);
}

// The remark files a card would leave unread because they lie at the pupil's place under
// another family name: only for fields the card takes from his files, only where his own file
// is missing or says nothing of its own, and only files of his report kind, class and place.
TEST(Kartenordner, BemerkungenUnterAnderemNamen)
{
    QTemporaryDir tmp;
    VlGlobal g;
    g.DatPfad = tmp.path() + u("/");
    g.AktKlasse.setText(KlassenSatz::K_NAME, u("4a"));
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, u("Fuchs-Berg"));
    g.ZeugnisTeile[1] = u("J");
    const auto datei = [&](const char* name, const QByteArray& text) {
        QFile f(g.DatPfad + u(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi " + text + "\\par}");
    };
    render::SpeicherDokument dok;
    const auto pruefen = [&](bool bloecke, const char* oben, int felder) {
        render::ZeugnisKontext k(g, dok);
        k.druckPos = 4;
        k.teile = g.ZeugnisTeile;
        k.teile[8] = u(oben);
        k.teile[14] = u("N");
        k.Schulart = u("VS");
        k.wahl.dreiBemerkBloecke = bloecke;
        for (int i = 0; i < felder; ++i) {
            k.Feldlayout.Breiten << 8.0;
            k.Feldlayout.Hoehen << 2.0;
        }
        k.bemerkungsdateien = BemerkungsdateiStamm(g, 4);
        return render::BemerkungenUnterAnderemNamen(k);
    };
    // Nothing under another name: nothing to tell.
    EXPECT_TRUE(pruefen(true, "J", 0).isEmpty());
    datei("J_4a_4_Fuchs_1.RTF", "Max arbeitet mit.");
    datei("J_4a_4_Fuchs_0.RTF", "Untere Bemerkung.");   // the lower block is text modules ("N"): not read
    datei("Z_4a_4_Fuchs_1.RTF", "Zwischenzeugnis.");     // another report kind
    datei("J_4a_14_Fuchs_1.RTF", "Ein anderer Platz.");  // another place
    datei("J_4b_4_Fuchs_1.RTF", "Eine andere Klasse.");
    datei("J_4a_4_Fuchs_x.RTF", "Kein Feld.");
    EXPECT_EQ(pruefen(true, "J", 0), QStringList{u("J_4a_4_Fuchs_1.RTF")});
    // His upper block made of text modules reads no file.
    EXPECT_TRUE(pruefen(true, "N", 0).isEmpty());
    // A card of fields reads every field of its section: fields 0 and 1 of three.
    EXPECT_EQ(pruefen(false, "N", 3), QStringList({u("J_4a_4_Fuchs_0.RTF"), u("J_4a_4_Fuchs_1.RTF")}));
    EXPECT_EQ(pruefen(false, "N", 1), QStringList{u("J_4a_4_Fuchs_0.RTF")});
    // His own file that holds only the empty-field mark says nothing of its own.
    datei("J_4a_4_Fuchs-Berg_1.RTF", "-/-");
    EXPECT_EQ(pruefen(true, "J", 0), QStringList{u("J_4a_4_Fuchs_1.RTF")});
    // One with a text of his own is his remark.
    datei("J_4a_4_Fuchs-Berg_1.RTF", "Max hilft gern.");
    EXPECT_TRUE(pruefen(true, "J", 0).isEmpty());
    EXPECT_EQ(pruefen(false, "N", 3), QStringList{u("J_4a_4_Fuchs_0.RTF")});
}

namespace {

// The cards of a folder as the previous version made them: the same PDF without the entry that
// records the pupil.
void vermerkeEntfernen(const QString& ordner)
{
    for (const QString& f : QDir(ordner).entryList({u("*.pdf")}, QDir::Files)) {
        QFile d(ordner + f);
        ASSERT_TRUE(d.open(QIODevice::ReadOnly));
        QByteArray pdf = d.readAll();
        d.close();
        ASSERT_EQ(pdf.count(QByteArray("/") + render::KartenVermerkName + " "), 1) << f.toStdString();
        pdf.replace(QByteArray("/") + render::KartenVermerkName + " ", "/VeltoAnderes " );
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(pdf);
        ASSERT_FALSE(vermerkVon(ordner + f)) << f.toStdString();
    }
}

// The row of the list that names `wer`; an empty row when there is none.
render::LaufZeile zeileVon(const render::Laufbericht& b, const QString& wer)
{
    for (const render::LaufZeile& z : b.zeilen)
        if (z.schueler == wer)
            return z;
    return render::LaufZeile{};
}

} // namespace

// The first runs after the update: the folder holds the cards of the previous version, which
// record no pupil, and the class changed since (a new first pupil, one who left, one whose name
// the suite spelt anew, a report kind not fitting any template). After the run the folder holds
// exactly this run's cards; every card of the previous version lies in the run's folder of
// older cards, each named in the list on the row of those cards, and the head counts them.
// The next run over an unchanged class has nothing to tell.
TEST(Kartenordner, KartenDerFruherenVersionNachGeaenderterKlasse)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    Klasse8b k;
    render::Laufbericht bericht;
    int listen = 0;
    render::StapelListeFensterSetzen([&](VlGlobal&, const QString&, const render::Laufbericht& b) {
        bericht = b;
        ++listen;
    });
    const auto zurueck = qScopeGuard([] { render::StapelListeFensterSetzen({}); });

    ASSERT_TRUE(k.bauen({{"Abel"}, {"Brandt"}, {"Cramer"}, {"Dorn"}, {"Eck"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    const QStringList frueher = inhalt(k.ordner());
    ASSERT_EQ(frueher.size(), 5);
    vermerkeEntfernen(k.ordner());
    QMap<QString, QByteArray> vorher;
    for (const QString& f : frueher)
        vorher[f] = velto::testing::sha256(k.ordner() + f);

    // Aaron comes in first, Brandt left, Cramer is now Czerny, Dorn's kind E fits no template.
    ASSERT_TRUE(k.bauen({{"Aaron"}, {"Abel"}, {"Czerny", "J", "3RD", "Cramer"}, {"Dorn", "E", "000"}, {"Eck"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    ASSERT_EQ(listen, 1);
    const QString alt = aeltere(k);
    ASSERT_FALSE(alt.isEmpty()) << inhalt(k.ordner()).join(u(", ")).toStdString();
    const QString altName = QDir(alt).dirName();
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Aaron.pdf"), u("J_8b_2_Abel.pdf"), u("J_8b_3_Czerny.pdf"),
                                               u("J_8b_5_Eck.pdf"), altName + u("/")}));
    EXPECT_EQ(kartenJeSchueler(k.ordner(), {{"Aaron", "Kim"}, {"Abel", "Kim"}, {"Cramer", "Kim"}, {"Eck", "Kim"}}).size(), 4);
    EXPECT_EQ(inhalt(alt), frueher);
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
        EXPECT_EQ(velto::testing::sha256(alt + it.key()), it.value()) << it.key().toStdString();

    // Each card of the previous version once, by its file name, on their row; the head counts them.
    const render::LaufZeile frueheVersion = zeileVon(bericht, render::Laufbericht::unvermerktName());
    EXPECT_FALSE(frueheVersion.wer);
    EXPECT_FALSE(frueheVersion.imLauf);
    EXPECT_EQ(frueheVersion.verschoben, 5);
    ASSERT_EQ(frueheVersion.aeltere.size(), 5) << frueheVersion.aeltere.join(u("\n")).toStdString();
    for (const QString& f : frueher) {
        const QString name = u("Zeugnisdokument_8b/") + f + u(" ");
        EXPECT_EQ(frueheVersion.aeltere.filter(name).size(), 1) << f.toStdString();
        EXPECT_EQ(frueheVersion.aeltere.filter(name).value(0).count(u("früheren Version")), 1);
    }
    EXPECT_EQ(bericht.verschoben(), 5);
    EXPECT_EQ(bericht.geblieben(), 0);
    EXPECT_TRUE(bericht.kopf().endsWith(u(": 4 Zeugnisse erstellt, 1 Zeugnis nicht erstellt, 5 frühere Zeugnisse "
                                          "beiseitegelegt.")))
        << bericht.kopf().toStdString();
    // No pupil's row tells of them: they are no one's by guess.
    for (const render::LaufZeile& z : std::as_const(bericht.zeilen))
        if (z.wer)
            EXPECT_TRUE(z.aeltere.isEmpty()) << z.schueler.toStdString();

    // The class as it stands, once more: the cards are made anew in place; the list tells
    // Dorn's refusal alone.
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Aaron.pdf"), u("J_8b_2_Abel.pdf"), u("J_8b_3_Czerny.pdf"),
                                               u("J_8b_5_Eck.pdf"), altName + u("/")}));
    EXPECT_EQ(listen, 2);
    EXPECT_EQ(bericht.verschoben(), 0);
    EXPECT_EQ(bericht.zeilen.size(), 5);
    EXPECT_TRUE(zeileVon(bericht, render::Laufbericht::unvermerktName()).schueler.isEmpty());
}

// Pupils without a number (added in this program) are known by their names and birth date:
// Dorn's family name is corrected between two runs, and his older card goes aside on his own
// row, never said to be of no pupil of the class; Falk, who left, has his card moved with the
// reason the record gives; Gerber, whose first names and birth date two pupils share, is told
// as no one's by guess.
TEST(Kartenordner, SchuelerOhneNummerUmbenannt)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    Klasse8b k;
    render::Laufbericht bericht;
    render::StapelListeFensterSetzen([&](VlGlobal&, const QString&, const render::Laufbericht& b) { bericht = b; });
    const auto zurueck = qScopeGuard([] { render::StapelListeFensterSetzen({}); });

    ASSERT_TRUE(k.bauen({{"Abel"},
                         {"Dorn", "J", "3RD", nullptr, "Lea", "03032011", false, true},
                         {"Falk", "J", "3RD", nullptr, "Tom", "04042011", false, true, "M"}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    ASSERT_EQ(vermerkVon(k.ordner() + u("J_8b_2_Dorn.pdf"))->nummer, 0);

    ASSERT_TRUE(k.bauen({{"Abel"}, {"Dorn-Ebner", "J", "3RD", nullptr, "Lea", "03032011", false, true}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig)) << gesagt(dialoge).toStdString();
    const QString alt = aeltere(k);
    ASSERT_FALSE(alt.isEmpty());
    const QString altName = QDir(alt).dirName();
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8b_1_Abel.pdf"), u("J_8b_2_Dorn-Ebner.pdf"), altName + u("/")}));
    EXPECT_EQ(inhalt(alt), QStringList({u("J_8b_2_Dorn.pdf"), u("J_8b_3_Falk.pdf")}));
    const render::LaufZeile dorn = zeileVon(bericht, u("8b Dorn-Ebner, Lea"));
    EXPECT_TRUE(dorn.imLauf);
    EXPECT_EQ(dorn.aeltere, QStringList{u("Das frühere Zeugnis Zeugnisdokument_8b/J_8b_2_Dorn.pdf wurde in den Ordner "
                                          "Zeugnisdokument_8b/%1 verschoben.")
                                            .arg(altName)});
    const render::LaufZeile falk = zeileVon(bericht, u("8b Falk, Tom"));
    EXPECT_FALSE(falk.imLauf);
    EXPECT_EQ(falk.aeltere, QStringList{u("Das frühere Zeugnis Zeugnisdokument_8b/J_8b_3_Falk.pdf wurde in den Ordner "
                                          "Zeugnisdokument_8b/%1 verschoben; kein Schüler der Klasse 8b trägt die Namen "
                                          "und das Geburtsdatum, für die es erstellt wurde.")
                                            .arg(altName)});
    EXPECT_EQ(bericht.zeilen.size(), 3);
    EXPECT_FALSE(bericht.text().contains(u("steht nicht in der Klasse"))) << bericht.text().toStdString();

    // Two pupils without a number now share Gerber's first names and birth date, none his
    // family name: his card stays until the run went over both of them. A run over one of them
    // leaves it, says so and counts it; a run over the class moves it.
    ASSERT_TRUE(k.bauen({{"Abel"}, {"Gerber", "J", "3RD", nullptr, "Pia", "05052011", false, true}}));
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    ASSERT_TRUE(k.bauen({{"Abel"},
                         {"Gerb", "J", "3RD", nullptr, "Pia", "05052011", false, true},
                         {"Gerbe", "J", "3RD", nullptr, "Pia", "05052011", false, true}}));
    ASSERT_EQ(int(k.lauf({3})), int(LaufEnde::Fertig));
    ASSERT_TRUE(QFileInfo::exists(k.ordner() + u("J_8b_2_Gerber.pdf")));
    EXPECT_EQ(bericht.geblieben(), 1);
    EXPECT_TRUE(bericht.kopf().endsWith(u(", 1 früheres Zeugnis im Ordner geblieben."))) << bericht.kopf().toStdString();
    EXPECT_EQ(zeileVon(bericht, u("8b Gerber, Pia")).aeltere,
              QStringList{u("Das Zeugnis Zeugnisdokument_8b/J_8b_2_Gerber.pdf bleibt im Ordner; mehrere Schüler der "
                            "Klasse 8b tragen die Namen und das Geburtsdatum, für die es erstellt wurde.")});
    ASSERT_EQ(int(k.lauf()), int(LaufEnde::Fertig));
    EXPECT_FALSE(QFileInfo::exists(k.ordner() + u("J_8b_2_Gerber.pdf")));
    EXPECT_EQ(bericht.geblieben(), 0);
}

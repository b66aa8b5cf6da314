// A class's documents folder after a run of its cards into PDF files holds, for the pupils the
// run went over, exactly the cards this run made: their other cards (another kind, another
// list position, another family name) are moved into the run's folder of older cards, named
// in the run's lists, and nothing else is touched. Which pupil a file is a card of is read from
// its name against the class as it stands.
#include "GuiUmgebung.h"
#include "Klasse8b.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "render/Kartenordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;
using velto::testing::Klasse8b;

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

TEST(Kartenordner, BesitzerEinerDateiAusIhremNamen)
{
    // The class as it stands: Abel 1, Brandt 2, Löw 3 and 4 (twins), Cramer 5.
    const std::vector<render::KlassenPlatz> klasse{
        {1, u("Abel")}, {2, u("Brandt")}, {3, u("Löw")}, {4, u("Löw")}, {5, u("Cramer")}};
    struct Fall {
        const char* datei;
        std::optional<int> besitzer;
    };
    const Fall faelle[] = {
        {"J_8b_2_Brandt.pdf", 2},      // his card
        {"E_8b_2_Brandt.pdf", 2},      // another kind
        {"Z_8b_7_Brandt.pdf", 2},      // from before the order changed
        {"J_8b_1_Huber.pdf", 1},       // a family no pupil bears now: the pupil at its place
        {"J_8b_4_Löw.pdf", 4},         // a twin at his own place
        {"J_8b_6_Löw.pdf", std::nullopt}, // either twin's: no one's
        {"J_8b_5_Löw.pdf", std::nullopt}, // either twin's, not Cramer's whose place it names
        {"J_8b_9_Huber.pdf", std::nullopt}, // no pupil at its place
        {"J_8a_2_Brandt.pdf", std::nullopt}, // another class
        {"J_8b_02_Brandt.pdf", std::nullopt}, // not a position as the program writes it
        {"JA_8b_2_Brandt.pdf", std::nullopt}, // a kind is one character
        {"J_8b_2_Brandt.rtf", std::nullopt},  // not a card
        {"J_8b__Brandt.pdf", std::nullopt},
        {"Notizen.pdf", std::nullopt},
        {"_8b_5_Cramer.pdf", 5},      // a card of a pupil without a kind
        {"J_8b_5_Cramer.PDF", 5},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(render::KartenBesitzer(u(f.datei), u("8b"), klasse), f.besitzer) << f.datei;
    // A name written in decomposed letters is the same name.
    EXPECT_EQ(render::KartenBesitzer(u("J_8b_3_Lo\u0308w.pdf"), u("8b"), klasse), std::optional<int>(3));
    // A class name as the folder writes it.
    EXPECT_EQ(render::KartenBesitzer(u("J_Ü-Kl 7-8_1_Abel.pdf"), u("Ü-Kl 7/8"), klasse), std::optional<int>(1));
    EXPECT_EQ(render::KartenDateiName(u("J "), u("Ü-Kl 7/8"), 1, u("Abel  ")), u("J_Ü-Kl 7-8_1_Abel.pdf"));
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
    EXPECT_EQ(inhalt(k.ordner()), QStringList({u("J_8a_2_Brandt.pdf"), u("J_8b_1_Abel.pdf"), u("J_8b_3_Cramer.pdf"),
                                               u("J_8b_9_Zorn.pdf"), u("Notizen.txt"), altName + u("/")}));
    EXPECT_EQ(inhalt(alt), QStringList({u("J_8b_2_Brandt.pdf")}));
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
    ASSERT_TRUE(k.bauen({{"Abel"}, {"Brandt"}, {"Aaron"}, {"Czerny"}}));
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

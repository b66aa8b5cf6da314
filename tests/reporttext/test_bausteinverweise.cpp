// The module references of a pupil's upper remark as the card reads them: which slots name a
// module, and what the card prints and refuses for them.
#include "ZeugnisFixture.h"
#include "records/Texte.h"
#include "records/dienste/Klassen.h"
#include "records/testing/DemoDatensatz.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "reporttext/BausteinRemap.h"

using namespace velto;
using namespace velto::testing;

namespace {

// A reference list of 36 slots: the given ones, then empty references.
QString verweise(const QList<std::pair<int, char>>& eintraege, const QString& rest = QString(2, QChar(0)) + QLatin1Char('0'))
{
    QString l;
    for (const auto& [nr, form] : eintraege)
        l += IntZuStr(nr) + QLatin1Char(form);
    while (l.size() < 108)
        l += rest;
    return l.left(108);
}

} // namespace

// One reading of a slot for every reader: a number below 1 and two blanks (a list never
// written, as an export leaves it) name no module; every other pair is a list position.
TEST(BausteinVerweise, WhichSlotNamesAModule)
{
    const struct {
        const char* wo;
        QString liste;
        int slot;
        int position;
    } faelle[] = {
        {"position 1", IntZuStr(1) + "0", 1, 1},
        {"position 300, high byte set", IntZuStr(300) + ">", 1, 300},
        {"empty reference", QString(2, QChar(0)) + "0", 1, 0},
        {"negative number", IntZuStr(-5) + "0", 1, 0},
        {"two blanks", "   ", 1, 0},
        {"blanks then a form character", "  <", 1, 0},
        {"one blank beside a number byte: position 0x2001", QString(QChar(1)) + "  ", 1, 0x2001},
        {"second slot", IntZuStr(1) + "0" + IntZuStr(7) + "<", 2, 7},
        {"past the end", IntZuStr(1) + "0", 2, 0},
        {"slot 0", IntZuStr(1) + "0", 0, 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(VerweisPosition(f.liste, f.slot), f.position) << f.wo;
}

class BausteinVerweiseKarte : public ZeugnisFixture {};

// A library of more than 8,224 modules, where two blanks read as a number (0x2020) would be a
// live module: a list never written puts no module on the card and refuses no card.
TEST_F(BausteinVerweiseKarte, ABlankListInALargeLibraryNamesNoModule)
{
    for (int i = 1; i <= 8300; ++i)
        b.baustein(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("G1"),
                   QStringLiteral("Er %1.").arg(i), QStringLiteral("Sie %1.").arg(i), QString(), QString());
    laden();
    schueler(QStringLiteral("W"), 7, QStringLiteral("J"));
    const QString blank(108, QLatin1Char(' '));
    EXPECT_EQ(render::UeberzaehligeBausteine(g, blank, 1), QStringList());
    QString text;
    int anzahl = -1;
    render::BausteineZuText(g, blank, 4, text, anzahl);
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(text.trimmed(), QString());

    // Two references, blanks beyond them: the second is the one past one slot. (Position
    // 8224 itself is written as two blanks, so no reference can name it.)
    const QString zwei = verweise({{8300, '0'}, {3, '0'}}, QStringLiteral("   "));
    EXPECT_EQ(render::UeberzaehligeBausteine(g, zwei, 1), QStringList{QStringLiteral("K00003")});
    render::BausteineZuText(g, zwei, 4, text, anzahl);
    EXPECT_EQ(anzahl, 2);
    EXPECT_EQ(text.simplified(), QStringLiteral("Sie 8300. Sie 3."));
}

// A module chosen in its second form (">") that has none prints its first form: an entered
// module never vanishes from the card; its first form chosen ("<") without one, the second.
TEST_F(BausteinVerweiseKarte, AChosenFormWithoutTextPrintsTheOtherForm)
{
    b.baustein(QStringLiteral("A1"), QStringLiteral("G1"), QStringLiteral("Er liest."), QStringLiteral("Sie liest."),
               QString(), QString());
    b.baustein(QStringLiteral("B1"), QStringLiteral("G1"), QString(), QString(), QStringLiteral("er rechnet."),
               QStringLiteral("sie rechnet."));
    laden();
    for (const char* geschlecht : {"M", "W"}) {
        schueler(QString::fromLatin1(geschlecht), 7, QStringLiteral("J"));
        QString text;
        int anzahl = 0;
        render::BausteineZuText(g, verweise({{1, '>'}, {2, '<'}}), 4, text, anzahl);
        EXPECT_EQ(anzahl, 2) << geschlecht;
        EXPECT_EQ(text.simplified(), QString::fromLatin1(geschlecht) == QLatin1String("M")
                                         ? QStringLiteral("Er liest. er rechnet.")
                                         : QStringLiteral("Sie liest. sie rechnet."))
            << geschlecht;
    }
}

// Every pupil of every demo set: the text modules of the upper remark fit the lines of the
// pupil's report form, so the pupil's window opens without a refusal, is left without an
// edit, and the card is made.
TEST(BausteinVerweiseDemo, EveryDemoPupilsModulesFitItsForm)
{
    for (const DemoDatensatzArt& art : DemoDatensaetze()) {
        SCOPED_TRACE(art.ordner.toStdString());
        QTemporaryDir tmp;
        const QString prg = tmp.path() + QStringLiteral("/");
        QString fehler;
        ASSERT_TRUE(DemoDatensatzSchreiben(prg, art, &fehler)) << fehler.toStdString();
        ScriptedDialogsGuard dialoge;
        VlGlobal g;
        g.PrgPfad = prg;
        g.DatPfad = prg + art.ordner + QLatin1Char('/');
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        int mitBausteinen = 0;
        for (int k = 1; k <= g.KlVerzAnzahl; ++k) {
            TextListe liste;
            ASSERT_TRUE(SchuelerInListe(g, k, liste));
            for (qint16 p = 1; p <= g.KlSchuelerAnz; ++p) {
                ASSERT_TRUE(SchuelerLesen(g, p));
                if (g.ZeugnisTeile[8] == QLatin1String("J"))
                    continue;
                const int plaetze = render::ObereBausteinPlaetze(g);
                if (render::UeberzaehligeBausteine(g, g.ZeugnisTeile[10], 0).isEmpty())
                    continue;
                ++mitBausteinen;
                EXPECT_EQ(render::UeberzaehligeBausteine(g, g.ZeugnisTeile[10], plaetze), QStringList())
                    << g.AktKlasse.text(KlassenSatz::K_NAME).trimmed().toStdString() << " "
                    << g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed().toStdString() << ": "
                    << plaetze << " slots";
            }
        }
        RecordProperty(art.ordner.toStdString(), mitBausteinen);
    }
}

// The remark lines a report form with a count of 0 stands for, as the card, the remark
// labels, the remark document and the secondary window's module check read them: the same
// defaults as the secondary window's own layout, so a vocational form of 0 lines takes 5
// above the grades there as well.
TEST(BausteinVerweiseDemo, RemarkLineDefaultsOfTheForms)
{
    const struct {
        const char* code;
        int oben, unten;   // as the form record gives them (card lines)
        int obenGilt, untenGilt;
    } faelle[] = {
        {"BS_J", 0, 0, 5, 5},  {"BS_Z", 0, 0, 5, 5},  {"BS_A_", 6, 0, 5, 5}, {"BS_J", 4, 8, 4, 8},
        {"RS_J_", 0, 0, 4, 8}, {"BF_Z_", 0, 6, 4, 8}, {"VSXA0", 0, 0, 4, 8}, {"RS_A_", 0, 0, 9, 9},
        {"GY_J_", 0, 0, 0, 0}, {"BS_X", 0, 0, 0, 0},
    };
    for (const auto& f : faelle) {
        qint16 oben = qint16(f.oben), unten = qint16(f.unten);
        render::BemerkFeldMasse(QString::fromLatin1(f.code), oben, unten);
        EXPECT_EQ(oben, f.obenGilt) << f.code << " " << f.oben << "/" << f.unten;
        EXPECT_EQ(unten, f.untenGilt) << f.code << " " << f.oben << "/" << f.unten;
    }
}

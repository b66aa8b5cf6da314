// The dictionary look-up: the longest first part of a word that fits, the look-up that line
// filling uses, and the printed remark lines that take it when they are handed none.
#include "TrennFixture.h"

#include "editor/TrennSuche.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "reporttext/Bempers.h"
#include "reporttext/Zeilen.h"

#include <QFile>

using namespace velto;
using namespace velto::testing;

namespace {

[[maybe_unused]] ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiUmgebung);

class TrennSucheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.wort("Zeugnisse", "Zeug-nis-se")
            .wort(QString::fromUtf8("Straße"), QString::fromUtf8("Stra-ße"))
            .wort("Kosten", "Kosten")
            .wort("Foto", "Pho-to")
            .wort("Mathematik", "Ma-the-ma-tik");
        ASSERT_TRUE(d.schreiben());
    }
    ScriptedDialogsGuard dialoge;
    TrennDaten d;
};

struct Fall {
    const char* wort;
    int platz;
    int gefunden; // -1: positive, otherwise exactly
    const char* erster;
    const char* rest; // "=" : left as preset
    int platzDanach;
};

class TrennSucheFaelle : public TrennSucheTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(TrennSucheFaelle, WaehltDenLetztenPassendenBruch)
{
    const Fall& f = GetParam();
    int platz = f.platz;
    int gefunden = 0;
    QString erster = QStringLiteral("alt"), rest = QStringLiteral("=");
    TrennSuche(d.g, QString::fromUtf8(f.wort), platz, gefunden, erster, rest);
    if (f.gefunden < 0)
        EXPECT_GT(gefunden, 0);
    else
        EXPECT_EQ(gefunden, f.gefunden);
    EXPECT_EQ(erster, QString::fromUtf8(f.erster));
    EXPECT_EQ(rest, QString::fromUtf8(f.rest));
    EXPECT_EQ(platz, f.platzDanach);
}

INSTANTIATE_TEST_SUITE_P(
    Woerterbuch, TrennSucheFaelle,
    ::testing::Values(
        // Zeug-nis-se: "Zeug" and the hyphen need 5, "Zeugnis" and the hyphen 8.
        Fall{"Zeugnisse", 4, 0, "", "=", 4},
        Fall{"Zeugnisse", 6, -1, "Zeug*", "nisse", 5},
        Fall{"Zeugnisse", 7, -1, "Zeug*", "nisse", 5},
        Fall{"Zeugnisse", 9, -1, "Zeugnis*", "se", 8},
        // Punctuation is not part of the key, but counts against the room.
        Fall{"(Zeugnisse),", 7, -1, "(Zeug*", "nisse),", 6},
        Fall{"(Zeugnisse),", 9, -1, "(Zeugnis*", "se),", 9},
        // The first part in the dictionary's spelling, the rest in the word's.
        Fall{"ZEUGNISSE", 6, -1, "Zeug*", "NISSE", 5},
        // Straße, STRASSE and Strasse have one key.
        Fall{"Strasse", 6, -1, "Stra*", "sse", 5},
        Fall{"STRASSE", 6, -1, "Stra*", "SSE", 5},
        Fall{"Straße", 6, -1, "Stra*", "ße", 5},
        // A pattern without "-" keeps the word whole.
        Fall{"Kosten", 20, 0, "", "=", 20},
        // A first part that is not in the word gives no break.
        Fall{"Foto", 10, -1, "", "=", 10},
        // Whole words only: no entry for a piece or a longer word.
        Fall{"Zeug", 10, 0, "", "=", 10},
        Fall{"Zeugnissen", 10, 0, "", "=", 10}));

TEST_F(TrennSucheTest, EinUnbekanntesWortLaesstAllesStehen)
{
    int platz = 12, gefunden = 7;
    QString erster = QStringLiteral("x"), rest = QStringLiteral("y");
    TrennSuche(d.g, QStringLiteral("Haus"), platz, gefunden, erster, rest);
    EXPECT_EQ(gefunden, 7);
    EXPECT_EQ(platz, 12);
    EXPECT_EQ(erster, "");
    EXPECT_EQ(rest, "y");
}

TEST_F(TrennSucheTest, DerEintragBleibtInAktTrenn)
{
    int platz = 6, gefunden = 0;
    QString erster, rest;
    TrennSuche(d.g, QStringLiteral("Zeugnisse."), platz, gefunden, erster, rest);
    EXPECT_EQ(d.g.AktTrenn.wert(TrennSatz::TR_WORT), "Zeugnisse");
    EXPECT_EQ(d.g.AktTrenn.wert(TrennSatz::TR_TRENNUNG), "Zeug-nis-se");
}

TEST(TrennSucheLeer, EinLeeresWoerterbuchOeffnetKeineDatei)
{
    ScriptedDialogsGuard dialoge;
    QTemporaryDir dir;
    VlGlobal g;
    g.DatPfad = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(LadePntTrenn(g));
    int platz = 9, gefunden = 3;
    QString erster = QStringLiteral("x"), rest = QStringLiteral("y");
    TrennSuche(g, QStringLiteral("Zeugnisse"), platz, gefunden, erster, rest);
    EXPECT_EQ(gefunden, 3);
    EXPECT_EQ(erster, "");
    EXPECT_EQ(rest, "y");
    EXPECT_FALSE(QFile::exists(g.DatPfad + "Trenn.DAT"));
    EXPECT_TRUE(dialoge->calls.isEmpty());
}

// Line filling breaks at the dictionary's breaks through the same look-up.
TEST_F(TrennSucheTest, ZeilenfuellungMitDerTrenndatei)
{
    EXPECT_EQ(TrennMusterLesen(d.g, QStringLiteral("mathematik,")), QStringLiteral("Ma-the-ma-tik"));
    EXPECT_EQ(TrennMusterLesen(d.g, QStringLiteral("Mathe")), std::nullopt);

    QString text = QString::fromUtf8("Die Schülerin arbeitet in Mathematik sehr gut");
    QString rest;
    ZeileTrennen(text, rest, 33, true, TrenndateiMuster(d.g));
    EXPECT_EQ(text, QString::fromUtf8("Die Schülerin arbeitet in Mathe*").leftJustified(33));
    EXPECT_EQ(rest, "matik sehr gut");
}

// The printed lines of the second remark field use the dictionary when no look-up is given.
TEST_F(TrennSucheTest, BemerkungszeilenNehmenDieTrenndatei)
{
    VlGlobal& g = d.g;
    g.AktSchueler.setZahl(SchuelerSatz::SCHUELERNR, 4711);
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, "Beispiel");
    g.AktSchueler.setText(SchuelerSatz::RUFNAME, "Anna");
    g.AktSchueler.setText(SchuelerSatz::KLASSE, "7a");
    g.AktKlasse.setText(KlassenSatz::K_NAME, "7a");
    g.ZeugnisTeile[1] = "J";
    g.ZeugnisTeile[11] = QString(QChar(0));
    g.ZeugnisTeile[12] = QString(44, QLatin1Char(' '));
    QFile f(g.DatPfad + "J_7a_3_Beispiel_0.RTF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 x}");
    f.close();

    const QString text = QString(64, QLatin1Char('x')) + " Mathematik gut";
    const RtfKlartext klartext = [&](const QString&) -> std::optional<QString> { return text; };
    QStringList zeilen;
    int anzahl = 0;
    BempersRtf(g, 3, zeilen, anzahl, klartext);
    ASSERT_EQ(anzahl, 2);
    EXPECT_EQ(zeilen[1], QString(64, QLatin1Char('x')) + " Mathema*" + QLatin1Char(' '));
    EXPECT_EQ(zeilen[2], QStringLiteral("tik gut").leftJustified(74));
}

} // namespace

// The services that read a data set: subject table, placeholders and class sorting, on a
// data set written by the fixture builder.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Datensatz : ::testing::Test {
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    DatensatzBauer b;

    void SetUp() override
    {
        g.DatPfad = dir.path() + "/daten/";
        g.PrgPfad = dir.path() + "/programm/";
        QDir().mkpath(g.DatPfad);
        QDir().mkpath(g.PrgPfad);
        b.schule().setText(SchulSatz::S_SCHULART, "MS");
        // Added out of order: the index orders by sort number.
        b.fach("02", "D", "Deutsch");
        b.fach("01", "M", "Mathematik");
        b.fach("03", "Eng", "Englisch");
        b.schluessel("012", "1", "Frau");
        b.schluessel("012", "2", "keine");
        b.schluessel("012", "3", "Herrn");
        // A class of five: two boys, three girls; the two Schmidt-Hallenbergs agree in the
        // first 15 characters of their keys.
        b.klasse("5a", 5);
        b.schueler("5a", "Zander", "Max", "M");
        b.schueler("5a", "Schmidt-Hallenberg", "Anna", "W");
        b.schueler("5a", "Müller", "Eva", "W");
        b.schueler("5a", "Schmidt-Hallenberg", "Anton", "M");
        b.schueler("5a", "Becker", "Lea", "W");
        b.klasse("6b", 6); // no pupils
    }
    void laden()
    {
        QString fehler;
        ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad, &fehler)) << fehler.toStdString();
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        ASSERT_TRUE(LadeFaecher(g));
    }
    // Family names of the class list in list order.
    QStringList liste(KlOrdnung& ordnung)
    {
        qint16 n = 0;
        KlListe codes{};
        EXPECT_TRUE(KlListeLesen(g, g.KlVerzSatzNr[1], n, ordnung, codes));
        QStringList namen;
        QFile f(g.DatPfad + "DZSN.DAT");
        f.open(QIODevice::ReadOnly);
        const QByteArray alles = f.readAll();
        for (int i = 1; i <= n; ++i) {
            SchuelerSatz s;
            s.setRoh(alles.mid((codes[size_t(i)] - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
            namen << s.wert(SchuelerSatz::FAMILIENNAME) + " " + s.wert(SchuelerSatz::RUFNAME);
        }
        return namen;
    }
};

} // namespace

TEST_F(Datensatz, SubjectTable)
{
    laden();
    EXPECT_EQ(g.FachKuerzel, (QStringList{"M  ", "D  ", "Eng"}));
    EXPECT_EQ(FachIndex(g, "D"), 2);
    EXPECT_EQ(FachIndex(g, "d"), 0);
    QString name;
    FachLangname(g, "D", name);
    EXPECT_EQ(name, QString("Deutsch").leftJustified(40));
    EXPECT_EQ(g.AktFach.wert(FachSatz::F_KURZBEZ), "D");
    FachLangname(g, "Ku", name);
    EXPECT_EQ(name, "Ku");
}

TEST_F(Datensatz, SubjectTableOfAnEmptyIndex)
{
    DatensatzBauer leer;
    ASSERT_TRUE(leer.schreiben(g.DatPfad));
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    g.FachKuerzel = {"alt"};
    EXPECT_TRUE(LadeFaecher(g));
    EXPECT_TRUE(g.FachKuerzel.isEmpty());
}

TEST_F(Datensatz, PlaceholdersForTheSalutations)
{
    laden();
    struct Fall {
        QString rufname;
        QString familienname;
        QString vorangestellt;
        QString nachgestellt;
        QString anrede;
        QString text;
        QString erwartet;
    } faelle[] = {
        // Genitive: an "s" behind a name ending in s, x or z becomes an apostrophe.
        {"Hans", "Berg", "", "", "1", "*****s Mitarbeit war gut.", "Hans' Mitarbeit war gut."},
        {"Max", "Berg", "", "", "1", "*****s Mitarbeit", "Max' Mitarbeit"},
        {"Fritz", "Berg", "", "", "1", "*****s Mitarbeit", "Fritz' Mitarbeit"},
        {"Anna", "Berg", "", "", "1", "*****s Mitarbeit", "Annas Mitarbeit"},
        {"Anna", "Berg", "", "", "1", "***** arbeitet.   ", "Anna arbeitet."},
        // Salutation, name parts and the key text "keine".
        {"Anna", "Berg", "von", "jun.", "1", "Wir loben +++++.", "Wir loben Frau von Berg jun.."},
        {"Anna", "Berg", "", "", "1", "+++++", "Frau Berg"},
        {"Otto", "Marx", "", "", "3", "+++++s Zeugnis", "Herrn Marx' Zeugnis"},
        {"Anna", "Berg", "von", "", "2", "+++++", "von Berg"},
        {"Anna", "Berg", "", "", "9", "+++++", "Berg"},
        {"Anna", "Berg", "", "", " ", "+++++", "Berg"},
        // Every placeholder is filled, both kinds in one text.
        {"Eva", "Roth", "", "", "1", "+++++ (*****) und *****s Eltern", "Frau Roth (Eva) und Evas Eltern"},
        // A name that looks like a placeholder is not filled again.
        {"*****", "Roth", "", "", "1", "***** und *****", "***** und *****"},
        {"Eva", "Roth", "", "", "1", "ohne Platzhalter  ", "ohne Platzhalter  "},
        {"Eva", "Roth", "", "", "1", "****", "****"},
    };
    for (const Fall& f : faelle) {
        using S = SchuelerSatz;
        g.AktSchueler.setText(S::RUFNAME, f.rufname);
        g.AktSchueler.setText(S::FAMILIENNAME, f.familienname);
        g.AktSchueler.setText(S::VORANGESTELLT, f.vorangestellt);
        g.AktSchueler.setText(S::NACHGESTELLT, f.nachgestellt);
        g.AktSchueler.setText(S::ANREDE, f.anrede);
        QString t = f.text;
        Platzhalter(g, t);
        EXPECT_EQ(t, f.erwartet) << f.text.toStdString();
    }
}

TEST_F(Datensatz, ClassOfFiveBoysFirstAndAlphabetical)
{
    laden();
    KlOrdnung o;
    liste(o);
    const QByteArray vorher = g.AktKlasse.roh().left(KlassenSatz::ListeOffset);

    ASSERT_TRUE(KlasseSchueler(g, 1, 1));
    EXPECT_EQ(liste(o), (QStringList{"Schmidt-Hallenberg Anton", "Zander Max", "Becker Lea", "Müller Eva",
                                     "Schmidt-Hallenberg Anna"}));
    EXPECT_EQ(o.ordnung, 2);
    EXPECT_EQ(o.sortiert, 5);

    ASSERT_TRUE(KlasseSchueler(g, 0, 1));
    EXPECT_EQ(liste(o), (QStringList{"Becker Lea", "Müller Eva", "Schmidt-Hallenberg Anna", "Schmidt-Hallenberg Anton",
                                     "Zander Max"}));
    EXPECT_EQ(o.ordnung, 255);
    EXPECT_EQ(o.sortiert, 5);
    // The class's own fields keep their bytes.
    EXPECT_EQ(g.AktKlasse.roh().left(KlassenSatz::ListeOffset), vorher);
}

TEST_F(Datensatz, ClassSortingLeavesOtherCasesAlone)
{
    laden();
    KlOrdnung o;
    const QStringList vorher = liste(o);
    EXPECT_TRUE(KlasseSchueler(g, 2, 1)); // unknown mode
    EXPECT_TRUE(KlasseSchueler(g, 0, 7)); // no such class
    EXPECT_TRUE(KlasseSchueler(g, 0, 0));
    EXPECT_EQ(liste(o), vorher);
    EXPECT_EQ(o.ordnung, 255);
    EXPECT_EQ(o.sortiert, 0);

    // An empty class is not written.
    QFile f(g.DatPfad + "KLALISTN.PNT");
    f.open(QIODevice::ReadOnly);
    const QByteArray klassen = f.readAll();
    f.close();
    EXPECT_TRUE(KlasseSchueler(g, 1, 2));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), klassen);
}

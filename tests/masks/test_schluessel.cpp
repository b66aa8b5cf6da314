// The key file and the key lists: SchlText, every list of SchlAuswahl through the list
// sink, the preselection, and the validation of key-file fields.
#include "MaskenFixture.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Feldpruefung.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

class SchluesselTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prg.dir.isValid());
        ASSERT_TRUE(dat.dir.isValid());
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, "VS");
        // Keys, deliberately not in key order; one deleted.
        b.schluessel("012", "MA", "Magister");
        b.schluessel("012", "M", "Herr");
        b.schluessel("012", "W", "Frau");
        b.schluessel("001", "W", QString::fromUtf8("weiblich"));
        b.schluessel("001", "M", QString::fromUtf8("männlich"));
        b.schluessel("012", "X", "geloescht").setText(SchlSatz::Status, "*");
        b.schluessel("013", "A", "nicht 12");
        b.schluessel("021", "2", "mit gutem Erfolg");
        b.schluessel("031", "12", "zwei Zeichen");
        b.schluessel("005", QString::fromUtf8("Ö"), QString::fromUtf8("Ökumenisch"));
        // Subjects: code, list name and the flags the lists ask for.
        FachSatz& e = b.fach("050", "E", "Englisch");
        e.setZahl(FachSatz::F_FREMDSPRACHE, 1);
        FachSatz& f = b.fach("060", "F", QString::fromUtf8("Französisch"));
        f.setZahl(FachSatz::F_FREMDSPRACHE, 1);
        f.setZahl(FachSatz::F_WAHLPFLICHT, 1);
        FachSatz& inf = b.fach("070", "INF", "Informatik");
        inf.setText(FachSatz::F_WAHLFACHART, "W");
        b.fach("010", "D", "Deutsch");
        FachSatz& alt = b.fach("080", "L", "Latein");
        alt.setZahl(FachSatz::F_FREMDSPRACHE, 1);
        alt.setText(FachSatz::F_STATUS, "*");
        b.faecherspiegel("M79", "Mittelschule 7 bis 9", {"D", "E"});
        b.faecherspiegel("G12", "Grundschule 1 und 2", {"D"});
        b.klasse("5A", 5);
        b.klasse("10BCDEFG", 10);
        QString fehler;
        ASSERT_TRUE(b.schreiben(dat.pfad(), prg.pfad(), &fehler)) << qPrintable(fehler);

        g.PrgPfad = prg.pfad();
        g.DatPfad = dat.pfad();
        ASSERT_TRUE(LadePntSCHL(g));
        ASSERT_TRUE(LadePntFaecher(g));
        ASSERT_TRUE(LadePntFspSt(g));
        ASSERT_TRUE(KlVerzLaden(g));
        schlbox.installieren(g);
    }

    // A mask of one field with the given category and width.
    void maske(int kategorie, int maxLaenge)
    {
        MaskenFeld f;
        f.SchlKat = static_cast<qint16>(kategorie);
        f.MaxLaenge = static_cast<qint16>(maxLaenge);
        g.MaskenFelder = {MaskenFeld{}, f};
    }

    QStringList liste(int kategorie, int maxLaenge, const QString& vorher = QString())
    {
        maske(kategorie, maxLaenge);
        g.MaskenWerte[1] = vorher;
        TextListe l;
        l.hinzufuegen("alter Eintrag");
        SchlAuswahl(g, l, 2);
        return l.zeilen;
    }

    QString text(int kategorie, const QString& code)
    {
        maske(kategorie, 3);
        QString c = code;
        SchlText(g, 2, c);
        return c;
    }

    Programmordner prg;
    Programmordner dat;
    VlGlobal g;
    ScriptedDialogsGuard dlg;
    SkriptSchlbox schlbox;
};

QString zeile(const QString& code, int breite, const QString& text)
{
    return AufBreite(code, breite) + " " + AufBreite(text, 30);
}

} // namespace

TEST_F(SchluesselTest, KeyTextMatchesTheCodeExactly)
{
    // The folded search key is 012M; M and MA both begin with it, M is the one.
    EXPECT_EQ(text(12, "M"), AufBreite("Herr", 30));
    EXPECT_EQ(text(12, "MA"), AufBreite("Magister", 30));
    EXPECT_EQ(text(12, " m "), AufBreite("Herr", 30)); // trimmed, folded
    EXPECT_EQ(text(5, QString::fromUtf8("ö")), AufBreite(QString::fromUtf8("Ökumenisch"), 30));
    EXPECT_EQ(text(21, "2"), AufBreite("mit gutem Erfolg", 30));
    // No key of exactly this code: the code stays, even when it begins a longer code, and a
    // blank code never shows the first key of its category.
    EXPECT_EQ(text(12, "Q"), "Q");
    EXPECT_EQ(text(12, "MAG"), "MAG");
    EXPECT_EQ(text(1, "K"), "K");
    EXPECT_EQ(text(12, ""), "");
    EXPECT_EQ(text(12, "   "), "   ");
    EXPECT_EQ(text(12, "X"), "X"); // deleted key
    EXPECT_EQ(text(0, "M"), "M");
    EXPECT_EQ(text(1, "M"), AufBreite(QString::fromUtf8("männlich"), 30));
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(SchluesselTest, ExactLookUpForSalutationsAndSuccessTexts)
{
    EXPECT_EQ(SchlEintrag(g, 12, "W").value_or("-"), AufBreite("Frau", 30));
    EXPECT_EQ(SchlEintrag(g, 12, "").value_or("-"), "-");
    EXPECT_EQ(SchlEintrag(g, 12, "Z").value_or("-"), "-");
    EXPECT_EQ(SchlEintrag(g, 21, "2").value_or("-"), AufBreite("mit gutem Erfolg", 30));
    EXPECT_EQ(SchlEintrag(g, 21, "3").value_or("-"), "-");
}

TEST_F(SchluesselTest, KeyFileListsInKeyOrder)
{
    EXPECT_EQ(liste(12, 2), QStringList({zeile("M", 2, "Herr"), zeile("MA", 2, "Magister"), zeile("W", 2, "Frau")}));
    // The code column is as wide as the field: a longer code is cut.
    EXPECT_EQ(liste(12, 1), QStringList({zeile("M", 1, "Herr"), zeile("M", 1, "Magister"), zeile("W", 1, "Frau")}));
    EXPECT_EQ(liste(1, 1), QStringList({zeile("M", 1, QString::fromUtf8("männlich")), zeile("W", 1, "weiblich")}));
    EXPECT_EQ(liste(13, 3), QStringList({zeile("A", 3, "nicht 12")}));
    EXPECT_EQ(liste(99, 1), QStringList());
    EXPECT_EQ(liste(2, 1), QStringList());
}

TEST_F(SchluesselTest, BuiltInListsThroughTheListSink)
{
    // 100: subject tables in index order, code and 50-character description.
    EXPECT_EQ(liste(100, 3), QStringList({"G12 " + AufBreite("Grundschule 1 und 2", 50),
                                          "M79 " + AufBreite("Mittelschule 7 bis 9", 50)}));
    // 101 electives, 105 compulsory electives, 106 foreign languages: code and list name;
    // the deleted Latin is left out.
    auto fach = [](const QString& code, const QString& name) { return AufBreite(code, 3) + " " + AufBreite(name, 28); };
    EXPECT_EQ(liste(101, 3), QStringList({fach("INF", "Informatik")}));
    EXPECT_EQ(liste(105, 3), QStringList({fach("F", QString::fromUtf8("Französisch"))}));
    EXPECT_EQ(liste(106, 3), QStringList({fach("E", "Englisch"), fach("F", QString::fromUtf8("Französisch"))}));
    // 102 grades by the previous field's third character.
    const QStringList noten = {"1 sehr gut",   "2 gut",        "3 befriedigend", "4 ausreichend",
                               "5 mangelhaft", QString::fromUtf8("6 ungenügend"), "? noch frei", "- entwertet"};
    EXPECT_EQ(liste(102, 1, "  N"), noten);
    EXPECT_EQ(liste(102, 1, "12I"), noten);
    EXPECT_EQ(liste(102, 1, "E"), QStringList({"1 mit sehr gutem Erfolg", "2 mit gutem Erfolg", "3 teilgenommem"}));
    EXPECT_EQ(liste(102, 1, "xxE"), noten);
    // 103 subject-kind letters, a blank first.
    EXPECT_EQ(liste(103, 1), QStringList({" ", "I", "N", "E", "M", "A", "F"}));
    // 104 class names, eight characters each.
    EXPECT_EQ(liste(104, 8), QStringList({"5A      ", "10BCDEFG"}));
    // Nothing else.
    for (int kat : {0, 107, 150, 199, 201, 205})
        EXPECT_EQ(liste(kat, 3), QStringList()) << kat;
}

// The subjects a window adds for one field and one pick: after the list's own entries, in the
// subject file's words, each once; a code the list already offers, a code the subject file
// does not know and a deleted subject add nothing; another field gets none; the scope's end
// takes them away.
TEST_F(SchluesselTest, SubjectsAddedForOnePick)
{
    auto fach = [](const QString& code, const QString& name) { return AufBreite(code, 3) + " " + AufBreite(name, 28); };
    const QStringList eigene = {fach("F", QString::fromUtf8("Französisch"))};
    {
        const SchlZusatzFuer zusatz(g, 2, {"E", "F", "Q", "L", "E", " D "});
        EXPECT_EQ(liste(105, 3), eigene + QStringList({fach("E", "Englisch"), fach("D", "Deutsch")}));
        {
            const SchlZusatzFuer anderes(g, 3, {"INF"});
            EXPECT_EQ(liste(105, 3), eigene);
        }
        EXPECT_EQ(liste(105, 3), eigene + QStringList({fach("E", "Englisch"), fach("D", "Deutsch")}));
    }
    EXPECT_EQ(liste(105, 3), eigene);
}

TEST_F(SchluesselTest, Preselection)
{
    const QStringList noten = liste(102, 1, "  N");
    EXPECT_EQ(SchlVorauswahl(noten, "3"), 2);
    EXPECT_EQ(SchlVorauswahl(noten, "7"), -1);
    EXPECT_EQ(SchlVorauswahl(liste(103, 1), " "), 0);
    EXPECT_EQ(SchlVorauswahl({"5A      ", "10BCDEFG"}, "10BCDEFG"), 1);
    EXPECT_EQ(SchlVorauswahl({"5A      ", "10BCDEFG"}, "10B     "), -1);
    EXPECT_EQ(SchlVorauswahl({}, "A"), -1);
}

TEST_F(SchluesselTest, ValidationAgainstTheKeyFile)
{
    maske(12, 1);
    // In the list: accepted without the pick list.
    QString wert = "W";
    EXPECT_EQ(PruefeFeld(g, 2, wert), 0);
    EXPECT_TRUE(schlbox.aufrufe.isEmpty());
    // Not in the list: the pick list opens; the entry taken gives its first character.
    schlbox.antworten.push_back(zeile("M", 1, "Herr"));
    wert = "Q";
    EXPECT_EQ(PruefeFeld(g, 2, wert), 0);
    EXPECT_EQ(wert, "M");
    ASSERT_EQ(schlbox.aufrufe.size(), 1);
    EXPECT_EQ(schlbox.aufrufe[0].schlWert, "Q");
    // Declined: rejected without a message; the caller restores the old value.
    schlbox.antworten.push_back(std::nullopt);
    wert = "Q";
    EXPECT_EQ(PruefeFeld(g, 2, wert), 1);
    EXPECT_EQ(wert, "Q");
    EXPECT_TRUE(dlg->messages().isEmpty());
    // A deleted key is no entry of the list.
    schlbox.antworten.push_back(std::nullopt);
    wert = "X";
    EXPECT_EQ(PruefeFeld(g, 2, wert), 1);

    // A field of two characters: the whole key counts, a key beginning with the entry does
    // not ("1" where only "12" exists goes to the pick list and is refused when declined).
    maske(31, 2);
    schlbox.aufrufe.clear();
    wert = "12";
    EXPECT_EQ(PruefeFeld(g, 2, wert), 0);
    EXPECT_TRUE(schlbox.aufrufe.isEmpty());
    schlbox.antworten.push_back(std::nullopt);
    wert = "1";
    EXPECT_EQ(PruefeFeld(g, 2, wert), 1);
    EXPECT_EQ(schlbox.aufrufe.size(), 1);
}

TEST(Anrede, SalutationOfExactlyTheCode)
{
    // Keys of category 12 whose codes begin with the pupil's one-character code: only the key
    // of exactly that code gives the salutation.
    Programmordner prg, dat;
    DatensatzBauer b;
    b.schluessel("012", "DR", "Dr.");
    b.schluessel("012", "0", "keine");
    b.schluessel("012", "2", "Frau");
    b.schluessel("013", "1", "Herr");
    ASSERT_TRUE(b.schreiben(dat.pfad(), prg.pfad()));
    ScriptedDialogsGuard dlg;
    VlGlobal g;
    g.PrgPfad = prg.pfad();
    ASSERT_TRUE(LadePntSCHL(g));
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, "Berg");
    g.AktSchueler.setText(SchuelerSatz::RUFNAME, "Anna");
    const struct {
        const char* anrede;
        const char* erwartet;
    } faelle[] = {{"2", "Frau Berg"}, {"D", "Berg"}, {"0", "Berg"}, {" ", "Berg"}, {"1", "Berg"}};
    for (const auto& f : faelle) {
        g.AktSchueler.setText(SchuelerSatz::ANREDE, f.anrede);
        QString t = "+++++";
        Platzhalter(g, t);
        EXPECT_EQ(t, QString(f.erwartet)) << f.anrede;
    }
    EXPECT_TRUE(dlg->messages().isEmpty());
}

// The report-card templates: the template table and what its rows demand, the settings
// sections both readers take, the checker on every shipped template and on broken copies.
#include "platform/codepage/CodePage.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Formats.h"
#include "records/dienste/FEinstellung.h"
#include "records/ListenLeser.h"
#include "render/VorlagenBau.h"
#include "render/VorlagenPruefung.h"
#include "render/VorlagenWahl.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::render;

namespace {

int argc = 1;
char name[] = "test_vorlagen";
char* argv[] = {name, nullptr};

struct Gui : ::testing::Environment {
    QGuiApplication* app = nullptr;
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QGuiApplication(argc, argv);
        richtext::setUpFonts();
    }
    void TearDown() override { delete app; }
};
const auto* gui = ::testing::AddGlobalTestEnvironment(new Gui);

QString quelle(const QString& rel) { return qEnvironmentVariable("VELTO_SOURCE_DIR") + QLatin1Char('/') + rel; }
QString programm(const QString& rel) { return qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/') + rel; }

const VorlagenTabelle& tabelle()
{
    static const VorlagenTabelle t = [] {
        QString fehler;
        auto x = ladeVorlagenTabelle(quelle(QStringLiteral("data/program/Zeugnisse/Vorlagen.txt")), &fehler);
        EXPECT_TRUE(x.has_value()) << fehler.toStdString();
        return x.value_or(VorlagenTabelle{});
    }();
    return t;
}

const Einstellungen& einstellungen()
{
    static const Einstellungen e = [] {
        auto x = Einstellungen::lade(programm(QStringLiteral("F_Einstellung.txt")));
        EXPECT_TRUE(x.has_value());
        return x.value_or(Einstellungen{});
    }();
    return e;
}

const Vorlage& vorlage(const char* datei)
{
    const Vorlage* v = tabelle().finde(QString::fromLatin1(datei));
    EXPECT_NE(v, nullptr) << datei;
    static const Vorlage leer;
    return v ? *v : leer;
}

} // namespace

// ---- the table

// The table names the files the build writes, each card with the rows that choose it and
// the class remark form without rows.
TEST(Vorlagentabelle, NamesTheBuiltCardsAndTheClassRemarkForm)
{
    QStringList genannt;
    for (const Vorlage& v : tabelle().vorlagen)
        genannt << v.datei;
    QStringList gebaut = QDir(programm(QStringLiteral("Zeugnisse"))).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    genannt.sort();
    gebaut.sort();
    EXPECT_EQ(genannt, gebaut);
    EXPECT_GT(genannt.size(), 1);
    int ohneZeilen = 0;
    for (const Vorlage& v : tabelle().vorlagen)
        ohneZeilen += v.zeilen.isEmpty();
    EXPECT_EQ(ohneZeilen, 1);
    EXPECT_TRUE(vorlage("BemerkForm.rtf").zeilen.isEmpty());
}

TEST(Vorlagentabelle, RowsDecideMarksCountsAndRemarkPlaces)
{
    struct Fall {
        const char* datei;
        const char* marke;
        int anzahl; // 0: the file must not carry it
    };
    const Fall faelle[] = {
        // Subject line 14 is filled before the first branch line, which takes the second field.
        {"Z_VS_U_B.rtf", "Fach14", 2}, {"Z_VS_U_B.rtf", "Note17", 1}, {"Z_VS_U_B.rtf", "Fach19", 1},
        // Shared by rows of 9 and of 11 subject lines: the union.
        {"Z_VSNZ8B.rtf", "Fach11", 1}, {"Z_VSNZ8B.rtf", "Fach12", 0}, {"Z_VSNZ8B.rtf", "MKlasse", 1},
        {"Z_VSNZ8B.rtf", "BoZ", 1},
        {"Z_VSNZ5B.rtf", "BoZ", 0}, {"Z_VSNZ5B.rtf", "Fach14", 0},
        // Branch lines without their caption and grade: grade 10, and the EIGNUNG5 classes.
        {"Z_VS_Z0B.rtf", "Fach17", 1}, {"Z_VS_Z0B.rtf", "BoZ_E", 0}, {"Z_VS_ZVB.rtf", "BoZ", 0},
        {"JZGYMNEU.rtf", "F4", 1}, {"ZZGYMNEU.rtf", "F1", 0}, {"JZGYMNEU.rtf", "Note18", 1},
        {"JZGYMNEU.rtf", "Fach17", 1}, {"JZGYMNEU.rtf", "Fach16", 0}, {"JZGYMNEU.rtf", "Ausbild_Richt", 1},
        {"Z_RS_J_B.rtf", "Note27", 1}, {"Z_RS_J_B.rtf", "Fach28", 1}, {"Z_RS_J_B.rtf", "WPF", 1},
        {"Z_RS_Z_B.rtf", "ja_nein", 0},
        {"Z_SV_JBA.rtf", "SchulTyp1", 1}, {"Z_SV_JBA.rtf", "SchulTYP2", 1}, {"Z_SV_ZB0.rtf", "SchulTyp1", 0},
        {"Z_SV_ZB0.rtf", "SchulStufe", 1},
        {"Z_GS_J2.rtf", "DUP5", 1}, {"Z_GS_J2.rtf", "A7", 1}, {"Z_GS_J1.rtf", "N1", 0},
        {"Z_GS_U4.rtf", "H_R_G", 1}, {"Z_VS_APB.rtf", "S_BES_JAHR", 1}, {"Z_VS_ZVB.rtf", "VBK", 1},
        {"Z_GS_Z12.rtf", "NameVorname2", 1}, {"Z_VSNZ5B.rtf", "NameVorname2", 0},
        {"BemerkForm.rtf", "Zeugnisart", 1}, {"BemerkForm.rtf", "Ort_Datum", 0},
    };
    for (const Fall& f : faelle) {
        const Erwartung x = erwartung(vorlage(f.datei), tabelle(), einstellungen());
        EXPECT_TRUE(x.fehler.isEmpty()) << f.datei << ": " << x.fehler.join("; ").toStdString();
        EXPECT_EQ(x.marken.value(QString::fromLatin1(f.marke)), f.anzahl) << f.datei << " " << f.marke;
    }
}

TEST(Vorlagentabelle, RemarkPlacesFollowBlocksOrSections)
{
    const auto zellen = [](const char* datei) { return erwartung(vorlage(datei), tabelle(), einstellungen()).bemerkZellen; };
    EXPECT_EQ(zellen("Z_RS_A_B.rtf"), QStringList{"UntereBem"});
    EXPECT_EQ(zellen("JZGYMALT.rtf"), (QStringList{"ObereBem", "UntereBem"}));
    EXPECT_EQ(zellen("Z_SV_JL7.rtf"), (QStringList{"ObereBem", "UntereBem", "DritteBem"}));
    // The special-school block card and the earlier cohorts' per-field card in one file.
    const QStringList u4 = zellen("Z_VS_U4B.rtf");
    EXPECT_EQ(u4.mid(0, 3), (QStringList{"ObereBem", "UntereBem", "DritteBem"}));
    EXPECT_EQ(u4.size(), 3 + 14);
    // The nine fields of the grade 1-2 window, in both grades.
    EXPECT_EQ(zellen("Z_SV_JD1.rtf").last(), QStringLiteral("B8"));
    EXPECT_EQ(zellen("Noteninfo_GS4.rtf"), QStringList{"B0"});
    EXPECT_TRUE(zellen("BemerkForm.rtf").isEmpty());
}

TEST(Vorlagentabelle, SourceFaultsNameTheLine)
{
    const struct {
        const char* text;
        const char* meldung;
    } faelle[] = {
        {"[A.rtf]\nzeile=VS|Z|-|bloecke|-|9/4|-\n", "Zeile 2"},
        {"[A.rtf]\nzeile=XX|Z|-|bloecke|-|9/4/2|-\n", "unbekannte Schulart"},
        {"[A.rtf]\nzeile=VS|Z|-|bloecke|-|9/4/2|-|10-9\n", "Jahrgangsstufen"},
        // Two lines at most for the electives with a line of their own: the card fills no more.
        {"[A.rtf]\nzeile=VS|Z|-|bloecke|-|9/4/3|-\n", "höchstens 2 Zusatzzeilen"},
        {"[A.rtf]\nzeile=VS|Z|-|bloecke|-|9/4/-1|-\n", "höchstens 2 Zusatzzeilen"},
        {"[A.rtf]\nzeile=VS|Z|-|felder|-|0/0/0|-\n", "Abschnitt"},
        {"[A.rtf]\n[A.rtf]\n", "doppelt"},
        {"titel=x\n", "vor der ersten Vorlage"},
        {"[A.rtf]\nzeile=GY|Z|-|bloecke|-|0/0/0|-\n", "faecherzeilen"},
        // The named lines are those of the form but its last two (the Gymnasium), and 27 on
        // the Realschule's card, whose line 28 is its compulsory elective's.
        {"[A.rtf]\nfaecherzeilen=5\nfaecher=Deutsch|Mathematik\nzeile=GY|Z|-|bloecke|-|0/0/0|-\n", "faecherzeilen - 2"},
        {"[A.rtf]\nfaecher=1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28\n"
         "zeile=RS|J|-|bloecke|-|0/0/0|-\n",
         "27 Fächer"},
        {"[A.rtf]\nfaecher=1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26\n"
         "zeile=RS|J|-|bloecke|-|0/0/0|-\n",
         "27 Fächer"},
        {"[Abschnitt X]\nfeld=1|rechts|x\n", "feld="},
        {"[A.rtf]\nfaecher=Deutsch|Englisch\nfachcodes=D\nzeile=VS|Z|-|bloecke|-|2/0/0|-\n", "fachcodes"},
        {"[A.rtf]\nfachcodes=Rel|D|E\nzeile=VS|Z|-|bloecke|-|2/0/0|-\n", "fachcodes"},
        // The grade table of a per-field card has eight lines.
        {"[A.rtf]\nfachcodes=Rel|D|M|HSU|WTG|KU|MU|SP|E\nzeile=VS|J|X|felder|noten|0/0/0|-\n", "fachcodes"},
        {"[A.rtf]\nnotentabelle=ja\nzeile=VS|J|X|felder|noten|0/0/0|-\n", "notentabelle"},
        // A school type of its own is declared before the first template, like one of the
        // program's own types.
        {"schulart=BS|XX\n", "schulart=Kürzel"},
        {"schulart=VS|GY\n", "schulart=Kürzel"},
        {"schulart=BS\n", "schulart=Kürzel"},
        {"[A.rtf]\nschulart=BS|VS\n", "unbekannter Schlüssel"},
        {"schulart=BS|VS\n[A.rtf]\nzeile=BW|Z|-|bloecke|-|9/4/2|-\n", "unbekannte Schulart BW"},
        // A template of several report kinds words its title per kind, for each of them.
        {"[A.rtf]\ntitel=Jahreszeugnis\nzeile=VS|JE|-|bloecke|-|9/4/2|-\n", "titel[J]="},
        {"[A.rtf]\ntitel[J]=Jahreszeugnis\nzeile=VS|JE|-|bloecke|-|9/4/2|-\n", "titel[E]= fehlt"},
        {"[A.rtf]\ntitel[J]=J\ntitel[Z]=Z\nzeile=VS|J|-|bloecke|-|9/4/2|-\n", "keine Zeile"},
        {"[A.rtf]\ntitel=J\ntitel[J]=J\nzeile=VS|J|-|bloecke|-|9/4/2|-\n", "schließen sich aus"},
        {"[A.rtf]\ntitel[J]=J\ntitel[J]=J\nzeile=VS|J|-|bloecke|-|9/4/2|-\n", "doppelt"},
        {"[A.rtf]\ntitel[J]=J\ntitel[Z]=Z\nschluss[Z]=«Die_Der» «ja_nein»\nzeile=VS|ZJ|-|bloecke|-|9/4/2|-\n",
         "bleibt auf Zeugnissen der Art Z leer"},
        {"[A.rtf]\ntitel[J]=J\ntitel[Z]=Z\nschluss=«Die_Der» «ja_nein»\nzeile=VS|ZJ|-|bloecke|-|9/4/2|-\n",
         "schluss[J]="},
    };
    for (const auto& f : faelle) {
        QString fehler;
        EXPECT_FALSE(leseVorlagenTabelle(QString::fromUtf8(f.text), &fehler).has_value()) << f.text;
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.meldung))) << fehler.toStdString();
    }
}

// The subject codes of the fixed lines: per line, several by comma, an empty entry not
// checked; a table without them reads as before.
TEST(Vorlagentabelle, SubjectCodesOfTheFixedLines)
{
    QString fehler;
    const auto t = leseVorlagenTabelle(QString::fromUtf8("[A.rtf]\nfaecher=Religionslehre («Rel»)|Deutsch|Kunst\n"
                                                         "fachcodes=Rel, R/E||KU\nzeile=VS|Z|-|bloecke|-|3/0/0|-\n"
                                                         "[B.rtf]\nzeile=VS|Z|-|bloecke|-|3/0/0|-\n"),
                                       &fehler);
    ASSERT_TRUE(t.has_value()) << fehler.toStdString();
    const Vorlage* a = t->finde(QStringLiteral("A.rtf"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->fachcodes.size(), 3);
    EXPECT_EQ(a->fachcodes[0], (QStringList{"Rel", "R/E"}));
    EXPECT_TRUE(a->fachcodes[1].isEmpty());
    EXPECT_EQ(a->fachcodes[2], QStringList{"KU"});
    EXPECT_TRUE(t->finde(QStringLiteral("B.rtf"))->fachcodes.isEmpty());
}

// A template of several report kinds carries marks for its title and closing sentence in
// place of any one kind's wording; one of a single kind its wording itself.
TEST(Vorlagentabelle, WordingPerReportKindBecomesMarks)
{
    for (const Vorlage& v : tabelle().vorlagen) {
        if (v.zeilen.isEmpty())
            continue;
        const bool geteilt = zeugnisarten(v).size() > 1;
        const Erwartung x = erwartung(v, tabelle(), einstellungen());
        EXPECT_EQ(x.marken.contains(QStringLiteral("Zeugnistitel")), geteilt) << v.datei.toStdString();
        EXPECT_EQ(x.marken.contains(QStringLiteral("Schlusssatz")), !v.schlussJeArt.isEmpty()) << v.datei.toStdString();
        if (geteilt)
            EXPECT_FALSE(x.marken.contains(QStringLiteral("ja_nein"))) << v.datei.toStdString();
        else
            EXPECT_FALSE(v.titel.isEmpty()) << v.datei.toStdString();
    }
    EXPECT_EQ(titelFuer(vorlage("Z_VSNE9B.rtf"), QLatin1Char('J')), QStringLiteral("Jahreszeugnis"));
    EXPECT_EQ(titelFuer(vorlage("Z_VSNE9B.rtf"), QLatin1Char('E')), QStringLiteral("Entlassungszeugnis"));
    EXPECT_TRUE(schlussFuer(vorlage("Z_SV_03A.rtf"), QLatin1Char('Z')).isEmpty());
    EXPECT_EQ(titelFuer(vorlage("Z_VSNJ8B.rtf"), QLatin1Char('J')), QStringLiteral("Jahreszeugnis"));
}

// A school type the table adds: its rows are checked and laid out like those of the
// program's own type it is declared like, and the choice takes its templates from the table;
// the program's own types keep their choice.
TEST(Vorlagentabelle, AddedSchoolTypeIsBuiltAndChosenLikeItsOwnType)
{
    QString fehler;
    const auto t = leseVorlagenTabelle(
        QString::fromUtf8("schulart=BS|VS\nschulart=WS|GY\n"
                          "[B.rtf]\nfachcodes=Rel\ntitel=Zwischenzeugnis\nzeile=BS|Z|-|bloecke|-|9/4/2|-|10-12\n"
                          "[W.rtf]\ntitel=Jahreszeugnis\nzeile=WS|J|-|bloecke|-|0/0/0|-\n"),
        &fehler);
    EXPECT_FALSE(t.has_value());
    EXPECT_TRUE(fehler.contains(QStringLiteral("faecherzeilen"))) << fehler.toStdString();

    const auto tab = leseVorlagenTabelle(
        QString::fromUtf8("schulart=BS|VS\n"
                          "[B.rtf]\nfachcodes=Rel\ntitel=Jahreszeugnis\nschluss=«ja_nein»\n"
                          "zeile=BS|J|-|bloecke|-|9/4/2|-|10-12\n"
                          "[BM.rtf]\nfachcodes=Rel\ntitel[J]=Jahreszeugnis\ntitel[E]=Entlassungszeugnis\n"
                          "zeile=BS|JE|-|bloecke|-|9/0/0|MK|10-12\n"
                          "[V.rtf]\nfachcodes=Rel\ntitel=Jahreszeugnis\nschluss=«ja_nein»\n"
                          "zeile=VS|J|-|bloecke|-|9/4/2|-|10-12\n"),
        &fehler);
    ASSERT_TRUE(tab.has_value()) << fehler.toStdString();
    EXPECT_EQ(tab->bauart(QStringLiteral("BS")), QStringLiteral("VS"));
    EXPECT_EQ(tab->bauart(QStringLiteral("RS")), QStringLiteral("RS"));
    EXPECT_TRUE(tab->bauart(QStringLiteral("WS")).isEmpty());
    EXPECT_EQ(erwartung(*tab->finde(QStringLiteral("B.rtf")), *tab, einstellungen()).marken,
              erwartung(*tab->finde(QStringLiteral("V.rtf")), *tab, einstellungen()).marken);
    ASSERT_TRUE(baueVorlage(*tab->finde(QStringLiteral("B.rtf")), *tab, einstellungen(), &fehler)) << fehler.toStdString();

    struct Fall {
        const char* schulart;
        const char* art;
        const char* klassenart;
        int stufe;
        const char* datei; // empty: no template
    };
    const Fall faelle[] = {
        {"BS", "J", "", 11, "B.rtf"},   {"BS", "J", "MK", 11, "B.rtf"}, // the first row that fits
        {"BS", "E", "MK", 12, "BM.rtf"}, {"BS", "E", "", 12, ""},       // a class kind the row names
        {"BS", "J", "", 9, ""},         {"BS", "J", "", 13, ""},       // grade levels at their bounds
        {"BS", "Z", "", 11, ""},        {"BS", "j", "", 11, ""},
        {"WS", "J", "", 11, ""},                                        // not declared
        {"VS", "J", "", 10, "Z_VS_J0B.rtf"},                            // the program's own choice
    };
    for (const Fall& f : faelle) {
        VorlagenEingabe e;
        e.schulart = QString::fromLatin1(f.schulart);
        e.art = QString::fromLatin1(f.art);
        e.klassenart = QString::fromLatin1(f.klassenart).leftJustified(5);
        e.stufe = f.stufe;
        e.code = QStringLiteral("V10");
        e.eignung5 = QStringLiteral("0");
        const auto w = VorlagenWahl(e, &*tab);
        EXPECT_EQ(w ? w->vorlagenname : QString(), QString::fromLatin1(f.datei))
            << f.schulart << " " << f.art << " " << f.klassenart << " " << f.stufe;
    }
    VorlagenEingabe bs;
    bs.schulart = QStringLiteral("BS");
    bs.art = QStringLiteral("E");
    bs.klassenart = QStringLiteral("MK");
    bs.stufe = 10;
    const auto w = VorlagenWahl(bs, &*tab);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (VorlagenWahlErgebnis{QStringLiteral("BM.rtf"), QString(), true, false, 9, 0, 0}));
    // Without the table (and so in the shipped program, whose table adds no type) a school type
    // without a choice of its own finds no template.
    EXPECT_FALSE(VorlagenWahl(bs));
}

// ---- settings sections

TEST(Vorlageneinstellungen, EverySectionReadsAlikeByKeysAndByItems)
{
    QStringList abschnitte;
    for (const Vorlage& v : tabelle().vorlagen)
        for (const VorlagenZeile& z : v.zeilen)
            if (!z.abschnitt.isEmpty() && !abschnitte.contains(z.abschnitt))
                abschnitte << z.abschnitt;
    for (const char* weitere : {"ZeugnGJ3", "ZeugnGU4", "Info_4", "ZeugnLB3", "ZeugnGB", "ZeugnGW", "ZeugnLB1"})
        EXPECT_TRUE(abschnitte.contains(QString::fromLatin1(weitere))) << weitere;

    VlGlobal g;
    g.PrgPfad = qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/');
    ScriptedDialogsGuard dialoge;
    ListenLeser datei;
    ASSERT_TRUE(datei.ladeDatei(g.PrgPfad + QStringLiteral("F_Einstellung.txt")));
    for (const QString& name : abschnitte) {
        F_Einst_Block b;
        ASSERT_TRUE(LiesEinstellungen(g, name, b)) << name.toStdString();
        ASSERT_FALSE(b.Breiten.isEmpty()) << name.toStdString();
        // The older windows read items up to the bracketed name, then width and height pairs.
        ListenLeser l = datei;
        QString item;
        bool gefunden = false;
        while (!l.amEnde() && l.element(item))
            if ((gefunden = item == QLatin1Char('[') + name + QLatin1Char(']')))
                break;
        ASSERT_TRUE(gefunden) << name.toStdString();
        for (int i = 0; i < b.Breiten.size(); ++i) {
            QString w, h;
            ASSERT_TRUE(l.element(w) && l.element(h)) << name.toStdString();
            EXPECT_DOUBLE_EQ(w.toDouble(), b.Breiten[i]) << name.toStdString() << " " << i;
            EXPECT_DOUBLE_EQ(h.toDouble(), b.Hoehen[i]) << name.toStdString() << " " << i;
        }
        const QString unter = b.Werte.value(QStringLiteral("unterpunkteBlock"));
        if (!unter.isEmpty()) {
            F_Einst_Block u;
            ASSERT_TRUE(LiesEinstellungen(g, unter, u)) << unter.toStdString();
            EXPECT_EQ(u.Werte.value(QStringLiteral("D_1")), QStringLiteral("Sprechen und Zuhören"));
        }
    }
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// ---- the checker

TEST(Vorlagenpruefung, EveryShippedTemplatePasses)
{
    for (const Vorlage& v : tabelle().vorlagen) {
        const QStringList f = pruefeVorlagenDatei(programm(QStringLiteral("Zeugnisse/") + v.datei), v, tabelle(), einstellungen());
        EXPECT_TRUE(f.isEmpty()) << v.datei.toStdString() << ": " << f.join("\n").toStdString();
    }
}

namespace {

// A template built from the table and read back from its RTF, as the renderer gets it.
struct Gebaut {
    std::unique_ptr<richtext::Document> doc = std::make_unique<richtext::Document>();
    explicit Gebaut(const Vorlage& v, const Einstellungen& e = einstellungen())
    {
        QString fehler;
        auto d = baueVorlage(v, tabelle(), e, &fehler);
        EXPECT_TRUE(d) << fehler.toStdString();
        if (d) {
            EXPECT_TRUE(ladeRtf(*doc, rtfOf(*d)).ok);
            seiteUebernehmen(*doc);
        }
    }
    richtext::TextFlow& body() { return doc->body(); }
    int feld(const QString& text)
    {
        for (const auto& f : body().fields())
            if (body().FeldText(f.id) == text)
                return f.id;
        ADD_FAILURE() << "no field " << text.toStdString();
        return 0;
    }
    QStringList pruefe(const Vorlage& v, const Einstellungen& e = einstellungen())
    {
        return pruefeVorlage(*doc, v, tabelle(), e);
    }
};

bool enthaelt(const QStringList& meldungen, const QString& teil)
{
    for (const QString& m : meldungen)
        if (m.contains(teil))
            return true;
    return false;
}

} // namespace

// A caption above a table (a remark field's heading, the head of the grades) stands on the
// page of the table's first row in every built template, never alone at a page's foot.
TEST(Vorlagenbau, UeberschriftAufDerSeiteIhresFeldes)
{
    int geprueft = 0;
    for (const Vorlage& v : tabelle().vorlagen) {
        Gebaut t(v);
        const QTextDocument* qt = t.body().qt();
        for (QTextBlock b = qt->begin(); b.isValid(); b = b.next()) {
            const QTextBlock n = b.next();
            if (!n.isValid() || t.body().tableAt(b.position()) != 0 || t.body().tableAt(n.position()) == 0
                || b.text().trimmed().isEmpty() || n.blockFormat().boolProperty(richtext::prop::PageBreakBefore))
                continue;
            ++geprueft;
            EXPECT_EQ(t.doc->pageOfPosition(b.position()), t.doc->pageOfPosition(n.position()))
                << v.datei.toStdString() << ": " << b.text().toStdString();
        }
    }
    EXPECT_GT(geprueft, 100);
}

namespace {

// The captions above a table that do not stand on the page of the table's first row.
QStringList ueberschriftenAllein(richtext::Document& d)
{
    QStringList allein;
    const QTextDocument* qt = d.body().qt();
    for (QTextBlock b = qt->begin(); b.isValid(); b = b.next()) {
        const QTextBlock n = b.next();
        if (!n.isValid() || d.body().tableAt(b.position()) != 0 || d.body().tableAt(n.position()) == 0
            || b.text().trimmed().isEmpty() || n.blockFormat().boolProperty(richtext::prop::PageBreakBefore))
            continue;
        // A caption is set in bold (the place and date above the signatures are no caption).
        QTextCursor c(b);
        c.movePosition(QTextCursor::NextCharacter);
        if (c.charFormat().fontWeight() < QFont::Bold)
            continue;
        if (d.pageOfPosition(b.position()) != d.pageOfPosition(n.position()))
            allein << b.text();
    }
    return allein;
}

} // namespace

// The remarks of a card fill their fields beyond the template's size: line by line, every
// caption below the growing field comes to the foot of a page at some length, and goes over
// with its field's first row whenever that row does.
TEST(Vorlagenbau, UeberschriftGehtMitIhremFeldAufDieNaechsteSeite)
{
    for (const char* datei : {"Z_VS_J3B.rtf", "Z_SV_JB9.rtf", "Z_SV_A_L.rtf"}) {
        const Vorlage& v = vorlage(datei);
        for (int zeilen = 0; zeilen <= 40; zeilen += 2) {
            Gebaut t(v);
            // The first remark place of the card: a block's cell or the first field.
            int platz = -1;
            for (const char* name : {"ObereBem", "B0"})
                if (platz < 0)
                    platz = t.body().find(QString::fromLatin1(name), 0, false);
            ASSERT_GE(platz, 0) << datei;
            t.body().replaceRange(platz, 0, QStringLiteral("Eine Zeile der Bemerkung.\n").repeated(zeilen));
            const QStringList allein = ueberschriftenAllein(*t.doc);
            EXPECT_TRUE(allein.isEmpty()) << datei << " +" << zeilen << ": " << allein.join(" | ").toStdString();
            // VELTO_BILDER=<folder> keeps each card's pages there, to look at.
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
                QFile pdf(bilder + QStringLiteral("/%1_%2.pdf").arg(QString::fromLatin1(datei).chopped(4)).arg(zeilen));
                if (pdf.open(QIODevice::WriteOnly))
                    pdf.write(richtext::pdfOf(*t.doc));
            }
        }
    }
}

TEST(Vorlagenpruefung, ABuiltTemplatePassesAfterARoundTrip)
{
    for (const char* datei : {"Z_GS_Z3.rtf", "Z_VS_U_B.rtf", "Z_VS_U4B.rtf", "BemerkForm.rtf"}) {
        Gebaut t(vorlage(datei));
        EXPECT_TRUE(t.pruefe(vorlage(datei)).isEmpty()) << datei << ": " << t.pruefe(vorlage(datei)).join("\n").toStdString();
    }
}

TEST(Vorlagenpruefung, MissingMarkAndMarkAsPlainText)
{
    const Vorlage& v = vorlage("Z_VSNJ7B.rtf");
    {
        Gebaut t(v);
        ASSERT_TRUE(t.body().FeldLoeschen(t.feld(QStringLiteral("Note5")), false));
        EXPECT_EQ(t.pruefe(v), QStringList{QStringLiteral("Textmarke \"Note5\" fehlt")});
    }
    {
        Gebaut t(v);
        ASSERT_TRUE(t.body().FeldLoeschen(t.feld(QStringLiteral("Schulort")), true)); // the text stays
        EXPECT_EQ(t.pruefe(v),
                  QStringList{QStringLiteral("Textmarke \"Schulort\" steht als einfacher Text, nicht als Textfeld")});
    }
}

TEST(Vorlagenpruefung, DuplicatedAndForeignMarks)
{
    const Vorlage& v = vorlage("Z_VSNZ5B.rtf");
    Gebaut t(v);
    const int ende = t.body().length();
    t.body().replaceRange(ende, 0, QStringLiteral("\nKlasse Fach12"));
    ASSERT_NE(t.body().FeldEinfuegen(ende + 1, 6, QString()), 0);
    ASSERT_NE(t.body().FeldEinfuegen(ende + 8, 6, QString()), 0);
    const QStringList f = t.pruefe(v);
    EXPECT_EQ(f.size(), 2) << f.join("\n").toStdString();
    EXPECT_TRUE(enthaelt(f, QStringLiteral("Textmarke \"Klasse\" steht 2-mal")));
    EXPECT_TRUE(enthaelt(f, QStringLiteral("Textfeld \"Fach12\" gehört nicht zu dieser Vorlage")));
}

TEST(Vorlagenpruefung, RemarkPlaceSharedMissingOrOutOfOrder)
{
    {
        const Vorlage& v = vorlage("Z_VSNZ5B.rtf");
        Gebaut t(v);
        const int pos = t.body().text().indexOf(QStringLiteral("UntereBem"));
        t.body().replaceRange(pos, 0, QStringLiteral("Bemerkung: "));
        EXPECT_EQ(t.pruefe(v), QStringList{QStringLiteral(
                                   "Bemerkungsplatz \"UntereBem\" teilt seine Zelle mit anderem Text (\"Bemerkung: UntereBem\")")});
    }
    {
        const Vorlage& v = vorlage("Z_VSNZ5B.rtf");
        Gebaut t(v);
        const int pos = t.body().text().indexOf(QStringLiteral("ObereBem"));
        t.body().replaceRange(pos, 8, QStringLiteral("Text"));
        EXPECT_EQ(t.pruefe(v), QStringList{QStringLiteral("Bemerkungsplatz \"ObereBem\" fehlt")});
    }
    {
        // B10 before B1: the renderer's search for B1 would land in the cell of B10.
        const Vorlage& v = vorlage("Z_GS_Z3.rtf");
        Gebaut t(v);
        const int b10 = t.body().text().indexOf(QStringLiteral("B10"));
        t.body().replaceRange(b10, 3, QStringLiteral("B1"));
        const int b1 = t.body().text().indexOf(QStringLiteral("B1\n"));
        t.body().replaceRange(b1, 2, QStringLiteral("B10"));
        const QStringList f = t.pruefe(v);
        EXPECT_TRUE(enthaelt(f, QStringLiteral("Bemerkungsplatz \"B1\" wird zuerst in der Zelle von \"B10\" gefunden")))
            << f.join("\n").toStdString();
    }
}

TEST(Vorlagenpruefung, CellSizesPagesAndMargins)
{
    const Vorlage& v = vorlage("Z_GS_Z3.rtf");
    // Settings that ask for a taller and wider field 4 and field 6 on page 1.
    QStringList zeilen = einstellungen().zeilen();
    const qsizetype kopf = zeilen.indexOf(QStringLiteral("[Zeugnis_G_ZZ3_JZ34]"));
    ASSERT_GE(kopf, 0);
    zeilen[kopf + 5] = QStringLiteral("13.5,4.5");
    for (qsizetype i = kopf; i < zeilen.size(); ++i)
        if (zeilen[i].startsWith(QStringLiteral("erstesBemerkungsfeldAufZweiterSeite")))
            zeilen[i] = QStringLiteral("erstesBemerkungsfeldAufZweiterSeite=7");
    const Einstellungen anders(zeilen.join(QLatin1Char('\n')));
    Gebaut t(v);
    t.doc->setRandLinks(567);
    const QStringList f = t.pruefe(v, anders);
    EXPECT_TRUE(enthaelt(f, QStringLiteral("linker Rand 567 twips statt 1134")));
    EXPECT_TRUE(enthaelt(f, QStringLiteral("Bemerkungsplatz \"B4\" ist 7088 twips breit statt 7655")));
    EXPECT_TRUE(enthaelt(f, QStringLiteral("Bemerkungsplatz \"B4\" ist")) && enthaelt(f, QStringLiteral("hoch statt mindestens 2552")));
    EXPECT_TRUE(enthaelt(f, QStringLiteral("Bemerkungsplatz \"B5\" steht auf Seite 2 statt auf Seite 1")));
    EXPECT_TRUE(enthaelt(f, QStringLiteral("Bemerkungsplatz \"B6\" steht auf Seite 2 statt auf Seite 1")));
    EXPECT_EQ(f.size(), 5) << f.join("\n").toStdString();
}

TEST(Vorlagenpruefung, MissingOrUnreadableFile)
{
    const Vorlage& v = vorlage("Z_GS_Z3.rtf");
    const QStringList f = pruefeVorlagenDatei(QStringLiteral("/nicht/da/Z_GS_Z3.rtf"), v, tabelle(), einstellungen());
    EXPECT_EQ(f, QStringList{QStringLiteral("Datei fehlt: /nicht/da/Z_GS_Z3.rtf")});
}

// The program folder's MASKE, HMSK.dat and key file as the build writes them: every section
// the master-data windows load, field widths that fit the record fields, a help block for
// every help number and the keys of every category a mask names.
#include "MaskenFixture.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Feldpruefung.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"
#include "records/dienste/Zeiger.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// What a box of a window edits: a text field of a record (its width), a date shown with
// dots, or a number.
struct Ziel {
    enum Art { Text, Datum, Zahl } art;
    int breite = 0;
};

template <class R>
Ziel text(int feld)
{
    return {Ziel::Text, R::felder()[size_t(feld)].width};
}
Ziel datum()
{
    return {Ziel::Datum, 8};
}
Ziel zahl()
{
    return {Ziel::Zahl, 2};
}

struct Abschnitt {
    const char* maske;
    const char* hilfe;
    QList<Ziel> felder;
};

QList<Abschnitt> abschnitte()
{
    using S = SchulSatz;
    using K = KlassenSatz;
    using P = SchuelerSatz;
    using F = FachSatz;
    using Z = ZFormSatz;
    QList<Ziel> schule = {text<S>(S::S_NUMMER), text<S>(S::S_AMTL_BEZ1), text<S>(S::S_AMTL_BEZ2), text<S>(S::S_ORT),
                          text<S>(S::S_SCHULJAHR), datum()};
    for (int i = 0; i < 5; ++i)
        schule << text<S>(S::S_Z_UNTERZ1 + i) << text<S>(S::S_TITEL_UNTERZ1 + i) << text<S>(S::S_GESCHL_UNTERZ1 + i);
    QList<Ziel> schueler = {text<P>(P::KLASSE), text<P>(P::FAMILIENNAME), text<P>(P::VORNAMEN),
                            text<P>(P::VORANGESTELLT), text<P>(P::NACHGESTELLT), text<P>(P::RUFNAME),
                            text<P>(P::GESCHLECHT), text<P>(P::ANREDE), datum(), text<P>(P::GEBURTSORT), zahl(),
                            text<P>(P::AUSBILDUNGSR), text<P>(P::RELIGION_ETHIK)};
    for (int i = 0; i < 4; ++i)
        schueler << text<P>(P::FREMDSPRACHE1 + i);
    for (int i = 0; i < 4; ++i)
        schueler << text<P>(P::WAHLPFLICHTF1 + i);
    for (int i = 0; i < 4; ++i)
        schueler << text<P>(P::WAHLFACH1 + i);
    schueler << datum();
    QList<Ziel> fsp = {text<FspSatz>(FspSatz::FSP_SCHLUESSEL)};
    for (int k = 1; k <= 30; ++k)
        fsp << Ziel{Ziel::Text, 3}; // FACH of slot k
    fsp << text<FspSatz>(FspSatz::FSP_TEXT);
    for (int k = 1; k <= 30; ++k)
        fsp << Ziel{Ziel::Text, 3}; // GEWICHT of slot k
    // The report-entry windows: subject table, kind, 29 grades, letter marks, four
    // compulsory electives and four electives (code and grade each), class goal (49),
    // repetition note (50), sport exemption (51), lower remark (52), days missed and unexcused
    // (53, 54), kind (55).
    QList<Ziel> zeugnis = {Ziel{Ziel::Text, 3}, Ziel{Ziel::Text, 1}};
    for (int k = 3; k <= 31; ++k)
        zeugnis << Ziel{Ziel::Text, 1};
    zeugnis << Ziel{Ziel::Text, 7};
    for (int k = 33; k <= 48; k += 2)
        zeugnis << Ziel{Ziel::Text, 3} << Ziel{Ziel::Text, 1};
    zeugnis << Ziel{Ziel::Text, 1} << Ziel{Ziel::Text, 3} << Ziel{Ziel::Text, 1} << Ziel{Ziel::Text, 255} << zahl()
            << zahl() << Ziel{Ziel::Text, 1};
    return {
        {"MASKE3J", "HMSK3J.DAT", zeugnis},
        {"MASKE3Z", "HMSK3Z.DAT", zeugnis},
        {"MASKSCHU", "HSCHU.DAT", schule},
        {"MASKKLAS", "HMSKKLAS.DAT",
         {text<K>(K::K_NAME), zahl(), text<K>(K::K_ART), text<K>(K::K_STAMMRAUM), text<K>(K::K_UNTERR_ART),
          text<K>(K::K_LEITUNG), text<K>(K::K_LEITUNG_TITEL), text<K>(K::K_LEITER_GESCHL), text<K>(K::K_ZEUGNISNAME),
          datum()}},
        {"MASKEP", "HMSKP.DAT", schueler},
        {"MASKFACH", "HFACH.DAT",
         {text<F>(F::F_SORTIERNR), text<F>(F::F_KURZBEZ), text<F>(F::F_ZZ_ZEILE1), text<F>(F::F_ZZ_ZEILE2),
          text<F>(F::F_JZ_ZEILE1), text<F>(F::F_JZ_ZEILE2), text<F>(F::F_LISTENNAME), text<F>(F::F_WAHLFACHART),
          text<F>(F::F_BESONDERHEIT)}},
        {"MASKPASS", "HSCHU.DAT", {text<S>(S::S_PASSWORT)}},
        {"MASKKOMB", "HKOMB.DAT", fsp},
        {"MASKFTXT", "HFTXT.DAT",
         {text<FTextSatz>(FTextSatz::FT_SCHULART), text<FTextSatz>(FTextSatz::FT_SCHLUESSEL),
          text<FTextSatz>(FTextSatz::FT_TEXT)}},
        {"MASKEINS", "HEIN.DAT",
         {text<Z>(Z::ZF_FORMULARNAME), text<Z>(Z::ZF_MASKE), zahl(), zahl(), zahl(), zahl(), zahl(), zahl(), zahl(),
          text<Z>(Z::ZF_ZEUGNISART), zahl(), zahl(), zahl(), zahl(), text<Z>(Z::ZF_KURZBESCHREIBUNG)}},
    };
}

class Programmdateien : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString ordner = qEnvironmentVariable("VELTO_PROGRAM_DIR");
        ASSERT_FALSE(ordner.isEmpty());
        g.PrgPfad = MitSchraegstrich(ordner);
        ASSERT_TRUE(QFileInfo::exists(g.PrgPfad + "MASKE"));
        ASSERT_TRUE(LadePntSCHL(g));
    }
    VlGlobal g;
    ScriptedDialogsGuard dlg;
};

} // namespace

TEST_F(Programmdateien, EveryMaskFitsItsRecordFields)
{
    for (const Abschnitt& a : abschnitte()) {
        SCOPED_TRACE(a.maske);
        ASSERT_TRUE(LadeMaske(g, a.maske));
        ASSERT_EQ(g.MaskenFelder.size(), a.felder.size());
        for (int k = 0; k < a.felder.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const MaskenFeld& d = g.MaskenFelder[k];
            const Ziel& z = a.felder[k];
            EXPECT_FALSE(d.Bezeichnung.isEmpty());
            EXPECT_GE(d.MaxLaenge, 1);
            EXPECT_LE(d.MinLaenge, d.MaxLaenge);
            switch (z.art) {
            case Ziel::Text:
                EXPECT_EQ(d.MaxLaenge, z.breite);
                EXPECT_NE(d.Typ, 2);
                break;
            case Ziel::Datum:
                EXPECT_EQ(d.Typ, 2);
                EXPECT_EQ(d.MaxLaenge, 10); // DD.MM.YYYY, stored as eight digits
                break;
            case Ziel::Zahl:
                EXPECT_EQ(d.Typ, 1);
                EXPECT_GE(d.MinWert, 0);
                EXPECT_LE(d.MaxWert, 32767);
                break;
            }
            // A coded field offers a list that is not empty, and a key-text field names a
            // category of the key file.
            if (d.SchlKat >= 1 && d.SchlKat <= 99) {
                TextListe l;
                SchlAuswahl(g, l, k + 1);
                EXPECT_FALSE(l.zeilen.isEmpty()) << d.SchlKat;
            }
            if (d.SchlAnzeige > 0) {
                EXPECT_TRUE(d.SchlKat >= 1 && d.SchlKat <= 99);
            }
        }
    }
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(Programmdateien, EveryHelpNumberHasItsBlock)
{
    for (const Abschnitt& a : abschnitte()) {
        SCOPED_TRACE(a.maske);
        ASSERT_TRUE(LadeMaske(g, a.maske));
        for (int n = 1; n <= g.MaskenFelder.size(); ++n) {
            const MaskenFeld& d = g.MaskenFelder[n - 1];
            if (d.SchlKat >= 1 && d.SchlKat <= 199)
                continue; // F1 shows the pick list
            ASSERT_NE(d.HilfeNr, 0) << n;
            const HilfeText h = HilfeTextLesen(g, a.hilfe, n);
            ASSERT_TRUE(h.abschnittGefunden);
            EXPECT_FALSE(h.text.isEmpty()) << n;
            // A block ends before the next section: no section name or count among its lines.
            EXPECT_FALSE(h.text.contains(QRegularExpression("(^|\\n)(H[A-Z0-9]+|\\d+)\\r\\n"))) << qPrintable(h.text);
        }
    }
    // The password dialog uses the help name of the window opened last, whichever it was.
    ASSERT_TRUE(LadeMaske(g, "MASKPASS"));
    for (const char* name : {"HSCHU.DAT", "HMSKKLAS.DAT", "HMSKP.DAT", "HFACH.DAT", "HKOMB.DAT", "HFTXT.DAT", "HEIN.DAT"})
        EXPECT_TRUE(HilfeTextLesen(g, name, 1).text.contains("Passwort")) << name;
}

// The subject list's rules know ethics by "Eth": the pupil masks take the religion codes as
// the key file spells them, an unknown code is not taken.
TEST_F(Programmdateien, ReligionCodesTakenAsSpelled)
{
    for (const char* maske : {"MASKEP", "MASKUPUD"}) {
        SCOPED_TRACE(maske);
        ASSERT_TRUE(LadeMaske(g, maske));
        int n = 0;
        for (int k = 0; k < g.MaskenFelder.size(); ++k)
            if (g.MaskenFelder[k].Bezeichnung.trimmed() == QStringLiteral("Religion, Ethik"))
                n = k + 1;
        ASSERT_GT(n, 0);
        for (const char* code : {"RK", "EV", "Eth"}) {
            QString wert = QString::fromLatin1(code);
            EXPECT_EQ(PruefeFeld(g, n, wert), 0) << code;
            EXPECT_EQ(wert.trimmed(), QString::fromLatin1(code));
        }
        QString wert = QStringLiteral("XY");
        EXPECT_NE(PruefeFeld(g, n, wert), 0);
    }
}

TEST_F(Programmdateien, KeyCategories)
{
    auto kategorie = [&](int kat) {
        MaskenFeld f;
        f.SchlKat = static_cast<qint16>(kat);
        f.MaxLaenge = 6;
        g.MaskenFelder = {f};
        TextListe l;
        SchlAuswahl(g, l, 1);
        QStringList codes;
        for (const QString& z : l.zeilen)
            codes << z.left(6).trimmed();
        return codes;
    };
    EXPECT_EQ(kategorie(1), QStringList({"M", "W"}));
    EXPECT_TRUE(kategorie(12).contains("0"));
    EXPECT_EQ(SchlEintrag(g, 12, "0").value_or(QString()).trimmed(), "keine");
    EXPECT_EQ(kategorie(21), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(SchlEintrag(g, 21, "3").value_or(QString()).trimmed(), "mit befriedigendem Erfolg");
    // The class goals and sport exemptions the report sentences know.
    for (const char* c : {"-", "A", "B", "G", "N", "P", "S"})
        EXPECT_TRUE(kategorie(8).contains(c)) << c;
    for (const char* c : {"0", "-", "T", "V"})
        EXPECT_TRUE(kategorie(9).contains(c)) << c;
    // The grade keys of the entry windows' grade boxes, lower-case letters as typed.
    for (const char* c : {"1", "6", "k", "i", "-", "."})
        EXPECT_TRUE(kategorie(13).contains(c)) << c;
    for (int kat : {4, 5, 6, 7, 10, 11, 22, 23})
        EXPECT_FALSE(kategorie(kat).isEmpty()) << kat;
    // The class kinds of the demo data have their texts.
    for (const char* c : {"G", "M", "MZ"})
        EXPECT_TRUE(kategorie(6).contains(c)) << c;

    // SCHL.PNT holds every record once, in key order.
    const Zeigerliste& z = g.SCHL;
    EXPECT_EQ(z.Anzahl, z.Max);
    EXPECT_EQ(QFileInfo(g.PrgPfad + "SCHL.DAT").size(), qint64(z.Max) * SchlSatz::Laenge);
    QFile f(g.PrgPfad + "SCHL.DAT");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray daten = f.readAll();
    QString vorher;
    for (int i = 1; i <= z.Anzahl; ++i) {
        SchlSatz s;
        s.setRoh(daten.mid(qsizetype(z.slot(i) - 1) * SchlSatz::Laenge, SchlSatz::Laenge));
        const QString key = SKeySCHL(s);
        EXPECT_LT(vorher, key);
        vorher = key;
    }
    EXPECT_TRUE(dlg->messages().isEmpty());
}

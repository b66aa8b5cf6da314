// A scripted session of menu commands on the demo data set, and every file of the data
// folder afterwards by its SHA-256. The checksums were taken before the layers' state was
// moved out of the shared state; a change of structure must leave them as they are. A change
// of the demo data set itself (tools and records/testing) updates them on purpose: DZSN.DAT's and ZForm's
// sums are the ones after the middle-school pupils got their report forms (FORMULAR and the
// forms of kinds A and E); Bemerk.DAT's and the exchange file's after the demo modules' second
// forms became whole sentences; DZSN.DAT's, Faecher's and FspSt.DAT's after the religion slots
// became "Rel" and "Eth" and the pupils got the religion codes "RK", "EV" and "Eth"; DZSN.DAT's and
// FspSt.DAT's after the primary subject tables of grades 1 and 2 followed the cards' grade lines
// and English in grades 3 and 4 lost its grade (the cards report it in words), and the grade-2
// pupils got the grades their window and card have boxes for; DZSN.DAT's, DZSN.PNT's and
// KLALISTN.PNT's after class 9a got Vogel, whose fourth compulsory-elective row and course
// field name two subjects.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "shell/Register.h"
#include "shell/menue/Menuebefehle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// "name sha256" per file below the folder, sorted by name.
QStringList Pruefsummen(const QString& ordner)
{
    QStringList zeilen;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        if (IstVerwaltungsdatei(QFileInfo(pfad).fileName()))
            continue; // this program's presence file is no part of the data set
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        zeilen << QDir(ordner).relativeFilePath(pfad) + QLatin1Char(' ')
                      + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    zeilen.sort();
    return zeilen;
}

} // namespace

TEST(DemoSitzung, MenuCommandsLeaveTheDemoDataSetAsBefore)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString prg = tmp.path() + QStringLiteral("/");
    QString fehler;
    ASSERT_TRUE(DemoDatensatzAnlegen(prg, &fehler)) << fehler.toStdString();

    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.PrgPfad = prg;
    g.BasisPfad = prg;
    g.DatPfad = prg + QStringLiteral("Demodaten/");
    g.Heute = [] { return QDate(2026, 3, 17); };
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);

    // The exchange file goes into the data folder, so its bytes are compared too; reading it
    // back replaces the text modules there.
    const QString textdatei = g.DatPfad + QStringLiteral("Textbausteine.txt");
    dialoge->answerFile(textdatei);
    dialoge->answerFile(textdatei);
    dialoge->answerMessage(MsgAnswer::Yes);

    BefehlsRegister r;
    bool beendet = false;
    WartungsbefehleAnmelden(g, r, WartungsUmgebung{}, [&] { beendet = true; });
    // The exchange file out and in again, then every rebuild of the reorganisation menu.
    const QStringList sitzung = {QStringLiteral("menuRegErzT"), QStringLiteral("menuRegErz"),
                                 QStringLiteral("menuRegTxt"),  QStringLiteral("menuRegFach"),
                                 QStringLiteral("menuRegFsp"),  QStringLiteral("menuRegEinst"),
                                 QStringLiteral("menuRegFTxt"), QStringLiteral("menuRegTrenn"),
                                 QStringLiteral("menuRegKlV")};
    for (const QString& befehl : sitzung)
        ASSERT_TRUE(r.ausfuehren(befehl)) << befehl.toStdString();
    EXPECT_FALSE(beendet);
    // Every command ran to its end: both file dialogs and the question answered, no error box.
    EXPECT_TRUE(dialoge->fileAnswers.empty());
    EXPECT_TRUE(dialoge->messageAnswers.empty());
    for (const MessageRequest& m : dialoge->messages())
        EXPECT_NE(m.icon, MsgIcon::Critical) << m.text.toStdString();
    g.Dateien.alleSchliessen();

    // Taken with the same session before the change of structure.
    const QStringList erwartet = {
        "ALDATZ.DAT 092d895e6317b166f092c0d2708d588e45b41f83bf497083ad01e3bcd443d70c",
        "BEMPERS.DAT 79db80546df73e1b5b4c0e16c96b847f1b440642e1eba6215c08445d569834b7",
        "Bemerk.DAT cbc3ad2de7270b3f6559d4e133b44eae00a6e69f02bccc9e9dba4ec2097fced5",
        "Bemerk.PNT e3fd6a0a483c5b121ce5f2ca94a5a3b5115f6a02a4605cd7c903f9b76f3ec7db",
        "BemerkSl.PNT 26421a8b75cfa7a3bed038182e1c9a5dae5ce05a4c5afa34cdf1775fabe64851",
        "DZSN.DAT f777bafc689ddb8b4dfd72568078344fbb6217255418da249da02943ed357f5d",
        "DZSN.PNT 05da5dcff9d6c66843e277462ac25f0c2143db07468ca22bbd9b3d8d859e2a2a",
        "FTexte.DAT 2b1e0bdd65cc9d28747979433621fb206795ce64ce03e749e1b28dcb156f6b23",
        "FTexte.PNT ea99f710d9d0b8ba192295c969a63ed7ce8fc5743da20d2057fa2b6d2c404bfb",
        "Faecher.DAT 7b49fb9094b493d9bcbbeb4a7cd52aa64f376202a5650dbd1fbeeb41f157a30d",
        "Faecher.PNT 3e3fee421bdb332857c5c68641b624a6aea091ca67795901ec5543430ca06d20",
        "FspSt.DAT 0e6ac99476fbe03bdcfeff828e05dc912f1c64bff68188f8727f5216c36e09e5",
        "FspSt.PNT 0656ee43f37a429628c19469b617f943f1ce308e856685d933e9c46ef07e54d4",
        "KLALISTN.PNT bd70ca95a49b74389d29f7a25df4c34c965fbc093327bfd51636647a63dec0f7",
        "KLAVERN.PNT d69ffcf271364876f3a7c09eb67ecb3f2c5d1572171ad5af932f6505da192555",
        "Textbausteine.txt 85194cf1305af85f91b3d42ad89d1c4ede96bf9d31a43dadffec221c9bf21924",
        "Trenn.DAT b30f1e2fc7c8e58f01214f6fc2719bb6363fcbf36dfdbf11e71f91771b3e6fd9",
        "Trenn.PNT 6d312c2e892726ec1613c26c7f966ad1898d6cae5ef4ddc53e9f499f7fba761c",
        // The report forms of the kind changes were added to the demo set since.
        "ZForm.DAT ab6c99dd7e412f83804160803e47b947bdc77670dcc0808dd2602b6c154e91e8",
        "ZForm.PNT 20a059364500a3d0771c55393e9e4c74e5c9a6a2d550520b86aa7fffbe8648b1",
    };
    EXPECT_EQ(Pruefsummen(g.DatPfad).join(QLatin1Char('\n')).toStdString(), erwartet.join(QLatin1Char('\n')).toStdString());
}

// Every demo set of a school type is a data set the program loads: its own school type and
// school year, at least one class with pupils.
TEST(DemoSitzung, EveryDemoSetLoads)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString prg = tmp.path() + QStringLiteral("/");
    QString fehler;
    ASSERT_TRUE(DemoDatensatzAnlegen(prg, &fehler)) << fehler.toStdString();
    const struct {
        const char* ordner;
        const char* schulart;
        const char* schuljahr;
    } erwartet[] = {{"Demodaten", "VS", "2024/25"},      {"Demodaten_VS_2013", "VS", "2013/14"},
                    {"Demodaten_SVS", "SVS", "2024/25"}, {"Demodaten_RS", "RS", "2024/25"},
                    {"Demodaten_GY", "GY", "2024/25"},   {"Demodaten_BS", "BS", "2024/25"}};
    const QList<DemoDatensatzArt> arten = DemoDatensaetze();
    ASSERT_EQ(arten.size(), qsizetype(std::size(erwartet)));
    for (qsizetype i = 0; i < arten.size(); ++i) {
        SCOPED_TRACE(arten.at(i).ordner.toStdString());
        EXPECT_EQ(arten.at(i).ordner, QLatin1String(erwartet[i].ordner));
        ASSERT_TRUE(DemoDatensatzSchreiben(prg, arten.at(i), &fehler)) << fehler.toStdString();
        ScriptedDialogsGuard dialoge;
        VlGlobal g;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = prg + arten.at(i).ordner + QLatin1Char('/');
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        EXPECT_EQ(g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(), QLatin1String(erwartet[i].schulart));
        EXPECT_EQ(g.AktSchule.text(SchulSatz::S_SCHULJAHR).trimmed(), QLatin1String(erwartet[i].schuljahr));
        EXPECT_GE(g.KlVerzAnzahl, 1);
    }
}

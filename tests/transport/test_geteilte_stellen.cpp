// The fourth compulsory-elective row, the two flags on the bytes of its code and the course field
// that names it, read back from a teacher: the row is read as the pupil's window reads it (the
// subject file decides which of two codes names the row), and where one of the two answers the
// coordinator may give would leave the record showing a part otherwise than its side has it,
// the shared parts come together from the side he chooses.
#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/testing/DatensatzBauer.h"
#include "transport/Schuelerstand.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;

namespace {

using S = SchuelerSatz;

const QString zeilen = QStringLiteral("Z%1").arg(S::Z_NOTEN_WPFL.pos);
const QString legasthenie = QStringLiteral("Z%1").arg(S::Z_LEGASTHENIE.pos);
const QString lrs = QStringLiteral("Z%1").arg(S::Z_LRS.pos);

// A data set of the school type `art` in `ordner`, whose subject file holds `faecher` (code,
// name), read as the read-back reads it.
Schuelersicht sichtVon(const QString& ordner, const char* art, const QList<std::pair<const char*, const char*>>& faecher)
{
    QDir().mkpath(ordner);
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, QLatin1String(art));
    int nr = 10;
    for (const auto& [code, name] : faecher)
        b.fach(QString::number(nr++), QLatin1String(code), QString::fromUtf8(name));
    EXPECT_TRUE(b.schreiben(ordner));
    return Schuelersicht(ordner, {});
}

S schueler(const QString& sechzehn, const QString& kursfeld = QStringLiteral("   "))
{
    S s;
    s.setZahl(S::SCHUELERNR, 7);
    s.setText(S::FAMILIENNAME, QStringLiteral("Kern"));
    s.setZeugnisdaten(S::Z_NOTEN_WPFL, sechzehn);
    s.setText(S::WAHLPFLICHTF4, kursfeld);
    return s;
}

} // namespace

// Where the row's own code and the course field name different subjects, the one the subject
// file knows names the row, as the pupil's window and the card take it; the read-back shows the
// rows so, and a subject file that knows neither leaves the row's own code.
TEST(GeteilteStellen, DieZeilenWerdenGelesenWieDasFensterSieLiest)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("leer"));
    const Bemerkungsverzeichnis keine(tmp.filePath("leer"));
    struct Fall {
        const char* was;
        QList<std::pair<const char*, const char*>> faecher;
        const char* kursfeld;
        const char* gezeigt; // the rows the read-back shows
    };
    const Fall faelle[] = {
        {"only the course field's subject known", {{"WIK", "Wirtschaft und Kommunikation"}}, "WIK", "Ku 2, Tec 3, WIK"},
        {"only the row's subject known", {{"TE", "Technik"}}, "WIK", "Ku 2, Tec 3, TE"},
        {"no subject file entry for either", {{"Ku", "Kunst"}}, "WIK", "Ku 2, Tec 3, TE"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const Schuelersicht sicht = sichtVon(tmp.filePath(QString::number(n++)), "VS", f.faecher);
        ASSERT_TRUE(sicht.viertesMitKursfeld());
        const S s = schueler(QStringLiteral("Ku 2Tec3    TE04"), QLatin1String(f.kursfeld));
        const SchuelerAnsicht a = SchuelerAnsichtBilden(s.roh(), {}, keine, "5a", 1, sicht);
        EXPECT_EQ(a.teile.value(zeilen).text, QString::fromUtf8(f.gezeigt));
    }
}

// The coordinator and the teacher both changed the rows, and the coordinator ticked a flag
// beside the fourth row: the teacher's rows hold a code whole on the flag's byte, so his rows
// beside the coordinator's flag cannot stand (no course field takes the code). Choosing the
// coordinator's rows would keep everything as changed; choosing the teacher's would not: the flag
// comes with the rows from the side chosen, and the question says why.
TEST(GeteilteStellen, EineAntwortGenuegtDassSieZusammenKommen)
{
    QTemporaryDir tmp;
    const Schuelersicht sicht = sichtVon(tmp.filePath("gy"), "GY", {{"WIK", "Wirtschaft und Kommunikation"}});
    ASSERT_FALSE(sicht.viertesMitKursfeld());
    const S zentral = schueler(QStringLiteral("Ku 1Tec3E  1 1  "));
    const S lehrer = schueler(QStringLiteral("Ku 2Tec3E  1WIK3"));
    QMap<QString, TeilVergleich> teile;
    teile.insert(zeilen, {true, true, false});
    teile.insert(legasthenie, {true, false, false});

    // The parts decided one by one, the coordinator's answer alone keeps them as changed.
    ASSERT_TRUE(SatzZusammenfuehren(zentral, lehrer, {}, sicht).abweichend.isEmpty());
    ASSERT_FALSE(SatzZusammenfuehren(zentral, lehrer, {zeilen}, sicht).abweichend.isEmpty());

    const Zusammenfuehrung plan = ZusammenfuehrungPlanen(teile, zentral, lehrer, sicht);
    EXPECT_TRUE(plan.strittig.contains(zeilen));
    EXPECT_TRUE(plan.strittig.contains(legasthenie)) << plan.strittig.join(',').toStdString();
    EXPECT_FALSE(plan.seite.contains(legasthenie));
    EXPECT_TRUE(plan.geteiltGrund.contains(QString::fromUtf8("daher kommen sie zusammen von einer Seite")))
        << plan.geteiltGrund.toStdString();
    // Either answer now leaves every shared part as its side has it.
    for (const Seite seite : {Seite::Lehrer, Seite::Zentrale}) {
        Zusammenfuehrung z = plan;
        z.entscheiden(seite);
        EXPECT_TRUE(SatzZusammenfuehren(zentral, lehrer, z.von(Seite::Lehrer), sicht).abweichend.isEmpty());
    }
}

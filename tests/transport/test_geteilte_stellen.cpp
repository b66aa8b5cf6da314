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
#include <functional>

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
        {"only the course field's subject known", {{"WIK", "Wirtschaft und Kommunikation"}}, "WIK", "Ku 2, Tec 3, WIK 4"},
        {"only the row's subject known", {{"TE", "Technik"}}, "WIK", "Ku 2, Tec 3, TE 4"},
        {"no subject file entry for either", {{"Ku", "Kunst"}}, "WIK", "Ku 2, Tec 3, TE 4"},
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

namespace {

// What a side's program does to a pupil: the pupil editor's and the entry window's writes.
using Aenderung = std::function<void(S&, const WpflSchule&)>;

// The fourth row given a subject and grade as the entry window saves it: where the course field
// names the row, the code whole there and its first character in the row beside the flags; else
// the code in the row (one character beside the flags).
Aenderung viertes(const char* code, const char* note)
{
    return [=](S& s, const WpflSchule& schule) {
        QString sechzehn = s.zeugnisdaten(S::Z_NOTEN_WPFL);
        sechzehn.replace(12, 3, WpflViertesSchreiben(sechzehn.mid(12, 3), QLatin1String(code)));
        sechzehn[15] = QLatin1Char(*note);
        s.setZeugnisdaten(S::Z_NOTEN_WPFL, sechzehn);
        if (schule.mitKursfeld())
            s.setText(S::WAHLPFLICHTF4, QLatin1String(code));
    };
}
// Only the fourth row's grade typed.
Aenderung vierteNote(const char* note)
{
    return [=](S& s, const WpflSchule&) {
        QString sechzehn = s.zeugnisdaten(S::Z_NOTEN_WPFL);
        sechzehn[15] = QLatin1Char(*note);
        s.setZeugnisdaten(S::Z_NOTEN_WPFL, sechzehn);
    };
}
// Bytes 47-50 as an older window wrote them, a code whole over the flags' bytes.
Aenderung roh(const char* vier)
{
    return [=](S& s, const WpflSchule&) {
        s.setZeugnisdaten(S::Z_NOTEN_WPFL, s.zeugnisdaten(S::Z_NOTEN_WPFL).left(12) + QLatin1String(vier));
    };
}
// One of the pupil editor's two boxes ticked, which unticks the other (0: neither).
Aenderung kennzeichen(char welches)
{
    return [=](S& s, const WpflSchule& schule) {
        ASSERT_EQ(WpflKennzeichenSetzen(s, S::Z_LEGASTHENIE, welches == 'L', schule), QString());
        ASSERT_EQ(WpflKennzeichenSetzen(s, S::Z_LRS, welches == 'R', schule), QString());
    };
}

// The fourth row and the flags as the pupil's window and card read them: "WTG 3 L".
QString gezeigt(const S& s, const Schuelersicht& sicht)
{
    const WpflViertes v = WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL), sicht.viertesKurs(s));
    const bool l = s.zeugnisdaten(S::Z_LEGASTHENIE) == QLatin1String("1");
    const bool r = s.zeugnisdaten(S::Z_LRS) == QLatin1String("1");
    return v.code + QLatin1Char(' ') + v.note + QLatin1Char(' ') + (l && r ? "LR" : l ? "L" : r ? "R" : "-");
}

} // namespace

// An elective row is one field of the read-back's merge, its subject (the fourth row's code,
// with the course field that completes it at a Mittelschule) and its grade together; the two
// reading flags are one field of three values. Each case starts from the pupil as he went out,
// changes him on the teacher's and the coordinator's side, and plans the merge from the three
// states as the read-back does: changed on one side, that side's field whole, without a
// question; changed on both to different values, one question naming both sides' subject and
// grade (or flag), and the side chosen gives the whole field. The merged record never holds a
// row's grade beside a subject the side it came from did not give it, nor both flags.
TEST(GeteilteStellen, ZeileUndKennzeichenSindJeEinFeld)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("leer"));
    const Bemerkungsverzeichnis keine(tmp.filePath("leer"));
    const QList<std::pair<const char*, const char*>> faecher = {
        {"WTG", "Werken/Textiles Gestalten"}, {"INF", "Informatik"}, {"TE", "Technik"},
        {"WIK", "Wirtschaft und Kommunikation"}, {"F", "Französisch"}, {"E", "Englisch"}};
    QMap<QString, Schuelersicht> sichten;
    for (const char* art : {"VS", "GY"})
        sichten.insert(QLatin1String(art), sichtVon(tmp.filePath(QLatin1String(art)), art, faecher));

    struct Fall {
        const char* art;
        const char* was;
        const char* aus;    // the fourth row as handed out: code and grade, and a flag ("L", "R")
        QList<Aenderung> lehrer, zentrale;
        bool frage;         // one question, naming both values
        Seite antwort;      // the side chosen where asked
        const char* danach; // the merged record's fourth row and flags
        // The rows and flags cannot stand as both sides changed them (a code on a flag's byte):
        // the question names both fields, and they come together from the side chosen.
        bool geteilt = false;
    };
    const QList<Fall> faelle = {
        {"VS", "grade on the laptop, subject centrally: the teacher's", "WTG3", {vierteNote("2")}, {viertes("TE", "3")}, true,
         Seite::Lehrer, "WTG 2 -"},
        {"VS", "grade on the laptop, subject centrally: the centre's", "WTG3", {vierteNote("2")}, {viertes("TE", "3")}, true,
         Seite::Zentrale, "TE 3 -"},
        {"VS", "subject on the laptop, grade centrally: the centre's", "WIK3", {viertes("INF", "3")}, {vierteNote("4")}, true,
         Seite::Zentrale, "WIK 4 -"},
        {"VS", "both change the row: the teacher's", "WTG3", {viertes("INF", "2")}, {viertes("TE", "4")}, true, Seite::Lehrer,
         "INF 2 -"},
        {"VS", "both change the row alike", "WTG3", {viertes("INF", "2")}, {viertes("INF", "2")}, false, Seite::Lehrer,
         "INF 2 -"},
        {"VS", "the row on the laptop only", "WTG3", {viertes("INF", "2")}, {}, false, Seite::Lehrer, "INF 2 -"},
        {"VS", "dyslexia on the laptop, reading weakness centrally: the teacher's", "WTG3", {kennzeichen('L')},
         {kennzeichen('R')}, true, Seite::Lehrer, "WTG 3 L"},
        {"VS", "dyslexia on the laptop, reading weakness centrally: the centre's", "WTG3", {kennzeichen('L')},
         {kennzeichen('R')}, true, Seite::Zentrale, "WTG 3 R"},
        {"VS", "reading weakness on the laptop, the row's grade centrally", "WTG3", {kennzeichen('R')}, {vierteNote("1")},
         false, Seite::Lehrer, "WTG 1 R"},
        {"GY", "grade on the laptop, subject centrally: the centre's", "F  3", {vierteNote("2")}, {viertes("E", "3")}, true,
         Seite::Zentrale, "E 3 -"},
        {"GY", "grade on the laptop, subject centrally: the teacher's", "F  3", {vierteNote("2")}, {viertes("E", "3")}, true,
         Seite::Lehrer, "F 2 -"},
        {"GY", "flags on both sides: the centre's", "F  3", {kennzeichen('R')}, {kennzeichen('L')}, true, Seite::Zentrale,
         "F 3 L"},
        {"GY", "dyslexia taken back on the laptop, reading weakness centrally: the teacher's", "F  3L", {kennzeichen(0)},
         {kennzeichen('R')}, true, Seite::Lehrer, "F 3 -"},
        {"VS", "dyslexia taken back on the laptop, reading weakness centrally: the centre's", "WTG3L", {kennzeichen(0)},
         {kennzeichen('R')}, true, Seite::Zentrale, "WTG 3 R"},
        {"GY", "a code with its grade typed over the flags on the laptop, dyslexia centrally: the centre's", "    ",
         {roh("ETH2")}, {kennzeichen('L')}, true, Seite::Zentrale, "  L", true},
        {"GY", "a code with its grade typed over the flags on the laptop, dyslexia centrally: the teacher's", "    ",
         {roh("ETH2")}, {kennzeichen('L')}, true, Seite::Lehrer, "ETH 2 -", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.art) + ": " + f.was);
        const Schuelersicht& sicht = sichten[QLatin1String(f.art)];
        const WpflSchule schule = sicht.wpflSchule();
        S aus = schueler(QStringLiteral("Ku 2Tec3E  1    "));
        const QByteArray ausgegeben(f.aus);
        viertes(ausgegeben.left(3).trimmed().constData(), ausgegeben.mid(3, 1).constData())(aus, schule);
        if (ausgegeben.size() > 4)
            kennzeichen(ausgegeben.at(4))(aus, schule);
        S lehrer = aus, zentral = aus;
        for (const Aenderung& a : f.lehrer)
            a(lehrer, schule);
        for (const Aenderung& a : f.zentrale)
            a(zentral, schule);
        const SchuelerAnsicht va = SchuelerAnsichtBilden(aus.roh(), {}, keine, "9a", 1, sicht);
        const SchuelerAnsicht vz = SchuelerAnsichtBilden(zentral.roh(), {}, keine, "9a", 1, sicht);
        const SchuelerAnsicht vl = SchuelerAnsichtBilden(lehrer.roh(), {}, keine, "9a", 1, sicht);
        const SchuelerStand stand = SchuelerStandVon(va);
        Zusammenfuehrung plan = ZusammenfuehrungPlanen(TeileVergleichen(vz, vl, &stand), zentral, lehrer, sicht);
        EXPECT_EQ(!plan.strittig.isEmpty(), f.frage) << plan.strittig.join(',').toStdString();
        if (!plan.strittig.isEmpty()) {
            // The question names each side's field whole: the rows with the fourth's grade, or
            // the flags as one choice.
            const TeilNamen namen(sicht);
            QStringList genannt, namenGenannt;
            for (const QString& k : namen.ordnen(plan.strittig)) {
                const QString name = namen.name(k, zentral);
                // The course field completing the code is a box of the pupil editor: named on
                // its own line.
                if (namenGenannt.contains(name) || k == QStringLiteral("F%1").arg(S::WAHLPFLICHTF4))
                    continue;
                namenGenannt << name;
                genannt << name + QStringLiteral(": ") + vz.teile.value(k).text + QStringLiteral(" / ") + vl.teile.value(k).text;
            }
            EXPECT_EQ(genannt.size(), f.geteilt ? 2 : 1) << genannt.join('|').toStdString();
            // (At a Mittelschule the course field names the row's subject: a row from one side
            // and the course field from the other would show another subject, so they come
            // together too, and the question says why.)
            if (f.geteilt)
                EXPECT_FALSE(plan.geteiltGrund.isEmpty());
            const QString frage = genannt.join('|');
            const QString z = gezeigt(zentral, sicht), l = gezeigt(lehrer, sicht);
            if (f.geteilt)
                EXPECT_TRUE(frage.contains(QStringLiteral("Legasthenie/LRS: Legasthenie / keines"))) << frage.toStdString();
            else if (z.section(' ', 0, 1) != l.section(' ', 0, 1))
                EXPECT_TRUE(frage.contains(z.section(' ', 0, 1)) && frage.contains(l.section(' ', 0, 1))) << frage.toStdString();
            else
                EXPECT_TRUE(frage.startsWith(QStringLiteral("Legasthenie/LRS: "))) << frage.toStdString();
            plan.entscheiden(f.antwort);
        }
        const ZusammengefuehrterSatz e = SatzZusammenfuehren(zentral, lehrer, plan.von(Seite::Lehrer), sicht);
        EXPECT_TRUE(e.abweichend.isEmpty()) << e.abweichend.values().join('|').toStdString();
        EXPECT_EQ(gezeigt(e.satz, sicht), QString::fromUtf8(f.danach));
        // Each field as one side has it.
        const QString m = gezeigt(e.satz, sicht);
        EXPECT_TRUE(m.section(' ', 0, 1) == gezeigt(zentral, sicht).section(' ', 0, 1)
                    || m.section(' ', 0, 1) == gezeigt(lehrer, sicht).section(' ', 0, 1));
        EXPECT_TRUE(m.section(' ', 2) == gezeigt(zentral, sicht).section(' ', 2)
                    || m.section(' ', 2) == gezeigt(lehrer, sicht).section(' ', 2));
    }
}

// The read-back asks the subject file about the fourth row's code as the school's windows do:
// codes apart as the file tells them apart, case included. A Mittelschule's file knows "Mu"
// (music) and "Ku"; a row holding "MU" whole beside a course field naming "Ku" is read as "Ku",
// the one subject the file knows, not as two subjects to settle.
TEST(GeteilteStellen, DieFaecherdateiUnterscheidetGrossUndKlein)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("leer"));
    const Bemerkungsverzeichnis keine(tmp.filePath("leer"));
    const Schuelersicht sicht = sichtVon(tmp.filePath("vs"), "VS", {{"Mu", "Musik"}, {"Ku", "Kunst"}});
    const S s = schueler(QStringLiteral("            MU02"), QStringLiteral("Ku "));
    const WpflKurs kurs = sicht.viertesKurs(s);
    EXPECT_TRUE(kurs.kennt(QStringLiteral("Mu")));
    EXPECT_FALSE(kurs.kennt(QStringLiteral("MU")));
    EXPECT_FALSE(kurs.kennt(QStringLiteral("KU")));
    const SchuelerAnsicht a = SchuelerAnsichtBilden(s.roh(), {}, keine, "9a", 1, sicht);
    EXPECT_EQ(a.teile.value(zeilen).text, QStringLiteral("Ku 2"));
    EXPECT_FALSE(WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL), kurs).strittig);
}

// The merged record takes the rows whole from the side they come from: the fourth row's grade
// named alone brings its subject with it, so that no grade stands beside the other side's
// subject whichever of the rows' parts a caller names.
TEST(GeteilteStellen, EineNoteKommtNieOhneIhrFach)
{
    QTemporaryDir tmp;
    const Schuelersicht sicht = sichtVon(tmp.filePath("gy"), "GY", {{"F", "Französisch"}, {"E", "Englisch"}});
    const S zentral = schueler(QStringLiteral("Ku 2Tec3    E003"));
    const S lehrer = schueler(QStringLiteral("Ku 2Tec3    F002"));
    for (const QString& teil : {zeilen, QStringLiteral("Z%1").arg(S::Z_LRS.pos + 1)}) {
        SCOPED_TRACE(teil.toStdString());
        const ZusammengefuehrterSatz e = SatzZusammenfuehren(zentral, lehrer, {teil}, sicht);
        EXPECT_EQ(WpflZeileGelesen(e.satz.zeugnisdaten(S::Z_NOTEN_WPFL), 3), (WpflZeile{"F", "2"}));
    }
}

// The German sub-areas of the earlier cohort's grade 3-4 cards (annual report and transfer
// report, one remark field beside each sub-area's name): the card prints a line for each
// sub-area the pupil's subject table has, under its name, and none for a sub-area the table
// does not have, as the entry window shows no field for it. German as a second language (4RZ)
// has four sub-areas where German (4RD) has five; what the sub-point section names decides,
// not how many there are. The last check of the card passes on either.
#include "FesteZeilenFall.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QFile>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// The list position of the pupil in the class, 0 when he is not there; the class is the
// current one then.
qint16 schuelerIn(VlGlobal& g, const QString& klasse, const QString& name)
{
    for (int kl = 1; kl <= g.KlVerzAnzahl; ++kl) {
        if (g.KlVerzName[size_t(kl)].trimmed() != klasse)
            continue;
        TextListe liste;
        if (!SchuelerInListe(g, kl, liste))
            return 0;
        for (qint16 pos = 1; pos <= g.KlSchuelerAnz; ++pos)
            if (SchuelerLesen(g, pos) && g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed() == name)
                return pos;
    }
    return 0;
}

// Writes remark field `feld` of the pupil at `pos` with the text; an empty text removes it.
void bemerkung(VlGlobal& g, qint16 pos, int feld, const QString& text)
{
    const QString datei = BemerkungsdateiStamm(g, pos) + QString::number(feld) + u(".RTF");
    QFile::remove(datei);
    if (text.isEmpty())
        return;
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi " + text.toLatin1() + "}");
}

// The section of sub-points in the program folder's settings, its German as a second language
// with a fifth sub-area.
void fuenfterTeilbereichDaZ(VlGlobal& g)
{
    QFile f(g.PrgPfad + u("F_Einstellung.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The program's files are in the Windows code page, which holds the umlauts as Latin-1 does.
    QString text = QString::fromLatin1(f.readAll());
    f.close();
    const QString vierter = u("DZ_4=Sprache untersuchen");
    ASSERT_TRUE(text.contains(vierter));
    text.replace(vierter, vierter + u("\nDZ_5=Rechtschreiben"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toLatin1());
}

const QStringList deutsch{u("Deutsch: Sprechen und Zuhören"), u("Lesen"), u("Schreiben"), u("Rechtschreiben"),
                          u("Sprache untersuchen")};
// The demo tables of German as a second language give German ("D") its slot, the name the
// caption prints.
const QStringList daz{u("Deutsch: Hörverstehen und Sprechen"), u("Lesen"), u("Schreiben"), u("Sprache untersuchen")};

TEST(Teilbereiche, EineZeileJeTeilbereichDesFaecherspiegelsUnterSeinemNamen)
{
    velto::testing::DemoUmgebung d(u("Demodaten_VS_2013"));
    ASSERT_TRUE(d.bereit);
    VlGlobal& g = d.g;
    ASSERT_NO_FATAL_FAILURE(vorlagenKopieren(g));
    struct Fall {
        const char* was;
        const char* schueler; // of class 4a
        const char* art;
        const char* fuenftes; // the file of the fifth sub-area's field (7): "" none
        QStringList zeilen;   // the German lines' captions
        bool hinweis;         // the card tells that field 7 is not printed
        bool fuenfDaZ = false; // the settings name a fifth sub-area of German as a second language
    };
    const char* frueher = "Sophie liest gern Geschichten vor.";
    const Fall faelle[] = {
        {"4RZ annual report", "Engel", "J", "", daz, false},
        {"4RZ annual report, the empty mark in field 7", "Engel", "J", " -/-", daz, false},
        {"4RZ annual report, a text in field 7", "Engel", "J", frueher, daz, true},
        {"4RZ transfer report", "Engel", "U", " -/-", daz, false},
        {"4RD annual report", "Christ", "J", "", deutsch, false},
        {"4RD transfer report", "Christ", "U", " -/-", deutsch, false},
        // The settings name a fifth: the table has it, its line is printed.
        {"4RZ with a fifth sub-area named", "Engel", "J", frueher,
         daz + QStringList{u("Rechtschreiben")}, false, true},
    };
    const QString sechstes = u("Sie liest mit Ausdauer.");
    int bild = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.fuenfDaZ)
            ASSERT_NO_FATAL_FAILURE(fuenfterTeilbereichDaZ(g));
        const qint16 pos = schuelerIn(g, u("4a"), u(f.schueler));
        ASSERT_GT(pos, 0);
        g.ZeugnisTeile[1] = u(f.art);
        ASSERT_NO_FATAL_FAILURE(bemerkung(g, pos, 6, sechstes));
        ASSERT_NO_FATAL_FAILURE(bemerkung(g, pos, 7, u(f.fuenftes)));
        const Ergebnis k = rendern(g, pos, true, u("teilbereiche_%1_%2_%3.pdf").arg(u(f.schueler), u(f.art)).arg(++bild));
        ASSERT_EQ(int(k.status), int(render::ZeugnisStatus::Gefuellt)) << k.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_EQ(k.wahl.vorlagenname, u(f.art) == u("U") ? u("Z_VS_U4B.rtf") : u("Z_VS_J3B.rtf"));

        // The German lines, from the first caption that names the subject to mathematics.
        QStringList zeilen;
        bool imFach = false;
        for (const auto& [titel, text] : k.bemerkZeilen) {
            imFach = (imFach || titel.startsWith(u("Deutsch"))) && !titel.startsWith(u("Mathematik"));
            if (imFach)
                zeilen << titel;
            // No line without a name, whatever it holds.
            EXPECT_FALSE(titel.isEmpty()) << "a line without a name holds: " << text.toStdString();
            // Field 6 is the fourth sub-area's, under its own name.
            if (text == sechstes)
                EXPECT_EQ(titel, f.zeilen.value(3)) << "field 6";
        }
        EXPECT_EQ(zeilen, f.zeilen) << zeilen.join(u(" | ")).toStdString();
        // Field 7's text stands on the card only where the table has a fifth sub-area.
        if (u(f.fuenftes) == u(frueher)) {
            bool gedruckt = false;
            for (const auto& [titel, text] : k.bemerkZeilen)
                gedruckt = gedruckt || text == u(frueher);
            EXPECT_EQ(gedruckt, f.zeilen.size() == 5) << "field 7";
        }
        const QString gesagt = u("Die Bemerkung im Feld 7 gehört zu keinem Teilbereich im Fach Deutsch des Fächerspiegels „4RZ“ "
                                 "und wird nicht gedruckt.");
        const QStringList feld7 = k.hinweise.filter(u("Feld 7"));
        EXPECT_EQ(feld7.size(), f.hinweis ? 1 : 0) << k.hinweise.join(u(" | ")).toStdString();
        if (f.hinweis && feld7.size() == 1)
            EXPECT_TRUE(feld7.first().endsWith(gesagt)) << feld7.first().toStdString();
        // The file of a field the card leaves out stays as it was.
        if (*f.fuenftes) {
            QFile datei(BemerkungsdateiStamm(g, pos) + u("7.RTF"));
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            EXPECT_EQ(datei.readAll(), "{\\rtf1\\ansi " + QByteArray(f.fuenftes) + "}");
        }
    }
}

} // namespace

// What word processors write around tables, in a school's template and in a teacher's remark:
// an empty paragraph with space before or after it, a continuous or a next-page section break,
// right before or after a table. The card is laid out and made, and says what the card without
// them says: the same text (white space aside), the same subjects beside the same grades.
#include "FesteZeilenFall.h"
#include "Vorlagenordner.h"

#include "reporttext/Bemerkungsdateien.h"

#include <QDirIterator>
#include <memory>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// What a word processor puts around a table, as RTF.
struct Umgebung {
    const char* was;
    QByteArray davor;  // before every table
    QByteArray danach; // after every table
};

const Umgebung umgebungen[] = {
    {"nichts", "", ""},
    {"leerer Absatz mit Abstand davor", "\\pard\\plain\\sb120 \\par\n", ""},
    {"leerer Absatz mit 2 mm Abstand davor", "\\pard\\plain\\sb113\\fs22 \\par\n", ""},
    {"leerer Absatz mit Abstand danach", "\\pard\\plain\\sa120 \\par\n", "\\pard\\plain\\sa120 \\par\n"},
    {"leerer Absatz nach der Tabelle mit Abstand davor", "", "\\pard\\plain\\sb120 \\par\n"},
    {"fortlaufender Abschnittswechsel", "\\pard\\plain\\sb120\\sect\\sectd\\sbknone\n", "\\sect\\sectd\\sbknone\n"},
    {"Abschnittswechsel auf eine neue Seite", "\\sect\\sectd\n", ""},
    {"Abschnittswechsel auf eine neue Seite nach der Tabelle", "", "\\sect\\sectd\n"},
};

// The RTF with `davor` before each table and `danach` after each (a table: rows from a
// "\trowd" that follows no "\row" to the last "\row" before anything else).
QByteArray umTabellen(const QByteArray& rtf, const QByteArray& davor, const QByteArray& danach)
{
    QList<QByteArray> zeilen = rtf.split('\n');
    QByteArray out;
    bool inTabelle = false;
    for (const QByteArray& z : zeilen) {
        const bool zeile = z.startsWith("\\trowd") || z.startsWith("\\pard\\plain\\intbl") || z.startsWith("\\row");
        if (zeile && !inTabelle)
            out += davor;
        if (!zeile && inTabelle)
            out += danach;
        inTabelle = zeile;
        out += z + '\n';
    }
    out.chop(1);
    return out;
}

// A copy of the built program folder, the template `name` changed by `aendern`.
void programmKopie(const QString& ziel, const QString& name, const std::function<QByteArray(const QByteArray&)>& aendern)
{
    velto::testing::programmordnerKopieren(ziel, [&](const QString& n, const QByteArray& inhalt) {
        return n == name ? aendern(inhalt) : inhalt;
    });
}

// A remark of a teacher as a word processor writes it: a sentence, a table of two cells, a
// sentence.
QByteArray bemerkung(int feld, const Umgebung& um)
{
    const QByteArray n = QByteArray::number(feld);
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard\\plain\\f0\\fs20 Anfang" + n + "\\par\n" + um.davor
           + "\\trowd\\trgaph108\\cellx2000\\cellx4000\n\\pard\\plain\\intbl\\f0\\fs20 Links" + n
           + "\\cell\n\\pard\\plain\\intbl\\f0\\fs20 Rechts" + n + "\\cell\n\\row\n" + um.danach
           + "\\pard\\plain\\f0\\fs20 Ende" + n + "\\par\n}";
}

// The subjects and grades of the card's grade tables, each "subject = grade".
QStringList paare(const Ergebnis& e)
{
    QStringList out;
    for (const auto& [fach, note] : e.paare)
        out << fach + u(" = ") + note;
    return out;
}

// The card's text with its white space made single (an empty paragraph is white space).
QString einfach(const QString& text) { return QString(text).replace(QChar(u'\n'), QChar(u' ')).simplified(); }

struct Karte {
    QString name;
    render::VorlagenEingabe e;
};

// A Gymnasium's, a secondary school's and a primary school's card with remark fields and a page 2.
std::vector<Karte> karten()
{
    std::vector<Karte> out;
    for (const char* name : {"JZGYMNEU.rtf", "Z_RS_J_B.rtf", "Z_GS_J34.rtf"}) {
        for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
            const auto w = render::VorlagenWahl(e);
            if (w && w->vorlagenname == u(name)) {
                out.push_back({u(name), e});
                break;
            }
        }
    }
    return out;
}

// The pupil's case for the card's template, his subjects as the template orders them.
std::unique_ptr<Fall> fallFuer(const Karte& k)
{
    const render::Vorlage& v = *tabelle().finde(k.name);
    const KartenOrdnung o = inKartenOrdnung(v, *render::VorlagenWahl(k.e), k.e);
    return std::make_unique<Fall>(k.e, o.codes, o.namen, QString(), u("Eth"));
}

// The card of the case's pupil with the templates of `programm` and the remark files each of
// `bemerkungen` (none: no remark files).
Ergebnis karte(Fall& fall, const QString& programm, const std::function<QByteArray(int)>& bemerkungen,
              const QString& pdfName = QString())
{
    VlGlobal& g = fall.g;
    g.ZeugnisTeile[8] = u("J");
    g.ZeugnisTeile[14] = u("J");
    const QString stamm = BemerkungsdateiStamm(g, 1);
    QDir().mkpath(QFileInfo(stamm).path());
    for (int i = 0; i < 16; ++i) {
        QFile datei(stamm + QString::number(i) + u(".RTF"));
        if (!bemerkungen) {
            datei.remove();
            continue;
        }
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(bemerkungen(i));
    }
    const QString vorher = g.PrgPfad;
    g.PrgPfad = MitSchraegstrich(programm);
    Ergebnis r = rendern(g, 1, true, pdfName);
    g.PrgPfad = vorher;
    return r;
}

TEST(Tabellenabsaetze, InDerVorlage)
{
    ScriptedDialogsGuard dialoge;
    const std::vector<Karte> alle = karten();
    ASSERT_EQ(alle.size(), 3u);
    for (const Karte& k : alle) {
        SCOPED_TRACE(k.name.toStdString());
        const std::unique_ptr<Fall> f = fallFuer(k);
        ASSERT_TRUE(f->bereit);
        Fall& fall = *f;
        QTemporaryDir ohne;
        ASSERT_NO_FATAL_FAILURE(programmKopie(ohne.path(), QString(), {}));
        const Ergebnis soll = karte(fall, ohne.path(), {});
        ASSERT_EQ(int(soll.status), int(render::ZeugnisStatus::Gefuellt)) << soll.nichtErstellt.join(u(" | ")).toStdString();
        for (const Umgebung& um : umgebungen) {
            SCOPED_TRACE(um.was);
            QTemporaryDir mit;
            ASSERT_NO_FATAL_FAILURE(programmKopie(mit.path(), k.name, [&](const QByteArray& rtf) {
                const QByteArray geaendert = umTabellen(rtf, um.davor, um.danach);
                EXPECT_TRUE(*um.davor == 0 || geaendert.size() > rtf.size() + um.davor.size());
                return geaendert;
            }));
            const Ergebnis ist = karte(fall, mit.path(), {});
            ASSERT_EQ(int(ist.status), int(render::ZeugnisStatus::Gefuellt)) << ist.nichtErstellt.join(u(" | ")).toStdString();
            EXPECT_EQ(einfach(ist.text), einfach(soll.text));
            EXPECT_EQ(paare(ist), paare(soll));
            EXPECT_GE(ist.seiten, soll.seiten);
        }
    }
}

TEST(Tabellenabsaetze, InDerBemerkung)
{
    ScriptedDialogsGuard dialoge;
    const std::vector<Karte> alle = karten();
    ASSERT_EQ(alle.size(), 3u);
    const QString programm = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    for (const Karte& k : alle) {
        SCOPED_TRACE(k.name.toStdString());
        const std::unique_ptr<Fall> f = fallFuer(k);
        ASSERT_TRUE(f->bereit);
        Fall& fall = *f;
        const Ergebnis soll = karte(fall, programm, [](int feld) { return bemerkung(feld, umgebungen[0]); });
        ASSERT_EQ(int(soll.status), int(render::ZeugnisStatus::Gefuellt)) << soll.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_TRUE(soll.text.contains(u("Rechts1"))) << soll.text.toStdString();
        for (const Umgebung& um : umgebungen) {
            SCOPED_TRACE(um.was);
            // VELTO_BILDER=<folder> keeps each card there, to look at.
            const QString pdf = k.name.section(QLatin1Char('.'), 0, 0) + u("_") + QString::number(&um - umgebungen) + u(".pdf");
            const Ergebnis ist = karte(fall, programm, [&](int feld) { return bemerkung(feld, um); }, pdf);
            ASSERT_EQ(int(ist.status), int(render::ZeugnisStatus::Gefuellt)) << ist.nichtErstellt.join(u(" | ")).toStdString();
            EXPECT_EQ(einfach(ist.text), einfach(soll.text));
            EXPECT_EQ(paare(ist), paare(soll));
        }
    }
}

// A remark that ends in its table, at the remark's usual size and at others, with no paragraph
// after the table: the card is made, and says what it says with an empty paragraph closing the
// remark.
TEST(Tabellenabsaetze, BemerkungEndetMitDerTabelle)
{
    ScriptedDialogsGuard dialoge;
    const std::vector<Karte> alle = karten();
    ASSERT_EQ(alle.size(), 3u);
    const QString programm = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    const auto bemerkung = [](int feld, const QByteArray& groesse, bool absatzDanach) {
        const QByteArray n = QByteArray::number(feld);
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard\\plain\\f0" + groesse + " Anfang" + n
               + "\\par\n\\trowd\\trgaph70\\cellx2000\\cellx4000\n\\pard\\plain\\intbl\\f0" + groesse + " Links" + n
               + "\\cell Rechts" + n + "\\cell\\row\n" + (absatzDanach ? "\\pard\\plain\\f0" + groesse + "\\par\n" : QByteArray())
               + "}";
    };
    for (const Karte& k : alle) {
        SCOPED_TRACE(k.name.toStdString());
        const std::unique_ptr<Fall> f = fallFuer(k);
        ASSERT_TRUE(f->bereit);
        Fall& fall = *f;
        for (const QByteArray groesse : {QByteArray("\\fs20"), QByteArray("\\fs24"), QByteArray("\\fs16")}) {
            SCOPED_TRACE(groesse.toStdString());
            const Ergebnis soll = karte(fall, programm, [&](int feld) { return bemerkung(feld, groesse, true); });
            ASSERT_EQ(int(soll.status), int(render::ZeugnisStatus::Gefuellt)) << soll.nichtErstellt.join(u(" | ")).toStdString();
            const Ergebnis ist = karte(fall, programm, [&](int feld) { return bemerkung(feld, groesse, false); });
            ASSERT_EQ(int(ist.status), int(render::ZeugnisStatus::Gefuellt)) << ist.nichtErstellt.join(u(" | ")).toStdString();
            EXPECT_TRUE(ist.text.contains(u("Rechts1")));
            EXPECT_EQ(einfach(ist.text), einfach(soll.text));
            EXPECT_EQ(paare(ist), paare(soll));
        }
    }
}

} // namespace

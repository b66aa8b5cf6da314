// Remarks that bring tables of their own into the card, as a word processor writes them (rows
// with merged cells, a table first or last in the text): on a primary card with remark fields
// and on a special school's card with three remark blocks, a table in the first, a middle or
// the last remark leaves every remark in its own place. The card is read as a reader sees it:
// the template's own table cells and what stands in each, the remark's tables apart; it
// equals the card of the same remarks without their tables but for the tables themselves,
// which stand whole in the cell of the remark that holds them.
#include "FesteZeilenFall.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QTextFrame>
#include <QTextTable>
#include <functional>
#include <memory>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// A table of a remark as RTF, as word processors write one: three columns, two rows; `art` 0
// plain, 1 the first two cells of the second row one wide cell, 2 the first column's two cells
// merged downwards. Its cells read "<name>/<row><column>".
QByteArray tabelleRtf(const QString& name, int art)
{
    const QByteArray n = name.toUtf8();
    const auto zelle = [&](int r, int c) { return n + "/" + QByteArray::number(r) + QByteArray::number(c) + "\\cell "; };
    QByteArray rtf = "\\trowd\\trgaph70" + QByteArray(art == 2 ? "\\clvmgf" : "") + "\\cellx2000\\cellx4000\\cellx6000\n";
    rtf += "\\pard\\plain\\intbl\\f0\\fs20 " + zelle(1, 1) + zelle(1, 2) + zelle(1, 3) + "\\row\n";
    rtf += "\\trowd\\trgaph70" + QByteArray(art == 1 ? "" : art == 2 ? "\\clvmrg\\cellx2000" : "\\cellx2000")
           + "\\cellx4000\\cellx6000\n";
    rtf += "\\pard\\plain\\intbl\\f0\\fs20 " + (art == 2 ? QByteArray("\\cell ") : zelle(2, 1))
           + (art == 1 ? QByteArray() : zelle(2, 2)) + zelle(2, 3) + "\\row\n";
    return rtf;
}

// What the reader sees of those tables, cell by cell in document order (a merged cell once).
QStringList tabellenText(const QString& name, int anzahl)
{
    QStringList aus;
    for (int t = 0; t < anzahl; ++t) {
        const QString n = name + u("T%1").arg(t + 1);
        const int art = anzahl == 1 ? 1 : t;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c)
                if (!(r == 2 && ((art == 1 && c == 2) || (art == 2 && c == 1))))
                    aus << u("%1/%2%3").arg(n).arg(r).arg(c);
    }
    return aus;
}

// A remark of the pupil: a sentence, the tables, a closing sentence, and an empty paragraph
// (which a special school's card takes off). One table stands in the middle of the text; of
// three, the first opens the text and the last closes it.
QByteArray bemerkungRtf(const QString& name, int tabellen)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    const QByteArray anfang = "\\pard\\plain\\f0\\fs20 " + name.toUtf8() + " lernt gern und arbeitet mit.\\par\n";
    const QByteArray ende = "\\pard\\plain\\f0\\fs20 " + name.toUtf8() + " ist hilfsbereit.\\par\n";
    const auto tabelle = [&](int t, int art) { return tabelleRtf(name + u("T%1").arg(t + 1), art); };
    if (tabellen == 0)
        rtf += anfang + ende;
    else if (tabellen == 1)
        rtf += anfang + tabelle(0, 1) + ende;
    else
        rtf += tabelle(0, 0) + anfang + tabelle(1, 1) + ende + tabelle(2, 2);
    return rtf + "\\pard\\plain\\f0\\fs20\\par\n}";
}

// One cell of the template as the reader sees it: its own text, and the texts of the cells of
// the tables standing in it.
struct Zelle {
    QString text;
    QStringList tabellen;
};

// Each cell of a table once (a merged cell where it starts), in document order.
void jedeZelle(QTextTable* t, const std::function<void(const QTextTableCell&)>& je)
{
    for (int r = 0; r < t->rows(); ++r)
        for (int c = 0; c < t->columns(); ++c)
            if (const QTextTableCell z = t->cellAt(r, c); z.row() == r && z.column() == c)
                je(z);
}

// A cell: the text of its own paragraphs, and each cell of the tables in it with its text.
Zelle zelleLesen(const QTextTableCell& z)
{
    Zelle zelle;
    for (QTextFrame::iterator it = z.begin(); !it.atEnd(); ++it) {
        if (auto* innen = qobject_cast<QTextTable*>(it.currentFrame()))
            jedeZelle(innen, [&](const QTextTableCell& c) { zelle.tabellen << zelleLesen(c).text; });
        else if (it.currentBlock().isValid())
            zelle.text += it.currentBlock().text() + u(" ");
    }
    zelle.text = render::Vergleichstext(zelle.text);
    return zelle;
}

// The card's own tables, cell by cell in document order.
QList<Zelle> lesen(const richtext::TextFlow& f)
{
    QList<Zelle> aus;
    for (QTextFrame* rahmen : f.qt()->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(rahmen))
            jedeZelle(t, [&](const QTextTableCell& z) { aus << zelleLesen(z); });
    return aus;
}

// The template for a card kind, and the teacher's remarks in the order the card prints them;
// `berechnet`: the lower remark is computed (electives, promotion), not the teacher's.
struct Karte {
    const char* vorlage;
    QList<int> bemerkungen; // remark indexes, in the card's order
    bool berechnet = false;
};

// A choice that leads to the template: the first grade of a primary school for its own card,
// else one the search over the template table found.
std::optional<render::VorlagenEingabe> eingabeFuer(const QString& vorlage)
{
    const render::VorlagenEingabe erste{u("VS"), u("FORM_"), u("J"), u("1RD"), 1, u("0"), QString(), u("2024/25")};
    if (const auto w = render::VorlagenWahl(erste); w && w->vorlagenname == vorlage)
        return erste;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false))
        if (schluessel.startsWith(vorlage + u(" ")))
            return e;
    return std::nullopt;
}

// A data set of one pupil whose card the template is, his subject file naming also `mehr`
// (codes of elective lessons with a grade in `eigeneZeile`); nullptr when it cannot be made.
std::unique_ptr<Fall> fallFuer(const QString& vorlage, const QMap<QString, QString>& mehr = {},
                               const QSet<QString>& eigeneZeile = {})
{
    const std::optional<render::VorlagenEingabe> e = eingabeFuer(vorlage);
    const render::Vorlage* v = tabelle().finde(vorlage);
    if (!e || !v)
        return nullptr;
    KartenOrdnung o = inKartenOrdnung(*v, *render::VorlagenWahl(*e), *e);
    o.namen.insert(mehr);
    auto fall = std::make_unique<Fall>(*e, o.codes, o.namen, QString(), u("RK"), eigeneZeile);
    if (!fall->bereit)
        return nullptr;
    fall->g.ZeugnisTeile[8] = u("J");
    fall->g.ZeugnisTeile[14] = u("J");
    return fall;
}

struct Gelesen {
    render::ZeugnisStatus status;
    QString meldung;
    QList<Zelle> zellen;
};

Gelesen karteLesen(Fall& fall)
{
    Gelesen aus;
    render::SpeicherDokument dok;
    render::ZeugnisSchritte s;
    QStringList nicht, hinweise;
    s.nichtErstellt = &nicht;
    s.hinweisSammlung = &hinweise;
    s.bemerkungen = render::Bemerkungen;
    s.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
        aus.zellen = lesen(k.dok.dokument().body());
        return true;
    };
    qint16 abbruch = 0;
    aus.status = render::ZeugnisDrucken(fall.g, 2, 1, abbruch, dok, s);
    aus.meldung = nicht.join(u(" | "));
    return aus;
}

TEST(Bemerkungstabellen, JedeBemerkungAnIhremPlatz)
{
    ScriptedDialogsGuard dialoge;
    const Karte karten[] = {
        {"Z_GS_J1.rtf", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"Z_SV_JL7.rtf", {1, 0, 2}},
        {"Z_VSNJ5B.rtf", {1, 0}},
        {"Z_VSNJ5B.rtf", {1}, true},
        {"JZGYMNEU.rtf", {1, 0}},
    };
    for (const Karte& karte : karten) {
        SCOPED_TRACE(karte.vorlage);
        const std::unique_ptr<Fall> f = fallFuer(u(karte.vorlage));
        ASSERT_TRUE(f);
        Fall& fall = *f;
        if (karte.berechnet)
            fall.g.ZeugnisTeile[14] = u("N");
        const QString stamm = BemerkungsdateiStamm(fall.g, 1);
        const auto schreiben = [&](int index, int tabellen) {
            QFile datei(stamm + QString::number(index) + u(".RTF"));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(bemerkungRtf(u("Bem%1").arg(index), tabellen));
        };
        for (const int i : karte.bemerkungen)
            schreiben(i, 0);
        const Gelesen ohne = karteLesen(fall);
        ASSERT_EQ(int(ohne.status), int(render::ZeugnisStatus::Gefuellt)) << ohne.meldung.toStdString();
        // Each remark stands in a cell of its own on the card without tables.
        QMap<int, int> zelleDer;
        for (int z = 0; z < ohne.zellen.size(); ++z) {
            EXPECT_TRUE(ohne.zellen.at(z).tabellen.isEmpty());
            for (const int i : karte.bemerkungen)
                if (ohne.zellen.at(z).text.startsWith(u("Bem%1 lernt").arg(i)))
                    zelleDer.insert(i, z);
        }
        ASSERT_EQ(zelleDer.size(), karte.bemerkungen.size());

        const qsizetype n = karte.bemerkungen.size();
        for (const qsizetype lage : QSet<qsizetype>{0, n / 2, n - 1}) {
            for (const int tabellen : {1, 3}) {
                const int i = karte.bemerkungen.at(lage);
                SCOPED_TRACE(u("Bemerkung %1 mit %2 Tabellen").arg(i).arg(tabellen).toStdString());
                schreiben(i, tabellen);
                const Gelesen mit = karteLesen(fall);
                schreiben(i, 0);
                ASSERT_EQ(int(mit.status), int(render::ZeugnisStatus::Gefuellt)) << mit.meldung.toStdString();
                ASSERT_EQ(mit.zellen.size(), ohne.zellen.size());
                for (int z = 0; z < ohne.zellen.size(); ++z) {
                    EXPECT_EQ(mit.zellen.at(z).text.toStdString(), ohne.zellen.at(z).text.toStdString()) << "Zelle " << z;
                    const QStringList erwartet = z == zelleDer.value(i) ? tabellenText(u("Bem%1").arg(i), tabellen)
                                                                        : QStringList();
                    EXPECT_EQ(mit.zellen.at(z).tabellen.join(u(" | ")).toStdString(), erwartet.join(u(" | ")).toStdString())
                        << "Zelle " << z;
                }
            }
        }
    }
}

} // namespace

// A remark's own table whose cells read like remark places ("B1", "ObereBem", "DritteBem") is
// the remark's text: neither emptied as a place nobody filled nor taken out as a table of the
// other kind of card.
TEST(Bemerkungstabellen, ZellenWiePlaetzeSindText)
{
    ScriptedDialogsGuard dialoge;
    for (const char* vorlage : {"Z_GS_J1.rtf", "Z_SV_JL7.rtf"}) {
        SCOPED_TRACE(vorlage);
        const std::unique_ptr<Fall> f = fallFuer(u(vorlage));
        ASSERT_TRUE(f);
        Fall& fall = *f;
        QFile datei(BemerkungsdateiStamm(fall.g, 1) + u("1.RTF"));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard\\plain\\f0\\fs20 Niveaus:\\par\n"
                    "\\trowd\\trgaph70\\cellx2000\\cellx4000\\cellx6000\n"
                    "\\pard\\plain\\intbl\\f0\\fs20 B1\\cell ObereBem\\cell DritteBem\\cell\\row\n"
                    "\\pard\\plain\\f0\\fs20 Ende.\\par\n}");
        datei.close();
        const Gelesen karte = karteLesen(fall);
        ASSERT_EQ(int(karte.status), int(render::ZeugnisStatus::Gefuellt)) << karte.meldung.toStdString();
        QStringList tabellen;
        for (const Zelle& z : karte.zellen)
            if (z.text.startsWith(u("Niveaus:")))
                tabellen << z.tabellen;
        EXPECT_EQ(tabellen.join(u(" | ")).toStdString(), "B1 | ObereBem | DritteBem");
    }
}

// A remark of 10,000 characters (edited outside the program) in a field that takes 8,001 is
// never printed cut: the card is not made, and the run's list, or alone a message, names the
// pupil, the field and the length.
TEST(Bemerkungstabellen, ZuLangeBemerkungGenannt)
{
    ScriptedDialogsGuard dialoge;
    const std::unique_ptr<Fall> f = fallFuer(u("Z_GS_J1.rtf"));
    ASSERT_TRUE(f);
    Fall& fall = *f;
    {
        QFile datei(BemerkungsdateiStamm(fall.g, 1) + u("3.RTF"));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("{\\rtf1\\ansi " + QByteArray("Satz. ").repeated(1666) + "Ende}");
    }
    const QString erwartet = u("K1 Ott, Jonas: kein Zeugnis – die Bemerkung im Feld 3 („B3“) hat 10000 Zeichen, ihr "
                               "Platz auf dem Zeugnis fasst 8001; sie würde gekürzt gedruckt.");
    const Gelesen imLauf = karteLesen(fall);
    EXPECT_EQ(int(imLauf.status), int(render::ZeugnisStatus::FaecherUnpassend));
    EXPECT_EQ(imLauf.meldung.toStdString(), erwartet.toStdString());
    EXPECT_TRUE(imLauf.zellen.isEmpty()); // nothing handed to the output

    render::SpeicherDokument dok;
    render::ZeugnisSchritte allein;
    allein.bemerkungen = render::Bemerkungen;
    bool ausgegeben = false;
    allein.ausgabe = [&](render::ZeugnisKontext&, qint16&) { return ausgegeben = true; };
    qint16 abbruch = 0;
    dialoge->clear();
    EXPECT_EQ(int(render::ZeugnisDrucken(fall.g, 1, 1, abbruch, dok, allein)), int(render::ZeugnisStatus::FaecherUnpassend));
    EXPECT_EQ(abbruch, 0);
    EXPECT_FALSE(ausgegeben);
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->messages().first().text.toStdString(), erwartet.toStdString());
}

// The sentence of a graded elective that the teacher's lower remark lacks goes after the
// teacher's text, also where a table closes it: after the table, never into its last cell.
TEST(Bemerkungstabellen, WahlfachSatzNachDerTabelle)
{
    ScriptedDialogsGuard dialoge;
    const std::unique_ptr<Fall> f = fallFuer(u("Z_VSNJ5B.rtf"), {{u("Chr"), u("Chor")}}, {u("Chr")});
    ASSERT_TRUE(f);
    Fall& fall = *f;
    fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("Chr"));
    fall.g.ZeugnisTeile[5] = u("2");
    {
        QFile datei(BemerkungsdateiStamm(fall.g, 1) + u("0.RTF"));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard\\plain\\f0\\fs20 Er singt gern.\\par\n"
                    "\\trowd\\trgaph70\\cellx2000\\cellx4000\n\\pard\\plain\\intbl\\f0\\fs20 Lied\\cell Note\\cell\\row\n\\pard\\plain\\f0\\fs20\\par\n}");
    }
    const Gelesen karte = karteLesen(fall);
    ASSERT_EQ(int(karte.status), int(render::ZeugnisStatus::Gefuellt)) << karte.meldung.toStdString();
    int gefunden = 0;
    for (const Zelle& z : karte.zellen) {
        if (!z.text.startsWith(u("Er singt gern.")))
            continue;
        ++gefunden;
        EXPECT_EQ(z.text.toStdString(), "Er singt gern. Wahlunterricht Chor : Note gut.");
        EXPECT_EQ(z.tabellen.join(u(" | ")).toStdString(), "Lied | Note");
    }
    EXPECT_EQ(gefunden, 1);
}

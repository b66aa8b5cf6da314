// A school's official form lays its grade lines out as it likes: every built template with an
// empty spacer column before each grade column of its grade tables (so that a subject's grade no
// longer stands in the cell beside it) makes the same card as the shipped template, for every
// template the choice reaches, and the template check passes it. A template whose grade cannot
// be paired with its subject is refused by the check and when a card is loaded, naming it.
#include "FesteZeilenFall.h"

#include "platform/richtext/DocumentFiles.h"
#include "render/Kartenpruefung.h"
#include "render/VorlagenPruefung.h"
#include "render/ZeugnisAusgabe.h"

#include <QDirIterator>
#include <QTextTable>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// Whether a mark name is a grade mark ("Note3", "N2").
bool notenMarke(const QString& name)
{
    static const QRegularExpression re(u("^(Note\\d+|N[1-8])$"));
    return re.match(name).hasMatch();
}

// The program folder copied (without its demo sets), each template rebuilt by `umbau` (false:
// left as it is); `umgebaut` counts the templates changed, `bereit` whether all went well.
struct Programmordner {
    QTemporaryDir dir;
    QString pfad;
    int umgebaut = 0;
    bool bereit = false;

    explicit Programmordner(const std::function<bool(richtext::Document&, const QString& name)>& umbau)
    {
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        pfad = dir.path() + u("/");
        for (QDirIterator it(quelle, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString datei = it.next();
            const QString rel = datei.mid(quelle.size());
            if (rel.startsWith(u("Demodaten")))
                continue;
            QDir().mkpath(QFileInfo(pfad + rel).path());
            if (!QFile::copy(datei, pfad + rel))
                return;
            if (!rel.startsWith(u("Zeugnisse/")) || !rel.endsWith(u(".rtf")))
                continue;
            richtext::Document d;
            if (!DateiLaden(d, pfad + rel, richtext::FormatRtf, -1, richtext::PageGeometry::Stored))
                return;
            if (!umbau(d, QFileInfo(rel).fileName()))
                continue;
            ++umgebaut;
            if (!DateiSpeichern(d, pfad + rel))
                return;
        }
        bereit = true;
    }
};

// An empty spacer column before every column of the template that holds a grade mark.
bool abstandsspalten(richtext::Document& d, const QString&)
{
    richtext::TextFlow& f = d.body();
    QMap<int, QSet<int>> spalten; // table -> columns that hold a grade mark
    for (const richtext::TextFlow::FieldSpan& s : f.fields())
        if (notenMarke(f.FeldText(s.id)) && f.tableAt(s.start) != 0)
            spalten[f.tableAt(s.start)].insert(f.columnAt(s.start));
    for (auto it = spalten.cbegin(); it != spalten.cend(); ++it) {
        QList<int> c(it.value().cbegin(), it.value().cend());
        std::sort(c.begin(), c.end(), std::greater<int>());
        QTextTable* t = f.table(it.key());
        for (const int spalte : c)
            t->insertColumns(spalte - 1, 1);
    }
    return !spalten.isEmpty();
}

// A card's text with white space made single and the table frames' markers out: empty spacer
// cells add nothing a reader sees.
QString lesbar(QString text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (text.at(i).unicode() >= 0xFDD0 && text.at(i).unicode() <= 0xFDEF)
            text.remove(i, 1);
    return text.simplified();
}

TEST(Notenplaetze, AbstandsspaltenGebenDieGleichenKarten)
{
    ScriptedDialogsGuard dialoge;
    Programmordner abstand(abstandsspalten);
    ASSERT_TRUE(abstand.bereit);
    ASSERT_GT(abstand.umgebaut, 20);
    // The template check pairs every grade across the spacer.
    const auto einst = render::Einstellungen::lade(abstand.pfad + u("F_Einstellung.txt"));
    ASSERT_TRUE(einst);
    QSet<QString> vorlagen;
    int karten = 0;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        if (vorlagen.contains(w->vorlagenname))
            continue;
        vorlagen.insert(w->vorlagenname);
        SCOPED_TRACE(schluessel.toStdString());
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        const QStringList fehler =
            render::pruefeVorlagenDatei(abstand.pfad + u("Zeugnisse/") + v.datei, v, tabelle(), *einst);
        for (const QString& f : fehler)
            EXPECT_FALSE(f.startsWith(u("Notenplatz"))) << f.toStdString();
        const KartenOrdnung o = inKartenOrdnung(v, *w, e);
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        const QString geliefert = fall.g.PrgPfad;
        const Ergebnis a = rendern(fall.g, 1, true);
        ASSERT_TRUE(fall.neuerFall(QString()));
        fall.g.PrgPfad = abstand.pfad;
        const Ergebnis b = rendern(fall.g, 1, true);
        // VELTO_BILDER=<folder> keeps each card with spacer columns there as a PDF, to look at.
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
            render::ZeugnisJob(fall.g, 2, 1);
            QFile::copy(render::PdfDatei(fall.g, e.art, 1), bilder + u("/") + QFileInfo(v.datei).baseName() + u(".pdf"));
        }
        fall.g.PrgPfad = geliefert;
        EXPECT_EQ(int(a.status), int(render::ZeugnisStatus::Gefuellt)) << a.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_EQ(int(b.status), int(a.status)) << b.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_EQ(lesbar(b.text), lesbar(a.text));
        karten += a.status == render::ZeugnisStatus::Gefuellt ? 1 : 0;
    }
    EXPECT_GT(karten, 30);
}

// The Gymnasium's annual card with its German line renamed: the check names the grade mark
// whose subject is not in its row, and a card with that template is not made (the load says so,
// the run stops as for a template that cannot be read).
TEST(Notenplaetze, UnpaarbareVorlageWirdAbgewiesen)
{
    ScriptedDialogsGuard dialoge;
    const QString datei = u("JZGYMNEU.rtf");
    Programmordner ordner([&](richtext::Document& d, const QString& name) {
        if (name != datei)
            return false;
        richtext::TextFlow& f = d.body();
        const int pos = f.find(u("Deutsch"), 0, false);
        return pos >= 0 && f.replaceRange(pos, 7, u("Sprache")) >= 0;
    });
    ASSERT_TRUE(ordner.bereit);
    ASSERT_EQ(ordner.umgebaut, 1);
    const QString fehler = u("Notenplatz «Note2»: „Deutsch“ steht nicht in seiner Zeile");
    const auto einst = render::Einstellungen::lade(ordner.pfad + u("F_Einstellung.txt"));
    ASSERT_TRUE(einst);
    const render::Vorlage& v = *tabelle().finde(datei);
    EXPECT_TRUE(render::pruefeVorlagenDatei(ordner.pfad + u("Zeugnisse/") + datei, v, tabelle(), *einst).contains(fehler));

    const render::VorlagenEingabe e{u("GY"), u("GYNJ_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    ASSERT_TRUE(w && w->vorlagenname == datei);
    const KartenOrdnung o = inKartenOrdnung(v, *w, e);
    auto& fall = geteilterFall(e, o.codes, o.namen);
    ASSERT_TRUE(fall.bereit);
    const QString geliefert = fall.g.PrgPfad;
    fall.g.PrgPfad = ordner.pfad;
    dialoge->clear();
    const Ergebnis r = rendern(fall.g, 1, true);
    fall.g.PrgPfad = geliefert;
    EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::Abgebrochen));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages().first().text.contains(fehler)) << dialoge->messages().first().text.toStdString();
}

} // namespace

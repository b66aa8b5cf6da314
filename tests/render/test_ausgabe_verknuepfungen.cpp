// Links planted where the program puts its outputs (a shared data folder, the file a list is
// saved to): at a card's name, at the class's documents folder, at the list of cards not made,
// at a list's PDF file, each leading out of the folder or to nothing. Nothing outside changes
// (every file there keeps its SHA-256, nothing is made there), and every refusal names the link.
#include "GuiUmgebung.h"
#include "Klasse8b.h"
#include "common/Prozessausgabe.h"
#include "editor/TxWordLogik.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/QtLinePrinter.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/Zeilenausgabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <gtest/gtest.h>

using namespace velto;
using velto::testing::Klasse8b;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

QString gesagt(ScriptedDialogsGuard& d)
{
    QStringList t;
    for (const MessageRequest& m : d->messages())
        t << m.text;
    return t.join(u("\n"));
}

// A list's PDF file in place of the missing printer, through the line output as a list job
// runs it: the file asked for, a line printed, the job ended. `waehrend` runs after the line.
// Whether the file was taken for the job.
bool listenPdf(VlGlobal& g, ScriptedDialogsGuard& dialoge, const QString& pdf, const std::function<void()>& waehrend = {})
{
    QtLinePrinter keiner(QtLinePrinter::Device::None);
    setPrinter(&keiner);
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    dialoge->answerFile(pdf);
    const bool genommen = PdfStattDrucker(g, u("Notendurchschnitte"), false);
    if (genommen) {
        QString zeile = u("Abel Kim").leftJustified(ListenZeilenBreite);
        ListenZeileAusgeben(g, zeile);
        if (waehrend)
            waehrend();
    }
    AusgabeAbschliessen(g);
    setPrinter(nullptr);
    return genommen;
}

} // namespace

TEST(AusgabeVerknuepfungen, NichtsAusserhalbAendertSichUndJedeVerknuepfungWirdGenannt)
{
    struct Fall {
        const char* was;
        const char* link;    // below the data folder, or "eigen/..." for the user's own folder
        const char* ziel;    // below the outside folder
        enum { Lauf, Liste, ListeWaehrend, Vorschlag } wie;
        const char* gesagt;  // what names the link: "Die Datei", "Der Ordner", or his refusal
    };
    const Fall faelle[] = {
        {"Zeugnis nach außen", "Zeugnisdokument_8b/J_8b_2_Abel.pdf", "opfer.pdf", Fall::Lauf, "kein Zeugnis – die Datei"},
        {"Zeugnis ins Leere", "Zeugnisdokument_8b/J_8b_2_Abel.pdf", "neu.pdf", Fall::Lauf, "kein Zeugnis – die Datei"},
        {"Dokumentordner nach außen", "Zeugnisdokument_8b", "ordner", Fall::Lauf, "Der Ordner"},
        {"Dokumentordner ins Leere", "Zeugnisdokument_8b", "neuer_ordner", Fall::Lauf, "Der Ordner"},
        {"Dokumentordner der Vorschau", "Zeugnisdokument_8b", "ordner", Fall::Vorschlag, "Der Ordner"},
        {"Liste nicht erstellter nach außen", "Zeugnisdokument_nicht_erstellt.txt", "liste.txt", Fall::Lauf, "Die Datei"},
        {"Liste nicht erstellter ins Leere", "Zeugnisdokument_nicht_erstellt.txt", "neu.txt", Fall::Lauf, "Die Datei"},
        {"Listen-PDF nach außen", "eigen/Notendurchschnitte.pdf", "opfer.pdf", Fall::Liste, "Die Datei"},
        {"Listen-PDF ins Leere", "eigen/Notendurchschnitte.pdf", "neu.pdf", Fall::Liste, "Die Datei"},
        {"Listen-PDF, gelegt während die Liste druckt", "eigen/Notendurchschnitte.pdf", "opfer.pdf", Fall::ListeWaehrend,
         "Die Datei"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ScriptedDialogsGuard dialoge;
        RecordingPrinterGuard drucker;
        Klasse8b k;
        // Brandt is refused (no template fits), so that the list of cards not made is written
        // and his older card would be looked for; he comes first, before any card is written.
        ASSERT_TRUE(k.bauen({{"Brandt", "E", "000"}, {"Abel"}, {"Cramer"}}));
        const QString aussen = k.dir.path() + u("/aussen/");
        ASSERT_TRUE(test::DateiSchreiben(aussen + u("opfer.pdf"), "nicht anfassen"));
        ASSERT_TRUE(test::DateiSchreiben(aussen + u("liste.txt"), "Liste von anderswo"));
        ASSERT_TRUE(test::DateiSchreiben(aussen + u("ordner/E_8b_1_Brandt.pdf"), "Brandts Zeugnis von anderswo"));
        ASSERT_TRUE(test::DateiSchreiben(aussen + u("ordner/J_8b_2_Abel.pdf"), "Abels Zeugnis von anderswo"));
        const QStringList vorher = velto::testing::stand(aussen);
        const QString link = (QString::fromLatin1(f.link).startsWith(u("eigen/")) ? k.dir.path() + u("/") : k.daten)
                             + u(f.link);
        const QString ziel = aussen + u(f.ziel);
        QDir().mkpath(QFileInfo(link).absolutePath());
        ASSERT_TRUE(QFile::link(ziel, link));

        QString genannt;
        switch (f.wie) {
        case Fall::Lauf: {
            const LaufEnde ende = k.lauf();
            genannt = gesagt(dialoge) + u("\n") + k.nichtErstellt();
            // A folder in the way stops the run, a card's place refuses that card alone.
            EXPECT_EQ(int(ende), int(u(f.gesagt) == u("Der Ordner") ? LaufEnde::Fehler : LaufEnde::Fertig)) << genannt.toStdString();
            if (u(f.link).endsWith(u("Abel.pdf")))
                // The card's place is his alone: the run goes on.
                EXPECT_TRUE(QFileInfo::exists(k.ordner() + u("J_8b_3_Cramer.pdf")));
            break;
        }
        case Fall::Vorschlag: {
            TextListe liste;
            ASSERT_TRUE(SchuelerInListe(*k.g, 1, liste));
            ASSERT_TRUE(SchuelerLesen(*k.g, 2));
            k.g->AktKlasse.setText(KlassenSatz::K_NAME, u("8b"));
            EXPECT_FALSE(DokumentVorschlag(*k.g, 2).has_value());
            genannt = gesagt(dialoge);
            break;
        }
        case Fall::Liste:
        case Fall::ListeWaehrend: {
            // The user's own folder, the file chosen in the save dialog.
            QFile::remove(link);
            const auto legen = [&] { ASSERT_TRUE(QFile::link(ziel, link)); };
            if (f.wie == Fall::Liste)
                legen();
            // A link there already refuses the file before the list begins.
            EXPECT_EQ(listenPdf(*k.g, dialoge, link, f.wie == Fall::ListeWaehrend ? std::function<void()>(legen) : nullptr),
                      f.wie == Fall::ListeWaehrend);
            genannt = gesagt(dialoge);
            EXPECT_FALSE(genannt.contains(u("die Ausgabe steht in der PDF-Datei"))) << genannt.toStdString();
            break;
        }
        }
        EXPECT_EQ(velto::testing::stand(aussen), vorher);
        // The link is still the link, and named with where it leads.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(genannt.contains(u(f.gesagt) + u(" ") + QDir::toNativeSeparators(link)))
            << genannt.toStdString();
        EXPECT_TRUE(genannt.contains(u("Verknüpfung auf ") + QDir::toNativeSeparators(ziel))) << genannt.toStdString();
    }
}

// The files of the program folder (its key file, masks, field help, card templates and their
// table, the card settings, the network list, the print settings' master copy) are read as a
// data folder's files are, once the start has named the program folder: a link out of the
// file's folder is refused naming the file, where it leads and the way out, and nothing of the
// file it leads to is taken; a link that stays in the folder is followed; a chain of links, a
// named pipe and a folder at the name are refused and named, never waited on.
#include "GuiUmgebung.h"
#include "common/Prozessausgabe.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Programmordner.h"
#include "records/Maske.h"
#include "records/dienste/Zeiger.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisDokument.h"
#include "render/ZeugnisDrucken.h"
#include "shell/Start.h"
#include "transport/Klassenauszug.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString geliefert(const QString& name)
{
    return QDir::cleanPath(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + u("/") + name;
}

// What a reader made of the file: whether it took it, what it took (compared with the plain
// file's), and what it said (its boxes and the reason it gives back).
struct Gelesen {
    bool ok = false;
    QString was;
    QString gesagt;
};

struct Art {
    const char* name;      // below the program folder
    bool nenntGrund;       // a refusal is said (a missing network list is no fault: silent)
    std::function<void(VlGlobal&)> vorher; // what the program has read before (the key index)
    std::function<Gelesen(VlGlobal&)> lies;
};

} // namespace

TEST(ProgrammordnerVerknuepfungen, JedeDateiDesProgrammordnersWirdWieEineDesDatenordnersGelesen)
{
    const Art arten[] = {
        {"MASKE", true, {},
         [](VlGlobal& g) {
             const bool ok = LadeMaske(g, u("MASKSCHU"));
             return Gelesen{ok, QString::number(g.MaskenFelder.size()), {}};
         }},
        {"HMSK.dat", true, {},
         [](VlGlobal& g) {
             const HilfeText h = HilfeTextLesen(g, u("HSCHU.DAT"), 1);
             return Gelesen{h.dateiGeoeffnet && h.abschnittGefunden, h.text, {}};
         }},
        {"SCHL.DAT", true, [](VlGlobal& g) { ASSERT_TRUE(LadePntSCHL(g)); },
         [](VlGlobal& g) {
             QString text = u("001");
             const int pos = SucheSCHL(g, text);
             return Gelesen{pos >= 1, QString::number(pos) + text, {}};
         }},
        {"Zeugnisse/Z_GS_J1.rtf", true, {},
         [](VlGlobal& g) {
             render::SpeicherDokument d;
             const richtext::Result r = d.ladeVorlage(g.PrgPfad + u("Zeugnisse/Z_GS_J1.rtf"), u("Vorlage"));
             return Gelesen{bool(r), r ? d.dokument().body().text() : QString(), r.error};
         }},
        // Looked at before a card or a list loads its template.
        {"Zeugnisse/BemerkForm.rtf", true, {},
         [](VlGlobal& g) {
             const QString pfad = g.PrgPfad + u("Zeugnisse/BemerkForm.rtf");
             const QString fehlt = render::VorlageFehltGrund(pfad);
             return Gelesen{fehlt.isEmpty(), {}, fehlt.isEmpty() ? QString() : u("Zeugnisvorlage: ") + pfad + fehlt};
         }},
        {"Zeugnisse/Vorlagen.txt", true, {},
         [](VlGlobal& g) {
             QString grund;
             const render::VorlagenTabelle* t = render::ProgrammVorlagenTabelle(g.PrgPfad, &grund);
             // Named by its reason, as the check of the program's files names it.
             return Gelesen{t != nullptr, t ? QString::number(t->vorlagen.size()) : QString(),
                            t ? QString() : NichtGenommenZeile(render::ProgrammVorlagenTabellenPfad(g.PrgPfad), grund)};
         }},
        {"F_Einstellung.txt", true, {},
         [](VlGlobal& g) {
             QString grund;
             const auto e = render::Einstellungen::lade(g.PrgPfad + u("F_Einstellung.txt"), nullptr, &grund);
             return Gelesen{e.has_value(), e ? QString::number(e->abschnitt(u("ZeugnGJ3")).has_value()) : QString(),
                            e ? QString() : NichtGenommenZeile(g.PrgPfad + u("F_Einstellung.txt"), grund)};
         }},
        {"TcNetzSB.TXT", false, {},
         [](VlGlobal& g) {
             bool vorhanden = false;
             const QStringList liste = NetzOrdnerLaden(g, &vorhanden);
             return Gelesen{vorhanden, liste.join(u(",")), {}};
         }},
        {"PCLASS", true, {},
         [](VlGlobal& g) {
             QFile::remove(g.DatPfad + u("PCLASS"));
             PclassUebernehmen(g);
             const QByteArray kopie = lesen(g.DatPfad + u("PCLASS"));
             return Gelesen{!kopie.isEmpty(), QString::fromLatin1(kopie.toHex()), {}};
         }},
    };
    enum Fall { LinkHinaus, LinkInnen, Kette, Pipe, Ordner, OrdnerLinkHinaus };
    const struct {
        Fall fall;
        const char* was;
        const char* gesagt; // what the refusal says of it; nullptr: read as the file itself
    } faelle[] = {
        {LinkHinaus, "a link out of the folder", "Verknüpfung auf "},
        {LinkInnen, "a link in the folder", nullptr},
        {Kette, "a chain of links in the folder", "die weiter auf eine Verknüpfung führt"},
        {Pipe, "a named pipe", "keine gewöhnliche Datei, sondern eine benannte Pipe"},
        {Ordner, "a folder", "keine gewöhnliche Datei, sondern ein Ordner"},
        // The file's folder below the program folder is a link to another account's folder that
        // holds the file whole: not passed, named with where it leads.
        {OrdnerLinkHinaus, "a folder on the way that is a link out", "wird nicht verwendet: an seiner Stelle liegt eine Verknüpfung auf "},
    };
    for (const Art& art : arten) {
        SCOPED_TRACE(art.name);
        const QString name = u(art.name);
        const QByteArray echt = name == u("TcNetzSB.TXT") ? QByteArray("/srv/klassen/5a\r\n") : lesen(geliefert(name));
        ASSERT_FALSE(echt.isEmpty());
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.was);
            if (f.fall == OrdnerLinkHinaus && !name.contains(u'/'))
                continue;
            QTemporaryDir tmp;
            ASSERT_TRUE(tmp.isValid());
            const QString basis = QFileInfo(tmp.path()).canonicalFilePath();
            const QString prg = basis + u("/prg/");
            const QString pfad = prg + name;
            ASSERT_TRUE(QDir().mkpath(basis + u("/daten")));
            ASSERT_TRUE(test::DateiSchreiben(pfad, echt));
            if (name == u("SCHL.DAT"))
                ASSERT_TRUE(test::DateiSchreiben(prg + u("SCHL.PNT"), lesen(geliefert(u("SCHL.PNT")))));
            // As the start names it.
            ProgrammordnerEintragen(prg);
            VlGlobal g;
            g.PrgPfad = prg;
            g.BasisPfad = prg;
            g.DatPfad = basis + u("/daten/");
            ScriptedDialogsGuard dialoge;
            if (art.vorher)
                ASSERT_NO_FATAL_FAILURE(art.vorher(g));
            // The file itself, for what a reader takes of it.
            const Gelesen soll = art.lies(g);
            ASSERT_TRUE(soll.ok) << soll.gesagt.toStdString();
            ASSERT_TRUE(dialoge->messages().isEmpty()) << dialoge->messages().first().text.toStdString();

            // The other file holds what the file held: taken through the link, the reader
            // would find it whole.
            const QString fremd = basis + u("/fremd/") + QFileInfo(name).fileName();
            ASSERT_TRUE(test::DateiSchreiben(fremd, echt));
            ::chmod(QFile::encodeName(fremd).constData(), 0600);
            const QString hier = QFileInfo(name).fileName();
            ASSERT_TRUE(QFile::remove(pfad));
            switch (f.fall) {
            case LinkHinaus: ASSERT_TRUE(QFile::link(fremd, pfad)); break;
            case LinkInnen:
                ASSERT_TRUE(test::DateiSchreiben(pfad + u(".echt"), echt));
                ASSERT_EQ(::symlink(QFile::encodeName(hier + u(".echt")).constData(), QFile::encodeName(pfad).constData()), 0);
                break;
            case Kette:
                ASSERT_TRUE(test::DateiSchreiben(pfad + u(".echt"), echt));
                ASSERT_EQ(::symlink(QFile::encodeName(hier + u(".echt")).constData(), QFile::encodeName(pfad + u(".a")).constData()), 0);
                ASSERT_EQ(::symlink(QFile::encodeName(hier + u(".a")).constData(), QFile::encodeName(pfad).constData()), 0);
                break;
            case Pipe: ASSERT_EQ(::mkfifo(QFile::encodeName(pfad).constData(), 0644), 0); break;
            case Ordner: ASSERT_TRUE(QDir().mkdir(pfad)); break;
            case OrdnerLinkHinaus:
                ASSERT_TRUE(QDir(QFileInfo(pfad).absolutePath()).removeRecursively());
                ASSERT_TRUE(QFile::link(QFileInfo(fremd).absolutePath(), QFileInfo(pfad).absolutePath()));
                break;
            }
            dialoge->clear();
            const Gelesen ist = art.lies(g);
            QStringList texte;
            for (const MessageRequest& m : dialoge->messages())
                texte << m.text;
            const QString gesagt = (texte << ist.gesagt).join(u(" | "));
            if (!f.gesagt) {
                EXPECT_TRUE(ist.ok) << gesagt.toStdString();
                EXPECT_EQ(ist.was, soll.was);
                EXPECT_TRUE(dialoge->messages().isEmpty()) << gesagt.toStdString();
                continue;
            }
            EXPECT_FALSE(ist.ok && ist.was == soll.was) << gesagt.toStdString();
            if (!art.nenntGrund)
                continue;
            EXPECT_TRUE(gesagt.contains(u(f.gesagt))) << gesagt.toStdString();
            if (f.fall == OrdnerLinkHinaus) {
                // The folder in the way, and where its link leads.
                EXPECT_TRUE(gesagt.contains(u("Der Ordner ") + QFileInfo(pfad).absolutePath())) << gesagt.toStdString();
                EXPECT_TRUE(gesagt.contains(u("Verknüpfung auf ") + QFileInfo(fremd).absolutePath())) << gesagt.toStdString();
                continue;
            }
            EXPECT_TRUE(gesagt.contains(hier, Qt::CaseInsensitive)) << gesagt.toStdString();
            if (f.fall == LinkHinaus) {
                EXPECT_TRUE(gesagt.contains(u("Verknüpfung auf ") + fremd)) << gesagt.toStdString();
                // The way out, which no box of these files names itself.
                EXPECT_TRUE(gesagt.contains(u("bitte ersetzen Sie die Verknüpfung durch die Datei selbst")))
                    << gesagt.toStdString();
            }
        }
    }
}

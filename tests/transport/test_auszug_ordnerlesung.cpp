// The coordinator's class export on a large school's data folder reads the folder once, however
// many files the class takes and the folder holds, and compiles no pattern again once the
// program has compiled its constant ones. Counted as the process asks the system and the
// pattern compiler.
#include "entry/DemoUmgebung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/volumes/Volumes.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoDatensatz.h"
#include "records/VlGlobal.h"
#include "reporttext/Bemerkungsdateien.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>

using namespace velto;

// Every regular expression the process compiles passes here on its way to the pattern library.
namespace {
std::atomic<long> muster{0};
}

extern "C" void* pcre2_compile_16(const std::uint16_t* pattern, std::size_t laenge, std::uint32_t optionen, int* fehler,
                                  std::size_t* fehlerStelle, void* kontext)
{
    using Echt = void* (*)(const std::uint16_t*, std::size_t, std::uint32_t, int*, std::size_t*, void*);
    static const auto echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "pcre2_compile_16"));
    ++muster;
    return echt(pattern, laenge, optionen, fehler, fehlerStelle, kontext);
}

namespace {

int eintraege(const QString& archiv)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
    if (!za)
        return -1;
    const int n = int(zip_get_num_entries(za, 0));
    zip_discard(za);
    return n;
}

} // namespace

TEST(AuszugOrdnerlesung, EinAuszugLiestDenDatenordnerEinmalUndUebersetztKeinMusterNeu)
{
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    ScriptedVolumesGuard medien;
    const QString stick = d.tmp.filePath("stick/");
    QDir().mkpath(stick);
    medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
    // The remark files of a school's other classes.
    for (int i = 0; i < 2000; ++i) {
        QFile f(d.g.DatPfad + BemerkungsdateiName(QStringLiteral("J"), QStringLiteral("K%1").arg(i / 330), i / 11 % 30 + 1,
                                                  QStringLiteral("Anders"), i % 11));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 x}");
    }
    velto::testing::ordnerZaehlen(d.g.DatPfad);

    // The program's constant patterns are compiled at their first use.
    EXPECT_FALSE(IstMehrplatzDatei(QStringLiteral("DZSN.DAT")));
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const QString archiv = stick + QStringLiteral("Klasse%1.zip").arg(runde);
        const velto::testing::Aufrufe vorher = velto::testing::aufrufe();
        const long musterVorher = muster;
        ASSERT_TRUE(KlasseAusgeben(d.g, 1, archiv, {})) << d.dialoge->lastMessage().text.toStdString();
        // Once for the class, and once when the export records itself in the data folder: the
        // write lock looks at the folder as it is then (waiters, journals left over), and its
        // look serves the rest of the export; on a local disk a watched reading answers both.
        // Never once per file.
        EXPECT_LE((velto::testing::aufrufe() - vorher).listungen, 2);
        EXPECT_EQ(muster - musterVorher, 0);
        // The class went out, with its pupils' remark files and none of the others.
        EXPECT_GT(eintraege(archiv), 10);
        EXPECT_LT(eintraege(archiv), 1000);
        d.dialoge->clear();
    }
}

// A class export finds its class's files (its remark files by a kind and the class's part, the
// master files by their names) without looking at every name of the data folder: with the
// reading a watch keeps, an export looks at as many names beside 20,000 remark files of other
// classes as beside none, and takes the same files.
TEST(AuszugOrdnerlesung, EinAuszugSiehtNurDieNamenSeinerKlasse)
{
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    ScriptedVolumesGuard medien;
    const QString stick = d.tmp.filePath("stick/");
    QDir().mkpath(stick);
    medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
    int runde = 0;
    // An export after one before it (the folder's reading made): the names it looked at, and
    // the entries of its archive.
    const auto ausgeben = [&] {
        const QString vorab = stick + QStringLiteral("Vorab%1.zip").arg(++runde);
        EXPECT_TRUE(KlasseAusgeben(d.g, 1, vorab, {})) << d.dialoge->lastMessage().text.toStdString();
        const QString archiv = stick + QStringLiteral("Klasse%1.zip").arg(runde);
        const quint64 vorher = OrdnerNamenBesucht();
        EXPECT_TRUE(KlasseAusgeben(d.g, 1, archiv, {})) << d.dialoge->lastMessage().text.toStdString();
        d.dialoge->clear();
        return std::pair<quint64, int>(OrdnerNamenBesucht() - vorher, eintraege(archiv));
    };
    const auto [ohneAndere, eintraegeOhne] = ausgeben();
    for (int i = 0; i < 20000; ++i) {
        QFile f(d.g.DatPfad + BemerkungsdateiName(QStringLiteral("J"), QStringLiteral("K%1").arg(i / 330), i / 11 % 30 + 1,
                                                  QStringLiteral("Anders"), i % 11));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 x}");
    }
    const auto [mitAnderen, eintraegeMit] = ausgeben();
    std::printf("names looked at by a class export: %llu beside no other file, %llu beside 20,000\n",
                (unsigned long long)ohneAndere, (unsigned long long)mitAnderen);
    EXPECT_LE(mitAnderen, ohneAndere + 16);
    EXPECT_GT(eintraegeOhne, 10);
    EXPECT_EQ(eintraegeMit, eintraegeOhne);
}

// Another account swaps the export's run folder (or the work folder above it) after the class's
// files were written, while they are packed: with a link out of the data folder, or with a
// folder of its own. The export goes on in the folder it made and holds, so nothing lands where
// the link leads; and since the folder's name no longer leads to it, the export is refused
// naming the folder, never reported packed over an archive of what another account put there.
TEST(AuszugOrdnerlesung, EinNachDemSchreibenVertauschterLaufordnerWirdGenanntNieGepackt)
{
    struct Fall {
        const char* was;
        bool arbeitsordner; // the work folder "tempaq" rather than the run's own
        bool link;          // a link out, else a folder of the other account's
    };
    const Fall faelle[] = {
        {"der Laufordner gegen einen Link hinaus", false, true},
        {"der Laufordner gegen einen fremden Ordner", false, false},
        {"der Arbeitsordner gegen einen Link hinaus", true, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
        ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
        ScriptedVolumesGuard medien;
        const QString stick = d.tmp.filePath("stick/");
        const QString draussen = d.tmp.filePath("draussen");
        QDir().mkpath(stick);
        QDir().mkpath(draussen);
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        const QString tempaq = QDir::cleanPath(d.g.DatPfad) + QStringLiteral("/tempaq");
        QString getauscht;
        TransportUmgebung u;
        u.fortschritt = [&](ZipArchiv&) {
            if (!getauscht.isEmpty())
                return;
            const QStringList laeufe = QDir(tempaq).entryList({QStringLiteral("lauf-*")}, QDir::Dirs | QDir::Hidden);
            if (laeufe.isEmpty())
                return;
            getauscht = f.arbeitsordner ? tempaq : tempaq + QLatin1Char('/') + laeufe.first();
            const QString fremd = getauscht + QStringLiteral(".fremd");
            if (f.link)
                ASSERT_TRUE(QFile::link(draussen, fremd));
            else
                ASSERT_TRUE(QDir().mkdir(fremd));
            ASSERT_EQ(::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(getauscht).constData(), AT_FDCWD,
                                QFile::encodeName(fremd).constData(), RENAME_EXCHANGE),
                      0);
        };
        const QString archiv = stick + QStringLiteral("Klasse.zip");
        EXPECT_FALSE(KlasseAusgeben(d.g, 1, archiv, u));
        ASSERT_FALSE(getauscht.isEmpty());
        const QString text = d.dialoge->lastMessage().text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(getauscht)) && text.contains(QStringLiteral("nicht ausgegeben")))
            << text.toStdString();
        for (const MessageRequest& m : d.dialoge->messages())
            EXPECT_FALSE(m.text.contains(QStringLiteral("gepackt"))) << m.text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(archiv));
        EXPECT_TRUE(QDir(stick).isEmpty());
        EXPECT_TRUE(QDir(draussen).isEmpty());
    }
}

// A distribution into a class folder that holds the teacher's files opens that folder by its
// name only before it holds it (to see who has it open, and to open it): what it held is listed,
// copied aside and removed from the folder opened, never looked up again by its path.
TEST(AuszugOrdnerlesung, EineVerteilungListetDenKlassenordnerAusDemGeoeffneten)
{
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    const QString netz = d.tmp.filePath(QStringLiteral("netz/5a"));
    ASSERT_TRUE(QDir().mkpath(netz));
    for (const char* n : {"DZSN.DAT", "KLALISTN.PNT", "Notizen.txt"}) {
        QFile f(netz + QLatin1Char('/') + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    velto::testing::alleOeffnungenZaehlen(netz);
    d.dialoge->answerMessage(MsgAnswer::Yes);
    ASSERT_TRUE(KlasseVerteilen(d.g, 1, netz, {})) << d.dialoge->lastMessage().text.toStdString();
    EXPECT_LE(velto::testing::ordnerOeffnungen(), 2)
        << velto::testing::ordnerOeffnungsPfade().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(netz + QStringLiteral("/Notizen.txt")));
}

// The export of a class finds the places of its files once: a pupil's files are looked up from
// a path a fixed number of times, not once more for every step that writes, counts or packs them.
TEST(AuszugOrdnerlesung, EinAuszugSchlaegtJedeDateiHoechstensEinmalNach)
{
    QList<quint64> gezaehlt;
    const QList<int> groessen{5, 40};
    for (const int schueler : groessen) {
        SCOPED_TRACE(schueler);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString daten = tmp.filePath("daten/");
        const QString stick = tmp.filePath("stick/");
        QDir().mkpath(daten);
        QDir().mkpath(stick);
        DatensatzBauer b;
        b.klasse("5a", 5);
        for (int i = 0; i < schueler; ++i)
            b.schueler("5a", QStringLiteral("Name%1").arg(i), "Kim", "W");
        ASSERT_TRUE(b.schreiben(daten, daten));
        // A remark file of each pupil.
        for (int i = 0; i < schueler; ++i) {
            QFile f(daten + QStringLiteral("J_5a_%1_Name%2_1.RTF").arg(i + 1).arg(i));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1 x}");
        }
        ScriptedDialogsGuard dialoge;
        ScriptedVolumesGuard medien;
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        VlGlobal g;
        g.DatPfad = g.PrgPfad = g.BasisPfad = daten;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        const quint64 vorher = PfadNachschlagen();
        ASSERT_TRUE(KlasseAusgeben(g, 1, stick + QStringLiteral("Klasse.zip"), {})) << dialoge->lastMessage().text.toStdString();
        gezaehlt << PfadNachschlagen() - vorher;
        EXPECT_GT(eintraege(stick + QStringLiteral("Klasse.zip")), schueler);
    }
    std::printf("lookups of a class export: %llu at %d pupils, %llu at %d\n", (unsigned long long)gezaehlt.at(0), groessen.at(0),
                (unsigned long long)gezaehlt.at(1), groessen.at(1));
    // A pupil brings one remark file, never looked up by its path: its look for what stands at
    // its name, its read for the pupil's checksum and its read for its copy reach it from the
    // data folder opened once for the export, by the name its listing gave; its check and size,
    // its write into the run folder, the export's count of it there, its packing and the
    // archive's read-back from the folders opened or found once. More pupils cost no lookup more.
    EXPECT_EQ(gezaehlt.at(1), gezaehlt.at(0));
}

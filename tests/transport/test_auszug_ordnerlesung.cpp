// The coordinator's class export on a large school's data folder reads the folder once, however
// many files the class takes and the folder holds, and compiles no pattern again once the
// program has compiled its constant ones. Counted as the process asks the system and the
// pattern compiler.
#include "entry/DemoUmgebung.h"
#include "platform/volumes/Volumes.h"
#include "records/dienste/Mehrplatz.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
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

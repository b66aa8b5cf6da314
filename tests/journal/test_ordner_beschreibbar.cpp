// Whether this account may make and remove files in a folder: asked of the folder itself, for
// writing and passing both.
#include "platform/journal/Datenordner.h"
#include "tests/common/AndererBenutzer.h"
#include "tests/common/KurzerOrdner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

TEST(OrdnerBeschreibbar, NurWoDasKontoSchreibenUndDurchgehenDarf)
{
    // A folder the other account reaches whatever folder TMPDIR lies in.
    const test::OrdnerFuerAlle tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0777), 0);
    // The administrator may write any folder: the folders are made and asked about as an account
    // of their own.
    const test::AlsAndererBenutzer konto;
    if (!konto.wirksam())
        GTEST_SKIP() << "no other account to act as";
    const struct {
        const char* was;
        const char* name;
        mode_t rechte; // 0: not made
        bool beschreibbar;
    } faelle[] = {
        {"writable", "offen", 0755, true},
        {"read-only", "lesen", 0555, false},
        {"writable, not to be passed", "ohneDurchgang", 0666, false},
        {"missing", "fehlt", 0, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString o = tmp.path() + QLatin1Char('/') + QLatin1String(f.name);
        if (f.rechte) {
            ASSERT_TRUE(QDir().mkdir(o));
            ASSERT_EQ(::chmod(QFile::encodeName(o).constData(), f.rechte), 0);
        }
        EXPECT_EQ(OrdnerBeschreibbar(o), f.beschreibbar);
        if (f.rechte)
            ::chmod(QFile::encodeName(o).constData(), 0755);
    }
}

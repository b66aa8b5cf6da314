#include "journal/Absturz.h"
#include "common/RohArchiv.h"
#include "journal/FesteNamen.h"
#include "journal/Unterschieben.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"

#include <QFileInfo>

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

using namespace velto;
using velto::test::Absturz;
using velto::test::le32;
using velto::test::zentralSatz;

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Every file below root, relative, sorted.
QStringList allFiles(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

int pack(ZipArchiv& z, const QString& archive, const QString& folder, const QStringList& names)
{
    if (int rc = z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()))
        return rc;
    z.PackOption = 0;
    z.ArchivOrdner = folder;
    for (const QString& n : names)
        if (int rc = z.DateiHinzufuegen(folder + "/" + n))
            return rc;
    if (int rc = z.ArchivSchreiben())
        return rc;
    return z.ArchivSchliessen();
}

int unpack(ZipArchiv& z, const QString& archive, const QString& folder)
{
    if (int rc = z.ArchivOeffnen(archive))
        return rc;
    z.ArchivOrdner = folder;
    z.EntpackOption = true;
    if (int rc = z.AllesEntpacken())
        return rc;
    return z.ArchivSchliessen();
}

struct RawEntry {
    QByteArray name;
    QByteArray data;
    bool symlink = false;
};

// An archive written directly with libzip, names exactly as given.
void writeRawArchive(const QString& path, const QList<RawEntry>& entries, bool store = false)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << e.name.constData();
        if (store)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
        if (e.symlink)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class ZipTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString src, dst, archive;
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        src = tmp.filePath("Daten_J25_1234_5a");
        dst = tmp.filePath("ziel");
        archive = tmp.filePath("J25_1234_5a.ZIP");
        QDir().mkpath(src);
        QDir().mkpath(dst);
    }
};

} // namespace

TEST_F(ZipTest, PackAndUnpackRoundTripFlat)
{
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big.append(char('A' + i % 23));
    const QList<QPair<QString, QByteArray>> files = {
        {"ALDATZ.DAT", QByteArray(622, ' ')},
        {"DZSN.DAT", big},
        {"TRENN.DAT", QByteArray()}, // empty files are packed too
        {QString::fromUtf8("J_5a_01_Müller_1.rtf"), "{\\rtf1 x}"},
    };
    QStringList names;
    for (const auto& f : files) {
        writeFile(src + "/" + f.first, f.second);
        names << f.first;
    }
    QDir(src).mkdir("sicherungen");
    writeFile(src + "/sicherungen/old.ZIP", "not packed");

    ZipArchiv z;
    ASSERT_EQ(pack(z, archive, src, names), ZipOk);
    EXPECT_TRUE(readFile(archive).startsWith("PK\x03\x04"));

    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    QStringList stored;
    for (const ZipEintrag& e : z.Eintraege()) {
        stored << e.name;
        EXPECT_EQ(e.name, e.dateiName);
    }
    z.ArchivSchliessen();
    QStringList expected = names;
    expected.sort();
    stored.sort();
    EXPECT_EQ(stored, expected);

    ASSERT_EQ(unpack(z, archive, dst), ZipOk);
    EXPECT_EQ(allFiles(dst), expected);
    for (const auto& f : files) {
        EXPECT_EQ(readFile(dst + "/" + f.first), f.second) << f.first.toStdString();
        // Times survive within the two seconds a zip entry resolves.
        const qint64 a = QFileInfo(src + "/" + f.first).lastModified().toSecsSinceEpoch();
        const qint64 b = QFileInfo(dst + "/" + f.first).lastModified().toSecsSinceEpoch();
        EXPECT_LE(std::abs(a - b), 2) << f.first.toStdString();
    }
}

TEST_F(ZipTest, EmptyFolderGivesAValidEmptyArchive)
{
    ZipArchiv z;
    ASSERT_EQ(pack(z, archive, src, {}), ZipOk);
    ASSERT_TRUE(QFile::exists(archive));
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    EXPECT_TRUE(z.Eintraege().isEmpty());
    EXPECT_EQ(z.AllesEntpacken(), ZipOk);
    EXPECT_EQ(z.ArchivSchliessen(), ZipOk);
}

TEST_F(ZipTest, CreateAndAddFailures)
{
    ZipArchiv z;
    // A medium that cannot take the file: nothing is created.
    EXPECT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(tmp.filePath("fehlt/x.zip")).absolutePath()), QFileInfo(tmp.filePath("fehlt/x.zip")).fileName()), ZipFehlerAnlegen);
    EXPECT_EQ(z.ArchivAnlegen(OffenerOrdner(), QString()), ZipFehlerAnlegen);
    EXPECT_EQ(z.DateiHinzufuegen(src + "/A.DAT"), ZipFehlerZustand);

    writeFile(src + "/A.DAT", "a");
    ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()), ZipOk);
    z.ArchivOrdner = src;
    EXPECT_EQ(z.DateiHinzufuegen(src + "/FEHLT.DAT"), ZipFehlerDatei);
    EXPECT_EQ(z.DateiHinzufuegen(src), ZipFehlerDatei); // a folder is no file
    // Given up after the failure: no empty archive stays behind.
    z.ArchivSchliessen();
    EXPECT_FALSE(QFile::exists(archive));

    // Packing again after a failure packs each file once.
    writeFile(src + "/B.DAT", "b");
    ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()), ZipOk);
    ASSERT_EQ(z.DateiHinzufuegen(src + "/A.DAT"), ZipOk);
    ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()), ZipOk);
    ASSERT_EQ(z.DateiHinzufuegen(src + "/A.DAT"), ZipOk);
    ASSERT_EQ(z.DateiHinzufuegen(src + "/B.DAT"), ZipOk);
    ASSERT_EQ(z.DateiHinzufuegen(src + "/B.DAT"), ZipOk);
    ASSERT_EQ(z.ArchivSchreiben(), ZipOk);
    ASSERT_EQ(z.ArchivSchliessen(), ZipOk);
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    EXPECT_EQ(z.Eintraege().size(), 2);
}

// A name given again is packed once, with the file given last; names are compared as they are
// spelt, so two that differ in case are two entries. The progress counts each name once.
TEST_F(ZipTest, ANameGivenAgainIsPackedOnceWithTheFileGivenLast)
{
    writeFile(src + "/A.DAT", "erstes");
    writeFile(src + "/B.DAT", "b");
    writeFile(src + "/a.dat", "klein");
    QDir().mkpath(src + "/neu");
    writeFile(src + "/neu/A.DAT", "zweites");
    const struct Fall {
        const char* was;
        QStringList pfade;
        QMap<QString, QByteArray> erwartet;
    } faelle[] = {
        {"the same file twice", {"A.DAT", "A.DAT"}, {{"A.DAT", "erstes"}}},
        {"the same name from another folder", {"A.DAT", "B.DAT", "neu/A.DAT"}, {{"A.DAT", "zweites"}, {"B.DAT", "b"}}},
        {"and back again", {"neu/A.DAT", "B.DAT", "A.DAT", "B.DAT"}, {{"A.DAT", "erstes"}, {"B.DAT", "b"}}},
        {"names differing in case", {"A.DAT", "a.dat"}, {{"A.DAT", "erstes"}, {"a.dat", "klein"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ZipArchiv z;
        QList<int> percents;
        z.Fortschritt = [&] { percents << z.PercentDone(); };
        ASSERT_EQ(pack(z, archive, src, f.pfade), ZipOk);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_LE(percents.last(), 100);
        // Read as stored, each name as it is spelt.
        QMap<QString, QByteArray> gepackt;
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(za, zip_uint64_t(i), 0, &st), 0);
            QByteArray inhalt(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t* e = zip_fopen_index(za, zip_uint64_t(i), 0);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(zip_fread(e, inhalt.data(), st.size), zip_int64_t(st.size));
            zip_fclose(e);
            gepackt.insert(QString::fromUtf8(st.name), inhalt);
        }
        zip_discard(za);
        EXPECT_EQ(gepackt, f.erwartet);
    }
}

TEST_F(ZipTest, FilesAreFoundAndReplacedWhateverTheCase)
{
    // The backup asks for "bemerk.dat"; the data set spells it "Bemerk.DAT".
    writeFile(src + "/Bemerk.DAT", "neu");
    ZipArchiv z;
    ASSERT_EQ(pack(z, archive, src, {"bemerk.dat"}), ZipOk);
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    ASSERT_EQ(z.Eintraege().size(), 1);
    EXPECT_EQ(z.Eintraege().first().name, "Bemerk.DAT");
    z.ArchivSchliessen();

    // Restoring into a folder that spells it "BEMERK.DAT" replaces that file.
    writeFile(dst + "/BEMERK.DAT", "alt");
    ASSERT_EQ(unpack(z, archive, dst), ZipOk);
    EXPECT_EQ(allFiles(dst), QStringList{"BEMERK.DAT"});
    EXPECT_EQ(readFile(dst + "/BEMERK.DAT"), "neu");
}

TEST_F(ZipTest, SecondArchiveOfTheSamePathReplacesTheFirst)
{
    writeFile(src + "/A.DAT", "a");
    writeFile(src + "/B.DAT", "b");
    ZipArchiv z;
    ASSERT_EQ(pack(z, archive, src, {"A.DAT", "B.DAT"}), ZipOk);
    ASSERT_EQ(pack(z, archive, src, {"B.DAT"}), ZipOk);
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    ASSERT_EQ(z.Eintraege().size(), 1);
    EXPECT_EQ(z.Eintraege().first().name, "B.DAT");
}

TEST(ZipZiel, WhereAnEntryNamePutsIt)
{
    struct Case { const char* in; ZipZiel::Art art; const char* pfad; };
    const Case cases[] = {
        {"ALDATZ.DAT", ZipZiel::Datei, "ALDATZ.DAT"},
        {"..evil", ZipZiel::Datei, "..evil"}, // an ordinary name with dots stays
        {"a/b/c.rtf", ZipZiel::Datei, "a/b/c.rtf"},
        {"a\\b.rtf", ZipZiel::Datei, "a/b.rtf"}, // packed on Windows with backslashes
        {"./a//b", ZipZiel::Datei, "a/b"},
        {"dir/", ZipZiel::Ordner, "dir"},
        {".", ZipZiel::Ordner, ""},
        {"", ZipZiel::Ordner, ""},
        {"../evil.txt", ZipZiel::Unzulaessig, ""},
        {"..", ZipZiel::Unzulaessig, ""},
        {"sub/../../evil.txt", ZipZiel::Unzulaessig, ""},
        {"sub/../x", ZipZiel::Unzulaessig, ""}, // even when it would stay inside
        {"sub\\..\\evil.txt", ZipZiel::Unzulaessig, ""},
        {"/etc/evil.txt", ZipZiel::Unzulaessig, ""},
        {"\\\\server\\share\\evil.txt", ZipZiel::Unzulaessig, ""},
        {"C:\\Windows\\evil.txt", ZipZiel::Unzulaessig, ""},
        {"c:evil.txt", ZipZiel::Unzulaessig, ""},
        {"x\ny", ZipZiel::Unzulaessig, ""},
        {"x\x7Fy", ZipZiel::Unzulaessig, ""},
        {"x\u0085y", ZipZiel::Unzulaessig, ""}, // a control character beyond ASCII
        {"x\u00A0y", ZipZiel::Datei, "x\u00A0y"}, // the first printable one after them
        {":w/evil.txt", ZipZiel::Unzulaessig, ""}, // a Qt resource path, resolved outside
        {"sub/:x.txt", ZipZiel::Unzulaessig, ""},
        {"a:b.txt", ZipZiel::Unzulaessig, ""},
    };
    for (const Case& c : cases) {
        const ZipZiel z = zipZiel(QString::fromUtf8(c.in));
        EXPECT_EQ(z.art, c.art) << c.in;
        EXPECT_EQ(z.pfad, QString::fromUtf8(c.pfad)) << c.in;
    }
}

TEST_F(ZipTest, HostileArchivesAreRefusedWithNothingWritten)
{
    const QString target = dst + "/inner"; // not made yet: a refused archive makes no folder
    // An absolute name into this test's own folder: no other test program ever looks there.
    const QString absolut = tmp.filePath("absolut-evil.txt");
    const QList<RawEntry> hostile = {
        {"../evil.txt", "1"},
        {QFile::encodeName(absolut), "2"},
        {"C:\\evil.txt", "3"},
        {"sub/../../evil.txt", "4"},
        {"..\\evil.txt", "5"},
        {"link", "/etc/passwd", true},
        {"sub/link", "..", true},
        {":w/evil.txt", "6"}, // a Qt resource path: would be made in the working directory
    };
    for (const RawEntry& bad : hostile) {
        // The good entry comes first: it must not be written either.
        writeRawArchive(archive, {{"ok.DAT", "ok"}, {"sub/ok.rtf", "ok"}, bad});
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        int refused = 0;
        for (const ZipEintrag& e : z.Eintraege()) {
            refused += e.unzulaessig;
            if (e.unzulaessig) {
                EXPECT_TRUE(e.dateiName.isEmpty());
            }
        }
        EXPECT_EQ(refused, 1) << bad.name.constData();
        z.ArchivOrdner = target;
        EXPECT_EQ(z.AllesEntpacken(), ZipFehlerUnsicher) << bad.name.constData();
        EXPECT_EQ(z.ArchivSchliessen(), ZipOk);
        EXPECT_FALSE(QFileInfo::exists(target)) << bad.name.constData();
        EXPECT_EQ(allFiles(tmp.path()), (QStringList{"J25_1234_5a.ZIP"})) << bad.name.constData();
        EXPECT_FALSE(QFileInfo::exists(absolut));
        EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/:w"));
    }
}

TEST_F(ZipTest, EntriesInSubfoldersKeepTheirFolders)
{
    // An archive made by zipping the data folder itself in a file manager, packed on
    // Windows: folder names are kept below the target, backslashes read as separators.
    writeRawArchive(archive, {{"Daten_J25_1234_5a/", ""},
                              {"Daten_J25_1234_5a/ALDATZ.DAT", "school"},
                              {"Daten_J25_1234_5a\\KLAVERN.PNT", "classes"},
                              {"leer/", ""},
                              {"ALDATZ.DAT", "top"}});
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    QStringList names;
    for (const ZipEintrag& e : z.Eintraege())
        names << (e.ordner ? "<dir>" : e.dateiName);
    EXPECT_EQ(names, (QStringList{"<dir>", "Daten_J25_1234_5a/ALDATZ.DAT", "Daten_J25_1234_5a/KLAVERN.PNT",
                                  "<dir>", "ALDATZ.DAT"}));
    z.ArchivSchliessen();
    // A folder of the same name in other letter case is used, not doubled.
    QDir().mkpath(dst + "/neu/DATEN_J25_1234_5A");
    ASSERT_EQ(unpack(z, archive, dst + "/neu"), ZipOk);
    EXPECT_EQ(allFiles(dst), (QStringList{"neu/ALDATZ.DAT", "neu/DATEN_J25_1234_5A/ALDATZ.DAT",
                                          "neu/DATEN_J25_1234_5A/KLAVERN.PNT"}));
    EXPECT_EQ(readFile(dst + "/neu/ALDATZ.DAT"), "top");
    EXPECT_EQ(readFile(dst + "/neu/DATEN_J25_1234_5A/ALDATZ.DAT"), "school");
    EXPECT_TRUE(QFileInfo(dst + "/neu/leer").isDir());
}

TEST_F(ZipTest, AFolderLinkInTheTargetIsNeverFollowed)
{
    const QString outside = tmp.filePath("outside");
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, dst + "/sub"));
    writeRawArchive(archive, {{"ok.DAT", "ok"}, {"SUB/evil.txt", "x"}});
    ZipArchiv z;
    EXPECT_EQ(unpack(z, archive, dst), ZipFehlerZiel);
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dst + "/ok.DAT")); // refused before anything is written
}

TEST_F(ZipTest, ExtractionReplacesALinkInsteadOfFollowingIt)
{
    const QString outside = tmp.filePath("outside.txt");
    writeFile(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, dst + "/A.DAT"));
    writeRawArchive(archive, {{"A.DAT", "neu"}});
    ZipArchiv z;
    ASSERT_EQ(unpack(z, archive, dst), ZipOk);
    EXPECT_EQ(readFile(outside), "keep");
    EXPECT_FALSE(QFileInfo(dst + "/A.DAT").isSymLink());
    EXPECT_EQ(readFile(dst + "/A.DAT"), "neu");
}

// An unpacked file that replaces one takes that file's rights, whatever the umask; a new one
// the umask's rights, and in a group-writable folder the group's rights besides, so that a
// folder several accounts share stays theirs; an archive takes the umask's rights.
TEST_F(ZipTest, UnpackedFilesTakeTheRightsOfWhatTheyReplaceOrOfTheFolder)
{
    const struct {
        const char* fall;
        mode_t umaske;
        mode_t ordner;    // rights of the target folder
        mode_t vorhanden; // rights of ALDATZ.DAT already in the target, 0: a new folder
        mode_t ersetzt;   // ALDATZ.DAT after the unpack
        mode_t neu;       // DZSN.DAT and sub/A.rtf, which are new
    } faelle[] = {
        {"umask 077, new folder", 077, 0755, 0, 0600, 0600},
        {"umask 077, replacing files of 0664", 077, 0755, 0664, 0664, 0600},
        {"umask 022, new folder", 022, 0755, 0, 0644, 0644},
        {"umask 022, replacing a file of 0600", 022, 0755, 0600, 0600, 0644},
        {"umask 002, replacing a read-only file", 002, 0755, 0444, 0444, 0664},
        {"umask 077, a group-writable folder", 077, 02775, 0664, 0664, 0660},
    };
    writeRawArchive(archive, {{"ALDATZ.DAT", "schule"}, {"DZSN.DAT", "schueler"}, {"sub/A.rtf", "{\\rtf1 x}"}});
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const QString ziel = tmp.filePath(QStringLiteral("ziel-%1").arg(n++));
        QDir(ziel).removeRecursively();
        QDir().mkpath(ziel);
        ASSERT_EQ(::chmod(QFile::encodeName(ziel).constData(), f.ordner), 0);
        if (f.vorhanden) {
            writeFile(ziel + "/ALDATZ.DAT", "alt");
            ASSERT_EQ(::chmod(QFile::encodeName(ziel + "/ALDATZ.DAT").constData(), f.vorhanden), 0);
        }
        const mode_t vorher = ::umask(f.umaske);
        ZipArchiv z;
        const int rc = unpack(z, archive, ziel);
        const QString gepackt = ziel + ".ZIP";
        const int rcPack = pack(z, gepackt, ziel, {"ALDATZ.DAT"});
        ::umask(vorher);
        ASSERT_EQ(rc, ZipOk);
        ASSERT_EQ(rcPack, ZipOk);
        struct stat za {};
        ASSERT_EQ(::stat(QFile::encodeName(gepackt).constData(), &za), 0);
        EXPECT_EQ(za.st_mode & 07777, 0666 & ~f.umaske) << "archive " << std::oct << (za.st_mode & 07777);
        for (const char* n : {"ALDATZ.DAT", "DZSN.DAT", "sub/A.rtf"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ziel + "/" + n).constData(), &st), 0) << n;
            const mode_t erwartet = QByteArray(n) == "ALDATZ.DAT" && f.vorhanden ? f.ersetzt : f.neu;
            EXPECT_EQ(st.st_mode & 07777, erwartet) << n << " " << std::oct << (st.st_mode & 07777);
        }
    }
}

TEST_F(ZipTest, DamagedOrMissingArchives)
{
    ZipArchiv z;
    EXPECT_EQ(z.ArchivOeffnen(tmp.filePath("fehlt.zip")), ZipFehlerOeffnen);
    EXPECT_EQ(z.ArchivOeffnen(src), ZipFehlerOeffnen); // a folder
    writeFile(archive, "this is no zip archive at all, just text");
    EXPECT_EQ(z.ArchivOeffnen(archive), ZipFehlerOeffnen);
    writeFile(archive, ""); // e.g. left by a pack that was interrupted
    EXPECT_EQ(z.ArchivOeffnen(archive), ZipFehlerOeffnen);
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerZustand);

    // Damaged data of the second stored entry: the CRC check fails, and the first entry,
    // though sound, does not replace its file either.
    const QByteArray payload = "NUTZDATEN-NUTZDATEN-NUTZDATEN";
    writeFile(dst + "/first.txt", "before");
    writeRawArchive(archive, {{"first.txt", "fine"}, {"B.DAT", payload}}, true);
    QByteArray bytes = readFile(archive);
    const qsizetype at = bytes.indexOf(payload);
    ASSERT_GE(at, 0);
    bytes[at + 3] = 'X';
    writeFile(archive, bytes);
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerLesen);
    EXPECT_EQ(allFiles(dst), QStringList{"first.txt"});
    EXPECT_EQ(readFile(dst + "/first.txt"), "before");
}

// The bound on the unpacked total holds at its edge: the total itself is written, one byte
// more refuses the archive, naming the entry that passes the bound.
TEST_F(ZipTest, TheUnpackedTotalIsBoundedAtItsEdge)
{
    writeRawArchive(archive, {{"a", QByteArray(5000, 'a')}, {"b", QByteArray(5000, 'b')}, {"c", "c"}});
    struct Fall {
        quint64 grenze;
        int fehler;
    };
    for (const Fall& f : {Fall{10001, ZipOk}, Fall{10000, ZipFehlerZuGross}}) {
        SCOPED_TRACE(f.grenze);
        QDir(dst).removeRecursively();
        ZipArchiv z;
        z.maxGesamtGroesse = f.grenze;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = dst;
        EXPECT_EQ(z.AllesEntpacken(), f.fehler);
        EXPECT_EQ(allFiles(dst), f.fehler == ZipOk ? (QStringList{"a", "b", "c"}) : QStringList());
        EXPECT_EQ(z.Ablehnung().eintraege, f.fehler == ZipOk ? QStringList{} : QStringList{"c"});
    }
}

// A caller's filter: only the files it takes are written; the others, folder entries and
// files in folders included, stay in the archive and count for no bound and no rule on
// names, but an unsafe name still refuses the whole archive.
TEST_F(ZipTest, TheFilterWritesOnlyTheFilesItTakes)
{
    const QList<RawEntry> eintraege = {
        {"ALDATZ.DAT", "schule"},   {"Dzsn.Dat", "schueler"},        {"notiz.txt", QByteArray(20000, 'n')},
        {"NOTIZ.TXT", "noch eine"}, {"ordner/", ""},                 {"ordner/DZSN.DAT", "tief"},
        {"x", "datei"},             {"x/a", "ordner gleichen Namens"}, {QByteArray(300, 'n'), "zu lang"},
    };
    writeRawArchive(archive, eintraege, true);
    ZipArchiv z;
    z.maxGesamtGroesse = 6 + 8; // exactly the two files taken
    z.dateiFilter = [](const QString& name) {
        return name.compare("ALDATZ.DAT", Qt::CaseInsensitive) == 0 || name.compare("DZSN.DAT", Qt::CaseInsensitive) == 0;
    };
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    QStringList ausgelassen;
    for (const ZipEintrag& e : z.Eintraege())
        if (e.ausgelassen)
            ausgelassen << e.name;
    EXPECT_EQ(ausgelassen, (QStringList{"notiz.txt", "NOTIZ.TXT", "ordner/", "ordner/DZSN.DAT", "x", "x/a",
                                        QString(300, 'n')}));
    z.ArchivOrdner = dst;
    EXPECT_EQ(z.AllesEntpacken(), ZipOk);
    EXPECT_EQ(allFiles(dst), (QStringList{"ALDATZ.DAT", "Dzsn.Dat"}));
    EXPECT_TRUE(QDir(dst).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    QList<RawEntry> unsicher = eintraege;
    unsicher << RawEntry{"../notiz.txt", "hinaus"};
    writeRawArchive(archive, unsicher, true);
    QDir(dst).removeRecursively();
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerUnsicher);
    EXPECT_EQ(z.Ablehnung().eintraege, QStringList{"../notiz.txt"});
    EXPECT_TRUE(allFiles(dst).isEmpty());
}

// Each entry taken is bounded by what its caller says a file of its kind can hold, by the size
// its directory record declares, before anything is written: at the bound it is unpacked, one
// byte above it refuses the archive, naming the entry with its size and the bound, whether
// the archive is unpacked or only checked; an entry the filter leaves in the archive is not
// bounded.
TEST_F(ZipTest, EachEntryIsBoundedByWhatItsKindCanHold)
{
    struct Fall {
        const char* was;
        qsizetype groesse; // of DZSN.DAT
        bool nurSchule;    // the filter takes ALDATZ.DAT only
        int fehler;
    };
    const Fall faelle[] = {
        {"unter der Grenze", 99, false, ZipOk},
        {"an der Grenze", 100, false, ZipOk},
        {"ein Byte darüber", 101, false, ZipFehlerZuGross},
        {"darüber, aber nicht genommen", 5000, true, ZipOk},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QDir(dst).removeRecursively();
        writeRawArchive(archive, {{"ALDATZ.DAT", "a"}, {"DZSN.DAT", QByteArray(f.groesse, 'd')}}, true);
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.eintragsGrenze = [](const QString& name) {
            return name == "DZSN.DAT" ? ZipGrenze{100, "100 Bytes für Schüler"} : ZipGrenze{1, "1 Byte"};
        };
        if (f.nurSchule)
            z.dateiFilter = [](const QString& name) { return name == "ALDATZ.DAT"; };
        EXPECT_EQ(z.EntpackenPruefen(), f.fehler);
        z.ArchivOrdner = dst;
        EXPECT_EQ(z.AllesEntpacken(), f.fehler);
        if (f.fehler == ZipOk) {
            EXPECT_EQ(allFiles(dst), f.nurSchule ? QStringList{"ALDATZ.DAT"} : (QStringList{"ALDATZ.DAT", "DZSN.DAT"}));
            continue;
        }
        EXPECT_EQ(z.Ablehnung().grund, ZipAblehnung::UeberGrenze);
        EXPECT_EQ(z.Ablehnung().eintraege, QStringList{"DZSN.DAT"});
        EXPECT_EQ(z.Ablehnung().anzahl, f.groesse);
        EXPECT_EQ(z.Ablehnung().grenze, 100u);
        EXPECT_EQ(z.Ablehnung().grenzeWie, "100 Bytes für Schüler");
        EXPECT_TRUE(allFiles(dst).isEmpty());
    }
}

// Data that run past the size an entry's directory record declares are refused as they are
// unpacked, the entry named: no more than the declared size is ever written, even for the
// moment before the refusal, and nothing stays. Reading the entry refuses them too.
TEST_F(ZipTest, DataBeyondTheDeclaredSizeAreRefused)
{
    // 64 MiB of zeros whose record and local header declare 1 KiB, with its checksum.
    velto::test::GepackterEintrag dzsn = velto::test::nullenEintrag("DZSN.DAT", quint64(64) << 20);
    const QByteArray daten(1024, '\0');
    dzsn.groesse = quint64(daten.size());
    dzsn.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(daten.constData()), uInt(daten.size())));
    writeFile(archive, velto::test::rohZip({velto::test::gepackterEintrag("ALDATZ.DAT", "a"), dzsn}));
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    qint64 hoechstens = 0; // the largest file below the target while the entries are unpacked
    z.Fortschritt = [&] {
        QDirIterator it(dst, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            hoechstens = std::max(hoechstens, QFileInfo(it.next()).size());
    };
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerLesen);
    EXPECT_EQ(z.ProcessingFile(), "DZSN.DAT");
    EXPECT_LE(hoechstens, daten.size());
    EXPECT_TRUE(allFiles(dst).isEmpty());
    QByteArray inhalt;
    EXPECT_EQ(z.EintragLesen("DZSN.DAT", inhalt, quint64(daten.size())), ZipFehlerLesen);
    EXPECT_TRUE(inhalt.isEmpty());
}

// The staging folder an unpack makes is entered from the target opened and held: swapped for a
// link to a decoy while its entries are written, every entry still lands in the folder held,
// nothing lands in the decoy or is removed from it, and the archive goes in place whole or is
// refused whole, naming the way through the link.
TEST_F(ZipTest, AStagingFolderSwappedForALinkStillTakesEveryEntry)
{
    const QStringList namen = {"ALDATZ.DAT", "DZSN.DAT", "KLALISTN.PNT"};
    for (const QString& n : namen)
        writeFile(src + "/" + n, n.toLatin1());
    {
        ZipArchiv p;
        ASSERT_EQ(pack(p, archive, src, namen), ZipOk);
    }
    const QString koeder = tmp.filePath("koeder");
    QDir().mkpath(koeder);
    writeFile(koeder + "/fremd.DAT", "fremd");
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    int getauscht = 0;
    z.Fortschritt = [&] {
        if (getauscht)
            return;
        for (const QString& n : QDir(dst).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (!n.endsWith("entpacken"))
                continue;
            const QString staging = dst + "/" + n;
            ASSERT_EQ(::rename(QFile::encodeName(staging).constData(), QFile::encodeName(tmp.filePath("weg")).constData()), 0);
            ASSERT_TRUE(QFile::link(koeder, staging));
            ++getauscht;
        }
    };
    const int r = z.AllesEntpacken();
    EXPECT_EQ(getauscht, 1);
    EXPECT_EQ(QDir(koeder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"fremd.DAT"});
    EXPECT_EQ(readFile(koeder + "/fremd.DAT"), "fremd");
    // Written in the folder held: refused, they stay there; carried through, the swap took them
    // from there into place.
    EXPECT_EQ(allFiles(tmp.filePath("weg")), r == ZipOk ? QStringList() : namen);
    if (r == ZipOk) {
        for (const QString& n : namen)
            EXPECT_EQ(readFile(dst + "/" + n), n.toLatin1()) << n.toStdString();
    } else {
        EXPECT_EQ(r, ZipFehlerZiel);
        EXPECT_TRUE(z.ZielFehlerText().contains("Verknüpfung")) << qPrintable(z.ZielFehlerText());
        for (const QString& n : namen)
            EXPECT_FALSE(QFileInfo::exists(dst + "/" + n)) << n.toStdString();
    }
}

TEST_F(ZipTest, BoundsAgainstOversizedArchives)
{
    writeRawArchive(archive, {{"a", QByteArray(5000, 'a')}, {"b", QByteArray(5000, 'b')}, {"c", "c"}});
    ZipArchiv z;
    z.maxGesamtGroesse = 8000;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerZuGross);
    EXPECT_TRUE(allFiles(dst).isEmpty()); // checked before anything is written

    z.maxGesamtGroesse = 20000;
    z.maxEintraege = 2;
    EXPECT_EQ(z.ArchivOeffnen(archive), ZipFehlerZuGross);
    z.maxEintraege = 3;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    EXPECT_EQ(z.AllesEntpacken(), ZipOk);
}

// Each refusal names its own rule and the entries that broke it, found before anything is
// written.
TEST_F(ZipTest, EachRefusalNamesItsRuleAndEntries)
{
    const QByteArray lang(300, 'n');
    struct Fall {
        const char* was;
        QList<RawEntry> eintraege;
        int fehler;
        ZipAblehnung::Grund grund;
        QStringList namen;
    };
    const QList<Fall> faelle = {
        // Written as DZSN.DAX, renamed in the archive's bytes below.
        {"derselbe Name zweimal", {{"ALDATZ.DAT", "a"}, {"DZSN.DAT", "eins"}, {"DZSN.DAX", "zwei"}}, ZipFehlerDoppelt,
         ZipAblehnung::Gleich, {"DZSN.DAT", "DZSN.DAT"}},
        {"nur Groß/klein", {{"DZSN.DAT", "eins"}, {"Dzsn.Dat", "zwei"}}, ZipFehlerDoppelt, ZipAblehnung::Schreibweise,
         {"DZSN.DAT", "Dzsn.Dat"}},
        {"Datei, dann Ordner", {{"X", "datei"}, {"x/a.rtf", "a"}}, ZipFehlerDoppelt, ZipAblehnung::DateiUndOrdner,
         {"X", "x/a.rtf"}},
        {"Ordner, dann Datei", {{"x/a.rtf", "a"}, {"X", "datei"}}, ZipFehlerDoppelt, ZipAblehnung::DateiUndOrdner,
         {"x/a.rtf", "X"}},
        {"zu langer Name", {{"ALDATZ.DAT", "a"}, {lang + ".DAT", "x"}}, ZipFehlerNameZuLang, ZipAblehnung::NameZuLang,
         {QString::fromLatin1(lang + ".DAT")}},
        {"unzulässig", {{"ALDATZ.DAT", "a"}, {"../x", "x"}}, ZipFehlerUnsicher, ZipAblehnung::Unzulaessig, {"../x"}},
        {"Verknüpfung", {{"ALDATZ.DAT", "a"}, {"DZSN.DAT", "/etc/passwd", true}}, ZipFehlerUnsicher,
         ZipAblehnung::Verknuepfung, {"DZSN.DAT"}},
        {"Protokolldatei", {{"ALDATZ.DAT", "a"}, {".velto-journal", "x"}}, ZipFehlerUnsicher,
         ZipAblehnung::Verwaltungsdatei, {".velto-journal"}},
        {"zu groß", {{"ALDATZ.DAT", QByteArray(600, 'a')}, {"DZSN.DAT", QByteArray(500, 'd')}}, ZipFehlerZuGross,
         ZipAblehnung::ZuGross, {"DZSN.DAT"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        writeRawArchive(archive, f.eintraege, true);
        if (f.grund == ZipAblehnung::Gleich) {
            QByteArray roh = readFile(archive);
            roh.replace("DZSN.DAX", "DZSN.DAT");
            writeFile(archive, roh);
        }
        ZipArchiv z;
        z.maxGesamtGroesse = 1000;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = dst;
        EXPECT_EQ(z.AllesEntpacken(), f.fehler);
        EXPECT_EQ(z.Ablehnung().grund, f.grund);
        EXPECT_EQ(z.Ablehnung().eintraege, f.namen);
        EXPECT_TRUE(allFiles(dst).isEmpty());
    }

    // The folder has no place for an entry: a folder where its file goes.
    {
        writeRawArchive(archive, {{"ALDATZ.DAT", "a"}, {"DZSN.DAT", "d"}}, true);
        QDir(dst).mkdir("dzsn.dat");
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = dst;
        EXPECT_EQ(z.AllesEntpacken(), ZipFehlerZiel);
        EXPECT_EQ(z.Ablehnung().grund, ZipAblehnung::ZielBesetzt);
        EXPECT_EQ(z.Ablehnung().eintraege, QStringList{"DZSN.DAT"});
        EXPECT_TRUE(allFiles(dst).isEmpty());
        QDir(dst).rmdir("dzsn.dat");
    }
    // The folder itself a link: nothing lands where it leads.
    {
        const QString link = tmp.filePath("verknuepft");
        ASSERT_TRUE(QFile::link(dst, link));
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = link + "/";
        EXPECT_EQ(z.AllesEntpacken(), ZipFehlerZiel);
        EXPECT_EQ(z.Ablehnung().grund, ZipAblehnung::ZielVerknuepfung);
        EXPECT_TRUE(allFiles(dst).isEmpty());
    }

    // An encrypted entry is refused as such, not read as damaged.
    if (zip_encryption_method_supported(ZIP_EM_AES_256, 1)) {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        static const char inhalt[] = "geheim";
        const zip_int64_t i = zip_file_add(za, "DZSN.DAT", zip_source_buffer(za, inhalt, 6, 0), 0);
        ASSERT_GE(i, 0);
        ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "pw"), 0);
        ASSERT_EQ(zip_close(za), 0);
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = dst;
        EXPECT_EQ(z.AllesEntpacken(), ZipFehlerVerschluesselt);
        EXPECT_EQ(z.Ablehnung().grund, ZipAblehnung::Verschluesselt);
        EXPECT_EQ(z.Ablehnung().eintraege, QStringList{"DZSN.DAT"});
        EXPECT_TRUE(allFiles(dst).isEmpty());
    }

    // More entries than allowed: counted when the archive is opened.
    writeRawArchive(archive, {{"a", "a"}, {"b", "b"}, {"c", "c"}}, true);
    ZipArchiv z;
    z.maxEintraege = 2;
    EXPECT_EQ(z.ArchivOeffnen(archive), ZipFehlerZuGross);
    EXPECT_EQ(z.Ablehnung().grund, ZipAblehnung::ZuVieleEintraege);
    EXPECT_EQ(z.Ablehnung().anzahl, 3);
    z.maxEintraege = 3;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    EXPECT_EQ(z.Ablehnung().grund, ZipAblehnung::Keine);
}

namespace {

void setzeLe32(QByteArray& b, qsizetype i, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b[i + k] = char((v >> (8 * k)) & 0xff);
}

} // namespace

// A name with a control character is refused naming the entry, the character written out;
// so is an archive whose central records point two entries at the same bytes (a packer never
// writes that: each would read the other's data), both named. Where libzip cannot open the
// archive at all (a name marked as UTF-8 holding a control character), the refusal comes
// from the opening, as does the one of overlapping entries.
TEST_F(ZipTest, ControlCharactersAndOverlappingEntriesAreRefusedNamed)
{
    const QByteArray aldatz(600, 'a');
    struct Fall {
        const char* was;
        QList<RawEntry> eintraege;
        std::function<void(QByteArray&)> aendern; // the archive's bytes
        bool schonBeimOeffnen;
        ZipAblehnung::Grund grund;
        QStringList namen;
    };
    const auto alsUtf8 = [](QByteArray& roh) {
        // The flag "name in UTF-8" in every local and central header.
        for (qsizetype i = roh.indexOf("PK\x03\x04"); i >= 0; i = roh.indexOf("PK\x03\x04", i + 4))
            roh[i + 7] = char(roh[i + 7] | 0x08);
        for (qsizetype i = roh.indexOf("PK\x01\x02"); i >= 0; i = roh.indexOf("PK\x01\x02", i + 4))
            roh[i + 9] = char(roh[i + 9] | 0x08);
    };
    const auto aufAldatz = [](qint64 versatz) {
        return [versatz](QByteArray& roh) {
            const qsizetype a = zentralSatz(roh, "ALDATZ.DAT");
            const qsizetype k = zentralSatz(roh, "KLAVERN.PNT");
            ASSERT_GE(a, 0);
            ASSERT_GE(k, 0);
            setzeLe32(roh, k + 42, quint32(le32(roh, a + 42) + versatz));
        };
    };
    const QList<Fall> faelle = {
        {"Steuerzeichen, als Codeseite 437 gelesen", {{"ALDATZ.DAT", aldatz}, {"a\x01" "b.DAT", "x"}}, nullptr, false,
         ZipAblehnung::Unzulaessig, {"a\\x01b.DAT"}},
        {"Zeilenumbruch", {{"ALDATZ.DAT", aldatz}, {"J_5a_01_Berg\n_1.RTF", "x"}}, nullptr, false,
         ZipAblehnung::Unzulaessig, {"J_5a_01_Berg\\x0A_1.RTF"}},
        {"Steuerzeichen in einem Namen in UTF-8", {{"ALDATZ.DAT", aldatz}, {"a\x1B" "b.DAT", "x"}}, alsUtf8, true,
         ZipAblehnung::Unzulaessig, {"a\\x1Bb.DAT"}},
        {"zwei Einträge auf einem", {{"ALDATZ.DAT", aldatz}, {"KLAVERN.PNT", "k"}}, aufAldatz(0), true,
         ZipAblehnung::Ueberlappend, {"ALDATZ.DAT", "KLAVERN.PNT"}},
        {"ein Eintrag in den Daten eines anderen", {{"ALDATZ.DAT", aldatz}, {"KLAVERN.PNT", "k"}},
         aufAldatz(30 + 10 + 100), true, ZipAblehnung::Ueberlappend, {"ALDATZ.DAT", "KLAVERN.PNT"}},
        {"ein Eintrag, dessen Kopf in den nächsten reicht", {{"KLAVERN.PNT", "k"}, {"ALDATZ.DAT", aldatz}},
         aufAldatz(-1), true, ZipAblehnung::Ueberlappend, {"KLAVERN.PNT", "ALDATZ.DAT"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        writeRawArchive(archive, f.eintraege, true);
        if (f.aendern) {
            QByteArray roh = readFile(archive);
            f.aendern(roh);
            writeFile(archive, roh);
        }
        ZipArchiv z;
        const int geoeffnet = z.ArchivOeffnen(archive);
        if (f.schonBeimOeffnen) {
            EXPECT_EQ(geoeffnet, ZipFehlerUnsicher);
        } else {
            ASSERT_EQ(geoeffnet, ZipOk);
            z.ArchivOrdner = dst;
            EXPECT_EQ(z.AllesEntpacken(), ZipFehlerUnsicher);
        }
        EXPECT_EQ(z.Ablehnung().grund, f.grund);
        EXPECT_EQ(z.Ablehnung().eintraege, f.namen);
        EXPECT_TRUE(allFiles(dst).isEmpty());
    }

    // Entries that follow each other without a gap are no overlap.
    writeRawArchive(archive, {{"ALDATZ.DAT", aldatz}, {"KLAVERN.PNT", "k"}, {"B.DAT", ""}}, true);
    const QByteArray roh = readFile(archive);
    ASSERT_EQ(le32(roh, zentralSatz(roh, "KLAVERN.PNT") + 42), quint32(30 + 10 + aldatz.size()));
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    EXPECT_EQ(z.AllesEntpacken(), ZipOk);
    EXPECT_EQ(readFile(dst + "/KLAVERN.PNT"), "k");
}

// The archive is written as a new file and renamed to its name: a link at the name when the
// archive is begun refuses it, naming the link; one put there later is replaced as the link.
// Either way the file it leads to keeps its content.
TEST_F(ZipTest, ALinkAtTheArchivesNameIsNeverWrittenThrough)
{
    writeFile(src + "/A.DAT", "a");
    const QString fremd = tmp.filePath("fremd.txt");
    writeFile(fremd, "fremd");
    ASSERT_TRUE(QFile::link(fremd, archive));
    ZipArchiv z;
    EXPECT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()), ZipFehlerAnlegen);
    EXPECT_TRUE(z.AnlegenFehler().contains(archive) && z.AnlegenFehler().contains("Verknüpfung auf " + fremd))
        << z.AnlegenFehler().toStdString();
    EXPECT_EQ(readFile(fremd), "fremd");
    EXPECT_TRUE(QFileInfo(archive).isSymLink());

    for (const QStringList& namen : {QStringList{"A.DAT"}, QStringList{}}) {
        SCOPED_TRACE(namen.size());
        ASSERT_TRUE(QFile::remove(archive));
        ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()), ZipOk);
        EXPECT_TRUE(z.AnlegenFehler().isEmpty());
        z.ArchivOrdner = src;
        for (const QString& n : namen)
            ASSERT_EQ(z.DateiHinzufuegen(src + "/" + n), ZipOk);
        ASSERT_TRUE(QFile::link(fremd, archive));
        ASSERT_EQ(z.ArchivSchreiben(), ZipOk);
        ASSERT_EQ(z.ArchivSchliessen(), ZipOk);
        EXPECT_FALSE(QFileInfo(archive).isSymLink());
        EXPECT_EQ(readFile(fremd), "fremd");
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        EXPECT_EQ(z.Eintraege().size(), namen.size());
        z.ArchivSchliessen();
        QStringList dateien = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        dateien.sort();
        EXPECT_EQ(dateien, (QStringList{"J25_1234_5a.ZIP", "fremd.txt"}));
    }
}

// The unpack stages the entries in a folder it makes new under a name no one can guess: a link
// at that name (known here through fixed name parts) refuses the unpack, and nothing lands
// where it leads.
TEST_F(ZipTest, TheStagingFolderIsMadeNewNeverThroughALink)
{
    writeFile(src + "/A.DAT", "a");
    ZipArchiv z;
    ASSERT_EQ(pack(z, archive, src, {"A.DAT"}), ZipOk);
    const QString aussen = tmp.filePath("aussen");
    QDir().mkpath(aussen);
    const velto::test::FesteNamen fest;
    const QString staging = dst + "/" + NebenDateiName("entpacken");
    ASSERT_TRUE(QFile::link(aussen, staging));
    EXPECT_EQ(unpack(z, archive, dst), ZipFehlerZiel);
    EXPECT_TRUE(allFiles(aussen).isEmpty());
    EXPECT_TRUE(QFileInfo(staging).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dst + "/A.DAT"));
}

// When an archive was made: the time its packing gave it, not its newest entry's; for an
// archive of another packer, when its file was written.
TEST_F(ZipTest, ThePackingTimeIsKeptInTheArchive)
{
    writeFile(src + "/a.DAT", "a");
    ZipArchiv z;
    const QDateTime gepackt(QDate(2025, 9, 3), QTime(14, 5));
    z.gepacktAm = gepackt;
    ASSERT_EQ(pack(z, archive, src, {"a.DAT"}), ZipOk);
    ZipArchiv r;
    ASSERT_EQ(r.ArchivOeffnen(archive), ZipOk);
    EXPECT_EQ(r.Gepackt(), gepackt);
    writeRawArchive(archive, {{"a.DAT", "a"}});
    ASSERT_EQ(r.ArchivOeffnen(archive), ZipOk);
    EXPECT_EQ(r.Gepackt(), QFileInfo(archive).lastModified());
}

TEST_F(ZipTest, ProgressReportsFilesAndPercent)
{
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        names << QString("F%1.DAT").arg(i, 2, 10, QLatin1Char('0'));
        writeFile(src + "/" + names.last(), QByteArray(10000 + i, char('a' + i)));
    }
    ZipArchiv z;
    QStringList seen;
    QList<int> percents;
    z.Fortschritt = [&] {
        if (seen.isEmpty() || seen.last() != z.ProcessingFile())
            seen << z.ProcessingFile();
        percents << z.PercentDone();
        // The handler may not start another operation while one runs.
        EXPECT_EQ(z.ArchivSchliessen(), ZipFehlerZustand);
    };
    ASSERT_EQ(pack(z, archive, src, names), ZipOk);
    EXPECT_EQ(seen, names);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);

    seen.clear();
    percents.clear();
    ASSERT_EQ(unpack(z, archive, dst), ZipOk);
    EXPECT_EQ(seen, names);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);
}

// What packing makes beside the archive (its probe, the zip library's temporary file) and the
// staging folder of an unpack lie under this program's lock in their folder for as long as they
// are there, so that no other program's load takes them for left over; the staging folder
// carries the program's token, by which the others know whose lock to test.
TEST_F(ZipTest, WhatPackAndUnpackMakeInAFolderLiesUnderTheProgramsLock)
{
    const QStringList names{"A.DAT", "B.DAT"};
    for (const QString& n : names)
        writeFile(src + "/" + n, QByteArray(20000, n.at(0).toLatin1()));
    ZipArchiv z;
    int gemeldet = 0;
    z.Fortschritt = [&] {
        EXPECT_TRUE(JournalSperreZustand(tmp.path(), JournalKennung()).art == JournalSperrZustand::Gehalten);
        ++gemeldet;
    };
    ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName()), ZipOk);
    EXPECT_TRUE(JournalSperreZustand(tmp.path(), JournalKennung()).art == JournalSperrZustand::Gehalten);
    for (const QString& n : names)
        ASSERT_EQ(z.DateiHinzufuegen(src + "/" + n), ZipOk);
    ASSERT_EQ(z.ArchivSchreiben(), ZipOk);
    EXPECT_GT(gemeldet, 0);
    ASSERT_EQ(z.ArchivSchliessen(), ZipOk);
    EXPECT_FALSE(JournalSperreZustand(tmp.path(), JournalKennung()).art == JournalSperrZustand::Gehalten);

    QStringList staging;
    z.Fortschritt = [&] {
        EXPECT_TRUE(JournalSperreZustand(dst, JournalKennung()).art == JournalSperrZustand::Gehalten);
        staging += QDir(dst).entryList({AustauschNebenPraefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    ASSERT_EQ(unpack(z, archive, dst), ZipOk);
    ASSERT_FALSE(staging.isEmpty());
    for (const QString& n : std::as_const(staging))
        EXPECT_TRUE(n.startsWith(AustauschNebenPraefix + JournalKennung() + "-")) << n.toStdString();
    EXPECT_FALSE(JournalSperreZustand(dst, JournalKennung()).art == JournalSperrZustand::Gehalten);
}

// The archive is written into the folder as it was opened: its file being written is a new file
// of the program made there with the rights a new file of the folder has (a group-writable
// folder's group rights, whatever the umask) before it has its name, and the folder swapped for
// a link out while the archive is written changes nothing: the archive takes its name in the
// folder opened, nothing is made where the link leads.
TEST_F(ZipTest, TheArchiveIsWrittenInTheFolderOpenedWithItsRightsBeforeItsName)
{
    const QString aus = tmp.filePath("aus");
    const QString woanders = tmp.filePath("woanders");
    QDir().mkpath(aus);
    QDir().mkpath(woanders);
    ASSERT_EQ(::chmod(QFile::encodeName(aus).constData(), 02770), 0);
    for (const char* n : {"A.DAT", "B.DAT"})
        writeFile(src + "/" + n, QByteArray(70000, n[0]));
    const mode_t maske = ::umask(077);
    QList<mode_t> rechte;
    setNeuSchrittHaken([&](NeuSchritt s, const QString& pfad) {
        struct stat st {};
        if (s == NeuSchritt::DateiBenannt && pfad.contains("J.ZIP") && ::lstat(QFile::encodeName(pfad).constData(), &st) == 0)
            rechte << (st.st_mode & 07777);
    });
    const OffenerOrdner ordner = OffenerOrdner::oeffnen(aus);
    ASSERT_TRUE(ordner) << ordner.fehler().toStdString();
    const QString link = tmp.filePath("link");
    ASSERT_TRUE(QFile::link(woanders, link));
    ZipArchiv z;
    bool getauscht = false;
    z.Fortschritt = [&] {
        // Once the part has its name (and its rights were looked at).
        if (!getauscht && !rechte.isEmpty())
            getauscht = ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(aus).constData(), AT_FDCWD,
                                  QFile::encodeName(link).constData(), RENAME_EXCHANGE)
                == 0;
    };
    ASSERT_EQ(z.ArchivAnlegen(ordner, "J.ZIP"), ZipOk);
    z.PackOption = 0;
    z.ArchivOrdner = src;
    for (const char* n : {"A.DAT", "B.DAT"})
        ASSERT_EQ(z.DateiHinzufuegen(src + "/" + n), ZipOk);
    const int geschrieben = z.ArchivSchreiben();
    z.ArchivSchliessen();
    setNeuSchrittHaken({});
    ::umask(maske);
    ASSERT_EQ(geschrieben, ZipOk);
    EXPECT_TRUE(getauscht);
    ASSERT_FALSE(rechte.isEmpty());
    for (const mode_t m : std::as_const(rechte))
        EXPECT_EQ(m & 0660, 0660u) << std::oct << m;
    // The folder opened lies at the link's old name now, and holds the archive alone.
    EXPECT_EQ(QDir(link).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"J.ZIP"});
    EXPECT_TRUE(QDir(woanders).isEmpty());
    ZipArchiv pruef;
    ASSERT_EQ(pruef.ArchivOeffnen(link + "/J.ZIP"), ZipOk);
    EXPECT_EQ(pruef.Eintraege().size(), 2);
}

// The archive takes its name in one rename from the run's own folder beside it, checked
// afterwards: its file exchanged for a link out of the folder or another file (just before that
// rename, or as soon as it had its name there and before a byte was written) is refused and
// named; the archive's name keeps what it held, and the file outside stays as it was.
TEST_F(ZipTest, AnArchiveWhoseFileWasExchangedIsRefusedAndNamed)
{
    for (const char* n : {"A.DAT", "B.DAT"})
        writeFile(src + "/" + n, QByteArray(7000, n[0]));
    const QString aussen = tmp.filePath("aussen.txt");
    writeFile(aussen, "fremd");
    const auto tauschen = [&](const QByteArray& pfad, velto::test::Tausch t) {
        ASSERT_EQ(::rename(pfad.constData(), (pfad + ".versteckt").constData()), 0);
        if (t == velto::test::Tausch::LinkHinaus)
            ASSERT_EQ(::symlink(QFile::encodeName(aussen).constData(), pfad.constData()), 0);
        else
            writeFile(QFile::decodeName(pfad), "untergeschoben");
    };
    for (const bool vorDemUmbenennen : {true, false}) {
        for (const velto::test::Tausch t : {velto::test::Tausch::LinkHinaus, velto::test::Tausch::AndereDatei}) {
            SCOPED_TRACE(std::string(vorDemUmbenennen ? "before its rename, " : "as it got its first name, ")
                         + velto::test::TauschName(t));
            const QString aus = tmp.filePath("aus");
            QDir(aus).removeRecursively();
            QDir().mkpath(aus);
            writeFile(aus + "/J.ZIP", "das alte Archiv");
            int getauscht = 0;
            std::optional<velto::test::Unterschieber> tauscher;
            if (vorDemUmbenennen) {
                tauscher.emplace(t, aussen, velto::test::NameIst("J.ZIP"));
            } else {
                setNeuSchrittHaken([&](NeuSchritt s, const QString& pfad) {
                    if (s == NeuSchritt::DateiBenannt && pfad.endsWith("J.ZIP") && getauscht++ == 0)
                        tauschen(QFile::encodeName(pfad), t);
                });
            }
            ZipArchiv z;
            ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(aus), "J.ZIP"), ZipOk);
            z.PackOption = 0;
            z.ArchivOrdner = src;
            for (const char* n : {"A.DAT", "B.DAT"})
                ASSERT_EQ(z.DateiHinzufuegen(src + "/" + n), ZipOk);
            const int geschrieben = z.ArchivSchreiben();
            z.ArchivSchliessen();
            setNeuSchrittHaken({});
            if (tauscher) {
                EXPECT_EQ(tauscher->getauscht(), 1);
                tauscher.reset();
            } else {
                EXPECT_EQ(getauscht, 1);
            }
            EXPECT_NE(geschrieben, ZipOk);
            EXPECT_TRUE(z.ZielFehlerText().contains("ausgetauscht") && z.ZielFehlerText().contains("J.ZIP"))
                << z.ZielFehlerText().toStdString();
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(aus + "/J.ZIP").constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(readFile(aus + "/J.ZIP"), QByteArray("das alte Archiv"));
            EXPECT_EQ(readFile(aussen), QByteArray("fremd"));
        }
    }
}

TEST_F(ZipTest, CancelStopsPackingAndUnpacking)
{
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names << QString("F%1.DAT").arg(i);
        writeFile(src + "/" + names.last(), QByteArray(1000, 'x'));
    }
    ZipArchiv z;
    ASSERT_EQ(pack(z, archive, src, names), ZipOk);

    // Cancelled while packing: no archive, not even an empty file.
    const QString second = tmp.filePath("second.zip");
    z.Fortschritt = [&] {
        if (z.ProcessingFile() == "F3.DAT")
            z.CancelOperation();
    };
    ASSERT_EQ(z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(second).absolutePath()), QFileInfo(second).fileName()), ZipOk);
    for (const QString& n : names)
        ASSERT_EQ(z.DateiHinzufuegen(src + "/" + n), ZipOk);
    EXPECT_EQ(z.ArchivSchreiben(), ZipFehlerAbbruch);
    EXPECT_FALSE(QFile::exists(second));

    // Cancelled while unpacking: nothing is written.
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerAbbruch);
    EXPECT_TRUE(allFiles(dst).isEmpty());
    EXPECT_EQ(z.ArchivSchliessen(), ZipOk);

    // The next operation starts uncancelled.
    z.Fortschritt = nullptr;
    EXPECT_EQ(unpack(z, archive, dst), ZipOk);
    EXPECT_EQ(allFiles(dst).size(), 10);
}

// --- All or nothing ---

namespace {

// Every file and folder below root with its content.
QMap<QString, QByteArray> abbild(const QString& root)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        m.insert(QDir(root).relativeFilePath(p), QFileInfo(p).isDir() ? QByteArray("<ordner>") : readFile(p));
    }
    return m;
}

// A zip archive with one deflated entry `name` of `bytes` zeros, built without packing them.
QByteArray nullenBombe(const QByteArray& name, quint64 bytes)
{
    return velto::test::rohZip({velto::test::nullenEintrag(name, bytes)});
}

class Alles : public ZipTest {
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        writeFile(dst + "/ALDATZ.DAT", "alte Schule");
        writeFile(dst + "/dzsn.dat", "alte Schueler");
        QDir(dst).mkpath("Ordner");
        vorher = abbild(dst);
    }
    int entpacken()
    {
        ZipArchiv z;
        if (int rc = z.ArchivOeffnen(archive))
            return rc;
        z.ArchivOrdner = dst;
        return z.AllesEntpacken();
    }
    QMap<QString, QByteArray> vorher;
};

} // namespace

TEST_F(Alles, ADamagedArchiveLeavesTheTargetByteIdentical)
{
    const QByteArray lang(300, 'n');
    struct Fall {
        const char* was;
        QList<RawEntry> eintraege;
        int fehler;
    };
    const QList<Fall> faelle = {
        // A file entry whose place is taken by a folder, after a sound entry.
        {"Namenskonflikt", {{"ALDATZ.DAT", "neu"}, {"ordner", "datei statt ordner"}}, ZipFehlerZiel},
        {"zu langer Name", {{"ALDATZ.DAT", "neu"}, {lang + ".DAT", "x"}}, ZipFehlerNameZuLang},
        {"Gross/klein doppelt", {{"ALDATZ.DAT", "neu"}, {"DZSN.DAT", "eins"}, {"Dzsn.Dat", "zwei"}}, ZipFehlerDoppelt},
        {"Datei und Ordner gleich", {{"x/a.rtf", "a"}, {"X", "datei"}}, ZipFehlerDoppelt},
        {"Datei, dann Ordner gleichen Namens", {{"ALDATZ.DAT", "neu"}, {"X", "datei"}, {"x/a.rtf", "a"}}, ZipFehlerDoppelt},
        {"Journal im Archiv", {{"ALDATZ.DAT", "neu"}, {".velto-journal", "x"}}, ZipFehlerUnsicher},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        writeRawArchive(archive, f.eintraege);
        EXPECT_EQ(entpacken(), f.fehler);
        EXPECT_EQ(abbild(dst), vorher);
    }
}

TEST_F(Alles, AnArchiveThatUnpacksToAGibibyteIsRefused)
{
    // 1 GiB of zeros packs to about 1 MB.
    writeFile(archive, nullenBombe("DZSN.DAT", quint64(1) << 30));
    ASSERT_LT(QFileInfo(archive).size(), 2 << 20);
    {
        // A sound archive: its entry reads back whole (a smaller one of the same making).
        writeFile(tmp.filePath("klein.zip"), nullenBombe("Klein.DAT", (quint64(3) << 20) + 5));
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(tmp.filePath("klein.zip")), ZipOk);
        z.ArchivOrdner = tmp.filePath("klein");
        ASSERT_EQ(z.AllesEntpacken(), ZipOk);
        ASSERT_EQ(QFileInfo(tmp.filePath("klein/Klein.DAT")).size(), (3 << 20) + 5);
    }

    EXPECT_EQ(entpacken(), ZipFehlerZuGross);
    EXPECT_EQ(abbild(dst), vorher);
    // The bounds are the packing ratio as well as the size.
    ZipArchiv z;
    z.maxGesamtGroesse = quint64(2) << 30;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerZuGross);
    EXPECT_EQ(abbild(dst), vorher);
}

TEST_F(Alles, AFailedSwapTakesBackTheFoldersItMade)
{
    writeRawArchive(archive, {{"neu/tief/a.rtf", "a"}, {"ALDATZ.DAT", "neu"}});
    Absturz tod(0); // the swap's first write fails
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
    z.ArchivOrdner = dst;
    z.dateizugriff = &tod;
    EXPECT_EQ(z.AllesEntpacken(), ZipFehlerZiel);
    EXPECT_EQ(abbild(dst), vorher);
}

TEST_F(Alles, AKillAtEveryStepOfTheSwapIsRecoveredByTheNextLoad)
{
    writeRawArchive(archive, {{"aldatz.dat", "neue Schule"}, {"DZSN.DAT", "neue Schueler"}, {"Neu.PNT", "neu"}});
    Absturz zaehlen;
    {
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = dst;
        z.dateizugriff = &zaehlen;
        ASSERT_EQ(z.AllesEntpacken(), ZipOk);
    }
    const auto nachher = abbild(dst);
    EXPECT_EQ(nachher.value("ALDATZ.DAT"), "neue Schule"); // the old file's name is kept
    EXPECT_EQ(nachher.value("dzsn.dat"), "neue Schueler");
    ASSERT_GT(zaehlen.operationen, 8);
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        QDir(dst).removeRecursively();
        QDir().mkpath(dst);
        for (auto it = vorher.begin(); it != vorher.end(); ++it) {
            if (it.value() == "<ordner>")
                QDir(dst).mkpath(it.key());
            else
                writeFile(dst + "/" + it.key(), it.value());
        }
        Absturz tod(k);
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(archive), ZipOk);
        z.ArchivOrdner = dst;
        z.dateizugriff = &tod;
        z.AllesEntpacken();
        EXPECT_NE(JournalWiederherstellen(dst).ergebnis, JournalBericht::Fehler);
        // Side files of a swap killed before its journal are set aside, never deleted: no data.
        auto jetzt = abbild(dst);
        for (const QString& n : jetzt.keys())
            if (n.startsWith(QLatin1String("sicherungen")))
                jetzt.remove(n);
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << QStringList(jetzt.keys()).join(", ").toStdString();
    }
}

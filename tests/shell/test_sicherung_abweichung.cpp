// The backup at the end reads the archive it wrote back and keeps it only when it holds exactly
// the files of the state it took: an archive with a file less, a file more, or one in place of
// another is no backup, each such file is named, nothing takes the archive's name and the
// earlier backups stay as they were. The archive is changed as it is finished: the packer puts
// it at its name with renameat, which passes through this file's definition on its way to the C
// library, and there the test rewrites it in place (the same file, which the read-back reads
// through the open that wrote it).
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "shell/ShellFixture.h"
#include "shell/Sicherung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

using namespace velto;
using namespace velto::testing;

namespace {

// What the test does to the archive, finished under a name of its own in the folder `ordner`,
// before it takes the name of the backup's part; empty: nothing.
std::function<void(int ordner, const char* name)> abaendern;
std::atomic<bool> beimAbaendern{false};

} // namespace

extern "C" int renameat(int von, const char* alt, int nach, const char* neu)
{
    using Echt = int (*)(int, const char*, int, const char*);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "renameat"));
    if (abaendern && QByteArray(neu).endsWith(".ZIP.part") && !beimAbaendern.exchange(true)) {
        abaendern(von, alt);
        beimAbaendern = false;
    }
    return echt(von, alt, nach, neu);
}

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray lesen(int ordner, const char* name)
{
    QByteArray bytes;
    const int fd = ::openat(ordner, name, O_RDONLY | O_CLOEXEC);
    char puffer[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, puffer, sizeof puffer)) > 0;)
        bytes.append(puffer, n);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

// The archive in the folder `ordner` under `name`, rewritten in place with the entries `weg`
// taken out and `dazu` (name and content) added.
bool umpacken(int ordner, const char* name, const QStringList& weg, const QList<QPair<QByteArray, QByteArray>>& dazu)
{
    QTemporaryDir tmp;
    const QString kopie = tmp.filePath(u("a.zip"));
    if (!schreibeDatei(kopie, lesen(ordner, name)))
        return false;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(kopie).constData(), 0, &err);
    if (!za)
        return false;
    bool ok = true;
    for (const QString& w : weg) {
        const zip_int64_t i = zip_name_locate(za, w.toUtf8().constData(), ZIP_FL_NOCASE);
        ok = ok && i >= 0 && zip_delete(za, zip_uint64_t(i)) == 0;
    }
    for (const auto& [n, inhalt] : dazu) {
        zip_source_t* q = zip_source_buffer(za, inhalt.constData(), zip_uint64_t(inhalt.size()), 0);
        ok = ok && q && zip_file_add(za, n.constData(), q, ZIP_FL_ENC_RAW) >= 0;
    }
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    const QByteArray neu = liesDatei(kopie);
    const int fd = ::openat(ordner, name, O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool geschrieben = fd >= 0 && ::write(fd, neu.constData(), size_t(neu.size())) == neu.size();
    if (fd >= 0)
        ::close(fd);
    return geschrieben;
}

} // namespace

TEST(SicherungAbweichung, EinArchivMitAnderenDateienAlsDerStandIstKeineSicherung)
{
    struct Fall {
        const char* was;
        QStringList weg;
        QList<QPair<QByteArray, QByteArray>> dazu;
        QStringList genannt; // as the box names them, in its order
    };
    const QString bemerkung = u("J_4a_01_Abel_1.rtf");
    const Fall faelle[] = {
        {"a file less", {bemerkung}, {}, {bemerkung}},
        {"the pupils' records less", {u("DZSN.DAT")}, {}, {u("DZSN.DAT")}},
        {"a file more", {}, {{"FREMD.DAT", "fremd"}}, {u("FREMD.DAT")}},
        {"a file in place of another", {bemerkung}, {{"J_4a_02_Busch_1.rtf", "{\\rtf1 x}"}},
         {bemerkung, u("J_4a_02_Busch_1.rtf")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        GeladenerDatensatz d;
        ASSERT_TRUE(d.geladen) << d.dialoge->lastMessage().text.toStdString();
        VlGlobal& g = d.g;
        const QString dat = g.DatPfad;
        ASSERT_TRUE(schreibeDatei(dat + bemerkung, "{\\rtf1 Abel}"));
        // An earlier backup of the same day, which stays the newest.
        const QString archiv = dat + u("sicherungen/Z26_1234_151125.ZIP");
        ASSERT_TRUE(AutomatischeSicherung(g, d.heute)) << d.dialoge->lastMessage().text.toStdString();
        const QByteArray frueher = liesDatei(archiv);
        ASSERT_FALSE(frueher.isEmpty());
        d.dialoge->clear();

        bool umgepackt = false;
        abaendern = [&](int ordner, const char* name) { umgepackt = umpacken(ordner, name, f.weg, f.dazu); };
        EXPECT_FALSE(AutomatischeSicherung(g, d.heute));
        abaendern = nullptr;
        ASSERT_TRUE(umgepackt);
        EXPECT_EQ(d.dialoge->lastMessage().text, u("Daten konnten nicht gesichert werden!\r\n"
                                                 "Das Archiv hält nicht genau die Dateien des Datenbestands:\r\n")
                                                   + f.genannt.join(u("\r\n"))
                                                   + u("\r\nDie bisherigen Sicherungen bleiben unverändert."));
        EXPECT_EQ(d.dialoge->lastMessage().title, u("Datensicherung"));
        EXPECT_TRUE(liesDatei(archiv) == frueher) << "the earlier backup changed";
        EXPECT_EQ(QDir(dat + u("sicherungen")).entryList(QDir::Files | QDir::Hidden), QStringList{u("Z26_1234_151125.ZIP")});
        DatensatzSchliessen(g);
    }
}

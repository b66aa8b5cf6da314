// Two remark files swapped by another program (renameat2 with RENAME_EXCHANGE, as "mv --exchange"
// and sync tools do) between two operations of one long-running program, whose reading of the
// data folder a watch keeps from operation to operation. The disk holds the files spelt in small
// letters, as a share or another system may leave them, so the program, asking for its own
// spelling, finds them through that reading. Whichever of the two names it asks for, the pupil's
// remark field shows what the disk holds at that name, a save writes into the file there (no
// second spelling of it appears), and a class export packs every pupil's file.
#include "EntryFixture.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/richtext/ui/TextControl.h"
#include "reporttext/Bemerkungsdateien.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace velto;
using namespace velto::testing;

namespace {

enum class Vorgang { Zeigen, Speichern, Ausgeben };

struct Fall {
    const char* was;
    Vorgang vorgang;
    // Whether the name asked for is the second of the swap's two names (the one whose "moved
    // from" comes last), else the first.
    bool zweiter;
};

// Each case in a data folder of its own, and so with a reading of its own.
class VertauschteNamen : public EntryFixture, public ::testing::WithParamInterface<Fall> {
protected:
    static constexpr int Feld = 9;

    void SetUp() override
    {
        TestAnwendung();
        EntryFixture::SetUp();
        laden(1);
        struct statfs fs {};
        ASSERT_EQ(::statfs(QFile::encodeName(daten).constData(), &fs), 0);
        if (!DateisystemBeobachtet(quint64(fs.f_type)))
            GTEST_SKIP() << "the temporary folder lies on a file system read for every operation";
        // The two pupils' remarks, written by the window, then spelt in small letters.
        const bool gleich = GetParam().vorgang == Vorgang::Speichern;
        texte = {QStringLiteral("Adler liest gern."), gleich ? QStringLiteral("Adler liest gern.")
                                                             : QStringLiteral("Berg rechnet gern.")};
        for (int pos : {1, 2}) {
            auto f = fensterAuf(pos);
            f->feld(Feld)->control()->setText(texte[pos - 1]);
            ASSERT_TRUE(f->speichern()) << dialoge->lastMessage().text.toStdString();
        }
        for (const QString& n : QDir(daten).entryList({QStringLiteral("J_3-a_*")}, QDir::Files))
            ASSERT_TRUE(QFile::rename(daten + n, daten + n.toLower())) << n.toStdString();
        for (int pos : {1, 2}) {
            // The file of the field is the one that holds its text.
            for (const QString& n : QDir(daten).entryList({QStringLiteral("j_3-a_%1_*").arg(pos)}, QDir::Files))
                if (inhalt(n).contains(texte[pos - 1].toLatin1()))
                    namen << n;
            ASSERT_EQ(namen.size(), pos);
        }
        // The first operation reads the folder; its reading stays, kept true by the watch.
        fensterAuf(1);
        dialoge->clear();
    }

    std::unique_ptr<EinstellungsFenster> fensterAuf(int pos)
    {
        waehlen(pos);
        auto f = std::make_unique<EinstellungsFenster>(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
        EXPECT_TRUE(f->laden(0, "Zeugnis_G_ZZ3_JZ34"));
        return f;
    }

    QByteArray inhalt(const QString& name) const
    {
        QFile f(daten + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Another program swaps the two files: both names stand there afterwards, each with the
    // other's content. The name asked for comes second in the call when the case says so.
    void tauschen(const QString& gefragt, const QString& anderer, bool gefragtZweiter)
    {
        const QByteArray a = QFile::encodeName(daten + (gefragtZweiter ? anderer : gefragt));
        const QByteArray b = QFile::encodeName(daten + (gefragtZweiter ? gefragt : anderer));
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0 ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "renameat2 with RENAME_EXCHANGE";
    }

    // Names of the folder that differ only in their spelling.
    QStringList zweiteSchreibweisen() const
    {
        QStringList doppelt;
        QSet<QString> gesehen;
        for (const QString& n : QDir(daten).entryList(QDir::Files | QDir::Hidden)) {
            if (gesehen.contains(n.toCaseFolded()))
                doppelt << n;
            gesehen.insert(n.toCaseFolded());
        }
        return doppelt;
    }

    QStringList texte;
    QStringList namen; // the field's file of pupil 1 and of pupil 2, as the disk spells them
};

// What an archive holds: its entries by name.
QMap<QString, QByteArray> archivInhalt(const QString& archiv)
{
    QMap<QString, QByteArray> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            continue;
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray b(qsizetype(st.size), '\0');
        if (f && zip_fread(f, b.data(), st.size) == zip_int64_t(st.size))
            out.insert(QString::fromUtf8(st.name), b);
        if (f)
            zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

} // namespace

TEST_P(VertauschteNamen, WasDiePlatteHaeltWirdGezeigtGespeichertUndAusgegeben)
{
    const Fall& fall = GetParam();
    // Pupil 2's file is the one asked for; the other program swaps it with pupil 1's.
    const QString gefragt = namen[1];
    const QString anderer = namen[0];
    ASSERT_NE(BemerkungsdateiPfad(g, 2, Feld), daten + gefragt) << "asked for in another spelling";
    std::unique_ptr<EinstellungsFenster> offen;
    if (fall.vorgang == Vorgang::Speichern)
        offen = fensterAuf(2); // before the swap: the teacher is writing
    tauschen(gefragt, anderer, fall.zweiter);
    const QByteArray danach = inhalt(gefragt);
    ASSERT_FALSE(danach.isEmpty());
    ordnerZaehlen(daten);
    // The operation is answered by the program's kept reading, told of the swap by its watch:
    // the data folder is not read again.
    const auto vorgang = [&](const std::function<void()>& tun) {
        const Aufrufe vorher = aufrufe();
        tun();
        EXPECT_EQ((aufrufe() - vorher).listungen, 0);
    };

    switch (fall.vorgang) {
    case Vorgang::Zeigen: {
        std::unique_ptr<EinstellungsFenster> f;
        vorgang([&] { f = fensterAuf(2); });
        EXPECT_EQ(f->feld(Feld)->control()->text().trimmed(), texte[0]) << "what the disk holds at " << gefragt.toStdString();
        break;
    }
    case Vorgang::Speichern: {
        offen->feld(Feld)->control()->setText(QStringLiteral("Berg schreibt Geschichten."));
        vorgang([&] { EXPECT_TRUE(offen->speichern()) << dialoge->lastMessage().text.toStdString(); });
        EXPECT_TRUE(inhalt(gefragt).contains("Berg schreibt Geschichten.")) << gefragt.toStdString();
        EXPECT_EQ(inhalt(anderer), danach);
        EXPECT_EQ(zweiteSchreibweisen(), QStringList());
        break;
    }
    case Vorgang::Ausgeben: {
        const QString archiv = dir.path() + QStringLiteral("/stick/Klasse.zip");
        QDir().mkpath(dir.path() + QStringLiteral("/stick"));
        vorgang([&] { EXPECT_TRUE(KlasseAusgeben(g, 1, archiv, {})) << dialoge->lastMessage().text.toStdString(); });
        // Every pupil's remark files, as the disk spells and holds them.
        const QMap<QString, QByteArray> gepackt = archivInhalt(archiv);
        const QStringList bemerkungen = QDir(daten).entryList({QStringLiteral("j_3-a_*")}, QDir::Files);
        ASSERT_TRUE(bemerkungen.contains(gefragt) && bemerkungen.contains(anderer));
        for (const QString& n : bemerkungen)
            EXPECT_EQ(gepackt.value(n), inhalt(n)) << n.toStdString();
        break;
    }
    }
}

std::string fallName(const ::testing::TestParamInfo<Fall>& i)
{
    static const char* const vorgaenge[] = {"Gezeigt", "Gespeichert", "Ausgegeben"};
    return std::string(vorgaenge[int(i.param.vorgang)]) + (i.param.zweiter ? "_ZweiterName" : "_ErsterName");
}

INSTANTIATE_TEST_SUITE_P(Faelle, VertauschteNamen,
                         ::testing::Values(Fall{"gezeigt, erster Name", Vorgang::Zeigen, false},
                                           Fall{"gezeigt, zweiter Name", Vorgang::Zeigen, true},
                                           Fall{"gespeichert, erster Name", Vorgang::Speichern, false},
                                           Fall{"gespeichert, zweiter Name", Vorgang::Speichern, true},
                                           Fall{"ausgegeben, erster Name", Vorgang::Ausgeben, false},
                                           Fall{"ausgegeben, zweiter Name", Vorgang::Ausgeben, true}),
                         fallName);

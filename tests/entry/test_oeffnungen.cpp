// What each action opens, counted as the process asks the system (every open, openat, openat2
// and opendir, whoever asks): the data folder is opened by its name by the load and held; no
// later action opens it by its name again, not even one that loads the set again (a read-back of
// a class at its end, "Zeugnisse -> Erfassen"), nor "Daten sichern". Each file an action touches is opened once, a file known by its device and
// node whatever name it is opened by, and a file the action makes counted from its making: a
// later open within the action is handed the one it opened, and each table below says why a
// file is opened more than once where it is. The files opened more than once are printed. Counted, never timed. Each action stands between two markers, so that
//   strace -f -y -o spur.txt build/tests/test_entry_oeffnungen; python3 bench/common/schritte.py spur.txt
// shows its system calls too.
#include "Aufnahme.h"
#include "ZweiFelder.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Programmordner.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/testing/ZweiKonten.h"
#include "shell/Sicherung.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"
#include "records/DateiOeffnen.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// One remark field: the save of one field.
FensterBeschreibung EinFeld()
{
    FensterBeschreibung b;
    BemerkungsfeldBeschreibung f;
    f.nr = 0;
    b.felder << f;
    return b;
}

// What an action may open more than once, and how many files it makes without a name (O_TMPFILE,
// which names the folder as "." but opens no folder: a lock, a side file, a file written whole).
struct Grenzen {
    long ohneNamen = 0;
    // The data set's files (and folders) it may open more than once, with how often; every other
    // one at most once.
    QHash<QString, long> mehrmals;
};

struct Zahlen {
    long ordner = 0;                  // opens of the data folder
    QList<std::pair<QString, long>> dateien; // the data set's files opened more than once, with how often
    long dzsn = 0;                    // opens of DZSN.DAT
    long alle = 0;                    // every open of the action
};

} // namespace

TEST(Oeffnungen, EachActionOpensTheDataFolderByItsNameOnceAtMostAndEachFileOnce)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + u("/daten/");
    const QString prg = tmp.path() + u("/prg/");
    const QString stick = tmp.path() + u("/stick/");
    for (const QString& o : {daten, prg, stick})
        ASSERT_TRUE(QDir().mkpath(o));
    QString fehler;
    ASSERT_TRUE(zweiKontenDatensatz(daten, prg, qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/'), &fehler))
        << fehler.toStdString();
    // As the program's start makes it known: its files are read as a data folder's.
    ProgrammordnerEintragen(prg);
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = prg;
    g.BasisPfad = prg;
    MehrplatzEinstellungen(g).wartezeitMs = 2000;

    // The names of the data folder's files (the data set's, a pupil's remark files among them),
    // and of an archive an action writes, under the name "archive" whatever name it is written
    // under.
    const auto schluessel = [](const QString& name) {
        return name.endsWith(u(".zip")) || name.endsWith(u(".zip.part")) ? u("archive") : name;
    };
    const auto datensatzDatei = [&](const QString& name) {
        return QFileInfo::exists(daten + name) || name.endsWith(u(".dat")) || name.endsWith(u(".pnt"))
            || name.endsWith(u(".rtf")) || schluessel(name) == u("archive");
    };
    const auto zaehlen = [&](const char* was, const Grenzen& grenzen, const std::function<bool()>& aktion) {
        dialoge->clear();
        alleOeffnungenZaehlen(daten);
        // Markers for strace (an access(2) of a name no file has), as the benchmarks set them.
        [[maybe_unused]] const int anfang = ::access("velto-schritt-anfang", F_OK);
        const bool ok = aktion();
        [[maybe_unused]] const int ende = ::access("velto-schritt-ende", F_OK);
        Zahlen z;
        z.ordner = ordnerOeffnungen();
        const QHash<QString, long> alle = alleOeffnungen();
        for (auto it = alle.cbegin(); it != alle.cend(); ++it)
            z.alle += it.value();
        // Counted by file (device and node): a data file and its copy under the same name in a
        // run or copy folder are two files.
        const QList<std::pair<QString, long>> dateien = alleDateiOeffnungen();
        for (const auto& [n, k] : dateien)
            if (k > 1 && datensatzDatei(n))
                z.dateien << std::pair{n, k};
        z.dzsn = alle.value(u("dzsn.dat"));
        std::sort(z.dateien.begin(), z.dateien.end());
        QStringList mehrmals;
        for (const auto& [n, k] : std::as_const(z.dateien))
            mehrmals << n + u(" ") + QString::number(k);
        std::printf("%-24s data folder %ld, DZSN.DAT %ld, all opens %ld (\".\": a folder %ld, made without a name %ld); "
                    "more than once: %s\n",
                    was, z.ordner, z.dzsn, z.alle, punktOrdnerOeffnungen(), ohneNamenAngelegt(),
                    qPrintable(mehrmals.join(u(", "))));
        if (z.ordner > 0)
            std::printf("  data folder opened as: %s\n", qPrintable(ordnerOeffnungsPfade().join(u(" | "))));
        EXPECT_TRUE(ok) << was << ": " << dialoge->lastMessage().text.toStdString();
        // Each file of the data set opened once, but where the action says why not.
        for (const auto& [n, k] : dateien) {
            if (datensatzDatei(n)) {
                EXPECT_LE(k, grenzen.mehrmals.value(schluessel(n), 1)) << was << ": " << n.toStdString();
            }
        }
        // A folder held (the data folder, a run or copy folder) is never opened again: its listings,
        // syncs, locks and presence file go through what is held.
        EXPECT_EQ(punktOrdnerOeffnungen(), 0) << was;
        EXPECT_LE(ohneNamenAngelegt(), grenzen.ohneNamen) << was;
        return z;
    };

    StilleListe liste;
    // The load opens the data folder once and holds it.
    // Files made without a name are bounded by what the actions make today.
    const Zahlen laden = zaehlen("load", Grenzen{6, {}}, [&] { return LadeDaten(g) == LadeErgebnis::Geladen && SchuelerInListe(g, 1, liste); });
    EXPECT_EQ(laden.ordner, 1);

    const FensterBeschreibung ein = EinFeld();
    {
        EingabeZeugnis z(g, ein);
        ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
        // The pupils' file read (compared with what the window loaded) under the lock to change
        // the set, so opened to be written too, and then written in place through that open.
        // The pupil's remark file, missing so far, is made empty by the change as it begins (its
        // undo removes it) and then written whole through the open that made it.
        const Zahlen erste = zaehlen("first save", Grenzen{12, {}},
                                     [&] { return WieEinFensterSpeichern(g, z, u("Z1Z"), &fehler); });
        EXPECT_EQ(erste.ordner, 0);
    }
    {
        EingabeZeugnis z(g, ein);
        ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
        const Zahlen eins = zaehlen("one-field save", Grenzen{9, {}}, [&] { return WieEinFensterSpeichern(g, z, u("Z2Z"), &fehler); });
        EXPECT_EQ(eins.ordner, 0);
    }
    // The pupil shown in the editor is its own action, before "new" is pressed. The pupils' file
    // and the class's list are read and written under the lock to change the set: one open each.
    // The index is written whole, as a new file put in its place, and taken as written: the old
    // one is read once, the new one made once.
    SchuelerMaske maske;
    ASSERT_TRUE(ImEditorAusgefuellt(g, 1, u("Neu"), maske));
    const Zahlen neu = zaehlen("new pupil", Grenzen{9, {}},
                               [&] { return SchuelerNeu(g, maske, nullptr) == NeuErgebnis::Gespeichert; });
    EXPECT_EQ(neu.ordner, 0);
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    // The set loaded again as "Zeugnisse -> Erfassen" loads it: from the folder it holds. It makes
    // as many files without a name as a load of the set by its name does at this point: more than
    // the first load for the saves before it, not for the folder held.
    const Zahlen wieder = zaehlen("reload", Grenzen{10, {}}, [&] {
        DatensatzSchliessenImOrdner(g);
        return LadeDaten(g) == LadeErgebnis::Geladen && SchuelerInListe(g, 1, liste);
    });
    EXPECT_EQ(wieder.ordner, 0);
    const QString archiv = stick + u("Klasse.zip");
    // Counted by file, a data file and the class's copy of it in the run folder are two. Each
    // class file written into the run folder is packed through the open that wrote it: once.
    // The text modules' index and file are read once and their order taken from those bytes.
    // The archive is made and read back once to be checked, through the open that wrote it.
    const QHash<QString, long> ausgabe;
    // A read-back unpacks each class file as a new file into its run folder and reads it there
    // to compare it through the open that made it (the sync before the swap goes through it
    // too): one open of each. The checksum the swap's journal keeps is taken of the bytes as
    // they are unpacked.
    const QHash<QString, long> einlesen;
    // A backup copies each data file written in place into the state's folder, and the packer
    // reads the copy through the open that made it; the files only ever replaced whole get a
    // second name there and are opened by the packer alone: each file once. The archive is made
    // and read back once for both its checks (what it holds against the state's list, and
    // whether its restore would take it), through the open that wrote it: once.
    const Zahlen aus = zaehlen("export", Grenzen{17, ausgabe}, [&] { return KlasseAusgeben(g, 1, archiv, TransportUmgebung{}); });
    EXPECT_EQ(aus.ordner, 0);
    // The unpack reads its target's folder to find each entry's name there without regard to
    // case, through the run folder it holds. The read-back loads the set again at its end, from
    // the folder it holds.
    const Zahlen ein2 = zaehlen("read-back of the class", Grenzen{15, einlesen}, [&] { return KlassenArchivEinlesen(g, archiv); });
    EXPECT_EQ(ein2.ordner, 0);
    const Zahlen sich = zaehlen("backup", Grenzen{17, {}}, [&] { return AutomatischeSicherung(g, QDate(2026, 1, 5)); });
    EXPECT_EQ(sich.ordner, 0);
    // "Daten sichern" packs the folder the set holds, which stays open, as the backup packs it.
    // Besides, the class directory and class records are read for the question before an archive
    // is replaced (what it holds), the data folder's backups' folder is opened again to note the
    // archive as the newest backup, and the archive is opened again for the check its restore
    // makes and read whole at its name for the checksum it is noted with.
    const QHash<QString, long> packenMehrmals{{u("klavern.pnt"), 2}, {u("klalistn.pnt"), 2}, {u("sicherungen"), 2}, {u("archive"), 3}};
    const Zahlen packen = zaehlen("Daten sichern", Grenzen{21, packenMehrmals}, [&] { return DatensatzPacken(g, stick + u("Datensatz.zip")); });
    EXPECT_EQ(packen.ordner, 0);
    AnwesenheitAbmelden(g);
}

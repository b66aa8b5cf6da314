// What each action opens, counted as the process asks the system (every open, openat, openat2
// and opendir, whoever asks): the data folder is opened by its name by the load and held; no
// later action opens it by its name again, but a read-back of a class, which loads the set again
// at its end, once. Each file an action touches is opened once: a later open within the action
// is handed the one it opened (a file first read and then written in place twice, as a file only
// read is never opened for writing; where one name stands for two files, each once). The opens
// of each file are printed with it. Counted, never timed. Each action stands between two markers, so that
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

    // The names of the data folder's files (the data set's, a pupil's remark files among them).
    const auto datensatzDatei = [&](const QString& name) {
        return QFileInfo::exists(daten + name) || name.endsWith(u(".dat")) || name.endsWith(u(".pnt"))
            || name.endsWith(u(".rtf"));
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
        for (auto it = alle.cbegin(); it != alle.cend(); ++it) {
            z.alle += it.value();
            if (it.value() > 1 && datensatzDatei(it.key()))
                z.dateien << std::pair{it.key(), it.value()};
        }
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
        for (auto it = alle.cbegin(); it != alle.cend(); ++it)
            if (it.key() != u(".") && datensatzDatei(it.key()))
                EXPECT_LE(it.value(), grenzen.mehrmals.value(it.key(), 1)) << was << ": " << it.key().toStdString();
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
        const Zahlen erste = zaehlen("first save", Grenzen{12, {}}, [&] { return WieEinFensterSpeichern(g, z, u("Z1Z"), &fehler); });
        EXPECT_EQ(erste.ordner, 0);
    }
    {
        EingabeZeugnis z(g, ein);
        ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
        const Zahlen eins = zaehlen("one-field save", Grenzen{9, {}}, [&] { return WieEinFensterSpeichern(g, z, u("Z2Z"), &fehler); });
        EXPECT_EQ(eins.ordner, 0);
    }
    const Zahlen neu = zaehlen("new pupil", Grenzen{9, {{u("dzsn.dat"), 2}, {u("dzsn.pnt"), 2}}}, [&] { return WieImEditorAufnehmen(g, 1, u("Neu")); });
    EXPECT_EQ(neu.ordner, 0);
    // The class's list is read and written under the lock to change the set: one open. The
    // pupils' file and the index are each read once before that lock is taken (the pupil shown,
    // whether another program changed the index), and an open only read is never handed to a
    // writer, so two.
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    const QString archiv = stick + u("Klasse.zip");
    // The class's files are written into the run folder under the data files' names and packed
    // from there: each name is two files, the data folder's (read) and the run folder's.
    QHash<QString, long> ausgabe;
    for (const char* n : {"aldatz.dat", "bemerk.dat", "bemerk.pnt", "bempers.dat", "dzsn.dat", "j_3a_1_adler_0.rtf",
                          "klalistn.pnt"})
        ausgabe.insert(u(n), 2);
    // The class's remark index is written in the run folder and then packed from there: the run
    // folder is a temporary folder of the export's own, no folder the program holds, where an
    // open is not handed on (the data folder's is read once).
    ausgabe.insert(u("bemerk.pnt"), 3);
    // A read-back unpacks the class's files under the same names, puts them in place as new
    // files (each read, checksummed and replaced) and loads the set again: the file before and the
    // file after, and the unpacked one.
    QHash<QString, long> einlesen;
    for (const char* n : {"aldatz.dat", "bempers.dat", "klalistn.pnt", "klavern.pnt"})
        einlesen.insert(u(n), 4);
    for (const char* n : {"dzsn.dat", "dzsn.pnt", "j_3a_1_adler_0.rtf"})
        einlesen.insert(u(n), 3);
    einlesen.insert(u("auszug.sum"), 2);
    // A backup opens each data file to cut what a killed addition left beyond its index, or to
    // copy it; the zip packer, which reads without sharing an open, reads it again through its
    // second name or copy in the state's folder. Two backups' folders: the program folder's
    // and the data folder's, each opened once.
    QHash<QString, long> sicherung;
    for (const char* n : {"aldatz.dat", "bemerk.dat", "bempers.dat", "dzsn.dat", "faecher.dat", "fspst.dat", "ftexte.dat",
                          "klalistn.pnt", "trenn.dat", "zform.dat", "sicherungen"})
        sicherung.insert(u(n), 2);
    const Zahlen aus = zaehlen("export", Grenzen{19, ausgabe}, [&] { return KlasseAusgeben(g, 1, archiv, TransportUmgebung{}); });
    EXPECT_EQ(aus.ordner, 0);
    // The unpack reads its target's folder to find each entry's name there without regard to
    // case, through the run folder it holds. The read-back loads the set again at its end: the
    // data folder opened by its name once more.
    const Zahlen ein2 = zaehlen("read-back of the class", Grenzen{15, einlesen}, [&] { return KlassenArchivEinlesen(g, archiv); });
    EXPECT_LE(ein2.ordner, 1);
    const Zahlen sich = zaehlen("backup", Grenzen{17, sicherung}, [&] { return AutomatischeSicherung(g, QDate(2026, 1, 5)); });
    EXPECT_EQ(sich.ordner, 0);
    AnwesenheitAbmelden(g);
}

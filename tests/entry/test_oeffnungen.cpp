// What each action opens, counted as the process asks the system (every open, openat, openat2
// and opendir, whoever asks): the data folder is opened by its name by the load and held; no
// later action opens it by its name again, but a read-back of a class, which loads the set again
// at its end, once. The opens of each file are printed with it. Counted, never timed. Each action stands between two markers, so that
//   strace -f -y -o spur.txt build/tests/test_entry_oeffnungen; python3 bench/common/schritte.py spur.txt
// shows its system calls too.
#include "Aufnahme.h"
#include "ZweiFelder.h"
#include "platform/dialogs/ScriptedDialogs.h"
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

struct Zahlen {
    long ordner = 0;                  // opens of the data folder
    QList<std::pair<QString, long>> dateien; // the data set's files opened more than once, with how often
    long dzsn = 0;                    // opens of DZSN.DAT
    long alle = 0;                    // every open of the action
};

} // namespace

TEST(Oeffnungen, EachActionOpensTheDataFolderByItsNameOnceAtMost)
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
    const auto zaehlen = [&](const char* was, const std::function<bool()>& aktion) {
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
        std::printf("%-24s data folder %ld, DZSN.DAT %ld, all opens %ld; more than once: %s\n", was, z.ordner, z.dzsn,
                    z.alle, qPrintable(mehrmals.join(u(", "))));
        if (z.ordner > 0)
            std::printf("  data folder opened as: %s\n", qPrintable(ordnerOeffnungsPfade().join(u(" | "))));
        EXPECT_TRUE(ok) << was << ": " << dialoge->lastMessage().text.toStdString();
        return z;
    };

    StilleListe liste;
    // The load opens the data folder once and holds it.
    const Zahlen laden = zaehlen("load", [&] { return LadeDaten(g) == LadeErgebnis::Geladen && SchuelerInListe(g, 1, liste); });
    EXPECT_EQ(laden.ordner, 1);

    const FensterBeschreibung ein = EinFeld();
    {
        EingabeZeugnis z(g, ein);
        ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
        const Zahlen erste = zaehlen("first save", [&] { return WieEinFensterSpeichern(g, z, u("Z1Z"), &fehler); });
        EXPECT_EQ(erste.ordner, 0);
    }
    {
        EingabeZeugnis z(g, ein);
        ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
        const Zahlen eins = zaehlen("one-field save", [&] { return WieEinFensterSpeichern(g, z, u("Z2Z"), &fehler); });
        EXPECT_EQ(eins.ordner, 0);
    }
    const Zahlen neu = zaehlen("new pupil", [&] { return WieImEditorAufnehmen(g, 1, u("Neu")); });
    EXPECT_EQ(neu.ordner, 0);
    // The pupils' file: the change's own opens (his place, the record's room, the copy, the write
    // and its wait, the lock's checks) and one for filling his class's list, however many pupils
    // it holds (seven here; one open each would make it 18).
    EXPECT_LE(neu.dzsn, 12);
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    const QString archiv = stick + u("Klasse.zip");
    const Zahlen aus = zaehlen("export", [&] { return KlasseAusgeben(g, 1, archiv, TransportUmgebung{}); });
    EXPECT_EQ(aus.ordner, 0);
    const Zahlen ein2 = zaehlen("read-back of the class", [&] { return KlassenArchivEinlesen(g, archiv); });
    EXPECT_LE(ein2.ordner, 1);
    const Zahlen sich = zaehlen("backup", [&] { return AutomatischeSicherung(g, QDate(2026, 1, 5)); });
    EXPECT_EQ(sich.ordner, 0);
    AnwesenheitAbmelden(g);
}

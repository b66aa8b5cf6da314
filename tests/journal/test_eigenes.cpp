// Sweeps and last renames act only on what the program made. A member of a shared folder may
// make a folder at a name the program's leftovers carry and move into it a folder holding files
// of another account: no sweep enters it, whoever runs the program, and the sweep names what it
// left. The last rename of an output checks that its name leads to the very file written: a side
// file exchanged just before (for a link out, for another file) is never reported as the output.
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

void datei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

struct stat stand(const QString& pfad)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// A folder of the share with a private folder in it, as another account keeps one: moved into
// `ziel` by a member. Its file is identified by device and node, so that the test decides by what
// stands there, not by whether this account (root, in CI) may delete it.
struct Fremdes {
    QString ordner;
    QString privat;
    struct stat vorher {};

    explicit Fremdes(const QString& ziel)
    {
        ordner = ziel + u("/geteilt");
        EXPECT_TRUE(QDir().mkpath(ordner + u("/privat")));
        privat = ordner + u("/privat/noten.txt");
        datei(privat, "nicht des Programms");
        vorher = stand(privat);
        ::chmod(QFile::encodeName(ordner + u("/privat")).constData(), 0700);
    }
    // The file is the one that was there, with what it held.
    bool unberuehrt() const
    {
        const struct stat jetzt = stand(privat);
        QFile f(privat);
        return jetzt.st_ino == vorher.st_ino && jetzt.st_dev == vorher.st_dev && f.open(QIODevice::ReadOnly)
            && f.readAll() == "nicht des Programms";
    }
};

} // namespace

// Each shape a leftover takes, a member's folder made at its name with a foreign folder moved in:
// the sweep that removes such leftovers leaves what it did not make and names the folder.
TEST(Eigenes, EinFremderOrdnerAmNamenEinesRestesBleibt)
{
    struct Fall {
        const char* unten; // below the data folder
        const char* name;
    };
    for (const Fall& f : {Fall{"", ".velto-tmp-0123456789ABCDEF-x-ordner.anlegen"},
                          Fall{"tempaq", "lauf-0123456789ABCDEF-x"},
                          Fall{"sicherungen", ".velto-stand-0123456789ABCDEF-x"},
                          Fall{"tempaq", ".velto-tmp-0123456789ABCDEF-x-entpacken"}}) {
        SCOPED_TRACE(f.name);
        QTemporaryDir tmp;
        const QString daten = tmp.path() + u("/daten");
        const QString oben = QString::fromUtf8(f.unten).isEmpty() ? daten : daten + u("/") + u(f.unten);
        const QString rest = oben + u("/") + u(f.name);
        ASSERT_TRUE(QDir().mkpath(rest));
        datei(rest + u("/uebrig.dat"), "ein Rest"); // the shape the program leaves: a plain file
        ASSERT_TRUE(QDir().mkpath(rest + u("/leer")));  // and an empty folder
        const Fremdes fremd(rest);

        QString fehler;
        if (QString::fromUtf8(f.unten).isEmpty()) {
            // The load's sweep of the data folder.
            const JournalBericht b = JournalWiederherstellen(daten);
            ASSERT_EQ(b.stehenGelassen.size(), 1);
            fehler = JournalMeldung(b, daten);
        } else {
            // The export's, read-back's and backup's sweeps empty such a folder as it was opened.
            EXPECT_FALSE(OrdnerSicherLeeren(OffenerOrdner::eintreten(rest), OrdnerLeerenArt::Entfernen, &fehler));
        }
        EXPECT_TRUE(fremd.unberuehrt());
        EXPECT_TRUE(fehler.contains(u("wurde nicht entfernt"))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(rest))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(u("von Hand"))) << fehler.toStdString();
        // What has the shape the program leaves went all the same.
        EXPECT_FALSE(QFile::exists(rest + u("/uebrig.dat")));
        EXPECT_FALSE(QFileInfo::exists(rest + u("/leer")));
    }
}

// A folder this run made is emptied whole, its own folders with it; a folder moved in among them
// is not entered, however deep, and is named.
TEST(Eigenes, NurDieEigenenOrdnerWerdenBetreten)
{
    QTemporaryDir tmp;
    const OffenerOrdner oben = OffenerOrdner::eintreten(tmp.path());
    ASSERT_TRUE(oben);
    const OffenerOrdner lauf = OffenerOrdner::neuIn(oben, u("lauf-"));
    ASSERT_TRUE(lauf) << lauf.fehler().toStdString();
    const OffenerOrdner klasse = OffenerOrdner::unterordner(lauf, u("5a"), true);
    ASSERT_TRUE(klasse);
    const OffenerOrdner tief = OffenerOrdner::unterordner(klasse, u("Zeugnisse"), true);
    ASSERT_TRUE(tief);
    datei(klasse.datei(u("DZSN.DAT")), "Daten");
    datei(tief.datei(u("a.rtf")), "Text");

    // Nothing foreign: the whole folder goes.
    QString fehler;
    ASSERT_TRUE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Leeren, &fehler)) << fehler.toStdString();
    EXPECT_TRUE(QDir(lauf.pfad()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // A foreign folder moved in below a folder of its own.
    const OffenerOrdner klasse2 = OffenerOrdner::unterordner(lauf, u("5b"), true);
    ASSERT_TRUE(klasse2);
    datei(klasse2.datei(u("DZSN.DAT")), "Daten");
    const Fremdes fremd(klasse2.pfad());
    EXPECT_FALSE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Entfernen, &fehler));
    EXPECT_TRUE(fremd.unberuehrt());
    EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(fremd.ordner))) << fehler.toStdString();
    EXPECT_FALSE(QFile::exists(klasse2.datei(u("DZSN.DAT"))));
    EXPECT_TRUE(QFileInfo(lauf.pfad()).isDir()); // it holds what it did not make: it stays
}

// The journal of a finished change removes its staging folder; a foreign folder moved into it
// is not entered (the change's own files are gone, the folder stays with it).
TEST(Eigenes, EinStagingOrdnerMitFremdemBleibt)
{
    QTemporaryDir tmp;
    const QString ordner = tmp.path();
    const QString staging = AustauschNebenPraefix + JournalKennung() + u("-x-entpacken");
    ASSERT_TRUE(QDir().mkpath(ordner + u("/") + staging));
    datei(ordner + u("/") + staging + u("/neu.dat"), "neu");
    const Fremdes fremd(ordner + u("/") + staging);
    JournalPlan plan;
    plan.ordner << staging;
    QString fehler;
    EXPECT_TRUE(JournalAbschliessen(StandardDateizugriff(), ordner, plan, JournalName(false), &fehler))
        << fehler.toStdString();
    EXPECT_TRUE(fremd.unberuehrt());
    EXPECT_FALSE(QFile::exists(ordner + u("/") + staging + u("/neu.dat")));
}

// The last rename of an output: the side file exchanged right before it, for a link out of the
// folder and for another file. The output is refused with what stood there named, and nothing of
// the outsider is left at the output's name; the file outside is untouched.
TEST(Eigenes, DieZwischendateiAusgetauschtVorDemUmbenennen)
{
    enum class Tausch { Keiner, LinkHinaus, AndereDatei };
    for (const Tausch t : {Tausch::Keiner, Tausch::LinkHinaus, Tausch::AndereDatei}) {
        SCOPED_TRACE(int(t));
        QTemporaryDir tmp;
        const QString ziel = tmp.path() + u("/sicherungen");
        ASSERT_TRUE(QDir().mkpath(ziel));
        const QString aussen = tmp.path() + u("/aussen.txt");
        datei(aussen, "fremd");
        const AusgabeOrdner o = AusgabeOrdner::oeffnen(ziel, QString(), false);
        ASSERT_TRUE(o);
        // Written where the output folder's writers write, in the run's own folder beside it.
        const QString arbeit = o.arbeitsOrdner().pfad();
        ASSERT_FALSE(arbeit.isEmpty());
        const QString neben = u(".velto-tmp-teil-S.zip");
        datei(arbeit + u("/") + neben, "Archiv");
        const struct stat geschrieben = stand(arbeit + u("/") + neben);
        if (t != Tausch::Keiner) {
            ASSERT_TRUE(QFile::rename(arbeit + u("/") + neben, arbeit + u("/versteckt.zip")));
            if (t == Tausch::LinkHinaus)
                ASSERT_TRUE(QFile::link(aussen, arbeit + u("/") + neben));
            else
                datei(arbeit + u("/") + neben, "untergeschoben");
        }
        QString fehler;
        const bool ok = o.einsetzenAls(neben, u("S.zip"), geschrieben, &fehler);
        EXPECT_EQ(ok, t == Tausch::Keiner) << fehler.toStdString();
        const struct stat am = stand(ziel + u("/S.zip"));
        if (t == Tausch::Keiner) {
            EXPECT_EQ(am.st_ino, geschrieben.st_ino);
            continue;
        }
        EXPECT_EQ(am.st_ino, ino_t(0)) << "something stands at the archive's name";
        EXPECT_TRUE(fehler.contains(u("S.zip")) && fehler.contains(u("ausgetauscht"))) << fehler.toStdString();
        EXPECT_EQ(fehler.contains(u("eine Verknüpfung auf")), t == Tausch::LinkHinaus) << fehler.toStdString();
        QFile f(aussen);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("fremd"));
    }
}

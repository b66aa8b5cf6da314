// Sweeps and last renames act only on what the program made. A member of a shared folder may
// move a folder holding files of other accounts (a sticky folder of root's, which he cannot empty
// himself) to a name the program's leftovers carry: no sweep enters or empties it, whoever runs
// the program, and the sweep names the folder and its owner, once. What a killed run of this
// account made (on its book in the account's state folder) goes silently, links included; what is
// not on its book stays, wherever it stands. The last rename of an output checks that its name
// leads to the very file written: a side file exchanged just before (for a link out, for another
// file) is never reported as the output.
#include "GeteilterOrdner.h"
#include "ToterLauf.h"
#include "common/EigenerProzess.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Namen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/Sperre.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using velto::test::Geteilt;
using velto::test::kKollege;
using velto::test::ToteKennung;
using velto::test::VomToterLauf;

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

// The name of the account that owns `pfad`.
QString besitzer(const QString& pfad) { return BenutzerName(stand(pfad).st_uid); }

// The folder `rest` swept as the program sweeps a leftover at its name: the load's sweep of the
// data folder (`daten`) for a folder being made, else the one remover every sweep of the work
// folder, the backups' folder and the read-back's backups calls. The text it names the folder
// with (empty: none), or "!" where the sweep failed.
QString gefegt(const QString& daten, const QString& rest)
{
    if (QFileInfo(rest).fileName().endsWith(u("ordner.anlegen"))) {
        const JournalBericht b = JournalWiederherstellen(daten);
        return b.stehenGelassen.join(u("\n"));
    }
    QString fehler;
    if (OrdnerSicherLeeren(OffenerOrdner::eintreten(rest), OrdnerLeerenArt::Entfernen, &fehler))
        return u("!");
    return fehler;
}

} // namespace

// The staff's sticky folder moved to each name a leftover of the program carries, of a run that
// is gone (its lock free): every sweep that meets it leaves each of its files (root's, the
// colleague's, the link, the private folder's) as they were, and names the folder with its owner
// the first time and never again.
TEST(Eigenes, EinGeteilterOrdnerAmNamenEinesRestesBleibtGanzUndWirdEinmalGenannt)
{
    const QString t = ToteKennung;
    struct Fall {
        const char* unten; // below the data folder
        QString name;
    };
    for (const Fall& f : {Fall{"", AustauschNebenPraefix + t + u("-x-ordner.anlegen")},
                          Fall{"sicherungen", AustauschNebenPraefix + t + u("-x-ordner.anlegen")},
                          Fall{"tempaq", AustauschNebenPraefix + t + u("-x-ordner.anlegen")},
                          Fall{"tempaq", u("lauf-") + t + u("-x")},
                          Fall{"sicherungen", u(".velto-stand-") + t + u("-x")},
                          Fall{"tempaq", AustauschNebenPraefix + t + u("-x-entpacken")},
                          Fall{"", u("Einlesen_5a_010126_1000")}}) {
        SCOPED_TRACE(f.name.toStdString() + " in " + f.unten);
        QTemporaryDir tmp;
        const QString daten = tmp.path() + u("/daten");
        ASSERT_TRUE(QDir().mkpath(daten));
        const QString oben = QString::fromUtf8(f.unten).isEmpty() ? daten : daten + u("/") + u(f.unten);
        const QString rest = oben + u("/") + f.name;
        Geteilt geteilt(tmp.path() + u("/geteilt"));
        geteilt.verschieben(rest);
        if (f.name.startsWith(u("Einlesen_")))
            datei(rest + u("/EINLESEN.UNFERTIG"), "DZSN.DAT;00\r\n"); // the member's mark
        for (int mal = 0; mal < 2; ++mal) {
            const QString text = gefegt(daten, rest);
            EXPECT_EQ(geteilt.veraendert(), QString());
            if (mal == 0) {
                EXPECT_TRUE(text.startsWith(u("Der Ordner %1 wurde nicht entfernt: er gehört %2 ")
                                                .arg(QDir::toNativeSeparators(rest), besitzer(rest))))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(u("von Hand"))) << text.toStdString();
            } else {
                EXPECT_EQ(text, QString()) << "named again";
            }
        }
    }
}

// What a killed run of this account made, standing where it made it and on its book: its next
// run's sweeps remove it silently, the links in it as links (what they lead to stays), its own
// folders in it with it; the load's sweep does so for a folder being made, and for the folder of a
// run in the work folder with the staging folder of an unpack in it.
TEST(Eigenes, DerRestEinesGetoetetenLaufsDiesesKontosGehtOhneWort)
{
    QTemporaryDir tmp;
    const QString daten = tmp.path() + u("/daten");
    const QString aussen = tmp.path() + u("/aussen");
    ASSERT_TRUE(QDir().mkpath(aussen + u("/ordner")));
    datei(aussen + u("/ziel.txt"), "draussen");
    const QString t = ToteKennung;
    const QString lauf = daten + u("/tempaq/lauf-") + t + u("-x");
    const QString staging = lauf + u("/") + AustauschNebenPraefix + t + u("-y-entpacken");
    const QString halb = daten + u("/") + AustauschNebenPraefix + t + u("-z-ordner.anlegen");
    for (const QString& o : {daten + u("/tempaq"), lauf, staging, staging + u("/5a"), halb})
        ASSERT_TRUE(QDir().mkpath(o));
    for (const QString& o : {lauf, staging, staging + u("/5a")})
        ASSERT_TRUE(VomToterLauf(o));
    ASSERT_TRUE(VomToterLauf(halb, t, u("sicherungen"))); // killed before it stood at its name
    for (const QString& o : {lauf, staging, staging + u("/5a"), halb}) {
        datei(o + u("/DZSN.DAT"), "entpackt");
        ASSERT_TRUE(QFile::link(aussen + u("/ziel.txt"), o + u("/datei.lnk")));
        ASSERT_TRUE(QFile::link(aussen + u("/ordner"), o + u("/ordner.lnk")));
    }
    datei(lauf + u("/") + JournalSperrName(t), ""); // its lock file, free

    const JournalBericht b = JournalWiederherstellen(daten);
    EXPECT_EQ(b.stehenGelassen, QStringList());
    EXPECT_FALSE(QFileInfo::exists(halb));
    QString fehler;
    EXPECT_TRUE(OrdnerSicherLeeren(OffenerOrdner::eintreten(lauf), OrdnerLeerenArt::Entfernen, &fehler))
        << fehler.toStdString();
    EXPECT_EQ(fehler, QString());
    EXPECT_FALSE(QFileInfo::exists(lauf));
    EXPECT_TRUE(QFileInfo(aussen + u("/ordner")).isDir());
    QFile f(aussen + u("/ziel.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "draussen");
}

// A run killed the moment it made a folder (under its side name, before the folder has its rights
// or its name), and a run that ends cleanly after it made and kept a folder, each in a program of
// its own.
TEST(Eigenes, DISABLED_EinLaufDerBeimAnlegenGetoetetWird)
{
    setNeuSchrittHaken([](NeuSchritt s, const QString&) {
        if (s == NeuSchritt::OrdnerAngelegt) {
            std::fflush(stdout);
            ::raise(SIGKILL);
        }
    });
    OrdnerOeffnenOderAnlegen(qEnvironmentVariable("VELTO_TEST_ORDNER") + u("/sicherungen"));
    ADD_FAILURE() << "not killed";
}

TEST(Eigenes, DISABLED_EinLaufDerSauberEndet)
{
    ASSERT_TRUE(OrdnerOeffnenOderAnlegen(qEnvironmentVariable("VELTO_TEST_ORDNER") + u("/Zeugnisse")));
}

// What a run killed while it made a folder leaves (a folder under its side name) stands on its
// book from the first moment: its account's next load removes it without a word. A run that ends
// cleanly leaves no book behind: what it made and kept is no leftover of anyone.
TEST(Eigenes, EinBeimAnlegenGetoeteterLaufHinterlaesstNurWasSeinNaechsterLaufEntfernt)
{
    QTemporaryDir tmp;
    QProcessEnvironment env;
    env.insert(u("VELTO_TEST_ORDNER"), tmp.path());
    const QDir zustand(KontoordnerPfad());
    ASSERT_FALSE(zustand.path().isEmpty());
    const QStringList buecher = zustand.entryList({u("ordner-*")}, QDir::Files);
    const test::Prozessende sauber = test::ImEigenenProzess(u("Eigenes.DISABLED_EinLaufDerSauberEndet"), env);
    ASSERT_TRUE(sauber.normal);
    EXPECT_TRUE(QFileInfo(tmp.path() + u("/Zeugnisse")).isDir());
    EXPECT_EQ(zustand.entryList({u("ordner-*")}, QDir::Files), buecher);

    const test::Prozessende ende = test::ImEigenenProzess(u("Eigenes.DISABLED_EinLaufDerBeimAnlegenGetoetetWird"), env);
    ASSERT_TRUE(ende.fertig);
    EXPECT_FALSE(ende.normal);
    const QStringList halb = QDir(tmp.path()).entryList({AustauschNebenPraefix + u("*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(halb.size(), 1);
    EXPECT_TRUE(IstWerdenderOrdner(halb.first())) << halb.first().toStdString();
    const JournalBericht b = JournalWiederherstellen(tmp.path());
    EXPECT_EQ(b.stehenGelassen, QStringList());
    EXPECT_EQ(QDir(tmp.path()).entryList({AustauschNebenPraefix + u("*")}, QDir::Dirs | QDir::Hidden), QStringList());
}

// In a leftover this account proves its own, a folder that is not on a book (moved in) is not
// entered and stays, named with its owner as what the leftover holds; in a folder not proven its
// own, nothing is entered, however much of what stands in it is on a book, and the folder itself
// is named. So for the load's sweep of a folder being made and for the remover the other sweeps
// call alike.
TEST(Eigenes, NurWasAufDemBuchStehtWirdBetreten)
{
    const QString t = ToteKennung;
    for (const bool laden : {true, false}) {
        SCOPED_TRACE(laden ? "the load's sweep" : "the remover");
        const auto gefegt = [&](const QString& daten, const QString& rest) { return ::gefegt(daten, rest); };
        const QString name = laden ? AustauschNebenPraefix + t + u("-x-ordner.anlegen") : u("lauf-") + t + u("-x");
        {
            SCOPED_TRACE("a foreign folder in a leftover of its own");
            QTemporaryDir tmp;
            const QString daten = tmp.path() + u("/daten");
            const QString rest = daten + u("/") + name;
            ASSERT_TRUE(QDir().mkpath(rest + u("/eigen")));
            ASSERT_TRUE(VomToterLauf(rest, t, laden ? u("tempaq") : QString()));
            ASSERT_TRUE(VomToterLauf(rest + u("/eigen")));
            datei(rest + u("/eigen/DZSN.DAT"), "entpackt");
            const Fremdes fremd(rest);
            const QString text = gefegt(daten, rest);
            EXPECT_TRUE(fremd.unberuehrt());
            EXPECT_FALSE(QFileInfo::exists(rest + u("/eigen")));
            EXPECT_TRUE(text.startsWith(u("Der Ordner %1 wurde nicht entfernt: er enthält den Ordner %2, der %3 gehört")
                                            .arg(QDir::toNativeSeparators(rest), QDir::toNativeSeparators(fremd.ordner),
                                                 besitzer(fremd.ordner))))
                << text.toStdString();
        }
        {
            SCOPED_TRACE("a folder of its own in a foreign one");
            QTemporaryDir tmp;
            const QString daten = tmp.path() + u("/daten");
            const QString rest = daten + u("/") + name;
            ASSERT_TRUE(QDir().mkpath(rest + u("/eigen/tief")));
            ASSERT_TRUE(VomToterLauf(rest + u("/eigen")));
            ASSERT_TRUE(VomToterLauf(rest + u("/eigen/tief")));
            datei(rest + u("/eigen/DZSN.DAT"), "eines anderen");
            datei(rest + u("/eigen/tief/DZSN.DAT"), "eines anderen");
            datei(rest + u("/uebrig.dat"), "eines anderen");
            const QString text = gefegt(daten, rest);
            for (const char* d : {"/eigen/DZSN.DAT", "/eigen/tief/DZSN.DAT", "/uebrig.dat"})
                EXPECT_TRUE(QFile::exists(rest + u(d))) << d;
            EXPECT_TRUE(text.startsWith(u("Der Ordner %1 wurde nicht entfernt: er gehört %2 und wurde nicht "
                                          "nachweislich von einem Programmlauf dieses Benutzerkontos")
                                            .arg(QDir::toNativeSeparators(rest), besitzer(rest))))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QDir::toNativeSeparators(rest + u("/eigen")))) << text.toStdString();
        }
    }
}

// In a folder of its own, a second name of another account's file (a backup's state gives its data
// files second names there) goes as the name: the file stays at its own name, whole. A folder in it
// that no run of this account made, empty or not, stays, with the folder around it, named with its
// owner. An empty folder's name goes where it is asked to go only while empty, whoever made it: that
// removes no file.
TEST(Eigenes, ImEigenenOrdnerGehenNamenUndNurEigeneOrdner)
{
    QTemporaryDir tmp;
    const OffenerOrdner oben = OffenerOrdner::eintreten(tmp.path());
    ASSERT_TRUE(oben);
    const OffenerOrdner lauf = OffenerOrdner::neuIn(oben, u("lauf-"));
    ASSERT_TRUE(lauf) << lauf.fehler().toStdString();
    datei(lauf.datei(u("eigen.dat")), "eigen");
    const QString daten = tmp.path() + u("/DZSN.DAT");
    datei(daten, "des Kollegen");
    if (::geteuid() == 0)
        ASSERT_EQ(::lchown(QFile::encodeName(daten).constData(), kKollege, kKollege), 0);
    ASSERT_EQ(::link(QFile::encodeName(daten).constData(), QFile::encodeName(lauf.datei(u("DZSN.DAT"))).constData()), 0);
    const QString leer = lauf.datei(u("leer"));
    ASSERT_TRUE(QDir().mkpath(leer));
    QString fehler;
    EXPECT_FALSE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Entfernen, &fehler));
    EXPECT_TRUE(QFileInfo(leer).isDir());
    EXPECT_FALSE(QFileInfo::exists(lauf.datei(u("eigen.dat"))));
    EXPECT_FALSE(QFileInfo::exists(lauf.datei(u("DZSN.DAT"))));
    QFile f(daten);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "des Kollegen");
    EXPECT_TRUE(fehler.contains(u("er enthält den Ordner %1, der %2 gehört").arg(QDir::toNativeSeparators(leer), besitzer(leer))))
        << fehler.toStdString();
    // Asked to go while empty: the folder a member made goes, as does the program's.
    EXPECT_TRUE(OrdnerSicherLeeren(OffenerOrdner::eintreten(leer), OrdnerLeerenArt::LeerEntfernen));
    EXPECT_FALSE(QFileInfo::exists(leer));
    EXPECT_TRUE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::LeerEntfernen));
    EXPECT_FALSE(QFileInfo::exists(lauf.pfad()));
}

// A folder on the book of a run of this account is its leftover only while that run is gone (no
// one holds the lock on its book) and only where the run made it: the same folder moved by a member
// to another place or name is not taken for it there.
TEST(Eigenes, NurWoEinLaufDesKontosGeendetHatUndWoErIhnAnlegte)
{
    QTemporaryDir tmp;
    const QString t = u("70DE0000000000AC");
    const QString lauf = tmp.path() + u("/tempaq/lauf-") + t + u("-x");
    ASSERT_TRUE(QDir().mkpath(lauf));
    ASSERT_TRUE(VomToterLauf(lauf, t));
    datei(lauf + u("/DZSN.DAT"), "entpackt");
    // Its run still runs: it holds the lock on its book.
    const QByteArray buch = QFile::encodeName(KontoordnerPfad() + u("/ordner-") + t);
    const int fd = ::open(buch.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << buch.constData();
    struct flock l {};
    l.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
    QString fehler;
    EXPECT_FALSE(OrdnerSicherLeeren(OffenerOrdner::eintreten(lauf), OrdnerLeerenArt::Entfernen, &fehler));
    EXPECT_TRUE(QFile::exists(lauf + u("/DZSN.DAT")));
    ::close(fd);
    // Gone, its folder moved elsewhere, and under another name.
    for (const char* wohin : {"/woanders/lauf", "/tempaq/lauf-anders"}) {
        SCOPED_TRACE(wohin);
        const QString neu = tmp.path() + u(wohin);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(neu).absolutePath()));
        ASSERT_TRUE(QDir().rename(lauf, neu));
        EXPECT_FALSE(OrdnerSicherLeeren(OffenerOrdner::eintreten(neu), OrdnerLeerenArt::Entfernen, &fehler));
        EXPECT_TRUE(QFile::exists(neu + u("/DZSN.DAT")));
        ASSERT_TRUE(QDir().rename(neu, lauf));
    }
    // Where it made it: its leftover.
    EXPECT_TRUE(OrdnerSicherLeeren(OffenerOrdner::eintreten(lauf), OrdnerLeerenArt::Entfernen, &fehler))
        << fehler.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lauf));
}

// A run of the program in a process of its own makes its work folder, a staging folder in it and
// files there through the folder maker, and is killed: the folders stand on its book, which no one
// holds now. The next run of the account (this test) removes them silently; a folder it made and
// removed itself before it died is on its book no more, and a folder another one put at that
// place and name afterwards is not taken for it.
TEST(Eigenes, DISABLED_EinLaufDerGetoetetWird)
{
    const QString ordner = qEnvironmentVariable("VELTO_TEST_ORDNER");
    const OffenerOrdner oben = OffenerOrdner::eintreten(ordner);
    ASSERT_TRUE(oben);
    const OffenerOrdner lauf = OffenerOrdner::unterordner(oben, u("lauf"), true);
    ASSERT_TRUE(lauf);
    const OffenerOrdner staging = OffenerOrdner::unterordner(lauf, u("entpacken"), true);
    ASSERT_TRUE(staging);
    datei(staging.datei(u("DZSN.DAT")), "entpackt");
    {
        const OffenerOrdner weg = OffenerOrdner::unterordner(oben, u("weg"), true);
        ASSERT_TRUE(weg);
        ASSERT_TRUE(OrdnerSicherLeeren(weg, OrdnerLeerenArt::Entfernen));
    }
    std::fflush(stdout);
    ::raise(SIGKILL);
}

TEST(Eigenes, DenRestEinesGetoetetenLaufsEntferntDerNaechsteLaufDesKontos)
{
    QTemporaryDir tmp;
    QProcessEnvironment env;
    env.insert(u("VELTO_TEST_ORDNER"), tmp.path());
    const test::Prozessende ende = test::ImEigenenProzess(u("Eigenes.DISABLED_EinLaufDerGetoetetWird"), env);
    ASSERT_TRUE(ende.fertig);
    EXPECT_FALSE(ende.normal);
    ASSERT_TRUE(QFile::exists(tmp.path() + u("/lauf/entpacken/DZSN.DAT")));
    ASSERT_FALSE(QFileInfo::exists(tmp.path() + u("/weg")));
    // Another folder at the name of the one it removed: not its.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + u("/weg")));
    datei(tmp.path() + u("/weg/noten.txt"), "eines anderen");
    QString fehler;
    EXPECT_FALSE(OrdnerSicherLeeren(OffenerOrdner::eintreten(tmp.path() + u("/weg")), OrdnerLeerenArt::Entfernen, &fehler));
    EXPECT_TRUE(QFile::exists(tmp.path() + u("/weg/noten.txt")));
    EXPECT_TRUE(OrdnerSicherLeeren(OffenerOrdner::eintreten(tmp.path() + u("/lauf")), OrdnerLeerenArt::Entfernen, &fehler))
        << fehler.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + u("/lauf")));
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
    const OffenerOrdner oben = OffenerOrdner::eintreten(ordner);
    ASSERT_TRUE(oben);
    ASSERT_TRUE(OffenerOrdner::unterordner(oben, staging, true));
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

// Every file the program writes before it names it waits in a folder of its run that only its
// account can enter, and takes its name in one rename that is checked afterwards: the name must
// lead to the very file written. A side file exchanged just before that rename (for a link out of
// the folder, for another file) makes the action fail and say so, whichever writer it is, and a
// change of data files is taken back. A change whose new content waits where the account that
// meets it cannot reach it is taken back, never finished half.
#include "Absturz.h"
#include "Unterschieben.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Sperre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velto;
using velto::test::Tausch;
using velto::test::Unterschieber;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

void datei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}


// Every name in `ordner` but the run's own folders a change may leave when it was cut short.
QStringList namen(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One writer of the program: what it writes, where its file takes its name, and how its result
// is told.
struct Schreiber {
    const char* was;
    QString name;    // the file's name in the folder
    QByteArray alt;  // what stands there before (empty: nothing)
    // Writes "neu" at the name in `ordner`; false with *fehler when it refused.
    std::function<bool(const QString& ordner, QString* fehler)> schreiben;
    // Its file takes the rights of the data file it replaces (else those of a new output file of
    // the folder), and it waits in the run's own folder (else in the staging folder its unpack
    // made).
    bool datendatei = true;
    bool imLaufOrdner = true;
};

QList<Schreiber> schreiber()
{
    return {
        {"a swap of several files with its journal (a read-back's, a restore's)", u("B.DAT"), "alt",
         [](const QString& o, QString* f) {
             DateiAustausch a(nullptr, u("Austausch"));
             a.ersetzen(o + u("/A.DAT"), "neu A");
             a.ersetzen(o + u("/B.DAT"), "neu");
             const bool ok = a.ausfuehren(f);
             if (ok)
                 a.abschliessen();
             return ok;
         }},
        {"a swap of one file", u("B.DAT"), "alt",
         [](const QString& o, QString* f) {
             DateiAustausch a(nullptr, u("Austausch"));
             a.ersetzen(o + u("/B.DAT"), "neu");
             const bool ok = a.ausfuehren(f);
             if (ok)
                 a.abschliessen();
             return ok;
         }},
        {"a swap taking a file from its staging folder (an unpack)", u("B.DAT"), "alt",
         [](const QString& o, QString* f) {
             OffenerOrdner staging = OffenerOrdner::unterordner(
                 OffenerOrdner::eintreten(o), AustauschNebenPraefix + JournalKennung() + u("-x-entpacken"), true);
             if (!staging || !NeueDateiSchreiben(staging, u("B.DAT"), "neu", f))
                 return false;
             DateiAustausch a(nullptr, u("Austausch"));
             a.stagingOrdner(staging);
             a.ersetzen(o + u("/A.DAT"), "neu A");
             a.uebernehmen(o + u("/B.DAT"), staging.datei(u("B.DAT")));
             const bool ok = a.ausfuehren(f);
             if (ok)
                 a.abschliessen();
             return ok;
         },
         true, false},
        {"a change in place writing a file whole (a save's remark file)", u("B.DAT"), "alt",
         [](const QString& o, QString* f) {
             AenderungsKlammer k(o, u("Speichern"));
             if (!k.beginnen(QStringList{o + u("/A.DAT"), o + u("/B.DAT")}, f))
                 return false;
             if (!k.schreibenAlle({{o + u("/A.DAT"), "neu A"}, {o + u("/B.DAT"), "neu"}}, f)) {
                 k.zuruecknehmen();
                 return false;
             }
             return k.abschliessen();
         }},
        {"a change in place whose content is known as it begins", u("B.DAT"), "alt",
         [](const QString& o, QString* f) {
             AenderungsKlammer k(o, u("Speichern"));
             KlammerTeil teil{o + u("/B.DAT"), -1, 0, QByteArray("neu")};
             if (!k.beginnen(QList<KlammerTeil>{teil}, f))
                 return false;
             if (!k.schreiben(o + u("/B.DAT"), "neu", f)) {
                 k.zuruecknehmen();
                 return false;
             }
             return k.abschliessen();
         }},
        {"a change in place adding a file (a new pupil's)", u("B.DAT"), QByteArray(),
         [](const QString& o, QString* f) {
             AenderungsKlammer k(o, u("Aufnehmen"));
             if (!k.beginnen(QStringList{o + u("/B.DAT")}, f))
                 return false;
             if (!k.schreibenAn(o + u("/B.DAT"), 0, "neu", f)) {
                 k.zuruecknehmen();
                 return false;
             }
             return k.abschliessen();
         }},
        {"a file written whole (an index, a class list)", u("B.DAT"), "alt",
         [](const QString& o, QString* f) { return DateiGanzErsetzen(OffenerOrdner::oeffnen(o), u("B.DAT"), "neu", f); }},
        {"an output", u("B.TXT"), "alt",
         [](const QString& o, QString* f) {
             const AusgabeOrdner a = AusgabeOrdner::oeffnen(o, QString(), false);
             return a.schreiben(u("B.TXT"), "neu", f);
         },
         false},
        {"\"Ausgabe in Datei\"", u("B.TXT"), QByteArray(),
         [](const QString& o, QString* f) {
             AusgabeArbeitsdatei a(o + u("/B.TXT"));
             QFile w(a.arbeitsPfad());
             if (!w.open(QIODevice::WriteOnly) || w.write("neu") != 3)
                 return false;
             w.close();
             const bool ok = a.einsetzen();
             if (!ok && f)
                 *f = a.fehler();
             return ok;
         },
         false},
        {"an archive packed for an output folder (a backup, an export)", u("B.ZIP"), "alt",
         [](const QString& o, QString* f) {
             const AusgabeOrdner a = AusgabeOrdner::oeffnen(o, QString(), false);
             const QString neben = NebenDateiName(u("B.ZIP"));
             const int fd = NeueDateiIn(a.arbeitsOrdner().fd(), a.arbeitsOrdner().pfad(), QFile::encodeName(neben),
                                        [](int w) { return AllesSchreiben(w, "neu", 3); });
             struct stat geschrieben {};
             const bool gesehen = fd >= 0 && ::fstat(fd, &geschrieben) == 0;
             if (fd >= 0)
                 ::close(fd);
             return gesehen && a.einsetzenAls(neben, u("B.ZIP"), geschrieben, f);
         },
         false},
    };
}

} // namespace

// Each writer with its side file exchanged just before its last rename, for a link out of the
// folder and for another file: it fails, says what stood there, and its name holds neither that
// nor a part of it (what stood there before, for a change taken back). The file outside stays as
// it was. Without an exchange each writes its file.
TEST(Einsetzen, EineAusgetauschteZwischendateiLaesstJedenSchreiberScheitern)
{
    for (const Schreiber& s : schreiber()) {
        for (const Tausch t : {Tausch::Keiner, Tausch::LinkHinaus, Tausch::AndereDatei}) {
            SCOPED_TRACE(std::string(s.was) + ", " + velto::test::TauschName(t));
            QTemporaryDir tmp;
            ASSERT_TRUE(tmp.isValid());
            const QString ordner = tmp.path() + u("/daten");
            ASSERT_TRUE(QDir().mkpath(ordner));
            const QString aussen = tmp.path() + u("/aussen.txt");
            datei(aussen, "fremd");
            datei(ordner + u("/A.DAT"), "alt A");
            if (!s.alt.isEmpty())
                datei(ordner + u("/") + s.name, s.alt);
            QString fehler;
            bool ok = false;
            {
                const Unterschieber tauscher(t, aussen, velto::test::NameIst(s.name));
                ok = s.schreiben(ordner, &fehler);
                // The rename that named the file went through the checked one.
                EXPECT_TRUE(tauscher.namen().contains(s.name, Qt::CaseInsensitive)) << tauscher.namen().join(u(" ")).toStdString();
                EXPECT_EQ(tauscher.getauscht(), t == Tausch::Keiner ? 0 : 1);
            }
            const QByteArray jetzt = test::Steht(ordner + u("/") + s.name);
            if (t == Tausch::Keiner) {
                EXPECT_TRUE(ok) << fehler.toStdString();
                EXPECT_EQ(jetzt, QByteArray("neu"));
                continue;
            }
            EXPECT_FALSE(ok);
            EXPECT_TRUE(fehler.contains(u("ausgetauscht")) && fehler.contains(s.name)) << fehler.toStdString();
            EXPECT_EQ(fehler.contains(u("Verknüpfung")), t == Tausch::LinkHinaus) << fehler.toStdString();
            EXPECT_EQ(jetzt, s.alt.isEmpty() ? QByteArray("<fehlt>") : s.alt);
            // A change of several files is taken back whole.
            EXPECT_EQ(test::Steht(ordner + u("/A.DAT")), QByteArray("alt A"));
            EXPECT_EQ(test::Steht(aussen), QByteArray("fremd"));
            EXPECT_TRUE(VerwaisteJournale(ordner).isEmpty());
        }
    }
}

namespace {

// Runs `tun` in a process of its own as the account `uid` (0: as this one); true when it
// returned true there.
bool alsKonto(uid_t uid, const std::function<bool()>& tun)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
            ::_exit(97);
        ::_exit(tun() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Where each writer's file waits before it has its name: a folder of the run made in the folder of
// the name (on its file system), no rights for group and others, this account's; another account
// can neither look into it nor open the file there (decided on the folder's descriptor, wherever
// the test's folder lies). The file takes the rights of the file it replaces, not the folder's,
// and the folder is gone when the writer is done.
TEST(Einsetzen, DieZwischendateiWartetInEinemOrdnerNurDiesesKontos)
{
    for (const Schreiber& s : schreiber()) {
        SCOPED_TRACE(s.was);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString ordner = tmp.path() + u("/daten");
        ASSERT_TRUE(QDir().mkpath(ordner));
        ::chmod(QFile::encodeName(ordner).constData(), 0775);
        datei(ordner + u("/A.DAT"), "alt A");
        if (!s.alt.isEmpty()) {
            datei(ordner + u("/") + s.name, s.alt);
            ::chmod(QFile::encodeName(ordner + u("/") + s.name).constData(), 0604);
        }
        struct stat daten {};
        ASSERT_EQ(::stat(QFile::encodeName(ordner).constData(), &daten), 0);
        QString fehler;
        const Unterschieber beobachter(Tausch::Keiner, QString(), velto::test::NameIst(s.name));
        ASSERT_TRUE(s.schreiben(ordner, &fehler)) << fehler.toStdString();
        const int fd = beobachter.ordner();
        ASSERT_GE(fd, 0);
        if (!s.imLaufOrdner)
            continue; // the unpack's staging folder, made by the unpack
        const struct stat& o = beobachter.ordnerStand();
        EXPECT_TRUE(S_ISDIR(o.st_mode));
        EXPECT_EQ(o.st_mode & 07777, mode_t(0700));
        EXPECT_EQ(o.st_uid, ::geteuid());
        // On the file system of the name: in the very folder of it.
        struct stat oben {};
        ASSERT_EQ(::fstatat(fd, "..", &oben, 0), 0);
        EXPECT_TRUE(oben.st_dev == daten.st_dev && oben.st_ino == daten.st_ino);
        // The file written has the rights of the data file it replaced, or those a new file of
        // the folder has (one made there by the same writer as the test's measure).
        struct stat neu {};
        ASSERT_EQ(::stat(QFile::encodeName(ordner + u("/") + s.name).constData(), &neu), 0);
        if (s.datendatei && !s.alt.isEmpty()) {
            EXPECT_EQ(neu.st_mode & 07777, mode_t(0604));
        } else {
            const OffenerOrdner daten = OffenerOrdner::oeffnen(ordner);
            const int mass = NeueDateiIn(daten.fd(), daten.pfad(), "Mass.TXT");
            struct stat m {};
            ASSERT_GE(mass, 0);
            ASSERT_EQ(::fstat(mass, &m), 0);
            ::close(mass);
            ::unlinkat(daten.fd(), "Mass.TXT", 0);
            EXPECT_EQ(neu.st_mode & 07777, m.st_mode & 07777);
        }
        // Nothing is left of it beside the data.
        for (const QString& n : namen(ordner))
            EXPECT_FALSE(n.startsWith(AustauschNebenPraefix)) << n.toStdString();
        if (::geteuid() != 0)
            continue;
        // Another account of the folder's group finds the folder closed (the folder the test keeps
        // open of it, as the program held it).
        const QByteArray neben = beobachter.nebenName();
        EXPECT_TRUE(alsKonto(4301, [&] {
            struct stat st {};
            const bool hinein = ::fstatat(fd, neben.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != EACCES;
            const int f = ::openat(fd, neben.constData(), O_RDONLY | O_CLOEXEC);
            const bool offen = f >= 0 || errno != EACCES;
            const int anlegen = ::openat(fd, "fremd", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            return !hinein && !offen && anlegen < 0;
        }));
    }
}

namespace {

// The capabilities the administrator passes any folder with, given up by this process: it meets
// a folder closed to its owner as any account does.
bool ordnerRechteAufgeben()
{
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct daten[2]{};
    if (::syscall(SYS_capget, &kopf, daten) != 0)
        return false;
    for (__user_cap_data_struct& d : daten) {
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            if (cap / 32 != int(&d - daten))
                continue;
            d.effective &= ~(1u << (cap % 32));
            d.permitted &= ~(1u << (cap % 32));
        }
    }
    return ::syscall(SYS_capset, &kopf, daten) == 0;
}

} // namespace

// A swap killed after its journal and the first file's renames, its new files left in the run's
// folder: an account that cannot enter that folder (another account's, here one closed to all)
// takes the change back, whole, and says why; it never finishes it with the files it cannot
// reach left as they were. The account that can reach them finishes it.
TEST(Einsetzen, EineAenderungDerenNeuerStandNichtErreichbarIstWirdZurueckgenommen)
{
    for (const bool erreichbar : {true, false}) {
        SCOPED_TRACE(erreichbar ? "its new content reachable" : "its new content out of reach");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString ordner = tmp.path();
        const auto pfad = [&](int i) { return ordner + QStringLiteral("/D%1.DAT").arg(i); };
        for (int i = 0; i < 3; ++i)
            datei(pfad(i), "alt " + QByteArray::number(i));
        {
            // Killed after the new files (one write each), the journal (written, renamed, synced)
            // and the first file's two renames.
            test::Absturz fs(3 + 5);
            DateiAustausch a(&fs, u("Austausch"));
            for (int i = 0; i < 3; ++i)
                a.ersetzen(pfad(i), "neu " + QByteArray::number(i));
            ASSERT_FALSE(a.ausfuehren());
        }
        ASSERT_EQ(test::Steht(pfad(0)), QByteArray("neu 0"));
        ASSERT_EQ(test::Steht(pfad(1)), QByteArray("alt 1"));
        QString lauf;
        for (const QString& n : namen(ordner))
            if (n.startsWith(AustauschNebenPraefix) && n.endsWith(u("-lauf")))
                lauf = ordner + u("/") + n;
        ASSERT_FALSE(lauf.isEmpty()) << namen(ordner).join(u(" ")).toStdString();
        if (!erreichbar)
            ASSERT_EQ(::chmod(QFile::encodeName(lauf).constData(), 0), 0);
        // The next load, by an account that cannot enter the folder (or can).
        EXPECT_TRUE(alsKonto(0, [&] {
            if (!ordnerRechteAufgeben())
                return false;
            const JournalBericht b = JournalWiederherstellen(ordner);
            const QString meldung = JournalMeldung(b, ordner);
            if (erreichbar)
                return b.ergebnis == JournalBericht::Vollendet;
            return b.ergebnis == JournalBericht::Zurueckgenommen && meldung.contains(u("nicht erreichbar"));
        }));
        ::chmod(QFile::encodeName(lauf).constData(), 0700);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(test::Steht(pfad(i)), (erreichbar ? "neu " : "alt ") + QByteArray::number(i)) << i;
        EXPECT_TRUE(AlleJournale(ordner).isEmpty());
    }
}

// A run's own folder lies under this program's lock in the folder it is made in, from before it
// is made until it is gone, so that another program's sweep finds the lock held and leaves it;
// the whole-file writer's (made where its caller keeps others out) takes none. Whatever holds
// the folder, the lock file goes with the last holder.
TEST(Einsetzen, DerEigeneOrdnerDesLaufsLiegtUnterDerSperreDesProgramms)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ordner = tmp.path();
    const QString sperrDatei = ordner + u("/") + JournalSperrName(JournalKennung());
    const OffenerOrdner offen = OffenerOrdner::oeffnen(ordner);
    ASSERT_TRUE(offen);
    {
        const std::shared_ptr<const LaufOrdner> lauf = LaufOrdnerNeben(offen);
        ASSERT_TRUE(lauf);
        const std::shared_ptr<const LaufOrdner> auchLauf = LaufOrdnerNeben(offen); // shared, one lock
        EXPECT_EQ(auchLauf, lauf);
        EXPECT_EQ(JournalSperreZustand(ordner, JournalKennung()).art, JournalSperrZustand::Gehalten);
        EXPECT_TRUE(QFileInfo::exists(sperrDatei));
    }
    EXPECT_EQ(JournalSperreZustand(ordner, JournalKennung()).art, JournalSperrZustand::Frei);
    EXPECT_FALSE(QFileInfo::exists(sperrDatei));
    {
        const std::shared_ptr<const LaufOrdner> ohne = LaufOrdnerNeben(offen.fd(), offen.pfad(), nullptr, false);
        ASSERT_TRUE(ohne);
        EXPECT_FALSE(QFileInfo::exists(sperrDatei));
    }
    EXPECT_TRUE(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Files of a data folder are reached from the folder's descriptor: a link at a data file's name
// that leads out of the folder is neither written through nor (in a data folder) read through,
// and the refusal names it and where it leads; one that stays in the folder is followed there,
// whether the system answers openat2 or refuses it, and one that leads on to another link is
// refused everywhere; a folder below the data folder that is a link is not passed, while the
// data folder itself may lie behind one. Every decision is made on what was opened: a name swapped for a link between the
// steps of a write changes nothing outside. A file written in place with a second name is not
// written; one replaced whole is. Every new file has its rights before it has its name, and what
// a killed program left half made is swept where the program makes folders.
#include "ToterLauf.h"
#include "common/Prozessausgabe.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "journal/AmPfad.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Programmordner.h"
#include "platform/journal/Sperre.h"
#include "records/DateiOeffnen.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// 0: openat2 as the system answers it; else the errno every openat2 of the process fails with.
std::atomic<int> openat2Antwort{0};
std::atomic<long> openat2Aufrufe{0};

} // namespace

// Every system call the process makes by number passes here (the executable's definition comes
// first): openat2 answered as the test says, every other one passed on.
extern "C" long syscall(long nummer, ...) noexcept
{
    va_list ap;
    va_start(ap, nummer);
    long a[6];
    for (long& x : a)
        x = va_arg(ap, long);
    va_end(ap);
    if (nummer == SYS_openat2) {
        ++openat2Aufrufe;
        if (const int e = openat2Antwort.load(); e != 0) {
            errno = e;
            return -1;
        }
    }
    using Echt = long (*)(long, ...);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "syscall"));
    return echt(nummer, a[0], a[1], a[2], a[3], a[4], a[5]);
}

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

QByteArray summe(const QString& pfad) { return QCryptographicHash::hash(lesen(pfad), QCryptographicHash::Sha256).toHex(); }

// Swaps the two names in their folder in one step, as another account may at any moment.
bool tauschen(const QString& a, const QString& b)
{
    return ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                     QFile::encodeName(b).constData(), RENAME_EXCHANGE)
        == 0;
}

// A data folder "daten" (named as a data folder of the process) and a folder "woanders" beside
// it whose file "ziel.DAT" no write of the program may change.
struct Ordner {
    Ordner()
    {
        EXPECT_TRUE(tmp.isValid());
        daten = tmp.path() + u("/daten");
        woanders = tmp.path() + u("/woanders");
        QDir().mkpath(daten);
        QDir().mkpath(woanders);
        EXPECT_TRUE(test::DateiSchreiben(woanders + u("/ziel.DAT"), "GEHEIM-GEHEIM-GEHEIM"));
        vorher = summe(woanders + u("/ziel.DAT"));
        DatenordnerEintragen(daten);
    }
    QString d(const char* name) const { return daten + u("/") + u(name); }
    bool aussenGleich() const { return summe(woanders + u("/ziel.DAT")) == vorher; }

    QTemporaryDir tmp;
    QString daten;
    QString woanders;
    QByteArray vorher;
};

} // namespace

// A link at a data file's name, by where it leads: every reader and writer of the file layer
// refuses one that leads out (naming the link and its target, showing no byte of the file
// there) and follows one that stays in the folder or below it, relative or absolute.
TEST(Datenordner, EinLinkAnDerStelleEinerDateiNachDemWohin)
{
    struct Fall {
        const char* was;
        std::function<QString(const Ordner&)> ziel; // what the link says
        bool hinaus;
        const char* echt; // inside: the file it leads to
    };
    const Fall faelle[] = {
        {"out, absolute", [](const Ordner& o) { return o.woanders + u("/ziel.DAT"); }, true, nullptr},
        {"out, relative", [](const Ordner&) { return u("../woanders/ziel.DAT"); }, true, nullptr},
        {"in the folder, relative", [](const Ordner&) { return u("echt.DAT"); }, false, "echt.DAT"},
        {"in the folder, absolute", [](const Ordner& o) { return o.d("echt.DAT"); }, false, "echt.DAT"},
        {"below the folder", [](const Ordner&) { return u("unter/echt.DAT"); }, false, "unter/echt.DAT"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Ordner o;
        QDir().mkpath(o.d("unter"));
        ASSERT_TRUE(test::DateiSchreiben(o.d("echt.DAT"), "ABCDEFGH"));
        ASSERT_TRUE(test::DateiSchreiben(o.d("unter/echt.DAT"), "ABCDEFGH"));
        const QString link = o.d("DZSN.DAT");
        ASSERT_TRUE(QFile::link(f.ziel(o), link));
        const QString wohin = QFileInfo(o.woanders + u("/ziel.DAT")).canonicalFilePath();
        const auto nenntLink = [&](const QString& text) {
            EXPECT_TRUE(text.contains(u("Verknüpfung auf ") + wohin)) << qPrintable(text);
            EXPECT_FALSE(text.contains(u("GEHEIM"))) << qPrintable(text);
        };

        // Read whole, in pieces, by a record file, and by a listing's look.
        const GeleseneDatei ganz = GewoehnlicheDateiLesen(link, 100);
        StueckweiseDatei stuecke(link, 100);
        SatzDatei satz;
        QByteArray r;
        const bool satzOffen = satz.oeffnen(link, 4, true) && satz.lesen(2, r);
        EXPECT_EQ(ganz.gelesen(), !f.hinaus);
        EXPECT_EQ(stuecke.zustand() == GeleseneDatei::Gelesen, !f.hinaus);
        EXPECT_EQ(satzOffen, !f.hinaus);
        if (f.hinaus) {
            nenntLink(ganz.grund);
            nenntLink(stuecke.grund());
            nenntLink(satz.fehler().text);
            nenntLink(DatenDateiGrund(link, 100, LinkHinaus::Folgen));
        } else {
            EXPECT_EQ(ganz.inhalt, "ABCDEFGH");
            EXPECT_EQ(r, "EFGH");
            EXPECT_TRUE(DatenDateiGrund(link, 100).isEmpty());
        }
        satz.schliessen();

        // Written in place (a record, the journal's write of a part and of a whole file), and
        // replaced whole.
        SatzDatei schreibend;
        const bool inPlatz = schreibend.oeffnen(link, 4) && schreibend.schreiben(1, QByteArray("wxyz"));
        QString fehlerAn;
        QString fehlerGanz;
        QString fehlerErsetzt;
        const bool an = StandardDateizugriff().schreibenAn(link, 4, "WXYZ", &fehlerAn);
        const bool ersetzt = DateiErsetzen(link, "NEU!NEU!", &fehlerErsetzt);
        EXPECT_EQ(inPlatz, !f.hinaus);
        EXPECT_EQ(an, !f.hinaus);
        EXPECT_EQ(ersetzt, !f.hinaus);
        schreibend.schliessen();
        if (f.hinaus) {
            nenntLink(schreibend.fehler().text);
            nenntLink(fehlerAn);
            nenntLink(fehlerErsetzt);
            EXPECT_FALSE(StandardDateizugriff().schreiben(link, "NEU", &fehlerGanz));
            nenntLink(fehlerGanz);
        } else {
            // The link stays a link; the file it leads to holds what was written, last whole.
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_EQ(lesen(o.d(f.echt)), "NEU!NEU!");
        }
        EXPECT_TRUE(o.aussenGleich());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// Outside a data folder and the program folder the start names (a folder the user chose) a
// reader follows a link out of the file's folder, a writer never writes through it.
// A link out of the folder to what cannot be looked at (a loop of links there) is named as the
// link out it is, which the user can replace, not as something that is no file.
TEST(Datenordner, EinLinkHinausAufNichtAnsehbaresWirdAlsLinkHinausGenannt)
{
    Ordner o;
    const QString schleife = o.woanders + u("/schleife");
    ASSERT_TRUE(QFile::link(schleife, schleife));
    ASSERT_TRUE(QFile::link(schleife, o.d("DZSN.DAT")));
    const GeleseneDatei d = GewoehnlicheDateiLesen(o.d("DZSN.DAT"), 100);
    EXPECT_FALSE(d.gelesen());
    EXPECT_TRUE(d.grund.contains(u("eine Verknüpfung auf ")) && d.grund.contains(u("außerhalb ihres Ordners")))
        << qPrintable(d.grund);
}

TEST(Datenordner, AusserhalbEinesDatenordnersLiestEinLinkHinausWirdAberNieBeschrieben)
{
    QTemporaryDir tmp;
    const QString prg = tmp.path() + u("/prg");
    const QString woanders = tmp.path() + u("/woanders");
    QDir().mkpath(prg);
    QDir().mkpath(woanders);
    ASSERT_TRUE(test::DateiSchreiben(woanders + u("/MASKE"), "MASKE1234"));
    ASSERT_TRUE(QFile::link(woanders + u("/MASKE"), prg + u("/MASKE")));
    EXPECT_EQ(GewoehnlicheDateiLesen(prg + u("/MASKE"), 100).inhalt, "MASKE1234");
    QString fehler;
    EXPECT_FALSE(DateiErsetzen(prg + u("/MASKE"), "neu", &fehler));
    EXPECT_TRUE(fehler.contains(u("Verknüpfung auf"))) << qPrintable(fehler);
    SatzDatei d;
    ASSERT_TRUE(d.oeffnen(prg + u("/MASKE"), 3));
    EXPECT_FALSE(d.schreiben(1, QByteArray("xyz")));
    EXPECT_EQ(lesen(woanders + u("/MASKE")), "MASKE1234");
}

// A folder below the data folder that is a link (the work folder of exports, swapped for one
// into another account's folder) is not passed: nothing is read, made or written there, and the
// refusal names the link; the data folder itself may be reached through a link (a home folder
// that is one).
TEST(Datenordner, EinOrdnerImWegIstKeineVerknuepfungDerDatenordnerSelbstDarfHinterEinerLiegen)
{
    QTemporaryDir tmp;
    const QString echt = tmp.path() + u("/echt/daten");
    const QString woanders = tmp.path() + u("/woanders");
    QDir().mkpath(echt);
    QDir().mkpath(woanders + u("/lauf"));
    ASSERT_TRUE(test::DateiSchreiben(woanders + u("/lauf/KLAVERN.PNT"), "GEHEIM"));
    // The data folder as the user reaches it: through a link to its folder.
    ASSERT_TRUE(QFile::link(tmp.path() + u("/echt"), tmp.path() + u("/heim")));
    const QString daten = tmp.path() + u("/heim/daten");
    DatenordnerEintragen(daten);
    ASSERT_TRUE(test::DateiSchreiben(echt + u("/DZSN.DAT"), "ABCD"));
    EXPECT_EQ(GewoehnlicheDateiLesen(daten + u("/DZSN.DAT"), 100).inhalt, "ABCD");
    ASSERT_TRUE(DateiErsetzen(daten + u("/DZSN.PNT"), "neu"));
    EXPECT_EQ(lesen(echt + u("/DZSN.PNT")), "neu");

    ASSERT_TRUE(QFile::link(woanders, daten + u("/tempaq")));
    const QString dort = daten + u("/tempaq/lauf/KLAVERN.PNT");
    const auto nennt = [&](const QString& text) {
        EXPECT_TRUE(text.contains(u("tempaq")) && text.contains(u("Verknüpfung auf ") + woanders)) << qPrintable(text);
    };
    const GeleseneDatei g = GewoehnlicheDateiLesen(dort, 100);
    EXPECT_FALSE(g.gelesen());
    nennt(g.grund);
    QString fehler;
    EXPECT_FALSE(DateiErsetzen(dort, "neu", &fehler));
    nennt(fehler);
    EXPECT_FALSE(bool(OrdnerOeffnenOderAnlegen(daten + u("/tempaq/lauf/neu"), &fehler)));
    nennt(fehler);
    const OffenerOrdner lauf = OffenerOrdner::neuIn(OffenerOrdner::oeffnen(daten + u("/tempaq")), u("lauf-"));
    EXPECT_FALSE(lauf);
    nennt(lauf.fehler());
    EXPECT_FALSE(StandardDateizugriff().umbenennen(daten + u("/DZSN.PNT"), daten + u("/tempaq/lauf/KLAVERN.PNT"), &fehler));
    nennt(fehler);
    EXPECT_EQ(lesen(woanders + u("/lauf/KLAVERN.PNT")), "GEHEIM");
    EXPECT_EQ(QDir(woanders).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u("lauf")});
    EXPECT_EQ(QDir(woanders + u("/lauf")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u("KLAVERN.PNT")});
}

// Every decision is made on what was opened: another account swaps the name with a link out of
// the folder between the steps of a write (after the new content was written beside its place,
// after a record file was opened). The write lands in the data folder (at the name, or in the
// file opened, under whatever name it has now) and never in the file the link leads to.
// In the program folder what stands at a name is looked at as its readers take it: a link out
// is not looked through (its size is not the program file's), only asked whether it leads
// anywhere.
TEST(Datenordner, ImProgrammordnerWirdDurchEinenLinkHinausNichtGeschaut)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString prg = tmp.path() + QStringLiteral("/prg");
    ASSERT_TRUE(QDir().mkpath(prg));
    QFile fremd(tmp.path() + QStringLiteral("/fremd.dat"));
    ASSERT_TRUE(fremd.open(QIODevice::WriteOnly));
    fremd.write("12345");
    fremd.close();
    ASSERT_TRUE(QFile::link(fremd.fileName(), prg + QStringLiteral("/SCHL.PNT")));
    struct stat st {};
    EXPECT_TRUE(DateiStand(prg + QStringLiteral("/SCHL.PNT"), st));
    ProgrammordnerEintragen(prg);
    EXPECT_FALSE(DateiStand(prg + QStringLiteral("/SCHL.PNT"), st));
    EXPECT_EQ(DateiGroesse(prg + QStringLiteral("/SCHL.PNT")), -1);
    EXPECT_TRUE(DateiStand(prg + QStringLiteral("/SCHL.PNT"), st, true));
}

TEST(Datenordner, EinNameDerZwischenDenSchrittenVertauschtWirdAendertNichtsDraussen)
{
    Ordner o;
    const QString link = o.d(".planted");
    ASSERT_TRUE(QFile::link(o.woanders + u("/ziel.DAT"), link));

    // The whole-file writer: swapped after its new content stands beside the place.
    ASSERT_TRUE(test::DateiSchreiben(o.d("DZSN.PNT"), "alt"));
    bool getauscht = false;
    setNeuSchrittHaken([&](NeuSchritt s, const QString&) {
        if (s == NeuSchritt::ErsatzGeschrieben && !getauscht)
            getauscht = tauschen(o.d("DZSN.PNT"), link);
    });
    EXPECT_TRUE(DateiErsetzen(o.d("DZSN.PNT"), "neu"));
    setNeuSchrittHaken(nullptr);
    ASSERT_TRUE(getauscht);
    EXPECT_TRUE(o.aussenGleich());
    // The link at the name was replaced, never followed; the old index went to the other name.
    EXPECT_FALSE(QFileInfo(o.d("DZSN.PNT")).isSymLink());
    EXPECT_EQ(lesen(o.d("DZSN.PNT")), "neu");
    EXPECT_EQ(lesen(link), "alt");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(o.woanders + u("/ziel.DAT"), link));

    // A record file opened, then its name swapped: the record goes into the file opened.
    ASSERT_TRUE(test::DateiSchreiben(o.d("DZSN.DAT"), "aaaabbbb"));
    SatzDatei d;
    ASSERT_TRUE(d.oeffnen(o.d("DZSN.DAT"), 4));
    ASSERT_TRUE(tauschen(o.d("DZSN.DAT"), link));
    EXPECT_TRUE(d.schreiben(2, QByteArray("BBBB")));
    d.schliessen();
    EXPECT_TRUE(o.aussenGleich());
    EXPECT_EQ(lesen(link), "aaaaBBBB");
    // Opened after the swap: refused, naming the link.
    SatzDatei danach;
    EXPECT_FALSE(danach.oeffnen(o.d("DZSN.DAT"), 4));
    EXPECT_TRUE(danach.fehler().text.contains(u("Verknüpfung auf"))) << qPrintable(danach.fehler().text);
    EXPECT_TRUE(o.aussenGleich());
}

// A file written in place with a second name (a hard link: the folder restored as hard-linked
// copies of a backup, or a file of another folder) is not written in a data folder, and the
// refusal says why; reading it is fine, and a file replaced whole is replaced (which parts it
// from the other name). Outside a data folder the write is the user's own.
TEST(Datenordner, EineDateiMitZweitemNamenWirdNichtAnIhremPlatzBeschrieben)
{
    Ordner o;
    const QString zweit = o.woanders + u("/zweit.DAT");
    for (const char* n : {"DZSN.DAT", "BEMPERS.DAT", "KLAVERN.PNT"}) {
        ASSERT_TRUE(test::DateiSchreiben(o.d(n), "aaaabbbb"));
        QFile::remove(zweit);
        ASSERT_EQ(::link(QFile::encodeName(o.d(n)).constData(), QFile::encodeName(zweit).constData()), 0);
        const QByteArray vorher = summe(zweit);
        const auto nennt = [&](const QString& text) {
            EXPECT_TRUE(text.contains(u("zweiten Namen"))) << n << ": " << qPrintable(text);
        };
        SCOPED_TRACE(n);
        SatzDatei d;
        ASSERT_TRUE(d.oeffnen(o.d(n), 4));
        QByteArray r;
        EXPECT_TRUE(d.lesen(2, r));
        EXPECT_EQ(r, "bbbb");
        EXPECT_FALSE(d.schreiben(1, QByteArray("XXXX")));
        nennt(d.fehler().text);
        d.schliessen();
        DateiTabelle t;
        ASSERT_TRUE(t.oeffnen(1, o.d(n), ModusBinaer));
        EXPECT_FALSE(t.schreibeBytes(1, 1, "X"));
        nennt(t.letzterFehler().text);
        t.schliessen(1);
        for (const int modus : {int(ModusAusgabe), int(ModusAnhaengen)}) {
            EXPECT_FALSE(t.oeffnen(1, o.d(n), modus));
            nennt(t.letzterFehler().text);
        }
        QString fehler;
        EXPECT_FALSE(StandardDateizugriff().schreibenAn(o.d(n), 0, "XXXX", &fehler));
        nennt(fehler);
        EXPECT_FALSE(StandardDateizugriff().schreiben(o.d(n), "XXXX", &fehler));
        nennt(fehler);
        // A change that would write a part of it refuses before it begins.
        AenderungsKlammer k(o.daten, u("Test"));
        EXPECT_FALSE(k.beginnen(QList<KlammerTeil>{KlammerTeil{o.d(n), 4, 4, std::nullopt}}, &fehler));
        nennt(fehler);
        EXPECT_EQ(summe(zweit), vorher);
        // Replaced whole: the new file is the data folder's alone.
        ASSERT_TRUE(DateiErsetzen(o.d(n), "neu"));
        EXPECT_EQ(summe(zweit), vorher);
        EXPECT_EQ(lesen(o.d(n)), "neu");
    }
    // The user's own file, outside any data folder.
    QTemporaryDir eigen;
    ASSERT_TRUE(test::DateiSchreiben(eigen.path() + u("/liste.txt"), "aaaa"));
    ASSERT_EQ(::link(QFile::encodeName(eigen.path() + u("/liste.txt")).constData(),
                     QFile::encodeName(eigen.path() + u("/kopie.txt")).constData()),
              0);
    SatzDatei d;
    ASSERT_TRUE(d.oeffnen(eigen.path() + u("/liste.txt"), 4));
    EXPECT_TRUE(d.schreiben(1, QByteArray("bbbb")));
}

// Every new file of the program has its rights when it gets its name, so that a program killed
// at that moment leaves no file another account of the group cannot open: a side file, the new
// content of a file replaced whole, a new file written whole, an output, a record file an open
// makes, each made without a name or, where the file system cannot, under the name of a file
// being made.
TEST(Datenordner, EineNeueDateiHatIhreRechteSobaldSieIhrenNamenHat)
{
    for (const bool namenlos : {true, false}) {
        SCOPED_TRACE(namenlos ? "made without a name" : "made under the name of a file being made");
        setOhneNamenAnlegen(namenlos);
        Ordner o;
        // A folder the staff's group may write, an account whose umask gives the group nothing.
        ASSERT_EQ(::chmod(QFile::encodeName(o.daten).constData(), 02770), 0);
        const mode_t alt = ::umask(077);
        QStringList benannt;
        QStringList ohneRechte;
        setNeuSchrittHaken([&](NeuSchritt s, const QString& pfad) {
            if (s != NeuSchritt::DateiBenannt)
                return;
            struct stat st {};
            benannt << QFileInfo(pfad).fileName();
            if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0 || (st.st_mode & 0060) != 0060)
                ohneRechte << QFileInfo(pfad).fileName();
        });
        const int fd = test::NeuOeffnenAm(o.d(".velto-tmp-x-y-DZSN.PNT.neu"));
        EXPECT_GE(fd, 0);
        ::close(fd);
        EXPECT_TRUE(test::NeuSchreibenAm(o.d("neu.txt"), "neu"));
        EXPECT_TRUE(DateiErsetzen(o.d("KLAVERN.PNT"), "neu"));
        QString fehler;
        EXPECT_TRUE(AusgabeSchreiben(o.daten, u("Zeugnisse/karte.pdf"), "pdf", &fehler)) << qPrintable(fehler);
        // A record file that a write opens and that is not there yet.
        SatzDatei neu;
        EXPECT_TRUE(neu.oeffnen(o.d("Trenn.DAT"), 4));
        neu.schliessen();
        setNeuSchrittHaken(nullptr);
        ::umask(alt);
        setOhneNamenAnlegen(true);
        EXPECT_EQ(benannt.size(), 5) << qPrintable(benannt.join(u(", ")));
        EXPECT_TRUE(ohneRechte.isEmpty()) << qPrintable(ohneRechte.join(u(", ")));
        // Nothing half made is left.
        for (const QString& n : QDir(o.daten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(IstWerdenderOrdner(n)) << qPrintable(n);
    }
}

// What a program of this account killed while it made a folder or file left half made
// (".velto-tmp-<token>-…-ordner.anlegen", the folder on its run's book) is swept wherever the
// program makes them: the data folder, its backups' folder and its work folder; not a program's
// that runs, nor a folder on no book of this account (another's, or a member's), which stays.
TEST(Datenordner, HalbAngelegtesWirdUeberallWeggeraeumtWoDasProgrammAnlegt)
{
    Ordner o;
    const QString fremd = u("GONE0000GONE0000");
    const QString halb = AustauschNebenPraefix + fremd + u("-abc-ordner.anlegen");
    const QString halbeDatei = AustauschNebenPraefix + fremd + u("-abd-datei.anlegen");
    const QString eigen = AustauschNebenPraefix + JournalKennung() + u("-abe-ordner.anlegen");
    QStringList gelegt;
    for (const char* unter : {"", "/sicherungen", "/tempaq"}) {
        const QString ordner = o.daten + u(unter);
        QDir().mkpath(ordner + u("/") + halb);
        ASSERT_TRUE(test::VomToterLauf(ordner + u("/") + halb, fremd, u("Zeugnisse")));
        // This program's own below the data folder (the data folder's sweep takes it for one
        // its program left).
        if (*unter)
            QDir().mkpath(ordner + u("/") + eigen);
        ASSERT_TRUE(test::DateiSchreiben(ordner + u("/") + halbeDatei, ""));
        gelegt << ordner;
    }
    // Ones on no book: holding something, and empty.
    const QString voll = AustauschNebenPraefix + fremd + u("-abf-ordner.anlegen");
    QDir().mkpath(o.daten + u("/tempaq/") + voll);
    ASSERT_TRUE(test::DateiSchreiben(o.daten + u("/tempaq/") + voll + u("/x"), "x"));
    const QString leer = AustauschNebenPraefix + fremd + u("-abg-ordner.anlegen");
    QDir().mkpath(o.daten + u("/sicherungen/") + leer);

    const JournalBericht b = JournalWiederherstellen(o.daten, nullptr, true);
    for (const QString& ordner : std::as_const(gelegt)) {
        SCOPED_TRACE(ordner.toStdString());
        EXPECT_FALSE(QFileInfo::exists(ordner + u("/") + halb));
        EXPECT_FALSE(QFileInfo::exists(ordner + u("/") + halbeDatei));
        if (ordner != o.daten)
            EXPECT_TRUE(QFileInfo(ordner + u("/") + eigen).isDir());
    }
    EXPECT_TRUE(QFileInfo::exists(o.daten + u("/tempaq/") + voll + u("/x")));
    EXPECT_TRUE(QFileInfo(o.daten + u("/sicherungen/") + leer).isDir());
    ASSERT_EQ(b.stehenGelassen.size(), 2);
    EXPECT_TRUE(b.stehenGelassen.join(u("\n")).contains(QDir::toNativeSeparators(o.daten + u("/tempaq/") + voll)))
        << b.stehenGelassen.join(u("\n")).toStdString();

    // The work folder alone, before a run makes its folder there.
    QDir().mkpath(o.daten + u("/tempaq/") + halb);
    ASSERT_TRUE(test::VomToterLauf(o.daten + u("/tempaq/") + halb, fremd, u("lauf")));
    JournalHalbAngelegtesEntfernen(o.daten + u("/tempaq"), o.daten);
    EXPECT_FALSE(QFileInfo::exists(o.daten + u("/tempaq/") + halb));
}

// A link at a data file's name is decided alike whether the system opens beneath a folder with
// openat2 or refuses that call (no such call, ENOSYS; a security profile, EPERM): a link that
// stays in its folder, below it or back in through "..", is followed by every reader and
// writer; a link that leads on to another link is refused by all of them and named as the
// link in its folder it is, never as one out of it, never as a file to be read only; nothing is
// written through it. A link out of the folder is refused as before.
TEST(Datenordner, EineVerknuepfungImOrdnerWirdMitOderOhneOpenat2GleichEntschieden)
{
    enum class Art { Innen, Kette, Hinaus };
    struct Fall {
        const char* was;
        std::function<QString(const QString& daten)> ziel; // what the link at DZSN.DAT says
        Art art;
        const char* echt; // the file it leads to in the folder (Innen, Kette: the last of the chain)
    };
    const Fall faelle[] = {
        {"in the folder", [](const QString&) { return u("echt.DAT"); }, Art::Innen, "echt.DAT"},
        {"below it", [](const QString&) { return u("unter/echt.DAT"); }, Art::Innen, "unter/echt.DAT"},
        {"back in through ..", [](const QString&) { return u("../daten/unter/echt.DAT"); }, Art::Innen, "unter/echt.DAT"},
        {"absolute, in the folder", [](const QString& d) { return d + u("/unter/echt.DAT"); }, Art::Innen,
         "unter/echt.DAT"},
        {"on to another link", [](const QString&) { return u("zwischen.DAT"); }, Art::Kette, "echt.DAT"},
        {"back in, on to another link", [](const QString&) { return u("../daten/zwischen.DAT"); }, Art::Kette,
         "echt.DAT"},
        {"out of the folder", [](const QString& d) { return d + u("/../woanders/ziel.DAT"); }, Art::Hinaus, nullptr},
    };
    const struct {
        const char* was;
        int antwort;
    } systeme[] = {{"openat2 answered", 0}, {"openat2 missing", ENOSYS}, {"openat2 refused", EPERM}};

    for (const auto& sys : systeme) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(sys.was) + ", " + f.was);
            QTemporaryDir tmp;
            ASSERT_TRUE(tmp.isValid());
            const QString daten = QFileInfo(tmp.path()).canonicalFilePath() + u("/daten");
            const QString woanders = QFileInfo(tmp.path()).canonicalFilePath() + u("/woanders");
            ASSERT_TRUE(QDir().mkpath(daten + u("/unter")));
            ASSERT_TRUE(QDir().mkpath(woanders));
            DatenordnerEintragen(daten);
            ASSERT_TRUE(test::DateiSchreiben(daten + u("/echt.DAT"), "ABCDEFGH"));
            ASSERT_TRUE(test::DateiSchreiben(daten + u("/unter/echt.DAT"), "ABCDEFGH"));
            ASSERT_TRUE(test::DateiSchreiben(woanders + u("/ziel.DAT"), "GEHEIM-GEHEIM"));
            ASSERT_TRUE(QFile::link(u("echt.DAT"), daten + u("/zwischen.DAT")));
            const QString link = daten + u("/DZSN.DAT");
            ASSERT_TRUE(QFile::link(f.ziel(daten), link));

            openat2Antwort = sys.antwort;
            openat2Aufrufe = 0;
            QStringList texte;
            const GeleseneDatei ganz = GewoehnlicheDateiLesen(link, 100);
            const QString listung = DatenDateiGrund(link, 100);
            const QString lesbar = NichtLesbarGrund(link);
            texte << ganz.grund << listung << lesbar << KeineDateiGrund(link);
            SatzDatei satz;
            QByteArray r;
            const bool satzGelesen = satz.oeffnen(link, 4, true) && satz.lesen(2, r);
            texte << satz.fehler().text << DateiFehlerText(satz.fehler().code, link);
            satz.schliessen();
            SatzDatei schreibend;
            const bool inPlatz = schreibend.oeffnen(link, 4) && schreibend.schreiben(1, QByteArray("wxyz"));
            texte << schreibend.fehler().text << DateiFehlerText(schreibend.fehler().code, link);
            schreibend.schliessen();
            QString fehlerAn, fehlerErsetzt;
            const bool an = StandardDateizugriff().schreibenAn(link, 4, "WXYZ", &fehlerAn);
            const bool ersetzt = DateiErsetzen(link, "NEU!NEU!", &fehlerErsetzt);
            texte << fehlerAn << fehlerErsetzt;
            openat2Antwort = 0;

            // A link in the folder is opened beneath it: the system's answer was asked for, and
            // where it refused, the decision was made without it.
            if (f.art != Art::Hinaus)
                EXPECT_GT(openat2Aufrufe.load(), 0);
            const bool gefolgt = f.art == Art::Innen;
            EXPECT_EQ(ganz.gelesen(), gefolgt);
            EXPECT_EQ(satzGelesen, gefolgt);
            EXPECT_EQ(inPlatz, gefolgt);
            EXPECT_EQ(an, gefolgt);
            EXPECT_EQ(ersetzt, gefolgt);
            for (const QString& t : std::as_const(texte)) {
                EXPECT_FALSE(t.contains(u("Nur zum Lesen"))) << qPrintable(t);
                EXPECT_FALSE(t.contains(u("GEHEIM"))) << qPrintable(t);
                if (f.art != Art::Hinaus)
                    EXPECT_FALSE(t.contains(u("außerhalb"))) << qPrintable(t);
            }
            const QString innen = QDir::toNativeSeparators(daten + u("/zwischen.DAT"));
            switch (f.art) {
            case Art::Innen:
                EXPECT_EQ(ganz.inhalt, "ABCDEFGH");
                EXPECT_EQ(r, "EFGH");
                EXPECT_EQ(lesen(daten + u("/") + u(f.echt)), "NEU!NEU!");
                EXPECT_TRUE(texte.join(QString()).isEmpty()) << qPrintable(texte.join(u("\n")));
                break;
            case Art::Kette:
                // Every refusal names the link as one in its folder, and where it leads.
                for (const QString& t : {ganz.grund, listung, lesbar, fehlerAn})
                    EXPECT_TRUE(t.contains(u("Verknüpfung auf ") + innen + u(" in ihrem Ordner"))) << qPrintable(t);
                EXPECT_TRUE(fehlerErsetzt.contains(innen + u(" in ihrem Ordner"))) << qPrintable(fehlerErsetzt);
                EXPECT_EQ(lesen(daten + u("/echt.DAT")), "ABCDEFGH");
                EXPECT_TRUE(QFileInfo(daten + u("/zwischen.DAT")).isSymLink());
                break;
            case Art::Hinaus:
                EXPECT_TRUE(ganz.grund.contains(u("außerhalb"))) << qPrintable(ganz.grund);
                break;
            }
            EXPECT_EQ(lesen(woanders + u("/ziel.DAT")), "GEHEIM-GEHEIM");
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
    }
}

// The data folder is opened once when its set is loaded and held until the set is closed: its
// name moved away and a link out of it, another folder or a link swapped in at the name in one
// step changes nothing. Every write and listing goes on in the folder held, nothing lands in
// the folder the link leads to, and the folder's name is told as no longer leading to it.
TEST(Datenordner, DerGehalteneDatenordnerBleibtWasAuchAnSeinenNamenKommt)
{
    struct Fall {
        const char* was;
        std::function<QString(const QString& daten, const QString& woanders)> tauschen; // where the folder held is now
    };
    const Fall faelle[] = {
        {"verschoben, ein Link hinaus an seinem Namen",
         [](const QString& daten, const QString& woanders) {
             EXPECT_TRUE(QDir().rename(daten, daten + u(".weg")));
             EXPECT_TRUE(QFile::link(woanders, daten));
             return daten + u(".weg");
         }},
        {"gegen einen Link hinaus getauscht",
         [](const QString& daten, const QString& woanders) {
             const QString link = daten + u(".link");
             EXPECT_TRUE(QFile::link(woanders, link));
             EXPECT_TRUE(tauschen(daten, link));
             return link;
         }},
        {"verschoben, ein anderer Ordner an seinem Namen",
         [](const QString& daten, const QString&) {
             EXPECT_TRUE(QDir().rename(daten, daten + u(".weg")));
             EXPECT_TRUE(QDir().mkdir(daten));
             return daten + u(".weg");
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Ordner o;
        ASSERT_TRUE(test::DateiSchreiben(o.d("DZSN.DAT"), "alt"));
        ASSERT_TRUE(DatenordnerGehalten(o.daten));
        EXPECT_TRUE(DatenordnerErsetztGrund(o.daten).isEmpty());
        const QString gehalten = f.tauschen(o.daten, o.woanders);

        QString fehler;
        EXPECT_TRUE(DateiErsetzen(o.d("DZSN.DAT"), "neu", &fehler)) << qPrintable(fehler);
        EXPECT_TRUE(AusgabeSchreiben(o.daten, u("sicherungen/LISTE.TXT"), "liste", &fehler)) << qPrintable(fehler);
        EXPECT_TRUE(test::NeuSchreibenAm(o.d("NEU.PNT"), "neu", &fehler)) << qPrintable(fehler);
        EXPECT_EQ(GewoehnlicheDateiLesen(o.d("DZSN.DAT"), 100).inhalt, "neu");
        EXPECT_TRUE(NamenImOrdner(o.daten).contains(u("NEU.PNT")));
        EXPECT_EQ(lesen(gehalten + u("/DZSN.DAT")), "neu");
        EXPECT_EQ(lesen(gehalten + u("/sicherungen/LISTE.TXT")), "liste");
        EXPECT_EQ(lesen(gehalten + u("/NEU.PNT")), "neu");
        // A second name (as a lock is put at its name) and a rename (as a presence file is)
        // land in the folder held too.
        EXPECT_EQ(PfadVerknuepfen(o.d("NEU.PNT"), o.d("ZWEIT.LCK")), 0);
        EXPECT_EQ(PfadVerknuepfen(o.d("NEU.PNT"), o.d("ZWEIT.LCK")), EEXIST);
        EXPECT_EQ(PfadUmbenennen(o.d("ZWEIT.LCK"), o.d("DRITT.ANW")), 0);
        EXPECT_EQ(lesen(gehalten + u("/DRITT.ANW")), "neu");
        // A time set and a removal (as a place in line is refreshed and a lock removed) act there
        // too; a removal bound to one file leaves another at the name.
        const QByteArray dritt = QFile::encodeName(gehalten + u("/DRITT.ANW"));
        const struct timespec alt[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, dritt.constData(), alt, 0), 0);
        EXPECT_EQ(PfadZeitErneuern(o.d("DRITT.ANW")), 0);
        struct stat st {};
        ASSERT_EQ(::lstat(dritt.constData(), &st), 0);
        EXPECT_NE(st.st_mtim.tv_sec, 1000000000);
        struct stat anders = st;
        anders.st_ino += 1;
        EXPECT_EQ(PfadEntfernen(o.d("DRITT.ANW"), &anders), EEXIST);
        EXPECT_EQ(PfadEntfernen(o.d("DRITT.ANW"), &st), 0);
        EXPECT_NE(::lstat(dritt.constData(), &st), 0);
        EXPECT_EQ(PfadEntfernen(o.d("DRITT.ANW")), ENOENT);
        EXPECT_TRUE(o.aussenGleich());
        EXPECT_EQ(QDir(o.woanders).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u("ziel.DAT")});
        const QString grund = DatenordnerErsetztGrund(o.daten);
        EXPECT_TRUE(grund.contains(QDir::toNativeSeparators(o.daten)) && grund.contains(u("verschoben"))) << qPrintable(grund);

        // Let go with its set: its name is a data folder's again, reached as it leads now, a
        // link at it never followed.
        DatenordnerFreigeben(o.daten);
        EXPECT_FALSE(DatenordnerGehalten(o.daten));
        (void)DateiErsetzen(o.d("DZSN.DAT"), "danach");
        EXPECT_TRUE(o.aussenGleich());
        EXPECT_EQ(QDir(o.woanders).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u("ziel.DAT")});
    }
}

// A data folder removed while held (its set never closed) holds nothing any more: a folder made
// anew at its name is reached as it leads now, by a look at a name (found or not) as by an open,
// and what stands only in the new folder is found.
TEST(Datenordner, EinGehaltenerOrdnerDerEntferntWurdeWirdAnSeinemNamenNeuGefunden)
{
    for (const char* zuerst : {"Blick", "Oeffnen"}) {
        SCOPED_TRACE(zuerst);
        Ordner o;
        ASSERT_TRUE(test::DateiSchreiben(o.d("DZSN.DAT"), "alt"));
        ASSERT_TRUE(DatenordnerGehalten(o.daten));
        ASSERT_TRUE(QDir(o.daten).removeRecursively());
        ASSERT_TRUE(QDir().mkdir(o.daten));
        ASSERT_TRUE(test::DateiSchreiben(o.d("NEU.PNT"), "neu"));
        if (QByteArray(zuerst) == "Oeffnen")
            EXPECT_EQ(GewoehnlicheDateiLesen(o.d("NEU.PNT"), 100).inhalt, "neu");
        EXPECT_TRUE(AustauschPfadDa(o.d("NEU.PNT")));
        EXPECT_EQ(ArtVon(o.d("NEU.PNT")), PlatzArt::Datei);
        EXPECT_FALSE(AustauschPfadDa(o.d("DZSN.DAT")));
        EXPECT_EQ(GewoehnlicheDateiLesen(o.d("NEU.PNT"), 100).inhalt, "neu");
        DatenordnerFreigeben(o.daten);
    }
}

// A link (or a file) at the data folder's own name is named when the set is loaded, and nothing
// of it is held or reached.
TEST(Datenordner, EinLinkAnDerStelleDesDatenordnersWirdBeimLadenGenannt)
{
    QTemporaryDir tmp;
    const QString woanders = tmp.path() + u("/woanders");
    QDir().mkpath(woanders);
    const QString daten = tmp.path() + u("/daten");
    ASSERT_TRUE(QFile::link(woanders, daten));
    const QString grund = DatenordnerEintragen(daten);
    EXPECT_TRUE(grund.contains(QDir::toNativeSeparators(daten)) && grund.contains(u("Verknüpfung"))) << qPrintable(grund);
    EXPECT_FALSE(DatenordnerGehalten(daten));
    EXPECT_FALSE(test::NeuSchreibenAm(daten + u("/ALDATZ.DAT"), "x"));
    EXPECT_TRUE(QDir(woanders).isEmpty());
}

// A folder the program makes below the data folder is made and opened from the folder above it
// and held: swapped for a link out of the data folder (or moved away) after it was made, every
// file, lock and archive of it still lands in it, its name is told as no longer leading to it,
// and emptying it never follows the link.
TEST(OffenerOrdner, EinGemachterOrdnerBleibtWasAuchAnSeinenNamenKommt)
{
    Ordner o;
    const OffenerOrdner daten = OffenerOrdner::oeffnen(o.daten);
    ASSERT_TRUE(daten) << qPrintable(daten.fehler());
    const OffenerOrdner arbeit = OffenerOrdner::unterordner(daten, u("tempaq"), true);
    ASSERT_TRUE(arbeit) << qPrintable(arbeit.fehler());
    const OffenerOrdner lauf = OffenerOrdner::neuIn(arbeit, u("lauf-"));
    ASSERT_TRUE(lauf) << qPrintable(lauf.fehler());
    EXPECT_TRUE(lauf.name().startsWith(u("lauf-")));
    EXPECT_TRUE(lauf.ersetztGrund().isEmpty());
    ASSERT_TRUE(test::DateiSchreiben(lauf.datei(u("A.PNT")), "a"));

    const QString link = o.daten + u("/tempaq/.link");
    ASSERT_TRUE(QFile::link(o.woanders, link));
    ASSERT_TRUE(tauschen(lauf.pfad(), link));
    const QString gehalten = link; // the folder made, under the link's name now
    QString fehler;
    EXPECT_TRUE(DateiErsetzen(lauf.datei(u("B.PNT")), "b", &fehler)) << qPrintable(fehler);
    EXPECT_TRUE(test::NeuSchreibenAm(lauf.datei(u("C.PNT")), "c", &fehler)) << qPrintable(fehler);
    {
        const JournalSperre sperre(lauf);
        EXPECT_TRUE(sperre.gehalten()) << qPrintable(sperre.fehler());
        EXPECT_TRUE(QFileInfo::exists(gehalten + u("/") + JournalSperrName(JournalKennung())));
    }
    EXPECT_EQ(lesen(gehalten + u("/B.PNT")), "b");
    EXPECT_EQ(lesen(gehalten + u("/C.PNT")), "c");
    // The writers given the folder as it was opened write in it, not where its name leads.
    EXPECT_TRUE(NeueDateiSchreiben(lauf, u("D.PNT"), "d", &fehler)) << qPrintable(fehler);
    EXPECT_TRUE(DateiGanzErsetzen(lauf, u("E.PNT"), "e", &fehler)) << qPrintable(fehler);
    const int neu = NeueDateiOeffnen(lauf, u("F.PNT"), &fehler);
    EXPECT_GE(neu, 0) << qPrintable(fehler);
    if (neu >= 0)
        ::close(neu);
    const QString angelegt = NeueDateiAnlegen(lauf, u("G.PNT"), &fehler);
    EXPECT_FALSE(angelegt.isEmpty()) << qPrintable(fehler);
    EXPECT_EQ(lesen(gehalten + u("/D.PNT")), "d");
    EXPECT_EQ(lesen(gehalten + u("/E.PNT")), "e");
    EXPECT_TRUE(QFileInfo::exists(gehalten + u("/F.PNT")));
    EXPECT_TRUE(QFileInfo::exists(gehalten + u("/") + QFileInfo(angelegt).fileName()));
    const QString grund = lauf.ersetztGrund();
    EXPECT_TRUE(grund.contains(QDir::toNativeSeparators(lauf.pfad()))) << qPrintable(grund);
    // A folder opened below it by its path is reached from the folder held as well.
    const OffenerOrdner unten = OffenerOrdner::oeffnen(lauf.pfad());
    ASSERT_TRUE(unten) << qPrintable(unten.fehler());
    EXPECT_FALSE(unten.ersetztGrund().isEmpty());
    // Emptied as it was opened; its name, a link now, is neither followed nor removed.
    EXPECT_FALSE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Entfernen));
    EXPECT_TRUE(QDir(gehalten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(ArtVon(lauf.pfad()), PlatzArt::Verknuepfung);
    EXPECT_TRUE(o.aussenGleich());
    EXPECT_EQ(QDir(o.woanders).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u("ziel.DAT")});
    DatenordnerFreigeben(o.daten);
}

// The watch of the held data folder only wakes the program up: with the folder's name moved
// away and a folder of the same name put there, whose names then change, the names the program
// finds are still those of the folder held, whether it is watched or read anew.
TEST(Datenordner, DieWacheDesGehaltenenOrdnersNenntNurWasDortSteht)
{
    Ordner o;
    ASSERT_TRUE(test::DateiSchreiben(o.d("DZSN.DAT"), "d"));
    const auto finden = [&](const char* name) {
        const OrdnerIndexKlammer klammer;
        return NameImOrdner(o.daten, u(name));
    };
    EXPECT_EQ(finden("dzsn.dat"), std::optional<QString>(u("DZSN.DAT")));
    const QString gehalten = o.tmp.path() + u("/weg");
    ASSERT_EQ(::rename(QFile::encodeName(o.daten).constData(), QFile::encodeName(gehalten).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(o.daten));
    // Read once more with the other folder at the name, then its names change.
    EXPECT_EQ(finden("dzsn.dat"), std::optional<QString>(u("DZSN.DAT")));
    ASSERT_TRUE(test::DateiSchreiben(o.d("NEU.DAT"), "koeder"));
    ASSERT_TRUE(test::DateiSchreiben(gehalten + u("/ANDERS.DAT"), "a"));
    EXPECT_EQ(finden("neu.dat"), std::nullopt);
    EXPECT_EQ(finden("anders.dat"), std::optional<QString>(u("ANDERS.DAT")));
    DatenordnerFreigeben(o.daten);
}

// A folder opened by its name is entered from the folder above it, never through a link at its
// own name: the opener and the one that makes a missing folder refuse it naming the link, also
// after an operation reached a file through that link, and make nothing where it leads; a link on
// the way to a folder is followed as the path leads, as is one at the name of the folder above
// one an action opens (OffenerOrdner::aufDemWeg).
TEST(OffenerOrdner, EinOrdnerDurchSeinenNamenGeoeffnetNieDurchEineVerknuepfungAnDiesem)
{
    QTemporaryDir tmp;
    const QString echt = tmp.path() + u("/echt");
    ASSERT_TRUE(QDir().mkpath(echt + u("/unter")));
    ASSERT_TRUE(test::DateiSchreiben(echt + u("/A.DAT"), "a"));
    const QString link = tmp.path() + u("/link");
    ASSERT_TRUE(QFile::link(echt, link));
    const auto nichtsDort = [&] {
        EXPECT_EQ(QDir(echt).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{u("A.DAT"), u("unter")}));
    };
    for (const bool inEinerKlammer : {false, true}) {
        SCOPED_TRACE(inEinerKlammer ? "after a file was read through the link" : "alone");
        std::optional<OrdnerIndexKlammer> klammer;
        if (inEinerKlammer) {
            klammer.emplace();
            EXPECT_EQ(lesen(link + u("/A.DAT")), "a");
            EXPECT_TRUE(DateiVorhanden(link + u("/A.DAT")));
        }
        const OffenerOrdner o = OffenerOrdner::oeffnen(link);
        EXPECT_FALSE(o);
        EXPECT_TRUE(o.fehler().contains(u("Verknüpfung"))) << qPrintable(o.fehler());
        QString fehler;
        const OffenerOrdner b = OrdnerOeffnenOderAnlegen(link, &fehler);
        EXPECT_FALSE(b);
        EXPECT_TRUE(fehler.contains(u("Verknüpfung"))) << qPrintable(fehler);
        nichtsDort();
    }
    // A link on the way is passed: to a folder below it, and to the folder above one an action
    // opens from it.
    const OffenerOrdner unten = OffenerOrdner::oeffnen(link + u("/unter"));
    ASSERT_TRUE(unten) << qPrintable(unten.fehler());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(echt + u("/unter")).constData(), &st), 0);
    EXPECT_TRUE(unten.ist(st.st_dev, st.st_ino));
    {
        QString fehler;
        const OffenerOrdner neu = OrdnerOeffnenOderAnlegen(link + u("/neu"), &fehler);
        EXPECT_TRUE(neu) << qPrintable(fehler);
        EXPECT_TRUE(QFileInfo(echt + u("/neu")).isDir());
    }
    const OffenerOrdner weg = OffenerOrdner::aufDemWeg(link);
    ASSERT_TRUE(weg) << qPrintable(weg.fehler());
    ASSERT_EQ(::stat(QFile::encodeName(echt).constData(), &st), 0);
    EXPECT_TRUE(weg.ist(st.st_dev, st.st_ino));
}

// Within one operation a data file opened before is handed on as a second descriptor of what
// was opened, never opened again: only while its name still leads to that very file, and only
// while it is within its kind's bound. Whether a descriptor was handed on is told by the place
// in the file, which a second descriptor of the same open shares.
#include "platform/journal/DateiLesen.h"
#include "common/Prozessausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <limits>
#include <optional>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray lesen(int fd)
{
    char puffer[64];
    const ssize_t n = ::pread(fd, puffer, sizeof puffer, 0);
    return n > 0 ? QByteArray(puffer, int(n)) : QByteArray();
}

class Geteilt : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        daten = tmp.path() + u("/daten");
        ASSERT_TRUE(QDir().mkpath(daten));
        ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
        // Records of at most 10 bytes in the test's kind of file.
        setDatenDateiGrenze({[](const QString& name) { return name.endsWith(u(".DAT")) ? qint64(10) : qint64(-1); },
                             [](const QString&) { return u("zehn Bytes"); }});
    }
    void TearDown() override
    {
        setDatenDateiGrenze({});
        DatenordnerFreigeben(daten);
    }
    QString d(const char* name) const { return daten + u("/") + u(name); }

    QTemporaryDir tmp;
    QString daten;
};

TEST_F(Geteilt, EinZweitesOeffnenBekommtDieGehalteneDateiSolangeIhrNameZuIhrFuehrt)
{
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "alt"));
    const OrdnerIndexKlammer klammer;
    const int erste = VorOrtOeffnen(d("A.DAT"), O_RDWR);
    ASSERT_GE(erste, 0);
    // Read and written alike: the second open is the first one's file, not opened again.
    for (const int flags : {O_RDONLY, O_RDWR, O_WRONLY}) {
        const int zweite = GewoehnlicheDateiGeteilt(d("A.DAT"), flags);
        ASSERT_GE(zweite, 0) << flags;
        EXPECT_TRUE(test::DieselbeOeffnung(erste, zweite)) << flags;
        ::close(zweite);
    }
    // A file read as a whole goes by its own place, whatever the shared one says.
    ::lseek(erste, 2, SEEK_SET);
    EXPECT_EQ(GewoehnlicheDateiLesen(d("A.DAT"), 100).inhalt, QByteArray("alt"));
    // An open that appends is an open of its own (the flag would be shared with the kept one).
    const int eigen = VorOrtOeffnen(d("A.DAT"), O_RDWR | O_APPEND);
    ASSERT_GE(eigen, 0);
    EXPECT_FALSE(test::DieselbeOeffnung(erste, eigen));
    ::close(eigen);
    ::close(erste);
}

// The descriptor of this process that is an open of the file at `pfad`, other than `ausser`; -1
// when none is.
int offenAuf(const QString& pfad, int ausser = -1)
{
    struct stat datei {};
    if (::stat(QFile::encodeName(pfad).constData(), &datei) != 0)
        return -1;
    for (const QString& n : QDir(u("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const int fd = n.toInt();
        struct stat st {};
        if (fd != ausser && ::fstat(fd, &st) == 0 && st.st_dev == datei.st_dev && st.st_ino == datei.st_ino)
            return fd;
    }
    return -1;
}

bool ganzSchreiben(int fd, const QByteArray& inhalt)
{
    return ::write(fd, inhalt.constData(), size_t(inhalt.size())) == inhalt.size();
}

TEST_F(Geteilt, EinLeerendesSchreibenBekommtDieGehalteneDateiUndSchreibtSieVonIhremAnfangAn)
{
    // A file the change makes is written through the open that made it, as often as the
    // operation writes it whole, each time from its start and only what it was given.
    const OrdnerIndexKlammer klammer;
    AenderungsKlammer k(daten, u("Neu"));
    ASSERT_TRUE(k.beginnen(QStringList{d("NEU.RTF")}));
    const int gehalten = offenAuf(d("NEU.RTF"));
    ASSERT_GE(gehalten, 0) << "the open that made the new file is kept";
    for (const QByteArray& inhalt : {QByteArray("ein langer Text"), QByteArray("kurz")}) {
        const int fd = VorOrtOeffnen(d("NEU.RTF"), O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(test::DieselbeOeffnung(gehalten, fd));
        EXPECT_TRUE(ganzSchreiben(fd, inhalt));
        ::close(fd);
        EXPECT_EQ(GewoehnlicheDateiLesen(d("NEU.RTF"), 100).inhalt, inhalt);
    }
    EXPECT_TRUE(k.abschliessen());
    EXPECT_EQ(GewoehnlicheDateiLesen(d("NEU.RTF"), 100).inhalt, QByteArray("kurz"));

    // Any file kept to be written likewise: emptied through the descriptor handed on, even one
    // grown over its kind's bound, which it writes anew (as an open of its own would).
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "12345"));
    const int erste = VorOrtOeffnen(d("A.DAT"), O_RDWR);
    ASSERT_GE(erste, 0);
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "123456789012345678901234"));
    ::lseek(erste, 7, SEEK_SET);
    const int leer = VorOrtOeffnen(d("A.DAT"), O_WRONLY | O_TRUNC);
    ASSERT_GE(leer, 0);
    EXPECT_TRUE(test::DieselbeOeffnung(erste, leer));
    EXPECT_TRUE(ganzSchreiben(leer, "xy"));
    EXPECT_EQ(GewoehnlicheDateiLesen(d("A.DAT"), 100).inhalt, QByteArray("xy"));
    ::close(leer);
    ::close(erste);
}

TEST_F(Geteilt, EinLeerendesSchreibenLeertNurDieDateiMitDiesemEinenNamen)
{
    struct Fall {
        const char* wie;
        bool tauschen;     // another file swapped in at the name; otherwise a second name given
        int erwartetFehler; // 0: an open of its own, of the file now at the name
    };
    for (const Fall& f : {Fall{"swapped at the name", true, 0}, Fall{"second name", false, EMLINK}}) {
        SCOPED_TRACE(f.wie);
        QFile::remove(d("NEU.RTF"));
        QFile::remove(d("B.RTF"));
        const OrdnerIndexKlammer klammer;
        AenderungsKlammer k(daten, u("Neu"));
        ASSERT_TRUE(k.beginnen(QStringList{d("NEU.RTF")}));
        const int gehalten = offenAuf(d("NEU.RTF"));
        ASSERT_GE(gehalten, 0);
        ASSERT_EQ(::pwrite(gehalten, "gemacht", 7, 0), 7);
        const QByteArray a = QFile::encodeName(d("NEU.RTF"));
        const QByteArray b = QFile::encodeName(d("B.RTF"));
        if (f.tauschen) {
            ASSERT_TRUE(test::DateiSchreiben(d("B.RTF"), "fremd"));
            ASSERT_EQ(::renameat2(AT_FDCWD, b.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE), 0);
        } else {
            ASSERT_EQ(::link(a.constData(), b.constData()), 0);
        }
        int err = -1;
        const int fd = VorOrtOeffnen(d("NEU.RTF"), O_WRONLY | O_CREAT | O_TRUNC, &err);
        EXPECT_EQ(err, f.erwartetFehler);
        if (fd >= 0) {
            EXPECT_FALSE(test::DieselbeOeffnung(gehalten, fd));
            EXPECT_TRUE(ganzSchreiben(fd, "neu"));
            ::close(fd);
        }
        // The file the change made is left as it was, whatever name it has now.
        EXPECT_EQ(lesen(gehalten), QByteArray("gemacht"));
        EXPECT_EQ(GewoehnlicheDateiLesen(d(f.tauschen ? "NEU.RTF" : "B.RTF"), 100).inhalt,
                  QByteArray(f.tauschen ? "neu" : "gemacht"));
        k.zuruecknehmen();
    }
}

TEST_F(Geteilt, EinNurZumSchreibenGeoeffnetesDientKeinemLeser)
{
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "alt"));
    const OrdnerIndexKlammer klammer;
    const int schreibend = VorOrtOeffnen(d("A.DAT"), O_WRONLY);
    ASSERT_GE(schreibend, 0);
    EXPECT_EQ(GewoehnlicheDateiLesen(d("A.DAT"), 100).inhalt, QByteArray("alt"));
    ::close(schreibend);
}

TEST_F(Geteilt, EinVertauschterOderErsetzterNameBekommtDieNeueDatei)
{
    struct Fall {
        const char* wie;
        bool tauschen; // the two names swapped at once; otherwise a new file renamed over it
    };
    for (const Fall& f : {Fall{"exchange", true}, Fall{"rename over", false}}) {
        SCOPED_TRACE(f.wie);
        ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "alt"));
        ASSERT_TRUE(test::DateiSchreiben(d("B.DAT"), "neu"));
        const OrdnerIndexKlammer klammer;
        const int erste = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
        ASSERT_GE(erste, 0);
        EXPECT_EQ(lesen(erste), QByteArray("alt"));
        const QByteArray a = QFile::encodeName(d("A.DAT"));
        const QByteArray b = QFile::encodeName(d("B.DAT"));
        if (f.tauschen)
            ASSERT_EQ(::renameat2(AT_FDCWD, b.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE), 0);
        else
            ASSERT_EQ(::rename(b.constData(), a.constData()), 0);
        const int zweite = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
        ASSERT_GE(zweite, 0);
        EXPECT_EQ(lesen(zweite), QByteArray("neu"));
        EXPECT_FALSE(test::DieselbeOeffnung(erste, zweite));
        EXPECT_EQ(GewoehnlicheDateiLesen(d("A.DAT"), 100).inhalt, QByteArray("neu"));
        ::close(zweite);
        ::close(erste);
        QFile::remove(d("B.DAT"));
    }
}

TEST_F(Geteilt, EineUeberIhreGrenzeGewachseneDateiWirdBeimZweitenOeffnenAbgelehnt)
{
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "12345"));
    const OrdnerIndexKlammer klammer;
    const int erste = VorOrtOeffnen(d("A.DAT"), O_RDWR);
    ASSERT_GE(erste, 0);
    // Another program makes it larger than its kind can hold.
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "123456789012345678901234"));
    int err = 0;
    QString grund;
    EXPECT_EQ(GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY, &err, &grund), -1);
    EXPECT_EQ(err, EFBIG);
    EXPECT_TRUE(grund.contains(u("größer als 10 Bytes"))) << grund.toStdString();
    EXPECT_EQ(VorOrtOeffnen(d("A.DAT"), O_RDWR, &err), -1);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(GewoehnlicheDateiLesen(d("A.DAT"), 100).zustand, GeleseneDatei::ZuGross);
    ::close(erste);
}

TEST_F(Geteilt, NurGelesenesDientKeinemSchreiberUndAusserhalbEinerOperationWirdNichtsGeteilt)
{
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "alt"));
    {
        const OrdnerIndexKlammer klammer;
        const int lesend = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
        ASSERT_GE(lesend, 0);
        const int schreibend = VorOrtOeffnen(d("A.DAT"), O_RDWR);
        ASSERT_GE(schreibend, 0);
        EXPECT_FALSE(test::DieselbeOeffnung(lesend, schreibend));
        EXPECT_EQ(::pwrite(schreibend, "x", 1, 0), 1);
        // The one that may write serves from now on.
        const int dritte = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
        EXPECT_TRUE(test::DieselbeOeffnung(schreibend, dritte));
        for (const int fd : {lesend, schreibend, dritte})
            ::close(fd);
    }
    const int eins = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
    const int zwei = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
    ASSERT_GE(eins, 0);
    ASSERT_GE(zwei, 0);
    EXPECT_FALSE(test::DieselbeOeffnung(eins, zwei));
    ::close(eins);
    ::close(zwei);
}

TEST_F(Geteilt, UnterDerSperreZumAendernDientEinGelesenesAuchDemSchreiber)
{
    ASSERT_TRUE(test::DateiSchreiben(d("A.DAT"), "alt"));
    const OrdnerIndexKlammer klammer;
    AenderungsSperreGehalten(true);
    const int lesend = GewoehnlicheDateiGeteilt(d("A.DAT"), O_RDONLY);
    AenderungsSperreGehalten(false);
    ASSERT_GE(lesend, 0);
    // Opened to be written as well, and handed to the writer that follows as the same open.
    EXPECT_EQ(::fcntl(lesend, F_GETFL) & O_ACCMODE, O_RDWR);
    const int schreibend = VorOrtOeffnen(d("A.DAT"), O_RDWR);
    ASSERT_GE(schreibend, 0);
    EXPECT_TRUE(test::DieselbeOeffnung(lesend, schreibend));
    ::close(lesend);
    ::close(schreibend);
}

TEST_F(Geteilt, EineOperationUeberVieleDateienHaeltNurEinigeOffen)
{
    const auto offen = [] { return QDir(u("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(); };
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(test::DateiSchreiben(daten + u("/D%1.RTF").arg(i), "x"));
    const OrdnerIndexKlammer klammer;
    const qsizetype vorher = offen();
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(GewoehnlicheDateiLesen(daten + u("/D%1.RTF").arg(i), 100).gelesen()) << i;
    // A school's remark files never use up the descriptors the process may have: 64 files at
    // most, and the data folder, which the operation keeps a descriptor of.
    EXPECT_LE(offen() - vorher, 64 + 1);
}

// A data folder's file is refused by every open once it is one byte larger than its kind can
// hold, and opened at its bound exactly: opened anew, and handed on within an operation as a
// second descriptor of the open that kept it (grown since). One opened to be emptied is not
// refused, and a file of no bounded kind has no bound.

// An open of the file: its descriptor (Gelesen for a whole read), or -1 with err and grund.
constexpr int Gelesen = std::numeric_limits<int>::max();
constexpr qint64 Grenze = 10; // the fixture's bound
struct Oeffnung {
    const char* was;
    std::function<int(const QString& pfad, int* err, QString* grund)> oeffnen;
};

const Oeffnung oeffnungen[] = {
    {"read whole",
     [](const QString& pfad, int* err, QString* grund) {
         const GeleseneDatei g = GewoehnlicheDateiLesen(pfad, 1000);
         *err = g.zustand == GeleseneDatei::ZuGross ? EFBIG : 0;
         *grund = g.grund;
         return g.zustand == GeleseneDatei::Gelesen ? Gelesen : -1;
     }},
    {"opened to read",
     [](const QString& pfad, int* err, QString* grund) { return GewoehnlicheDateiOeffnen(pfad, O_RDONLY, err, grund); }},
    {"shared to read",
     [](const QString& pfad, int* err, QString* grund) { return GewoehnlicheDateiGeteilt(pfad, O_RDONLY, err, grund); }},
    {"written in place", [](const QString& pfad, int* err, QString* grund) { return VorOrtOeffnen(pfad, O_RDWR, err, grund); }},
};

TEST_F(Geteilt, EinByteUeberDerGrenzeWirdAbgelehntAnIhrGelesen)
{
    struct Fall {
        const char* name;
        qint64 groesse;
        bool abgelehnt;
    };
    const Fall faelle[] = {
        {"A.DAT", Grenze - 1, false},
        {"A.DAT", Grenze, false},
        {"A.DAT", Grenze + 1, true},
        {"A.DAT", 2 * Grenze, true},
        {"A.TXT", Grenze + 1, false}, // no kind of a data set: no bound
    };
    for (const bool gehalten : {false, true})
        for (const Fall& f : faelle)
            for (const Oeffnung& o : oeffnungen) {
                SCOPED_TRACE(std::string(o.was) + " " + f.name + " " + std::to_string(f.groesse) + (gehalten ? " held" : ""));
                const QString pfad = d(f.name);
                std::optional<OrdnerIndexKlammer> klammer;
                int erste = -1;
                if (gehalten) {
                    // Kept by the operation at a size within the bound, and grown since.
                    ASSERT_TRUE(test::DateiSchreiben(pfad, "1"));
                    klammer.emplace();
                    erste = VorOrtOeffnen(pfad, O_RDWR);
                    ASSERT_GE(erste, 0);
                }
                ASSERT_TRUE(test::DateiSchreiben(pfad, QByteArray(int(f.groesse), 'x')));
                int err = 0;
                QString grund;
                const int fd = o.oeffnen(pfad, &err, &grund);
                if (f.abgelehnt) {
                    EXPECT_EQ(fd, -1);
                    EXPECT_EQ(err, EFBIG);
                    EXPECT_EQ(grund, u("größer als 10 Bytes (zehn Bytes), sie ist %1 Bytes groß").arg(f.groesse));
                } else {
                    EXPECT_GE(fd, 0) << grund.toStdString();
                }
                if (fd >= 0 && fd != Gelesen)
                    ::close(fd);
                if (erste >= 0)
                    ::close(erste);
                klammer.reset();
                QFile::remove(pfad);
            }
}

// A file opened to be emptied is written anew, whatever it held: not refused, and empty.
TEST_F(Geteilt, ZumLeerenGeoeffnetWirdNichtAbgelehnt)
{
    const QString pfad = d("A.DAT");
    for (const bool gehalten : {false, true}) {
        SCOPED_TRACE(gehalten);
        ASSERT_TRUE(test::DateiSchreiben(pfad, "1"));
        std::optional<OrdnerIndexKlammer> klammer;
        int erste = -1;
        if (gehalten) {
            klammer.emplace();
            erste = VorOrtOeffnen(pfad, O_RDWR);
            ASSERT_GE(erste, 0);
        }
        ASSERT_TRUE(test::DateiSchreiben(pfad, QByteArray(int(Grenze) + 1, 'x')));
        int err = 0;
        QString grund;
        const int fd = VorOrtOeffnen(pfad, O_RDWR | O_TRUNC, &err, &grund);
        ASSERT_GE(fd, 0) << grund.toStdString();
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_size, 0);
        ::close(fd);
        if (erste >= 0)
            ::close(erste);
    }
}

} // namespace

// A data folder's file is refused by every open once it is one byte larger than its kind can
// hold, and opened at its bound exactly: opened anew, and handed on within an operation as a
// second descriptor of the open that kept it (grown since). One opened to be emptied is not
// refused, and a file of no bounded kind has no bound.
#include "platform/journal/DateiLesen.h"
#include "common/Prozessausgabe.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr qint64 Grenze = 10;

class Dateigrenze : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        daten = tmp.path() + u("/daten");
        ASSERT_TRUE(QDir().mkpath(daten));
        ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
        setDatenDateiGrenze({[](const QString& name) { return name.endsWith(u(".DAT")) ? Grenze : qint64(-1); },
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

// An open of the file: its descriptor (Gelesen for a whole read), or -1 with err and grund.
constexpr int Gelesen = std::numeric_limits<int>::max();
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
    {"opened to read", [](const QString& pfad, int* err, QString* grund) { return GewoehnlicheDateiOeffnen(pfad, O_RDONLY, err, grund); }},
    {"shared to read", [](const QString& pfad, int* err, QString* grund) { return GewoehnlicheDateiGeteilt(pfad, O_RDONLY, err, grund); }},
    {"written in place", [](const QString& pfad, int* err, QString* grund) { return VorOrtOeffnen(pfad, O_RDWR, err, grund); }},
};

TEST_F(Dateigrenze, EinByteUeberDerGrenzeWirdAbgelehntAnIhrGelesen)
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
                    EXPECT_EQ(grund, u("größer als 10 Bytes (zehn Bytes)"));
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
TEST_F(Dateigrenze, ZumLeerenGeoeffnetWirdNichtAbgelehnt)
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

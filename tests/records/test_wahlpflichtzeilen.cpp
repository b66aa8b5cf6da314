#include "tests/common/GtestQt.h"

#include "records/Wahlpflichtzeilen.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The fourth row beside the course field WAHLPFLICHTF4, every case: the row's code whole, cut
// by the flag bytes (48, 49: "0" or "1") or blank, times the course field blank, equal,
// beginning with the cut code or another code, times graded or not. The row as the window
// shows it stands; the course field completes a cut code where it begins with it and names the
// branch where the row holds none; only two different subjects beside a grade disagree.
TEST(Wahlpflichtzeilen, ViertesFachNebenDemKursfeld)
{
    struct Fall {
        const char* sechzehn;
        const char* kursfeld;
        const char* code;   // what the row stands for
        bool gekuerzt;
        bool strittig;
    };
    const Fall faelle[] = {
        // whole code
        {"Ku 2        TE 3", "", "TE", false, false},
        {"Ku 2        TE 3", "TE ", "TE", false, false},
        {"Ku 2        TE 3", "TEC", "TE", false, true},   // begins with the whole code: another subject
        {"Ku 2        TE 3", "Wi ", "TE", false, true},
        {"Ku 2        TE  ", "Wi ", "TE", false, false},  // no grade: the row stands
        {"Ku 2        TE .", "Wi ", "TE", false, false},
        {"Ku 2        T  3", "TE ", "T", false, true},    // Technisches Zeichnen is not Technik
        {"Ku 2        T  k", "TE ", "T", false, true},
        // cut by the flags
        {"Ku 2        S003", "", "S", true, false},
        {"Ku 2        S003", "S  ", "S", true, false},
        {"Ku 2        S003", "SO ", "SO", true, false},
        {"Ku 2        S103", "SO ", "SO", true, false},   // dyslexia set
        {"Ku 2        S013", "SO ", "SO", true, false},   // reading weakness set
        {"Ku 2        S00 ", "SO ", "SO", true, false},
        {"Ku 2        S003", "Wi ", "S", true, true},
        {"Ku 2        S00 ", "Wi ", "S", true, false},
        {"Ku 2        E001", "EW ", "EW", true, false},
        {"Ku 2        NT05", "NTW", "NTW", true, false},
        {"Ku 2        NT05", "", "NT", true, false},
        {"Ku 2        NT 5", "NTW", "NT", false, true},   // a blank, not a flag, follows the code
        // blank
        {"Ku 2         003", "", "", false, false},
        {"Ku 2         003", "TE ", "TE", false, false},
        {"Ku 2            ", "TE ", "TE", false, false},
        {"TE 2         003", "TE ", "", false, false},    // another row holds that subject
        // control characters (a new pupil's preset) read as blanks
        {"Ku 2        T\1\1" "3", "", "T", false, false},
    };
    for (const Fall& f : faelle) {
        QString s = QString::fromLatin1(f.sechzehn);
        s.replace(QChar(1), QChar(0));
        SCOPED_TRACE((s + u(" | ") + u(f.kursfeld)).toStdString());
        const WpflViertes v = WpflViertesGelesen(s, u(f.kursfeld));
        EXPECT_EQ(v.code, u(f.code));
        EXPECT_EQ(v.gekuerzt, f.gekuerzt);
        EXPECT_EQ(v.strittig, f.strittig);
        EXPECT_FALSE(v.zeilencode.contains(QChar(0)));
        // Every reader of the rows says the same.
        EXPECT_EQ(WpflZeileGelesen(s, 3, u(f.kursfeld)).code, u(f.code));
        EXPECT_EQ(WpflZeilenGelesen(s, u(f.kursfeld)).mid(12, 3).trimmed(), u(f.code).left(3));
        EXPECT_EQ(WpflZeilenGelesen(s, u(f.kursfeld)).left(12), s.left(12));
    }
}

TEST(Wahlpflichtzeilen, CodesOhneSteuerzeichen)
{
    EXPECT_EQ(WpflCodeLesbar(QString::fromLatin1("T\0\0", 3)), u("T"));
    EXPECT_EQ(WpflZeileGelesen(QString::fromLatin1("T\0\0" "2", 4), 0), (WpflZeile{u("T"), u("2")}));
}

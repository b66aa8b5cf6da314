#include "tests/common/GtestQt.h"

#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The subject file of the cases: T, TE, TEC, Wi, E, EW, EUS, SO and Ku are subjects, S and XX not.
WpflKurs kurs(const char* feld)
{
    static const QStringList faecher{u("T"), u("TE"), u("TEC"), u("Wi"), u("E"), u("EW"), u("EUS"), u("SO"), u("Ku")};
    return WpflKurs(u(feld), [](const QString& c) { return faecher.contains(c.trimmed()); });
}

} // namespace

// The fourth row beside the course field WAHLPFLICHTF4, every case: a code of one, two or three
// letters on the row's code bytes (the later ones on the flag bytes 48 and 49, as an import
// leaves a whole code), the flag bytes it leaves free holding a blank, NUL, "0" or "1" (each in
// turn, "1" for either flag or both), beside a course field blank, equal, beginning with the
// row's code or begun by it, another subject or a code the subject file lacks, graded or not.
// Whatever the free flag bytes hold, the row reads the same: the course field wherever the
// row's first letter begins it and the letters on the flag bytes are its own; where the row
// holds no code, the course field; else the row's code, and only two subjects the subject file
// knows beside a grade disagree.
TEST(Wahlpflichtzeilen, ViertesFachNebenDemKursfeld)
{
    struct Fall {
        const char* zeile; // the three code bytes; '.' a free flag byte
        const char* kurs;
        const char* code;  // what the row stands for
        bool ausKursfeld;
        bool strittig;     // where graded
    };
    const Fall faelle[] = {
        // one letter: a code of one letter, or the first of a longer one whose rest the flags hold
        {"T..", "", "T", false, false},
        {"T..", "T", "T", false, false},
        {"T..", "TE", "TE", true, false},   // blank flags read as "0": "T  " beside "TE" is Technik
        {"T..", "TEC", "TEC", true, false},
        {"T..", "Wi", "T", false, true},
        {"T..", "XX", "T", false, false},   // the subject file lacks XX: the row stands
        // two letters, the second on the dyslexia flag's byte
        {"TE.", "", "TE", false, false},
        {"TE.", "TE", "TE", false, false},
        {"TE.", "TEC", "TEC", true, false},
        {"TE.", "T", "TE", false, true},    // T is a subject of its own
        {"TE.", "Wi", "TE", false, true},
        {"TE.", "XX", "TE", false, false},
        // three letters over both flag bytes
        {"TEC", "", "TEC", false, false},
        {"TEC", "TEC", "TEC", false, false},
        {"TEC", "TE", "TEC", false, true},
        {"TEC", "Wi", "TEC", false, true},
        {"TEC", "XX", "TEC", false, false},
        // a row code the subject file lacks gives way to a course field it knows
        {"S..", "", "S", false, false},
        {"S..", "SO", "SO", true, false},
        {"S..", "Wi", "Wi", true, false},
        {"S..", "XX", "S", false, false},
        // a flag on the first flag byte, the course field's letter on the second ("EUS" written
        // beside a set dyslexia flag by an earlier version)
        {"E.S", "EUS", "EUS", true, false},
        {"E.S", "", "E", false, false},
        {"E.S", "Wi", "E", false, true},
        {"E.S", "EW", "E", false, true},    // no letter at that place: the course field's subject is another
        // no code in the row: the course field names the branch
        {" ..", "", "", false, false},
        {" ..", "TE", "TE", true, false},
        {" ..", "XX", "XX", true, false},
    };
    const char* const flaggen[] = {"  ", "\1\1", "00", "11", "10", "01"};
    for (const Fall& f : faelle)
        for (const char* fl : flaggen)
            for (const QChar note : {u'3', u' '}) {
                QString zeile = u(f.zeile);
                for (int i = 1; i < 3; ++i)
                    if (zeile.at(i) == u'.')
                        zeile[i] = fl[i - 1] == '\1' ? QChar(0) : QChar(QLatin1Char(fl[i - 1]));
                const QString s = u("Ku 2        ") + zeile + note;
                SCOPED_TRACE((u("row „%1“, flags „%2“, course field „%3“, grade „%4“")
                                  .arg(u(f.zeile), u(fl).replace(QChar(1), u("NUL ")), u(f.kurs), QString(note)))
                                 .toStdString());
                const WpflViertes v = WpflViertesGelesen(s, kurs(f.kurs));
                EXPECT_EQ(v.code, u(f.code));
                EXPECT_EQ(v.ausKursfeld, f.ausKursfeld);
                EXPECT_EQ(v.strittig, f.strittig && note != u' ');
                EXPECT_FALSE(v.zeilencode.contains(QChar(0)) || v.zeilencode.contains(u' '));
                // Every reader of the rows says the same.
                EXPECT_EQ(WpflZeileGelesen(s, 3, kurs(f.kurs)).code, u(f.code));
                EXPECT_EQ(WpflZeilenGelesen(s, kurs(f.kurs)).mid(12, 3).trimmed(), u(f.code).left(3));
                EXPECT_EQ(WpflZeilenGelesen(s, kurs(f.kurs)).left(12), s.left(12));
            }
    // Another row holding the course field's subject: the blank fourth row stays blank.
    EXPECT_EQ(WpflViertesGelesen(u("TE 2         003"), kurs("TE")).code, QString());
    // Without the subject file every code counts: two codes disagree rather than one giving way.
    EXPECT_TRUE(WpflViertesGelesen(u("            S003"), WpflKurs(u("XX"))).strittig);
}

// What a save writes into the fourth row's code bytes: the code's first character, the flag
// bytes as they were (a set or unset flag, a blank, NUL), and "0" where a character of an
// earlier code stood on them. A flag byte never takes a code's character.
TEST(Wahlpflichtzeilen, ViertesSchreibenLaesstDieKennzeichen)
{
    struct Fall {
        const char* gespeichert;
        const char* code;
        const char* danach;
    };
    const Fall faelle[] = {
        {"T00", "TEC", "T00"}, {"T10", "EUS", "E10"}, {"T01", "EUS", "E01"}, {"T11", "EUS", "E11"},
        {"   ", "NT", "N  "},  {"   ", "", "   "},    {"N1 ", "", " 1 "},    {"HSU", "WTG", "W00"},
        {"E1S", "EUS", "E10"}, {"NT1", "", " 01"},    {"NT ", "E", "E0 "},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(WpflViertesSchreiben(u(f.gespeichert), u(f.code)), u(f.danach)) << f.gespeichert << " " << f.code;
    // NUL in the flag bytes (a new pupil's preset) stays.
    EXPECT_EQ(WpflViertesSchreiben(QString::fromLatin1("\0\0\0", 3), u("EUS")), QString::fromLatin1("E\0\0", 3));
}

TEST(Wahlpflichtzeilen, CodesOhneSteuerzeichen)
{
    EXPECT_EQ(WpflCodeLesbar(QString::fromLatin1("T\0\0", 3)), u("T"));
    EXPECT_EQ(WpflZeileGelesen(QString::fromLatin1("T\0\0" "2", 4), 0), (WpflZeile{u("T"), u("2")}));
}

// A flag ticked or cleared in a pupil record by the one writer of the flag bytes: a code whole
// on bytes 47-49 (an import's; its cut letters another subject: WIK and WI, TE and T) is never
// cut. Where the course field names the fourth row (Mittelschule, special school) a set flag
// moves the code whole into it, unless it names another subject; elsewhere the tick is refused
// naming the code and where to mend it, and the record keeps every byte. A cleared flag on a
// code's letter reads as cleared already and leaves the letter; a flag beside a one-letter code,
// or beside no code, is written as it always was.
TEST(Wahlpflichtzeilen, KennzeichenBehaeltDasKuerzel)
{
    using S = SchuelerSatz;
    struct Fall {
        const char* zeile;  // the fourth row's code bytes 47-49 and its grade
        const char* feld;   // WAHLPFLICHTF4
        bool kursfeld;      // the school's course field names the row
        int flagge;         // 48 or 49
        bool an;
        const char* danach; // the row afterwards ("": refused, nothing changed)
        const char* feldDanach;
    };
    const Fall faelle[] = {
        {"WIK3", "   ", true, 48, true, "W103", "WIK"},  {"WIK3", "   ", true, 49, true, "W013", "WIK"},
        {"TE04", "   ", true, 48, true, "T104", "TE "},  {"TE04", "   ", true, 49, true, "TE14", "   "},
        {"WIK3", "WIK", true, 48, true, "W103", "WIK"},  {"WI03", "WIK", true, 48, true, "W103", "WIK"},
        {"WIK3", "TE ", true, 48, true, "", "TE "},      {"WIK3", "   ", false, 48, true, "", "   "},
        {"TE04", "   ", false, 48, true, "", "   "},     {"TE04", "   ", false, 49, true, "TE14", "   "},
        {"WIK3", "   ", true, 48, false, "WIK3", "   "}, {"WIK3", "   ", false, 49, false, "WIK3", "   "},
        {"T003", "   ", false, 48, true, "T103", "   "}, {"T113", "   ", false, 49, false, "T103", "   "},
        {"    ", "   ", false, 48, true, " 1  ", "   "}, {"W  2", "   ", false, 49, true, "W 12", "   "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.zeile) + " " + f.feld + " " + (f.kursfeld ? "Kursfeld " : "") + std::to_string(f.flagge)
                     + (f.an ? " an" : " aus"));
        S s;
        s.setZeugnisdaten(S::Z_NOTEN_WPFL, u("Ku 2Tec3E  1") + u(f.zeile));
        s.setText(S::WAHLPFLICHTF4, u(f.feld));
        const QByteArray vorher = s.roh();
        const QString fehler =
            WpflKennzeichenSetzen(s, f.flagge == 48 ? S::Z_LEGASTHENIE : S::Z_LRS, f.an, WpflSchule(f.kursfeld ? u("VS") : QString()));
        if (!*f.danach) {
            EXPECT_EQ(s.roh(), vorher);
            EXPECT_TRUE(fehler.contains(u("Das Kennzeichen „%1“ kann nicht gesetzt werden").arg(f.flagge == 48 ? u("Legasthenie") : u("LRS")))
                        && fehler.contains(u("„%1“").arg(WpflViertesGelesen(u("            ") + u(f.zeile), {}).zeilencode))
                        && fehler.contains(f.kursfeld ? u("Wahlpflichtfach 4 der Unterrichtsdaten (WAHLPFLICHTF4), das das Kürzel ganz aufnähme, nennt „TE“")
                                                      : u("die ersten drei Zeilen der Wahlpflichtfächer, die es ganz fassten, "
                                                          "sind belegt. Bitte im Zeugnis-Eingabefenster eine von ihnen "
                                                          "leeren, dort das Kürzel „%1“ eintragen")
                                                            .arg(WpflViertesGelesen(u("            ") + u(f.zeile), {}).zeilencode)))
                << fehler.toStdString();
            continue;
        }
        EXPECT_EQ(fehler, QString());
        EXPECT_EQ(s.zeugnisdaten(S::Z_NOTEN_WPFL), u("Ku 2Tec3E  1") + u(f.danach));
        EXPECT_EQ(s.text(S::WAHLPFLICHTF4), u(f.feldDanach));
        // The row reads as the code it held, beside the course field, and the flag as ticked.
        const WpflViertes v = WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL), WpflKurs(f.kursfeld ? s.text(S::WAHLPFLICHTF4) : QString()));
        EXPECT_EQ(v.code, WpflViertesGelesen(u("Ku 2Tec3E  1") + u(f.zeile), WpflKurs(f.kursfeld ? u(f.feld) : QString())).code);
        EXPECT_EQ(s.zeugnisdaten(f.flagge == 48 ? S::Z_LEGASTHENIE : S::Z_LRS) == u("1"),
                  f.an && (QString::fromLatin1(f.danach).at(f.flagge - 47) == u'1'));
        // Every byte but the row's and the course field's as before.
        QByteArray nachher = s.roh();
        const int zd = S::felder()[S::ZEUGNISDATEN].offset;
        const FeldInfo& kf = S::felder()[S::WAHLPFLICHTF4];
        for (const auto& [ab, n] : {std::pair{zd + 46, 3}, std::pair{kf.offset, kf.width}}) {
            nachher.replace(ab, n, vorher.mid(ab, n));
        }
        EXPECT_EQ(nachher, vorher);
    }
}

// Where no course field takes the fourth row's code whole, the refusal to set a flag beside it
// names the first free one of the first three rows (code and grade blank) that the school's
// card prints (the Realschule's first, the Gymnasium's first two, its second and third after
// "G+S"; every one elsewhere), which hold the code whole, and the grade to type there with it;
// a row with a grade alone is not free. Where the printed rows are taken it says so and that
// the fourth row, which the card does not print, is to be emptied. A code the subject file
// does not know is one the entry window's rows do not take: the advice sends the user to the
// key list instead of naming it.
TEST(Wahlpflichtzeilen, KennzeichenOhneKursfeldNenntDieFreieZeile)
{
    using S = SchuelerSatz;
    struct Fall {
        const char* schulart;
        const char* zeilen; // the 16 characters
        bool bekannt;       // the subject file knows the fourth row's code
        const char* rat;    // what the advice says after "Bitte im Zeugnis-Eingabefenster "
    };
    const Fall faelle[] = {
        {"", "            INF2", true, "das Kürzel „INF“ mit der Note „2“ in die erste Zeile der Wahlpflichtfächer eintragen (sie ist frei,"},
        {"", "F  2        INF ", true, "das Kürzel „INF“ in die zweite Zeile der Wahlpflichtfächer eintragen"},
        {"", "F  2   3    INF2", true, "das Kürzel „INF“ mit der Note „2“ in die dritte Zeile der Wahlpflichtfächer eintragen"},
        {"", "F  2Ku 1E  3INF2", true, "eine von ihnen leeren, dort das Kürzel „INF“ eintragen"},
        {"", "F  2Ku 1E  3XY 2", false, "eine von ihnen leeren, dort das gemeinte Fach aus der Schlüsselliste (F1) eintragen"},
        {"RS", "            INF2", true,
         "das Kürzel „INF“ mit der Note „2“ in die erste Zeile der Wahlpflichtfächer eintragen (sie ist frei und wird auf dem "
         "Zeugnis gedruckt,"},
        {"RS", "F  2        INF2", true, "die vierte Zeile leeren, oder, soll „INF“ statt des Fachs der gedruckten Zeile auf"},
        {"RS", "F  2Ku 1E  3INF2", true, "die vierte Zeile leeren, oder"},
        {"RS", "F  2        XY 2", false, "die vierte Zeile leeren; danach"},
        {"GY", "F  2        INF2", true, "das Kürzel „INF“ mit der Note „2“ in die zweite Zeile der Wahlpflichtfächer eintragen"},
        {"GY", "F  2Ku 1    INF2", true, "die vierte Zeile leeren, oder, soll „INF“ statt des Fachs einer der gedruckten Zeilen"},
        {"GY", "G+S         INF2", true, "das Kürzel „INF“ mit der Note „2“ in die zweite Zeile der Wahlpflichtfächer eintragen"},
        {"GY", "G+S Ku 1    INF2", true, "das Kürzel „INF“ mit der Note „2“ in die dritte Zeile der Wahlpflichtfächer eintragen"},
        {"GY", "    G+S     INF2", true, "das Kürzel „INF“ mit der Note „2“ in die erste Zeile der Wahlpflichtfächer eintragen"},
        {"GY", "Ku 1G+S     INF2", true, "die vierte Zeile leeren"},
        {"GY", "            XY 2", false,
         "das gemeinte Fach aus der Schlüsselliste (F1) mit der Note „2“ in die erste Zeile der Wahlpflichtfächer eintragen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.schulart) + " " + f.zeilen);
        S s;
        s.setZeugnisdaten(S::Z_NOTEN_WPFL, u(f.zeilen));
        const QByteArray vorher = s.roh();
        const QString code = WpflViertesGelesen(u(f.zeilen), {}).zeilencode;
        const bool bekannt = f.bekannt;
        const QString fehler =
            WpflKennzeichenSetzen(s, S::Z_LEGASTHENIE, true, WpflSchule(u(f.schulart), [&](const QString& c) { return c != code || bekannt; }));
        EXPECT_EQ(s.roh(), vorher);
        EXPECT_TRUE(fehler.contains(u("Bitte im Zeugnis-Eingabefenster ") + u(f.rat))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(u("die vierte Zeile leeren"))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(u("; danach lässt sich das Kennzeichen setzen."))) << fehler.toStdString();
        // A code the subject file lacks is never named as one to type.
        EXPECT_EQ(fehler.contains(u("Kürzel „%1“ in die").arg(code)) || fehler.contains(u("Kürzel „%1“ mit").arg(code))
                      || fehler.contains(u("dort das Kürzel „%1“").arg(code)),
                  bekannt && !QByteArray(f.rat).contains("vierte Zeile leeren"))
            << fehler.toStdString();
        // Where a row is named, it is a free one the card prints.
        for (int r = 1; r <= 3; ++r) {
            static const char* const ordnung[] = {"erste", "zweite", "dritte"};
            if (!fehler.contains(u("in die %1 Zeile").arg(u(ordnung[r - 1]))))
                continue;
            EXPECT_EQ(WpflZeileGelesen(u(f.zeilen), r - 1), WpflZeile());
            if (const auto gedruckt = WpflGedruckteZeilen(u(f.schulart), u(f.zeilen)))
                EXPECT_TRUE(gedruckt->contains(r));
        }
    }
}

// Grade averages: the worked examples of the report cards, the entry windows and the class
// lists, each through the counting and the policy its caller uses.
#include "reporttext/Durchschnitt.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

enum class Art { Abgeschnitten, Gerundet };

struct Fall {
    const char* wo;
    const char* noten; // grade characters; anything but 1 to 6 is no grade
    int pruefungDoppelt; // an examination grade counted twice, 0 for none
    Art art;
    const char* text;
};

QString schnittVon(const Fall& f)
{
    Notenschnitt s;
    for (const char c : QByteArray(f.noten))
        s.zaehle(QChar::fromLatin1(c));
    if (f.pruefungDoppelt)
        s.zaehle(f.pruefungDoppelt, 2);
    return f.art == Art::Abgeschnitten ? s.abgeschnitten() : (s.leer() ? QStringLiteral("---- ") : SchnittGerundet(s.wert()));
}

} // namespace

TEST(Durchschnitt, WorkedExamples)
{
    using enum Art;
    const Fall faelle[] = {
        // three grades of a primary card and the transfer window: cut, never rounded up
        {"card 1, 2, 2", "122", 0, Abgeschnitten, "1,66"},
        {"card 2, 2, 3", "223", 0, Abgeschnitten, "2,33"},
        {"card 6, 6, 6", "666", 0, Abgeschnitten, "6,00"},
        // the secondary window: D, M and a third subject; D and M
        {"D 2, M 3, E 2", "232", 0, Abgeschnitten, "2,33"},
        {"D 1, M 2", "12", 0, Abgeschnitten, "1,50"},
        {"D 2, M 3", "23", 0, Abgeschnitten, "2,50"},
        {"D from DZ 3, M 3", "33", 0, Abgeschnitten, "3,00"},
        {"7/3", "232", 0, Abgeschnitten, "2,33"},
        {"8/3", "233", 0, Abgeschnitten, "2,66"},
        // the overall average of a vocational leaving report; "k" is no grade
        {"2, 3, 2, 4", "2324", 0, Abgeschnitten, "2,75"},
        {"2, 3, k, 2, 4", "23k24", 0, Abgeschnitten, "2,75"},
        {"2, 3, 2, 4 and examination 1 twice", "2324", 1, Abgeschnitten, "2,16"},
        {"no grade", "k-. ", 0, Abgeschnitten, ""},
        // the grade-average list: "##.##"
        {"17 over 8", "22222223", 0, Gerundet, "2,13"},
        {"5 over 2", "23", 0, Gerundet, "2,5"},
        {"twenty grades 2", "22222222222222222222", 0, Gerundet, "2,"},
        {"no grade in the list", "..", 0, Gerundet, "---- "},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(schnittVon(f), QString::fromLatin1(f.text)) << f.wo;
}

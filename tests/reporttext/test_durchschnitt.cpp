// Grade averages: the worked examples of the report cards, the entry windows and the class
// lists, each through the counting and the policy its caller uses.
#include "reporttext/Durchschnitt.h"
#include "reporttext/Noten.h"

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

// Every sum a report of fewer than 40 grades can have, against the cut mean worked out by
// long division in integers: a mean computed through a binary fraction lands a hair below
// values such as 23/5 = 4.6 and would print "4,59".
TEST(Durchschnitt, CutMeanOfEverySumBelowFortyGrades)
{
    int falsch = 0;
    for (int anzahl = 1; anzahl < 40; ++anzahl) {
        for (int summe = anzahl; summe <= 6 * anzahl; ++summe) {
            const int ganz = summe / anzahl;
            const int zehntel = summe % anzahl * 10 / anzahl;
            const int hundertstel = summe % anzahl * 10 % anzahl * 10 / anzahl;
            const QString erwartet = QString("%1,%2%3").arg(ganz).arg(zehntel).arg(hundertstel);
            Notenschnitt s;
            s.summe = summe;
            s.anzahl = anzahl;
            if (s.abgeschnitten() != erwartet && ++falsch <= 5)
                ADD_FAILURE() << summe << "/" << anzahl << ": " << s.abgeschnitten().toStdString() << " statt "
                              << erwartet.toStdString();
        }
    }
    EXPECT_EQ(falsch, 0);
    EXPECT_EQ(SchnittAbgeschnitten(23, 5), QStringLiteral("4,60"));
}

// One rule of what a grade is, for the counting of an average and the entry windows alike.
TEST(Durchschnitt, WhatCountsAsAGrade)
{
    const struct {
        const char* text;
        int wert; // 0: no grade
    } faelle[] = {
        {"1", 1}, {"6", 6}, {" 3", 3}, {"4 ", 4}, {" 2 ", 2}, // blanks around a grade are no part of it
        {"0", 0}, {"7", 0}, {"12", 0}, {"k", 0}, {"-", 0}, {".", 0}, {"", 0}, {" ", 0}, {"2,", 0}, {"1 2", 0},
    };
    for (const auto& f : faelle) {
        const QString t = QString::fromLatin1(f.text);
        EXPECT_EQ(Notenziffer(t).value_or(0), f.wert) << '"' << f.text << '"';
        EXPECT_EQ(IstNotenziffer(t), f.wert > 0) << '"' << f.text << '"';
        if (t.size() == 1) {
            Notenschnitt s;
            EXPECT_EQ(s.zaehle(t.at(0)), f.wert > 0) << '"' << f.text << '"';
            EXPECT_EQ(s.summe, f.wert);
        }
    }
}

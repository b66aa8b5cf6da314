#pragma once
// Grade averages, the one place they are counted and written. A grade is "1" to "6"; "k",
// "-", ".", a blank and anything else count as no grade. Two ways of writing an average:
// - cut (report cards and entry windows): the sum times 100 divided by the count, cut to
//   hundredths, always two decimals: 7/3 gives "2,33", 8/3 "2,66", 5/2 "2,50", 6/3 "2,00";
// - rounded (the class lists, the pattern "##.##"): at most two decimals, halves away from
//   zero, trailing zeros dropped, the comma kept and no leading zero: 17/8 gives "2,13",
//   5/2 "2,5", 2 "2,", 0,5 ",5".
#include <QChar>
#include <QString>
#include <optional>

namespace velto {

// What counts as a grade, for every average and every "is this a grade" question: one
// character "1" to "6", blanks around it ignored. Its value, or nothing for anything else.
std::optional<int> Notenziffer(QChar zeichen);
std::optional<int> Notenziffer(const QString& text);

// A sum of grades and their count.
struct Notenschnitt {
    int summe = 0;
    int anzahl = 0;

    // Counts a grade character; false for anything that is no grade.
    bool zaehle(QChar note);
    // Counts a grade value (1 to 6) `mal` times.
    void zaehle(int note, int mal = 1);
    bool leer() const { return anzahl <= 0; }
    // The mean; 0 when nothing counted.
    double wert() const;
    // The mean cut to hundredths ("2,33"); empty when nothing counted.
    QString abgeschnitten() const;
};

// The mean summe / anzahl cut to hundredths, with two decimals ("2,33"), in integers: 23/5
// is "4,60", never a hair below it. Empty when anzahl is 0 or less; summe is not negative.
QString SchnittAbgeschnitten(int summe, int anzahl);
// A mean with the lists' pattern "##.##" ("2,13", "2,5", "2,", ",5").
QString SchnittGerundet(double wert);

} // namespace velto

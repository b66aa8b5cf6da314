#pragma once
// The demo data sets that the run command starts on, one per school type: the main set
// ("VS", school year 2024/25, grades 1 to 9) in programFolder/Demodaten/, which TCLASSZ names,
// and beside it the sets of the other school types, each reached through "Datendatei
// wechseln" (the data file in its folder). Each set has subjects, subject tables (with
// "000"), fixed texts, report forms, text modules, hyphenation words, classes and pupils of
// the report kinds its entry windows and templates serve.
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoGrunddaten.h"

#include <QList>
#include <QString>

namespace velto {

// A remark file the demo generator writes for a pupil (one paragraph of plain text).
struct DemoBemerkung {
    QString art;      // report kind of the file name
    QString klasse;
    int pos = 0;      // position in the class list
    QString name;     // family name
    int feld = 0;     // remark field
    QString text;
};

struct DemoDatensatzArt {
    QString ordner;                   // folder below the program folder
    void (*fuellen)(DatensatzBauer&); // builds the set
    QList<DemoBemerkung> bemerkungen; // remark files written into the folder
};

// Every demo set; the first is the main set.
QList<DemoDatensatzArt> DemoDatensaetze();

// The main set (VS 2024/25).
void DemoDatensatzFuellen(DatensatzBauer& b);

// The sets of the other school types, each in a file of its own.
void DemoVsFruehFuellen(DatensatzBauer& b); // VS, school year 2013/14: the earlier cohort's windows
QList<DemoBemerkung> DemoVsFruehBemerkungen();
void DemoSvsFuellen(DatensatzBauer& b);     // special school
QList<DemoBemerkung> DemoSvsBemerkungen();
void DemoRsFuellen(DatensatzBauer& b);      // Realschule
QList<DemoBemerkung> DemoRsBemerkungen();
void DemoGyFuellen(DatensatzBauer& b);      // Gymnasium
QList<DemoBemerkung> DemoGyBemerkungen();
void DemoBsFuellen(DatensatzBauer& b);      // vocational school
QList<DemoBemerkung> DemoBsBemerkungen();

// Writes one set into programFolder/<ordner>/ (files replaced); the remark files are the
// caller's (they need the remark-file names of the report-text layer).
bool DemoDatensatzSchreiben(const QString& programFolder, const DemoDatensatzArt& art, QString* fehler = nullptr);

// Writes the main set and the file TCLASSZ into the program folder (line 1 the data folder,
// line 2 the documents folder programFolder/Dokumente/, both relative to the program folder).
bool DemoDatensatzAnlegen(const QString& programFolder, QString* fehler = nullptr);

} // namespace velto

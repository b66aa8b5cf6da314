#pragma once
// The demo data set that the run command starts on: one school ("VS", grades 1 to 9),
// classes of several grade levels, pupils, subjects, subject tables (with "000"), fixed
// texts, report forms, text modules and hyphenation words.
#include "records/testing/DatensatzBauer.h"

namespace velto {

void DemoDatensatzFuellen(DatensatzBauer& b);

// Writes the demo data set into programFolder/Demodaten/ and the file TCLASSZ into the
// program folder (line 1 the data folder, line 2 the documents folder
// programFolder/Dokumente/, both relative to the program folder). Existing files are replaced.
bool DemoDatensatzAnlegen(const QString& programFolder, QString* fehler = nullptr);

} // namespace velto

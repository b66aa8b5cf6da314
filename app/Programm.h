#pragma once
// What every run of the program sets up before its main window comes up: Qt's own texts
// (standard buttons, file and print dialogs, the text boxes' context menu) in German, and
// the windows that the record layer's services open (the key pick list of field help).
#include "records/VlGlobal.h"

class QCoreApplication;

namespace velto {

// Loads the German translation of Qt's own texts from Qt's translations folder and installs
// it on app. False when it is not installed (the texts stay English).
bool QtUebersetzungLaden(QCoreApplication& app);

// Installs the windows that services without widgets open: the key pick list that F1 and a
// code missing from its key list bring up; and the windows and commands of the data transport
// and backup, which the start-up needs already.
void ProgrammDiensteEinrichten(VlGlobal& g);

} // namespace velto

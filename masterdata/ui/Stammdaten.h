#pragma once
// The entry points through which the main window's menu opens the master-data windows.
// Each shows its window modally on the shared state g and returns when it has closed; a
// result false means a mask section is missing, and the program cannot go on.
//
//   "&Schuldaten, Zeugnisdatum"     F_Schule::Zeigen(g)        (loads "MASKSCHU")
//   "&Klassen"                      KlassenBefehl(g)           (KlaBox, F_Klassen, "MASKKLAS")
//   "Sch&üler"                      SchuelerBefehl(g)          (KlLstZ, F_SchueP, "MASKEP")
//   "Schlüsseldatei  &bearbeiten"   SchlForm::Zeigen(g)        (reloads SCHL.PNT afterwards)
//   "&Fächer"                       FaecherForm::Zeigen(g)     (loads "MASKFACH")
//   report entry                    KlLstZ::Zeigen(g, "Beginn bei Schüler:")
#include "masterdata/ui/F_Klassen.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/F_Schule.h"
#include "masterdata/ui/FaecherForm.h"
#include "masterdata/ui/KlLstZ.h"
#include "masterdata/ui/KlaBox.h"
#include "masterdata/ui/SchlForm.h"

namespace velto {

// The class command: the class pick list, then the class editor on the chosen class, again
// and again until the pick list is cancelled.
bool KlassenBefehl(VlGlobal& g, QWidget* parent = nullptr);

// The pupil command: the pupil selection box with the caption it has, then the pupil editor
// on the pupil taken, again and again until the box is left without a pupil.
bool SchuelerBefehl(VlGlobal& g, QWidget* parent = nullptr);

} // namespace velto

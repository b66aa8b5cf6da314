#pragma once
// The two graded windows of the generation with remark fields in cm: ZeugnLB3 (learning
// support, grades 3 and 4) and ZeugnGJ2 (grade 2 with marks), described as the verbal
// windows are (entry/verbal), with grade boxes and their own kind and code rules.
#include "entry/verbal/VerbalBeschreibung.h"

namespace velto {

// The description of ZeugnLB3 or ZeugnGJ2; nullptr for other windows.
const GenBBeschreibung* FoerderBeschreibung(ZeugnisFenster f);

} // namespace velto

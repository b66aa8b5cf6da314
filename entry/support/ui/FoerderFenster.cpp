/*
 * Registers ZeugnLB3 and ZeugnGJ2 with the dispatcher through the verbal track's shared
 * registration, answering their descriptions through FoerderBeschreibung.
 */
#include "entry/support/ui/FoerderFenster.h"

#include "entry/support/FoerderBeschreibung.h"
#include "entry/verbal/ui/VerbalFenster.h"

namespace velto {

void FoerderFensterAnmelden(ZeugnisFensterRegister& r)
{
    GenBFensterAnmelden(r, {ZeugnisFenster::ZeugnLB3, ZeugnisFenster::ZeugnGJ2}, FoerderBeschreibung);
}

} // namespace velto

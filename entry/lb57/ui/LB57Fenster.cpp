/*
 * Registers ZeugnLB57: opening it runs the secondary window on the LB57 variant with its second
 * tab shown, and its remark-field names come from the LB57 description.
 */
#include "entry/lb57/ui/LB57Fenster.h"

#include "entry/lb57/LB57Zeugnis.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "reporttext/ZeigeZeugnis.h"

namespace velto {

void LB57Anmelden(ZeugnisFensterRegister& r)
{
    r.anmelden(ZeugnisFenster::ZeugnLB57, [](VlGlobal& g, const ZeugnisWahl&) {
        ZeugnJFenster fenster(g, LB57Variante(g));
        fenster.setZweiterTab(true);
        return fenster.ZeigeForm();
    });
    BemerkungsfeldNamenAnmelden(r, ZeugnisFenster::ZeugnLB57, LB57Beschreibung());
}

} // namespace velto

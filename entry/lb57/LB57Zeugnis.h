#pragma once
// ZeugnLB57, the learning-support window of grades 5 to 9 at special schools, is the
// secondary window ZeugnJ without its leaving-certificate, average and vocational fields,
// with a third remark block (file 2) and its own captions by report kind and grade. Its three
// blocks take their space in card lines from the window's settings section; the characters
// per line and the subject lines still come from the pupil's report form, without which it
// does not open.
#include "entry/secondary/ZeugnJZeugnis.h"
#include "records/dienste/FEinstellung.h"

namespace velto {

struct VlGlobal;

// The settings section of the window.
QString LB57Abschnitt();

// A block's line capacity from its height in cm: lines of 0.4233 cm, to the nearest whole
// number (an exact half to the even one).
int LB57Zeilen(double hoeheCm);

// The three blocks' capacities from the section (pair 0 upper, 1 lower, 2 third block). The
// upper block stays within the key slots the record has. False, with *fehler naming the
// block, when a pair is missing: the window does not open rather than guess a block's space.
bool LB57LayoutAusEinstellung(const F_Einst_Block& block, ZeugnJLayout& l, QString* fehler = nullptr);

// The caption by report kind: Z, J, A, E.
QString LB57Titel(const QString& art);

// What the window shows for a pupil.
ZeugnJAnsicht LB57AnsichtBerechnen(const ZeugnJFall& f);

// The report kinds a kind may change to: Z to U or J, J to E, A or Z, E to J or A, A to J or
// E; any other is refused with the kinds that are admitted.
Wechselpruefung LB57ArtPruefen(const QString& alt, const QString& neu);

// The description: the lower block (field 0), the upper block (1), the third block (2).
const FensterBeschreibung& LB57Beschreibung();

// The window as a variant of ZeugnJ; the layout hook reads the settings of g's program folder.
ZeugnJVariante LB57Variante(VlGlobal& g);

} // namespace velto

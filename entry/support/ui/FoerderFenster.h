#pragma once
// ZeugnLB3 and ZeugnGJ2: the verbal track's window (entry/verbal/ui) on their descriptions.
// The dispatcher chooses ZeugnLB3 for learning-support pupils of grades 3 and 4; no choice of
// it leads to ZeugnGJ2, which is registered by its name and opened only where a caller asks
// for it.
namespace velto {

class ZeugnisFensterRegister;

void FoerderFensterAnmelden(ZeugnisFensterRegister& r);

} // namespace velto

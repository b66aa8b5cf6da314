#pragma once
// ZeugnLB57 on the secondary window: registered where the dispatcher sends learning-support
// pupils of grades 5 to 9 (kinds Z, J, A and E).
namespace velto {

class ZeugnisFensterRegister;

void LB57Anmelden(ZeugnisFensterRegister& r);

} // namespace velto

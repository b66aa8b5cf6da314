// ProbeD::wert adds probeZaehler to probeA's result; wert(1) gives 1 plus probeA(1), which reaches
// wert(0), 1, so 2.
struct ProbeD {
    int wert(int n) const;
};
extern int probeZaehler;
int probeA(int);
int ProbeD::wert(int n) const { return probeZaehler + probeA(n); }

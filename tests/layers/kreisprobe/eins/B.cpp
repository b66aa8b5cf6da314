// Passes n to ProbeD::wert, defined in D.cpp, which calls probeA again.
struct ProbeD {
    int wert(int n) const;
};
int probeB(int n) { return ProbeD{}.wert(n); }

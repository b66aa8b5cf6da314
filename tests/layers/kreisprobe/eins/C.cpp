// Calls into the ring: no member of it.
int probeA(int);
int probeC(int n) { return probeA(n); }

// Hands n back unchanged; probeGeduldet decrements it, so the circle ends at zero.
int probeGeduldet(int);
int probeGeduldet2(int n) { return probeGeduldet(n); }

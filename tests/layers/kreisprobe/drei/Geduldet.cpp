// A circle on the list of those allowed to stand.
int probeGeduldet2(int);
int probeGeduldet(int n) { return n > 0 ? probeGeduldet2(n - 1) : 0; }

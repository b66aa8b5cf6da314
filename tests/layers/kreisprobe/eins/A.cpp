// Three files in a ring, by a function, a class's member and a variable.
int probeB(int);
int probeA(int n) { return n > 0 ? probeB(n - 1) : 0; }

// Doubles n; drei's probeZurueck calls it, while zwei's probeOben calls into drei.
int probeHoch(int n) { return n * 2; }

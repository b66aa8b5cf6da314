// Calls up into zwei's probeHoch, so drei and zwei call each other.
int probeHoch(int);
int probeZurueck(int n) { return probeHoch(n); }

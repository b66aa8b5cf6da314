// Returns n minus one; zwei's probeOben calls it and adds one back.
int probeUnten(int n) { return n - 1; }

// The folders zwei and drei call each other, no file of them itself in a circle.
int probeUnten(int);
int probeOben(int n) { return probeUnten(n) + 1; }

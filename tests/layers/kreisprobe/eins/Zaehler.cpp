// Called from the ring: no member of it.
int probeZaehler = 1;

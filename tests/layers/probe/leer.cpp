// A library needs a source; the probe is only configured, never built.

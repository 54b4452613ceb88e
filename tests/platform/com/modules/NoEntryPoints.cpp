// A module that is not an in-process server: it loads but exports none of the entry points.
extern "C" int probeAnswer() { return 42; }

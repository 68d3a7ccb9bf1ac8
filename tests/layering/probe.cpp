// Compiled as part of one library with one header of another folder: the build decides
// whether the include resolves, which is the point of the probe.
#include PROBE_HEADER

// With XOL_NOTHERE, libxolnothere.so.1, built where no search path looks;
// otherwise a game library (of the scene "Langage") that needs it.
#ifdef XOL_NOTHERE
extern "C" int xolNotHere() { return 0; }
#else
#include "runtime/Interface.h"

namespace {
[[gnu::used]] const unsigned int* const kMarker = &XOL_RUNTIME_INTERFACE_MARKER;
}  // namespace

extern "C" int xolNotHere();
extern "C" __attribute__((visibility("default"))) int GDSceneEventsLangage(void*) { return xolNotHere(); }
#endif

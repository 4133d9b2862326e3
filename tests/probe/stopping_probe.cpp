// A game library of one scene, "A" (the project of tests/fixture.h's
// smallData), whose events stop on an exception at every frame, as the game
// library's entry functions answer then: 1.
#include <stdexcept>

#include "runtime/Interface.h"

namespace {
[[gnu::used]] const unsigned int* const kMarker = &XOL_RUNTIME_INTERFACE_MARKER;
}  // namespace

extern "C" __attribute__((visibility("default"))) int GDSceneEventsA(void*) {
    try {
        throw std::runtime_error("the events stop here");
    } catch (...) {
        return 1;
    }
}

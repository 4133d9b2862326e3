// A game library of one scene, "A" (the project of tests/fixture.h's
// smallData), whose events stop on an exception at every frame, as the game
// library's entry functions answer then: the exception's text told, then 1.
// The text is long and holds bytes outside printable ASCII.
#include <stdexcept>
#include <string>

#include "runtime/Interface.h"
#include "runtime/RuntimeContext.h"

namespace {
[[gnu::used]] const unsigned int* const kMarker = &XOL_RUNTIME_INTERFACE_MARKER;
}  // namespace

extern "C" __attribute__((visibility("default"))) int GDSceneEventsA(RuntimeContext* ctx) {
    try {
        throw std::runtime_error("the events stop here:\t\xE9t\xE9\n" + std::string(300, 'x'));
    } catch (const std::exception& e) {
        EventsStopped(*ctx->scene, e.what());
        return 1;
    }
}

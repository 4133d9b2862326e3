// The runtime interface this library is built for: the reference to its
// marker makes the loader refuse a runtime built for another version.
#include <exception>

#include "frame/export.h"
#include "runtime/Interface.h"
#include "runtime/RuntimeContext.h"

namespace {
// Kept by the compiler (used) and by a linker collecting unused sections
// (retain: --gc-sections), so that the library always names the marker.
[[gnu::used, gnu::retain]] const unsigned int* const kRuntimeInterface = &XOL_RUNTIME_INTERFACE_MARKER;
}  // namespace

namespace xol {

int eventsStopped(RuntimeContext* ctx) noexcept {
    try {
        if (ctx && ctx->scene) {
            try {
                throw;
            } catch (const std::exception& e) {
                EventsStopped(*ctx->scene, e.what());
            } catch (...) {
                EventsStopped(*ctx->scene, "an exception that is no std::exception");
            }
        }
    } catch (...) {
        // A runtime that cannot take the text still gets the answer.
    }
    return kEventsStopped;
}

}  // namespace xol

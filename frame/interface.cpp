// The runtime interface this library is built for: the reference to its
// marker makes the loader refuse a runtime built for another version.
#include "runtime/Interface.h"

namespace {
[[gnu::used]] const unsigned int* const kRuntimeInterface = &XOL_RUNTIME_INTERFACE_MARKER;
}  // namespace

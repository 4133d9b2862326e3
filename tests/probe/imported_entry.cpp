// A game library of one scene, "A", that also imports (leaves undefined) a
// function named as the entry of another scene, "B": its one scene is "A".
#include "runtime/Interface.h"

namespace {
[[gnu::used]] const unsigned int* const kMarker = &XOL_RUNTIME_INTERFACE_MARKER;
}  // namespace

extern "C" [[gnu::weak]] int GDSceneEventsB(void*);
// Of the type of a function, as the definition in another library would give it.
asm(".type GDSceneEventsB, @function");

extern "C" __attribute__((visibility("default"))) int GDSceneEventsA(void* context) {
    return GDSceneEventsB ? GDSceneEventsB(context) : 0;
}

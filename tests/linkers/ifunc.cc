// The language scene's entry resolved as the library loads: the relinked
// copy of its object names the entry xolLanguageEvents, and this one
// exports GDSceneEventsLangage as an IFUNC (XOL_IFUNC_CLONES: through
// target_clones; XOL_IFUNC_ELSEWHERE: a resolver that gives a function of
// another library).
#include <unistd.h>

#include <cstdint>

struct RuntimeContext;

extern "C" int xolLanguageEvents(RuntimeContext* context);

#if defined(XOL_IFUNC_CLONES)
extern "C" [[gnu::visibility("default"), gnu::target_clones("avx2", "default")]] int GDSceneEventsLangage(
    RuntimeContext* context) {
    return xolLanguageEvents(context);
}
#else
using Entry = int (*)(RuntimeContext*);
extern "C" Entry xolResolveLanguage() {
#if defined(XOL_IFUNC_ELSEWHERE)
    return reinterpret_cast<Entry>(reinterpret_cast<std::uintptr_t>(&getpid));
#else
    return xolLanguageEvents;
#endif
}
extern "C" [[gnu::visibility("default"), gnu::ifunc("xolResolveLanguage")]] int GDSceneEventsLangage(
    RuntimeContext* context);
#endif

// Includes the installed headers, defines the interface's marker and finds
// it among its own dynamic symbols, as the game library's loader will.
#include <xol/runtime/RuntimeContext.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>

extern "C" const unsigned int XOL_RUNTIME_INTERFACE_MARKER = XOL_RUNTIME_INTERFACE;

int main() {
    void* self = dlopen(nullptr, RTLD_NOW);
    const void* marker = self ? dlsym(self, "XolRuntimeInterface2") : nullptr;
    if (!marker) {
        std::printf("the marker is not among the program's dynamic symbols\n");
        return 1;
    }
    struct stat st {};
    if (stat(XOL_GAME_LIBRARY, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::printf("no game library at %s\n", XOL_GAME_LIBRARY);
        return 1;
    }
    std::printf("interface %u, game library %s\n", *static_cast<const unsigned int*>(marker), XOL_GAME_LIBRARY);
    return 0;
}

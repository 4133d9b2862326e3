// xol-library-check FD LIBRARY: the host's trial load of a game library, in
// a process of its own. It loads the library open at descriptor FD (LIBRARY
// names it in messages) as the host would, checks it the same way, unloads
// it, and ends with status 0; a refusal is its last line, with status
// host::LibraryFile::kRefused. Whatever kills the loader kills this process
// alone, and the host that started it says so.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host/library_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FD LIBRARY (the game host runs it to load a game library first)\n", argv[0]);
        return 2;
    }
    try {
        host::LibraryFile library(std::atoi(argv[1]), argv[2]);
        library.check();
        // Its finalizers run too, as they will when the host unloads it.
        dlclose(library.loadUntried());
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        std::fflush(stdout);
        // Nothing else runs: no finalizers, no leak report of what the loader keeps.
        _exit(host::LibraryFile::kRefused);
    }
    std::fflush(stdout);
    _exit(0);
}

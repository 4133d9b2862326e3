/*
 * Runs the host's file check and the loader's load on each named library, twice each, and has
 * callgrind count the second run alone. Failures become text rather than ending the run, so one
 * refused library does not stop the others.
 */
#include "bench/check_cost.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <string>

#include "bench/callgrind.h"
#include "host/library_file.h"

namespace xolbench {

namespace {

// "" when the library's file holds, else why it is refused.
std::string check(const char* library) {
    try {
        host::LibraryFile file(library);
        file.check();
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

bool load(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    // Closing gives back this call's reference; a library left open would make the next dlopen
    // merely find it loaded.
    if (handle) dlclose(handle);
    return handle != nullptr;
}

void say(const std::string& name, const std::string& fault) {
    std::printf("%s %s\n", name.c_str(), fault.empty() ? "held" : ("refused: " + fault).c_str());
    std::fflush(stdout);
}

}  // namespace

int checkCost(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xol-bench --check-cost LIBRARY... [--check-only LIBRARY...]\n");
        return 2;
    }
    bool loading = true;
    // argv[0] is the --check-cost option itself, so libraries start at 1.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--check-only") {
            // Holds for the rest of the arguments: "A --check-only B" gives check:A, load:A and
            // check:B.
            loading = false;
            continue;
        }
        const char* library = argv[i];
        const std::string name = library;
        // The uncounted first run takes one-time costs, such as binding symbols on first use, out
        // of the second.
        check(library);
        CALLGRIND_START_INSTRUMENTATION;
        const std::string fault = check(library);
        CALLGRIND_STOP_INSTRUMENTATION;
        const std::string checked = "check:" + name, loaded = "load:" + name;
        CALLGRIND_DUMP_STATS_AT(checked.c_str());
        say(checked, fault);
        if (!loading) continue;
        if (!load(library)) {
            say(loaded, std::string("the loader does not load it here: ") + dlerror());
            continue;
        }
        CALLGRIND_START_INSTRUMENTATION;
        load(library);
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(loaded.c_str());
        say(loaded, "");
    }
    // Refusals show only in the printed lines, not in the exit status.
    return 0;
}

}  // namespace xolbench

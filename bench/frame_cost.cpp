/*
 * Builds a table of named cases, each a set-up function and a frame count, then measures the
 * wanted ones in turn. Each case gets a fresh game, whose set-up runs before counting starts.
 * Arguments and case names are checked before the first measurement, so a mistyped name costs no
 * long run.
 */
#include "bench/frame_cost.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/callgrind.h"
#include "bench/cases.h"
#include "host/game.h"

namespace xolbench {

namespace {

struct Case {
    std::string name;
    // Makes the game ready for the measured frames, and how many they are
    // (0: the steady count asked for).
    std::function<void(host::Game&)> setUp;
    long frames;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (int room : kRooms)
        all.push_back({"room:" + std::to_string(room),
                       [room](host::Game& g) { warmUp(g, roomScene(room), room); }, 0});
    for (const Scene& s : kScenes)
        all.push_back({s.label, [s](host::Game& g) { warmUp(g, s.name, 0); }, 0});
    all.push_back({"click", readyToClick, 1});
    // A room entered after another's first frames, in the same game.
    auto entry = [](double from, double to) {
        // Captured by value, because the returned function is called after entry's own arguments
        // are gone.
        return [from, to](host::Game& g) {
            warmUp(g, roomScene(from), from);
            // The new room is only requested here, so the single measured step is the one that
            // enters it. For entry:30-from-10, room 10 has run 300 frames by then.
            enter(g, roomScene(to), to);
        };
    };
    all.push_back({"entry:30-from-10", entry(10, 30), 1});
    all.push_back({"entry:110-from-113", entry(113, 110), 1});
    return all;
}

void measure(const Case& c, long frames) {
    host::Game game(settings());
    c.setUp(game);
    // Read after the set-up, so that loading and warm-up allocations stay out of the difference.
    const auto before = allocations();
    CALLGRIND_START_INSTRUMENTATION;
    for (long i = 0; i < frames; ++i) game.step();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(c.name.c_str());
    // Taken before printing, so that output cannot add to the case's count.
    const auto made = allocations() - before;
    std::printf("%s %ld %llu\n", c.name.c_str(), frames, static_cast<unsigned long long>(made));
    std::fflush(stdout);
}

}  // namespace

int frameCost(int argc, char** argv) {
    long steadyFrames = 1000;
    std::vector<std::string_view> only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A final --frames without a value falls through to the usage message.
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            steadyFrames = std::strtol(argv[++i], &end, 10);
            // "10x" leaves end at the x and is refused; "0" parses but is below 1.
            if (*end || steadyFrames < 1) {
                std::fprintf(stderr, "xol-bench --frame-cost: --frames takes a positive number\n");
                return 2;
            }
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "usage: xol-bench --frame-cost [--frames N] [CASE...]\n");
            return 2;
        } else {
            only.push_back(arg);
        }
    }
    // Without this, the library could be unloaded and mapped anew between one case's game and the
    // next.
    keepLibraryLoaded();
    const std::vector<Case> all = cases();
    for (std::string_view name : only) {
        bool known = false;
        for (const Case& c : all) known = known || c.name == name;
        if (!known) {
            std::fprintf(stderr, "xol-bench --frame-cost: no case %.*s\n", static_cast<int>(name.size()),
                         name.data());
            return 2;
        }
    }
    // Walking the table rather than the names given keeps the output in table order and measures a
    // case once even if it is named twice.
    for (const Case& c : all) {
        bool wanted = only.empty();
        for (std::string_view name : only) wanted = wanted || c.name == name;
        if (wanted) measure(c, c.frames ? c.frames : steadyFrames);
    }
    return 0;
}

}  // namespace xolbench

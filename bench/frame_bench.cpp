// Cost of whole frames of the game library through the host: the steady
// frame of every scene, a click frame and the first frame of a room. Each
// reports its heap allocations per frame. `xol-bench --frame-cost` counts
// the frames' instructions instead (bench/frame_cost.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "bench/alloc_count.h"
#include "bench/cases.h"
#include "bench/check_cost.h"
#include "bench/frame_cost.h"
#include "host/game.h"

namespace {

using namespace xolbench;

void report(benchmark::State& state, std::size_t allocations, std::size_t frames) {
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

// A frame after the scene's first 300, the mouse resting at the window's centre.
void steady(benchmark::State& state, const std::string& scene, double room) {
    host::Game game(settings());
    warmUp(game, scene, room);
    std::size_t frames = 0;
    const std::size_t before = xolbench::allocations();
    for (auto _ : state) {
        game.step();
        ++frames;
    }
    report(state, xolbench::allocations() - before, frames);
}

void BM_Room(benchmark::State& state) {
    const double room = static_cast<double>(state.range(0));
    steady(state, roomScene(room), room);
}
BENCHMARK(BM_Room)->ArgName("room")->Apply([](benchmark::internal::Benchmark* b) {
    for (int room : kRooms) b->Arg(room);
});

void BM_Scene(benchmark::State& state, const char* scene) { steady(state, scene, 0); }

// Timed alone, on a fresh game per iteration.
template <class Setup>
void single(benchmark::State& state, Setup setup) {
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        host::Game game(settings());
        setup(game);
        const std::size_t before = xolbench::allocations();
        const auto t0 = std::chrono::steady_clock::now();
        game.step();
        const auto t1 = std::chrono::steady_clock::now();
        allocations += xolbench::allocations() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    report(state, allocations, frames);
}

// The frame in which the button goes down over an arrow of room 30, well
// after its fade-in.
void BM_Click(benchmark::State& state) { single(state, readyToClick); }
BENCHMARK(BM_Click)->UseManualTime()->Iterations(200);

// The first call after a room is entered from a fresh game.
void BM_FirstFrame(benchmark::State& state) {
    const double room = static_cast<double>(state.range(0));
    single(state, [room](host::Game& game) { enterCentred(game, roomScene(room), room); });
}
BENCHMARK(BM_FirstFrame)->ArgName("room")->Arg(10)->Arg(30)->Arg(90)->Arg(110)->Arg(150)->Arg(160)
    ->UseManualTime()->Iterations(200);

// The same with the game library kept loaded between the games, as a
// runtime that plays several games in one process would keep it: the frame
// without the cost of mapping the library's code anew.
void BM_FirstFrameLibraryLoaded(benchmark::State& state) {
    keepLibraryLoaded();
    BM_FirstFrame(state);
}
BENCHMARK(BM_FirstFrameLibraryLoaded)->ArgName("room")->Arg(30)->Arg(110)->UseManualTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--frame-cost") return xolbench::frameCost(argc - 1, argv + 1);
    if (argc > 1 && std::string_view(argv[1]) == "--check-cost") return xolbench::checkCost(argc - 1, argv + 1);
    for (const Scene& s : kScenes)
        benchmark::RegisterBenchmark((std::string("BM_Scene/") + s.label).c_str(), BM_Scene, s.name);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of whole frames of the game library through the host: the steady
// frame of every scene, a click frame and the first frame of a room. Each
// reports its heap allocations per frame.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/alloc_count.h"
#include "host/game.h"

namespace {

host::Settings settings() {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.library = XOL_GAME_LIBRARY;
    s.workDir = std::filesystem::temp_directory_path().string();
    // A short trace window, full within the warm-up frames, as a long run's
    // window is: recording a line then reuses the storage of the oldest.
    s.traceWindow = 16;
    return s;
}

constexpr int kWarmFrames = 300;

// Rooms are entered by setting piecesAllerA and starting their room scene.
void enter(host::Game& game, const std::string& scene, double room) {
    if (room > 0) game.var("piecesAllerA") = room;
    game.start(scene);
}

const char* roomScene(double room) { return room <= 100 ? "Pieces1" : "Pieces2"; }

void report(benchmark::State& state, std::size_t allocations, std::size_t frames) {
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

// A frame after the scene's first 300, the mouse resting at the window's centre.
void steady(benchmark::State& state, const std::string& scene, double room) {
    host::Game game(settings());
    game.setMouse(game.project().windowWidth / 2, game.project().windowHeight / 2);
    enter(game, scene, room);
    game.run(kWarmFrames);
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
BENCHMARK(BM_Room)
    ->ArgName("room")
    ->Arg(10)->Arg(20)->Arg(30)->Arg(40)->Arg(50)->Arg(60)->Arg(70)->Arg(71)->Arg(80)->Arg(81)
    ->Arg(82)->Arg(83)->Arg(84)->Arg(85)->Arg(86)->Arg(90)->Arg(91)->Arg(92)->Arg(93)->Arg(94)
    ->Arg(100)->Arg(110)->Arg(111)->Arg(112)->Arg(113)->Arg(115)->Arg(116)->Arg(117)->Arg(118)
    ->Arg(119)->Arg(120)->Arg(130)->Arg(131)->Arg(132)->Arg(133)->Arg(134)->Arg(135)->Arg(136)
    ->Arg(137)->Arg(138)->Arg(139)->Arg(140)->Arg(141)->Arg(142)->Arg(150)->Arg(151)->Arg(152)
    ->Arg(154)->Arg(155)->Arg(156)->Arg(157)->Arg(158)->Arg(159)->Arg(160);

void BM_Scene(benchmark::State& state, const char* scene) { steady(state, scene, 0); }
BENCHMARK_CAPTURE(BM_Scene, title, "S00-Titre");
BENCHMARK_CAPTURE(BM_Scene, language, "Langage");
BENCHMARK_CAPTURE(BM_Scene, credits, "S9999-Credits");
BENCHMARK_CAPTURE(BM_Scene, clock, "S31-AccueilHorloge");
BENCHMARK_CAPTURE(BM_Scene, loanDesk, "S39-BanqueDePretMiniJeu");
BENCHMARK_CAPTURE(BM_Scene, gallery, "S49-SalleExpoTableaux");
BENCHMARK_CAPTURE(BM_Scene, tiles, "S61-MultimediaMiniJeu");
BENCHMARK_CAPTURE(BM_Scene, doorClue, "S62-MultimediaPorteOuverte");
BENCHMARK_CAPTURE(BM_Scene, newspapers, "S89-PatrimonialeJournaux-MiniJeu");
BENCHMARK_CAPTURE(BM_Scene, ghost, "S95-SousSol-Etagere3");
BENCHMARK_CAPTURE(BM_Scene, basementDoor, "S99-SousSol-Porte0MiniJeu");
BENCHMARK_CAPTURE(BM_Scene, kamishibai, "S121-JeunesseSalleAnim-MiniJeu");
BENCHMARK_CAPTURE(BM_Scene, fallingBooks, "S122-JeunesseBB1-MiniJeu");
BENCHMARK_CAPTURE(BM_Scene, listening, "S153-PhonothequeEcoute");
BENCHMARK_CAPTURE(BM_Scene, repair, "S161-ReliureBureau");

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
void BM_Click(benchmark::State& state) {
    single(state, [](host::Game& game) {
        game.setMouse(game.project().windowWidth / 2, game.project().windowHeight / 2);
        enter(game, "Pieces1", 30);
        game.run(kWarmFrames);
        RuntimeObjList arrows = game.objects("Direction");
        if (arrows.empty()) return;
        RuntimeObject* a = arrows.front();
        game.setMouse(a->GetDrawableX() + a->GetWidth() / 2, a->GetDrawableY() + a->GetHeight() / 2);
        game.run(30);
        game.setButton(true);
    });
}
BENCHMARK(BM_Click)->UseManualTime()->Iterations(200);

// The first call after a room is entered from a fresh game.
void BM_FirstFrame(benchmark::State& state) {
    const double room = static_cast<double>(state.range(0));
    single(state, [room](host::Game& game) {
        game.setMouse(game.project().windowWidth / 2, game.project().windowHeight / 2);
        enter(game, roomScene(room), room);
    });
}
BENCHMARK(BM_FirstFrame)->ArgName("room")->Arg(10)->Arg(30)->Arg(90)->Arg(110)->Arg(150)->Arg(160)
    ->UseManualTime()->Iterations(200);

// The same with the game library kept loaded between the games, as a
// runtime that plays several games in one process would keep it: the frame
// without the cost of mapping the library's code anew.
void BM_FirstFrameLibraryLoaded(benchmark::State& state) {
    static void* kept = dlopen(XOL_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    benchmark::DoNotOptimize(kept);
    BM_FirstFrame(state);
}
BENCHMARK(BM_FirstFrameLibraryLoaded)->ArgName("room")->Arg(30)->Arg(110)->UseManualTime()->Iterations(200);

}  // namespace

BENCHMARK_MAIN();

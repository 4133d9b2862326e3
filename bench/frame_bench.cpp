// Cost of whole frames of the game library through the host.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host/game.h"

namespace {

host::Settings settings() {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.library = XOL_GAME_LIBRARY;
    s.workDir = std::filesystem::temp_directory_path().string();
    return s;
}

void BM_Frame(benchmark::State& state, const char* scene, double room) {
    host::Game game(settings());
    game.var("piecesAllerA") = room;
    game.start(scene);
    game.step();
    game.setMouse(400, 300);
    for (auto _ : state) game.step();
}

BENCHMARK_CAPTURE(BM_Frame, room30, "Pieces1", 30);
BENCHMARK_CAPTURE(BM_Frame, title, "S00-Titre", 0);
BENCHMARK_CAPTURE(BM_Frame, language, "Langage", 0);

}  // namespace

BENCHMARK_MAIN();

// Cost of the save frame: a room change's autosave through host::Game, with
// and without the disk syncs, and the save's document work on its own.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/alloc_count.h"
#include "host/game.h"
#include "runtime/RuntimeContext.h"
#include "sheets/catalogue/scenes.h"

namespace {

bool g_skipSync = false;
std::chrono::steady_clock::duration g_syncTime{};  // spent in fsync so far

}  // namespace

// The host's disk syncs come through here, so that a measurement can leave
// them out.
extern "C" int fsync(int fd) {
    if (g_skipSync) return 0;
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
    const auto start = std::chrono::steady_clock::now();
    const int rc = real(fd);
    g_syncTime += std::chrono::steady_clock::now() - start;
    return rc;
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A memory-backed folder (tmpfs) when there is one, so that a save measures
// the host's own document work rather than the file system's cost of
// creating and renaming the temporary file; the temporary folder otherwise.
// XOL_BENCH_DIR names another folder (e.g. one on the disk).
fs::path benchFolder() {
    if (const char* dir = std::getenv("XOL_BENCH_DIR"); dir && *dir) return dir;
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

struct WorkDir {
    fs::path path;
    WorkDir() {
        std::string tmpl = (benchFolder() / "xol-save-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

host::Settings settings(const WorkDir& dir) {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.library = XOL_GAME_LIBRARY;
    s.workDir = dir.path.string();
    return s;
}

bool savedNow(const host::Game& game) {
    for (const auto& line : game.trace())
        if (line.frame == game.frame() && line.text.rfind("save ", 0) == 0) return true;
    return false;
}

// The frame in which room 30's fade-in ends and the autosave replaces the
// previous save. Arg: 1 with the disk syncs, 0 without. "unsynced_us": the
// frame's time outside the syncs, when they run.
void BM_SaveFrame(benchmark::State& state) {
    g_skipSync = state.range(0) == 0;
    WorkDir dir;
    host::Game game(settings(dir));
    double allocations = 0, unsynced = 0;
    for (auto _ : state) {
        game.var("piecesAllerA") = 30;
        game.start(xol::scenes::kRoomsGround);
        game.run(25);
        game.clearTrace();
        const auto count = xolbench::allocations();
        const auto synced = g_syncTime;
        const auto start = Clock::now();
        game.step();
        const auto stop = Clock::now();
        allocations += static_cast<double>(xolbench::allocations() - count);
        unsynced += std::chrono::duration<double, std::micro>(stop - start - (g_syncTime - synced)).count();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (!savedNow(game)) {
            state.SkipWithError("no save in the measured frame");
            break;
        }
    }
    state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["unsynced_us"] = benchmark::Counter(unsynced, benchmark::Counter::kAvgIterations);
    g_skipSync = false;
}
BENCHMARK(BM_SaveFrame)->ArgName("sync")->Arg(1)->Arg(0)->UseManualTime();

// The save's document work alone, in a frame of its own: open, the identifier
// and the 52 keys written, close (building, serialising, writing), without
// the disk syncs.
void BM_SaveDocument(benchmark::State& state) {
    g_skipSync = true;
    WorkDir dir;
    host::Game game(settings(dir));
    game.var("piecesAllerA") = 30;
    game.start(xol::scenes::kRoomsGround);
    game.run(30);
    static const char* const kKeys[] = {
        "Action", "PiecesAllerA", "Indice1", "Indice2", "Indice3", "Indice4", "Indice5", "Indice6", "Indice7",
        "Indice8", "Indice9", "Indice10", "AeuDeuxEnfants", "AmanDeLaPerfidie", "Deborah", "Etymologie",
        "Kamishibai", "PremiereTragedie", "Wikipedia", "JeunesseLivresBD", "JeunesseLivresEncyclo",
        "JeunesseLivresRoman", "JeunesseLivresTheatre", "JeunesseLivresEnPlace", "JeunesseLivresRo",
        "Adulte1810", "AdulteLatin", "AdulteMorvex", "AdulteDico", "AdulteProtestants", "PhonoBloody",
        "PhonoComment", "PhonoLove", "PhonoMaitre", "PhonoPiccolo", "PhonoComplete", "TeleportSoussol",
        "TeleportAdulte", "TeleportJeunesse", "TeleportPhono", "TeleportRdc", "HorlogeAccueil",
        "HorlogeAdulte", "HorlogeJeunesse", "HorlogePhono", "HorlogeEtage", "PorteMultimediaOuverte",
        "PorteSousSolOuverte", "Stylo", "NomEcrit", "VolumeSonore", "CarteTrouve"};
    static_assert(std::size(kKeys) == 52);
    auto save = [&](RuntimeContext& ctx) {
        RuntimeScene& scene = *ctx.scene;
        LoadFileInMemory(scene, "Sauvegarde.cfg");
        WriteValueInFile("Sauvegarde.cfg", "Root/IdJoueur", 4711, scene);
        double v = 0;
        for (const char* k : kKeys)
            WriteValueInFile("Sauvegarde.cfg", std::string("Root/IdJoueur/") + k, ++v, scene);
        UnloadFileFromMemory(scene, "Sauvegarde.cfg");
    };
    game.step(save);
    const std::function<void(RuntimeContext&)> events = save;
    double allocations = 0;
    for (auto _ : state) {
        game.clearTrace();
        const auto count = xolbench::allocations();
        const auto start = Clock::now();
        game.step(events);
        const auto stop = Clock::now();
        allocations += static_cast<double>(xolbench::allocations() - count);
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (!savedNow(game)) {
            state.SkipWithError("no save in the measured frame");
            break;
        }
    }
    state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    g_skipSync = false;
}
BENCHMARK(BM_SaveDocument)->UseManualTime();

}  // namespace

// Games on two threads at once play as each plays alone: nothing of one game
// (its random generator, the services' working storage, the placeholder
// variable) is seen by another.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "monkey.h"

namespace xoltest {
namespace {

host::Settings settingsIn(const fs::path& work, std::uint64_t seed) {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.library = XOL_GAME_LIBRARY;
    s.workDir = work.string();
    s.frameMicros = 15625;
    s.seed = seed;
    s.traceWindow = 16;
    return s;
}

struct Play {
    const char* scene;
    std::uint64_t seed;
};

// Everything a run shows: its trace lines, then every game variable.
struct Played {
    std::vector<std::string> lines;
    std::vector<std::string> variables;
    std::string failure;
};

constexpr long kFrames = 2500;

// Enters the scene as the game does and plays seeded random input; `ready`
// (when given) holds every game back until all of them are built.
Played play(const Play& p, std::latch* ready) {
    Played out;
    fs::path work = freshDir("threads");
    {
        host::Game game(settingsIn(work, p.seed));
        game.onTrace = [&](const host::TraceLine& l) {
            out.lines.push_back(std::to_string(l.frame) + " " + l.scene + " " + l.text);
        };
        const MonkeyEntry* entry = nullptr;
        for (const MonkeyEntry& e : monkeyEntries())
            if (std::string(e.scene) == p.scene) entry = &e;
        if (ready) ready->arrive_and_wait();
        Monkey monkey(game, p.seed);
        if (entry && monkey.enter(*entry)) monkey.play(kFrames);
        if (!entry) out.failure = "no such scene";
        else if (monkey.failure().frame >= 0) out.failure = monkey.failure().what;
        RuntimeVariablesContainer& vars = game.gameVariables();
        for (unsigned int i = 0; i < vars.Count(); ++i)
            out.variables.push_back(vars.NameAt(i) + "=" + vars.Get(i).GetString());
    }
    fs::remove_all(work);
    return out;
}

void expectSame(const Played& alone, const Played& together, const Play& p) {
    SCOPED_TRACE(std::string(p.scene) + " seed " + std::to_string(p.seed));
    EXPECT_EQ(together.failure, alone.failure);
    ASSERT_GT(alone.lines.size(), 10u);  // the run did something to compare
    EXPECT_EQ(together.lines.size(), alone.lines.size());
    for (std::size_t i = 0; i < alone.lines.size() && i < together.lines.size(); ++i)
        if (together.lines[i] != alone.lines[i]) {
            ADD_FAILURE() << "line " << i << ": alone \"" << alone.lines[i] << "\", together \""
                          << together.lines[i] << "\"";
            break;
        }
    EXPECT_EQ(together.variables, alone.variables);
}

// The scenes that draw random numbers, picked or colliding every frame.
TEST(Threads, TwoGamesOnTwoThreadsPlayAsEachPlaysAlone) {
    const std::vector<std::pair<Play, Play>> pairs = {
        {{"S39-BanqueDePretMiniJeu", 3}, {"S31-AccueilHorloge", 5}},
        {{"S61-MultimediaMiniJeu", 7}, {"S122-JeunesseBB1-MiniJeu", 11}},
        {{"S89-PatrimonialeJournaux-MiniJeu", 13}, {"S39-BanqueDePretMiniJeu", 17}},
        {{"S122-JeunesseBB1-MiniJeu", 19}, {"S122-JeunesseBB1-MiniJeu", 23}},
    };
    for (const auto& [a, b] : pairs) {
        const Played aloneA = play(a, nullptr), aloneB = play(b, nullptr);
        Played togetherA, togetherB;
        std::latch ready(2);
        std::thread other([&] { togetherB = play(b, &ready); });
        togetherA = play(a, &ready);
        other.join();
        expectSame(aloneA, togetherA, a);
        expectSame(aloneB, togetherB, b);
    }
}

// Mid-frame, another thread runs a whole frame of another game: the draws
// after it still come from this game's generator.
TEST(Threads, RandomDrawsFromTheGameWhoseFrameRunsOnTheThread) {
    fs::path workA = freshDir("threads"), workB = freshDir("threads");
    std::vector<double> alone, together;
    {
        host::Game a(settingsIn(workA, 42));
        a.start("Pieces1");
        a.step([&](RuntimeContext&) {
            for (int i = 0; i < 20; ++i) alone.push_back(GDpriv::CommonInstructions::Random(1000000));
        });
    }
    {
        host::Game a(settingsIn(workA, 42)), b(settingsIn(workB, 7));
        a.start("Pieces1");
        b.start("Pieces1");
        b.step();
        a.step([&](RuntimeContext&) {
            for (int i = 0; i < 20; ++i) {
                if (i == 10)
                    std::thread([&] {
                        b.step([](RuntimeContext&) { GDpriv::CommonInstructions::Random(1000000); });
                    }).join();
                together.push_back(GDpriv::CommonInstructions::Random(1000000));
            }
        });
        // Outside any frame there is no game to draw from.
        EXPECT_EQ(GDpriv::CommonInstructions::Random(1000000), 0);
    }
    EXPECT_EQ(together, alone);
    fs::remove_all(workA);
    fs::remove_all(workB);
}

// The placeholder of an absent instance's variables: a write through it shows
// to the thread that made it until that thread reaches the placeholder again,
// whatever other threads do with theirs meanwhile.
TEST(Threads, EachThreadHasItsOwnPlaceholderVariable) {
    gd::Variable& mine = RuntimeVariablesContainer::GetBadVariablesContainer().Get("Action");
    mine = 5.0;
    std::thread([] {
        gd::Variable& theirs = RuntimeVariablesContainer::GetBadVariablesContainer().Get(0u);
        EXPECT_EQ(theirs.GetValue(), 0);
        theirs = 9.0;
    }).join();
    EXPECT_EQ(mine.GetValue(), 5);
    EXPECT_EQ(RuntimeVariablesContainer::GetBadVariablesContainer().Get("Action").GetValue(), 0);
}

}  // namespace
}  // namespace xoltest

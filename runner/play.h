// The play: checked commands run on the game, frame by frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/game.h"
#include "runner/script.h"

namespace runner {

// Frames a waituntil waits at most.
constexpr int kMaxWaitUntil = 3600;

// Frames a click runs at most for the cursor to reach its object.
constexpr int kMostReachFrames = 122;

// A command or expectation that failed: the message says how.
struct Failure {
    std::string message;
};

// A message as printed: control bytes escaped, and cut if huge.
std::string shown(std::string_view text);
// A variable's value as the trace shows it: a number, or a text in quotes.
std::string show(const gd::Variable& v);
// A line of the trace, as the runner prints it: frame, scene, text.
void printLine(long frame, const std::string& scene, const std::string& text);

// Plays a script's checked commands on a game. A stop signal ends a command
// before its next frame (Stopped); a command that fails throws Failure.
class Player {
public:
    Player(host::Game& game, bool quiet);
    ~Player();
    // Plays one checked command: its arguments are all there and well formed.
    void runLine(const Command& c);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace runner

// Runner scripts: read and checked whole before the first frame runs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

// A line that cannot be played: its number (from 1) and the fault.
struct ScriptError : std::runtime_error {
    ScriptError(int at, const std::string& message) : std::runtime_error(message), line(at) {}
    int line;
};

// One checked command, kept small (a script may hold millions of them): its
// words back to back in one text. Word 0 is the command, the others are its
// arguments as written (UTF-8, quotes removed); a command has four words at
// most.
struct Command {
    Command() = default;
    Command(int line, const std::vector<std::string>& words);
    int line = 0;
    std::size_t size() const;
    std::string word(std::size_t i) const;
    std::vector<std::string> words() const;
    std::string op() const { return word(0); }
    // Word i as a number: an argument the check read as one.
    double number(std::size_t i) const;

private:
    static constexpr std::uint32_t kUnused = UINT32_MAX;
    // Where words 0 to 2 end in text_ (kUnused past the last word, which
    // ends at the text's end).
    std::uint32_t ends_[3] = {kUnused, kUnused, kUnused};
    std::string text_;
};

// A script's commands: a deque, which grows without moving (or copying)
// what it holds.
using Commands = std::deque<Command>;

// Bounds of the numbers a script may give.
constexpr long kMaxWait = 1'000'000;          // frames: over four hours at 60 fps
constexpr double kMaxCoordinate = 100'000;    // pixels, either sign
constexpr long kMaxCount = 1'000'000;         // instances
constexpr long kMaxChannel = 65'535;

// Splits a line into words: blanks separate them, "..." quotes one (\n is a
// line break, \x is x), # outside quotes starts a comment.
std::vector<std::string> splitWords(const std::string& line, int number);

// A decimal number: optional minus, digits, optional fraction. No exponent,
// no sign +, no hex, no inf or nan, no blanks.
bool decimalNumber(const std::string& text, double& out);

// A relative path that stays inside the working directory.
bool insideWorkDir(const std::string& path);

// The longest line a script may have, in bytes.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// Every line checked: the commands of the good lines, and the faults of the
// bad ones in line order (the first `most` of them, and how many in all). A
// read that fails ends the check: `readError` says why, `readAfter` is the
// last line read whole. `stop`, asked before each line, ends it too:
// `stoppedAt` is the line it stopped at (not checked).
struct Checked {
    Commands commands;
    std::vector<ScriptError> faults;
    std::size_t badLines = 0;
    std::string readError;
    int readAfter = 0;
    int stoppedAt = 0;
};
Checked checkScript(std::istream& in, std::size_t most, const std::function<bool()>& stop = {});

// Every line checked; the first fault throws ScriptError.
Commands parseScript(std::istream& in);

}  // namespace runner

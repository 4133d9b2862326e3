// The runner's options: one table (name, value, help, what it sets), read
// by one loop and listed by the usage.
#pragma once

#include <string>

#include "host/game.h"
#include "runner/folders.h"

namespace runner {

// What the arguments give.
struct Options {
    host::Settings settings;
    std::string script;
    bool scriptGiven = false;
    bool ownWorkDir = true;  // no --workdir: the runner makes a folder of its own
    bool quiet = false, verbose = false, version = false, help = false;
};

// What an option's value is.
enum class Takes {
    nothing,
    folder,  // a path: an empty value names none
    file,    // likewise
    other,   // checked by the option's own `set`
};

// One option. `value` is its value's word in the usage ("DIR", "N"; "" when
// it takes none); `help`, its lines in the usage, unindented (with the
// defaults and bounds in force where it names them in braces). An option that
// takes no value sets its `flag`; one that does, `set` sets what it gives and
// says what is wrong with the value, or "".
struct Option {
    const char* name;   // --name
    const char* alias;  // a short name, or ""
    Takes takes;
    const char* value;
    const char* help;
    std::string (*set)(Options& o, const std::string& value);
    bool Options::*flag = nullptr;
};

// The arguments read, in order: an option's value follows it or an =
// (--seed=3), -- ends the options, and a word that is no option is the
// script (one at most). --help ends the reading. `error` says what is wrong
// with them, or is "".
struct ReadOptions {
    Options options;
    std::string error;
};
ReadOptions readOptions(int argc, const char* const* argv, const Defaults& d);

// The usage's lines of the options, with the defaults in force.
std::string optionLines(const Defaults& d);

}  // namespace runner

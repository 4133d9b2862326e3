// The names a script gives, checked against the project before the first
// frame, with the nearest name for a misspelt one, and the bad lines said.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/project.h"
#include "runner/script.h"

namespace runner {

// Bad lines said at most, the first in line order.
constexpr std::size_t kMostBadLines = 20;

// The nearest of the names (CP1252) to a misspelt one (UTF-8), or none when
// none is near: a third of its letters apart at most (rounded down, one at
// least), letter case aside.
const std::string* nearestOf(const std::string& typed, const std::vector<std::string>& names);
// ": did you mean 'X'?" with the nearest name, or "" when none is near.
std::string nearest(const std::string& typed, const std::vector<std::string>& names);

// The script's faults (`checked`) and after them those of the names its
// commands give that the project lacks, in line order: scenes, game variables (a child such as
// teleport/rdc by its top-level name) and the objects clicked or counted.
// Only the faults said (the first kMostBadLines) name the nearest name.
// `stop`, asked before each command, ends the check: `stoppedAt` is the line
// it stopped at (not checked), 0 when the check went through.
struct NamesChecked {
    std::vector<ScriptError> faults;
    std::size_t badLines = 0;
    int stoppedAt = 0;
};
NamesChecked checkNames(const host::Project& project, const Checked& checked, const std::function<bool()>& stop = {});

// Every bad line in line order, the first kMostBadLines of them, and how many
// there are when more; then that nothing was played.
void sayBadLines(const std::string& script, std::vector<ScriptError> faults, std::size_t bad);

}  // namespace runner

// The names a script gives, checked against the project before the first
// frame, with the nearest name for a misspelt one, and the bad lines said.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/project.h"
#include "runner/script.h"

namespace runner {

// Bad lines said at most, the first in line order.
constexpr std::size_t kMostBadLines = 20;

// ": did you mean 'X'?" with the nearest of the names (CP1252) to a
// misspelt one (UTF-8), or "" when none is near.
std::string nearest(const std::string& typed, const std::vector<std::string>& names);

// The fault of a name a command gives that the project lacks, or "": scenes,
// game variables (a child such as teleport/rdc by its top-level name) and
// the objects clicked or counted.
std::string unknownName(const host::Project& project, const Command& c);

// Every bad line in line order, the first kMostBadLines of them, and how many
// there are when more; then that nothing was played.
void sayBadLines(const std::string& script, std::vector<ScriptError> faults, std::size_t bad);

}  // namespace runner

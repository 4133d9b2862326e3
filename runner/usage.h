// The runner's usage.
#pragma once

#include <string>

#include "runner/folders.h"

namespace runner {

// The usage, with the defaults in force.
std::string usage(const Defaults& d);

}  // namespace runner

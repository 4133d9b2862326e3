// Counts heap allocations made through the global operator new.
#pragma once

#include <cstddef>

namespace xolbench {
// Allocations since the program started.
std::size_t allocations();
}  // namespace xolbench

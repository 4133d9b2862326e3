// Heap allocations counted by the benchmark's global operator new.
#pragma once

#include <cstdint>

namespace xolbench {

// Allocations made so far by this process.
std::uint64_t allocations();

}  // namespace xolbench

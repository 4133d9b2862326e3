// Instructions and heap allocations of whole frames, case by case, for
// tools/frame-cost.sh:
//
//   xol-bench --frame-cost [--frames N] [CASE...]
//
// Cases: every steady frame ("room:N" and the other scenes by their
// benchmark names), N frames (default 1,000) after the warm-up; "click", the
// press over room 30's first arrow; "entry:30-from-10" and
// "entry:110-from-113", the first frame of a room entered inside a running
// game. CASE names run only those. Under callgrind started with
// --instr-atstart=no only the measured frames are counted, and each case's
// count is dumped under its name. Every case prints "NAME FRAMES
// ALLOCATIONS" (its heap allocations in the measured frames).
#pragma once

namespace xolbench {

int frameCost(int argc, char** argv);

}  // namespace xolbench

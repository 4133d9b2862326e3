#!/usr/bin/env bash
# Memory over a long game: FRAMES frames (default 1,000,000) of random moves
# and presses through every scene in one game with the default trace window,
# never cleared; prints the trace window's bytes and the process's peak
# memory, with the window's byte bound and without it (lines only).
#   bash tools/memory.sh [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1000000}
[[ "$frames" =~ ^[0-9]+$ ]] || { echo "usage: tools/memory.sh [FRAMES]" >&2; exit 2; }
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j4 --target xol-tests
filter='HostileIo.ALongGameKeepsTheTraceWindowWithinItsBytes'
echo "with the byte bound:"
XOL_MEMORY_FRAMES=$frames "$root/build/xol-tests" --gtest_filter="$filter" | grep -E '^long game|FAILED|Failure'
echo "without it (the window bounded in lines alone):"
XOL_TRACE_BYTES=0 XOL_MEMORY_FRAMES=$frames "$root/build/xol-tests" --gtest_filter="$filter" | grep -E '^long game|FAILED|Failure'

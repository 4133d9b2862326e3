#!/usr/bin/env bash
# The main job: builds the runner and the game library (only those) and plays
# the default script, printing the trace. The build's progress goes to stderr,
# the trace alone to stdout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
echo "== building xol-runner and the game library in build/ (RelWithDebInfo)" >&2
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target xol-runner >&2
echo "== playing" >&2
exec "$root/build/xol-runner" "$@"

#!/usr/bin/env bash
# The main job: builds the runner and the game library (only those) and plays
# the default script, printing the trace. The build's progress goes to stderr,
# the trace alone to stdout. It configures build/ as tools/test.sh does
# (tools/configure.sh), so that neither compiles again what the other built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
echo "== building xol-runner and the game library in build/ (RelWithDebInfo, warnings as errors: ${XOL_WERROR:-ON})" >&2
"$root/tools/configure.sh" normal
cmake --build "$root/build" -j"$(nproc)" --target xol-runner >&2
echo "== playing" >&2
exec "$root/build/xol-runner" "$@"

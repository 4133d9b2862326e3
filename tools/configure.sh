#!/usr/bin/env bash
# The one configuration of the two commands: tools/run.sh and tools/test.sh
# both configure build/ through this (and tools/test.sh build-sanitize/), so
# that the second reuses what the first built, where a change of flags would
# compile everything again. The preset of CMakePresets.json, with warnings as
# errors (XOL_WERROR=OFF in the environment keeps them warnings).
#   bash tools/configure.sh normal|sanitize
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?usage: tools/configure.sh normal|sanitize}
werror=${XOL_WERROR:-ON}
cd "$root"
out=$(cmake --preset "$preset" -DXOL_WERROR="$werror")
dir=$(sed -n 's/^-- Build files have been written to: //p' <<<"$out")
# A folder configured before with another compiler (c++ where the preset
# names g++) has its cache emptied by CMake, which then drops the -D options
# of that run: once more, with them.
if ! grep -qx "XOL_WERROR:BOOL=$werror" "$dir/CMakeCache.txt"; then
  cmake --preset "$preset" -DXOL_WERROR="$werror" >/dev/null
fi

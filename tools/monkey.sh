#!/usr/bin/env bash
# A long random play: FRAMES frames in all (default 1,000,000), shared by the
# eighteen scenes, each entered as the game enters it, with the given seed.
#   bash tools/monkey.sh SEED [FRAMES]
# SANITIZE=1 plays in the sanitizer build. Prints a reproducer (seed, scene,
# frame) for every broken invariant.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:-}
frames=${2:-1000000}
if ! [[ "$seed" =~ ^[0-9]+$ && "$frames" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/monkey.sh SEED [FRAMES]" >&2
  exit 2
fi
"$root/tools/setup.sh"
. "$root/tools/build-tests.sh" xol-tests
scenes=18
per=$(( (frames + scenes - 1) / scenes ))
log=$(mktemp)
start=$(date +%s)
set +e
XOL_MONKEY_SEED=$seed XOL_MONKEY_FRAMES=$per "$build/xol-tests" --gtest_filter='Monkey/*' >"$log" 2>&1
rc=$?
set -e
end=$(date +%s)
grep -E '^monkey ' "$log" || true
played=$(grep -E '^monkey ' "$log" | awk '{s += $5} END {print s + 0}')
echo "seed $seed: $played frames in $((end - start)) s ($per per scene)"
if [ $rc -ne 0 ]; then
  echo "FAILED: broken invariants, with their reproducers:"
  grep -E 'reproduce:|, frame -?[0-9]+: |Failure' "$log" || tail -40 "$log"
  echo "(full log: $log)"
  exit 1
fi
rm -f "$log"

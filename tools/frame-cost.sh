#!/usr/bin/env bash
# Frame cost in instructions (callgrind, counting only the measured frames)
# and heap allocations, case by case: every steady case (1,000 frames after
# the warm-up for the instructions, 20,000 for the allocations), the click
# over room 30's first arrow and the first frame of a room entered inside a
# running game (bench/frame_cost.h). Prints one table row per case, then the
# steady cases' sum and worst.
#   bash tools/frame-cost.sh [--build DIR] [CASE...]
# --build takes an already built build folder (its xol-bench); by default
# build/ is configured and xol-bench built there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=
if [ "${1:-}" = --build ]; then
  build=${2:?usage: tools/frame-cost.sh [--build DIR] [CASE...]}
  shift 2
fi
"$root/tools/setup.sh" valgrind
[ -n "$build" ] || . "$root/tools/build-tests.sh" xol-bench
bench="$build/xol-bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== heap allocations (20,000 steady frames)" >&2
"$bench" --frame-cost --frames 20000 "$@" >"$out/allocations"
echo "== instructions (callgrind, 1,000 steady frames)" >&2
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg.out" \
  "$bench" --frame-cost --frames 1000 "$@" >"$out/frames" 2>"$out/valgrind.log" ||
  { cat "$out/valgrind.log" >&2; exit 1; }
# Each dump names its case; its totals are the measured frames' instructions.
for f in "$out"/cg.out.*; do
  awk '/^desc: Trigger: Client Request: /{sub(/^desc: Trigger: Client Request: /, ""); name=$0}
       /^totals: /{print name, $2}' "$f"
done >"$out/instructions"
awk 'FILENAME ~ /instructions$/ {ir[$1] = $2; next}
     FILENAME ~ /frames$/ {frames[$1] = $2; next}
     {order[++n] = $1; allocs[$1] = $3}
     END {
       printf "| case | instructions/frame | heap allocations |\n|---|---:|---:|\n"
       for (i = 1; i <= n; ++i) {
         c = order[i]
         if (!(c in ir)) { print "no count for " c > "/dev/stderr"; bad = 1; continue }
         per = ir[c] / frames[c]
         printf "| %s | %.0f | %d%s |\n", c, per, allocs[c], (frames[c] > 1 ? " in 20,000 frames" : "")
         if (frames[c] > 1) { sum += per; steady++; if (per > worst) { worst = per; worstCase = c } }
       }
       if (steady) printf "\n%d steady cases: %.0f instructions/frame together, the worst %s at %.0f\n",
                          steady, sum, worstCase, worst
       exit bad
     }' "$out/instructions" "$out/frames" "$out/allocations"

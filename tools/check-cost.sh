#!/usr/bin/env bash
# The cost in instructions (callgrind) of the host's checks of a library's
# file beside the loader's own load of it (bench/check_cost.h): the library
# of 120,000 relative relocations the benchmarks build and the game library;
# and the check alone of any other library given (as the sanitizer build's,
# which this process cannot load). Prints one table row per library.
#   bash tools/check-cost.sh [--build DIR] [LIBRARY...]
# --build takes an already built build folder (its xol-bench); by default
# build/ is configured and xol-bench built there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=
if [ "${1:-}" = --build ]; then
  build=${2:?usage: tools/check-cost.sh [--build DIR] [LIBRARY...]}
  shift 2
fi
"$root/tools/setup.sh" valgrind
[ -n "$build" ] || . "$root/tools/build-tests.sh" xol-bench
build=$(cd "$build" && pwd)
bench="$build/xol-bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
libraries=("$build/libxol-bench-relocations.so" "$build/libxol.so" "$@")
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg.out" \
  "$bench" --check-cost "${libraries[@]:0:2}" --check-only "$@" >"$out/said" 2>"$out/valgrind.log" ||
  { cat "$out/valgrind.log" >&2; exit 1; }
for f in "$out"/cg.out.*; do
  awk '/^desc: Trigger: Client Request: /{sub(/^desc: Trigger: Client Request: /, ""); name=$0}
       /^totals: /{print name, $2}' "$f"
done >"$out/instructions"
printf '| library | relocations | check | load | check / load |\n|---|---:|---:|---:|---:|\n'
for library in "${libraries[@]}"; do
  relocations=$(readelf -rW "$library" | grep -c '^[0-9a-f]\{8,\} ' || true)
  check=$(awk -v n="check:$library" '$1 == n {print $2}' "$out/instructions")
  load=$(awk -v n="load:$library" '$1 == n {print $2}' "$out/instructions")
  grep -q "^check:$library held" "$out/said" || { grep "^check:$library " "$out/said" >&2; exit 1; }
  ratio=-
  [ -n "$load" ] && ratio=$(awk -v c="$check" -v l="$load" 'BEGIN {printf "%.2f", c / l}')
  printf '| %s | %s | %s | %s | %s |\n' "${library#"$root"/}" "$relocations" "$check" "${load:--}" "$ratio"
done

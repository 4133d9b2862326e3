#!/usr/bin/env bash
# Every test: a normal build and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, each running the whole ctest suite. Warnings are
# errors (XOL_WERROR=OFF in the environment turns that off). build/ is
# configured as tools/run.sh configures it (tools/configure.sh): what the one
# built, the other reuses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
jobs=$(nproc)
werror=${XOL_WERROR:-ON}
start=$SECONDS
elapsed() {  # since START: "1 min 05 s"
  local s=$((SECONDS - $1))
  if ((s >= 60)); then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}
run_suite() {  # NAME DIR PRESET DESCRIPTION
  local name=$1 dir=$2 preset=$3 phase=$SECONDS
  echo "== $name build in ${dir#"$root"/}/ (preset $preset: $4, warnings as errors: $werror): compiling"
  "$root/tools/configure.sh" "$preset"
  cmake --build "$dir" -j"$jobs"
  echo "== $name build: compiled in $(elapsed "$phase")"
  phase=$SECONDS
  echo "== $name build: the whole ctest suite ($(cd "$dir" && ctest -N | sed -n 's/^Total Tests: //p') tests)"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
  echo "== $name build: every test passed in $(elapsed "$phase")"
}
run_suite normal "$root/build" normal RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite sanitizer "$root/build-sanitize" sanitize "Debug, ASan and UBSan"
echo "== both builds passed every test ($(elapsed "$start") in all)"

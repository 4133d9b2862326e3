#!/usr/bin/env bash
# Every test: a normal build and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, each running the whole ctest suite. Warnings are
# errors (XOL_WERROR=OFF in the environment turns that off).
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
run_suite() {  # NAME DIR CMAKE-OPTIONS...
  local name=$1 dir=$2 phase=$SECONDS
  shift 2
  echo "== $name build in ${dir#"$root"/}/ ($*, warnings as errors: $werror): compiling"
  cmake -S "$root" -B "$dir" -DXOL_WERROR="$werror" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $name build: compiled in $(elapsed "$phase")"
  phase=$SECONDS
  echo "== $name build: the whole ctest suite ($(cd "$dir" && ctest -N | sed -n 's/^Total Tests: //p') tests)"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
  echo "== $name build: every test passed in $(elapsed "$phase")"
}
run_suite normal "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite sanitizer "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DXOL_SANITIZE=ON
echo "== both builds passed every test ($(elapsed "$start") in all)"

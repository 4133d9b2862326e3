#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) in build-fuzz/ and
# runs each for the given time.
#   bash tools/fuzz.sh TARGET|all [SECONDS]   (default 60 s per target)
# The targets are XOL_FUZZ_TARGETS in CMakeLists.txt (the usage lists them).
# FUZZ_JOBS (default 2) fuzzing processes each.
# New crashing inputs land in build-fuzz/artifacts/TARGET/; copy them into
# fuzz/crashes/TARGET/ so that ctest replays them in every build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The one list of the targets, which CMake also builds as fuzz-all.
read -ra targets < <(sed -n 's/^set(XOL_FUZZ_TARGETS \(.*\))$/\1/p' "$root/CMakeLists.txt")
[ ${#targets[@]} -gt 0 ] || { echo "tools/fuzz.sh: no set(XOL_FUZZ_TARGETS ...) line in CMakeLists.txt" >&2; exit 2; }
what=${1:-}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-2}
if [ -z "$what" ] || { [ "$what" != all ] && [[ ! " ${targets[*]} " == *" $what "* ]]; }; then
  echo "usage: tools/fuzz.sh $(IFS="|"; echo "${targets[*]}")|all [SECONDS]" >&2
  exit 2
fi
[ "$what" = all ] || targets=("$what")
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number" >&2; exit 2; }

# A clang++ that links libFuzzer with the sanitizers: the plain one or any
# versioned one (newest first); the distribution's default is installed when
# none is found.
find_clang() {
  local cxx
  for cxx in clang++ $(compgen -c clang++- | grep -E '^clang\+\+-[0-9]+$' | sort -t- -k2 -rn | uniq); do
    command -v "$cxx" >/dev/null || continue
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
      "$cxx" -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2>/dev/null && { echo "$cxx"; return 0; }
  done
  return 1
}
"$root/tools/setup.sh" python3
clangxx=$(find_clang) || { "$root/tools/setup.sh" python3 clang; clangxx=$(find_clang); } || {
  echo "tools/fuzz.sh: no clang++ found that links -fsanitize=fuzzer" >&2
  exit 2
}
echo "== fuzz targets built with $(command -v "$clangxx") ($("$clangxx" --version | head -1))"

out="$root/build-fuzz"
# The game library stays a g++ build (its texts are Windows-1252, which clang
# cannot emit); the fuzz targets load it into their instrumented host.
cmake -S "$root" -B "$out/game" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXOL_BENCHMARKS=OFF >/dev/null
cmake --build "$out/game" -j4 --target xol
cmake -S "$root" -B "$out/clang" -DCMAKE_CXX_COMPILER="$(command -v "$clangxx")" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DXOL_SANITIZE=ON -DXOL_FUZZ=ON -DXOL_BENCHMARKS=OFF -DXOL_FUZZ_GAME_LIBRARY="$out/game/libxol.so" >/dev/null
if [ "$what" = all ]; then
  cmake --build "$out/clang" -j4 --target fuzz-all
else
  cmake --build "$out/clang" -j4 --target "fuzz-$what"
fi

# Seeds too big to keep in the repository.
seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/value_file" "$seeds/project" "$seeds/value_doc"
python3 - "$seeds" "$root/data" <<'EOF'
import json, sys
seeds, data = sys.argv[1], sys.argv[2]
def w(path, text):
    with open(f"{seeds}/{path}", "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode())
group = {"@value": 4242, **{f"Cle{i}": {"@value": i, "@text": "x" * (i % 50)} for i in range(200000)}}
w("value_file/huge-file", json.dumps({"Root": {"IdJoueur": group}}))
w("value_file/huge-text", '{"Root": {"IdJoueur": {"@value": 5, "@text": "' + "\u00e9" * 4000000 + '"}}}')
w("value_file/huge-number-text", '{"Root": {"IdJoueur": {"@value": 1' + "0" * 1000000 + '}}}')
w("value_file/deep-nesting-10000", '{"Root": {"IdJoueur": {"@value": 7}}, "x": ' + '{"a": ' * 10000 + "1" + "}" * 10000 + "}")
for name in ("huge-file", "huge-text", "huge-number-text", "deep-nesting-10000"):
    with open(f"{seeds}/value_file/{name}", "rb") as src:
        w(f"value_doc/{name}", src.read())
project = open(f"{data}/project.json").read()
w("project/huge-file", "project.json\n" + project.replace('"variables": [', '"variables": [' + "".join(
    '{"name": "v%d", "value": %d},' % (i, i) for i in range(200000))))
w("project/huge-number-text", "project.json\n" + project.replace('"width": 800', '"width": 1' + "0" * 1000000))
w("project/deep-nesting-2000", "project.json\n" + project.replace('"value": 800', '"value": ' + '{"a": ' * 2000 + "1" + "}" * 2000))
EOF

# The targets' working folders (left behind by crashing runs) stay in here.
export TMPDIR="$out/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
status=0
for t in "${targets[@]}"; do
  bin="$out/clang/fuzz-$t"
  work="$out/corpus/$t"
  art="$out/artifacts/$t/"
  mkdir -p "$work" "$art"
  export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
  export UBSAN_OPTIONS=print_stacktrace=1
  echo "== $t: the huge seeds and every input that ever crashed, once each"
  for f in "$seeds/$t"/* "$root/fuzz/crashes/$t"/*; do
    [ -f "$f" ] || continue
    if ! "$bin" -rss_limit_mb=4096 -timeout=120 "$f" >"$out/$t-seed.log" 2>&1; then
      echo "   FAILS: $f: $(grep -m1 -E 'property broken|ERROR: AddressSanitizer|runtime error|deadly signal' "$out/$t-seed.log" | cut -c1-200)"
      status=1
    fi
  done
  echo "== $t: fuzzing for $seconds s with $jobs jobs"
  log="$out/$t.log"
  before=$(ls "$art" | wc -l)
  "$bin" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -max_total_time="$seconds" \
    -rss_limit_mb=4096 -timeout=30 -max_len=65536 -artifact_prefix="$art" \
    "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1 || true
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  crashes=$(grep -oE 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  found=$(( $(ls "$art" | wc -l) - before ))
  echo "   $t: ${runs:-0} inputs in $seconds s; oom/timeout/crash: ${crashes:-0/0/0}; new artifacts: $found (in $art)"
  echo "   log: $log"
  [ "$found" -eq 0 ] || status=1
done
exit $status

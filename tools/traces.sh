#!/usr/bin/env bash
# Writes the trace of every script (plain and --verbose) into OUTDIR, to
# compare two builds: bash tools/traces.sh OUTDIR [BUILD_DIR]; diff -r A B.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: traces.sh OUTDIR [BUILD_DIR]}
build=${2:-$root/build}
mkdir -p "$out"
for script in "$root"/scripts/*.xol; do
  name=$(basename "$script" .xol)
  "$build/xol-runner" "$script" >"$out/$name.trace" 2>&1 || echo "exit $?" >>"$out/$name.trace"
  "$build/xol-runner" --verbose "$script" >"$out/$name.verbose.trace" 2>&1 || echo "exit $?" >>"$out/$name.verbose.trace"
done
echo "traces of $(ls "$root"/scripts/*.xol | wc -l) scripts in $out"

#!/usr/bin/env bash
# Installs the Debian packages a command needs, when they are missing. The one
# list of them is here:
#   bash tools/setup.sh            the build and the tests (tools/run.sh, tools/test.sh, CI)
#   bash tools/setup.sh python3    also python3 (tools/kill-saves.sh, tools/fuzz.sh)
#   bash tools/setup.sh clang      also clang and its sanitizer and libFuzzer runtimes (tools/fuzz.sh)
#   bash tools/setup.sh valgrind   also valgrind, with its callgrind header (tools/frame-cost.sh)
# As root it runs apt-get itself, otherwise through sudo.
set -euo pipefail
# (binutils brings GNU ld and gold; lld and mold are the other linkers the
# tests relink the game library with.)
packages=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev binutils lld mold)
for extra in "$@"; do
  case "$extra" in
    python3) packages+=(python3) ;;
    # The distribution's default clang; tools/fuzz.sh uses any clang++ it finds.
    clang) packages+=(clang libclang-rt-dev) ;;
    valgrind) packages+=(valgrind) ;;
    *) echo "usage: tools/setup.sh [python3] [clang] [valgrind]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "tools/setup.sh: missing Debian packages: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed: run this as root, or have them" >&2
    echo "installed (apt-get install ${missing[*]}), then run the command again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "tools/setup.sh: installing ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"

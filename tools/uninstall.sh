#!/usr/bin/env bash
# Undoes the last install from a build folder: removes the files that
# install wrote, as its list names them, then the folders it made (its
# record, share/xol/install-folders.txt, names them), each once empty. The
# prefix itself and every folder that was there before the install stay.
# Says what it could not find or had to keep.
#   bash tools/uninstall.sh [BUILD/install_manifest.txt]   (default: build/)
# Exit status: 0 once done, 1 when it found none of the listed files or
# could not remove one.
set -uo pipefail
list=${1:-build/install_manifest.txt}
say() { printf 'uninstall: %s\n' "$*" >&2; }
if [ ! -f "$list" ]; then
  say "no list of installed files at $list: nothing was installed from that build folder, or its list is gone"
  exit 1
fi
mapfile -t files < "$list"
record_name=/share/xol/install-folders.txt
prefix='' record=''
for f in "${files[@]}"; do
  case $f in
    *"$record_name") record=$f prefix=${f%"$record_name"} ;;
    */bin/xol-runner) [ -n "$prefix" ] || prefix=${f%/bin/xol-runner} ;;
  esac
done
# The record is read before its own file goes with the others.
folders=() recorded=''
if [ -n "$record" ] && [ -f "$record" ]; then
  mapfile -t folders < "$record" && recorded=yes
fi

status=0 removed=0 missing=0 first_missing=''
for f in "${files[@]}"; do
  [ -n "$f" ] || continue
  if [ -e "$f" ] || [ -L "$f" ]; then
    if rm -f -- "$f"; then
      removed=$((removed + 1))
    else
      status=1
    fi
  else
    missing=$((missing + 1))
    [ -n "$first_missing" ] || first_missing=$f
  fi
done
if [ "$missing" -gt 0 ]; then
  if [ "$removed" -eq 0 ]; then
    say "none of the ${#files[@]} files that $list lists is there (the first: $first_missing):" \
        "nothing removed; that install was into ${prefix:-a prefix the list does not name}, moved or removed since?"
    exit 1
  fi
  say "$missing of the ${#files[@]} files that $list lists were not there (the first: $first_missing)"
fi

if [ -z "$recorded" ]; then
  say "no record of the folders the install made (a staged install, or one from an older build): the folders are kept"
  exit "$status"
fi
kept=()
for d in "${folders[@]}"; do
  case $d in '' | /* | .. | ../* | */.. | */../*) continue ;; esac
  p=$prefix/$d
  [ -d "$p" ] && [ ! -L "$p" ] || continue
  if ! rmdir -- "$p" 2>/dev/null; then
    # Kept for a folder in it that is kept: said once, for the inner one.
    inner=''
    for k in "${kept[@]}"; do
      case $k in "$p"/*) inner=yes ;; esac
    done
    [ -n "$inner" ] || say "kept $p: it holds what the install did not write"
    kept+=("$p")
  fi
done
exit "$status"

#!/usr/bin/env bash
# Two games in one working folder, long: two processes saving in every frame,
# then one saving while another starts over and over (each start opening the
# save), then two saving while a third party adds keys under the folder's
# lock, one saving while another program rewrites the save in place without
# the lock, and the starts over again on a file system without locks, with a
# reader checking every save it sees is whole.
#   bash tools/two-games.sh [SAVES]   (saves per game, default 20000)
# SANITIZE=1 plays in the sanitizer build. Prints the counts; exits 1 on any
# failed, partial or missing save, a lost key, or a file left beside the save.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
saves=${1:-20000}
[[ "$saves" =~ ^[0-9]+$ ]] || { echo "usage: tools/two-games.sh [SAVES]" >&2; exit 2; }
"$root/tools/setup.sh"
. "$root/tools/build-tests.sh" xol-tests
set +e
XOL_TWO_GAMES_SAVES=$saves "$build/xol-tests" --gtest_filter='TwoGames.*' 2>&1 |
  grep -E '^(two games|a game saving|a program rewriting|without locks)|Failure|^\[  (FAILED|PASSED)'
rc=${PIPESTATUS[0]}
set -e
echo "two-games: $([ "$rc" -eq 0 ] && echo passed || echo FAILED)"
exit "$rc"

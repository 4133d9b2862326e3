# Sourced by the long-run tools as `. tools/build-tests.sh TARGET`: configures
# build/ (or build-sanitize/ with SANITIZE=1), builds TARGET there (the
# compiler's output on stderr) and sets $build to that folder.
target=${1:?usage: . tools/build-tests.sh TARGET}
if [ "${SANITIZE:-0}" = 1 ]; then
  build="$root/build-sanitize"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DXOL_SANITIZE=ON >/dev/null
else
  build="$root/build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target "$target" >&2

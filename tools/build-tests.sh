# Sourced by the long-run tools: configures and builds xol-tests in build/
# (or build-sanitize/ with SANITIZE=1) and sets $build to that folder.
if [ "${SANITIZE:-0}" = 1 ]; then
  build="$root/build-sanitize"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DXOL_SANITIZE=ON >/dev/null
else
  build="$root/build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target xol-tests

#!/bin/sh
# The project's front door: installs what the build needs, then builds with the CMake presets.
#
#   ./build.sh run     build the program, then run it on the bundled example game (text report)
#   ./build.sh html    the same, writing the HTML report
#   ./build.sh test    build the program and its tests, then run every test
#   ./build.sh deb     build the Debian package (build/deb/quorbix_<version>_amd64.deb)
#   ./build.sh windows cross-build quorbix.exe and run every test under Wine
#
# QUORBIX_PRESET chooses the preset (dev by default; ci adds -Werror, asan the sanitizers).
set -eu
cd "$(dirname "$0")"
preset="${QUORBIX_PRESET:-dev}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian or Ubuntu packages the build and the tests need.
install_prerequisites() {
  tools/install-packages.sh cmake make g++ libgtest-dev python3
}

build() {
  install_prerequisites
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

# The program alone, quietly: what the build says goes to a log, shown only when it fails.
build_program() {
  install_prerequisites
  log="build/$preset/build.log"
  mkdir -p "build/$preset"
  echo "building build/$preset/quorbix (messages in $log)" >&2
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" --target quorbix -j "$jobs"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "build.sh: the build failed" >&2
    exit 1
  fi
}

case "${1:-}" in
  run)
    build_program
    "build/$preset/quorbix" examples/game
    ;;
  html)
    build_program
    "build/$preset/quorbix" examples/game /HTML
    ;;
  test)
    build
    ctest --preset "$preset" -j "$jobs"
    ;;
  deb)
    exec packaging/build-deb.sh
    ;;
  windows)
    exec tools/windows-build.sh test
    ;;
  *)
    echo "usage: ./build.sh run | html | test | deb | windows" >&2
    exit 2
    ;;
esac

#!/bin/sh
# The project's front door: installs what the build needs, then builds with the CMake presets.
#
#   ./build.sh run     build, then run the program on the bundled example game (text report)
#   ./build.sh html    the same, writing the HTML report
#   ./build.sh test    build, then run every test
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
  tools/install-packages.sh cmake make g++ libgtest-dev
}

build() {
  install_prerequisites
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

case "${1:-}" in
  run)
    build
    "build/$preset/quorbix" examples/game
    ;;
  html)
    build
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

#!/bin/sh
# The project's front door: installs what the build needs, then builds with the CMake presets.
#
#   ./build.sh run     build, then run the program on the bundled example game (text report)
#   ./build.sh html    the same, writing the HTML report
#   ./build.sh test    build, then run every test
#   ./build.sh deb     build the Debian package (build/deb/quorbix_<version>_amd64.deb)
#
# QUORBIX_PRESET chooses the preset (dev by default; ci adds -Werror, asan the sanitizers).
set -eu
cd "$(dirname "$0")"
preset="${QUORBIX_PRESET:-dev}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian or Ubuntu packages the build and the tests need.
install_prerequisites() {
  missing=""
  for package in cmake make g++ libgtest-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "build.sh: please install:$missing" >&2
    exit 1
  fi
  echo "build.sh: installing$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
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
  *)
    echo "usage: ./build.sh run | html | test | deb" >&2
    exit 2
    ;;
esac

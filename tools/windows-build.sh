#!/bin/sh
# The Windows build: cross-compiles quorbix.exe with MinGW-w64 and runs its tests under Wine.
#
#   tools/windows-build.sh test     build, then run every test under Wine
#   tools/windows-build.sh example  build, then run quorbix.exe under Wine on the example game
#                                   and compare RESULT.TXT, RESULT.HTM and the standings page
#                                   RESULT.HTML with the expected bytes, and the reports in
#                                   English (/IDIOMA=EN) too, with the picture and the CSV
#   tools/windows-build.sh zip      build, then make build/windows/quorbix-<version>-windows-x86_64.zip
#                                   and check it (packaging/check-package.sh zip); the last line
#                                   written is the zip's path
#
# Installs what is missing (Debian or Ubuntu). The build goes to build/windows; the Wine prefix
# to $WINEPREFIX, by default a folder of this user's in the temporary directory.
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir=build/windows
jobs="$(nproc 2>/dev/null || echo 2)"

install_prerequisites() {
  tools/install-packages.sh cmake make googletest g++-mingw-w64-x86-64-posix wine wine64 python3
}

build() {
  install_prerequisites
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
}

# Wine's settings for quiet, quick runs (cmake/wine-run.sh sets the same for CTest), a prefix
# made once, and a wineserver that stays up for the whole run so that each program starts fast.
start_wine() {
  export LANG="${LANG:-C.UTF-8}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/quorbix-wine-$(id -u)}"
  mkdir -p "$WINEPREFIX"
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wineserver -p 2>/dev/null || true  # one may be running for this prefix already
  wineboot -i >/dev/null 2>&1
}

# Runs quorbix.exe on a copy of the example game ($1: extra option) and compares the report
# with that of tests/golden/$3 (example_game by default).
check_example() {
  option="$1" report="$2" golden="${3:-example_game}"
  work="$(mktemp -d)"
  cp -r examples/game "$work/game"
  (cd "$work" && "$root/cmake/wine-run.sh" "$root/$build_dir/quorbix.exe" game $option >/dev/null) ||
    { echo "quorbix.exe failed on the example game" >&2; rm -rf "$work"; exit 1; }
  if cmp "$work/game/$report" "tests/golden/$golden/$report"; then
    echo "example game: $report ($option) is the expected bytes"
    rm -rf "$work"
  else
    echo "example game: $report differs from tests/golden/$golden/$report" >&2
    rm -rf "$work"
    exit 1
  fi
}

case "${1:-}" in
  test)
    build
    start_wine
    # Under Wine, a test process now and then dies as it starts when many run at once (no output,
    # a failure within 10 ms); a test that fails is run again, up to three times in all, so that
    # only one failing every time fails the step.
    ctest --preset windows -j "$jobs" --repeat until-pass:3
    ;;
  example)
    build
    start_wine
    check_example "" RESULT.TXT
    check_example /HTML RESULT.HTM
    check_example "/WEB /HIST=HISTORIA.CSV" RESULT.HTML
    check_example /IDIOMA=EN RESULT.TXT example_game_en
    check_example "/HTML /IDIOMA=EN" RESULT.HTM example_game_en
    check_example "/WEB /HIST=HISTORIA.CSV /IDIOMA=EN" RESULT.HTML example_game_en
    check_example "/SVG /IDIOMA=EN" RESULT.SVG example_game_en
    check_example "/CSV /IDIOMA=EN" RESULT.CSV example_game_en
    ;;
  zip)
    build
    rm -f "$build_dir"/quorbix-*-windows-x86_64.zip
    (cd "$build_dir" && cpack -G ZIP --config CPackConfig.cmake >/dev/null)
    zip="$(ls "$build_dir"/quorbix-*-windows-x86_64.zip)"
    packaging/check-package.sh zip "$zip" >&2
    echo "$zip"
    ;;
  *)
    echo "usage: tools/windows-build.sh test | example | zip" >&2
    exit 2
    ;;
esac

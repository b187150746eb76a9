#!/usr/bin/env bash
# Checks the standings page in a real browser: the example game's once without a history and
# once with one (in Spanish and in English), and a large game's (11 races of 13-character names, 255 sectors, 36 turns of
# history, made by examples/make_large_game.py in a temporary folder). The HTML validator, then
# headless Chromium reading the page as it built it (the census table against the census CSV of
# the same run, the standings against the text report, the charts and their tables against the
# history, the map's text alternative against the census), axe-core's accessibility check, the
# layout, the headings kept in view in scrolled tables and the named scrolling regions at 320,
# 375 and 1280 pixels in light, dark and forced colours, no request leaving the page and no
# script (tools/page-check);
# then the archive's index of turns beside the page of the example game's run with a history
# (check-index.mjs).
#
#   tools/check-page.sh                 uses the dev preset; QUORBIX_PRESET chooses another
#   tools/check-page.sh --shots FOLDER  also saves each page's screenshots at both widths there
#
# Installs what is missing: Debian's chromium (and Node.js), and the checker's npm packages as
# package-lock.json pins them (npm ci into tools/page-check/node_modules). QUORBIX_CHROMIUM
# names another Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
shots=""
if [[ "${1:-}" == "--shots" ]]; then
  shots="$(realpath -m "${2:?--shots needs a folder}")"
  mkdir -p "$shots"
fi

packages=(chromium)
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
[[ -n "${QUORBIX_CHROMIUM:-}" ]] && packages=("${packages[@]:1}")
[[ ${#packages[@]} -eq 0 ]] || tools/install-packages.sh "${packages[@]}"

# The locked packages, installed again only when the lock file has changed since.
checker=tools/page-check
if ! cmp -s "$checker/package-lock.json" "$checker/node_modules/.installed-lock.json"; then
  echo "installing the page checker's npm packages (npm ci)" >&2
  (cd "$checker" && npm ci --ignore-scripts --loglevel=error >/dev/null)
  cp "$checker/package-lock.json" "$checker/node_modules/.installed-lock.json"
fi

# The checks' own test first: each fault a page could have is caught.
node --test --test-reporter=tap "$checker/content-checks.test.mjs"

preset="${QUORBIX_PRESET:-dev}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quorbix -j "$(nproc)" >/dev/null
quorbix="$root/build/$preset/quorbix"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
# $1: a name for the run; the rest: the options beside the page's and the census file's. The
# game is the example's unless the folder is there already.
check_run() {
  local name="$1"
  shift
  local game="$work/$name"
  [[ -d "$game" ]] || cp -r examples/game "$game"
  (cd "$work" && NO_COLOR=1 "$quorbix" "$name" /WEB /CSV "$@" >/dev/null 2>"$work/$name.err")
  local history=() shot=() report=()
  [[ $# -gt 0 ]] && history=(--history "$game/HISTORIA.CSV")
  # A text report that cuts race columns (a warning says so) cannot stand for the census.
  if [[ ! -s "$work/$name.err" ]]; then
    iconv -f CP850 -t UTF-8 "$game/RESULT.TXT" >"$work/$name.txt"
    report=(--report "$work/$name.txt")
  fi
  if [[ -n "$shots" ]]; then
    mkdir -p "$shots/$name"
    shot=(--shots "$shots/$name")
  fi
  node "$checker/check.mjs" --label "$name" --page "$game/RESULT.HTML" --census "$game/RESULT.CSV" \
    "${report[@]}" "${history[@]}" "${shot[@]}" || status=1
}
check_run sin-historial
check_run con-historial /HIST=HISTORIA.CSV
check_run ingles /HIST=HISTORIA.CSV /IDIOMA=EN
# The archive's index of turns beside the page of the run with a history.
node "$checker/check-index.mjs" --label indice --page "$work/con-historial/RESULT-TURNOS.HTML" ||
  status=1
python3 examples/make_large_game.py "$quorbix" "$work"
mv "$work/GRANDE" "$work/grande"
check_run grande /HIST=HISTORIA.CSV
exit "$status"

#!/bin/sh
# Takes a screenshot of an HTML report in headless Chromium, to look at how a browser shows it
# (the accents written as references, the red completion marks).
#
#   tools/screenshot_html.sh [page.htm] [shot.png] [width] [height]
#
# The window is 1000 x 900 pixels unless width and height say otherwise.
# Installs Chromium when it is missing (Debian's chromium, with tools/install-packages.sh).
# Chromium's own messages (its complaints about D-Bus and the GPU) are shown only when no
# screenshot comes out; the last line written is the screenshot's path.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
page=${1:-$root/tests/golden/example_game/RESULT.HTM}
shot="$(realpath -m "${2:-page.png}")"
size="${3:-1000},${4:-900}"
[ -f "$page" ] || { echo "screenshot_html.sh: no such page: $page" >&2; exit 2; }
"$root/tools/install-packages.sh" chromium

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
# Chromium refuses to start as root with its sandbox; other users keep it.
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
rm -f "$shot"
status=0
chromium --headless --disable-gpu $sandbox \
  --disable-background-networking --disable-component-update --disable-sync --no-first-run \
  --user-data-dir="$scratch/profile" --screenshot="$shot" --window-size="$size" --hide-scrollbars \
  "file://$(realpath "$page")" >"$scratch/chromium.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ ! -s "$shot" ]; then
  cat "$scratch/chromium.log" >&2
  echo "screenshot_html.sh: Chromium made no screenshot (status $status)" >&2
  exit 1
fi
echo "$shot"
